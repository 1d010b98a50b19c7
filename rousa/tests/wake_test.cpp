// The launchers: a running Rousa gets the alarm's message and keeps the
// launcher waiting until it has dealt with it; with none running, the Rousa
// beside the launcher is started with the alarm's number. And the whole way
// of an alarm: its registration, the device shell starting the launcher at
// that time, the message, the ringing.
#include <windows.h>

#include <string>

#include "alarm_clock.h"
#include "coredll.h"
#include "coredll_private.h"
#include "device_shell_private.h"
#include "device_test.h"
#include "rousa_protocol.h"
#include "test_window.h"

namespace {

struct LauncherCase {
  const wchar_t* program;
  UINT message;
  const wchar_t* commandLine;
};
const LauncherCase kLaunchers[] = {{L"\\Windows\\Wake1.exe", rousa::ALARM_FIRED_1, L"1"},
                                   {L"\\Windows\\Wake2.exe", rousa::ALARM_FIRED_2, L"2"}};

// What the stand-in Rousa window saw of one alarm message.
struct Received {
  UINT message = 0;
  WPARAM wParam = 99;
  LPARAM lParam = 99;
  bool senderWaiting = false;
  HANDLE sender = nullptr;
};
Received g_received;
// The clock that the stand-in window rings, when there is one.
rousa::CAlarmClock* g_clock = nullptr;

LRESULT CALLBACK RousaProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == rousa::ALARM_FIRED_1 || msg == rousa::ALARM_FIRED_2) {
    if (g_clock) g_clock->Fire(msg == rousa::ALARM_FIRED_1 ? 0 : 1);
    g_received.message = msg;
    g_received.wParam = wp;
    g_received.lParam = lp;
    // A synchronous send keeps the launcher running until this returns.
    g_received.senderWaiting = WaitForSingleObject(g_received.sender, 200) == WAIT_TIMEOUT;
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

class WakeTest : public harness::DeviceTest {
 protected:
  // Runs a launcher and pumps this thread's messages until it ends; its exit code.
  DWORD RunLauncher(const LauncherCase& c) {
    HANDLE p = StartProgram(c.program);
    if (!p) return STILL_ACTIVE;
    g_received.sender = p;
    harness::WaitUntil([&] { return WaitForSingleObject(p, 0) == WAIT_OBJECT_0; }, 10000);
    return WaitForExit(p, 0);
  }
  // A window of Rousa's class and title in this process.
  HWND CreateRousaWindow() {
    return harness::CreateTestWindow(rousa::kRousaClass, RousaProc, 0, 0, 10, 10, WS_POPUP, 0, nullptr,
                                     rousa::kRousaTitle);
  }
  void DestroyRousaWindow(HWND rousa) {
    DestroyWindow(rousa);
    UnregisterClassW(rousa::kRousaClass, GetModuleHandleW(nullptr));
  }
};

TEST_F(WakeTest, RunningRousaGetsTheAlarmMessageSynchronously) {
  HWND rousa = CreateRousaWindow();
  ASSERT_NE(nullptr, rousa);
  for (const LauncherCase& c : kLaunchers) {
    SCOPED_TRACE(testing::Message() << c.message);
    g_received = Received{};
    EXPECT_EQ(0u, RunLauncher(c));
    EXPECT_EQ(c.message, g_received.message);
    EXPECT_EQ(0u, g_received.wParam);
    EXPECT_EQ(0, g_received.lParam);
    EXPECT_TRUE(g_received.senderWaiting);
  }
  DestroyRousaWindow(rousa);
}

TEST_F(WakeTest, RegisteredAlarmTimeArrivingRingsTheAlarmThroughShellAndLauncher) {
  ASSERT_NE(nullptr, StartProgram(devshell::kShellProgram));
  ASSERT_TRUE(harness::WaitUntil(devshell::ShellHasBooted, 10000));
  HWND rousa = CreateRousaWindow();
  ASSERT_NE(nullptr, rousa);
  rousa::CAlarmClock clock;
  clock.Init(L"\\Windows\\");
  g_clock = &clock;
  g_received = Received{};

  // Registered for a minute ago: the shell's next tick starts Wake2.
  rousa::AlarmRecord& alarm = clock.Alarm(1);
  SYSTEMTIME now, due;
  GetLocalTime(&now);
  FILETIME ft;
  SystemTimeToFileTime(&now, &ft);
  ULARGE_INTEGER t = {{ft.dwLowDateTime, ft.dwHighDateTime}};
  t.QuadPart -= rousa::kTicksPerMinute;
  ft = {t.LowPart, t.HighPart};
  FileTimeToSystemTime(&ft, &due);
  rousa::CAlarmScheduler::Schedule(&alarm, due);
  EXPECT_TRUE(harness::WaitUntil([&] { return g_received.message != 0; }, 5000));
  EXPECT_EQ(rousa::ALARM_FIRED_2, g_received.message);
  EXPECT_EQ(&alarm, clock.Options().ringing);
  EXPECT_NE(nullptr, alarm.soundThread);
  std::string log = harness::DeviceLogText();
  EXPECT_NE(std::string::npos,
            log.find(harness::Narrow(std::wstring(devshell::kLogRunAtTime) + alarm.launcher)))
      << log;

  // STOP registers the launcher again, for the alarm's next regular time.
  EXPECT_TRUE(clock.RingingCommand(rousa::kRingingStop));
  SYSTEMTIME next = {};
  DWORD size = sizeof(next);
  ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_LOCAL_MACHINE, coredll::kRunAtTimeKey, alarm.launcher,
                                        RRF_RT_REG_BINARY, nullptr, &next, &size));
  EXPECT_EQ(alarm.hour, next.wHour);
  EXPECT_EQ(alarm.minute, next.wMinute);
  g_clock = nullptr;
  DestroyRousaWindow(rousa);
}

}  // namespace
