// CFileTree, CFileTreeCtrl and CFileDialog.
#include "file_picker.h"

#include <windows.h>
#include <commctrl.h>

#include <new>
#include <wchar.h>

#include "aygshell.h"
#include "collections.h"
#include "fennic_module.h"
#include "object.h"

using namespace fennic_shell;

namespace {

// One name of a folder listing, in the list that sorts them.
class CListedName : public CObject {
 public:
  explicit CListedName(const wchar_t* name) { lstrcpynW(m_szName, name, MAX_PATH); }
  const wchar_t* Name() const { return m_szName; }

 private:
  wchar_t m_szName[MAX_PATH];
};

// The names of a listing in case-insensitive order; owns its names.
class CListedNames : public CObList {
 public:
  ~CListedNames() override {
    // GetNext hands out the object and moves pos on before the delete, and a pos of 0 ends the
    // walk.
    for (int pos = GetHeadPosition(); pos;) delete GetNext(pos);
  }
  int Compare(CObject* a, CObject* b) override {
    return _wcsicmp(static_cast<CListedName*>(a)->Name(), static_cast<CListedName*>(b)->Name());
  }
};

bool EndsWith(const wchar_t* name, const wchar_t* ending) {
  const size_t n = wcslen(name), e = wcslen(ending);
  return n >= e && _wcsicmp(name + n - e, ending) == 0;
}

int FileIcon(const wchar_t* name) {
  if (EndsWith(name, L".exe") || EndsWith(name, L".dll")) return kIconProgram;
  if (EndsWith(name, L".bmp") || EndsWith(name, L".gif") || EndsWith(name, L".jpg"))
    return kIconPicture;
  return kIconDocument;
}

// The expand or collapse part of a tree notification's action.
constexpr UINT kExpandActionMask = TVE_COLLAPSE | TVE_EXPAND;

bool IsDotEntry(const wchar_t* name) { return !wcscmp(name, L".") || !wcscmp(name, L".."); }

HTREEITEM NextItem(HWND tree, HTREEITEM item, UINT relation) {
  return reinterpret_cast<HTREEITEM>(
      SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// An item's text (MAX_PATH characters) and child marker; 0 for no item.
BOOL ReadItem(HWND tree, HTREEITEM item, wchar_t* text, int* children) {
  if (!item) return 0;
  TVITEMW tv = {};
  tv.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_HANDLE;
  tv.hItem = item;
  tv.pszText = text;
  tv.cchTextMax = MAX_PATH;
  text[0] = L'\0';
  if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return 0;
  if (children) *children = tv.cChildren;
  return 1;
}

void SetImages(HWND tree, HTREEITEM item, int image) {
  TVITEMW tv = {};
  tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
  tv.hItem = item;
  // Both images are set, as the control shows iSelectedImage for a selected item and would
  // otherwise change the icon on selection.
  tv.iImage = tv.iSelectedImage = image;
  SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
}

void SetChildMarker(HWND tree, HTREEITEM item, int children) {
  TVITEMW tv = {};
  tv.mask = TVIF_CHILDREN | TVIF_HANDLE;
  tv.hItem = item;
  tv.cChildren = children;
  SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
}

// Appends "\part" or "part" to path within MAX_PATH; 0 when it does not fit.
BOOL Prepend(wchar_t* path, const wchar_t* part, bool separator) {
  // The part goes in front: path "b" and part "a" give "a\b" with the separator and "ab" without.
  // The text is joined aside because path is both read and written, and on failure path stays as
  // it was.
  wchar_t joined[MAX_PATH];
  const int n = _snwprintf(joined, MAX_PATH, separator ? L"%ls\\%ls" : L"%ls%ls", part, path);
  if (n < 0 || n >= MAX_PATH) return 0;
  wcscpy(path, joined);
  return 1;
}

}  // namespace

// --- CFileTree ----------------------------------------------------------------

CFileTree::CFileTree() : m_hImageList(nullptr), m_nFilterCount(0) { m_szSelection[0] = L'\0'; }

CFileTree::~CFileTree() {
  // The tree control does not free a list given to it with TVM_SETIMAGELIST, so this object owns
  // the list.
  if (m_hImageList) ImageList_Destroy(m_hImageList);
}

BOOL CFileTree::Create(DWORD style, const RECT& rect, HWND parent, UINT id) {
  // The order matters: the tree's window class must be registered before the window is created,
  // and InitTreeViewItems does nothing without an image list. The result tells of the window
  // alone.
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  if (!CWnd::Create(WC_TREEVIEWW, L"", style, rect, parent, id)) return 0;
  InitTreeViewImageLists(IDB_FILE_TREE_ICONS);
  InitTreeViewItems();
  return 1;
}

BOOL CFileTree::InitTreeViewImageLists(UINT bitmapId) {
  if (m_hImageList) ImageList_Destroy(m_hImageList);
  m_hImageList = ImageList_Create(kTreeIconWidth, kTreeIconHeight, ILC_MASK, 6, 0);
  if (!m_hImageList) return 0;
  HBITMAP strip = LoadBitmapW(g_hFennicModule, MAKEINTRESOURCEW(bitmapId));
  if (strip) {
    // Pixels of the mask colour become transparent. The list keeps its own copy of the picture, so
    // the strip can be deleted at once.
    ImageList_AddMasked(m_hImageList, strip, kTreeIconMask);
    DeleteObject(strip);
  }
  return ImageList_GetImageCount(m_hImageList) > 5 ? 1 : 0;
}

BOOL CFileTree::InitTreeViewItems() {
  if (!m_hWnd || !m_hImageList) return 0;
  SendMessageW(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_hImageList));
  // All items go first, so a refresh ends with a single root. The root is only marked as having
  // children; its contents are read when it is expanded.
  SendMessageW(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  AddItemToTree(m_hWnd, kRootItem, nullptr, TRUE);
  return 1;
}

BOOL CFileTree::Refresh() {
  m_szSelection[0] = L'\0';
  return InitTreeViewItems();
}

BOOL CFileTree::AddFilterExt(const wchar_t* extension) {
  // Extensions are given without a dot, which the search pattern adds. Each stored one gets its
  // own search, so a duplicate would list its files twice; a known one returns 1 without being
  // stored again.
  if (!extension || !extension[0] || m_nFilterCount >= kMaxFilterExts) return 0;
  for (int i = 0; i < m_nFilterCount; ++i)
    if (!wcscmp(m_szFilterExt[i], extension)) return 1;
  // A longer extension would be cut and then match other files.
  if (wcslen(extension) >= static_cast<size_t>(kFilterExtChars)) return 0;
  wcscpy(m_szFilterExt[m_nFilterCount++], extension);
  return 1;
}

HTREEITEM CFileTree::AddItemToTree(HWND tree, const wchar_t* name, HTREEITEM parent, BOOL folder) {
  // The result is a made-up non-null handle, so a caller testing for failure passes over the
  // entry; it must not be used as an item.
  if (IsDotEntry(name)) return reinterpret_cast<HTREEITEM>(1);
  TVINSERTSTRUCTW insert = {};
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  insert.item.pszText = const_cast<wchar_t*>(name);
  insert.item.iImage = insert.item.iSelectedImage = folder ? kIconFolder : FileIcon(name);
  // The 1 gives a folder its expand button before anything has been read from it; ItemExpanding
  // reads it later.
  insert.item.cChildren = folder ? 1 : 0;
  return reinterpret_cast<HTREEITEM>(
      ::SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Climbs from the item to the root, putting each parent's text in front. For "b" in "a" the result
// grows from "b" to "a\b", then to the root's text followed by "a\b", and ends with a backslash so
// that a search pattern can be appended. The root alone stays as it is. The result buffer must
// hold MAX_PATH characters.
BOOL CFileTree::BuildDirectory(HWND tree, HTREEITEM item, wchar_t* result) {
  if (!ReadItem(tree, item, result, nullptr)) return 0;
  wchar_t name[MAX_PATH];
  for (HTREEITEM p = NextItem(tree, item, TVGN_PARENT); p; p = NextItem(tree, p, TVGN_PARENT)) {
    if (!ReadItem(tree, p, name, nullptr)) return 0;
    if (!Prepend(result, name, wcscmp(name, kRootItem) != 0)) return 0;
  }
  if (wcscmp(result, kRootItem) != 0) {
    const size_t n = wcslen(result);
    if (n + 1 >= MAX_PATH) return 0;
    result[n] = L'\\';
    result[n + 1] = L'\0';
  }
  return 1;
}

// An empty folder or a failed search returns 1 with found at 0; 0 is for an unknown mode, or a
// name that could not be stored or inserted. found becomes 1 only once all names are in the tree.
BOOL CFileTree::GetDirectoryContents(HWND tree, const wchar_t* folder, HTREEITEM parent, int mode,
                                     const wchar_t* extension, int* found) {
  *found = 0;
  wchar_t pattern[MAX_PATH];
  int n;
  if (mode == kListFolders)
    n = _snwprintf(pattern, MAX_PATH, L"%ls*.*", folder);
  else if (mode == kListFiles)
    n = _snwprintf(pattern, MAX_PATH, L"%ls*.%ls", folder, extension);
  else
    return 0;
  if (n < 0 || n >= MAX_PATH) return 1;  // a path this long has nothing to show
  WIN32_FIND_DATAW data;
  HANDLE search = mode == kListFolders
                      ? FindFirstFileExW(pattern, FindExInfoStandard, &data,
                                         FindExSearchLimitToDirectories, nullptr, 0)
                      : FindFirstFileW(pattern, &data);
  if (search == INVALID_HANDLE_VALUE) return 1;
  CListedNames names;
  do {
    // Limiting the search to folders is only a hint to the file system.
    const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // "*.bmp" also matches a folder named "old.bmp", which belongs to the folder listing only.
    if (IsDotEntry(data.cFileName) || isFolder != (mode == kListFolders)) continue;
    CListedName* name = new (std::nothrow) CListedName(data.cFileName);
    // A name the list did not take still has to be deleted here; those already in it are freed by
    // the list's destructor.
    if (!name || !names.AddTail(name)) {
      delete name;
      FindClose(search);
      return 0;
    }
  } while (FindNextFileW(search, &data));
  FindClose(search);
  if (names.IsEmpty()) return 1;
  names.Sort();
  for (int pos = names.GetHeadPosition(); pos;) {
    auto* name = static_cast<CListedName*>(names.GetNext(pos));
    if (!AddItemToTree(tree, name->Name(), parent, mode == kListFolders)) return 0;
  }
  *found = 1;
  return 1;
}

LRESULT CFileTree::ItemExpanding(NMHDR* header) {
  auto* nm = reinterpret_cast<NMTREEVIEWW*>(header);
  HTREEITEM item = nm->itemNew.hItem;
  if ((nm->action & kExpandActionMask) == TVE_COLLAPSE) {
    SetImages(m_hWnd, item, kIconFolder);
    return 0;
  }
  SetImages(m_hWnd, item, kIconOpenFolder);
  wchar_t folder[MAX_PATH];
  int any = 0;
  // Folders are listed first, then the files of each extension in the order these were added;
  // every listing is sorted by itself. ItemExpanded deletes the children on collapse, so an
  // expansion after that does not double them.
  if (BuildDirectory(m_hWnd, item, folder)) {
    int found = 0;
    GetDirectoryContents(m_hWnd, folder, item, kListFolders, nullptr, &found);
    any |= found;
    for (int i = 0; i < m_nFilterCount; ++i) {
      GetDirectoryContents(m_hWnd, folder, item, kListFiles, m_szFilterExt[i], &found);
      any |= found;
    }
  }
  if (!any) SetChildMarker(m_hWnd, item, 0);
  return 0;
}

LRESULT CFileTree::ItemExpanded(NMHDR* header) {
  auto* nm = reinterpret_cast<NMTREEVIEWW*>(header);
  if ((nm->action & kExpandActionMask) != TVE_COLLAPSE) return 0;
  HTREEITEM item = nm->itemNew.hItem;
  for (HTREEITEM child = NextItem(m_hWnd, item, TVGN_CHILD); child;
       child = NextItem(m_hWnd, item, TVGN_CHILD))
    SendMessageW(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child));
  // The folder keeps its expand button, and its next expansion reads it again
  // (the control tells of a programmatic expansion only the first time).
  SetChildMarker(m_hWnd, item, 1);
  TVITEMW tv = {};
  tv.mask = TVIF_STATE | TVIF_HANDLE;
  tv.hItem = item;
  tv.stateMask = TVIS_EXPANDEDONCE;
  SendMessageW(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
  return 0;
}

BOOL CFileTree::ClickedItemPath(wchar_t* path, BOOL* hasChildren) {
  // NM_CLICK does not say which item was hit, so the place of the message is tested against the
  // tree.
  const DWORD pos = GetMessagePos();
  TVHITTESTINFO hit = {};
  hit.pt.x = static_cast<short>(LOWORD(pos));
  hit.pt.y = static_cast<short>(HIWORD(pos));
  ScreenToClient(m_hWnd, &hit.pt);
  HTREEITEM item = reinterpret_cast<HTREEITEM>(
      SendMessageW(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  int children = 0;
  if (!ReadItem(m_hWnd, item, path, &children)) return 0;
  *hasChildren = children != 0;
  wchar_t name[MAX_PATH];
  for (HTREEITEM p = NextItem(m_hWnd, item, TVGN_PARENT); p; p = NextItem(m_hWnd, p, TVGN_PARENT)) {
    if (!ReadItem(m_hWnd, p, name, nullptr)) return 0;
    // Unlike in BuildDirectory, the root's text is left out and a backslash is put in front at the
    // end: "b.txt" in "a" becomes "\a\b.txt", without a trailing backslash.
    if (wcscmp(name, kRootItem) != 0 && !Prepend(path, name, true)) return 0;
  }
  return Prepend(path, L"", true);
}

BOOL CFileTree::Click(NMHDR*) {
  wchar_t path[MAX_PATH];
  BOOL folder = FALSE;
  if (!ClickedItemPath(path, &folder)) return 0;
  if (folder) {
    m_szSelection[0] = L'\0';
    return 0;
  }
  wcscpy(m_szSelection, path);
  return 1;
}

LRESULT CFileTree::OnNotify(int, NMHDR* header) {
  if (header->code == TVN_ITEMEXPANDEDW)
    ItemExpanded(header);
  else if (header->code == TVN_ITEMEXPANDINGW)
    ItemExpanding(header);
  else if (header->code == static_cast<UINT>(NM_CLICK))
    Click(header);
  // Returning 0 lets the expansion go ahead; a non-zero answer to TVN_ITEMEXPANDING would stop it.
  return 0;
}

// --- CFileTreeCtrl --------------------------------------------------------------

CFileTreeCtrl::CFileTreeCtrl() : m_nSelectOption(kSelectFile) { m_szCurrentFolder[0] = L'\0'; }

BOOL CFileTreeCtrl::GetItemText(HTREEITEM item, wchar_t* buffer) {
  return ReadItem(m_hWnd, item, buffer, nullptr);
}

void CFileTreeCtrl::SetCurrentFolder(const wchar_t* folder) {
  lstrcpynW(m_szCurrentFolder, folder, MAX_PATH);
}

// The children looked through here exist only because TVM_EXPAND makes the control send
// TVN_ITEMEXPANDING, which reads the folder; so each level must be expanded before the next is
// searched. The walk stops at the first part that is missing or does not expand, leaving the upper
// levels open.
void CFileTreeCtrl::Expand(const wchar_t* path) {
  HTREEITEM item = NextItem(m_hWnd, nullptr, TVGN_ROOT);
  if (!item || !SendMessageW(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item))) return;
  wchar_t parts[MAX_PATH];
  lstrcpynW(parts, path ? path : L"", MAX_PATH);
  wchar_t text[MAX_PATH];
  for (wchar_t* part = wcstok(parts, L"\\"); part; part = wcstok(nullptr, L"\\")) {
    HTREEITEM child = NextItem(m_hWnd, item, TVGN_CHILD);
    while (child && !(GetItemText(child, text) && _wcsicmp(text, part) == 0))
      child = NextItem(m_hWnd, child, TVGN_NEXT);
    if (!child || !SendMessageW(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(child))) return;
    item = child;
  }
}

LRESULT CFileTreeCtrl::OnNotify(int id, NMHDR* header) {
  if (header->code == static_cast<UINT>(NM_CLICK)) {
    Click(header);
    return 0;
  }
  return CFileTree::OnNotify(id, header);
}

BOOL CFileTreeCtrl::Click(NMHDR* header) {
  // The message below is sent after the strings are set, and also when nothing was chosen, so the
  // parent can show an emptied selection.
  const BOOL chosen = m_nSelectOption == kSelectFolder ? Click_FolderSelect(header)
                                                       : Click_FileSelect(header);
  ::SendMessageW(::GetParent(m_hWnd), kSelectionChangedMessage, 0, 0);
  return chosen;
}

BOOL CFileTreeCtrl::Click_FileSelect(NMHDR*) {
  wchar_t path[MAX_PATH];
  BOOL children = FALSE;
  if (!ClickedItemPath(path, &children)) return 0;
  // The disk decides whether this is a folder, not the child marker, which an empty folder loses
  // on being expanded.
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    wcscpy(m_szCurrentFolder, path);
    m_szSelection[0] = L'\0';
    return 0;
  }
  wcscpy(m_szSelection, path);
  // The path starts with a backslash, so the search below finds one: "\a\b.txt" leaves "\a" as the
  // folder, and "\b.txt" leaves an empty text.
  wcscpy(m_szCurrentFolder, path);
  *wcsrchr(m_szCurrentFolder, L'\\') = L'\0';
  return 1;
}

BOOL CFileTreeCtrl::Click_FolderSelect(NMHDR*) {
  wchar_t path[MAX_PATH];
  BOOL children = FALSE;
  if (!ClickedItemPath(path, &children)) return 0;
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  wcscpy(m_szCurrentFolder, path);
  wcscpy(m_szSelection, path);
  return 1;
}

// --- CFileDialog -------------------------------------------------------------------

CFileDialog::CFileDialog() : m_nSelectOption(kSelectFile) {
  wcscpy(m_szStartFolder, kDefaultStartFolder);
}

void CFileDialog::SetDialogInfo(HWND parent) {
  CDialog::SetDialogInfo(IDD_FILE_DIALOG, parent, 0, g_hFennicModule);
}

void CFileDialog::SetSelectOption(int option) {
  // Dialog and tree each keep the option: GetSelection reads one and the tree's Click the other,
  // so both must be set together.
  m_nSelectOption = option;
  m_tree.SetSelectOption(option);
}

void CFileDialog::SetCurrentFolder(const wchar_t* path) {
  if (!path || !path[0]) return;
  lstrcpynW(m_szStartFolder, path, MAX_PATH);
  m_tree.SetCurrentFolder(path);
}

const wchar_t* CFileDialog::GetSelection() {
  if (m_nSelectOption == kSelectFolder) {
    // The chosen folder also becomes the start folder, so a later OnInitDialog opens the tree
    // there. The returned pointer is the dialog's own buffer.
    lstrcpynW(m_szStartFolder, m_tree.GetCurrentFolder(), MAX_PATH);
    return m_szStartFolder;
  }
  return m_tree.GetSelection();
}

BOOL CFileDialog::OnInitDialog() {
  m_tree.Create(kFileTreeStyle, kFileTreeRect, m_hWnd, kFileTreeId);
  // Expand needs the tree's window and works through the dialog's OnNotify, which is called while
  // this method is still running.
  m_tree.Expand(m_szStartFolder);
  m_tree.ShowWindow();
  SendDlgItemMessageW(IDCANCEL, WM_KILLFOCUS, 0, 0);
  CenterWindow();
  ModifyStyleEx(0, WS_EX_CAPTIONOKBTN, 0);
  return 1;
}

LRESULT CFileDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    OnPaint();
    return 0;
  }
  if (message == kSelectionChangedMessage) {
    SetDlgItemTextW(IDC_FILE_SELECTION, GetSelection());
    return 0;
  }
  return CDialog::OnMessage(message, wParam, lParam);
}

LRESULT CFileDialog::OnNotify(UINT id, LPARAM lParam) {
  // The tree control sends its notifications to its parent, so the dialog passes them back to the
  // tree object; without this no folder would be read on expansion.
  if (id == kFileTreeId) return m_tree.OnNotify(static_cast<int>(id), reinterpret_cast<NMHDR*>(lParam));
  return CDialog::OnNotify(id, lParam);
}
