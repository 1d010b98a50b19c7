// appwindow: a test program that shows one application window.
//   appwindow CLASS TITLE [ok]
// The window has the given class and title; with "ok" its caption holds the
// OK button. Exit code 0 after WM_CLOSE, 1 after the OK button (WM_COMMAND IDOK).
#include <windows.h>

#include <wchar.h>

#include "aygshell.h"

namespace {

int g_exitCode = 0;

LRESULT CALLBACK AppProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
    g_exitCode = 1;
    DestroyWindow(hwnd);
    return 0;
  }
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, wchar_t*, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 3) return 2;
  WNDCLASSW wc = {};
  wc.lpfnWndProc = AppProc;
  wc.hInstance = inst;
  wc.lpszClassName = argv[1];
  RegisterClassW(&wc);
  const DWORD exStyle = argc > 3 && wcscmp(argv[3], L"ok") == 0 ? WS_EX_CAPTIONOKBTN : 0;
  HWND hwnd = CreateWindowExW(exStyle, argv[1], argv[2], WS_POPUP | WS_VISIBLE, 0, 26, 240, 268,
                              nullptr, nullptr, inst, nullptr);
  if (!hwnd) return 2;
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return g_exitCode;
}
