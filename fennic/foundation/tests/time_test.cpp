// CTime and CTimeSpan in a zone with daylight saving. This executable runs
// with the device's zone set to Central European time for its process (the
// emulated device takes its zone from the host's TZ of each process; the
// platform's SetTimeZoneInformation is refused here), so the first test
// checks that the zone really is the one the tables were worked out for.
#include <windows.h>

#include <time.h>

#include <gtest/gtest.h>

#include "calendar_time.h"
#include "device_test.h"

namespace {

// Central European time: standard bias -60 minutes, summer time -60 more.
constexpr LONG kStandardBiasSeconds = -3600;

struct Fields {
  int year, month, day, hour, minute, second;
};

// The count worked out by the C library's calendar: the fields taken as if
// they were UTC, plus the standard bias.
DWORD ReferenceCount(const Fields& f) {
  struct tm t = {};
  t.tm_year = f.year - 1900;
  t.tm_mon = f.month - 1;
  t.tm_mday = f.day;
  t.tm_hour = f.hour;
  t.tm_min = f.minute;
  t.tm_sec = f.second;
  return static_cast<DWORD>(_mkgmtime64(&t) + kStandardBiasSeconds);
}

// Seconds since 1970 of the true UTC instant of a local wall time, by the platform.
LONGLONG TrueUtcSeconds(const Fields& f) {
  SYSTEMTIME local = {static_cast<WORD>(f.year),   static_cast<WORD>(f.month),
                      0,                           static_cast<WORD>(f.day),
                      static_cast<WORD>(f.hour),   static_cast<WORD>(f.minute),
                      static_cast<WORD>(f.second), 0};
  SYSTEMTIME utc;
  EXPECT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc));
  struct tm t = {};
  t.tm_year = utc.wYear - 1900;
  t.tm_mon = utc.wMonth - 1;
  t.tm_mday = utc.wDay;
  t.tm_hour = utc.wHour;
  t.tm_min = utc.wMinute;
  t.tm_sec = utc.wSecond;
  return _mkgmtime64(&t);
}

void ExpectBreaksDownTo(const CTime& time, const Fields& f) {
  struct tm got;
  ASSERT_EQ(&got, time.GetLocalTm(&got));
  EXPECT_EQ(f.year - 1900, got.tm_year);
  EXPECT_EQ(f.month - 1, got.tm_mon);
  EXPECT_EQ(f.day, got.tm_mday);
  EXPECT_EQ(f.hour, got.tm_hour);
  EXPECT_EQ(f.minute, got.tm_min);
  EXPECT_EQ(f.second, got.tm_sec);
  EXPECT_EQ(0, got.tm_isdst);
  // Weekday and day of the year by the C library.
  struct tm reference = {};
  reference.tm_year = f.year - 1900;
  reference.tm_mon = f.month - 1;
  reference.tm_mday = f.day;
  __time64_t seconds = _mkgmtime64(&reference);
  reference = *_gmtime64(&seconds);
  EXPECT_EQ(reference.tm_wday, got.tm_wday);
  EXPECT_EQ(reference.tm_yday, got.tm_yday);
}

TEST(TimeTest, TheProcessRunsInAZoneWithDaylightSaving) {
  TIME_ZONE_INFORMATION zone;
  DWORD id = GetTimeZoneInformation(&zone);
  ASSERT_TRUE(id == TIME_ZONE_ID_STANDARD || id == TIME_ZONE_ID_DAYLIGHT)
      << id << ": run with TZ=Europe/Berlin";
  EXPECT_EQ(-60, zone.Bias);
  EXPECT_NE(0, zone.DaylightDate.wMonth);
  EXPECT_EQ(-60, zone.DaylightBias);
  EXPECT_EQ(1, g_bUseDST);
}

TEST(TimeTest, LocalFieldsGiveTheStandardAxisCountAndBreakDownUnchanged) {
  // Worked out by hand: (days since 1970 x 86400 + seconds of the day) - 3600.
  const struct {
    Fields fields;
    DWORD count;
  } kTable[] = {
      {{2003, 7, 15, 12, 0, 0}, 1058266800u},   // summer
      {{2003, 1, 15, 12, 0, 0}, 1042628400u},   // winter
      {{1970, 1, 4, 0, 0, 0}, 255600u},
      {{2004, 2, 29, 23, 59, 59}, 1078095599u},  // leap day
      {{2038, 1, 19, 3, 14, 7}, 2147480047u},    // past the signed 32-bit end in UTC
  };
  for (const auto& row : kTable) {
    const Fields& f = row.fields;
    SCOPED_TRACE(testing::Message() << f.year << "-" << f.month << "-" << f.day);
    CTime time(f.year, f.month, f.day, f.hour, f.minute, f.second, f.month >= 4 && f.month <= 9);
    EXPECT_EQ(row.count, time.GetTime());
    EXPECT_EQ(row.count, ReferenceCount(f));
    ExpectBreaksDownTo(time, f);
  }

  // Every month of two years, and the hours around both changes of season
  // (including the skipped and the repeated hour), against the C library.
  for (int year : {2003, 2024}) {
    for (int month = 1; month <= 12; ++month) {
      for (Fields f : {Fields{year, month, 1, 0, 0, 0}, Fields{year, month, 28, 23, 59, 58}}) {
        SCOPED_TRACE(testing::Message() << year << "-" << month << "-" << f.day);
        CTime time(f.year, f.month, f.day, f.hour, f.minute, f.second, 0);
        EXPECT_EQ(ReferenceCount(f), time.GetTime());
        ExpectBreaksDownTo(time, f);
      }
    }
  }
  for (Fields f : {Fields{2003, 3, 30, 2, 30, 0}, Fields{2003, 10, 26, 2, 30, 0},
                   Fields{2003, 10, 26, 3, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << f.month << "-" << f.day << " " << f.hour << ":" << f.minute);
    CTime time(f.year, f.month, f.day, f.hour, f.minute, f.second, 1);
    EXPECT_EQ(ReferenceCount(f), time.GetTime());
    ExpectBreaksDownTo(time, f);
  }
}

TEST(TimeTest, SummerAndWinterNoonAre181DaysApartAndOnlySummerDiffersFromUtc) {
  CTime summer(2003, 7, 15, 12, 0, 0, 1);
  CTime winter(2003, 1, 15, 12, 0, 0, 0);
  EXPECT_EQ(12, summer.GetHour());
  EXPECT_EQ(12, winter.GetHour());
  CTimeSpan between = summer - winter;
  EXPECT_EQ(181, between.GetDays());
  EXPECT_EQ(0, between.GetHours());
  // No daylight bias is applied: in summer the count is an hour past true UTC.
  EXPECT_EQ(TrueUtcSeconds({2003, 1, 15, 12, 0, 0}), static_cast<LONGLONG>(winter.GetTime()));
  EXPECT_EQ(TrueUtcSeconds({2003, 7, 15, 12, 0, 0}) + 3600, static_cast<LONGLONG>(summer.GetTime()));
}

TEST(TimeTest, FieldAccessorsAndSystemTime) {
  CTime sunday(1970, 1, 4, 0, 0, 0, 0);
  EXPECT_EQ(1, sunday.GetDayOfWeek());
  CTime time(2003, 2, 15, 13, 45, 30, 0);
  EXPECT_EQ(2003, time.GetYear());
  EXPECT_EQ(2, time.GetMonth());
  EXPECT_EQ(15, time.GetDay());
  EXPECT_EQ(13, time.GetHour());
  EXPECT_EQ(45, time.GetMinute());
  EXPECT_EQ(30, time.GetSecond());
  EXPECT_EQ(7, time.GetDayOfWeek());  // a Saturday

  SYSTEMTIME st;
  memset(&st, 0xCC, sizeof(st));
  EXPECT_EQ(1, time.GetAsSystemTime(st));
  EXPECT_EQ(2003, st.wYear);
  EXPECT_EQ(2, st.wMonth);
  EXPECT_EQ(6, st.wDayOfWeek);
  EXPECT_EQ(15, st.wDay);
  EXPECT_EQ(13, st.wHour);
  EXPECT_EQ(45, st.wMinute);
  EXPECT_EQ(30, st.wSecond);
  EXPECT_EQ(0, st.wMilliseconds);
  EXPECT_EQ(time.GetTime(), CTime(st).GetTime());
}

TEST(TimeTest, DosSystemAndFileTimes) {
  // Date 11855: day 15, month 2, year 1980 + 23; time 24576: 12:00:00.
  CTime dos(static_cast<WORD>(11855), static_cast<WORD>(24576), 0);
  EXPECT_EQ(CTime(2003, 2, 15, 12, 0, 0, 0).GetTime(), dos.GetTime());
  // Two-second resolution: 0x1F is 62 seconds, which no calendar holds.
  EXPECT_EQ(CTime(2003, 2, 15, 12, 0, 58, 0).GetTime(), CTime(WORD(11855), WORD(24576 | 29), 0).GetTime());

  const struct {
    WORD year;
    bool zero;
  } kYears[] = {{1899, true}, {1900, false}, {1601, true}};
  for (const auto& y : kYears) {
    SCOPED_TRACE(y.year);
    SYSTEMTIME st = {y.year, 6, 0, 1, 12, 0, 0, 0};
    EXPECT_EQ(y.zero, CTime(st, 0).GetTime() == 0);
  }

  // A UTC file time is taken to local wall time by the zone's bias of today
  // (the platform's rule for file times), whatever the file time's season.
  TIME_ZONE_INFORMATION zone;
  DWORD id = GetTimeZoneInformation(&zone);
  LONG biasNow = zone.Bias + (id == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightBias : zone.StandardBias);
  SYSTEMTIME utc = {2003, 7, 2, 15, 10, 0, 0, 0};  // 10:00 UTC, a Tuesday
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&utc, &ft));
  CTime wall = CTime(2003, 7, 15, 10, 0, 0, 0) + CTimeSpan(static_cast<DWORD>(-biasNow * 60));
  EXPECT_EQ(wall.GetTime(), CTime(ft, 0).GetTime());
  FILETIME beyond = {0, 0x80000000u};
  EXPECT_EQ(0u, CTime(beyond, 0).GetTime());
}

TEST(TimeTest, FieldsOutsideTheCalendarGiveZero) {
  const Fields kBad[] = {{2003, 13, 1, 0, 0, 0}, {2003, 2, 30, 0, 0, 0}, {2003, 1, 1, 24, 0, 0},
                         {2003 + 65536, 1, 1, 0, 0, 0}, {2003, 1 + 65536, 1, 0, 0, 0}};
  for (const Fields& f : kBad) {
    SCOPED_TRACE(testing::Message() << f.year << "-" << f.month << "-" << f.day << " " << f.hour);
    EXPECT_EQ(0u, CTime(f.year, f.month, f.day, f.hour, f.minute, f.second, 0).GetTime());
  }
}

TEST(TimeTest, BreakdownWithoutARecordSharesOneRecord) {
  CTime first(2003, 1, 15, 12, 0, 0, 0);
  CTime second(1999, 12, 31, 23, 59, 59, 0);
  struct tm* a = first.GetLocalTm();
  EXPECT_EQ(103, a->tm_year);
  struct tm* b = second.GetLocalTm(nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(99, a->tm_year);
  struct tm own;
  EXPECT_EQ(&own, first.GetLocalTm(&own));
  EXPECT_EQ(103, own.tm_year);
  EXPECT_EQ(103, a->tm_year);
}

TEST(TimeTest, CurrentTimeIsTheLocalClockToTheSecond) {
  // Retried when the clock passes a second between the two readings.
  for (int attempt = 0; attempt < 5; ++attempt) {
    SYSTEMTIME before, after;
    GetLocalTime(&before);
    CTime now = CTime::GetCurrentTime();
    GetLocalTime(&after);
    if (before.wSecond != after.wSecond) continue;
    SYSTEMTIME got;
    now.GetAsSystemTime(got);
    EXPECT_EQ(before.wYear, got.wYear);
    EXPECT_EQ(before.wMonth, got.wMonth);
    EXPECT_EQ(before.wDay, got.wDay);
    EXPECT_EQ(before.wHour, got.wHour);
    EXPECT_EQ(before.wMinute, got.wMinute);
    EXPECT_EQ(before.wSecond, got.wSecond);
    return;
  }
  FAIL() << "the clock never held still for a reading";
}

TEST(TimeSpanTest, PartsOfASpan) {
  const struct {
    CTimeSpan span;
    LONG days;
    int hours, minutes, seconds;
    LONG totalHours, totalMinutes, totalSeconds;
  } kCases[] = {
      {CTimeSpan(1, 2, 3, 4), 1, 2, 3, 4, 26, 1563, 93784},
      {CTimeSpan(0, 0, 0, 59), 0, 0, 0, 59, 0, 0, 59},
      {CTimeSpan(0, 25, 61, 61), 1, 2, 2, 1, 26, 1562, 93721},
      {CTimeSpan(DWORD{86400 * 3}), 3, 0, 0, 0, 72, 4320, 259200},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.totalSeconds);
    EXPECT_EQ(c.days, c.span.GetDays());
    EXPECT_EQ(c.hours, c.span.GetHours());
    EXPECT_EQ(c.minutes, c.span.GetMinutes());
    EXPECT_EQ(c.seconds, c.span.GetSeconds());
    EXPECT_EQ(c.totalHours, c.span.GetTotalHours());
    EXPECT_EQ(c.totalMinutes, c.span.GetTotalMinutes());
    EXPECT_EQ(c.totalSeconds, c.span.GetTotalSeconds());
  }
}

TEST(TimeSpanTest, ArithmeticWrapsAndComparisonsAreUnsigned) {
  CTime later(1000000);
  CTime earlier = later - CTimeSpan(DWORD{60});
  EXPECT_EQ(999940u, earlier.GetTime());
  CTimeSpan backwards = earlier - later;
  EXPECT_EQ(static_cast<LONG>(0xFFFFFFC4u), backwards.GetTotalSeconds());
  CTimeSpan day(1, 0, 0, 0);
  EXPECT_TRUE(backwards > day);
  EXPECT_FALSE(backwards < day);
  EXPECT_TRUE(later - earlier < day);
  EXPECT_TRUE(backwards + CTimeSpan(DWORD{60}) == CTimeSpan(DWORD{0}));

  CTime t(0xFFFFFFF0u);
  t += CTimeSpan(DWORD{0x20});
  EXPECT_EQ(0x10u, t.GetTime());
  EXPECT_TRUE(t < CTime(0xFFFFFFF0u));
  t -= CTimeSpan(DWORD{0x20});
  EXPECT_TRUE(t == CTime(0xFFFFFFF0u));
  EXPECT_TRUE(t >= later && t != later && later <= t);

  CTimeSpan s(DWORD{10});
  s += CTimeSpan(DWORD{5});
  s -= CTimeSpan(DWORD{20});
  EXPECT_EQ(0xFFFFFFFBu, static_cast<DWORD>(s.GetTotalSeconds()));
  EXPECT_TRUE(s >= CTimeSpan(DWORD{5}) && s != CTimeSpan(DWORD{5}) && CTimeSpan(DWORD{5}) <= s);
}

// The device clock, set apart from this machine's, is the one CTime reads.
using DeviceClockTest = harness::DeviceTest;

TEST_F(DeviceClockTest, CurrentTimeIsTheDeviceClock) {
  SYSTEMTIME set = {2026, 12, 4, 31, 23, 59, 50, 0};
  ASSERT_TRUE(SetLocalTime(&set));  // coredll's: the device clock
  CTime now = CTime::GetCurrentTime();
  EXPECT_EQ(2026, now.GetYear());
  EXPECT_EQ(12, now.GetMonth());
  EXPECT_EQ(31, now.GetDay());
  EXPECT_EQ(23, now.GetHour());
  EXPECT_EQ(59, now.GetMinute());
  EXPECT_GE(now.GetSecond(), 50);
  EXPECT_LE(now.GetSecond(), 52);
}

}  // namespace
