#include "calendar_time.h"

#include <cstring>
#include <initializer_list>

int g_bUseDST = 1;

namespace {

constexpr LONGLONG kTicksPerSecond = 10000000;

// Process-wide conversion state, set up once without a lock (the conversions
// are not meant for several threads at once).
struct Calendar {
  bool epochKnown = false;
  ULONGLONG fileTime1970 = 0;      // 100 ns ticks from 1601 to 1970
  LONGLONG seconds1601To1970 = 0;  // the same in seconds
  bool zoneRead = false;
  LONGLONG standardBias = 0;  // seconds
  struct tm shared = {};
};

Calendar g_calendar;

ULONGLONG AsTicks(const FILETIME& ft) {
  return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

BOOL FileTimeOf(const SYSTEMTIME& st, ULONGLONG* ticks) {
  FILETIME ft;
  if (!SystemTimeToFileTime(&st, &ft)) return 0;
  *ticks = AsTicks(ft);
  return 1;
}

void KnowEpoch() {
  if (g_calendar.epochKnown) return;
  SYSTEMTIME epoch = {1970, 1, 4, 1, 0, 0, 0, 0};
  SYSTEMTIME origin = {1601, 1, 1, 1, 0, 0, 0, 0};
  ULONGLONG from1601 = 0, ticks1970 = 0;
  FileTimeOf(origin, &from1601);
  FileTimeOf(epoch, &ticks1970);
  g_calendar.fileTime1970 = ticks1970;
  g_calendar.seconds1601To1970 = static_cast<LONGLONG>(ticks1970 - from1601) / kTicksPerSecond;
  g_calendar.epochKnown = true;
}

// The zone's standard bias in seconds (local + bias = UTC), read at the first
// conversion that can read it; 0 until then.
LONGLONG StandardBias() {
  if (!g_calendar.zoneRead) {
    TIME_ZONE_INFORMATION zone;
    if (GetTimeZoneInformation(&zone) != TIME_ZONE_ID_INVALID) {
      LONGLONG bias = static_cast<LONGLONG>(zone.Bias) * 60;
      if (zone.StandardDate.wMonth != 0) bias += static_cast<LONGLONG>(zone.StandardBias) * 60;
      g_calendar.standardBias = bias;
      g_calendar.zoneRead = true;
    }
  }
  return g_calendar.zoneRead ? g_calendar.standardBias : 0;
}

// Whole days from 1 January of the same year; -1 when the platform rejects the date.
int DayOfYear(const SYSTEMTIME& st) {
  SYSTEMTIME newYear = {st.wYear, 1, 0, 1, 0, 0, 0, 0};
  ULONGLONG date, start;
  if (!FileTimeOf(st, &date) || !FileTimeOf(newYear, &start)) return -1;
  return static_cast<int>((date - start) / kTicksPerSecond / 86400);
}

// Local fields (month 1-12, full year) to the count on the standard-time
// axis; 0 when the platform's calendar cannot hold them.
DWORD CountOf(int year, int month, int day, int hour, int minute, int second) {
  // Fields beyond a WORD would wrap into valid-looking ones; the platform
  // judges the rest.
  for (int field : {year, month, day, hour, minute, second}) {
    if (field < 0 || field > 0xFFFF) return 0;
  }
  SYSTEMTIME st;
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDayOfWeek = 0;
  st.wDay = static_cast<WORD>(day);
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  st.wSecond = static_cast<WORD>(second);
  st.wMilliseconds = 0;
  ULONGLONG ticks;
  if (!FileTimeOf(st, &ticks)) return 0;
  KnowEpoch();
  LONGLONG seconds =
      static_cast<LONGLONG>(ticks - g_calendar.fileTime1970) / kTicksPerSecond + StandardBias();
  return static_cast<DWORD>(seconds);
}

// The count to local fields in the shared record (all zero on failure).
struct tm* BreakDown(DWORD count) {
  struct tm& out = g_calendar.shared;
  memset(&out, 0, sizeof(out));
  LONGLONG bias = StandardBias();
  KnowEpoch();
  LONGLONG seconds = static_cast<LONGLONG>(count) - bias + g_calendar.seconds1601To1970;
  if (seconds < 0) return &out;
  ULONGLONG ticks = static_cast<ULONGLONG>(seconds) * kTicksPerSecond;
  FILETIME ft = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME st;
  if (!FileTimeToSystemTime(&ft, &st)) return &out;
  out.tm_year = st.wYear - 1900;
  out.tm_mon = st.wMonth - 1;
  out.tm_wday = st.wDayOfWeek;
  out.tm_mday = st.wDay;
  out.tm_yday = DayOfYear(st);
  out.tm_hour = st.wHour;
  out.tm_min = st.wMinute;
  out.tm_sec = st.wSecond;
  out.tm_isdst = 0;
  return &out;
}

}  // namespace

CTimeSpan::CTimeSpan(LONG days, int hours, int minutes, int seconds) {
  // Unsigned arithmetic: the span wraps modulo 2^32 like every other.
  DWORD total = static_cast<DWORD>(days) * 24 + static_cast<DWORD>(hours);
  total = total * 60 + static_cast<DWORD>(minutes);
  m_span = total * 60 + static_cast<DWORD>(seconds);
}

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int)
    : m_time(CountOf(year, month, day, hour, minute, second)) {}

CTime::CTime(WORD dosDate, WORD dosTime, int)
    : m_time(CountOf(1980 + (dosDate >> 9), (dosDate >> 5) & 0x0F, dosDate & 0x1F,
                           dosTime >> 11, (dosTime >> 5) & 0x3F, (dosTime & 0x1F) * 2)) {}

CTime::CTime(const SYSTEMTIME& time, int)
    : m_time(time.wYear < 1900 ? 0
                               : CountOf(time.wYear, time.wMonth, time.wDay, time.wHour,
                                               time.wMinute, time.wSecond)) {}

CTime::CTime(const FILETIME& time, int dst) : m_time(0) {
  FILETIME local;
  SYSTEMTIME st;
  if (FileTimeToLocalFileTime(&time, &local) && FileTimeToSystemTime(&local, &st))
    m_time = CTime(st, dst).m_time;
}

CTime CTime::GetCurrentTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return CTime(CountOf(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                             now.wSecond));
}

struct tm* CTime::GetLocalTm(struct tm* out) const {
  struct tm* shared = BreakDown(m_time);
  if (!out) return shared;
  *out = *shared;
  return out;
}

int CTime::GetYear() const { return GetLocalTm()->tm_year + 1900; }
int CTime::GetMonth() const { return GetLocalTm()->tm_mon + 1; }
int CTime::GetDay() const { return GetLocalTm()->tm_mday; }
int CTime::GetHour() const { return GetLocalTm()->tm_hour; }
int CTime::GetMinute() const { return GetLocalTm()->tm_min; }
int CTime::GetSecond() const { return GetLocalTm()->tm_sec; }
int CTime::GetDayOfWeek() const { return GetLocalTm()->tm_wday + 1; }

BOOL CTime::GetAsSystemTime(SYSTEMTIME& time) const {
  const struct tm* t = GetLocalTm();
  time.wYear = static_cast<WORD>(t->tm_year + 1900);
  time.wMonth = static_cast<WORD>(t->tm_mon + 1);
  time.wDayOfWeek = static_cast<WORD>(t->tm_wday);
  time.wDay = static_cast<WORD>(t->tm_mday);
  time.wHour = static_cast<WORD>(t->tm_hour);
  time.wMinute = static_cast<WORD>(t->tm_min);
  time.wSecond = static_cast<WORD>(t->tm_sec);
  time.wMilliseconds = 0;
  return 1;
}
