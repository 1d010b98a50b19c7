#include "device_clock.h"

#include "coredll.h"
#include "coredll_private.h"

namespace platform {
namespace {

// This machine's UTC in 100 ns ticks from 1601, read from the kernel itself:
// a program that links coredll first has its kernel32 time calls answered by
// the device clock, so they cannot be the source here.
LONGLONG HostTicks() {
  typedef LONG(WINAPI * QueryFn)(LARGE_INTEGER*);
  static QueryFn query = reinterpret_cast<QueryFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemTime")));
  LARGE_INTEGER now = {};
  if (query) query(&now);
  return now.QuadPart;
}

// The device's distance from this machine's clock; 0 when none is kept.
LONGLONG Offset() {
  LONGLONG offset = 0;
  DWORD size = sizeof(offset);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, coredll::kDeviceKey, coredll::kClockOffsetValue,
                   RRF_RT_REG_QWORD, nullptr, &offset, &size) != ERROR_SUCCESS)
    return 0;
  return offset;
}

}  // namespace

void DeviceClockFileTime(FILETIME* now) {
  LONGLONG ticks = HostTicks() + Offset();
  // A clock set to its last second runs into the end of the calendar; it
  // stays there rather than wrapping to 1601.
  if (ticks < 0) ticks = 0;
  now->dwLowDateTime = static_cast<DWORD>(ticks);
  now->dwHighDateTime = static_cast<DWORD>(static_cast<ULONGLONG>(ticks) >> 32);
}

void DeviceClockSystemTime(SYSTEMTIME* now) {
  FILETIME ft;
  DeviceClockFileTime(&ft);
  FileTimeToSystemTime(&ft, now);
}

void DeviceClockLocalTime(SYSTEMTIME* now) {
  SYSTEMTIME utc;
  DeviceClockSystemTime(&utc);
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, now)) *now = utc;
}

BOOL SetDeviceClockSystemTime(const SYSTEMTIME* utc) {
  FILETIME ft;
  if (!utc || !SystemTimeToFileTime(utc, &ft)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const LONGLONG target =
      static_cast<LONGLONG>((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
  const LONGLONG offset = target - HostTicks();
  LONG rc = RegSetKeyValueW(HKEY_LOCAL_MACHINE, coredll::kDeviceKey, coredll::kClockOffsetValue,
                            REG_QWORD, &offset, sizeof(offset));
  if (rc != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(rc));
    return FALSE;
  }
  return TRUE;
}

BOOL SetDeviceClockLocalTime(const SYSTEMTIME* local) {
  SYSTEMTIME utc;
  if (!local || !TzSpecificLocalTimeToSystemTime(nullptr, local, &utc)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return SetDeviceClockSystemTime(&utc);
}

BOOL FollowHostClock() {
  LONG rc = RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, coredll::kDeviceKey, coredll::kClockOffsetValue);
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

}  // namespace platform
