// The ground every device test stands on: device paths, processes, messages,
// registry and events across processes, the screen, the 32-bit record sizes.
#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <string>
#include <vector>

#include "device_test.h"
#include "message_recorder.h"
#include "test_window.h"

using harness::DeviceTest;
using harness::Narrow;

namespace {

// The sizes that the handheld's records have in a 32-bit build.
static_assert(sizeof(SHELLEXECUTEINFOW) == 60, "SHELLEXECUTEINFO is 60 bytes");
// In a 32-bit build six 4-byte fields come before the tip, so it ends at 24 + 64 * 2 = 152. The
// check uses offsetof because the desktop structure goes on after the tip, so its sizeof would be
// larger.
static_assert(offsetof(NOTIFYICONDATAW, szTip) + 64 * sizeof(wchar_t) == 152,
              "the notify-icon record with a 64-character tip is 152 bytes");

class GroundTest : public DeviceTest {};

// Writes a file through its host path, lets the probe copy it by device paths, then has the probe
// report its own module path. Both halves run in a child process, so they show what a started
// program sees rather than what the test itself sees.
TEST_F(GroundTest, ProgramStartedByAnotherResolvesDevicePathsInsideTheDeviceRoot) {
  const char kText[] = "written on the Linux side";
  HANDLE f = CreateFileW(harness::HostPathOf(L"/Windows/marker.txt").c_str(), GENERIC_WRITE, 0,
                         nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  DWORD done = 0;
  // The terminator is left out so that the file's bytes equal kText when compared as a string.
  WriteFile(f, kText, sizeof(kText) - 1, &done, nullptr);
  CloseHandle(f);

  HANDLE p = StartProgram(L"\\Windows\\probe.exe",
                          L"copy \\Windows\\marker.txt \"\\My Documents\\copied.txt\"");
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(0u, WaitForExit(p));
  // Reading through the host path shows where the copy really landed. A device path on both sides
  // could agree even if both resolved to the wrong place.
  EXPECT_EQ(kText, harness::ReadFileBytes(harness::HostPathOf(L"/My Documents/copied.txt").c_str()));

  p = StartProgram(L"\\Windows\\probe.exe", L"whoami \\Temp\\who.txt");
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(0u, WaitForExit(p));
  std::string who = harness::ReadFileBytes(L"\\Temp\\who.txt");
  // The probe writes raw UTF-16 without a terminator, so the length comes from the byte count
  // divided by two.
  std::wstring path(reinterpret_cast<const wchar_t*>(who.data()), who.size() / sizeof(wchar_t));
  EXPECT_EQ(0, _wcsicmp(L"D:\\Windows\\probe.exe", path.c_str())) << Narrow(path);
}

TEST_F(GroundTest, MessageSentToAnotherProcessReturnsThatProcessesAnswer) {
  HANDLE p = StartProgram(L"\\Windows\\probe.exe", L"window");
  ASSERT_NE(nullptr, p);
  HWND hwnd = harness::WaitForWindow(L"TARVO_PROBE");
  ASSERT_NE(nullptr, hwnd);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  // Ties the window to the process just started, so a window of the same class from elsewhere
  // cannot answer for it.
  EXPECT_EQ(GetProcessId(p), owner);
  const struct {
    WPARAM in;
    LRESULT out;
  } kCases[] = {{0, 1}, {20, 41}, {1000, 2001}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(c.out, SendMessageW(hwnd, WM_APP + 1, c.in, 0));
  }
  // The default handling of WM_CLOSE destroys the window, and the probe's WM_DESTROY then posts
  // quit code 0, which ends its loop with exit code 0.
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(0u, WaitForExit(p));
}

TEST_F(GroundTest, RegistryValueWrittenByOneProgramIsReadByAnother) {
  HANDLE p = StartProgram(L"\\Windows\\probe.exe", L"regset Greeting hello");
  ASSERT_NE(nullptr, p);
  // The probe must have ended before the read, or the value might not be written yet.
  ASSERT_EQ(0u, WaitForExit(p));
  wchar_t value[64] = L"sentinel";
  DWORD size = sizeof(value);
  ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\KOVI\\Probe", L"Greeting",
                                        RRF_RT_REG_SZ, nullptr, value, &size));
  EXPECT_STREQ(L"hello", value);
}

TEST_F(GroundTest, NamedEventSetInOneProcessWakesAWaitInAnother) {
  // Created before the probe starts, because the probe only opens an existing event and exits with
  // 1 when there is none.
  HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, L"TarvoProbeEvent");
  ASSERT_NE(nullptr, ev);
  // Polls without waiting to prove the event starts unset; otherwise the later wait would succeed
  // without the probe.
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(ev, 0));
  HANDLE p = StartProgram(L"\\Windows\\probe.exe", L"event TarvoProbeEvent");
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ev, 5000));
  CloseHandle(ev);
}

TEST_F(GroundTest, ScreenIs240By320At16Bits) {
  EXPECT_EQ(240, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(320, GetSystemMetrics(SM_CYSCREEN));
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(16, GetDeviceCaps(dc, BITSPIXEL));
  ReleaseDC(nullptr, dc);
}

TEST_F(GroundTest, ScreenPixelsShowAnotherProgramsWindow) {
  HANDLE p = StartProgram(L"\\Windows\\probe.exe", L"window");
  ASSERT_NE(nullptr, p);
  HWND hwnd = harness::WaitForWindow(L"TARVO_PROBE");
  ASSERT_NE(nullptr, hwnd);
  // Polled because the window can be found before its first WM_PAINT has filled it. The point is
  // the middle of the 240 x 320 screen.
  EXPECT_TRUE(harness::WaitUntil([] { return harness::ScreenPixel(120, 160) == RGB(255, 0, 0); }, 3000))
      << std::hex << harness::ScreenPixel(120, 160);
}

LRESULT CALLBACK OtherProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// A test's class serves every window of it with its one procedure; a second
// test taking the same name for another procedure is refused, not handed the first's.
TEST(TestWindowTest, ClassIsRegisteredOnceAndKeepsItsProcedure) {
  HWND first = harness::CreateTestWindow(L"GROUND_TEST_WINDOW", DefWindowProcW, 0, 0, 10, 10, WS_POPUP);
  HWND second = harness::CreateTestWindow(L"GROUND_TEST_WINDOW", DefWindowProcW, 10, 0, 10, 10, WS_POPUP);
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  EXPECT_NE(first, second);
  EXPECT_FALSE(harness::RegisterTestClass(L"GROUND_TEST_WINDOW", OtherProc));
  EXPECT_EQ(nullptr, harness::CreateTestWindow(L"GROUND_TEST_WINDOW", OtherProc, 0, 0, 10, 10, WS_POPUP));
  DestroyWindow(first);
  DestroyWindow(second);
  UnregisterClassW(L"GROUND_TEST_WINDOW", GetModuleHandleW(nullptr));
}

// The recorder itself: a known sequence matches, a wrong one is reported.
TEST(MessageRecorderTest, MatchesSentAndPostedSequencesAndReportsDifferences) {
  HWND hwnd = harness::CreateTestWindow(L"RECORDER_TEST", DefWindowProcW, 0, 0, 10, 10, WS_POPUP);
  ASSERT_NE(nullptr, hwnd);
  harness::MessageRecorder rec;
  ASSERT_TRUE(rec.Start(hwnd, {WM_APP, WM_APP + 1, WM_APP + 2}));
  SendMessageW(hwnd, WM_APP, 1, 2);
  PostMessageW(hwnd, WM_APP + 1, 3, 0);
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  rec.Stop();
  using namespace harness;
  EXPECT_TRUE(rec.Matches({{WM_APP, kSent | kWParam | kLParam, 1, 2},
                           {WM_APP + 2, kOptional, 0, 0},
                           {WM_APP + 1, kPosted | kWParam, 3, 0}}));
  // A mismatch names the first row that differs by its index, with message
  // names, and shows only what the rows compare.
  struct Case {
    const char* name;
    std::vector<ExpectedMessage> expected;
    const char* report;
  };
  const Case cases[] = {
      {"delivery", {{WM_APP, kPosted, 0, 0}, {WM_APP + 1, kPosted, 0, 0}},
       "expected row 0 differs: expected WM_APP posted, recorded message 0 is WM_APP sent\n"},
      {"wParam", {{WM_APP, kSent | kWParam, 9, 0}, {WM_APP + 1, kPosted, 0, 0}},
       "expected row 0 differs: expected WM_APP sent wp=0x9, recorded message 0 is WM_APP sent wp=0x1\n"},
      {"one more", {{WM_APP, kSent, 0, 0}}, "recorded message 1 is one more than expected: WM_APP+1 posted\n"},
      {"never came", {{WM_APP, 0, 0, 0}, {WM_APP + 1, 0, 0, 0}, {WM_APP + 2, kSent, 0, 0}},
       "expected row 2 (WM_APP+2 sent) never came\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ::testing::AssertionResult result = rec.Matches(c.expected);
    EXPECT_FALSE(result);
    const std::string report = result.message();
    EXPECT_EQ(c.report, report.substr(0, report.find('\n') + 1));
  }
  DestroyWindow(hwnd);
}

}  // namespace
