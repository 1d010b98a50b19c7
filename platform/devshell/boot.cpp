#include "boot.h"

#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <string>
#include <vector>

#include "coredll.h"
#include "device_log.h"
#include "device_shell_private.h"

namespace devshell {
namespace {

// The device's "\Windows\" as a full path of the current (device) drive.
std::wstring WindowsFolder() {
  wchar_t full[MAX_PATH] = {};
  DWORD n = GetFullPathNameW(L"\\Windows\\", MAX_PATH, full, nullptr);
  // When the buffer is too small, the call returns the size it needs, so n >= MAX_PATH is a
  // failure. The empty result then matches no program.
  return n && n < MAX_PATH ? std::wstring(full) : std::wstring();
}

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
  // An empty prefix would match every path, so it is refused. The folder's trailing backslash
  // matters too: "C:\Windows\" does not match "C:\WindowsOld\a.exe".
  return !prefix.empty() && text.size() >= prefix.size() &&
         CompareStringOrdinal(text.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                              static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

int RunStartupFolder(HWND desktop) {
  const std::wstring folder = coredll::kStartupFolder;
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // The search promises no order, so the names are sorted by character code: "B.lnk" (66) starts
  // before "a.lnk" (97).
  std::sort(names.begin(), names.end());

  int started = 0;
  for (const std::wstring& name : names) {
    const std::wstring path = folder + L"\\" + name;
    SHELLEXECUTEINFOW sei = {};
    sei.cbSize = sizeof(sei);
    sei.hwnd = desktop;
    sei.lpFile = path.c_str();
    sei.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&sei)) continue;
    platform::DeviceLog(L"%ls%ls", kLogStartupRun, path.c_str());
    ++started;
  }
  return started;
}

int EndSuitePrograms() {
  const std::wstring windows = WindowsFolder();
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  std::vector<DWORD> ids;
  PROCESSENTRY32W entry = {};
  // Process32FirstW fails unless the size is set beforehand.
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (entry.th32ProcessID != GetCurrentProcessId()) ids.push_back(entry.th32ProcessID);
  CloseHandle(snapshot);

  int ended = 0;
  for (DWORD id : ids) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE,
                                 FALSE, id);
    // The process may have ended since the snapshot, or may not be open to this one; either way it
    // is passed over.
    if (!process) continue;
    wchar_t image[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (QueryFullProcessImageNameW(process, 0, image, &size) && StartsWithNoCase(image, windows) &&
        TerminateProcess(process, 0xFFFFFFFF)) {
      // TerminateProcess returns before the process is gone. The wait is limited to five seconds
      // for each, and the process is counted even if it runs out.
      WaitForSingleObject(process, 5000);
      ++ended;
    }
    CloseHandle(process);
  }
  return ended;
}

int StartShellAgain() {
  wchar_t self[MAX_PATH] = {};
  if (!GetModuleFileNameW(nullptr, self, MAX_PATH)) return 0;
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  // A new shell exits at once if it finds a task bar window, so the old one must be gone by the
  // time the copy looks.
  if (!CreateProcessW(self, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return 0;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return 1;
}

}  // namespace devshell
