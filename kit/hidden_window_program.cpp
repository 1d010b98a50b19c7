#include "hidden_window_program.h"

#include "device_shell.h"

namespace kit {

int CHiddenWindowProgram::Run(HINSTANCE instance) {
  instance_ = instance;
  if (HWND today = FindWindowW(devshell::kTodayClass, nullptr)) SetForegroundWindow(today);
  if (HWND running = FindWindowW(className_, nullptr)) {
    HandOver(running);
    return 0;
  }
  if (!OnStart()) return 0;
  WNDCLASSW wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = className_;
  OnRegisterClass(wc);
  if (!RegisterClassW(&wc)) return 0;
  if (!CreateWindowExW(exStyle_, className_, title_, 0, 0, 0, 0, 0, nullptr, nullptr, instance, this)) return 0;
  MSG msg = {};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (PreTranslate(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  OnEnd();
  return static_cast<int>(msg.wParam);
}

LRESULT CHiddenWindowProgram::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK CHiddenWindowProgram::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* program = reinterpret_cast<CHiddenWindowProgram*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    program = static_cast<CHiddenWindowProgram*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(program));
    program->window_ = window;
  }
  if (!program) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    program->window_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return program->OnMessage(message, wParam, lParam);
}

}  // namespace kit
