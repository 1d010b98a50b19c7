// The shell library as the suite's programs use it: the menu bar made from a
// menu resource, dialogs sized and given the caption OK button, the task bar's
// full-screen control, the tap-and-hold gesture and the input panel state.
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <string>
#include <thread>

#include "aygshell.h"
#include "aygshell_private.h"
#include "aygshell_test_ids.h"
#include "device_input.h"
#include "device_shell.h"
#include "device_test.h"
#include "message_recorder.h"
#include "process_controls.h"
#include "test_window.h"

using harness::DeviceTest;
using harness::WaitUntil;

namespace {

HWND MakeWindow(const wchar_t* cls, DWORD exStyle, int x, int y, int w, int h) {
  harness::RegisterTestClass(cls, DefWindowProcW, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  return harness::CreateTestWindow(cls, DefWindowProcW, x, y, w, h, WS_POPUP | WS_VISIBLE, exStyle, nullptr,
                                   L"Program");
}

// A program's main window below the task bar, in front.
class ShellTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // From y = 26 for 268 pixels, the window ends at 294, where the menu bar begins on a 320-pixel
    // screen.
    main_ = MakeWindow(L"AYG_TEST_MAIN", 0, 0, 26, 240, 268);
    ASSERT_NE(nullptr, main_);
    // The OK button depends on the foreground window, so a test body starts only once main_ is
    // really in front.
    SetForegroundWindow(main_);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == main_; }, 2000));
  }
  void TearDown() override {
    DeviceTest::TearDown();  // the screenshot of a failure shows the windows
    if (taskbar_) DestroyWindow(taskbar_);
    // Menu bars made by MakeMenuBar are owned by main_ and go with it, so they do not reach the
    // next test.
    DestroyWindow(main_);
  }
  // Stands in for the device shell's task bar along the top.
  HWND MakeTaskBar() {
    // The library finds the task bar by this class name. Creating a visible window can take the
    // activation, so main_ is brought to the front again.
    taskbar_ = MakeWindow(devshell::kTaskBarClass, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, 0, 0, 240, 26);
    SetForegroundWindow(main_);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == main_; }, 2000));
    return taskbar_;
  }
  // Null when the library refuses. The flags must leave out SHCMBF_HMENU, as nToolBarId is a
  // resource identifier here.
  HWND MakeMenuBar(DWORD flags = 0) {
    SHMENUBARINFO mbi = {};
    mbi.cbSize = sizeof(mbi);
    mbi.hwndParent = main_;
    mbi.dwFlags = flags;
    mbi.nToolBarId = IDM_BAR;
    mbi.hInstRes = GetModuleHandleW(nullptr);
    if (!SHCreateMenuBar(&mbi)) return nullptr;
    return mbi.hwndMB;
  }
  static HWND DoneButtonWindow() { return FindWindowW(aygshell::kDoneButtonClass, nullptr); }
  static bool DoneButtonShown() {
    // The button is made on demand, so having no window yet also counts as not shown.
    HWND b = DoneButtonWindow();
    return b && IsWindowVisible(b);
  }

  HWND main_ = nullptr;
  HWND taskbar_ = nullptr;
};

// Returns a string object so that comparisons look at the characters and not at pointers.
std::wstring ClassOf(HWND hwnd) {
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  return cls;
}

TEST_F(ShellTest, MenuBarLiesAlongTheBottomWithTheMenusButtonsAndSendsTheirCommands) {
  HWND bar = MakeMenuBar();
  ASSERT_NE(nullptr, bar);
  EXPECT_EQ(devshell::kMenuWorkerClass, ClassOf(bar));
  EXPECT_EQ(main_, GetWindow(bar, GW_OWNER));
  EXPECT_TRUE(IsWindowVisible(bar));
  RECT rc = {};
  GetWindowRect(bar, &rc);
  EXPECT_EQ(0, rc.left);
  EXPECT_EQ(294, rc.top);
  EXPECT_EQ(240, rc.right);
  EXPECT_EQ(320, rc.bottom);
  EXPECT_EQ(L"ToolbarWindow32", ClassOf(GetWindow(bar, GW_CHILD)));
  // "Tools" and "Done", texts without the mnemonic mark.
  ASSERT_EQ(2, SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
  wchar_t text[32] = {};
  // The first item opens a popup, so its command is kFirstPopupCommand + 0 rather than an
  // identifier from the menu resource.
  SendMessageW(bar, TB_GETBUTTONTEXTW, aygshell::kFirstPopupCommand, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(L"Tools", text);
  EXPECT_EQ(GetForegroundWindow(), main_);

  // Tapping the plain item sends its command to the program's window.
  RECT done = {};
  ASSERT_TRUE(SendMessageW(bar, TB_GETRECT, IDM_DONE, reinterpret_cast<LPARAM>(&done)));
  harness::MessageRecorder rec;
  ASSERT_TRUE(rec.Start(main_, {WM_COMMAND}));
  // TB_GETRECT answers in toolbar coordinates. The toolbar starts at the bar's top left corner,
  // which is at (0, 294) on the screen, so only y needs an offset.
  device_input::DeviceTap((done.left + done.right) / 2, 294 + (done.top + done.bottom) / 2);
  EXPECT_TRUE(WaitUntil([&] { return !rec.Records().empty(); }, 2000));
  rec.Stop();
  using namespace harness;
  // The bar forwards a button's command with SendMessageW, so it arrives as a sent message.
  EXPECT_TRUE(rec.Matches({{WM_COMMAND, kSent | kWParam, IDM_DONE, 0}}));
  // The bar never takes the activation from the program.
  EXPECT_EQ(main_, GetForegroundWindow());
}

TEST_F(ShellTest, MenuBarPopupOpensAboveTheBarAndItsItemReachesTheProgram) {
  HWND bar = MakeMenuBar();
  ASSERT_NE(nullptr, bar);
  RECT tools = {};
  ASSERT_TRUE(SendMessageW(bar, TB_GETRECT, aygshell::kFirstPopupCommand, reinterpret_cast<LPARAM>(&tools)));
  // The popup runs a modal loop on this thread; a person picks its item meanwhile.
  std::atomic<bool> picked{false};
  RECT popup = {};
  std::thread person([&] {
    HWND menu = harness::WaitForTrackedMenu(3000);
    if (!menu) return;
    GetWindowRect(menu, &popup);
    device_input::DeviceTap(popup.left + 20, popup.top + 8);
    picked = true;
  });
  harness::MessageRecorder rec;
  ASSERT_TRUE(rec.Start(main_, {WM_COMMAND}));
  device_input::DeviceTap((tools.left + tools.right) / 2, 294 + (tools.top + tools.bottom) / 2);
  EXPECT_TRUE(WaitUntil([&] { return !rec.Records().empty(); }, 4000));
  person.join();
  rec.Stop();
  ASSERT_TRUE(picked);
  EXPECT_LE(popup.bottom, 294) << "the popup opens above the bar";
  using namespace harness;
  EXPECT_TRUE(rec.Matches({{WM_COMMAND, kPosted | kWParam, IDM_ABOUT, 0}}));
}

TEST_F(ShellTest, ProgramsAddToolbarButtonsAndTheirToolTipsThroughTheBar) {
  HWND bar = MakeMenuBar();
  ASSERT_NE(nullptr, bar);
  EXPECT_EQ(0, CommandBar_AddBitmap(bar, GetModuleHandleW(nullptr), IDB_TWO, 2, 16, 16));
  EXPECT_EQ(2, ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(SendMessageW(bar, TB_GETIMAGELIST, 0, 0))));
  TBBUTTON buttons[2] = {};
  buttons[0] = {0, 1001, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECKGROUP, {}, 0, 0};
  buttons[1] = {1, 1002, TBSTATE_ENABLED, BTNS_CHECKGROUP, {}, 0, 0};
  ASSERT_TRUE(SendMessageW(bar, TB_ADDBUTTONSW, 2, reinterpret_cast<LPARAM>(buttons)));
  EXPECT_EQ(4, SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
  EXPECT_TRUE(SendMessageW(bar, TB_ISBUTTONCHECKED, 1001, 0));
  const wchar_t* tips[] = {L"Contact Settings", L"Category Settings"};
  EXPECT_TRUE(SendMessageW(bar, TB_SETTOOLTIPS_CE, 2, reinterpret_cast<LPARAM>(tips)));
  const struct {
    UINT command;
    const wchar_t* tip;
  } kCases[] = {{1001, L"Contact Settings"}, {1002, L"Category Settings"}, {IDM_DONE, L""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.command);
    NMTTDISPINFOW info = {};
    info.hdr.hwndFrom = bar;
    info.hdr.idFrom = c.command;
    info.hdr.code = TTN_GETDISPINFOW;
    info.lpszText = const_cast<wchar_t*>(L"sentinel");
    SendMessageW(bar, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(c.tip, info.lpszText);
  }
  RECT second = {};
  ASSERT_TRUE(SendMessageW(bar, TB_GETRECT, 1002, reinterpret_cast<LPARAM>(&second)));
  // An image button is as wide as its image, whatever the menu's texts.
  EXPECT_LE(second.right - second.left, 24);
  EXPECT_GE(second.right - second.left, 16);
  harness::MessageRecorder rec;
  ASSERT_TRUE(rec.Start(main_, {WM_COMMAND}));
  device_input::DeviceTap((second.left + second.right) / 2, 294 + (second.top + second.bottom) / 2);
  EXPECT_TRUE(WaitUntil([&] { return !rec.Records().empty(); }, 2000));
  rec.Stop();
  using namespace harness;
  EXPECT_TRUE(rec.Matches({{WM_COMMAND, kSent | kWParam, 1002, 0}}));
  EXPECT_TRUE(SendMessageW(bar, TB_ISBUTTONCHECKED, 1002, 0));
  EXPECT_FALSE(SendMessageW(bar, TB_ISBUTTONCHECKED, 1001, 0));
}

TEST_F(ShellTest, MenuBarFailsWithoutItsResourceOrWithAWrongRecordSize) {
  SHMENUBARINFO mbi = {};
  mbi.cbSize = sizeof(mbi);
  mbi.hwndParent = main_;
  mbi.nToolBarId = 999;
  mbi.hInstRes = GetModuleHandleW(nullptr);
  // A nonnull start value shows that the field is cleared although the call fails.
  mbi.hwndMB = reinterpret_cast<HWND>(0x1234);
  EXPECT_FALSE(SHCreateMenuBar(&mbi));
  EXPECT_EQ(nullptr, mbi.hwndMB);
  mbi.nToolBarId = IDM_BAR;
  // The record has 36 bytes; another size is refused before a menu is loaded or a window made.
  mbi.cbSize = 32;
  EXPECT_FALSE(SHCreateMenuBar(&mbi));
  // Neither failure may leave a window behind. This has to come before the hidden bar is made,
  // because FindWindowW finds invisible windows too.
  EXPECT_EQ(nullptr, FindWindowW(devshell::kMenuWorkerClass, nullptr));
  // A hidden bar is made but not shown.
  HWND hidden = MakeMenuBar(SHCMBF_HIDDEN);
  ASSERT_NE(nullptr, hidden);
  EXPECT_FALSE(IsWindowVisible(hidden));
}

// TRUE for WM_INITDIALOG lets Windows set the focus; FALSE for other messages leaves them to the
// default dialog handling.
INT_PTR CALLBACK SmallDialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

TEST_F(ShellTest, InitDialogSizesTheDialogBelowTheTaskBarAndGivesItTheOkButton) {
  // A task bar moves the top from 0 to 26, and SHIDIF_SIZEDLG also leaves room for the menu bar:
  // 320 - 26 = 294. The case without a task bar must come first, since the one made for the second
  // case stays until the test ends.
  const struct {
    bool taskbar;
    DWORD flags;
    RECT expected;
  } kCases[] = {
      {false, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN, {0, 0, 240, 320}},
      {true, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN, {0, 26, 240, 320}},
      {true, SHIDIF_SIZEDLG, {0, 26, 240, 294}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.flags);
    if (c.taskbar && !taskbar_) MakeTaskBar();
    HWND dlg = CreateDialogW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SMALL), main_, SmallDialogProc);
    ASSERT_NE(nullptr, dlg);
    RECT before = {};
    GetWindowRect(dlg, &before);
    // A dialog that already had the full width would prove nothing about the sizing.
    ASSERT_LT(before.right - before.left, 240);
    SetForegroundWindow(dlg);
    SHINITDLGINFO shidi = {SHIDIM_FLAGS, dlg, c.flags};
    EXPECT_TRUE(SHInitDialog(&shidi));
    RECT rc = {};
    GetWindowRect(dlg, &rc);
    EXPECT_EQ(c.expected.left, rc.left);
    EXPECT_EQ(c.expected.top, rc.top);
    EXPECT_EQ(c.expected.right, rc.right);
    EXPECT_EQ(c.expected.bottom, rc.bottom);
    const bool done = (c.flags & SHIDIF_DONEBUTTON) != 0;
    // The wish for a button is kept per window, so the one given to the second dialog must not
    // carry over to the third.
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dlg && DoneButtonShown() == done; }, 2000));
    DestroyWindow(dlg);
  }
  // Without SHIDIM_FLAGS in dwMask the flags do not count and the call fails.
  SHINITDLGINFO none = {0, main_, SHIDIF_DONEBUTTON};
  EXPECT_FALSE(SHInitDialog(&none));
}

TEST_F(ShellTest, CaptionOkButtonSendsIdokToTheForegroundWindowThatHasIt) {
  HWND owner = MakeWindow(L"AYG_TEST_OK", WS_EX_CAPTIONOKBTN, 0, 26, 240, 268);
  ASSERT_NE(nullptr, owner);
  // The library reads this bit back from the window, so it has to survive the creation.
  ASSERT_TRUE(GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_CAPTIONOKBTN);
  SetForegroundWindow(owner);
  SHACTIVATEINFO sai = {sizeof(sai)};
  // Called here for its DoneButton::Update, which makes and shows the button. The rest of the
  // record is zero, so no input panel comes back.
  EXPECT_TRUE(SHHandleWMActivate(owner, WA_ACTIVE, 0, &sai, 0));
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == owner && DoneButtonShown(); }, 2000));
  RECT rc = {};
  GetWindowRect(DoneButtonWindow(), &rc);
  // The button takes the right end of the task bar: 240 - 26 = 214.
  EXPECT_EQ(214, rc.left);
  EXPECT_EQ(0, rc.top);
  EXPECT_EQ(240, rc.right);
  EXPECT_EQ(26, rc.bottom);

  harness::MessageRecorder rec;
  ASSERT_TRUE(rec.Start(owner, {WM_COMMAND}));
  // The middle of the button, 214 + 13 = 227 across and 13 down.
  device_input::DeviceTap(227, 13);
  EXPECT_TRUE(WaitUntil([&] { return !rec.Records().empty(); }, 2000));
  rec.Stop();
  using namespace harness;
  EXPECT_TRUE(rec.Matches({{WM_COMMAND, kPosted | kWParam, IDOK, 0}}));
  EXPECT_EQ(owner, GetForegroundWindow());

  // The window hides its button; another window in front has none.
  EXPECT_TRUE(SHDoneButton(owner, SHDB_HIDE));
  // Needs no wait, because SHDoneButton updates the button before it returns. The window's style
  // still asks for the button, but the explicit wish wins.
  EXPECT_FALSE(DoneButtonShown());
  EXPECT_TRUE(SHDoneButton(owner, SHDB_SHOW));
  EXPECT_TRUE(DoneButtonShown());
  SetForegroundWindow(main_);
  // The switch involves no library call, so it is the button's 100 ms timer that notices it.
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == main_ && !DoneButtonShown(); }, 2000));
  DestroyWindow(owner);
}

TEST_F(ShellTest, FullScreenHidesAndShowsTheTaskBarItsStartIconAndTheInputPanelButton) {
  HWND taskbar = MakeTaskBar();
  EXPECT_TRUE(SHDoneButton(main_, SHDB_SHOW));
  EXPECT_TRUE(DoneButtonShown());
  EXPECT_TRUE(SHFullScreen(main_, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON));  // 42
  EXPECT_FALSE(IsWindowVisible(taskbar));
  EXPECT_NE(nullptr, GetPropW(taskbar, aygshell::kStartIconHiddenProp));
  EXPECT_NE(nullptr, GetPropW(taskbar, aygshell::kSipButtonHiddenProp));
  EXPECT_FALSE(DoneButtonShown()) << "the OK button goes with the task bar";
  EXPECT_TRUE(SHFullScreen(main_, SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON | SHFS_SHOWSTARTICON));  // 21
  EXPECT_TRUE(IsWindowVisible(taskbar));
  EXPECT_EQ(nullptr, GetPropW(taskbar, aygshell::kStartIconHiddenProp));
  EXPECT_EQ(nullptr, GetPropW(taskbar, aygshell::kSipButtonHiddenProp));
  EXPECT_TRUE(DoneButtonShown());
  // The task bar raising itself once shown does not bury the OK button it holds.
  SetWindowPos(taskbar, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(WaitUntil([&] { return WindowFromPoint({227, 13}) == DoneButtonWindow(); }, 2000));
  // Only the parts named change.
  EXPECT_TRUE(SHFullScreen(main_, SHFS_HIDESTARTICON));
  EXPECT_TRUE(IsWindowVisible(taskbar));
  EXPECT_NE(nullptr, GetPropW(taskbar, aygshell::kStartIconHiddenProp));
  EXPECT_FALSE(SHFullScreen(nullptr, SHFS_HIDETASKBAR));
  EXPECT_TRUE(IsWindowVisible(taskbar));
}

// A window that asks the shell on every stylus press whether it is held.
struct GestureWindow {
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_LBUTTONDOWN) {
      SHRGINFO rg = {sizeof(rg), h, {static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))},
                     SHRG_RETURNCMD};
      last = SHRecognizeGesture(&rg);
      // Counted after the answer is stored, so a count of 1 tells the test that last is ready.
      ++presses;
      return 0;
    }
    return DefWindowProcW(h, m, w, l);
  }
  static DWORD last;
  static int presses;
};
DWORD GestureWindow::last = 0;
int GestureWindow::presses = 0;

TEST_F(ShellTest, GestureIsAContextMenuOnlyWhenTheStylusStaysDown) {
  HWND hwnd = harness::CreateTestWindow(L"AYG_TEST_GESTURE", GestureWindow::Proc, 0, 26, 240, 268);
  ASSERT_NE(nullptr, hwnd);
  SetForegroundWindow(hwnd);
  const struct {
    DWORD downMs;
    DWORD expected;
  } kCases[] = {{30, 0}, {1000, GN_CONTEXTMENU}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.downMs);
    GestureWindow::presses = 0;
    GestureWindow::last = 0xdeadbeef;
    std::thread person([&] { device_input::DeviceHold(100, 150, c.downMs); });
    EXPECT_TRUE(WaitUntil([] { return GestureWindow::presses == 1; }, 3000));
    person.join();
    EXPECT_EQ(c.expected, GestureWindow::last);
  }
  // A press that a program only sends is no stylus held down.
  GestureWindow::last = 0xdeadbeef;
  SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_EQ(0u, GestureWindow::last);
  SHRGINFO bad = {16, hwnd, {0, 0}, SHRG_RETURNCMD};
  EXPECT_EQ(0u, SHRecognizeGesture(&bad));
  DestroyWindow(hwnd);
}

TEST_F(ShellTest, InputPanelStateIsLoggedAndComesBackWithItsWindow) {
  SHACTIVATEINFO sai = {sizeof(sai)};
  EXPECT_TRUE(SHSipPreference(main_, SIP_UP));
  EXPECT_TRUE(SHSipPreference(main_, SIP_UP));  // no change, no line
  // Records that the panel is up without lowering it, so the SIP_DOWN that follows is a real
  // change and logs a line.
  EXPECT_TRUE(SHHandleWMActivate(main_, WA_INACTIVE, 0, &sai, 0));
  EXPECT_TRUE(SHSipPreference(main_, SIP_DOWN));
  // Raises the panel again from the record, which gives the third line of the log.
  EXPECT_TRUE(SHHandleWMActivate(main_, WA_ACTIVE, 0, &sai, 0));
  EXPECT_EQ(1u, sai.fActive);
  EXPECT_EQ(1u, sai.fSipUp);
  // Leaves the panel down for later tests as well, since its state outlives the window.
  EXPECT_TRUE(SHSipPreference(main_, SIP_FORCEDOWN));
  EXPECT_FALSE(SHHandleWMActivate(main_, WA_ACTIVE, 0, nullptr, 0));
  std::string log = harness::ReadFileBytes(L"\\DeviceLog.txt");
  const char* kLines[] = {"input panel up", "input panel down", "input panel up", "input panel down"};
  size_t at = 0;
  for (const char* line : kLines) {
    SCOPED_TRACE(line);
    // Each search starts after the last match, so the four lines have to appear in this order. The
    // search after the loop shows that there is no fifth, which the repeated SIP_UP would have
    // caused.
    at = log.find(line, at);
    ASSERT_NE(std::string::npos, at) << log;
    at += strlen(line);
  }
  EXPECT_EQ(std::string::npos, log.find("input panel", at)) << log;
  // This test has no task bar; the title is set and the call succeeds all the same.
  EXPECT_TRUE(SHSetNavBarText(main_, L"Rings"));
  wchar_t title[16] = {};
  GetWindowTextW(main_, title, 16);
  EXPECT_STREQ(L"Rings", title);
}

}  // namespace
