// The device fixture: every test of a device component starts from a known
// device and ends every program it started.
//
// Classes in this file:
//   DeviceTest   GoogleTest fixture: fresh device state, program starts,
//                waits with time limits, screenshot of the device on failure
#pragma once
#include <windows.h>

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace harness {

// Polls cond every 10 ms until it holds or timeoutMs pass; true when it held.
bool WaitUntil(const std::function<bool()>& cond, DWORD timeoutMs);
// A visible or hidden top-level window of class cls (and title, when given), or nullptr after timeoutMs.
// The default allows for a start through a shortcut or the shell (two program
// starts) on a loaded machine, where each can take seconds.
HWND WaitForWindow(const wchar_t* cls, DWORD timeoutMs = 10000, const wchar_t* title = nullptr);
// A visible top-level window of class cls (case ignored), of process (when
// not 0), with title (when given) and holding the control child (when not 0);
// nullptr when there is none.
HWND VisibleWindow(const wchar_t* cls, DWORD process = 0, const wchar_t* title = nullptr, int child = 0);
// VisibleWindow, waited for up to timeoutMs.
HWND WaitForVisible(const wchar_t* cls, DWORD process = 0, const wchar_t* title = nullptr, DWORD timeoutMs = 10000,
                    int child = 0);
// Linux-side path of a device path, reached through Wine's Z: drive, so that a
// test can see where a device file really landed.
std::wstring HostPathOf(const wchar_t* devicePath);
// Whole contents of a file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const wchar_t* path);
// The device log's text as the platform has written it so far.
std::string DeviceLogText();
// Wide text in the device's ANSI code page, for messages and comparisons with 8-bit text.
std::string Narrow(const std::wstring& text);
// Saves the device screen (240 x 320) as a PNG; false on failure.
bool SaveScreenshot(const wchar_t* path);
// The screen's pixels in area, row by row, as 0x00RRGGBB; empty on failure.
std::vector<DWORD> ScreenArea(const RECT& area);
// The screen's colour at (x, y), as 0x00BBGGRR.
COLORREF ScreenPixel(int x, int y);
// Whether two colours show the same on the screen, compared in its 5-6-5.
bool SameOnScreen(COLORREF a, COLORREF b);
// Whether the screen shows colour at (x, y), compared in the screen's 5-6-5.
bool ScreenPixelIs(int x, int y, COLORREF colour);
// The whole 240 x 320 screen as 5-6-5 pixels, row after row; empty on failure.
std::vector<uint16_t> ScreenPixels565();
// Deletes a registry key with everything below it; true when it is gone.
bool DeleteKeyTree(HKEY root, const wchar_t* path);
// The time of that day and hour, the rest of the record zero.
SYSTEMTIME TimeOf(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0);

// Every test starts from the device's defaults: the registry keys that the
// components state in their CMakeLists.txt (tarvo_test_resets) and the
// emulated device's own key are removed, the documents and temporary folders
// emptied and the device log deleted.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts a program the way the suite does (the shell's execute operation, no
  // verb, normal show state). The process is ended at TearDown if still running.
  // Returns the process handle, owned by the fixture; nullptr on failure.
  HANDLE StartProgram(const wchar_t* path, const wchar_t* args = nullptr);
  // Waits for a started process to end; its exit code, or STILL_ACTIVE on timeout.
  DWORD WaitForExit(HANDLE process, DWORD timeoutMs = 10000);
  // Ends every started program that still runs.
  void EndPrograms();

 private:
  std::vector<HANDLE> started_;
};

}  // namespace harness
