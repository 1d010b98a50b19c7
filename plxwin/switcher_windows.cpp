#include "switcher_windows.h"

#include "device_shell.h"

namespace plxwin {

namespace {

// Class names are read with this limit and compared without regard to case.
constexpr int kClassChars = 128;

bool HasClass(HWND window, const wchar_t* name) {
  wchar_t cls[kClassChars] = {};
  if (!window || !GetClassNameW(window, cls, kClassChars)) return false;
  return _wcsicmp(cls, name) == 0;
}

}  // namespace

HWND FindTodayMenuBar() {
  HWND taskBar = FindWindowW(devshell::kTaskBarClass, nullptr);
  HWND first = GetTopWindow(nullptr);
  for (HWND window = first ? GetWindow(first, GW_HWNDFIRST) : nullptr; window;
       window = GetWindow(window, GW_HWNDNEXT)) {
    if (window == taskBar || !IsWindowVisible(window)) continue;
    if (HasClass(window, devshell::kTodayClass)) return nullptr;
    if (!HasClass(window, devshell::kMenuWorkerClass)) continue;
    HWND child = GetWindow(window, GW_CHILD);
    if (HasClass(child, devshell::kWorkerClass) || HasClass(child, kSwitcherClass)) return window;
  }
  return nullptr;
}

HWND FindSwitcherWindow() {
  // Also while the bar is hidden behind a program: the options program closes
  // the switcher from there, and a new switcher starts there.
  for (HWND window = FindWindowExW(nullptr, nullptr, kSwitcherClass, nullptr); window;
       window = FindWindowExW(nullptr, window, kSwitcherClass, nullptr))
    if (HasClass(GetWindow(window, GW_OWNER), devshell::kMenuWorkerClass)) return window;
  return nullptr;
}

}  // namespace plxwin
