// The page editor: the first page of the options program. The Today items of
// one page in a list with check boxes (checked ones show on the Today screen,
// the list's order is theirs), and the page's theme below it.
//
// Classes in this file:
//   CPageEditor   dialog 104 over the main window, editing one page at a time
// Also: the texts of its messages.
#pragma once
#include <windows.h>

#include "dialog.h"
#include "page_items.h"

namespace plxoption {

constexpr wchar_t kErrorCaption[] = L"Error";
constexpr wchar_t kWarningCaption[] = L"Warning";
constexpr wchar_t kSelectFirstText[] = L"Select Applet First.";
constexpr wchar_t kNotCustomText[] = L"It isn't a custom applet.";
constexpr wchar_t kLoadAppletFailedText[] = L"Fail to load the Applet.";
constexpr wchar_t kLoadOptionFailedText[] = L"Fail to load Option.";
constexpr wchar_t kRemoveQuestionText[] =
    L"It removes only registry info. Need to uninstall seperately. Proceed?";
// The file picker's extension for theme files.
constexpr wchar_t kThemeExtension[] = L"tsk";

// The header the page paints.
constexpr wchar_t kEditorTitle[] = L"Plexa";
constexpr wchar_t kEditorHint[] = L"Checked Items appear on the Today Screen";
// Where the picture of the page being edited goes, and its colour left out.
constexpr int kPagePictureX = 215, kPagePictureY = 3, kPagePictureSize = 16;
constexpr COLORREF kPagePictureTransparent = 0xC0C0C0;

class CPageEditor : public CDialog {
 public:
  // pluginMode points to the main window's setting, read at each fill.
  CPageEditor(const DWORD* pluginMode, int page);

  BOOL OnInitDialog() override;
  LRESULT OnCommand(UINT id, UINT code) override;
  LRESULT OnNotify(UINT wParam, LPARAM lParam) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The rows and the theme controls into the records.
  void SaveListView();
  // The records into the page being edited.
  void WritePage() { items_.WritePage(page_); }
  // Saves the page being edited and shows page (0 to 3) instead; the same
  // page shows its records again as they are.
  void SwitchPage(int page);
  int Page() const { return page_; }

 private:
  // Builds the records on the first call, re-reads them after, then fills the rows.
  void LoadPage();
  void FillListView();
  // The rows into the records and the records into the rows' order, so that
  // a refill shows the rows as the user left them.
  void ShowRecords();
  // The rows again by the list's rules, keeping the theme controls as they are.
  void FillRows();
  void UpdateButtons();
  int SelectedRow() const;
  PageItem* RowItem(int row) const;
  void MoveRow(int from, int to);
  void Remove();
  void ShowOption();
  void BrowseTheme();
  void EnableTheme(bool on);
  void DrawButton(const DRAWITEMSTRUCT* draw);
  void Paint();
  HWND List() const { return GetDlgItem(1001); }

  const DWORD* pluginMode_;
  int page_;
  bool built_ = false;
  PageItemList items_;
  wchar_t browseFolder_[MAX_PATH] = {};
};

}  // namespace plxoption
