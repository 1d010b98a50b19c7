// A module "Redirect" can name: its PromptForPasswd shows a window and waits
// until a test tells it what to return (lock_probe.h).
#include "lock_probe.h"

#include <string>

namespace {

struct Answer {
  bool given = false;
  bool null = false;
};

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kLockProbeAnswer) {
    auto* answer = reinterpret_cast<Answer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    answer->given = true;
    answer->null = wp == 1;
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void CountCall() {
  DWORD calls = 0, size = sizeof(calls);
  RegGetValueW(HKEY_LOCAL_MACHINE, kLockProbeKey, kLockProbeCalls, RRF_RT_REG_DWORD, nullptr,
               &calls, &size);
  ++calls;
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, kLockProbeKey, kLockProbeCalls, REG_DWORD, &calls,
                  sizeof(calls));
}

}  // namespace

extern "C" wchar_t* WINAPI PromptForPasswd(HWND parent, BOOL topmost) {
  CountCall();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW wc = {};
  wc.lpfnWndProc = ProbeProc;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = kLockProbeClass;
  RegisterClassW(&wc);
  const RECT r = kLockProbeRect;
  HWND window = CreateWindowExW(topmost ? WS_EX_TOPMOST : 0, kLockProbeClass, L"LockProbe",
                                WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, parent, nullptr, instance, nullptr);
  if (!window) return nullptr;
  Answer answer;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&answer));
  MSG msg;
  while (!answer.given && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  DestroyWindow(window);
  if (answer.null) return nullptr;
  wchar_t text[64] = {};
  DWORD size = sizeof(text) - sizeof(wchar_t);
  RegGetValueW(HKEY_LOCAL_MACHINE, kLockProbeKey, kLockProbeAnswerValue, RRF_RT_REG_SZ, nullptr,
               text, &size);
  const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
  auto* copy = static_cast<wchar_t*>(LocalAlloc(LPTR, bytes));
  if (copy) CopyMemory(copy, text, bytes);
  return copy;
}
