/*
 * Does calendar arithmetic by turning a date and time into one count of 100 ns units since 1601,
 * adding or comparing there, and turning the result back into fields. ToTicks checks the input,
 * and NextOccurrence and AddMinutes pass its refusal on as an all-zero time. The volume and pause
 * functions are separate integer formulas, and nothing here keeps state between calls.
 */
#include "alarm_time.h"

namespace rousa {

namespace {

constexpr uint64_t kTicksPerMs = 10000;
constexpr uint64_t kTicksPerSecond = 1000 * kTicksPerMs;
constexpr uint64_t kTicksPerHour = 60 * kTicksPerMinute;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days from 1601-01-01 to the first of January of year y (y >= 1601).
int64_t DaysBeforeYear(int y) {
  // The last three terms count the leap days of the n years before y: for 1605, n is 4 and the
  // result is 4 * 365 + 1 = 1461.
  int64_t n = y - 1601;
  return n * 365 + n / 4 - n / 100 + n / 400;
}

}  // namespace

int ToTicks(const AlarmTime& t, uint64_t* ticks) {
  // The month is tested before the day because DaysInMonth indexes its table with month - 1.
  if (t.year < 1601 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59 ||
      t.millisecond > 999)
    return 0;
  int64_t days = DaysBeforeYear(t.year);
  for (int m = 1; m < t.month; ++m) days += DaysInMonth(t.year, m);
  days += t.day - 1;
  *ticks = static_cast<uint64_t>(days) * kTicksPerDay + t.hour * kTicksPerHour +
           t.minute * kTicksPerMinute + t.second * kTicksPerSecond + t.millisecond * kTicksPerMs;
  return 1;
}

AlarmTime FromTicks(uint64_t ticks) {
  AlarmTime t = {};
  uint64_t days = ticks / kTicksPerDay;
  uint64_t rest = ticks % kTicksPerDay;
  t.dayOfWeek = static_cast<uint16_t>((days + 1) % 7);  // 1601-01-01 was a Monday
  // A year count of at most 30828 keeps every 64-bit tick count in range.
  int y = 1601 + static_cast<int>(days / 366);
  while (static_cast<uint64_t>(DaysBeforeYear(y + 1)) <= days) ++y;
  int64_t dayOfYear = static_cast<int64_t>(days) - DaysBeforeYear(y);
  int m = 1;
  while (dayOfYear >= DaysInMonth(y, m)) dayOfYear -= DaysInMonth(y, m++);
  t.year = static_cast<uint16_t>(y);
  t.month = static_cast<uint16_t>(m);
  t.day = static_cast<uint16_t>(dayOfYear + 1);
  t.hour = static_cast<uint16_t>(rest / kTicksPerHour);
  t.minute = static_cast<uint16_t>(rest % kTicksPerHour / kTicksPerMinute);
  t.second = static_cast<uint16_t>(rest % kTicksPerMinute / kTicksPerSecond);
  t.millisecond = static_cast<uint16_t>(rest % kTicksPerSecond / kTicksPerMs);
  return t;
}

AlarmTime NextOccurrence(const AlarmTime& now, int hour, int minute) {
  AlarmTime due = now;
  due.hour = static_cast<uint16_t>(hour);
  due.minute = static_cast<uint16_t>(minute);
  due.second = 0;
  due.millisecond = 0;
  uint64_t nowTicks = 0, dueTicks = 0;
  if (!ToTicks(now, &nowTicks) || !ToTicks(due, &dueTicks)) return AlarmTime{};
  // At 08:00:30 an 08:00 alarm is already past, so it moves to tomorrow; an exact match does too.
  if (dueTicks > nowTicks) return FromTicks(dueTicks);
  return FromTicks(dueTicks + kTicksPerDay);
}

AlarmTime AddMinutes(const AlarmTime& t, uint32_t minutes) {
  uint64_t ticks = 0;
  if (!ToTicks(t, &ticks)) return AlarmTime{};
  return FromTicks(ticks + minutes * kTicksPerMinute);
}

uint32_t VolumeOfLevel(int level) {
  // The added 1 makes up for the truncating division, so that VolumeListIndex finds the level
  // again: level 3 gives 19661, and 196610 / 65535 is 3, where 19660 would give 2. Level 10 comes
  // to 65536, hence the cap.
  uint32_t v = static_cast<uint32_t>(level) * 65535 / 10 + 1;
  return v > 0xFFFF ? 0xFFFF : v;
}

int VolumeListIndex(uint32_t volume) {
  // Volume 0 gives 10, one past the last item, and is held at 9.
  int index = 10 - static_cast<int>(static_cast<uint64_t>(volume) * 10 / 65535);
  if (index < 0) return 0;
  return index > 9 ? 9 : index;
}

uint32_t NextSoundPause(uint32_t pause) { return pause < 20 ? 10 : pause - 10; }

}  // namespace rousa
