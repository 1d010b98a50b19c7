// Where the clock face puts its figures and texts, and how the alarm dialog
// maps an alarm's values onto its lists: free of platform headers, so that it
// is also built and tested natively.
//
// Names in this file:
//   FacePoint                    a pixel position
//   kPi, kSixtiethTurn           the angle constants of the face
//   PointAt                      a point at an angle and radius inside a rectangle
//   HandPolygon                  the four corners of a clock hand
//   HourAngle, SixtiethAngle     hand angles
//   DigitalTimeX                 the left edge of the digital face's large text
//   FormatAlarmStatus            the two status lines of an alarm
//   HourItem, MinuteItem, AmPmItem, HourOfItems   the alarm dialog's lists
//   IsWaveHeader                 whether the first bytes of a file are those of a wave file
#pragma once
#include <cstddef>
#include <cstdint>

#include "alarm_time.h"

namespace rousa {

struct FacePoint {
  int x;
  int y;
};

// The face's own value of pi and one sixtieth of a turn (a minute or second step).
constexpr double kPi = 3.1415926535;
constexpr double kSixtiethTurn = kPi / 30;

// The point at angle theta (radians, clockwise from 12 o'clock) and radius r
// around the centre offset (cx, cy) of a rectangle whose top left is (left, top).
FacePoint PointAt(int left, int top, int cx, int cy, double r, double theta);

// A hand from start to tip with half-width e: the tip, the two shoulders and
// a short tail behind the start.
void HandPolygon(FacePoint start, FacePoint tip, double e, FacePoint out[4]);

// The hour hand's angle, moving on with the minutes.
double HourAngle(int hour, int minute);
// The angle of a minute or second.
double SixtiethAngle(int value);

// The x of the large time text of a digital face whose origin is at a.
int DigitalTimeX(int a, int hour, bool twelveHour);

// Characters of each status line with its terminator.
constexpr int kStatusLineChars = 40;
// The status of alarm number (1 or 2): line 1 "Alarm %d Off/On/Snooze", line 2
// the scheduled date and time (empty for an alarm that is off).
void FormatAlarmStatus(int number, bool on, bool snoozed, const AlarmTime& scheduled,
                       bool twelveHour, wchar_t line1[kStatusLineChars],
                       wchar_t line2[kStatusLineChars]);

// The alarm dialog's lists: hour "1" to "12", minute "00" to "55", "AM"/"PM".
int HourItem(int hour);
int MinuteItem(int minute);
int AmPmItem(int hour);
// The hour 0-23 of an hour list item (0 = "1") with "AM" (pm false) or "PM".
int HourOfItems(int hourItem, bool pm);

// True when the bytes begin like a RIFF wave file ("RIFF", size, "WAVE").
bool IsWaveHeader(const uint8_t* bytes, size_t size);

}  // namespace rousa
