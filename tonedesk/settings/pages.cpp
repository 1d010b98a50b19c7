// The three pages of the settings window.
#include <windows.h>
#include <commctrl.h>
#include <mmsystem.h>

#include <wchar.h>

#include "coredll.h"
#include "dc.h"
#include "resource.h"
#include "tonedesk.h"

namespace tonedesk {

using ringfiles::kNoRingTone;

namespace {

// Characters of the texts a page reads back from its controls.
constexpr int kTextChars = 260;

// Plays a title from the Windows folder, else from the ring tone folder.
void PlayTitle(const wchar_t* title) {
  if (!title[0]) return;
  for (const wchar_t* folder : {ringfiles::kWindowsFolder, ringfiles::kRingsFolder}) {
    std::wstring path = std::wstring(folder) + title + ringfiles::kSoundExtension;
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES || folder == ringfiles::kRingsFolder) {
      sndPlaySoundW(path.c_str(), SND_ASYNC);
      return;
    }
  }
}

}  // namespace

// --- what every page has -----------------------------------------------------

CRingPage::CRingPage(ringfiles::CRingLists* lists, UINT templateId, const wchar_t* header, UINT nameEdit)
    : lists_(lists), header_(header), nameEdit_(nameEdit) {
  m_nIDTemplate = templateId;
}

HWND CRingPage::List() const { return GetDlgItem(IDC_RING_LIST); }

void CRingPage::Open(HWND main) {
  SetDialogInfo(m_nIDTemplate, main, 0, nullptr);
  OpenDialog();
}

BOOL CRingPage::OnInitDialog() {
  CDialog::OnInitDialog();
  ListView_SetExtendedListViewStyle(List(), kListExStyles);
  AddColumns();
  FillRingTones();
  FillRows();
  return 1;
}

void CRingPage::AddColumns() {
  AddColumn(0, header_ == kCategoryHeader ? kCategoryColumn : kPhoneColumn, kColumnWidth);
  AddColumn(1, kRingtoneColumn, kColumnWidth);
}

void CRingPage::AddColumn(int index, const wchar_t* text, int width) {
  LVCOLUMNW column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  column.pszText = const_cast<wchar_t*>(text);
  column.cx = width;
  column.iSubItem = index;
  ListView_InsertColumn(List(), index, &column);
}

int CRingPage::AddRow(const wchar_t* first, const wchar_t* ringTone, const wchar_t* third) {
  LVITEMW item = {};
  item.mask = LVIF_TEXT;
  item.iItem = ListView_GetItemCount(List());
  item.pszText = const_cast<wchar_t*>(first);
  const int row = ListView_InsertItem(List(), &item);
  if (row < 0) return row;
  SetRowText(row, 1, ringTone ? ringTone : L"");
  if (third) SetRowText(row, 2, third);
  return row;
}

void CRingPage::SetRowText(int row, int column, const wchar_t* text) {
  ListView_SetItemText(List(), row, column, const_cast<wchar_t*>(text));
}

std::wstring CRingPage::RowText(int row, int column) const {
  wchar_t text[kTextChars] = L"";
  ListView_GetItemText(List(), row, column, text, kTextChars);
  return text;
}

int CRingPage::FindRow(int column, const wchar_t* text, bool ignoreCase) const {
  const int rows = ListView_GetItemCount(List());
  for (int row = 0; row < rows; ++row) {
    const std::wstring cell = RowText(row, column);
    if ((ignoreCase ? lstrcmpiW(cell.c_str(), text) : wcscmp(cell.c_str(), text)) == 0) return row;
  }
  return -1;
}

void CRingPage::FillRingTones() {
  HWND box = GetDlgItem(IDC_RINGTONES);
  const std::wstring shown = ShownRingTone();
  ::SendMessageW(box, CB_RESETCONTENT, 0, 0);
  for (int pos = lists_->ringTones.GetHeadPosition(); pos;) {
    const auto* entry = static_cast<const ringfiles::RingToneEntry*>(lists_->ringTones.GetNext(pos));
    ::SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry->title));
  }
  SelectRingTone(shown.c_str());
}

void CRingPage::SelectRingTone(const wchar_t* title) {
  HWND box = GetDlgItem(IDC_RINGTONES);
  int found = CB_ERR;
  const int count = static_cast<int>(::SendMessageW(box, CB_GETCOUNT, 0, 0));
  for (int i = 0; title && title[0] && i < count && found == CB_ERR; ++i) {
    wchar_t text[kTextChars];
    if (::SendMessageW(box, CB_GETLBTEXTLEN, i, 0) < kTextChars &&
        ::SendMessageW(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text)) != CB_ERR && wcscmp(text, title) == 0)
      found = i;
  }
  ::SendMessageW(box, CB_SETCURSEL, found, 0);
}

std::wstring CRingPage::ShownRingTone() const {
  HWND box = GetDlgItem(IDC_RINGTONES);
  const LRESULT i = ::SendMessageW(box, CB_GETCURSEL, 0, 0);
  wchar_t text[kTextChars] = L"";
  if (i != CB_ERR && ::SendMessageW(box, CB_GETLBTEXTLEN, i, 0) < kTextChars)
    ::SendMessageW(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
  return text;
}

std::wstring CRingPage::NameText() const {
  wchar_t text[kTextChars] = L"";
  GetDlgItemTextW(nameEdit_, text, kTextChars);
  return text;
}

const wchar_t* CRingPage::Title(int ringTone) const {
  const wchar_t* title = lists_->ringTones.TitleAt(ringTone);
  return title ? title : L"";
}

LRESULT CRingPage::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDOK:
    case IDCANCEL:
      // Enter and Escape close the window, as its OK button does.
      ::PostMessageW(GetParent(), WM_COMMAND, id, 0);
      return 1;
    case IDC_RINGTONES:
      // A choice made in the dropped-down list, not a selection made by the page.
      if ((code == CBN_SELCHANGE && SendDlgItemMessageW(IDC_RINGTONES, CB_GETDROPPEDSTATE, 0, 0)) ||
          code == CBN_SELENDOK) {
        const std::wstring title = ShownRingTone();
        if (!title.empty()) OnRingToneChosen(title.c_str());
      }
      return 1;
    case IDC_PLAY:
      if (code == BN_CLICKED) Play();
      return 1;
    case IDC_DELETE:
      if (code == BN_CLICKED) OnDelete();
      return 1;
    case IDC_BROWSE:
      if (code == BN_CLICKED) Browse();
      return 1;
    default:
      if (code == BN_CLICKED) OnPageCommand(id);
      return 1;
  }
}

LRESULT CRingPage::OnNotify(UINT, LPARAM lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->idFrom != IDC_RING_LIST || header->code != LVN_ITEMCHANGED) return 0;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
  if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) &&
      !(change->uOldState & LVIS_SELECTED) && change->iItem >= 0)
    OnRowSelected(change->iItem);
  return 0;
}

LRESULT CRingPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      IcePaintPageHeader(*this, header_);
      return 0;
    case WM_DRAWITEM:
      DrawButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      SetWindowLongW(*this, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case kSelectRingToneMessage:
      SelectRingTone(reinterpret_cast<const wchar_t*>(lParam));
      return 0;
    default:
      return CDialog::OnMessage(message, wParam, lParam);
  }
}

void CRingPage::DrawButton(const DRAWITEMSTRUCT* item) {
  UINT icon = 0;
  switch (item->CtlID) {
    case IDC_PLAY: icon = IDI_PLAY; break;
    case IDC_DELETE: icon = IDI_DELETE; break;
    case IDC_BROWSE: icon = IDI_BROWSE; break;
    case IDC_KEYPAD: icon = IDI_KEYPAD; break;
    default: return;
  }
  HBRUSH brush = CreateSolidBrush((item->itemState & ODS_SELECTED) ? kPressedButtonColour : kButtonColour);
  FillRect(item->hDC, &item->rcItem, brush);
  DeleteObject(brush);
  HICON image = static_cast<HICON>(LoadImageW(IceGetInstance(), MAKEINTRESOURCEW(icon), IMAGE_ICON, 16, 16, 0));
  if (image) {
    DrawIconEx(item->hDC, item->rcItem.left + 2, item->rcItem.top + 1, image, 16, 16, 0, nullptr, DI_NORMAL);
    DestroyIcon(image);
  }
}

void CRingPage::Play() { PlayTitle(ShownRingTone().c_str()); }

void CRingPage::Browse() {
  CSoundImport import;
  // Only a sound that was copied is applied; a failed import leaves the
  // page's item as it was.
  if (import.Run(*this, GetParent())) OnImported(ShownRingTone().c_str());
}

// --- contacts ------------------------------------------------------------------

CContactPage::CContactPage(ringfiles::CRingLists* lists)
    : CRingPage(lists, IDD_CONTACT_PAGE, kContactHeader, IDC_CONTACT_NAME) {}

void CContactPage::AddColumns() {
  AddColumn(0, kNameColumn, kColumnWidth);
  AddColumn(1, kRingtoneColumn, kColumnWidth);
  AddColumn(2, L"", kIdColumnWidth);
}

void CContactPage::FillRows() {
  ListView_DeleteAllItems(List());
  ringfiles::CContactList& contacts = lists_->contacts;
  for (bool withTone : {true, false}) {
    for (int pos = contacts.GetHeadPosition(); pos;) {
      const auto* c = static_cast<const ringfiles::ContactEntry*>(contacts.GetNext(pos));
      const int tone = contacts.EffectiveRingTone(c);
      if ((tone != kNoRingTone) != withTone) continue;
      wchar_t id[16];
      wsprintfW(id, L"%d", c->objectId);
      AddRow(c->name, Title(tone), id);
    }
  }
  lists_->categories.changed = FALSE;
}

ringfiles::ContactEntry* CContactPage::Selected() const {
  if (selectedId_.empty()) return nullptr;
  return lists_->contacts.Find(static_cast<int>(wcstol(selectedId_.c_str(), nullptr, 10)));
}

int CContactPage::SelectedRow() const { return selectedId_.empty() ? -1 : FindRow(2, selectedId_.c_str(), true); }

void CContactPage::OnRowSelected(int row) {
  selectedId_ = RowText(row, 2);
  SetDlgItemTextW(IDC_CONTACT_NAME, RowText(row, 0).c_str());
  SelectRingTone(RowText(row, 1).c_str());
}

void CContactPage::SetOwnRingTone(const wchar_t* title) {
  ringfiles::ContactEntry* contact = Selected();
  if (!contact) return;
  lists_->contacts.SetRingTone(contact->objectId, title);
  const int row = SelectedRow();
  if (row >= 0) SetRowText(row, 1, title);
}

void CContactPage::OnRingToneChosen(const wchar_t* title) { SetOwnRingTone(title); }

void CContactPage::OnImported(const wchar_t* title) {
  if (title[0]) SetOwnRingTone(title);
}

void CContactPage::OnDelete() {
  ringfiles::ContactEntry* contact = Selected();
  if (!contact || ShownRingTone().empty()) return;
  if (contact->ringTone == kNoRingTone) {
    MessageBoxW(*this, kSetByCategoryText, kErrorCaption, MB_OK | MB_ICONERROR);
    return;
  }
  lists_->contacts.SetRingTone(contact->objectId, L"");
  const int tone = lists_->contacts.EffectiveRingTone(contact);
  const int row = SelectedRow();
  if (tone != kNoRingTone) {
    MessageBoxW(*this, kRestoreCategoryText, kInfoCaption, MB_OK | MB_ICONINFORMATION);
  }
  if (row >= 0) SetRowText(row, 1, Title(tone));
  SelectRingTone(Title(tone));
}

void CContactPage::SelectContact(const wchar_t* idText) {
  selectedId_ = idText;
  const ringfiles::ContactEntry* contact = Selected();
  SetDlgItemTextW(IDC_CONTACT_NAME, contact ? contact->name : L"");
  const int row = FindRow(2, idText, true);
  if (row < 0) return;
  SelectRingTone(RowText(row, 1).c_str());
  RECT rect = {};
  ListView_GetItemRect(List(), row, &rect, LVIR_BOUNDS);
  RECT top = {};
  ListView_GetItemRect(List(), ListView_GetTopIndex(List()), &top, LVIR_BOUNDS);
  ListView_Scroll(List(), 0, rect.top - top.top - 20);
  ListView_SetItemState(List(), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ::SetFocus(List());
}

// --- categories ----------------------------------------------------------------

CCategoryPage::CCategoryPage(ringfiles::CRingLists* lists)
    : CRingPage(lists, IDD_CATEGORY_PAGE, kCategoryHeader, IDC_CATEGORY_NAME) {}

void CCategoryPage::FillRows() {
  ListView_DeleteAllItems(List());
  for (int pos = lists_->categories.GetHeadPosition(); pos;) {
    const auto* c = static_cast<const ringfiles::CategoryEntry*>(lists_->categories.GetNext(pos));
    AddRow(c->name, Title(c->ringTone));
  }
}

void CCategoryPage::OnRowSelected(int row) {
  SetDlgItemTextW(IDC_CATEGORY_NAME, RowText(row, 0).c_str());
  SelectRingTone(RowText(row, 1).c_str());
}

void CCategoryPage::OnRingToneChosen(const wchar_t* title) {
  const std::wstring name = NameText();
  if (name.empty() || !lists_->categories.SetRingTone(name.c_str(), title)) return;
  const int row = FindRow(0, name.c_str(), true);
  if (row >= 0) SetRowText(row, 1, title);
}

void CCategoryPage::OnImported(const wchar_t* title) {
  if (title[0]) OnRingToneChosen(title);
}

void CCategoryPage::OnDelete() {
  const std::wstring name = NameText();
  const int row = FindRow(0, name.c_str(), true);
  if (row >= 0) SetRowText(row, 1, L"");
  SelectRingTone(L"");
  if (!name.empty()) lists_->categories.SetRingTone(name.c_str(), L"");
}

// --- phone numbers -------------------------------------------------------------

CPhonePage::CPhonePage(ringfiles::CRingLists* lists)
    : CRingPage(lists, IDD_PHONE_PAGE, kPhoneHeader, IDC_PHONE_NUMBER) {}

void CPhonePage::FillRows() {
  ListView_DeleteAllItems(List());
  for (int pos = lists_->phones.GetHeadPosition(); pos;) {
    const auto* p = static_cast<const ringfiles::PhoneEntry*>(lists_->phones.GetNext(pos));
    AddRow(p->number, Title(p->ringTone));
  }
}

LRESULT CPhonePage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kNumberEnteredMessage) return CRingPage::OnMessage(message, wParam, lParam);
  const wchar_t* typed = reinterpret_cast<const wchar_t*>(lParam);
  // The list keeps a number's first 31 characters; so does the page.
  wchar_t number[ringfiles::kMaxPhoneNumber + 1];
  lstrcpynW(number, typed ? typed : L"", ringfiles::kMaxPhoneNumber + 1);
  SetDlgItemTextW(IDC_PHONE_NUMBER, number);
  SelectRingTone(L"");
  if (number[0]) ApplyToNumber(L"");
  return 0;
}

void CPhonePage::OnRowSelected(int row) {
  SetDlgItemTextW(IDC_PHONE_NUMBER, RowText(row, 0).c_str());
  SelectRingTone(RowText(row, 1).c_str());
}

void CPhonePage::ApplyToNumber(const wchar_t* title) {
  const std::wstring number = NameText();
  if (number.empty() || !lists_->phones.SetRingTone(number.c_str(), title)) return;
  // Rows and entries meet by the list's own comparison of numbers.
  const int row = FindRow(0, number.c_str(), false);
  if (row >= 0)
    SetRowText(row, 1, title);
  else
    AddRow(number.c_str(), title);
}

void CPhonePage::OnRingToneChosen(const wchar_t* title) { ApplyToNumber(title); }

void CPhonePage::OnImported(const wchar_t* title) {
  if (title[0]) ApplyToNumber(title);
}

void CPhonePage::OnDelete() {
  const std::wstring number = NameText();
  const int row = FindRow(0, number.c_str(), false);
  if (row >= 0) ListView_DeleteItem(List(), row);
  lists_->phones.Remove(number.c_str());
  SetDlgItemTextW(IDC_PHONE_NUMBER, L"");
  SelectRingTone(L"");
}

void CPhonePage::OnPageCommand(UINT id) {
  if (id != IDC_KEYPAD) return;
  CKeypadDialog keypad;
  keypad.Run(*this);
}

}  // namespace tonedesk
