// The lock screen's arithmetic, free of platform headers so that it is also
// built natively (tests with sanitizers, a fuzz target for the owner record):
// the clock hands, the month calendar's cells, the failed-attempt delay, the
// owner lines, the slide show's first picture and the display-mode cycle.
//
// Names in this file:
//   LockPoint, LockRect, kLockPi
//   ClockSizes, HandTip, HandPolygon, HourAngle, MinuteAngle, SecondAngle
//   IsLeapYear, DaysInMonth, CalendarCell, LayOutCalendar
//   kMaxFailureDelayMs, FailureWait, NextFailureDelay
//   kMaxSlideSeconds, SlideIntervalMs
//   kOwnerRecordChars, ComposeOwnerLine
//   StartPictureIndex, NextDispMode, CenterOrigin
#pragma once
#include <cstddef>
#include <cstdint>

namespace gardo {

struct LockPoint {
  int x;
  int y;
};
struct LockRect {
  int left;
  int top;
  int right;
  int bottom;
};

// The value of pi the clock's angles are computed with.
constexpr double kLockPi = 3.1415926535;

// Half width and height, face radius and hand lengths of a clock drawn in a
// width x height area.
struct ClockSizes {
  int w2;
  int h2;
  int face;
  int minute;  // also the second hand
  int hour;
};
ClockSizes ClockSizesFor(int width, int height);
// Where a hand of that length and angle ends, in an area whose top left is (left, top).
LockPoint HandTip(int left, int top, const ClockSizes& sizes, int length, double angle);
// The four corners of a hand from centre to tip with the given half width:
// the tip, then three corners around the centre (a kite).
void HandPolygon(LockPoint centre, LockPoint tip, double halfWidth, LockPoint corners[4]);
double HourAngle(int hour, int minute);
double MinuteAngle(int minute);
double SecondAngle(int second);

bool IsLeapYear(int year);
// 28 to 31; 0 for a month outside 1 to 12.
int DaysInMonth(int year, int month);

// One day of the month calendar.
struct CalendarCell {
  LockRect rect;
  int column;    // 0 Sunday ... 6 Saturday
  bool weekend;  // columns 0 and 6
};
// The cells of days 1 .. days (at most 31) of a month whose first day falls
// on firstWeekday (0 Sunday), with the calendar's top left at (ox, oy).
// Returns the number of cells written.
int LayOutCalendar(int days, int firstWeekday, int ox, int oy, CalendarCell cells[31]);

// The longest wait after a wrong password, in milliseconds; the stored delay
// doubles (plus two) below it and stays at it.
constexpr uint32_t kMaxFailureDelayMs = 30000;
// How long to wait for a stored "TimeOut".
uint32_t FailureWait(uint32_t stored);
// The "TimeOut" to store after a wrong password: 2 x (stored + 1), at most
// kMaxFailureDelayMs, without wrapping for any stored value.
uint32_t NextFailureDelay(uint32_t stored);

// The longest slide show interval, in seconds (the settings program offers
// up to 1800); 0 means the default.
constexpr uint32_t kMaxSlideSeconds = 1800;
uint32_t SlideIntervalMs(uint32_t seconds, uint32_t defaultSeconds);

// The owner record: 640 bytes of UTF-16 text fields at fixed offsets.
constexpr size_t kOwnerRecordChars = 320;
// One owner line: the field at character `first`, then ", " and the field at
// `second` when that one is not empty (the comma only after text). Each field
// ends at its first zero or at the end of the record. out holds outChars
// characters and is always terminated.
void ComposeOwnerLine(const uint16_t* record, size_t recordChars, size_t first, size_t second,
                      uint16_t* out, size_t outChars);

// The slide show's first picture in a list of count pictures, given the index
// of the remembered one (-1 when it is not in the list): two places after it,
// or the first picture when fewer than two follow. -1 for an empty list.
int StartPictureIndex(int count, int remembered);
// The display mode after a tap on its button: 3, 2, 1, 0, 3 ...
uint32_t NextDispMode(uint32_t mode);
// Where a width x height picture is drawn in Center mode on the 240 x 294
// area above the bar (never left of or above the screen).
LockPoint CenterOrigin(int width, int height);

}  // namespace gardo
