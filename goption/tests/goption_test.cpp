// GOption.exe started through its shortcut, as the control panel entry and
// the Start menu start it, and operated by taps: what the page shows from the
// store, what closing writes, the texts following the system password panel,
// the redirection lifted around the panel's start on every way out, and the
// pictures folder chosen in the picker.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "aygshell.h"
#include "coredll.h"
#include "cplmain.h"
#include "device_input.h"
#include "device_shell.h"
#include "device_test.h"
#include "file_picker.h"
#include "goption.h"
#include "password_settings.h"
#include "process_controls.h"
#include "redirect_lift.h"
#include "redirect_value.h"
#include "resource.h"

namespace {

using harness::EndProcessesNamed;
using harness::WaitUntil;

constexpr wchar_t kShortcut[] = L"\\Windows\\GOption.lnk";
constexpr wchar_t kOtherModule[] = L"\\Windows\\other.cpl";

void TapCentre(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  device_input::DeviceTap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

using gardo_test::Redirect;
using gardo_test::WriteRedirect;
bool LiftMarked() {
  DWORD value = 0, size = sizeof(value);
  return RegGetValueW(HKEY_LOCAL_MACHINE, gardo::kPasswordScreenKey, gardo::kLiftMarkValue, RRF_RT_REG_DWORD,
                      nullptr, &value, &size) == ERROR_SUCCESS;
}
void WriteScreenDword(const wchar_t* name, DWORD value) {
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, gardo::kPasswordScreenKey, name, REG_DWORD, &value, sizeof(value));
}
DWORD ReadScreenDword(const wchar_t* name) {
  DWORD value = 0xDEADBEEF, size = sizeof(value);
  RegGetValueW(HKEY_LOCAL_MACHINE, gardo::kPasswordScreenKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size);
  return value;
}
std::wstring ReadImagePath() {
  wchar_t path[300] = L"<absent>";
  DWORD size = sizeof(path);
  RegGetValueW(HKEY_LOCAL_MACHINE, gardo::kPasswordScreenKey, gardo::kImagePathValue, RRF_RT_REG_SZ, nullptr, path,
               &size);
  return path;
}

using harness::VisibleWindow;
using harness::WaitForVisible;
// The text of a message box's message.
std::wstring MessageText(HWND box) {
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    wchar_t cls[16] = L"";
    GetClassNameW(c, cls, 16);
    const std::wstring text = harness::ControlText(c);
    if (wcscmp(cls, L"Static") == 0 && text.size() > 10) return text;
  }
  return L"";
}

class GOptionTest : public harness::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // No password, as the platform keeps it: the type 0 in the owner key.
    wchar_t none[] = L"";
    ASSERT_TRUE(SetPassword(none, none));
  }
  void TearDown() override {
    EndProcessesNamed(L"ctlpnl.exe");
    DeviceTest::TearDown();
  }

  // GOption through its shortcut; waits for its page.
  void Start() {
    process_ = StartProgram(kShortcut);
    ASSERT_NE(nullptr, process_);
    ASSERT_TRUE(WaitUntil([&] {
      window_ = FindWindowW(goption::kOptionClass, goption::kOptionTitle);
      page_ = window_ ? FindWindowExW(window_, nullptr, L"#32770", nullptr) : nullptr;
      return page_ && IsWindowVisible(page_);
    }, 10000));
    GetWindowThreadProcessId(window_, &pid_);
    // The shortcut's runner ends; the program's own process is the one to end.
    ended_ = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid_);
  }
  // The caption OK, as its button sends it; the program saves and ends.
  void Close() {
    PostMessageW(window_, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ended_, 10000));
    CloseHandle(ended_);
    ended_ = nullptr;
  }
  void Kill() {
    TerminateProcess(ended_, 9);
    WaitForSingleObject(ended_, 5000);
    CloseHandle(ended_);
    ended_ = nullptr;
  }
  HWND Item(int id) { return GetDlgItem(page_, id); }
  std::wstring Text(int id) { return harness::ControlText(Item(id)); }
  bool Checked(int id) { return SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  LRESULT Selection(int id) { return SendMessageW(Item(id), CB_GETCURSEL, 0, 0); }
  void Tap(int id) { TapCentre(Item(id)); }
  // A tap on a check box, waited for until the box shows it.
  void Toggle(int id) {
    const bool was = Checked(id);
    Tap(id);
    ASSERT_TRUE(WaitUntil([&] { return Checked(id) != was; }, 5000));
  }

  HANDLE process_ = nullptr;
  HANDLE ended_ = nullptr;
  DWORD pid_ = 0;
  HWND window_ = nullptr;
  HWND page_ = nullptr;
};

TEST_F(GOptionTest, PageShowsTheStoreAndASecondStartBringsTheFirstToTheFront) {
  WriteScreenDword(gardo::kSlideTimeValue, 120);
  WriteScreenDword(gardo::kDisplayTypeValue, 2);
  Start();
  EXPECT_FALSE(Checked(IDC_ENABLE_SCREEN));
  EXPECT_TRUE(Checked(IDC_ENTER_PASSWORD)) << "no period stored reads as 0";
  EXPECT_EQ(4, Selection(IDC_ROTATE_TIME));
  EXPECT_EQ(2, Selection(IDC_DISPLAY_TYPE));
  EXPECT_EQ(8, SendMessageW(Item(IDC_ROTATE_TIME), CB_GETCOUNT, 0, 0));
  EXPECT_EQ(L"\\My Documents\\Pictures", Text(IDC_PICTURE_FOLDER));
  EXPECT_FALSE(IsWindowEnabled(Item(IDC_PICTURE_FOLDER)));
  EXPECT_EQ(goption::kNoPasswordText, Text(IDC_PASSWORD_STATE));
  EXPECT_EQ(goption::kConfigureButton, Text(IDC_CHANGE_PASSWORD));
  // The header is painted in its colour above its rule.
  RECT page;
  GetWindowRect(page_, &page);
  EXPECT_TRUE(WaitUntil([&] { return harness::ScreenPixelIs(100, page.top + 22, RGB(0, 0, 0)); }, 3000));

  HANDLE second = StartProgram(kShortcut);
  ASSERT_NE(nullptr, second);
  Sleep(1500);
  int copies = 0;
  for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, goption::kOptionClass, nullptr)) != nullptr;) ++copies;
  EXPECT_EQ(1, copies);
  Close();
}

// "About..." of the menu bar's "Tools", by taps: the About box over the page,
// and its OK leaves the program running with its page.
TEST_F(GOptionTest, ToolsAboutOpensTheAboutBoxByTaps) {
  Start();
  HWND toolbar = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (toolbar = harness::MenuBarToolbar(window_)) != nullptr; }, 10000));
  ASSERT_TRUE(harness::TapMenuEntry(toolbar, 0)) << "no Tools menu";
  HWND about = WaitForVisible(L"#32770", pid_, L"About");
  ASSERT_NE(nullptr, about) << "no About box";
  bool named = false;
  for (HWND c = GetWindow(about, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    named = named || harness::ControlText(c) == L"KOVI Password";
  EXPECT_TRUE(named) << "the box does not name the program";
  HWND ok = GetDlgItem(about, IDOK);
  RECT r;
  GetWindowRect(ok, &r);
  ASSERT_TRUE(WaitUntil([&] { return WindowFromPoint({(r.left + r.right) / 2, (r.top + r.bottom) / 2}) == ok; }, 5000));
  TapCentre(ok);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(about); }, 5000)) << "OK did not close the box";
  EXPECT_TRUE(IsWindowVisible(page_));
  Close();
}

// What closing writes: the switch only when it changed, the period only when
// it changed (and at once when ticked), the lists only with a selection.
TEST_F(GOptionTest, ClosingWritesTheSwitchAndTheChoices) {
  struct Case {
    const wchar_t* redirectBefore;  // null: absent
    bool tapEnable;
    const wchar_t* redirectAfter;
  };
  const Case cases[] = {
      {nullptr, true, gardo::kGardoModule},
      {gardo::kGardoModule, true, L"<absent>"},
      {kOtherModule, false, kOtherModule},
      {nullptr, false, L"<absent>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "redirect before " << harness::Narrow(c.redirectBefore ? c.redirectBefore : L"-")
                                    << ", tap " << c.tapEnable);
    harness::DeleteKeyTree(HKEY_LOCAL_MACHINE, gardo::kSystemPasswordKey);
    if (c.redirectBefore) WriteRedirect(c.redirectBefore);
    DWORD timeOut = 14;
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, gardo::kSystemPasswordKey, gardo::kTimeOutValue, REG_DWORD, &timeOut,
                    sizeof(timeOut));
    Start();
    EXPECT_EQ(c.redirectBefore != nullptr, Checked(IDC_ENABLE_SCREEN));
    if (c.tapEnable) Toggle(IDC_ENABLE_SCREEN);
    EXPECT_EQ(harness::Narrow(c.redirectBefore ? c.redirectBefore : L"<absent>"), harness::Narrow(Redirect()))
        << "the switch waits for the close";
    Close();
    EXPECT_EQ(harness::Narrow(c.redirectAfter), harness::Narrow(Redirect()));
    DWORD value = 0, size = sizeof(value);
    EXPECT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_LOCAL_MACHINE, gardo::kSystemPasswordKey, gardo::kTimeOutValue,
                                          RRF_RT_REG_DWORD, nullptr, &value, &size));
    EXPECT_EQ(14u, value);
  }

  // "Enter password when turn on" is written when tapped; the close adds nothing.
  Start();
  ASSERT_TRUE(Checked(IDC_ENTER_PASSWORD));
  Toggle(IDC_ENTER_PASSWORD);
  EXPECT_TRUE(WaitUntil([&] { return gardo::GetActivePeriod() == gardo::kAskAfterIdle; }, 3000));
  Close();
  EXPECT_EQ(gardo::kAskAfterIdle, gardo::GetActivePeriod());

  // A slide time and a display type out of range show no choice and stay.
  WriteScreenDword(gardo::kSlideTimeValue, 45);
  WriteScreenDword(gardo::kDisplayTypeValue, 7);
  Start();
  EXPECT_EQ(CB_ERR, Selection(IDC_ROTATE_TIME));
  EXPECT_EQ(CB_ERR, Selection(IDC_DISPLAY_TYPE));
  Close();
  EXPECT_EQ(45u, ReadScreenDword(gardo::kSlideTimeValue));
  EXPECT_EQ(7u, ReadScreenDword(gardo::kDisplayTypeValue));
  // A slide time of 0 is the default, which the close then stores.
  WriteScreenDword(gardo::kSlideTimeValue, 0);
  Start();
  EXPECT_EQ(0, Selection(IDC_ROTATE_TIME));
  Close();
  EXPECT_EQ(10u, ReadScreenDword(gardo::kSlideTimeValue));
}

// "Configure Password" opens the system panel with the lock screen's
// redirection lifted until the panel is up (and 2 s at least); the password
// set there shows on the page within the next tick.
TEST_F(GOptionTest, SystemPanelOpensWithTheRedirectionLiftedAndItsPasswordShows) {
  WriteRedirect(gardo::kGardoModule);
  Start();
  ASSERT_EQ(goption::kConfigureButton, Text(IDC_CHANGE_PASSWORD));
  Tap(IDC_CHANGE_PASSWORD);
  ASSERT_TRUE(WaitUntil([&] { return Redirect() == L"<absent>"; }, 5000));
  const DWORD lifted = GetTickCount();
  HWND panelAtReturn = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    if (Redirect() == L"<absent>") return false;
    panelAtReturn = VisibleWindow(L"#32770", 0, cplmain::kPanelTitle);
    return true;
  }, 15000));
  // Seen from here the lift can only look shorter than it was, by the time
  // this loop took to notice the deletion.
  EXPECT_GE(GetTickCount() - lifted, goption::kPanelLiftMs - 500) << "back before the fixed wait";
  ASSERT_NE(nullptr, panelAtReturn) << "back before the panel was up";
  EXPECT_EQ(harness::Narrow(gardo::kGardoModule), harness::Narrow(Redirect()));
  EXPECT_FALSE(LiftMarked());

  // The owner types a PIN twice in the panel.
  HWND panel = panelAtReturn;
  HWND fields[2] = {};
  int n = 0;
  for (HWND c = GetWindow(panel, GW_CHILD); c && n < 2; c = GetWindow(c, GW_HWNDNEXT)) {
    wchar_t cls[16] = L"";
    GetClassNameW(c, cls, 16);
    if (wcscmp(cls, L"Edit") == 0) fields[n++] = c;
  }
  ASSERT_EQ(2, n);
  for (HWND field : fields) {
    TapCentre(field);
    ASSERT_TRUE(WaitUntil([&] {
      GUITHREADINFO info = {sizeof(info)};
      return GetGUIThreadInfo(GetWindowThreadProcessId(field, nullptr), &info) && info.hwndFocus == field;
    }, 5000));
    device_input::DeviceType(L"2468");
  }
  TapCentre(GetDlgItem(panel, IDOK));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(panel); }, 5000));
  EXPECT_TRUE(WaitUntil([&] { return Text(IDC_PASSWORD_STATE) == goption::kPasswordText; }, 3000));
  EXPECT_EQ(goption::kChangeButton, Text(IDC_CHANGE_PASSWORD));
  // And back when the password goes, as the platform's store says.
  wchar_t pin[] = L"2468", none[] = L"";
  ASSERT_TRUE(SetPassword(pin, none));
  EXPECT_TRUE(WaitUntil([&] { return Text(IDC_CHANGE_PASSWORD) == goption::kConfigureButton; }, 3000));
  // A period set elsewhere shows too.
  gardo::SetActivePeriod(gardo::kAskAfterIdle);
  EXPECT_TRUE(WaitUntil([&] { return !Checked(IDC_ENTER_PASSWORD); }, 3000));
  Close();
  EXPECT_EQ(harness::Narrow(gardo::kGardoModule), harness::Narrow(Redirect()));
}

// The lift's other ways out: another module's redirection is never touched;
// a panel that cannot start puts it back at once and says so; a program
// killed mid-lift has it put back by its next start; one that crashes puts
// it back itself.
TEST_F(GOptionTest, RedirectionComesBackOnEveryWayOutOfTheLift) {
  {
    SCOPED_TRACE("another module");
    WriteRedirect(kOtherModule);
    Start();
    EXPECT_TRUE(Checked(IDC_ENABLE_SCREEN));
    Tap(IDC_CHANGE_PASSWORD);
    bool touched = false;
    HWND panel = nullptr;
    WaitUntil([&] {
      touched = touched || Redirect() != kOtherModule;
      return (panel = VisibleWindow(L"#32770", 0, cplmain::kPanelTitle)) != nullptr;
    }, 10000);
    ASSERT_NE(nullptr, panel);
    EXPECT_FALSE(touched);
    PostMessageW(panel, WM_COMMAND, IDCANCEL, 0);
    Close();
    EXPECT_EQ(harness::Narrow(kOtherModule), harness::Narrow(Redirect()));
  }
  {
    SCOPED_TRACE("killed mid-lift");
    WriteRedirect(gardo::kGardoModule);
    Start();
    Tap(IDC_CHANGE_PASSWORD);
    ASSERT_TRUE(WaitUntil([&] { return Redirect() == L"<absent>"; }, 5000));
    Kill();
    EXPECT_EQ("<absent>", harness::Narrow(Redirect()));
    EXPECT_TRUE(LiftMarked());
    // A panel the killed copy may have started is no part of this.
    WaitForVisible(L"#32770", 0, cplmain::kPanelTitle, 3000);
    EndProcessesNamed(L"ctlpnl.exe");
    Start();
    EXPECT_EQ(harness::Narrow(gardo::kGardoModule), harness::Narrow(Redirect()));
    EXPECT_FALSE(LiftMarked());
    EXPECT_TRUE(Checked(IDC_ENABLE_SCREEN)) << "put back before the page read it";
    Close();
    EXPECT_EQ(harness::Narrow(gardo::kGardoModule), harness::Narrow(Redirect()));
  }
  {
    SCOPED_TRACE("crash mid-lift");
    WriteRedirect(gardo::kGardoModule);
    HANDLE host = StartProgram(L"\\Windows\\lift_host.exe");
    ASSERT_NE(nullptr, host);
    EXPECT_EQ(3u, WaitForExit(host)) << "ended by its crash, after the lift";
    EXPECT_EQ(harness::Narrow(gardo::kGardoModule), harness::Narrow(Redirect()));
    EXPECT_FALSE(LiftMarked());
  }
  {
    SCOPED_TRACE("panel missing");
    WriteRedirect(gardo::kGardoModule);
    ASSERT_TRUE(MoveFileW(L"\\Windows\\ctlpnl.exe", L"\\Windows\\ctlpnl.exe.away"));
    Start();
    Tap(IDC_CHANGE_PASSWORD);
    HWND box = WaitForVisible(L"#32770", pid_, goption::kMessageCaption);
    EXPECT_TRUE(MoveFileW(L"\\Windows\\ctlpnl.exe.away", L"\\Windows\\ctlpnl.exe"));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(harness::Narrow(gardo::kPanelFailedText), harness::Narrow(MessageText(box)));
    EXPECT_EQ(harness::Narrow(gardo::kGardoModule), harness::Narrow(Redirect()));
    EXPECT_FALSE(LiftMarked());
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 5000));
    Close();
  }
}

// The folder tapped in the picker is shown and stored at the close; a stored
// folder that is missing or a file is said at start and kept, and a chosen one
// gone by the close is refused with a message.
TEST_F(GOptionTest, PickedFolderIsStoredAtCloseAndMissingFoldersAreKeptWithAMessage) {
  for (const wchar_t* folder : {L"\\My Documents\\Holiday", L"\\My Documents\\Pictures"})
    ASSERT_TRUE(CreateDirectoryW(folder, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  auto pick = [&](const wchar_t* name) {
    Tap(IDC_BROWSE_FOLDER);
    HWND browse = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      browse = VisibleWindow(L"#32770", pid_);
      return browse && GetDlgItem(browse, fennic_shell::kFileTreeId);
    }, 10000));
    HWND tree = GetDlgItem(browse, fennic_shell::kFileTreeId);
    HTREEITEM item = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      for (auto i = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)); i;
           i = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE,
                                                        reinterpret_cast<LPARAM>(i))))
        if (harness::TreeItemText(tree, i) == name) item = i;
      return item != nullptr;
    }, 5000)) << harness::Narrow(name) << " is not shown";
    const RECT r = harness::RemoteRect(tree, TVM_GETITEMRECT, TRUE, static_cast<LONG>(reinterpret_cast<LONG_PTR>(item)));
    device_input::DeviceTap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Sleep(300);
    PostMessageW(browse, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(browse); }, 5000));
  };

  Start();
  pick(L"Holiday");
  EXPECT_EQ(L"\\My Documents\\Holiday", Text(IDC_PICTURE_FOLDER));
  EXPECT_EQ("<absent>", harness::Narrow(ReadImagePath())) << "written at the close only";
  Close();
  EXPECT_EQ("\\My Documents\\Holiday", harness::Narrow(ReadImagePath()));

  // Stored folders that are not there, or are a file: said, shown as the
  // fallback, kept at the close.
  HANDLE file = CreateFileW(L"\\My Documents\\NotAFolder", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(file);
  for (const wchar_t* stored : {L"\\Storage Card\\Gone", L"\\My Documents\\NotAFolder"}) {
    SCOPED_TRACE(harness::Narrow(stored));
    gardo::SetImagePath(stored);
    Start();
    HWND box = WaitForVisible(L"#32770", pid_, goption::kMessageCaption);
    ASSERT_NE(nullptr, box);
    EXPECT_NE(std::wstring::npos, MessageText(box).find(stored)) << harness::Narrow(MessageText(box));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 5000));
    EXPECT_EQ(L"\\My Documents\\Pictures", Text(IDC_PICTURE_FOLDER));
    Close();
    EXPECT_EQ(harness::Narrow(stored), harness::Narrow(ReadImagePath()));
  }

  // Chosen, then removed before the close.
  gardo::SetImagePath(L"\\My Documents\\Pictures");
  Start();
  pick(L"Holiday");
  ASSERT_TRUE(RemoveDirectoryW(L"\\My Documents\\Holiday"));
  PostMessageW(window_, WM_COMMAND, IDOK, 0);
  HWND box = WaitForVisible(L"#32770", pid_, goption::kMessageCaption);
  ASSERT_NE(nullptr, box);
  EXPECT_NE(std::wstring::npos, MessageText(box).find(L"Holiday")) << harness::Narrow(MessageText(box));
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ended_, 10000));
  EXPECT_EQ("\\My Documents\\Pictures", harness::Narrow(ReadImagePath()));
}

}  // namespace
