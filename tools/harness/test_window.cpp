#include "test_window.h"

namespace harness {

bool RegisterTestClass(const wchar_t* cls, WNDPROC proc, HBRUSH background) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW wc = {};
  if (GetClassInfoW(instance, cls, &wc)) return wc.lpfnWndProc == proc;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hbrBackground = background;
  wc.lpszClassName = cls;
  return RegisterClassW(&wc) != 0;
}

HWND CreateTestWindow(const wchar_t* cls, WNDPROC proc, int x, int y, int width, int height, DWORD style,
                      DWORD exStyle, HWND parent, const wchar_t* title) {
  if (!RegisterTestClass(cls, proc)) return nullptr;
  return CreateWindowExW(exStyle, cls, title, style, x, y, width, height, parent, nullptr, GetModuleHandleW(nullptr),
                         nullptr);
}

}  // namespace harness
