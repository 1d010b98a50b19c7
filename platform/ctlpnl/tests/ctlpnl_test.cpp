// ctlpnl as GOption, Restart and the system information calls start it.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cplmain.h"
#include "ctlpnl.h"
#include "device_input.h"
#include "device_test.h"
#include "panel_applet.h"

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

// With no panel asked for, the control panel lists what every ".cpl" in
// "\Windows\" answers to the inquiry, in the modules' name order, and a tap
// on an entry opens that applet.
TEST_F(ControlPanelTest, MainPageListsTheAppletsOfEveryModuleAndATapOpensOne) {
  // What the list should hold, asked of the modules themselves.
  typedef LONG(WINAPI * CPlAppletFn)(HWND, UINT, LPARAM, LPARAM);
  std::vector<std::wstring> files, want;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(L"\\Windows\\*.cpl", &found);
  ASSERT_NE(INVALID_HANDLE_VALUE, search);
  do files.push_back(found.cFileName);
  while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(files.begin(), files.end(),
            [](const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) < 0; });
  int passwordRow = -1;
  for (const std::wstring& file : files) {
    HMODULE module = LoadLibraryW((L"\\Windows\\" + file).c_str());
    auto applet = module ? reinterpret_cast<CPlAppletFn>(reinterpret_cast<void*>(
                               GetProcAddress(module, cplmain::kCPlAppletExport)))
                         : nullptr;
    if (applet && applet(nullptr, cplmain::kCplInit, 0, 0)) {
      for (LONG i = 0, n = applet(nullptr, cplmain::kCplGetCount, 0, 0); i < n; ++i) {
        launchers::NEWCPLINFO info = {};
        applet(nullptr, cplmain::kCplNewInquire, i, reinterpret_cast<LPARAM>(&info));
        if (info.dwSize != sizeof(info) || !info.szName[0]) continue;
        if (_wcsicmp(file.c_str(), cplmain::kModuleName) == 0) passwordRow = static_cast<int>(want.size());
        want.push_back(info.szName);
      }
    }
    if (module) FreeLibrary(module);
  }
  ASSERT_NE(-1, passwordRow) << "cplmain.cpl lists no password panel";
  ASSERT_GE(want.size(), 4u) << "the suite's applets are missing";

  HANDLE p = StartProgram(L"\\Windows\\ctlpnl.exe");
  ASSERT_NE(nullptr, p);
  HWND host = harness::WaitForWindow(ctlpnl::kControlPanelClass);
  ASSERT_NE(nullptr, host);
  HWND list = nullptr;
  ASSERT_TRUE(harness::WaitUntil([&] {
    list = GetDlgItem(host, ctlpnl::kAppletListId);
    return list && IsWindowVisible(list);
  }, 5000)) << "no list of applets";
  std::vector<std::wstring> got;
  for (LRESULT i = 0, n = SendMessageW(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
    wchar_t text[64] = {};
    if (SendMessageW(list, LB_GETTEXTLEN, i, 0) < 64) SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    got.push_back(text);
  }
  EXPECT_EQ(want, got);

  // A tap on the password panel's row opens it.
  RECT row;
  ASSERT_NE(LB_ERR, SendMessageW(list, LB_GETITEMRECT, passwordRow, reinterpret_cast<LPARAM>(&row)));
  EXPECT_EQ(ctlpnl::kAppletRowHeight, row.bottom - row.top);
  POINT at = {(row.left + row.right) / 2, (row.top + row.bottom) / 2};
  ClientToScreen(list, &at);
  SetForegroundWindow(host);
  device_input::DeviceTap(at.x, at.y);
  HWND panel = harness::WaitForWindow(L"#32770", 5000, cplmain::kPanelTitle);
  ASSERT_NE(nullptr, panel) << "the tap opened nothing";
  DWORD owner = 0;
  GetWindowThreadProcessId(panel, &owner);
  EXPECT_EQ(GetProcessId(p), owner);
  PostMessageW(panel, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(harness::WaitUntil([&] { return !IsWindow(panel); }, 3000));
  EXPECT_TRUE(IsWindow(host)) << "the list stays after the applet closes";
  PostMessageW(host, WM_CLOSE, 0, 0);
  EXPECT_EQ(0u, WaitForExit(p));
}

}  // namespace
