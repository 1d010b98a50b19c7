// ToneDesk.exe: the main window, its command bar, closing, and start-up with
// the hand-over to a running copy.
#include <windows.h>
#include <commctrl.h>

#include <wchar.h>

#include "aygshell.h"
#include "resource.h"
#include "ring_io.h"
#include "shell_ops.h"
#include "shell_start.h"
#include "tonedesk.h"

namespace tonedesk {

namespace {

constexpr int kPages = 3;
constexpr UINT kPageButtons[kPages] = {IDM_CONTACT_SETTINGS, IDM_CATEGORY_SETTINGS, IDM_PHONE_SETTINGS};

// What the lists could not read at start-up, for the user: the assignment
// files that are damaged, and the contacts store when it gave nothing.
std::wstring UnreadSettings(const ringfiles::CRingLists& lists) {
  std::wstring names;
  const struct {
    const ringfiles::AssignmentFileState& file;
    const wchar_t* name;
  } kFiles[] = {{lists.categories.file, ringfiles::kCategoryFile},
                {lists.contacts.file, ringfiles::kContactFile},
                {lists.phones.file, ringfiles::kPhoneFile}};
  for (const auto& f : kFiles)
    if (f.file.damaged) names += std::wstring(L"\n") + f.name;
  if (!lists.contacts.StoreReadWhole()) names += std::wstring(L"\n") + kContactsStoreName;
  return names;
}

}  // namespace

int ParseShowContact(const wchar_t* commandLine, int* page, long* objectId) {
  if (!commandLine || commandLine[0] < L'0' || commandLine[0] > L'9' || commandLine[1] != L' ') return 0;
  const wchar_t* digits = commandLine + 2;
  const wchar_t* p = digits + (*digits == L'-' || *digits == L'+');
  if (!*p) return 0;
  for (const wchar_t* q = p; *q; ++q)
    if (*q < L'0' || *q > L'9') return 0;
  // An identifier is a 32-bit number.
  if (wcslen(p) > 10) return 0;
  const long long value = wcstoll(digits, nullptr, 10);
  if (value < INT32_MIN || value > INT32_MAX) return 0;
  *page = commandLine[0] - L'0';
  *objectId = static_cast<long>(value);
  return 1;
}

// --- the main window -----------------------------------------------------------

CToneDeskWnd::CToneDeskWnd(ringfiles::CRingLists* lists)
    : lists_(lists), contacts_(lists), categories_(lists), phones_(lists) {}

BOOL CToneDeskWnd::OnRegisterClass(WNDCLASSW& wc) {
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.hIcon = LoadIconW(IceGetInstance(), MAKEINTRESOURCEW(IDI_TONEDESK));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  return CWnd::OnRegisterClass(wc);
}

void CToneDeskWnd::OpenPages() {
  contacts_.Open(*this);
  categories_.Open(*this);
  phones_.Open(*this);
  ShowPage(0);
}

void CToneDeskWnd::CreateBar() {
  bar_ = CreateCommandBar(IDM_TONEDESK_BAR);
  if (!bar_) return;
  const int first = CommandBar_AddBitmap(bar_, IceGetInstance(), IDB_TOOLBAR, 4, 16, 16);
  TBBUTTON buttons[4] = {};
  for (int i = 0; i < 4; ++i) {
    buttons[i].iBitmap = first + i;
    buttons[i].idCommand = IDM_CONTACT_SETTINGS + i;
    buttons[i].fsState = TBSTATE_ENABLED;
    buttons[i].fsStyle = i < kPages ? BTNS_CHECKGROUP : BTNS_BUTTON;
  }
  buttons[0].fsState |= TBSTATE_CHECKED;
  ::SendMessageW(bar_, TB_ADDBUTTONSW, 4, reinterpret_cast<LPARAM>(buttons));
  const wchar_t* tips[4] = {kToolTips[0], kToolTips[1], kToolTips[2], kToolTips[3]};
  ::SendMessageW(bar_, TB_SETTOOLTIPS_CE, 4, reinterpret_cast<LPARAM>(tips));
}

void CToneDeskWnd::ShowPage(int page) {
  CRingPage* pages[kPages] = {&contacts_, &categories_, &phones_};
  for (int i = 0; i < kPages; ++i) ::ShowWindow(*pages[i], i == page ? SW_SHOW : SW_HIDE);
  if (bar_) ::SendMessageW(bar_, TB_CHECKBUTTON, kPageButtons[page], TRUE);
}

LRESULT CToneDeskWnd::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDM_CONTACT_SETTINGS:
      if (lists_->categories.changed) contacts_.FillRows();
      ShowPage(0);
      return 0;
    case IDM_CATEGORY_SETTINGS:
      ShowPage(1);
      return 0;
    case IDM_PHONE_SETTINGS:
      ShowPage(2);
      return 0;
    case IDM_DEFAULT_RING:
      CSH::Execute(kControlPanel, kDefaultRingParameters);
      return 0;
    case IDM_ABOUT: {
      CDialog about;
      about.SetDialogInfo(IDD_ABOUT, *this, 0, nullptr);
      about.DoModal();
      return 0;
    }
    case IDOK:
    case IDCANCEL:
      SendMessageW(WM_ACTIVATE, WA_INACTIVE, 0);
      SendMessageW(WM_CLOSE, 0, 0);
      return 0;
    default:
      return CWnd::OnCommand(id, code);
  }
}

LRESULT CToneDeskWnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      if (SaveAndHandOver()) DestroyWindow();
      return 0;
    case kRingTonesChangedMessage:
      lists_->Rescan();
      contacts_.FillRingTones();
      categories_.FillRingTones();
      phones_.FillRingTones();
      return 0;
    case kShowContactMessage:
      if (static_cast<int>(wParam) == kContactPageNumber) {
        wchar_t id[16];
        wsprintfW(id, L"%ld", static_cast<long>(lParam));
        contacts_.SelectContact(id);
        ShowPage(0);
      }
      return 0;
    default:
      return CWnd::OnMessage(message, wParam, lParam);
  }
}

bool CToneDeskWnd::SaveAndHandOver() {
  const wchar_t* folder = lists_->Folder();
  for (;;) {
    // Each writer replaces its file only once the new one is complete, so a
    // failure keeps the old file whole.
    const int saved = lists_->categories.SaveAssignments(folder) & lists_->contacts.SaveAssignments(folder) &
                      lists_->phones.SaveAssignments(folder);
    if (saved) break;
    // The converter is not run on files that are not the user's choices.
    if (MessageBoxW(*this, kNotSavedText, kErrorCaption, MB_RETRYCANCEL | MB_ICONERROR) == IDCANCEL) return true;
  }
  ringfiles::RunConverter(folder);
  kit::ShellStart((std::wstring(folder) + kTonewardProgram).c_str());
  return true;
}

void CToneDeskWnd::OnDestroy() {
  contacts_.EndDialog();
  categories_.EndDialog();
  phones_.EndDialog();
  CWnd::OnDestroy();
}

// --- the application -------------------------------------------------------------

BOOL CToneDeskApp::InitInstance() {
  int page = 0;
  long objectId = 0;
  const bool showContact = ParseShowContact(m_lpCmdLine, &page, &objectId) != 0;
  if (HWND running = FindWindowW(kMainClass, nullptr)) {
    if (showContact) ::SendMessageW(running, kShowContactMessage, page, objectId);
    SetForegroundWindow(running);
    return 0;
  }
  INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  lists_.reset(new ringfiles::CRingLists);
  lists_->Load();

  auto* wnd = new CToneDeskWnd(lists_.get());
  if (!wnd->CreateWorkAreaWindow(kMainClass, kMainTitle)) {
    delete wnd;
    return 0;
  }
  m_pMainWnd = wnd;
  wnd->OpenPages();
  if (showContact) {
    wchar_t id[16];
    wsprintfW(id, L"%ld", objectId);
    wnd->Contacts().SelectContact(id);
  }
  wnd->CreateBar();
  wnd->ShowPage(0);
  wnd->ShowWindow();
  wnd->UpdateWindow();
  SetForegroundWindow(*wnd);
  const std::wstring unread = UnreadSettings(*lists_);
  if (!unread.empty())
    MessageBoxW(*wnd, (kUnreadableText + unread + L"\n\n" + kKeptText).c_str(), kErrorCaption, MB_OK | MB_ICONERROR);
  return 1;
}

int CToneDeskApp::ExitInstance() {
  const int code = CWinApp::ExitInstance();
  lists_.reset();
  return code;
}

}  // namespace tonedesk

namespace {
tonedesk::CToneDeskApp g_app;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR cmdLine, int cmdShow) {
  return IceWinMain(instance, previous, cmdLine, cmdShow);
}
