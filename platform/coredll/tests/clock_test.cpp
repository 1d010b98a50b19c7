// The device clock as programs read and set it: through the desktop's time
// calls, which coredll answers, never touching this machine's clock.
#include <windows.h>

#include <cmath>
#include <string>

#include "coredll.h"
#include "coredll_private.h"
#include "device_test.h"

namespace {

using harness::DeviceLogText;
using harness::DeviceTest;
using harness::Narrow;
using harness::TimeOf;

ULONGLONG Ticks(const SYSTEMTIME& t) {
  FILETIME ft;
  if (!SystemTimeToFileTime(&t, &ft)) return 0;
  return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// Seconds from a to b.
double SecondsBetween(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return (static_cast<double>(Ticks(b)) - static_cast<double>(Ticks(a))) / 1e7;
}

// This machine's local time, from kernel32 itself rather than coredll.
SYSTEMTIME HostLocalTime() {
  typedef void(WINAPI * GetLocalTimeFn)(SYSTEMTIME*);
  auto host = reinterpret_cast<GetLocalTimeFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetLocalTime")));
  SYSTEMTIME t = {};
  if (host) host(&t);
  return t;
}

std::wstring Text(int (WINAPI *format)(LCID, DWORD, const SYSTEMTIME*, const wchar_t*, wchar_t*, int),
                  const wchar_t* picture) {
  wchar_t text[64] = {};
  format(LOCALE_USER_DEFAULT, 0, nullptr, picture, text, 64);
  return text;
}

using ClockTest = DeviceTest;

TEST_F(ClockTest, SetLocalTimeSetsTheDeviceClockWhichRunsOnFromThere) {
  SYSTEMTIME set = TimeOf(2026, 12, 31, 23, 59, 50);
  ASSERT_TRUE(SetLocalTime(&set));
  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_GE(SecondsBetween(set, now), 0.0);
  EXPECT_LT(SecondsBetween(set, now), 2.0);
  EXPECT_GT(fabs(SecondsBetween(set, HostLocalTime())), 10.0)
      << "this machine's clock moved with the device's";

  // UTC, the file time and local time are one clock, through the device's zone.
  SYSTEMTIME utc, wantUtc;
  GetSystemTime(&utc);
  ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &now, &wantUtc));
  EXPECT_LT(SecondsBetween(wantUtc, utc), 1.0);
  EXPECT_GE(SecondsBetween(wantUtc, utc), 0.0);
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  SYSTEMTIME fromFileTime;
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &fromFileTime));
  EXPECT_LT(SecondsBetween(utc, fromFileTime), 1.0);

  // Texts of "now" are the device's.
  EXPECT_EQ(L"2026-12-31", Text(GetDateFormatW, L"yyyy'-'MM'-'dd"));
  EXPECT_EQ(L"23:59", Text(GetTimeFormatW, L"HH':'mm"));

  Sleep(1100);
  SYSTEMTIME later;
  GetLocalTime(&later);
  EXPECT_GE(SecondsBetween(now, later), 1.0);
  EXPECT_LT(SecondsBetween(now, later), 3.0);
  EXPECT_NE(std::string::npos, DeviceLogText().find("clock: set to 2026-12-31 23:59:50"))
      << DeviceLogText();
}

TEST_F(ClockTest, SetSystemTimeTakesUtc) {
  SYSTEMTIME utc = TimeOf(2030, 6, 15, 8, 30, 0);
  ASSERT_TRUE(SetSystemTime(&utc));
  SYSTEMTIME now, local, wantLocal;
  GetSystemTime(&now);
  EXPECT_GE(SecondsBetween(utc, now), 0.0);
  EXPECT_LT(SecondsBetween(utc, now), 2.0);
  GetLocalTime(&local);
  ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &now, &wantLocal));
  EXPECT_LT(SecondsBetween(wantLocal, local), 1.0);
}

TEST_F(ClockTest, TimeThatIsNoRealDateIsRefusedAndTheClockStays) {
  SYSTEMTIME set = TimeOf(2026, 12, 31, 12, 0, 0);
  ASSERT_TRUE(SetLocalTime(&set));
  const struct {
    const char* what;
    SYSTEMTIME time;
  } kCases[] = {
      {"month 13", TimeOf(2026, 13, 1, 0, 0, 0)},  {"day 32", TimeOf(2026, 1, 32, 0, 0, 0)},
      {"30 February", TimeOf(2026, 2, 30, 0, 0, 0)}, {"hour 24", TimeOf(2026, 1, 1, 24, 0, 0)},
      {"minute 60", TimeOf(2026, 1, 1, 0, 60, 0)},  {"month 0", TimeOf(2026, 0, 1, 0, 0, 0)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SetLocalTime(&c.time));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SetSystemTime(&c.time));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  }
  EXPECT_FALSE(SetLocalTime(nullptr));
  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_LT(SecondsBetween(set, now), 2.0);
  EXPECT_GE(SecondsBetween(set, now), 0.0);
}

TEST_F(ClockTest, WithoutAnOffsetTheDeviceFollowsThisMachine) {
  SYSTEMTIME set = TimeOf(2001, 1, 1, 0, 0, 0);
  ASSERT_TRUE(SetLocalTime(&set));
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, coredll::kDeviceKey,
                                              coredll::kClockOffsetValue));
  SYSTEMTIME device, host = HostLocalTime();
  GetLocalTime(&device);
  EXPECT_LT(SecondsBetween(host, device), 1.0);
  EXPECT_GE(SecondsBetween(host, device), 0.0);
}

}  // namespace
