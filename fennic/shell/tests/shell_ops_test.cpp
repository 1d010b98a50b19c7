// CSH as the suite's programs use it: programs started and ended the way the
// device does it, windows of this and other processes closed by the walk of
// top-level windows, the device's OEM text, owner record and display.
#include <windows.h>
#include <windowsx.h>

#include <map>
#include <string>
#include <vector>

#include "aygshell.h"
#include "coredll.h"
#include "coredll_private.h"
#include "device_shell.h"
#include "device_test.h"
#include "shell_ops.h"
#include "test_window.h"

using harness::DeviceLogText;
using harness::DeviceTest;

namespace {

// The exit code that tells a terminated program from one that ended by itself: appwindow returns
// only 0, 1 or 2.
constexpr DWORD kKilled = 0xFFFFFFFF;
const wchar_t kAppWindow[] = L"\\Windows\\appwindow.exe";
const wchar_t kTestClass[] = L"SHELL_TEST_APP";

// The search goes on one character after each match, so overlapping matches count as well.
size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

void SetOemText(const wchar_t* text) {
  // The size is in bytes and covers the terminator.
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetKeyValueW(HKEY_LOCAL_MACHINE, coredll::kDeviceKey, coredll::kOemInfoValue, REG_SZ,
                            text, static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t))));
}

void SetOwnerBlob(const wchar_t* name, const void* data, DWORD size) {
  ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, fennic_shell::kOwnerKey, name,
                                           REG_BINARY, data, size));
}

// What the windows of this process were sent by the operations under test.
struct Received {
  int closes = 0;
  int oks = 0;
  int taps = 0;
  LPARAM tapPoint = 0;
};
// Reading an entry that does not exist creates one with zeros, so a window that received nothing
// can be checked like the others.
std::map<HWND, Received> g_received;

// Stands in for an application: it counts what it is sent and does nothing else, so a window
// remains after WM_CLOSE and a second one would be noticed.
LRESULT CALLBACK TestAppProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_CLOSE:
      ++g_received[h].closes;
      return 0;  // counted, not closed
    case WM_COMMAND:
      if (LOWORD(w) == IDOK) ++g_received[h].oks;
      return 0;
    case WM_LBUTTONDOWN:
      ++g_received[h].taps;
      g_received[h].tapPoint = l;
      return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

class ShellOpsTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    g_received.clear();
    caller_ = Window(kTestClass, L"Caller");
    ASSERT_NE(nullptr, caller_);
  }
  void TearDown() override {
    for (HWND h : windows_) DestroyWindow(h);
    DeviceTest::TearDown();
  }
  // A visible top-level window of this thread; its class is registered on first use.
  HWND Window(const wchar_t* cls, const wchar_t* title, DWORD exStyle = 0, HWND owner = nullptr,
              int x = 0, int y = 26, int w = 60, int h = 40) {
    HWND hwnd = harness::CreateTestWindow(cls, TestAppProc, x, y, w, h, WS_POPUP | WS_VISIBLE, exStyle, owner, title);
    if (hwnd) windows_.push_back(hwnd);
    return hwnd;
  }
  // Starts appwindow with a window of class cls and waits until that window
  // is shown. A window exists before CreateWindowEx makes it visible, and the
  // walk of top-level windows passes over one that is not visible yet.
  HANDLE StartApp(const wchar_t* cls, const wchar_t* title, HWND* window) {
    std::wstring args = std::wstring(cls) + L" " + title;
    HANDLE p = StartProgram(kAppWindow, args.c_str());
    *window = nullptr;
    if (!p) return nullptr;
    const DWORD id = GetProcessId(p);
    harness::WaitUntil(
        [&] {
          HWND w = FindWindowW(cls, nullptr);
          DWORD owner = 0;
          if (w) GetWindowThreadProcessId(w, &owner);
          if (owner != id || !IsWindowVisible(w)) return false;
          *window = w;
          return true;
        },
        5000);
    return *window ? p : nullptr;
  }

  HWND caller_ = nullptr;
  std::vector<HWND> windows_;
};

TEST_F(ShellOpsTest, FileTitleIsTheNameWithoutItsLastExtension) {
  const struct {
    const wchar_t* path;
    const wchar_t* title;
  } kCases[] = {{L"\\Windows\\Rings\\Alarm.wav", L"Alarm"}, {L"readme", L"readme"},
                {L"a.b.c", L"a.b"},                         {L"\\My Documents\\", L""},
                {L"\\Windows\\.profile", L""}};
  for (const auto& c : kCases) {
    // The old text shows that the function really writes its result, which matters most where an
    // empty title is expected.
    wchar_t result[MAX_PATH] = L"sentinel";
    EXPECT_EQ(1, CSH::GetFileTitle(c.path, result));
    EXPECT_STREQ(c.title, result) << c.path;
  }
}

TEST_F(ShellOpsTest, DeviceModelComesFromTheWordsOfTheOemText) {
  // Words are separated by spaces or commas and compared with their case. A model name standing
  // alone as the first word does not count.
  const struct {
    const wchar_t* oem;
    int model;
  } kCases[] = {
      {L"Maker Pocket H3800", kModelH3800}, {L"Maker,Pocket,H3900", kModelH3900},
      {L"Maker Jornada 545", kModelJornada}, {L"Maker Pocket H3600", kModelOther},
      {L"Maker Pocket h3800", kModelOther},  {L"H3800", kModelOther},
  };
  for (const auto& c : kCases) {
    SetOemText(c.oem);
    EXPECT_EQ(c.model, CSH::GetDeviceModel()) << c.oem;
  }
  SetOemText(L"Maker, Pocket");
  // With only two words in the text, the third buffer must be left as it was.
  wchar_t first[32] = L"x", second[32] = L"x", third[32] = L"untouched";
  ASSERT_EQ(1, CSH::GetOEMInfo(first, second, third));
  EXPECT_STREQ(L"Maker", first);
  EXPECT_STREQ(L"Pocket", second);
  EXPECT_STREQ(L"untouched", third);
}

TEST_F(ShellOpsTest, OwnerNameAndPasswordTypeComeFromTheOwnerRecord) {
  wchar_t name[32] = L"sentinel";
  // Without a record the call still succeeds and empties the name.
  EXPECT_EQ(1, CSH::GetOwnerName(name));
  EXPECT_STREQ(L"", name);
  EXPECT_EQ(0, CSH::GetPasswordType());

  // The record is far longer than the name; the name is its leading text,
  // at most 31 characters.
  std::vector<wchar_t> record(700, L'\0');
  wcscpy(record.data(), L"Ada Owner");
  // Lies behind the terminator of the name, and must not show up in the result.
  wcscpy(record.data() + 36, L"Company");
  SetOwnerBlob(fennic_shell::kOwnerValue, record.data(), record.size() * sizeof(wchar_t));
  // The first four bytes are the number 2 in little-endian order; the two bytes after them must
  // not change the result.
  const BYTE pass[] = {2, 0, 0, 0, 9, 9};
  SetOwnerBlob(fennic_shell::kPowerPasswordValue, pass, sizeof(pass));
  EXPECT_EQ(1, CSH::GetOwnerName(name));
  EXPECT_STREQ(L"Ada Owner", name);
  EXPECT_EQ(2, CSH::GetPasswordType());

  std::wstring longName(40, L'n');
  // The size leaves out the terminator, so the stored name does not end by itself. The result must
  // be cut to 31 characters to leave room for the terminator in name.
  SetOwnerBlob(fennic_shell::kOwnerValue, longName.c_str(), longName.size() * sizeof(wchar_t));
  EXPECT_EQ(1, CSH::GetOwnerName(name));
  EXPECT_EQ(std::wstring(31, L'n'), name);
}

TEST_F(ShellOpsTest, BeamSendsAnExistingFileThroughTheInfraredProgramAndNothingElse) {
  EXPECT_EQ(0, CSH::Beam(nullptr));
  EXPECT_EQ(0, CSH::Beam(L""));
  EXPECT_EQ(0, CSH::Beam(L"\\My Documents\\missing.txt"));
  HANDLE f = CreateFileW(L"\\My Documents\\note.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                         nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  DWORD done = 0;
  WriteFile(f, "hello", 5, &done, nullptr);
  CloseHandle(f);
  EXPECT_EQ(1, CSH::Beam(L"\\My Documents\\note.txt"));
  EXPECT_TRUE(harness::WaitUntil(
      [] { return DeviceLogText().find("beam: \\My Documents\\note.txt (5 bytes)") != std::string::npos; },
      5000))
      << DeviceLogText();
  // A single entry in the log shows that the three refused calls never reached the infrared
  // program.
  EXPECT_EQ(1u, Occurrences(DeviceLogText(), "beam:")) << DeviceLogText();
}

TEST_F(ShellOpsTest, KillAppMatchesTheLowerCaseExecutableNameOnly) {
  HWND app = nullptr;
  HANDLE p = StartApp(L"PLAINAPP", L"Plain", &app);
  ASSERT_NE(nullptr, p);
  // The result is 1 even when nothing matches, so only the process itself tells whether it was
  // ended.
  EXPECT_EQ(1, CSH::KillApp(L"APPWINDOW.EXE"));
  // A timeout is the expected result: the program is still running after 200 ms.
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(p, 200));
  EXPECT_EQ(1, CSH::KillApp(L"nosuchprogram.exe"));
  EXPECT_EQ(1, CSH::KillApp(L"appwindow.exe"));
  EXPECT_EQ(kKilled, WaitForExit(p));

  p = StartApp(L"PLAINAPP", L"Plain", &app);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(1, CSH::KillProcess(GetProcessId(p)));
  // With a timeout of 0 this succeeds only if the process has already ended when KillProcess
  // returns.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(p, 0));  // already waited for
  // Stands for an id that no process has, for which the result must be 0.
  EXPECT_EQ(0, CSH::KillProcess(0x7FFFFFF0));

  HANDLE panel = StartProgram(L"\\Windows\\ctlpnl.exe", L"cplmain.cpl 1,0");
  ASSERT_NE(nullptr, panel);
  ASSERT_TRUE(harness::WaitUntil([] { return harness::WaitForWindow(L"CtlPnlHost", 0) != nullptr; }, 5000));
  EXPECT_EQ(1, CSH::KillAllCpl());
  EXPECT_EQ(kKilled, WaitForExit(panel));
}

TEST_F(ShellOpsTest, KillAppEndsTheFirstMatchingProgramOnly) {
  HWND first = nullptr, second = nullptr;
  HANDLE apps[] = {StartApp(L"FIRSTAPP", L"First", &first), StartApp(L"SECONDAPP", L"Second", &second)};
  ASSERT_TRUE(apps[0] && apps[1]);
  EXPECT_EQ(1, CSH::KillApp(L"appwindow.exe"));
  const DWORD ended = WaitForMultipleObjects(2, apps, FALSE, 5000) - WAIT_OBJECT_0;
  ASSERT_LT(ended, 2u);
  EXPECT_EQ(kKilled, WaitForExit(apps[ended], 0));
  HANDLE other = apps[1 - ended];
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(other, 500));
  // The next call finds the one left.
  EXPECT_EQ(1, CSH::KillApp(L"appwindow.exe"));
  EXPECT_EQ(kKilled, WaitForExit(other));
}

TEST_F(ShellOpsTest, CloseAllAppsClosesAtMostFiftyTitledWindows) {
  std::vector<HWND> apps;
  // Ten more than the limit of 50. Each new window is placed above the earlier ones, so App 59 is
  // on top.
  for (int i = 0; i < 60; ++i) {
    HWND h = Window(kTestClass, (L"App " + std::to_wstring(i)).c_str());
    ASSERT_NE(nullptr, h);
    apps.push_back(h);
  }
  CSH::CloseAllApps(caller_);
  int closed = 0;
  for (size_t i = 0; i < apps.size(); ++i) {
    // The windows ignore WM_CLOSE and stay in place, so a walk that met one twice would count 2
    // here.
    EXPECT_LE(g_received[apps[i]].closes, 1);
    closed += g_received[apps[i]].closes;
    // The walk runs from the top: the ten created first are the ones left.
    if (i >= 10) {
      // Windows 59 down to 10 make up the 50; the sum below then leaves none for the first ten.
      EXPECT_EQ(1, g_received[apps[i]].closes) << i;
    }
  }
  EXPECT_EQ(50, closed);
  EXPECT_EQ(0, g_received[caller_].closes);
}

TEST_F(ShellOpsTest, CloseAllAppsTreatsEachKindOfWindowItsOwnWay) {
  HWND player = nullptr, plain = nullptr;
  HANDLE playerProcess = StartApp(L"WMPlayerApp", L"Media", &player);
  ASSERT_NE(nullptr, playerProcess);
  HANDLE plainProcess = StartApp(L"PLAINAPP", L"Plain", &plain);
  ASSERT_NE(nullptr, plainProcess);
  HWND today = Window(devshell::kTodayClass, L"Today");
  HWND explore = Window(fennic_shell::kExplorerClass, L"Files");
  HWND dialog = Window(fennic_shell::kDialogClass, L"Question");
  HWND ok = Window(kTestClass, L"Settings", static_cast<LONG>(WS_EX_CAPTIONOKBTN));
  HWND tool = Window(kTestClass, L"Tool", WS_EX_TOOLWINDOW);
  HWND owned = Window(kTestClass, L"Owned", 0, caller_);
  HWND untitled = Window(kTestClass, L"");
  ASSERT_TRUE(today && explore && dialog && ok && tool && owned && untitled);

  CSH::CloseAllApps(caller_);

  EXPECT_EQ(kKilled, WaitForExit(playerProcess));
  EXPECT_EQ(0u, WaitForExit(plainProcess));
  EXPECT_TRUE(IsWindowVisible(today));
  EXPECT_EQ(0, g_received[today].closes);
  EXPECT_FALSE(IsWindowVisible(explore));
  EXPECT_FALSE(IsWindowVisible(dialog));
  EXPECT_EQ(0, g_received[explore].closes + g_received[dialog].closes);
  EXPECT_EQ(1, g_received[ok].oks);
  EXPECT_EQ(0, g_received[ok].closes);
  for (HWND h : {tool, owned, untitled, caller_}) {
    EXPECT_EQ(0, g_received[h].closes + g_received[h].oks);
    EXPECT_TRUE(IsWindowVisible(h));
  }
  EXPECT_EQ(today, GetForegroundWindow());
}

TEST_F(ShellOpsTest, CloseWindowEndsTheMediaPlayerAndTapsTheCloseButtonForTheToday) {
  HWND player = nullptr;
  HANDLE playerProcess = StartApp(L"WMPlayerApp", L"Media", &player);
  ASSERT_NE(nullptr, playerProcess);
  EXPECT_EQ(1, CSH::CloseWindow(player));
  EXPECT_EQ(kKilled, WaitForExit(playerProcess));

  HWND today = Window(devshell::kTodayClass, L"Today", WS_EX_TOPMOST, nullptr, 0, 0, 240, 320);
  HWND explore = Window(fennic_shell::kExplorerClass, L"Files");
  HWND ok = Window(kTestClass, L"Settings", static_cast<LONG>(WS_EX_CAPTIONOKBTN));
  HWND plain = Window(kTestClass, L"Plain");
  EXPECT_EQ(1, CSH::CloseWindow(today));
  ASSERT_TRUE(harness::WaitUntil([&] { return g_received[today].taps > 0; }, 3000));
  const int x = GET_X_LPARAM(g_received[today].tapPoint), y = GET_Y_LPARAM(g_received[today].tapPoint);
  EXPECT_NEAR(229, x, 1);
  EXPECT_NEAR(10, y, 1);
  EXPECT_EQ(0, g_received[today].closes);

  EXPECT_EQ(1, CSH::CloseWindow(explore));
  EXPECT_FALSE(IsWindowVisible(explore));
  EXPECT_EQ(0, CSH::CloseWindow(ok));
  EXPECT_EQ(1, g_received[ok].oks);
  EXPECT_EQ(0, CSH::CloseWindow(plain));
  EXPECT_EQ(1, g_received[plain].closes);
}

TEST_F(ShellOpsTest, ForeAppIsTheTopmostTitledApplicationWindow) {
  HWND app = Window(kTestClass, L"App");
  // This window and the next two are created later and so lie above app; each lacks one property
  // of an application window and must be skipped.
  Window(kTestClass, L"");
  Window(kTestClass, L"Tool", WS_EX_TOOLWINDOW);
  Window(kTestClass, L"Owned", 0, app);
  EXPECT_EQ(app, CSH::GetForeApp(caller_));

  HWND explore = Window(fennic_shell::kExplorerClass, L"Files");
  EXPECT_EQ(explore, CSH::GetForeApp(caller_));
  EXPECT_EQ(0, CSH::KillForeApp(caller_));
  EXPECT_FALSE(IsWindowVisible(explore));
  // Hidden windows do not count, so app is in front again.
  EXPECT_EQ(app, CSH::GetForeApp(caller_));
}

TEST_F(ShellOpsTest, ScreenOnSwitchesTheDisplayOnlyWhenItDiffers) {
  // The display is already on, so nothing may be logged.
  CSH::ScreenOn(1);
  EXPECT_EQ(0u, Occurrences(DeviceLogText(), "display: power")) << DeviceLogText();
  CSH::ScreenOn(0);
  // The repeated call must not switch again; the count of one "power off" below depends on it.
  CSH::ScreenOn(0);
  DWORD state = 0, size = sizeof(state);
  ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_LOCAL_MACHINE, coredll::kDeviceKey,
                                        coredll::kDisplayPowerValue, RRF_RT_REG_DWORD, nullptr,
                                        &state, &size));
  EXPECT_EQ(kVideoPowerOff, state);
  CSH::ScreenOn(1);
  const std::string log = DeviceLogText();
  EXPECT_EQ(1u, Occurrences(log, "display: power off (state 4)")) << log;
  EXPECT_EQ(1u, Occurrences(log, "display: power on (state 1)")) << log;
  EXPECT_LT(log.find("display: power off"), log.find("display: power on")) << log;
}

TEST_F(ShellOpsTest, ExecuteStartsAProgramWithItsParameters) {
  EXPECT_EQ(1, CSH::Execute(L"\\Windows\\ctlpnl.exe", L"cplmain.cpl 4,1"));
  HWND panel = harness::WaitForWindow(L"CtlPnlHost");
  ASSERT_NE(nullptr, panel);
  EXPECT_TRUE(harness::WaitUntil(
      [] { return DeviceLogText().find("control panel: cplmain.cpl 4,1") != std::string::npos; }, 5000))
      << DeviceLogText();
  // Ends the panel program, which would otherwise go on running after the test.
  EXPECT_EQ(1, CSH::KillApp(L"ctlpnl.exe"));
}

}  // namespace
