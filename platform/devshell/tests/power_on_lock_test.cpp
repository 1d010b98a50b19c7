// The power-on lock as the owner meets it: a password prompt at boot and at
// turn-on while a password is set, no tap or key reaching any other program
// until the right password is handed in, and a prompt that ends any other way
// (killed, wrong, nothing) leaving the device locked and prompting again.
#include <windows.h>

#include <string>

#include "cplmain.h"
#include "lock_probe.h"
#include "power_on_lock.h"
#include "resource.h"
#include "shell_test.h"
#include "test_window.h"

using namespace shell_test;

namespace {

const wchar_t kRight[] = L"2468";

class LockTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterRecorderClass();
  }
  static void SetSystemPassword(const wchar_t* text) {
    std::wstring copy = text;
    ASSERT_TRUE(SetPassword(nullptr, &copy[0]));
  }
  static void SetActivePeriod(DWORD minutes) {
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_LOCAL_MACHINE, kPolicyKeyLocalMachine,
                                             kActivePeriodValue, REG_DWORD, &minutes,
                                             sizeof(minutes)));
  }
  static void RedirectToProbe() {
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetKeyValueW(HKEY_LOCAL_MACHINE, cplmain::kPasswordKey, cplmain::kRedirectValue,
                              REG_SZ, kLockProbeModule, sizeof(kLockProbeModule)));
  }
  static DWORD ProbeCalls() {
    DWORD calls = 0, size = sizeof(calls);
    RegGetValueW(HKEY_LOCAL_MACHINE, kLockProbeKey, kLockProbeCalls, RRF_RT_REG_DWORD, nullptr,
                 &calls, &size);
    return calls;
  }
  // The probe's prompt, once its call count has reached calls.
  static HWND WaitForProbe(DWORD calls) {
    HWND probe = nullptr;
    WaitUntil([&] { return ProbeCalls() >= calls && (probe = FindWindowW(kLockProbeClass, nullptr)); },
              8000);
    return probe;
  }
  // The probe prompt returns text (or null) to the lock.
  static void Answer(HWND probe, const wchar_t* text) {
    if (text)
      RegSetKeyValueW(HKEY_LOCAL_MACHINE, kLockProbeKey, kLockProbeAnswerValue, REG_SZ, text,
                      static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
    PostMessageW(probe, kLockProbeAnswer, text ? 0 : 1, 0);
  }
  // The system's own prompt dialog, once shown.
  static HWND WaitForSystemPrompt() {
    HWND dialog = nullptr;
    WaitUntil([&] {
      dialog = FindWindowW(L"#32770", cplmain::kPromptTitle);
      return dialog && IsWindowVisible(dialog);
    }, 8000);
    return dialog;
  }

  // A window of the test's own below the task bar that counts the taps and
  // keys reaching it.
  static LRESULT CALLBACK RecorderProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_LBUTTONDOWN || m == WM_LBUTTONUP) ++taps_;
    if (m == WM_KEYDOWN || m == WM_CHAR) ++keys_;
    return DefWindowProcW(h, m, w, l);
  }
  static void RegisterRecorderClass() {
    harness::RegisterTestClass(L"TARVO_LOCKTEST_TARGET", RecorderProc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  HWND CreateTarget() {
    taps_ = keys_ = 0;
    // Topmost: nothing of the shell's covers it.
    return harness::CreateTestWindow(L"TARVO_LOCKTEST_TARGET", RecorderProc, 0, kTaskBarHeight, 240, 150,
                                     WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST, nullptr, L"Target");
  }
  static bool StillLocked() { return LogCount(kLogLocked) > LogCount(kLogUnlocked); }

  static int taps_, keys_;
};

int LockTest::taps_ = 0;
int LockTest::keys_ = 0;

TEST_F(LockTest, NoPasswordNoLockAtBootOrTurnOn) {
  SetActivePeriod(0);
  ASSERT_NE(nullptr, StartShell());
  Request(kPowerOff);
  ASSERT_TRUE(WaitUntil(ScreenIsDark, 10000));
  Request(kPowerOn);
  ASSERT_TRUE(WaitUntil([] { return !ScreenIsDark(); }, 10000));
  Sleep(1000);
  EXPECT_EQ(0, LogCount(kLogLocked));
  EXPECT_EQ(nullptr, FindWindowW(L"#32770", cplmain::kPromptTitle));
}

TEST_F(LockTest, PasswordLocksAtBootAndEveryTurnOnUntilTheOwnerTypesIt) {
  SetSystemPassword(kRight);
  SetActivePeriod(0);
  ASSERT_NE(nullptr, StartShell());
  for (int turnOn = 0; turnOn < 2; ++turnOn) {
    SCOPED_TRACE(turnOn == 0 ? "boot" : "turn-on");
    if (turnOn) {
      Request(kPowerOff);
      ASSERT_TRUE(WaitUntil(ScreenIsDark, 10000));
      Request(kPowerOn);
    }
    HWND prompt = WaitForSystemPrompt();
    ASSERT_NE(nullptr, prompt);
    EXPECT_EQ(turnOn + 1, LogCount(kLogLocked));
    // Typed as the owner types: a wrong one first.
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == prompt; }, 10000));
    device_input::DeviceType(L"1357");
    device_input::DeviceKey(VK_RETURN);
    Sleep(500);
    EXPECT_TRUE(IsWindow(prompt));
    EXPECT_EQ(turnOn, LogCount(kLogUnlocked));
    device_input::DeviceType(kRight);
    device_input::DeviceKey(VK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return LogCount(kLogUnlocked) == turnOn + 1; }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(prompt); }, 10000));
  }
  // With a period, a short darkness does not ask again.
  SetActivePeriod(5);
  Request(kPowerOff);
  ASSERT_TRUE(WaitUntil(ScreenIsDark, 10000));
  Request(kPowerOn);
  ASSERT_TRUE(WaitUntil([] { return !ScreenIsDark(); }, 10000));
  Sleep(1000);
  EXPECT_EQ(2, LogCount(kLogLocked));
  EXPECT_EQ(std::string::npos, harness::DeviceLogText().find(Narrow(kRight)))
      << "the password reached the device log";
}

TEST_F(LockTest, WhileLockedNoTapOrKeyReachesAProgramNorTheTaskBar) {
  SetSystemPassword(kRight);
  RedirectToProbe();
  HWND bar = StartShell();
  ASSERT_NE(nullptr, bar);
  HWND probe = WaitForProbe(1);
  ASSERT_NE(nullptr, probe);
  HWND target = CreateTarget();
  ASSERT_NE(nullptr, target);

  // The tap is aimed at the window: nothing lies above it.
  ASSERT_TRUE(WaitUntil([&] { return WindowFromPoint(POINT{120, 100}) == target; }, 10000));
  device_input::DeviceTap(120, 100);
  SetForegroundWindow(target);
  device_input::DeviceKey('A');
  WaitUntil([] { return false; }, 800);
  EXPECT_EQ(0, taps_);
  EXPECT_EQ(0, keys_);
  // The task bar's close button would send the foreground program back, the
  // Start icon open the Start menu.
  device_input::DeviceTap(240 - kCloseButtonWidth / 2, kTaskBarHeight / 2);
  device_input::DeviceTap(kStartIconCentre, kTaskBarHeight / 2);
  WaitUntil([] { return false; }, 800);
  EXPECT_FALSE(IsWindowVisible(FindWindowW(kStartMenuClass, nullptr)));
  EXPECT_TRUE(StillLocked());

  Answer(probe, kRight);
  ASSERT_TRUE(WaitUntil([&] { return LogCount(kLogUnlocked) == 1; }, 5000));
  // The same taps and keys reach the window once the device is unlocked.
  device_input::DeviceTap(120, 100);
  EXPECT_TRUE(WaitUntil([] { return taps_ >= 2; }, 10000)) << "taps never arrive here at all";
  SetForegroundWindow(target);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == target; }, 10000));
  device_input::DeviceKey('A');
  EXPECT_TRUE(WaitUntil([] { return keys_ >= 1; }, 10000)) << "keys never arrive here at all";
  DestroyWindow(target);
}

TEST_F(LockTest, PromptThatEndsWithoutTheRightPasswordLeavesTheDeviceLockedAndAsksAgain) {
  SetSystemPassword(kRight);
  SetActivePeriod(0);
  RedirectToProbe();
  ASSERT_NE(nullptr, StartShell());
  enum Ending { kKilled, kWrong, kNothing };
  const struct {
    const char* what;
    Ending ending;
  } kEndings[] = {{"killed", kKilled}, {"wrong password", kWrong}, {"nothing", kNothing}};
  DWORD calls = 1;
  for (const auto& e : kEndings) {
    SCOPED_TRACE(e.what);
    HWND probe = WaitForProbe(calls);
    ASSERT_NE(nullptr, probe);
    if (e.ending == kKilled) {
      HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, ProcessOf(probe));
      ASSERT_NE(nullptr, p);
      TerminateProcess(p, 0);  // an exit code of success proves nothing
      WaitForSingleObject(p, 5000);
      CloseHandle(p);
    } else {
      Answer(probe, e.ending == kWrong ? L"1111" : nullptr);
    }
    ++calls;
    EXPECT_NE(nullptr, WaitForProbe(calls)) << "no new prompt";
    EXPECT_TRUE(StillLocked());
  }
  EXPECT_LE(3, LogCount(kLogPromptAgain));
  Answer(WaitForProbe(calls), kRight);
  EXPECT_TRUE(WaitUntil([] { return !StillLocked(); }, 5000));
}

TEST_F(LockTest, PanelThatCannotAnswerLeavesTheSystemsOwnPrompt) {
  SetSystemPassword(kRight);
  const wchar_t kPanel[] = L"\\Windows\\cplmain.cpl", kKept[] = L"\\Windows\\cplmain.kept";
  enum Panel { kMissing, kNotALibrary, kNoExport };
  const struct {
    const char* what;
    Panel panel;
  } kCases[] = {{"missing", kMissing}, {"not a library", kNotALibrary}, {"without the export", kNoExport}};
  ASSERT_TRUE(MoveFileW(kPanel, kKept));
  struct Restore {
    const wchar_t *panel, *kept;
    ~Restore() { MoveFileExW(kept, panel, MOVEFILE_REPLACE_EXISTING); }
  } restore = {kPanel, kKept};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    DeleteFileW(kPanel);
    if (c.panel == kNotALibrary) {
      HANDLE f = CreateFileW(kPanel, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      DWORD written = 0;
      WriteFile(f, "not a library", 13, &written, nullptr);
      CloseHandle(f);
    } else if (c.panel == kNoExport) {
      ASSERT_TRUE(CopyFileW(L"\\Windows\\aygshell.dll", kPanel, FALSE));
    }
    DeleteFileW(platform::DeviceLogPath());
    ASSERT_NE(nullptr, StartShell());
    HWND prompt = WaitForSystemPrompt();
    ASSERT_NE(nullptr, prompt);
    EXPECT_TRUE(StillLocked());
    SendDlgItemMessageW(prompt, IDC_PASSWORD_EDIT, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kRight));
    PostMessageW(prompt, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([] { return !StillLocked(); }, 5000));
    EndShell();
  }
}

}  // namespace
