// The lock screen's arithmetic: clock hands, calendar cells, the failed-attempt
// delay, slide show start, display modes, Center placement and owner lines.
#include "lock_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gardo {
namespace {

TEST(ClockHands, ThreeOClockInTheLockScreensArea) {
  const ClockSizes sizes = ClockSizesFor(84, 84);
  EXPECT_EQ(42, sizes.w2);
  EXPECT_EQ(41, sizes.face);
  EXPECT_EQ(38, sizes.minute);
  EXPECT_EQ(29, sizes.hour);
  const LockPoint hour = HandTip(78, 50, sizes, sizes.hour, HourAngle(3, 0));
  const LockPoint minute = HandTip(78, 50, sizes, sizes.minute, MinuteAngle(0));
  const LockPoint second = HandTip(78, 50, sizes, sizes.minute, SecondAngle(0));
  EXPECT_EQ(149, hour.x);
  EXPECT_EQ(92, hour.y);
  EXPECT_EQ(120, minute.x);
  EXPECT_EQ(54, minute.y);
  EXPECT_EQ(120, second.x);
  EXPECT_EQ(54, second.y);
}

TEST(ClockHands, HalfPastTwelveHourHandHalfWayToOne) {
  EXPECT_DOUBLE_EQ(12 * (kLockPi / 6) + kLockPi / 12, HourAngle(12, 30));
  // The minute hand does not move with the seconds.
  EXPECT_DOUBLE_EQ(MinuteAngle(30), 30 * kLockPi / 30);
}

TEST(ClockHands, HandPolygonIsAKiteBehindTheCentre) {
  LockPoint corners[4];
  HandPolygon({120, 92}, {120, 54}, 3.0, corners);
  // Tip, then the corners right of, behind and left of the centre.
  const LockPoint expected[4] = {{120, 54}, {123, 92}, {120, 95}, {117, 92}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(expected[i].x, corners[i].x);
    EXPECT_EQ(expected[i].y, corners[i].y);
  }
  // A hand of no length does not divide by zero.
  HandPolygon({10, 10}, {10, 10}, 3.0, corners);
  EXPECT_EQ(10, corners[2].x);
}

TEST(Calendar, MonthLengths) {
  const struct {
    int year, month, days;
  } cases[] = {{2004, 2, 29}, {2100, 2, 28}, {2000, 2, 29}, {2003, 2, 28}, {2004, 1, 31},
               {2004, 4, 30}, {2004, 12, 31}, {2004, 0, 0},  {2004, 13, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
    EXPECT_EQ(c.days, DaysInMonth(c.year, c.month));
  }
}

TEST(Calendar, MonthStartingOnSaturday) {
  CalendarCell cells[31];
  // May 2004 began on a Saturday.
  ASSERT_EQ(31, LayOutCalendar(DaysInMonth(2004, 5), 6, 50, 190, cells));
  EXPECT_EQ(6, cells[0].column);
  EXPECT_TRUE(cells[0].weekend);
  // Day 1 (one digit) sits one pixel up and left of its column.
  EXPECT_EQ(50 + 19 * 6 + 1, cells[0].rect.left);
  EXPECT_EQ(190, cells[0].rect.top);
  EXPECT_EQ(cells[0].rect.left + 19, cells[0].rect.right);
  EXPECT_EQ(cells[0].rect.top + 16, cells[0].rect.bottom);
  // Day 2 opens the second row, 16 pixels lower, in column 0.
  EXPECT_EQ(0, cells[1].column);
  EXPECT_EQ(cells[0].rect.top + 16, cells[1].rect.top);
  // Two-digit days keep the full offsets; the 31st is in the sixth row.
  EXPECT_EQ(50 + 19 * cells[30].column + 2, cells[30].rect.left);
  EXPECT_EQ(190 + 5 * 16 + 1, cells[30].rect.top);
  EXPECT_FALSE(cells[3].weekend);
}

TEST(Calendar, FebruaryCells) {
  CalendarCell cells[31];
  // February 2004 began on a Sunday: four full weeks and the 29th.
  EXPECT_EQ(29, LayOutCalendar(DaysInMonth(2004, 2), 0, 0, 0, cells));
  EXPECT_EQ(0, cells[28].column);
  EXPECT_EQ(4 * 16 + 1, cells[28].rect.top);
  EXPECT_EQ(28, LayOutCalendar(DaysInMonth(2100, 2), 1, 0, 0, cells));
  EXPECT_EQ(29, LayOutCalendar(DaysInMonth(2000, 2), 2, 0, 0, cells));
}

TEST(FailureDelay, DoublesPlusTwoThenSaturates) {
  std::vector<uint32_t> seen;
  uint32_t stored = 0;
  for (int failure = 0; failure < 5; ++failure) {
    seen.push_back(stored);
    stored = NextFailureDelay(stored);
  }
  EXPECT_EQ((std::vector<uint32_t>{0, 2, 6, 14, 30}), seen);
  // Forty failures never wrap and never wait more than the cap.
  for (int failure = 0; failure < 40; ++failure) stored = NextFailureDelay(stored);
  EXPECT_EQ(kMaxFailureDelayMs, stored);
  EXPECT_EQ(kMaxFailureDelayMs, FailureWait(stored));
  // A stored value from anywhere (the registry) is bounded too.
  for (uint32_t any : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
    SCOPED_TRACE(any);
    EXPECT_EQ(kMaxFailureDelayMs, FailureWait(any));
    EXPECT_EQ(kMaxFailureDelayMs, NextFailureDelay(any));
  }
}

TEST(SlideShow, IntervalDefaultsAndBounds) {
  EXPECT_EQ(10000u, SlideIntervalMs(0, 10));
  EXPECT_EQ(20000u, SlideIntervalMs(20, 10));
  EXPECT_EQ(kMaxSlideSeconds * 1000, SlideIntervalMs(0xFFFFFFFFu, 10));
  EXPECT_EQ(kMaxSlideSeconds * 1000, SlideIntervalMs(5000000, 10));
}

TEST(SlideShow, FirstPictureIsTwoAfterTheRememberedOne) {
  // Pictures A, B, C, D at 0..3: remembered A gives C, B gives D, C or D gives A.
  const struct {
    int remembered, start;
  } cases[] = {{0, 2}, {1, 3}, {2, 0}, {3, 0}, {-1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remembered);
    EXPECT_EQ(c.start, StartPictureIndex(4, c.remembered));
  }
  EXPECT_EQ(-1, StartPictureIndex(0, -1));
  EXPECT_EQ(0, StartPictureIndex(1, 0));
}

TEST(DisplayMode, CyclesThreeTwoOneZero) {
  uint32_t mode = 3;
  std::vector<uint32_t> seen;
  for (int tap = 0; tap < 5; ++tap) seen.push_back(mode = NextDispMode(mode));
  EXPECT_EQ((std::vector<uint32_t>{2, 1, 0, 3, 2}), seen);
  EXPECT_LE(NextDispMode(0xFFFFFFFFu), 3u);
}

TEST(CenterMode, SmallPicturesCentredAboveTheBar) {
  EXPECT_EQ(70, CenterOrigin(100, 100).x);
  EXPECT_EQ(97, CenterOrigin(100, 100).y);
  EXPECT_EQ(0, CenterOrigin(300, 300).x);
  EXPECT_EQ(0, CenterOrigin(300, 300).y);
  EXPECT_EQ(0, CenterOrigin(241, 10).x);
}

std::u16string Line(const std::vector<uint16_t>& record, size_t first, size_t second, size_t room = 128) {
  std::vector<uint16_t> out(room, 0xFFFF);
  ComposeOwnerLine(record.data(), record.size(), first, second, out.data(), out.size());
  std::u16string text;
  for (uint16_t c : out) {
    if (!c) break;
    text += static_cast<char16_t>(c);
  }
  return text;
}

void Put(std::vector<uint16_t>& record, size_t at, const char* text) {
  for (size_t i = 0; text[i]; ++i) record[at + i] = static_cast<uint16_t>(text[i]);
}

TEST(OwnerLines, FieldsJoinedAndBoundedByTheRecord) {
  std::vector<uint16_t> record(kOwnerRecordChars, 0);
  Put(record, 0, "Ann Owner");
  Put(record, 36, "Acme");
  EXPECT_EQ(u"Ann Owner, Acme", Line(record, 0, 36));
  // No comma without text before it; nothing at all from empty fields.
  EXPECT_EQ(u"Acme", Line(record, 283, 36));
  EXPECT_EQ(u"", Line(record, 283, 258));
  // A last field with no zero before the end of the record stops there.
  for (size_t i = 283; i < kOwnerRecordChars; ++i) record[i] = 'x';
  EXPECT_EQ(std::u16string(kOwnerRecordChars - 283, u'x'), Line(record, 283, 258));
  // A short record has no fields beyond its end; a small buffer is cut and terminated.
  std::vector<uint16_t> shortRecord(10, 'y');
  EXPECT_EQ(std::u16string(10, u'y'), Line(shortRecord, 0, 36));
  EXPECT_EQ(u"", Line(shortRecord, 283, 258));
  EXPECT_EQ(u"Ann", Line(record, 0, 36, 4));
}

}  // namespace
}  // namespace gardo
