// runlnk: runs a device shortcut. The device prefix associates ".lnk" with
// this program, so that the shell's execute operation on a handheld shortcut
// (text "count#target", which the desktop shell would read as its own binary
// format) starts the shortcut's target with its arguments, followed by any
// parameters the caller gave.
//
//   runlnk SHORTCUT [PARAMETERS]
//
// It stays until the target ends and exits with the target's exit code, and
// the target ends with it, so that the process a caller of the execute
// operation holds stands for the program the shortcut started.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "coredll.h"
#include "device_formats.h"
#include "device_shell.h"

namespace {

// Splits "first rest" where first may be quoted; the rest starts after the
// blanks that follow first.
void SplitFirst(const wchar_t* text, std::wstring* first, std::wstring* rest) {
  while (*text == L' ' || *text == L'\t') ++text;
  const wchar_t* end;
  if (*text == L'"') {
    ++text;
    end = wcschr(text, L'"');
    if (!end) end = text + wcslen(text);
    first->assign(text, end);
    if (*end) ++end;
  } else {
    end = text;
    while (*end && *end != L' ' && *end != L'\t') ++end;
    first->assign(text, end);
  }
  while (*end == L' ' || *end == L'\t') ++end;
  rest->assign(end);
}

bool EndsWithLnk(const std::wstring& path) {
  return path.size() >= 4 && _wcsicmp(path.c_str() + path.size() - 4, L".lnk") == 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t* commandLine, int show) {
  std::wstring shortcut, extra;
  SplitFirst(commandLine, &shortcut, &extra);
  wchar_t target[coredll::kMaxShortcutTarget + 1] = {};
  if (shortcut.empty() || !SHGetShortcutTarget(shortcut.c_str(), target, coredll::kMaxShortcutTarget + 1))
    return 2;
  std::wstring file, parameters;
  SplitFirst(target, &file, &parameters);
  // A shortcut to a shortcut would start this program again, for ever.
  if (file.empty() || EndsWithLnk(file)) return 2;
  if (!extra.empty()) parameters += (parameters.empty() ? L"" : L" ") + extra;

  SHELLEXECUTEINFOW sei = {};
  sei.cbSize = sizeof(sei);
  sei.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  sei.hwnd = FindWindowW(devshell::kDesktopClass, nullptr);
  sei.lpFile = file.c_str();
  sei.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  sei.nShow = show ? show : SW_SHOWNORMAL;
  if (!ShellExecuteExW(&sei)) return 3;
  if (!sei.hProcess) return 0;

  // The target lives in a job that ends when this process ends; what the
  // target starts itself stays outside it.
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_SILENT_BREAKAWAY_OK;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
    AssignProcessToJobObject(job, sei.hProcess);
  }
  WaitForSingleObject(sei.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(sei.hProcess, &code);
  CloseHandle(sei.hProcess);
  if (job) CloseHandle(job);
  return static_cast<int>(code);
}
