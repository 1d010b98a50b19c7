// The alarm clock's time arithmetic: next occurrence, snooze times across
// day, month and year ends, the volume levels and the sound pauses.
#include "alarm_time.h"

#include <gtest/gtest.h>

using rousa::AlarmTime;

namespace {

// Leaves dayOfWeek at 0, so a weekday found in a result was computed by the code under test, not
// copied from the input.
AlarmTime At(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
  AlarmTime t = {};
  t.year = static_cast<uint16_t>(y);
  t.month = static_cast<uint16_t>(mo);
  t.day = static_cast<uint16_t>(d);
  t.hour = static_cast<uint16_t>(h);
  t.minute = static_cast<uint16_t>(mi);
  t.second = static_cast<uint16_t>(s);
  t.millisecond = static_cast<uint16_t>(ms);
  return t;
}

// The weekday comes separately because want, built by At, always holds 0 there. Seconds and
// milliseconds must be zero whatever want says: a due time lies on a whole minute.
void ExpectTime(const AlarmTime& want, int dayOfWeek, const AlarmTime& got) {
  EXPECT_EQ(want.year, got.year);
  EXPECT_EQ(want.month, got.month);
  EXPECT_EQ(want.day, got.day);
  EXPECT_EQ(dayOfWeek, got.dayOfWeek);
  EXPECT_EQ(want.hour, got.hour);
  EXPECT_EQ(want.minute, got.minute);
  EXPECT_EQ(0, got.second);
  EXPECT_EQ(0, got.millisecond);
}

TEST(AlarmTimeTest, NextOccurrenceIsTodayOnlyWhenStrictlyLater) {
  // The first two rows pin the boundary: at 06:59:59.999 a 7:00 alarm is due today, at exactly
  // 07:00:00.000 it has moved to tomorrow. 2028 has a 29 February, but 2100, divisible by 100 and
  // not by 400, goes straight to 1 March. Weekdays count from Sunday as 0, so 5 is a Friday.
  const struct {
    const char* name;
    AlarmTime now;
    int hour, minute;
    AlarmTime due;
    int dayOfWeek;
  } kCases[] = {
      {"a second before", At(2026, 12, 18, 6, 59, 59, 999), 7, 0, At(2026, 12, 18, 7, 0), 5},
      {"on the minute", At(2026, 12, 18, 7, 0, 0, 0), 7, 0, At(2026, 12, 19, 7, 0), 6},
      {"within the minute", At(2026, 12, 18, 7, 0, 30, 0), 7, 0, At(2026, 12, 19, 7, 0), 6},
      {"year end", At(2026, 12, 31, 22, 0), 8, 0, At(2027, 1, 1, 8, 0), 5},
      {"leap day", At(2028, 2, 28, 9, 0), 8, 30, At(2028, 2, 29, 8, 30), 2},
      {"no leap day in 2100", At(2100, 2, 28, 9, 0), 8, 30, At(2100, 3, 1, 8, 30), 1},
      {"midnight alarm", At(2026, 6, 30, 23, 59, 59), 0, 0, At(2026, 7, 1, 0, 0), 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ExpectTime(c.due, c.dayOfWeek, rousa::NextOccurrence(c.now, c.hour, c.minute));
  }
}

TEST(AlarmTimeTest, SnoozeRollsOverDaysMonthsAndYears) {
  // 23:58 plus 5 minutes passes midnight and gives 0:03 on the next date. The row adding 0 minutes
  // keeps the time yet still expects weekday 5, so that field is filled in even when nothing
  // moves.
  const struct {
    AlarmTime now;
    uint32_t minutes;
    AlarmTime due;
    int dayOfWeek;
  } kCases[] = {
      {At(2026, 12, 18, 23, 58), 5, At(2026, 12, 19, 0, 3), 6},
      {At(2026, 12, 31, 23, 58), 5, At(2027, 1, 1, 0, 3), 5},
      {At(2026, 4, 30, 23, 30), 60, At(2026, 5, 1, 0, 30), 5},
      {At(2026, 12, 18, 10, 0), 0, At(2026, 12, 18, 10, 0), 5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.now.day << "/" << c.now.month << " +" << c.minutes);
    ExpectTime(c.due, c.dayOfWeek, rousa::AddMinutes(c.now, c.minutes));
  }
}

TEST(AlarmTimeTest, TicksRoundTripAndInvalidDatesAreRefused) {
  // Starts at 1 so that the expected 0 proves the function wrote its result.
  uint64_t ticks = 1;
  ASSERT_EQ(1, rousa::ToTicks(At(1601, 1, 1, 0, 0), &ticks));
  EXPECT_EQ(0u, ticks);
  ASSERT_EQ(1, rousa::ToTicks(At(1970, 1, 1, 0, 0), &ticks));
  EXPECT_EQ(116444736000000000ULL, ticks);  // the file time of the Unix epoch
  // A tick is 100 ns, so 12345678 ticks are 1.2345678 s: 1 second and 234 milliseconds, with the
  // remaining 5678 ticks dropped.
  AlarmTime back = rousa::FromTicks(ticks + 12345678);
  EXPECT_EQ(1970, back.year);
  EXPECT_EQ(1, back.second);
  EXPECT_EQ(234, back.millisecond);
  EXPECT_EQ(4, back.dayOfWeek);  // a Thursday

  const AlarmTime kBad[] = {At(0, 0, 0, 8, 0), At(2026, 13, 1, 8, 0), At(2026, 2, 29, 8, 0),
                            At(2026, 1, 1, 24, 0), At(2026, 1, 1, 8, 60)};
  for (const AlarmTime& t : kBad) {
    SCOPED_TRACE(testing::Message() << t.year << "-" << t.month << "-" << t.day << " " << t.hour
                                    << ":" << t.minute);
    // A refused date must leave the caller's value alone, hence a marker that is checked
    // afterwards. NextOccurrence has no status to return and reports the same refusal as year 0.
    ticks = 7;
    EXPECT_EQ(0, rousa::ToTicks(t, &ticks));
    EXPECT_EQ(7u, ticks);
    EXPECT_EQ(0, rousa::NextOccurrence(t, 8, 0).year);
  }
}

TEST(AlarmTimeTest, VolumeLevelsAndTheListItemsThatShowThem) {
  // Level n is n tenths of 0xFFFF with halves rounded up: 6553.5 becomes 6554 and 32767.5 becomes
  // 32768.
  EXPECT_EQ(6554u, rousa::VolumeOfLevel(1));
  EXPECT_EQ(32768u, rousa::VolumeOfLevel(5));
  EXPECT_EQ(0xFFFFu, rousa::VolumeOfLevel(10));
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(10 - level, rousa::VolumeListIndex(rousa::VolumeOfLevel(level)));
  }
  // 0x8FFF is 36863, about 5.6 levels. It counts as level 5, not the nearer 6, and the list runs
  // from loudest to quietest, so the index is 10 - 5.
  EXPECT_EQ(5, rousa::VolumeListIndex(0x8FFF));  // the default shows as "5"
  EXPECT_EQ(0, rousa::VolumeListIndex(0xFFFFFFFF));
  EXPECT_EQ(9, rousa::VolumeListIndex(0));
}

TEST(AlarmTimeTest, SoundPauseShrinksBy10MsDownTo10Ms) {
  uint32_t pause = rousa::kStartSoundPause;
  pause = rousa::NextSoundPause(pause);
  EXPECT_EQ(990u, pause);
  // 97 further steps of 10 take 990 down to 20; the next gives 10, where the pause stays.
  for (int play = 2; play <= 98; ++play) pause = rousa::NextSoundPause(pause);
  EXPECT_EQ(20u, pause);
  EXPECT_EQ(10u, rousa::NextSoundPause(pause));
  EXPECT_EQ(10u, rousa::NextSoundPause(10));
}

}  // namespace
