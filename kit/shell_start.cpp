#include "shell_start.h"

#include <shellapi.h>

#include "device_shell.h"
#include "program_folder.h"

// The record the handheld's shell takes, in a 32-bit build.
static_assert(sizeof(SHELLEXECUTEINFOW) == 60, "SHELLEXECUTEINFO is 60 bytes");

namespace kit {

int ShellStart(const wchar_t* file, const wchar_t* parameters) {
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  info.hwnd = FindWindowW(devshell::kDesktopClass, nullptr);
  info.lpFile = file;
  info.lpParameters = parameters;
  info.nShow = SW_SHOWNORMAL;
  return ShellExecuteExW(&info) ? 1 : 0;
}

int ShellStartBesideProgram(const wchar_t* name, const wchar_t* parameters) {
  wchar_t path[MAX_PATH];
  if (!FileBesideProgram(name, path, MAX_PATH)) return 0;
  return ShellStart(path, parameters);
}

}  // namespace kit
