// ctlpnl as GOption, Restart and the system information calls start it.
#include <windows.h>

#include <string>

#include "cplmain.h"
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
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  EXPECT_EQ(GetProcessId(p), owner);
  EXPECT_TRUE(harness::WaitUntil([&] { return IsWindowVisible(hwnd) != FALSE; }, 3000));
  RECT r;
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(26, r.top);
  EXPECT_EQ(240, r.right);
  wchar_t text[128] = {};
  GetDlgItemTextW(hwnd, ctlpnl::kPanelTextId, text, 128);
  EXPECT_NE(nullptr, wcsstr(text, L"cplmain.cpl 1,0"));
  std::string log = harness::ReadFileBytes(L"\\DeviceLog.txt");
  EXPECT_NE(std::string::npos, log.find("control panel: cplmain.cpl 1,0\n")) << log;
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(0u, WaitForExit(p));
}

// A ".cpl" file started through the shell opens in the control panel, as on
// the handheld: the host comes up with the module as its panel and runs the
// applet that the parameters name (applet 0 when none are given).
TEST_F(ControlPanelTest, ModuleStartedThroughTheShellOpensItsAppletInTheControlPanel) {
  HANDLE p = StartProgram(L"\\Windows\\cplmain.cpl", L"1,0");
  ASSERT_NE(nullptr, p);
  HWND panel = harness::WaitForWindow(L"#32770", 5000, cplmain::kPanelTitle);
  ASSERT_NE(nullptr, panel) << "the password panel (applet 1) did not open";
  HWND host = harness::WaitForWindow(ctlpnl::kControlPanelClass);
  ASSERT_NE(nullptr, host);
  DWORD panelProcess = 0, hostProcess = 0;
  GetWindowThreadProcessId(panel, &panelProcess);
  GetWindowThreadProcessId(host, &hostProcess);
  EXPECT_EQ(hostProcess, panelProcess);
  std::string log = harness::ReadFileBytes(L"\\DeviceLog.txt");
  EXPECT_NE(std::string::npos, log.find("control panel: \"D:\\Windows\\cplmain.cpl\" 1,0\n")) << log;
  // Closing the applet ends the host it opened in.
  PostMessageW(panel, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(harness::WaitUntil([&] { return !IsWindow(host); }, 5000));

  // An applet the module does not have leaves the host showing the request.
  HANDLE q = StartProgram(L"\\Windows\\cplmain.cpl");
  ASSERT_NE(nullptr, q);
  host = harness::WaitForWindow(ctlpnl::kControlPanelClass);
  ASSERT_NE(nullptr, host);
  wchar_t text[128] = {};
  EXPECT_TRUE(harness::WaitUntil([&] { return GetDlgItemTextW(host, ctlpnl::kPanelTextId, text, 128) > 0; }, 3000));
  EXPECT_NE(nullptr, wcsstr(text, L"cplmain.cpl")) << harness::Narrow(text);
  EXPECT_EQ(nullptr, FindWindowW(L"#32770", cplmain::kPanelTitle));
  PostMessageW(host, WM_CLOSE, 0, 0);
}

}  // namespace
