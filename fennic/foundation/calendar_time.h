// Calendar time as a 32-bit count of seconds, and spans of seconds.
//
// The count runs from 1970-01-01 00:00:00 on the zone's standard-time axis:
// a local date and time becomes a count by the zone's standard bias alone,
// and a count breaks down by the same bias, so a value built from a local
// date and time breaks down into that same date and time in every season.
// Daylight saving is never applied (the count differs from true UTC by the
// daylight bias during summer time). The zone is read once, at the first
// conversion that can read it; when it cannot be read the bias is 0.
//
// Names in this file:
//   g_bUseDST   exported flag, 1; no conversion reads it
//   CTimeSpan   unsigned seconds, arithmetic modulo 2^32, unsigned comparisons
//   CTime       the count, with conversions from local fields, DOS, SYSTEMTIME, FILETIME
#pragma once
#include <windows.h>

#include <ctime>

#include "fennic_api.h"

// windows.h maps GetCurrentTime to GetTickCount for 16-bit sources; here it
// is CTime's member.
#ifdef GetCurrentTime
#undef GetCurrentTime
#endif

extern "C" FENNIC_API int g_bUseDST;

class FENNIC_API CTimeSpan {
 public:
  // Leaves the count unset.
  CTimeSpan() {}
  CTimeSpan(DWORD seconds) : m_span(seconds) {}
  CTimeSpan(LONG days, int hours, int minutes, int seconds);

  LONG GetDays() const { return static_cast<LONG>(m_span / 86400); }
  LONG GetTotalHours() const { return static_cast<LONG>(m_span / 3600); }
  int GetHours() const { return static_cast<int>(GetTotalHours() - GetDays() * 24); }
  LONG GetTotalMinutes() const { return static_cast<LONG>(m_span / 60); }
  int GetMinutes() const { return static_cast<int>(GetTotalMinutes() - GetTotalHours() * 60); }
  LONG GetTotalSeconds() const { return static_cast<LONG>(m_span); }
  int GetSeconds() const { return static_cast<int>(GetTotalSeconds() - GetTotalMinutes() * 60); }

  CTimeSpan operator+(CTimeSpan other) const { return CTimeSpan(m_span + other.m_span); }
  CTimeSpan operator-(CTimeSpan other) const { return CTimeSpan(m_span - other.m_span); }
  const CTimeSpan& operator+=(CTimeSpan other) {
    m_span += other.m_span;
    return *this;
  }
  const CTimeSpan& operator-=(CTimeSpan other) {
    m_span -= other.m_span;
    return *this;
  }
  int operator==(CTimeSpan other) const { return m_span == other.m_span; }
  int operator!=(CTimeSpan other) const { return m_span != other.m_span; }
  int operator<(CTimeSpan other) const { return m_span < other.m_span; }
  int operator>(CTimeSpan other) const { return m_span > other.m_span; }
  int operator<=(CTimeSpan other) const { return m_span <= other.m_span; }
  int operator>=(CTimeSpan other) const { return m_span >= other.m_span; }

 private:
  DWORD m_span;
};

class FENNIC_API CTime {
 public:
  // Leaves the count unset.
  CTime() {}
  CTime(DWORD seconds) : m_time(seconds) {}
  // Local date and time, month 1-12, full year; dst has no effect. Fields the
  // platform's calendar cannot hold give the count 0.
  CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
  // A DOS date and time (two-second resolution, years from 1980).
  CTime(WORD dosDate, WORD dosTime, int dst = -1);
  // A year before 1900 gives the count 0; milliseconds and weekday are ignored.
  CTime(const SYSTEMTIME& time, int dst = -1);
  // A UTC file time, taken to local time first; the count 0 when the platform
  // cannot convert it.
  CTime(const FILETIME& time, int dst = -1);

  // The local time now, to the second.
  static CTime GetCurrentTime();

  DWORD GetTime() const { return m_time; }
  // Breaks the count down. Into `out` when given (and returns it); else into
  // the library's one shared record, overwritten by the next breakdown. A
  // count the platform cannot convert gives a record of zeros.
  struct tm* GetLocalTm(struct tm* out = nullptr) const;
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  // 1 = Sunday .. 7 = Saturday.
  int GetDayOfWeek() const;
  // The breakdown as a SYSTEMTIME, milliseconds 0; returns 1.
  BOOL GetAsSystemTime(SYSTEMTIME& time) const;

  CTimeSpan operator-(CTime other) const { return CTimeSpan(m_time - other.m_time); }
  CTime operator+(CTimeSpan span) const { return CTime(m_time + Seconds(span)); }
  CTime operator-(CTimeSpan span) const { return CTime(m_time - Seconds(span)); }
  const CTime& operator+=(CTimeSpan span) {
    m_time += Seconds(span);
    return *this;
  }
  const CTime& operator-=(CTimeSpan span) {
    m_time -= Seconds(span);
    return *this;
  }
  int operator==(CTime other) const { return m_time == other.m_time; }
  int operator!=(CTime other) const { return m_time != other.m_time; }
  int operator<(CTime other) const { return m_time < other.m_time; }
  int operator>(CTime other) const { return m_time > other.m_time; }
  int operator<=(CTime other) const { return m_time <= other.m_time; }
  int operator>=(CTime other) const { return m_time >= other.m_time; }

 private:
  static DWORD Seconds(CTimeSpan span) { return static_cast<DWORD>(span.GetTotalSeconds()); }

  DWORD m_time;
};
