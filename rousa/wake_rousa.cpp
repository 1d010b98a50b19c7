#include "wake_rousa.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>

#include "device_shell.h"
#include "rousa_protocol.h"

namespace rousa {

static_assert(sizeof(SHELLEXECUTEINFOW) == 60, "SHELLEXECUTEINFO is 60 bytes");

int WakeRousa(int index) {
  if (HWND rousa = FindWindowW(kRousaClass, nullptr)) {
    SendMessageW(rousa, kAlarmFiredMessages[index], 0, 0);
    return 1;
  }
  wchar_t path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  wchar_t* slash = n && n < MAX_PATH ? wcsrchr(path, L'\\') : nullptr;
  if (!slash || (slash + 1 - path) + wcslen(kRousaProgram) >= MAX_PATH) return 0;
  wcscpy(slash + 1, kRousaProgram);
  SHELLEXECUTEINFOW sei = {};
  sei.cbSize = sizeof(sei);
  sei.hwnd = FindWindowW(devshell::kDesktopClass, nullptr);
  sei.lpFile = path;
  sei.lpParameters = kLauncherCommandLines[index];
  sei.nShow = SW_SHOWNORMAL;
  return ShellExecuteExW(&sei) ? 1 : 0;
}

}  // namespace rousa
