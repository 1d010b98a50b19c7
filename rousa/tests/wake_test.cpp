// The launchers: a running Rousa gets the alarm's message and keeps the
// launcher waiting until it has dealt with it; with none running, the Rousa
// beside the launcher is started with the alarm's number.
#include <windows.h>

#include <string>

#include "device_test.h"
#include "rousa_protocol.h"

namespace {

constexpr wchar_t kStartedFile[] = L"\\Temp\\RousaStarted.txt";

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

LRESULT CALLBACK RousaProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == rousa::ALARM_FIRED_1 || msg == rousa::ALARM_FIRED_2) {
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
};

TEST_F(WakeTest, RunningRousaGetsTheAlarmMessageSynchronously) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = RousaProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = rousa::kRousaClass;
  ASSERT_TRUE(RegisterClassW(&wc));
  HWND rousa = CreateWindowW(rousa::kRousaClass, rousa::kRousaTitle, WS_POPUP, 0, 0, 10, 10,
                             nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(nullptr, rousa);
  for (const LauncherCase& c : kLaunchers) {
    SCOPED_TRACE(testing::Message() << c.message);
    g_received = Received{};
    EXPECT_EQ(0u, RunLauncher(c));
    EXPECT_EQ(c.message, g_received.message);
    EXPECT_EQ(0u, g_received.wParam);
    EXPECT_EQ(0, g_received.lParam);
    EXPECT_TRUE(g_received.senderWaiting);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(kStartedFile)) << "a second Rousa started";
  }
  DestroyWindow(rousa);
  UnregisterClassW(rousa::kRousaClass, wc.hInstance);
}

TEST_F(WakeTest, WithoutRousaRunningTheLauncherStartsItWithTheAlarmNumber) {
  ASSERT_EQ(nullptr, FindWindowW(rousa::kRousaClass, nullptr));
  for (const LauncherCase& c : kLaunchers) {
    SCOPED_TRACE(testing::Message() << c.message);
    DeleteFileW(kStartedFile);
    EXPECT_EQ(0u, RunLauncher(c));
    std::string bytes;
    ASSERT_TRUE(harness::WaitUntil(
        [&] { return !(bytes = harness::ReadFileBytes(kStartedFile)).empty(); }, 10000));
    std::wstring line(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
    EXPECT_EQ(std::wstring(c.commandLine), line);
  }
}

}  // namespace
