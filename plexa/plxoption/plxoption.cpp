#include "plxoption.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cwchar>
#include <initializer_list>

#include "aygshell.h"
#include "coredll.h"
#include "dc.h"
#include "program_folder.h"
#include "registry.h"
#include "resource.h"
#include "shell_ops.h"
#include "startup_shortcut.h"
#include "today_pages.h"

namespace plxoption {
namespace {

constexpr const wchar_t* kBatteryTimeTexts[kBatteryTimeChoices] = {L"10", L"20", L"30", L"40", L"50", L"60"};
constexpr int kToolbarButtons = 5;
constexpr const wchar_t* kToolTips[kToolbarButtons] = {L"Plexa Screen 1", L"Plexa Screen 2", L"Plexa Screen 3",
                                                       L"Plexa Screen 4", L"Plexa Battery Status"};
constexpr int kHeaderHeight = 24;
// "Order" of the suite's own Today item where closing puts it in place.
constexpr DWORD kOwnItemPlacedOrder = 1;

DWORD ReadSetting(const wchar_t* name, DWORD fallback) {
  CRegistry key;
  DWORD value = fallback;
  if (key.Open(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, 1, 0, 0, 0)) key.ReadDWORD(name, &value);
  return value;
}

// The entry of the polling list that a stored number of seconds selects.
int BatteryTimeIndex(DWORD seconds) {
  if (seconds < 1) return 0;
  const DWORD index = (seconds - 1) / 10;
  return index >= kBatteryTimeChoices ? kBatteryTimeChoices - 1 : static_cast<int>(index);
}

// The switcher's program path in quotation marks, as it is started and as its shortcut names it.
bool QuotedSwitcherPath(wchar_t* quoted, int chars) {
  wchar_t program[MAX_PATH];
  if (!kit::FileBesideProgram(kSwitcherProgram, program, MAX_PATH)) return false;
  const int n = _snwprintf(quoted, chars, L"\"%ls\"", program);
  return n > 0 && n < chars;
}

}  // namespace

int StartPage(const wchar_t* commandLine) {
  if (commandLine && commandLine[0]) {
    const int page = commandLine[0] - L'0';
    if (page >= 0 && page < plexa::kPageCount) return page;
  }
  const DWORD current = ReadSetting(plexa::kValueCurrent, 0);
  return current < static_cast<DWORD>(plexa::kPageCount) ? static_cast<int>(current) : 0;
}

// --- the advanced page ----------------------------------------------------------

CAdvancedPage::~CAdvancedPage() {
  if (header_) {
    ::SelectObject(header_, headerOld_);
    DeleteDC(header_);
  }
  if (headerBitmap_) DeleteObject(headerBitmap_);
}

BOOL CAdvancedPage::OnInitDialog() {
  CDialog::OnInitDialog();
  for (const wchar_t* text : kBatteryTimeTexts)
    SendDlgItemMessageW(IDC_BATTERY_TIME, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  DWORD seconds = 0;
  CRegistry key;
  const bool open = key.Open(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, 1, 0, 0, 0);
  const int index = open && key.ReadDWORD(plexa::kValueBatteryTime, &seconds) ? BatteryTimeIndex(seconds) : 0;
  SendDlgItemMessageW(IDC_BATTERY_TIME, CB_SETCURSEL, index, 0);
  DWORD batteryOn = 1;
  if (open) key.ReadDWORD(plexa::kValueBatteryOn, &batteryOn);
  CheckDlgButton(*this, IDC_BATTERY_ON, batteryOn ? BST_CHECKED : BST_UNCHECKED);
  CheckRadioButton(*this, IDC_PLUGIN_MODE, IDC_TRAY_MODE, *pluginMode_ ? IDC_PLUGIN_MODE : IDC_TRAY_MODE);
  EnableBattery(*pluginMode_ != 0);
  CheckDlgButton(*this, IDC_TEST_MODE, *testMode_ ? BST_CHECKED : BST_UNCHECKED);
  ::EnableWindow(GetDlgItem(IDC_TEST_MODE_TEXT), *testMode_ != 0);
  MakeHeader();
  return 1;
}

// The battery check box counts only in plug-in mode, its polling time only when it is checked.
void CAdvancedPage::EnableBattery(bool on) {
  ::EnableWindow(GetDlgItem(IDC_BATTERY_ON), on);
  const bool polling = on && IsDlgButtonChecked(*this, IDC_BATTERY_ON) == BST_CHECKED;
  for (int id : {IDC_BATTERY_TIME, IDC_POLLING_TEXT, IDC_SEC_TEXT}) ::EnableWindow(GetDlgItem(id), polling);
}

void CAdvancedPage::MakeHeader() {
  HDC screen = GetDC(*this);
  header_ = CreateCompatibleDC(screen);
  headerBitmap_ = CreateCompatibleBitmap(screen, GetSystemMetrics(SM_CXSCREEN), kHeaderHeight);
  ReleaseDC(*this, screen);
  if (!header_ || !headerBitmap_) return;
  headerOld_ = ::SelectObject(header_, headerBitmap_);
  RECT all = {0, 0, GetSystemMetrics(SM_CXSCREEN), kHeaderHeight};
  FillRect(header_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  CDC dc;
  dc.Attach(header_);
  CFont font;
  font.CreateFont(13, L"Tahoma", FW_BOLD);
  dc.SelectObject(&font);
  dc.SetTextColor(0x804000);
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(10, 4, kAdvancedTitle);
  dc.ReleaseObject(&font);
  dc.Line(0, 22, 240, 22);
  dc.Detach();
}

LRESULT CAdvancedPage::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDOK:
    case IDCANCEL:
      ::PostMessageW(GetParent(), WM_COMMAND, id, 0);
      return 1;
    case IDC_PLUGIN_MODE:
      *pluginMode_ = 1;
      EnableBattery(true);
      return 1;
    case IDC_TRAY_MODE:
      *pluginMode_ = 0;
      EnableBattery(false);
      return 1;
    case IDC_BATTERY_ON:
      EnableBattery(*pluginMode_ != 0);
      return 1;
    case IDC_TEST_MODE:
      *testMode_ = IsDlgButtonChecked(*this, IDC_TEST_MODE) == BST_CHECKED;
      ::EnableWindow(GetDlgItem(IDC_TEST_MODE_TEXT), *testMode_ != 0);
      return 1;
  }
  return CDialog::OnCommand(id, code);
}

LRESULT CAdvancedPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return CDialog::OnMessage(message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(*this, &ps);
  if (header_) BitBlt(dc, 0, 0, GetSystemMetrics(SM_CXSCREEN), kHeaderHeight, header_, 0, 0, SRCCOPY);
  EndPaint(*this, &ps);
  return 0;
}

void CAdvancedPage::Save() {
  CRegistry key;
  if (!key.Open(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, 0, 0, 0, 0)) return;
  key.WriteDWORD(plexa::kValueBatteryOn, IsDlgButtonChecked(*this, IDC_BATTERY_ON) == BST_CHECKED);
  // With nothing selected the stored time stays as it is.
  const LRESULT selected = SendDlgItemMessageW(IDC_BATTERY_TIME, CB_GETCURSEL, 0, 0);
  if (selected >= 0 && selected < kBatteryTimeChoices)
    key.WriteDWORD(plexa::kValueBatteryTime, static_cast<DWORD>(10 * (selected + 1)));
  key.WriteDWORD(plexa::kValueAdvanced, *testMode_);
  key.WriteDWORD(plexa::kValuePluginMode, *pluginMode_);
}

// --- the main window --------------------------------------------------------------

CPlexaWnd::CPlexaWnd(int page) : editor_(&pluginMode_, page), advanced_(&pluginMode_, &testMode_) {}

void CPlexaWnd::OnCreate() {
  pluginMode_ = ReadSetting(plexa::kValuePluginMode, pluginMode_);
  testMode_ = ReadSetting(plexa::kValueAdvanced, testMode_);
  plexa::SnapshotItems();
}

void CPlexaWnd::OpenPages() {
  editor_.SetDialogInfo(IDD_PAGE_EDITOR, GetHWnd(), 0, nullptr);
  editor_.OpenDialog();
  advanced_.SetDialogInfo(IDD_ADVANCED, GetHWnd(), 0, nullptr);
  advanced_.OpenDialog();
  ::ShowWindow(advanced_, SW_HIDE);
}

void CPlexaWnd::CreateBar() {
  bar_ = CreateCommandBar(IDM_PLXOPTION_BAR);
  if (!bar_) return;
  const int first = CommandBar_AddBitmap(bar_, IceGetInstance(), IDB_PAGES, kToolbarButtons, 16, 16);
  TBBUTTON buttons[kToolbarButtons] = {};
  for (int i = 0; i < kToolbarButtons; ++i) {
    buttons[i].iBitmap = first + i;
    buttons[i].idCommand = IDM_PAGE1 + i;
    buttons[i].fsState = TBSTATE_ENABLED;
    buttons[i].fsStyle = BTNS_CHECKGROUP | BTNS_AUTOSIZE;
  }
  buttons[editor_.Page()].fsState |= TBSTATE_CHECKED;
  ::SendMessageW(bar_, TB_ADDBUTTONSW, kToolbarButtons, reinterpret_cast<LPARAM>(buttons));
  const wchar_t* tips[kToolbarButtons] = {kToolTips[0], kToolTips[1], kToolTips[2], kToolTips[3], kToolTips[4]};
  ::SendMessageW(bar_, TB_SETTOOLTIPS_CE, kToolbarButtons, reinterpret_cast<LPARAM>(tips));
}

void CPlexaWnd::ShowEditor(int page) {
  ::ShowWindow(advanced_, SW_HIDE);
  ::ShowWindow(editor_, SW_SHOW);
  editor_.SwitchPage(page);
  if (bar_) ::SendMessageW(bar_, TB_CHECKBUTTON, IDM_PAGE1 + page, TRUE);
}

void CPlexaWnd::ShowAdvanced() {
  ::ShowWindow(advanced_, SW_SHOW);
  ::ShowWindow(editor_, SW_HIDE);
  editor_.SaveListView();
  editor_.WritePage();
  if (bar_) ::SendMessageW(bar_, TB_CHECKBUTTON, IDM_ADVANCED, TRUE);
}

LRESULT CPlexaWnd::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDM_PAGE1:
    case IDM_PAGE2:
    case IDM_PAGE3:
    case IDM_PAGE4:
      ShowEditor(static_cast<int>(id - IDM_PAGE1));
      return 0;
    case IDM_ADVANCED:
      ShowAdvanced();
      return 0;
    case IDM_ABOUT: {
      CDialog about;
      about.SetDialogInfo(IDD_ABOUT, GetHWnd(), 0, nullptr);
      about.DoModal();
      return 0;
    }
    case IDOK:
    case IDCANCEL:
      SendMessageW(WM_CLOSE, 0, 0);
      return 0;
  }
  return CWnd::OnCommand(id, code);
}

LRESULT CPlexaWnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      if (!closing_) {
        closing_ = true;
        SaveAndApply();
        DestroyWindow();
      }
      return 0;
    case kEditPageMessage:
      if (wParam < static_cast<WPARAM>(plexa::kPageCount)) ShowEditor(static_cast<int>(wParam));
      return 0;
  }
  return CWnd::OnMessage(message, wParam, lParam);
}

void CPlexaWnd::SaveAndApply() {
  editor_.SaveListView();
  editor_.WritePage();
  plexa::RestorePage(editor_.Page(), pluginMode_, testMode_);
  advanced_.Save();
  if (pluginMode_) {
    PlaceTodayItem();
  } else {
    PlaceSwitcher();
  }
  // The Today item came or went after the restore's reload: the Today screen
  // is told again, so that it shows the page buttons the user chose.
  plexa::ReloadTodayScreen();
}

void CPlexaWnd::PlaceTodayItem() {
  wchar_t destination[2 * kNameChars];
  _snwprintf(destination, 2 * kNameChars, L"%ls\\%ls", plexa::kTodayItemsKey, plexa::kOwnItemName);
  plexa::CopyItemKey(destination, plexa::kOwnItemTemplateKey, kOwnItemPlacedOrder, 1);
  _snwprintf(destination, 2 * kNameChars, L"%ls\\%ls", plexa::kDumpKey, plexa::kOwnItemName);
  plexa::CopyItemKey(destination, plexa::kOwnItemTemplateKey, kOwnItemPlacedOrder, 1);
  for (const wchar_t* page : plexa::kPageKeys) {
    _snwprintf(destination, 2 * kNameChars, L"%ls\\%ls", page, plexa::kOwnItemName);
    plexa::CopyItemKey(destination, plexa::kOwnItemTemplateKey, kOwnItemPlacedOrder, 1);
  }
  if (HWND switcher = FindWindowW(kSwitcherClass, nullptr)) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(switcher, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, kHandOverWaitMs, &answer);
  }
  wchar_t shortcut[MAX_PATH];
  if (kit::StartupShortcutPath(kSwitcherShortcut, shortcut, MAX_PATH)) {
    SetFileAttributesW(shortcut, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(shortcut);
  }
}

void CPlexaWnd::PlaceSwitcher() {
  plexa::RemoveItemEverywhere(plexa::kOwnItemName);
  wchar_t program[MAX_PATH], quoted[MAX_PATH];
  if (!kit::FileBesideProgram(kSwitcherProgram, program, MAX_PATH) || !QuotedSwitcherPath(quoted, MAX_PATH))
    return;
  // The shell answers a start of a missing program with a message box of its
  // own that would hold the closing program; a missing switcher is passed over.
  if (GetFileAttributesW(program) != INVALID_FILE_ATTRIBUTES) CSH::Execute(quoted, nullptr);
  wchar_t shortcut[MAX_PATH];
  if (!kit::StartupShortcutPath(kSwitcherShortcut, shortcut, MAX_PATH)) return;
  // One shortcut, naming this switcher: one left by an older installation goes first.
  SetFileAttributesW(shortcut, FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(shortcut);
  SHCreateShortcut(shortcut, quoted);
}

void CPlexaWnd::OnDestroy() {
  editor_.EndDialog();
  advanced_.EndDialog();
  CWnd::OnDestroy();
}

// --- the application ------------------------------------------------------------

BOOL CPlexaApp::InitInstance() {
  if (HWND running = FindWindowW(kPlexaClass, nullptr)) {
    // The running copy saves, restores its page and closes before this one reads anything.
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(running, WM_COMMAND, kHandOverCommand, 0, SMTO_ABORTIFHUNG, kHandOverWaitMs, &answer);
  }
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  const int page = StartPage(m_lpCmdLine);
  auto* wnd = new CPlexaWnd(page);
  if (!wnd->CreateWorkAreaWindow(kPlexaClass, kPlexaTitle)) {
    delete wnd;
    return 0;
  }
  m_pMainWnd = wnd;
  wnd->OpenPages();
  wnd->CreateBar();
  wnd->ShowWindow();
  wnd->UpdateWindow();
  SetForegroundWindow(*wnd);
  return 1;
}

int CPlexaApp::ExitInstance() {
  plexa::WaitForReloadBroadcast(kReloadDeliveryWaitMs);
  return CWinApp::ExitInstance();
}

}  // namespace plxoption

namespace {
plxoption::CPlexaApp g_app;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR cmdLine, int cmdShow) {
  return IceWinMain(instance, previous, cmdLine, cmdShow);
}
