// The clock face's figures and the alarm dialog's list mapping.
#include "face_geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rousa::FacePoint;

// The start depends on the hour as shown, so 21 on the twelve-hour face is the single digit 9 and
// starts at 50, while 23 is 11 and starts at 25. On the 24-hour face 20 and 23 start 5 further
// left than 10 and 19. The 10 added in the check is the face's own left edge.
TEST(FaceGeometryTest, DigitalTextStartsWhereItsDigitsFit) {
  const struct {
    int hour;
    bool twelveHour;
    int x;
  } kCases[] = {
      {0, true, 25},   {9, true, 50},   {10, true, 25},  {11, true, 25}, {12, true, 25},
      {13, true, 50},  {21, true, 50},  {23, true, 25},  {9, false, 50}, {10, false, 25},
      {19, false, 25}, {20, false, 20}, {23, false, 20},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.hour << (c.twelveHour ? " 12h" : " 24h"));
    EXPECT_EQ(10 + c.x, rousa::DigitalTimeX(10, c.hour, c.twelveHour));
  }
}

TEST(FaceGeometryTest, HandsPointTheWayOfTheirAngle) {
  // 03:30: the hour hand halfway between 3 and 4, the minute hand straight down.
  EXPECT_DOUBLE_EQ(3.5 * rousa::kPi / 6, rousa::HourAngle(3, 30));
  // Radius 0 gives the centre whatever the angle: 10 + 110 across and 50 + 110 down.
  const FacePoint c = rousa::PointAt(10, 50, 110, 110, 0, 0);
  EXPECT_EQ(120, c.x);
  EXPECT_EQ(160, c.y);
  // Minute 30 is half a turn, and y grows downwards, so the tip lies at 160 + 95 = 255.
  const FacePoint minuteTip = rousa::PointAt(10, 50, 110, 110, 95, rousa::SixtiethAngle(30));
  EXPECT_EQ(120, minuteTip.x);
  EXPECT_EQ(255, minuteTip.y);
  const FacePoint hourTip = rousa::PointAt(10, 50, 110, 110, 80, rousa::HourAngle(3, 30));
  EXPECT_EQ(10 + 187, hourTip.x);  // 110 + 80 sin 105 degrees, rounded
  // The cosine of 105 degrees is about -0.259, so the tip lies below the centre: 110 + 20.7 rounds
  // to 131.
  EXPECT_EQ(50 + 131, hourTip.y);  // 110 - 80 cos 105 degrees, rounded

  // A hand pointing right from (100, 100): tip, lower shoulder, tail, upper shoulder.
  FacePoint p[4];
  // The 6 is the distance of a shoulder from the hand's axis; the tail lies 9 behind the centre.
  // The points are compared by index, so their order around the outline counts too.
  rousa::HandPolygon({100, 100}, {180, 100}, 6, p);
  const FacePoint want[4] = {{180, 100}, {100, 106}, {91, 100}, {100, 94}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(want[i].x, p[i].x);
    EXPECT_EQ(want[i].y, p[i].y);
  }
}

TEST(FaceGeometryTest, StatusLinesShowTheStateAndTheScheduledTime) {
  rousa::AlarmTime t = {};
  t.month = 12;
  t.day = 19;
  const struct {
    int number;
    bool on, snoozed, twelveHour;
    int hour, minute;
    const wchar_t* line1;
    const wchar_t* line2;
  } kCases[] = {
      {1, false, false, true, 8, 0, L"Alarm 1 Off", L""},
      {2, true, false, true, 0, 3, L"Alarm 2 On", L"12/19 12:03 AM"},
      {1, true, true, true, 12, 30, L"Alarm 1 Snooze", L"12/19 12:30 PM"},
      {1, true, false, true, 23, 59, L"Alarm 1 On", L"12/19 11:59 PM"},
      {2, true, false, false, 7, 5, L"Alarm 2 On", L"12/19 7:05"},
      {2, true, true, false, 0, 3, L"Alarm 2 Snooze", L"12/19 0:03"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.number << " " << c.hour << ":" << c.minute);
    t.hour = static_cast<uint16_t>(c.hour);
    t.minute = static_cast<uint16_t>(c.minute);
    // The sentinels show that both lines are written: an alarm that is off must empty the second
    // line, not leave it alone.
    wchar_t line1[rousa::kStatusLineChars] = L"sentinel", line2[rousa::kStatusLineChars] = L"sentinel";
    rousa::FormatAlarmStatus(c.number, c.on, c.snoozed, t, c.twelveHour, line1, line2);
    EXPECT_EQ(std::wstring(c.line1), line1);
    EXPECT_EQ(std::wstring(c.line2), line2);
  }
}

TEST(FaceGeometryTest, AlarmDialogListsMapBothWays) {
  // The hour list starts at 1, so item 11 is 12 o'clock, and the minute list goes in steps of
  // five. Hour 0 becomes item 11 with AM, and hour 12 the same item with PM.
  const struct {
    int hour, minute;
    int hourItem, minuteItem, amPm;
    int hourBack, minuteBack;
  } kCases[] = {
      {0, 0, 11, 0, 0, 0, 0},      // 12 AM
      {12, 30, 11, 6, 1, 12, 30},  // 12 PM
      {7, 7, 6, 1, 0, 7, 5},       // minute 07 shows as 05
      {13, 59, 0, 11, 1, 13, 55},  // 1 PM
      {23, 55, 10, 11, 1, 23, 55},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute);
    EXPECT_EQ(c.hourItem, rousa::HourItem(c.hour));
    EXPECT_EQ(c.minuteItem, rousa::MinuteItem(c.minute));
    EXPECT_EQ(c.amPm, rousa::AmPmItem(c.hour));
    EXPECT_EQ(c.hourBack, rousa::HourOfItems(c.hourItem, c.amPm == 1));
    EXPECT_EQ(c.minuteBack, c.minuteItem * 5);
  }
}

TEST(FaceGeometryTest, WaveHeaderNeedsRiffAndWave) {
  // The sizes are given apart because the bytes hold zeros, where strlen would stop. Twelve bytes
  // are enough; with 11 the last letter of WAVE is missing.
  const struct {
    const char* bytes;
    size_t size;
    bool wave;
  } kCases[] = {
      {"RIFF\x24\0\0\0WAVEfmt ", 16, true},
      {"RIFF\x24\0\0\0WAVE", 12, true},
      {"RIFF\x24\0\0\0WAV", 11, false},
      {"RIFX\x24\0\0\0WAVE", 12, false},
      {"RIFF\x24\0\0\0AVI ", 12, false},
      {"", 0, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(c.wave, rousa::IsWaveHeader(reinterpret_cast<const uint8_t*>(c.bytes), c.size));
  }
}

}  // namespace
