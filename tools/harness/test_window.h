// Windows of a test's own: a probe, a parent, a stand-in for another
// program's window. Each test names its class and procedure; the class is
// registered on first use in the process.
//
// Functions in this file:
//   RegisterTestClass   a window class of the test, registered once
//   CreateTestWindow    a window of such a class
#pragma once
#include <windows.h>

namespace harness {

// Registers cls with proc (and a background brush, when given) in this
// process unless it is registered already; true when the class is there with
// proc as its procedure.
bool RegisterTestClass(const wchar_t* cls, WNDPROC proc = DefWindowProcW, HBRUSH background = nullptr);

// A window of the test's class cls, registered with proc on first use, at
// (x, y) in its parent's or the screen's coordinates; nullptr when the class
// or the window cannot be made.
HWND CreateTestWindow(const wchar_t* cls, WNDPROC proc, int x, int y, int width, int height,
                      DWORD style = WS_POPUP | WS_VISIBLE, DWORD exStyle = 0, HWND parent = nullptr,
                      const wchar_t* title = L"");

}  // namespace harness
