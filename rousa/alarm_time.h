// Time arithmetic of the alarm clock, free of platform headers so that it is
// also built and tested natively.
//
// Names in this file:
//   AlarmTime         a local date and time, laid out like the platform's SYSTEMTIME
//   kTicksPerMinute   the file-time units (100 ns) of one minute; kTicksPerDay
//   ToTicks, FromTicks, NextOccurrence, AddMinutes
//   VolumeOfLevel, VolumeListIndex   the volume levels 1 to 10 of the alarm dialog
//   kStartSoundPause, NextSoundPause  the sound thread's shrinking pause
#pragma once
#include <cstdint>

namespace rousa {

// Year, month (1-12), day of week (0 = Sunday), day, hour, minute, second,
// millisecond, 16 bits each, in the order of the platform's record.
struct AlarmTime {
  uint16_t year;
  uint16_t month;
  uint16_t dayOfWeek;
  uint16_t day;
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
  uint16_t millisecond;
};
static_assert(sizeof(AlarmTime) == 16, "AlarmTime has the 16-byte layout of SYSTEMTIME");

constexpr uint64_t kTicksPerMinute = 600000000ULL;
constexpr uint64_t kTicksPerDay = 24 * 60 * kTicksPerMinute;

// The time as units of 100 ns since 1601-01-01 00:00; 0 (and *ticks left
// alone) for a date before 1601 or a field out of range.
int ToTicks(const AlarmTime& t, uint64_t* ticks);
// The date and time of a tick count, with its day of week.
AlarmTime FromTicks(uint64_t ticks);

// When an alarm at hour:minute is next due after now: today at that minute
// (second 0) if that is strictly later, otherwise the same minute tomorrow.
// An invalid now yields an all-zero time.
AlarmTime NextOccurrence(const AlarmTime& now, int hour, int minute);
// t plus a number of minutes, rolling over days, months and years.
AlarmTime AddMinutes(const AlarmTime& t, uint32_t minutes);

// The wave-out volume stored for level 1 to 10 (level 10 is 0xFFFF).
uint32_t VolumeOfLevel(int level);
// The item of the list "10", "9", ..., "1" that shows a stored volume.
int VolumeListIndex(uint32_t volume);

// The sound thread's pause before it is first lowered, and the pause after
// the next play: 10 ms less, but never below 10 ms.
constexpr uint32_t kStartSoundPause = 1000;
uint32_t NextSoundPause(uint32_t pause);

}  // namespace rousa
