// The whole start-to-exit path of a program built on the frame, started the
// way the shell starts programs and closed by a tap on its caption OK.
#include <windows.h>

#include "aygshell.h"
#include "aygshell_private.h"
#include "device_input.h"
#include "device_shell.h"
#include "frame_fixture.h"

using frame_test::FrameTest;

namespace {

struct Search {
  DWORD pid;
  const wchar_t* cls;
  HWND found;
};

BOOL CALLBACK FindOwned(HWND hwnd, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  DWORD pid = 0;
  wchar_t cls[64] = {};
  GetWindowThreadProcessId(hwnd, &pid);
  GetClassNameW(hwnd, cls, 64);
  if (pid == s->pid && !lstrcmpW(cls, s->cls) && IsWindowVisible(hwnd)) {
    s->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// A visible top-level window of class cls that process pid owns.
HWND VisibleWindowOf(DWORD pid, const wchar_t* cls) {
  Search s = {pid, cls, nullptr};
  EnumWindows(FindOwned, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

TEST_F(FrameTest, ProgramStartsWithItsBarAndPageAndEndsByItsCaptionOk) {
  HANDLE process = StartProgram(L"\\Windows\\frame_demo.exe");
  ASSERT_NE(nullptr, process);
  const DWORD pid = GetProcessId(process);
  HWND main = harness::WaitForWindow(L"FRAME_DEMO");
  ASSERT_NE(nullptr, main);

  HWND page = nullptr;
  // The page is shown once it has been moved over the window.
  ASSERT_TRUE(harness::WaitUntil(
      [&] { return (page = FindWindowExW(main, nullptr, L"#32770", nullptr)) != nullptr && IsWindowVisible(page); },
      5000));
  RECT rc = {};
  GetWindowRect(page, &rc);
  EXPECT_EQ(0, rc.left);
  EXPECT_EQ(26, rc.top);
  EXPECT_EQ(240, rc.right);
  EXPECT_EQ(294, rc.bottom);
  HWND bar = nullptr;
  ASSERT_TRUE(harness::WaitUntil([&] { return (bar = VisibleWindowOf(pid, devshell::kMenuWorkerClass)) != nullptr; },
                                 5000));
  EXPECT_EQ(main, GetWindow(bar, GW_OWNER));

  HWND ok = nullptr;
  ASSERT_TRUE(harness::WaitUntil([&] { return (ok = VisibleWindowOf(pid, aygshell::kDoneButtonClass)) != nullptr; },
                                 5000));
  device_input::DeviceTap(227, 13);
  EXPECT_EQ(42u, WaitForExit(process));
  EXPECT_FALSE(IsWindow(main));
}

}  // namespace
