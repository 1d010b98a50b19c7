#include "goption.h"

#include <cwchar>

#include "file_picker.h"
#include "redirect_lift.h"
#include "resource.h"

namespace goption {
namespace {

constexpr int kRotateCount = static_cast<int>(sizeof(kRotateChoices) / sizeof(kRotateChoices[0]));
constexpr int kDisplayCount = static_cast<int>(sizeof(kDisplayChoices) / sizeof(kDisplayChoices[0]));

bool Ticked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

DWORD PeriodFor(bool ask) { return ask ? gardo::kAskAtEveryTurnOn : gardo::kAskAfterIdle; }

}  // namespace

// --- the page ------------------------------------------------------------------

CSettingsPage::~CSettingsPage() {
  if (m_hWnd) KillTimer(kFollowTimer);
}

BOOL CSettingsPage::OnInitDialog() {
  redirectedAtStart_ = gardo::IsRedirected();
  period_ = gardo::GetActivePeriod();
  askAtStart_ = period_ == gardo::kAskAtEveryTurnOn;
  slideTime_ = gardo::GetSlideTime();
  if (slideTime_ == 0) slideTime_ = gardo::kDefaultSlideTime;
  displayType_ = gardo::GetDisplayType();
  gardo::ResolvePictureFolder(folder_);
  // A stored folder that is gone (a card taken out) stays stored unless the
  // owner chooses another; the page shows the one the lock screen uses now.
  if (gardo::GetImagePath(storedFolder_) && !gardo::IsFolder(storedFolder_)) storedFolderMissing_ = true;

  CheckDlgButton(*this, IDC_ENABLE_SCREEN, redirectedAtStart_ ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(*this, IDC_ENTER_PASSWORD, askAtStart_ ? BST_CHECKED : BST_UNCHECKED);
  passwordType_ = gardo::ReadPasswordType();
  ShowPasswordState(passwordType_);

  for (const RotateChoice& choice : kRotateChoices)
    SendDlgItemMessageW(IDC_ROTATE_TIME, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.text));
  int rotate = -1;
  for (int i = 0; i < kRotateCount && rotate < 0; ++i)
    if (kRotateChoices[i].seconds == slideTime_) rotate = i;
  SendDlgItemMessageW(IDC_ROTATE_TIME, CB_SETCURSEL, static_cast<WPARAM>(rotate), 0);
  for (const wchar_t* text : kDisplayChoices)
    SendDlgItemMessageW(IDC_DISPLAY_TYPE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // A type out of range selects nothing, and nothing is written for it.
  SendDlgItemMessageW(IDC_DISPLAY_TYPE, CB_SETCURSEL,
                      displayType_ < static_cast<DWORD>(kDisplayCount) ? displayType_ : static_cast<WPARAM>(-1), 0);

  SetDlgItemTextW(IDC_PICTURE_FOLDER, folder_);
  SetTimer(kFollowTimer, kFollowIntervalMs, nullptr);
  if (storedFolderMissing_) PostMessageW(kStartNoticeMessage, 0, 0);
  return CDialog::OnInitDialog();
}

void CSettingsPage::ShowPasswordState(int type) {
  const bool none = type == gardo::kNoPassword;
  SetDlgItemTextW(IDC_PASSWORD_STATE, none ? kNoPasswordText : kPasswordText);
  SetDlgItemTextW(IDC_CHANGE_PASSWORD, none ? kConfigureButton : kChangeButton);
}

void CSettingsPage::OnTimer(UINT id) {
  if (id != kFollowTimer) return;
  const DWORD period = gardo::GetActivePeriod();
  if (period != period_) {
    period_ = period;
    CheckDlgButton(*this, IDC_ENTER_PASSWORD, period == gardo::kAskAtEveryTurnOn ? BST_CHECKED : BST_UNCHECKED);
  }
  const int type = gardo::ReadPasswordType();
  if (type != passwordType_) {
    passwordType_ = type;
    ShowPasswordState(type);
  }
}

LRESULT CSettingsPage::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDOK:
    case IDCANCEL:
      // The page's OK and Cancel are the main window's.
      ::PostMessageW(GetParent(), WM_COMMAND, id, 0);
      return 1;
    case IDC_ENTER_PASSWORD:
      if (code != BN_CLICKED) break;
      // Takes effect at once, whatever happens to the page later.
      period_ = PeriodFor(Ticked(*this, IDC_ENTER_PASSWORD));
      gardo::SetActivePeriod(period_);
      return 1;
    case IDC_CHANGE_PASSWORD:
      if (code != BN_CLICKED) break;
      OpenPasswordPanel();
      return 1;
    case IDC_BROWSE_FOLDER:
      if (code != BN_CLICKED) break;
      ChooseFolder();
      return 1;
  }
  return CDialog::OnCommand(id, code);
}

void CSettingsPage::OpenPasswordPanel() {
  if (!gardo::OpenSystemPasswordPanel(kPanelLiftMs))
    MessageBoxW(*this, gardo::kPanelFailedText, kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
}

void CSettingsPage::ChooseFolder() {
  CFileDialog picker;
  picker.SetDialogInfo(*this);
  picker.SetSelectOption(fennic_shell::kSelectFolder);
  picker.SetCurrentFolder(folder_);
  if (picker.DoModal() != IDOK) return;
  const wchar_t* chosen = picker.GetCurrentFolder();
  if (!chosen || !chosen[0]) return;
  lstrcpynW(folder_, chosen, gardo::kSettingChars);
  folderChosen_ = true;
  SetDlgItemTextW(IDC_PICTURE_FOLDER, folder_);
}

LRESULT CSettingsPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    Paint();
    return 0;
  }
  if (message == kStartNoticeMessage) {
    wchar_t text[2 * gardo::kSettingChars + 160];
    swprintf(text, sizeof(text) / sizeof(text[0]), kStoredFolderMissingText, storedFolder_, folder_);
    MessageBoxW(*this, text, kMessageCaption, MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  return CDialog::OnMessage(message, wParam, lParam);
}

void CSettingsPage::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(*this, &ps);
  LOGFONTW lf = {};
  lf.lfHeight = kHeaderHeight;
  lf.lfWeight = FW_BOLD;
  lstrcpyW(lf.lfFaceName, kHeaderFont);
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ oldFont = SelectObject(dc, font);
  const COLORREF oldColour = SetTextColor(dc, kHeaderColour);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  for (const PageHeader& header : kPageHeaders) {
    TextOutW(dc, kHeaderX, header.textY, header.text, lstrlenW(header.text));
    MoveToEx(dc, 0, header.ruleY, nullptr);
    LineTo(dc, kHeaderRuleWidth, header.ruleY);
  }
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  EndPaint(*this, &ps);
}

void CSettingsPage::Save() {
  if (!m_hWnd) return;
  const bool enable = Ticked(*this, IDC_ENABLE_SCREEN);
  if (enable != redirectedAtStart_) gardo::SetRedirected(enable);
  const bool ask = Ticked(*this, IDC_ENTER_PASSWORD);
  if (ask != askAtStart_) gardo::SetActivePeriod(PeriodFor(ask));
  const LRESULT rotate = SendDlgItemMessageW(IDC_ROTATE_TIME, CB_GETCURSEL, 0, 0);
  if (rotate >= 0 && rotate < kRotateCount) gardo::SetSlideTime(kRotateChoices[rotate].seconds);
  const LRESULT display = SendDlgItemMessageW(IDC_DISPLAY_TYPE, CB_GETCURSEL, 0, 0);
  if (display >= 0 && display < kDisplayCount) gardo::SetDisplayType(static_cast<DWORD>(display));

  // A chosen folder is written when it is still there; otherwise the shown
  // one only when it exists and does not stand in for a stored one that is
  // missing, which stays stored.
  wchar_t folder[gardo::kSettingChars] = L"";
  GetDlgItemTextW(IDC_PICTURE_FOLDER, folder, gardo::kSettingChars);
  if (folderChosen_ && !gardo::IsFolder(folder)) {
    wchar_t text[gardo::kSettingChars + 120];
    swprintf(text, sizeof(text) / sizeof(text[0]), kChosenFolderMissingText, folder);
    MessageBoxW(GetParent(), text, kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (folderChosen_ || (!storedFolderMissing_ && gardo::IsFolder(folder))) gardo::SetImagePath(folder);
}

// --- the main window ------------------------------------------------------------

void CGOptionWnd::OpenPage() {
  page_.SetDialogInfo(IDD_SETTINGS_PAGE, GetHWnd(), 0, nullptr);
  page_.OpenDialog();
}

LRESULT CGOptionWnd::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDOK:
    case IDCANCEL:
      SendMessageW(WM_CLOSE, 0, 0);
      return 0;
    case IDM_ABOUT: {
      CDialog about;
      about.SetDialogInfo(IDD_ABOUT, GetHWnd(), 0, nullptr);
      about.DoModal();
      return 0;
    }
  }
  return CWnd::OnCommand(id, code);
}

LRESULT CGOptionWnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_CLOSE) return CWnd::OnMessage(message, wParam, lParam);
  if (!saved_) {
    saved_ = true;
    page_.Save();
  }
  DestroyWindow();
  return 0;
}

void CGOptionWnd::OnDestroy() {
  page_.EndDialog();
  CWnd::OnDestroy();
}

// --- the application ------------------------------------------------------------

BOOL CGOptionApp::InitInstance() {
  if (HWND running = FindWindowW(kOptionClass, nullptr)) {
    SetForegroundWindow(running);
    return 0;
  }
  // A lift that a killed copy left unfinished is put back before the
  // redirection is read.
  gardo::RecoverRedirectLift();
  auto* wnd = new CGOptionWnd;
  if (!wnd->CreateWorkAreaWindow(kOptionClass, kOptionTitle)) {
    delete wnd;
    return 0;
  }
  m_pMainWnd = wnd;
  wnd->OpenPage();
  wnd->CreateCommandBar(IDM_GOPTION_BAR);
  wnd->ShowWindow();
  wnd->UpdateWindow();
  SetForegroundWindow(*wnd);
  return 1;
}

}  // namespace goption

namespace {
goption::CGOptionApp g_app;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR cmdLine, int cmdShow) {
  return IceWinMain(instance, previous, cmdLine, cmdShow);
}
