#include "page_editor.h"

#include <commctrl.h>

#include <initializer_list>

#include "dc.h"
#include "file_picker.h"
#include "gdi.h"
#include "registry.h"
#include "resource.h"
#include "today_item.h"
#include "win_app.h"

namespace plxoption {
namespace {

// The list's extended styles: check boxes, full-row selection, one-click activation, and 0x10000000.
constexpr DWORD kListExStyle = 0x10000064;
// State images of the check boxes.
constexpr UINT kUnchecked = 1, kChecked = 2;

bool RowChecked(HWND list, int row) {
  return (ListView_GetItemState(list, row, LVIS_STATEIMAGEMASK) >> 12) == kChecked;
}
void SetRowChecked(HWND list, int row, bool checked) {
  ListView_SetItemState(list, row, INDEXTOSTATEIMAGEMASK(checked ? kChecked : kUnchecked), LVIS_STATEIMAGEMASK);
}

// The list's check boxes, unchecked and checked, drawn here: the platform's
// own state pictures come out as black squares on the 16-bit screen.
HIMAGELIST MakeCheckImages() {
  constexpr int size = 16;
  constexpr COLORREF mask = RGB(255, 0, 255);
  HIMAGELIST images = ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, 2, 0);
  if (!images) return nullptr;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 2 * size, size);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH back = CreateSolidBrush(mask);
  RECT all = {0, 0, 2 * size, size};
  FillRect(dc, &all, back);
  DeleteObject(back);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  for (int i = 0; i < 2; ++i) {
    const int x = i * size;
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Rectangle(dc, x + 2, 2, x + 15, 15);
  }
  // The tick of the second picture, two pixels thick.
  for (int dy = 0; dy < 2; ++dy) {
    MoveToEx(dc, size + 4, 8 + dy, nullptr);
    LineTo(dc, size + 7, 11 + dy);
    LineTo(dc, size + 13, 5 + dy);
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  SelectObject(dc, old);
  DeleteDC(dc);
  ImageList_AddMasked(images, bitmap, mask);
  DeleteObject(bitmap);
  return images;
}

void DrawHeaderText(CDC& dc, int x, int y, const wchar_t* text, int weight, COLORREF colour) {
  CFont font;
  font.CreateFont(13, L"Tahoma", weight);
  dc.SelectObject(&font);
  dc.SetTextColor(colour);
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(x, y, text);
  dc.ReleaseObject(&font);
}

}  // namespace

CPageEditor::CPageEditor(const DWORD* pluginMode, int page) : pluginMode_(pluginMode), page_(page) {}

BOOL CPageEditor::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND list = List();
  if (!list) return 1;
  ListView_SetExtendedListViewStyle(list, kListExStyle);
  // The list owns the state pictures it is given and destroys them with itself.
  if (HIMAGELIST checks = MakeCheckImages()) {
    HIMAGELIST replaced = ListView_SetImageList(list, checks, LVSIL_STATE);
    if (replaced) ImageList_Destroy(replaced);
  }
  RECT client = {};
  ::GetClientRect(list, &client);
  LVCOLUMNW column = {};
  column.mask = LVCF_WIDTH;
  column.cx = client.right - client.left;
  ListView_InsertColumn(list, 0, &column);
  SendDlgItemMessageW(IDC_THEME, EM_LIMITTEXT, kNameChars - 1, 0);
  LoadPage();
  return 1;
}

void CPageEditor::LoadPage() {
  if (!built_) {
    items_.BuildList(page_);
    built_ = true;
  } else {
    items_.ReadPage(page_);
  }
  FillListView();
}

void CPageEditor::FillRows() {
  HWND list = List();
  ListView_DeleteAllItems(list);
  int row = 0;
  for (int position = items_.GetHeadPosition(); position;) {
    auto* item = static_cast<PageItem*>(items_.GetNext(position));
    if (item->IsHidden() || (*pluginMode_ && item->IsDateLine())) continue;
    LVITEMW entry = {};
    entry.mask = LVIF_TEXT | LVIF_PARAM;
    entry.iItem = row;
    entry.pszText = const_cast<wchar_t*>(item->DisplayName());
    // The record itself: rows move, and two items may show the same text.
    entry.lParam = reinterpret_cast<LPARAM>(item);
    const int inserted = static_cast<int>(::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&entry)));
    if (inserted < 0) continue;
    SetRowChecked(list, inserted, item->enabled == 1);
    ++row;
  }
  UpdateButtons();
}

void CPageEditor::FillListView() {
  SetDlgItemTextW(IDC_THEME, L"");
  FillRows();
  CheckDlgButton(*this, IDC_THEME_ON, items_.themeEnabled ? BST_CHECKED : BST_UNCHECKED);
  EnableTheme(items_.themeEnabled != 0);
  if (items_.theme[0]) SetDlgItemTextW(IDC_THEME, items_.theme);
  ::EnableWindow(GetDlgItem(IDC_OPTION), FALSE);
}

void CPageEditor::SaveListView() {
  for (int position = items_.GetHeadPosition(); position;) {
    auto* item = static_cast<PageItem*>(items_.GetNext(position));
    if (!lstrcmpW(item->KeyName(), kLineItemName)) {
      item->pageOrder = kLineItemOrder;
      item->enabled = 1;
    } else if (!lstrcmpW(item->KeyName(), plexa::kOwnItemName)) {
      item->pageOrder = kOwnItemOrder;
      item->enabled = 1;
    }
  }
  HWND list = List();
  const int rows = ListView_GetItemCount(list);
  for (int row = 0; row < rows; ++row) {
    PageItem* item = RowItem(row);
    if (!item) continue;
    item->enabled = RowChecked(list, row) ? 1 : 0;
    item->pageOrder = kFirstRowOrder + static_cast<DWORD>(row);
  }
  items_.themeEnabled = IsDlgButtonChecked(*this, IDC_THEME_ON) == BST_CHECKED;
  GetDlgItemTextW(IDC_THEME, items_.theme, kNameChars);
}

void CPageEditor::SwitchPage(int page) {
  if (page < 0 || page >= plexa::kPageCount) return;
  if (page == page_) {
    // The same page again (also on the way back from the advanced page): the
    // rows show as they were left, nothing the user changed is lost.
    ShowRecords();
    FillListView();
    return;
  }
  SaveListView();
  WritePage();
  page_ = page;
  LoadPage();
  const RECT picture = {kPagePictureX, kPagePictureY, kPagePictureX + kPagePictureSize,
                        kPagePictureY + kPagePictureSize};
  InvalidateRect(&picture, TRUE);
}

void CPageEditor::ShowRecords() {
  SaveListView();
  items_.Sort();
}

int CPageEditor::SelectedRow() const { return ListView_GetNextItem(List(), -1, LVNI_SELECTED); }

PageItem* CPageEditor::RowItem(int row) const {
  LVITEMW entry = {};
  entry.mask = LVIF_PARAM;
  entry.iItem = row;
  if (!::SendMessageW(List(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&entry))) return nullptr;
  // Only records of the list are ever stored in a row.
  auto* item = reinterpret_cast<PageItem*>(entry.lParam);
  return items_.Find(item) ? item : nullptr;
}

void CPageEditor::UpdateButtons() {
  HWND list = List();
  const int row = SelectedRow();
  const int rows = ListView_GetItemCount(list);
  const bool tray = *pluginMode_ == 0;
  PageItem* item = row >= 0 ? RowItem(row) : nullptr;
  bool option = false, up = false, down = false, remove = false;
  if (item && !(tray && row == 0)) {
    option = item->hasOptions != 0;
    up = row > 0 && !(tray && row == 1);
    down = row < rows - 1;
    remove = item->type == plexa::kCustomItemType && lstrcmpW(item->KeyName(), plexa::kCarrierItemName) != 0;
  }
  ::EnableWindow(GetDlgItem(IDC_OPTION), option);
  ::EnableWindow(GetDlgItem(IDC_UP), up);
  ::EnableWindow(GetDlgItem(IDC_DOWN), down);
  ::EnableWindow(GetDlgItem(IDC_REMOVE), remove);
}

void CPageEditor::MoveRow(int from, int to) {
  HWND list = List();
  // Texts, check boxes and the records they stand for change places together.
  PageItem* a = RowItem(from);
  PageItem* b = RowItem(to);
  if (!a || !b) return;
  const bool aChecked = RowChecked(list, from), bChecked = RowChecked(list, to);
  const PageItem* items[2] = {b, a};
  const int rows[2] = {from, to};
  for (int i = 0; i < 2; ++i) {
    LVITEMW entry = {};
    entry.mask = LVIF_TEXT | LVIF_PARAM;
    entry.iItem = rows[i];
    entry.pszText = const_cast<wchar_t*>(items[i]->DisplayName());
    entry.lParam = reinterpret_cast<LPARAM>(items[i]);
    ::SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&entry));
  }
  SetRowChecked(list, from, bChecked);
  SetRowChecked(list, to, aChecked);
  ListView_SetItemState(list, to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(list, to, FALSE);
  ::SetFocus(list);
  UpdateButtons();
}

void CPageEditor::Remove() {
  const int row = SelectedRow();
  PageItem* item = row >= 0 ? RowItem(row) : nullptr;
  if (!item) return;
  if (::MessageBoxW(*this, kRemoveQuestionText, kWarningCaption, MB_YESNO) != IDYES) return;
  plexa::RemoveItemEverywhere(item->KeyName());
  // The other rows keep their places and check boxes.
  ShowRecords();
  items_.RemoveItem(item);
  FillRows();
}

void CPageEditor::ShowOption() {
  const int row = SelectedRow();
  PageItem* item = row >= 0 ? RowItem(row) : nullptr;
  if (!item) {
    ::MessageBoxW(*this, kSelectFirstText, kErrorCaption, MB_OK);
    return;
  }
  wchar_t path[2 * kNameChars];
  wchar_t dll[kNameChars] = {};
  DWORD type = 0;
  CRegistry key;
  if (ItemSourceKey(item->KeyName(), path, 2 * kNameChars) && key.Open(HKEY_LOCAL_MACHINE, path, 1, 0, 0, 0)) {
    key.ReadDWORD(plexa::kValueType, &type);
    DWORD length = kNameChars;
    if (!key.ReadString(plexa::kValueDll, dll, &length)) dll[0] = L'\0';
  }
  if (type != plexa::kCustomItemType) {
    ::MessageBoxW(*this, kNotCustomText, kErrorCaption, MB_OK);
    return;
  }
  HMODULE library = dll[0] ? LoadLibraryW(dll) : nullptr;
  if (!library) {
    ::MessageBoxW(*this, kLoadAppletFailedText, kErrorCaption, MB_OK);
    return;
  }
  auto options = reinterpret_cast<today::CustomItemOptionsProc>(
      GetProcAddress(library, MAKEINTRESOURCEA(today::kItemOptionsOrdinal)));
  // A library with the procedure but without its dialog has no options to show either.
  HRSRC found = options ? FindResourceW(library, MAKEINTRESOURCEW(today::kItemOptionsDialog), RT_DIALOG) : nullptr;
  HGLOBAL loaded = found ? LoadResource(library, found) : nullptr;
  auto* dialog = loaded ? static_cast<const DLGTEMPLATE*>(LockResource(loaded)) : nullptr;
  if (!dialog) {
    FreeLibrary(library);
    ::MessageBoxW(*this, kLoadOptionFailedText, kErrorCaption, MB_OK);
    return;
  }
  TODAYLISTITEM record = {};
  lstrcpynW(record.szName, item->KeyName(), MAX_PATH);
  record.fEnabled = 1;
  record.fOptions = 1;
  record.hinstDLL = library;
  DialogBoxIndirectParamW(library, dialog, *this, options, reinterpret_cast<LPARAM>(&record));
  FreeLibrary(library);
}

void CPageEditor::BrowseTheme() {
  CFileDialog picker;
  picker.SetDialogInfo(*this);
  picker.SetSelectOption(fennic_shell::kSelectFile);
  picker.AddExt(kThemeExtension);
  if (browseFolder_[0]) picker.SetCurrentFolder(browseFolder_);
  if (picker.DoModal() != IDOK) return;
  const wchar_t* chosen = picker.GetSelection();
  if (chosen && chosen[0]) SetDlgItemTextW(IDC_THEME, chosen);
  lstrcpynW(browseFolder_, picker.GetCurrentFolder(), MAX_PATH);
}

void CPageEditor::EnableTheme(bool on) {
  for (int id : {IDC_THEME, IDC_DEFAULT_THEME, IDC_BROWSE_THEME}) ::EnableWindow(GetDlgItem(id), on);
  for (int id : {IDC_DEFAULT_THEME, IDC_BROWSE_THEME}) ::InvalidateRect(GetDlgItem(id), nullptr, TRUE);
}

LRESULT CPageEditor::OnCommand(UINT id, UINT code) {
  HWND list = List();
  switch (id) {
    case IDOK:
    case IDCANCEL:
      // The page's OK and Cancel are the main window's.
      ::PostMessageW(GetParent(), WM_COMMAND, id, 0);
      return 1;
    case IDC_UP: {
      const int row = SelectedRow();
      if (row > 0) MoveRow(row, row - 1);
      return 1;
    }
    case IDC_DOWN: {
      const int row = SelectedRow();
      if (row >= 0 && row < ListView_GetItemCount(list) - 1) MoveRow(row, row + 1);
      return 1;
    }
    case IDC_NONE:
      for (int row = 0, rows = ListView_GetItemCount(list); row < rows; ++row) SetRowChecked(list, row, false);
      UpdateButtons();
      return 1;
    case IDC_OPTION:
      ShowOption();
      return 1;
    case IDC_REMOVE:
      Remove();
      return 1;
    case IDC_THEME_ON:
      EnableTheme(IsDlgButtonChecked(*this, IDC_THEME_ON) == BST_CHECKED);
      return 1;
    case IDC_DEFAULT_THEME:
      items_.theme[0] = L'\0';
      SetDlgItemTextW(IDC_THEME, plexa::kDefaultTheme);
      return 1;
    case IDC_BROWSE_THEME:
      BrowseTheme();
      return 1;
  }
  return CDialog::OnCommand(id, code);
}

LRESULT CPageEditor::OnNotify(UINT wParam, LPARAM lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == IDC_ITEMS && header->code == LVN_ITEMCHANGED) UpdateButtons();
  return 0;
}

void CPageEditor::DrawButton(const DRAWITEMSTRUCT* draw) {
  const bool pressed = (draw->itemState & ODS_SELECTED) != 0;
  const bool themeOn = IsDlgButtonChecked(*this, IDC_THEME_ON) == BST_CHECKED;
  const COLORREF back = pressed ? RGB(0, 0, 0) : kPagePictureTransparent;
  const COLORREF frame = pressed ? kPagePictureTransparent : RGB(0, 0, 0);
  CDC dc;
  dc.Attach(draw->hDC);
  CBrush fill(back);
  RECT r = draw->rcItem;
  dc.FillRect(&r, &fill);
  CPen pen(PS_SOLID, 1, frame);
  dc.SelectObject(&pen);
  dc.MoveTo(r.left, r.top);
  dc.LineTo(r.right - 1, r.top);
  dc.LineTo(r.right - 1, r.bottom - 1);
  dc.LineTo(r.left, r.bottom - 1);
  dc.LineTo(r.left, r.top);
  dc.ReleaseObject(&pen);
  UINT icon = 0;
  if (draw->CtlID == IDC_DEFAULT_THEME) icon = themeOn ? IDI_DEFAULT_ON : IDI_DEFAULT_OFF;
  else icon = themeOn ? IDI_BROWSE_ON : IDI_BROWSE_OFF;
  HICON picture = static_cast<HICON>(LoadImageW(IceGetInstance(), MAKEINTRESOURCEW(icon), IMAGE_ICON, 16, 16, 0));
  if (picture) {
    DrawIconEx(draw->hDC, r.left + 3, r.top + 3, picture, 16, 16, 0, nullptr, DI_NORMAL);
    DestroyIcon(picture);
  }
  dc.Detach();
}

void CPageEditor::Paint() {
  CPaintDC dc(*this);
  DrawHeaderText(dc, 10, 4, kEditorTitle, FW_BOLD, 0x804000);
  dc.Line(0, 22, 240, 22);
  DrawHeaderText(dc, 10, 28, kEditorHint, FW_NORMAL, RGB(0, 0, 0));
  CBitmap strip;
  if (!strip.LoadBitmapW(IceGetInstance(), IDB_PAGES)) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(source, strip);
  TransparentBlt(dc, kPagePictureX, kPagePictureY, kPagePictureSize, kPagePictureSize, source,
                 page_ * kPagePictureSize, 0, kPagePictureSize, kPagePictureSize, kPagePictureTransparent);
  ::SelectObject(source, old);
  DeleteDC(source);
}

LRESULT CPageEditor::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_DRAWITEM:
      if (wParam == IDC_DEFAULT_THEME || wParam == IDC_BROWSE_THEME) {
        DrawButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return 1;
      }
      break;
  }
  return CDialog::OnMessage(message, wParam, lParam);
}

}  // namespace plxoption
