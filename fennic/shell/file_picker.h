// The suite's own "Browse" dialog: a tree of the device's folders with, below
// each folder, its subfolders and the files whose extension is on a short
// list; the chosen path is shown under the tree.
//
// Classes in this file:
//   CFileTree      the platform's tree-view control as a CWnd, filled folder by folder
//   CFileTreeCtrl  CFileTree choosing a file or a folder
//   CFileDialog    the modal dialog around a CFileTreeCtrl
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "dialog.h"
#include "fennic_api.h"
#include "shell_resource.h"
#include "wnd.h"

namespace fennic_shell {

// The tree inside the dialog.
constexpr UINT kFileTreeId = 17788;
constexpr DWORD kFileTreeStyle = WS_CHILD | 0x00810017;
constexpr RECT kFileTreeRect = {0, 2, 207, 182};
// Sent by the tree to its parent after each click; the dialog then shows the selection.
constexpr UINT kSelectionChangedMessage = WM_USER + 100;

// Icons of the strip (16 by 15 pixels each, pure green transparent).
constexpr int kTreeIconWidth = 16;
constexpr int kTreeIconHeight = 15;
constexpr COLORREF kTreeIconMask = RGB(0, 255, 0);
constexpr int kIconOpenFolder = 0;
constexpr int kIconFolder = 1;
constexpr int kIconProgram = 2;
constexpr int kIconDocument = 4;
constexpr int kIconPicture = 5;

constexpr wchar_t kRootItem[] = L"\\";
constexpr wchar_t kDefaultStartFolder[] = L"\\My Documents";

// Filter extensions: how many, and characters of each (with the terminator).
constexpr int kMaxFilterExts = 16;
constexpr int kFilterExtChars = 16;

// GetDirectoryContents modes.
constexpr int kListFolders = 0;
constexpr int kListFiles = 1;

// Select options.
constexpr int kSelectFile = 0;
constexpr int kSelectFolder = 1;

}  // namespace fennic_shell

class FENNIC_API CFileTree : public CWnd {
 public:
  CFileTree();
  // Gives the image list back.
  ~CFileTree() override;

  using CWnd::Create;
  using CWnd::OnNotify;
  // The tree-view control with its icons and the root item. 1 on success.
  BOOL Create(DWORD style, const RECT& rect, HWND parent, UINT id);
  // The icon strip of the library's own module as the image list; 1 when it
  // holds the six icons.
  BOOL InitTreeViewImageLists(UINT bitmapId);
  // Empties the tree down to the collapsed root "\"; 0 without a window or icons.
  BOOL InitTreeViewItems();
  // Empties the selection and the tree.
  BOOL Refresh();

  void ResetFilterExt() { m_nFilterCount = 0; }
  // Adds an extension without its dot (at most 15 characters) to the files
  // shown; 1 also when it is held already, 0 when 16 are held.
  BOOL AddFilterExt(const wchar_t* extension);

  // Inserts a folder or file item under parent (null: at the top); "." and
  // ".." are skipped with the result 1. Null on failure.
  static HTREEITEM AddItemToTree(HWND tree, const wchar_t* name, HTREEITEM parent, BOOL folder);
  // The folder path of an item with a trailing backslash ("\" for the root)
  // into result (MAX_PATH characters).
  static BOOL BuildDirectory(HWND tree, HTREEITEM item, wchar_t* result);
  // Inserts under parent, sorted case-insensitively, the subfolders of a
  // folder (mode 0) or its files with the extension (mode 1). *found is 1
  // when anything was inserted. 0 on a failed insertion or an unknown mode.
  static BOOL GetDirectoryContents(HWND tree, const wchar_t* folder, HTREEITEM parent, int mode,
                                   const wchar_t* extension, int* found);

  // TVN_ITEMEXPANDING: reads a folder as it opens; 0 (the expansion goes on).
  LRESULT ItemExpanding(NMHDR* header);
  // TVN_ITEMEXPANDED: a closed folder lets its items go, to be read again.
  LRESULT ItemExpanded(NMHDR* header);
  // NM_CLICK: a file becomes the selection (1), a folder empties it (0).
  virtual BOOL Click(NMHDR* header);
  // Slot 20: the tree's notifications, as its parent receives them; 0.
  virtual LRESULT OnNotify(int id, NMHDR* header);

  const wchar_t* GetSelection() const { return m_szSelection; }

 protected:
  // The path (\folder\name) of the item under the stylus of the current
  // message, and whether it has children; 0 when no item is there.
  BOOL ClickedItemPath(wchar_t* path, BOOL* hasChildren);

  wchar_t m_szSelection[MAX_PATH];
  HIMAGELIST m_hImageList;
  wchar_t m_szFilterExt[fennic_shell::kMaxFilterExts][fennic_shell::kFilterExtChars];
  int m_nFilterCount;
};

class FENNIC_API CFileTreeCtrl : public CFileTree {
 public:
  CFileTreeCtrl();

  using CFileTree::OnNotify;
  void SetSelectOption(int option) { m_nSelectOption = option; }
  // The text of an item into buffer (MAX_PATH characters).
  BOOL GetItemText(HTREEITEM item, wchar_t* buffer);
  // Opens the root and then each folder of path in turn, as far as they exist.
  void Expand(const wchar_t* path);
  // Slot 20: clicks go to this class's Click.
  LRESULT OnNotify(int id, NMHDR* header) override;
  // Chooses by the select option and tells the parent (kSelectionChangedMessage).
  BOOL Click(NMHDR* header) override;
  // File mode: a file becomes the selection and its folder the current folder (1);
  // a folder becomes the current folder and empties the selection (0).
  BOOL Click_FileSelect(NMHDR* header);
  // Folder mode: an existing folder becomes the current folder and the selection (1).
  BOOL Click_FolderSelect(NMHDR* header);

  const wchar_t* GetCurrentFolder() const { return m_szCurrentFolder; }
  void SetCurrentFolder(const wchar_t* folder);

 private:
  int m_nSelectOption;
  wchar_t m_szCurrentFolder[MAX_PATH];
};

class FENNIC_API CFileDialog : public CDialog {
 public:
  CFileDialog();

  // Dialog 102 of the library's own module, owned by parent.
  void SetDialogInfo(HWND parent);
  void SetSelectOption(int option);
  void AddExt(const wchar_t* extension) { m_tree.AddFilterExt(extension); }
  // A non-empty path becomes the start folder and the current folder.
  void SetCurrentFolder(const wchar_t* path);
  const wchar_t* GetCurrentFolder() const { return m_tree.GetCurrentFolder(); }
  // Folder mode: the current folder; file mode: the chosen file.
  const wchar_t* GetSelection();

  BOOL OnInitDialog() override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnNotify(UINT id, LPARAM lParam) override;

 protected:
  CFileTreeCtrl m_tree;
  int m_nSelectOption;
  wchar_t m_szStartFolder[MAX_PATH];
};
