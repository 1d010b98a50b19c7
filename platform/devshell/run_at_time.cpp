#include "run_at_time.h"

#include <shellapi.h>

#include <string>
#include <vector>

#include "coredll.h"
#include "coredll_private.h"
#include "device_log.h"
#include "device_shell_private.h"

namespace devshell {
namespace {

// Whether the local time when lies at or before now.
bool IsDue(const SYSTEMTIME& when, const FILETIME& now) {
  // Both times are local and converted without a time zone shift, so they compare directly. An
  // impossible date fails to convert and is never due.
  FILETIME at;
  return SystemTimeToFileTime(&when, &at) && CompareFileTime(&at, &now) <= 0;
}

}  // namespace

int RunDueApps(HWND desktop) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, coredll::kRunAtTimeKey, 0, KEY_READ | KEY_SET_VALUE, &key) !=
      ERROR_SUCCESS)
    return 0;
  SYSTEMTIME local;
  GetLocalTime(&local);
  FILETIME now;
  SystemTimeToFileTime(&local, &now);

  // Names are collected first because deleting values during the enumeration would shift the
  // indexes.
  std::vector<std::wstring> due;
  for (DWORD i = 0;; ++i) {
    wchar_t name[MAX_PATH];
    DWORD nameSize = MAX_PATH, type = 0;
    SYSTEMTIME when = {};
    DWORD size = sizeof(when);
    LONG rc = RegEnumValueW(key, i, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(&when),
                            &size);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    // Anything but a SYSTEMTIME under a path's name is not a registration.
    if (rc == ERROR_SUCCESS && type == REG_BINARY && size == sizeof(when) && IsDue(when, now))
      due.push_back(name);
  }

  int started = 0;
  for (const std::wstring& app : due) {
    // Removed before the start, so a program that fails to start is not tried again, and one that
    // registers itself anew keeps the new entry.
    RegDeleteValueW(key, app.c_str());
    SHELLEXECUTEINFOW sei = {};
    sei.cbSize = sizeof(sei);
    sei.hwnd = desktop;
    sei.lpFile = app.c_str();
    sei.lpParameters = coredll::kRunAtTimeCommandLine;
    sei.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&sei)) continue;
    platform::DeviceLog(L"%ls%ls", kLogRunAtTime, app.c_str());
    ++started;
  }
  RegCloseKey(key);
  return started;
}

}  // namespace devshell
