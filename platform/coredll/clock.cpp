// The time calls, under their desktop names, answered from the device clock
// (device_clock.h): reading it, setting it as the control panel does, and the
// time and date texts of "now".
#include <windows.h>

#include "coredll.h"
#include "coredll_private.h"
#include "device_clock.h"
#include "device_log.h"

using namespace coredll;

namespace {

void LogClockSet() {
  SYSTEMTIME now;
  platform::DeviceClockLocalTime(&now);
  platform::DeviceLog(kLogClockSet, now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                      now.wSecond);
}

// The time given, or the device clock's local time in now when none is.
const SYSTEMTIME* OrNow(const SYSTEMTIME* time, SYSTEMTIME* now) {
  if (time) return time;
  platform::DeviceClockLocalTime(now);
  return now;
}

}  // namespace

extern "C" {

void WINAPI CoreGetLocalTime(SYSTEMTIME* now) {
  if (now) platform::DeviceClockLocalTime(now);
}

void WINAPI CoreGetSystemTime(SYSTEMTIME* now) {
  if (now) platform::DeviceClockSystemTime(now);
}

void WINAPI CoreGetSystemTimeAsFileTime(FILETIME* now) {
  if (now) platform::DeviceClockFileTime(now);
}

BOOL WINAPI CoreSetLocalTime(const SYSTEMTIME* time) {
  if (!platform::SetDeviceClockLocalTime(time)) return FALSE;
  LogClockSet();
  return TRUE;
}

BOOL WINAPI CoreSetSystemTime(const SYSTEMTIME* time) {
  if (!platform::SetDeviceClockSystemTime(time)) return FALSE;
  LogClockSet();
  return TRUE;
}

// With no time given, the texts are of the device clock's local time.
int WINAPI CoreGetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time,
                              const wchar_t* format, wchar_t* text, int size) {
  SYSTEMTIME now;
  return GetTimeFormatW(locale, flags, OrNow(time, &now), format, text, size);
}

int WINAPI CoreGetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date,
                              const wchar_t* format, wchar_t* text, int size) {
  SYSTEMTIME now;
  return GetDateFormatW(locale, flags, OrNow(date, &now), format, text, size);
}

}  // extern "C"
