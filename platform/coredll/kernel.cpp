// Events, the store, the run-at-time registrations and the debug output.
#include <windows.h>
#include <wchar.h>

#include "coredll.h"
#include "coredll_private.h"
#include "device_log.h"

using namespace coredll;

namespace {

// Each half of the store figures is kept below 2 GB so that a caller's sum of
// the two still fits a DWORD, as on the handheld.
constexpr ULONGLONG kStoreFigureLimit = 0x7FFFFFFF;

// 3 GB comes out as 0x7FFFFFFF; two figures at the limit add up to 0xFFFFFFFE.
DWORD StoreFigure(ULONGLONG bytes) {
  return static_cast<DWORD>(bytes > kStoreFigureLimit ? kStoreFigureLimit : bytes);
}

}  // namespace

extern "C" {

BOOL WINAPI EventModify(HANDLE event, DWORD operation) {
  switch (operation) {
    case EVENT_SET:
      return SetEvent(event) ? TRUE : FALSE;
    case EVENT_RESET:
      return ResetEvent(event) ? TRUE : FALSE;
    case EVENT_PULSE:
      return PulseEvent(event) ? TRUE : FALSE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL WINAPI GetStoreInformation(STORE_INFORMATION* info) {
  ULARGE_INTEGER available, total, free;
  if (!info || !GetDiskFreeSpaceExW(L"\\", &available, &total, &free)) {
    // A failed disk query keeps its own error code; only a null info is reported as a bad
    // parameter.
    SetLastError(info ? GetLastError() : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The size reported is the space in use, total less free, not the whole volume.
  info->dwStoreSize = StoreFigure(total.QuadPart - free.QuadPart);
  info->dwFreeSize = StoreFigure(free.QuadPart);
  return TRUE;
}

// Each registration is a registry value named after the app, so an app holds one time and a later
// call replaces it. A null time removes the registration, and removing a missing one succeeds.
BOOL WINAPI CeRunAppAtTime(const wchar_t* app, const SYSTEMTIME* time) {
  if (!app || !app[0]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!time) {
    LONG rc = RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kRunAtTimeKey, app);
    platform::DeviceLog(kLogRunAtTimeRemoved, app);
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
  }
  FILETIME check;
  // The converted time is not used: the conversion only rejects impossible dates such as month 13.
  if (!SystemTimeToFileTime(time, &check)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (RegSetKeyValueW(HKEY_LOCAL_MACHINE, kRunAtTimeKey, app, REG_BINARY, time,
                      sizeof(SYSTEMTIME)) != ERROR_SUCCESS)
    return FALSE;
  platform::DeviceLog(kLogRunAtTimeSet, app, time->wYear,
                      time->wMonth, time->wDay, time->wHour, time->wMinute, time->wSecond);
  return TRUE;
}

// The handheld's debug output is, on the emulated device, the device log: one
// line per call, a closing line break ending the line rather than adding an
// empty one.
void WINAPI CoreOutputDebugStringW(const wchar_t* text) {
  if (!text) return;
  size_t chars = wcslen(text);
  while (chars && (text[chars - 1] == L'\n' || text[chars - 1] == L'\r')) --chars;
  platform::DeviceLog(L"%.*ls", static_cast<int>(chars), text);
}

}  // extern "C"
