/*
 * Passes start requests to the shell and cuts module file names down to their folder. Both
 * functions report failure only as 0.
 */
#include "launch.h"

#include <shellapi.h>
#include <wchar.h>

#include "device_shell.h"

// The record the handheld's shell takes, in a 32-bit build.
static_assert(sizeof(SHELLEXECUTEINFOW) == 60, "SHELLEXECUTEINFO is 60 bytes");

namespace launchers {

int LaunchStart(const wchar_t* file, const wchar_t* parameters) {
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  info.hwnd = FindWindowW(devshell::kDesktopClass, nullptr);
  info.lpFile = file;
  info.lpParameters = parameters ? parameters : L"";
  info.nShow = SW_SHOWNORMAL;
  return ShellExecuteExW(&info) ? 1 : 0;
}

int ModuleFolder(HMODULE module, wchar_t* folder, DWORD size) {
  if (!size) return 0;
  const DWORD length = GetModuleFileNameW(module, folder, size);
  // A length equal to size means the name was cut off, so folder is emptied rather than left with
  // part of a path.
  if (!length || length >= size) {
    folder[0] = 0;
    return 0;
  }
  wchar_t* last = wcsrchr(folder, L'\\');
  if (!last) {
    folder[0] = 0;
    return 0;
  }
  last[1] = 0;
  return 1;
}

}  // namespace launchers
