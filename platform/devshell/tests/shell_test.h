// What the device shell's tests share: the shell started and ended as the
// device boots and stops it, the screen's colours, the device log.
//
// Names in this file:
//   ScreenPixelIs, ClassOf, TextOf, ProcessOf, LogCount, RegDword
//   ShellTest   the fixture: a shell of the test's own, an empty Startup folder
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "aygshell.h"
#include "aygshell_private.h"
#include "coredll.h"
#include "coredll_private.h"
#include "device_input.h"
#include "device_log.h"
#include "device_shell_private.h"
#include "device_test.h"
#include "start_menu.h"
#include "tests/shell_session.h"

namespace shell_test {

using harness::DeviceTest;
using harness::Narrow;
using harness::ScreenArea;
using harness::ScreenPixel;
using harness::WaitUntil;
using namespace devshell;


constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kTaskBarBlue = RGB(0, 32, 128);
constexpr COLORREF kProbeGreen = RGB(0, 255, 0);
constexpr COLORREF kProbeBlue = RGB(0, 0, 255);
constexpr COLORREF kMenuBarGrey = RGB(208, 208, 208);

// The screen keeps 5-6-5 pixels; colours compare at that depth.
using harness::ScreenPixelIs;

inline std::wstring ClassOf(HWND hwnd) {
  wchar_t name[128] = {};
  GetClassNameW(hwnd, name, 128);
  return name;
}

inline std::wstring TextOf(HWND hwnd) {
  wchar_t text[128] = {};
  GetWindowTextW(hwnd, text, 128);
  return text;
}

inline DWORD ProcessOf(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return pid;
}

// Number of times line occurs in the device log.
inline int LogCount(const wchar_t* line) {
  std::string log = harness::ReadFileBytes(platform::DeviceLogPath());
  std::string needle = Narrow(line);
  int n = 0;
  for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++n;
  return n;
}

constexpr DWORD kNone = 0xdeadbeef;

// A value the shell probe wrote, or kNone.
inline DWORD RegDword(const wchar_t* name) {
  DWORD value = kNone, size = sizeof(value);
  RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\KOVI\\ShellProbe", name, RRF_RT_REG_DWORD, nullptr,
               &value, &size);
  return value;
}

class ShellTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    EndShell();
    EmptyStartupFolder();
    powerMessage_ = RegisterWindowMessageW(kDevicePowerMessage);
  }
  void TearDown() override {
    DeviceTest::TearDown();
    EndShell();
  }

  // Starts the shell as the device boots it and waits for its boot to be
  // through and its task bar drawn.
  HWND StartShell() {
    if (!StartProgram(kShellProgram)) return nullptr;
    if (!WaitUntil(ShellHasBooted, 10000)) return nullptr;
    HWND bar = FindWindowW(kTaskBarClass, nullptr);
    if (bar) WaitUntil([&] { return ScreenPixelIs(120, 1, kTaskBarBlue); }, 5000);
    return bar;
  }

  static void EndShell() { EndDeviceShell(); }

  // Every boot of a test starts with nothing to run.
  static void EmptyStartupFolder() {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(L"\\Windows\\StartUp\\*", &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      std::wstring path = std::wstring(L"\\Windows\\StartUp\\") + found.cFileName;
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        WaitUntil([&] { return DeleteFileW(path.c_str()) != FALSE; }, 3000);
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }

  void Request(WPARAM request) {
    PostMessageW(FindWindowW(kTaskBarClass, nullptr), powerMessage_, request, 0);
  }

  static bool ScreenIsDark() {
    const POINT kPoints[] = {{120, 1}, {120, 160}, {5, 310}, {235, 318}};
    for (const POINT& p : kPoints)
      if (!ScreenPixelIs(p.x, p.y, kBlack)) return false;
    return true;
  }

  UINT powerMessage_ = 0;
};

}  // namespace shell_test
