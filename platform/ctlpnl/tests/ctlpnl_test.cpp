// ctlpnl as GOption, Restart and the system information calls start it.
#include <windows.h>

#include <string>

#include "ctlpnl.h"
#include "device_test.h"

using harness::DeviceTest;

namespace {

class ControlPanelTest : public DeviceTest {};

TEST_F(ControlPanelTest, ShowsAndLogsThePanelItWasAskedFor) {
  HANDLE p = StartProgram(L"\\Windows\\ctlpnl.exe", L"cplmain.cpl 1,0");
  ASSERT_NE(nullptr, p);
  HWND hwnd = harness::WaitForWindow(ctlpnl::kControlPanelClass);
  ASSERT_NE(nullptr, hwnd);
  // Finding the class alone could pick up another host's window; the process id ties it to the
  // program started here.
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  EXPECT_EQ(GetProcessId(p), owner);
  EXPECT_TRUE(harness::WaitUntil([&] { return IsWindowVisible(hwnd) != FALSE; }, 3000));
  RECT r;
  GetWindowRect(hwnd, &r);
  // The host starts at y = 26 and x = 0 and is as wide as the screen, so its right edge is 240.
  EXPECT_EQ(26, r.top);
  EXPECT_EQ(240, r.right);
  wchar_t text[128] = {};
  GetDlgItemTextW(hwnd, ctlpnl::kPanelTextId, text, 128);
  // The label puts a heading before the panel's name, hence the substring search.
  EXPECT_NE(nullptr, wcsstr(text, L"cplmain.cpl 1,0"));
  std::string log = harness::ReadFileBytes(L"\\DeviceLog.txt");
  EXPECT_NE(std::string::npos, log.find("control panel: cplmain.cpl 1,0\n")) << log;
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(0u, WaitForExit(p));
}

}  // namespace
