#include "lock_layout.h"

#include <cmath>

namespace gardo {

namespace {

int Trunc(double value) { return static_cast<int>(value); }

// Calendar cells are 19 pixels wide and rows 16 pixels apart.
constexpr int kCellWidth = 19;
constexpr int kCellHeight = 16;
constexpr int kDaysPerWeek = 7;

// The area above the bar that Center mode centres on.
constexpr int kCenterWidth = 240;
constexpr int kCenterHeight = 294;

size_t FieldLength(const uint16_t* record, size_t recordChars, size_t start) {
  size_t length = 0;
  while (start + length < recordChars && record[start + length] != 0) ++length;
  return length;
}

// Appends count characters to out (room outChars, *used in use), keeping room
// for the terminator.
void Append(const uint16_t* text, size_t count, uint16_t* out, size_t outChars, size_t* used) {
  for (size_t i = 0; i < count && *used + 1 < outChars; ++i) out[(*used)++] = text[i];
}

}  // namespace

ClockSizes ClockSizesFor(int width, int height) {
  ClockSizes sizes;
  sizes.w2 = width / 2;
  sizes.h2 = height / 2;
  sizes.face = width / 2 - 1;
  sizes.minute = width / 2 - 4;
  sizes.hour = width / 2 - 13;
  return sizes;
}

LockPoint HandTip(int left, int top, const ClockSizes& sizes, int length, double angle) {
  return {left + Trunc(length * std::sin(angle) + sizes.w2 + 0.5),
          top + Trunc(sizes.h2 - length * std::cos(angle) + 0.5)};
}

void HandPolygon(LockPoint centre, LockPoint tip, double halfWidth, LockPoint corners[4]) {
  const double a = centre.x, b = centre.y;
  const double dx = tip.x - a, dy = tip.y - b;
  double length = std::sqrt(dx * dx + dy * dy);
  // A hand of no length is a point; it must not divide by zero.
  if (length == 0) length = 1;
  corners[0] = tip;
  corners[1] = {Trunc(a - halfWidth * dy / length), Trunc(b + halfWidth * dx / length)};
  corners[2] = {Trunc(a - halfWidth * dx / length), Trunc(b - halfWidth * dy / length)};
  corners[3] = {Trunc(a + halfWidth * dy / length), Trunc(b - halfWidth * dx / length)};
}

double HourAngle(int hour, int minute) { return hour * (kLockPi / 6) + minute * (kLockPi / 360); }
double MinuteAngle(int minute) { return minute * (kLockPi / 30); }
double SecondAngle(int second) { return second * (kLockPi / 30); }

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && IsLeapYear(year)) return 29;
  return kDays[month - 1];
}

int LayOutCalendar(int days, int firstWeekday, int ox, int oy, CalendarCell cells[31]) {
  if (days > 31) days = 31;
  if (days < 0) days = 0;
  firstWeekday = ((firstWeekday % kDaysPerWeek) + kDaysPerWeek) % kDaysPerWeek;
  int row = 0;
  for (int day = 1; day <= days; ++day) {
    CalendarCell& cell = cells[day - 1];
    cell.column = (day - 1 + firstWeekday) % kDaysPerWeek;
    cell.weekend = cell.column == 0 || cell.column == kDaysPerWeek - 1;
    int left = ox + kCellWidth * cell.column + 2;
    int top = oy + row + 1;
    // One-digit days (formatted with a leading space) sit one pixel up and left.
    if (day < 10) {
      --left;
      --top;
    }
    cell.rect = {left, top, left + kCellWidth, top + kCellHeight};
    if (cell.column == kDaysPerWeek - 1) row += kCellHeight;
  }
  return days;
}

uint32_t FailureWait(uint32_t stored) { return stored < kMaxFailureDelayMs ? stored : kMaxFailureDelayMs; }

uint32_t NextFailureDelay(uint32_t stored) {
  // The wait is at most kMaxFailureDelayMs, so the doubling cannot wrap.
  const uint32_t next = 2 * (FailureWait(stored) + 1);
  return next < kMaxFailureDelayMs ? next : kMaxFailureDelayMs;
}

uint32_t SlideIntervalMs(uint32_t seconds, uint32_t defaultSeconds) {
  if (seconds == 0) seconds = defaultSeconds;
  if (seconds > kMaxSlideSeconds) seconds = kMaxSlideSeconds;
  return seconds * 1000;
}

void ComposeOwnerLine(const uint16_t* record, size_t recordChars, size_t first, size_t second,
                      uint16_t* out, size_t outChars) {
  if (!out || outChars == 0) return;
  size_t used = 0;
  if (record && first < recordChars) {
    Append(record + first, FieldLength(record, recordChars, first), out, outChars, &used);
  }
  const size_t secondLength = record && second < recordChars ? FieldLength(record, recordChars, second) : 0;
  if (secondLength) {
    static const uint16_t kComma[] = {',', ' '};
    if (used) Append(kComma, 2, out, outChars, &used);
    Append(record + second, secondLength, out, outChars, &used);
  }
  out[used] = 0;
}

int StartPictureIndex(int count, int remembered) {
  if (count <= 0) return -1;
  // The cursor is the entry after the remembered one (none past the end);
  // the start is the entry after the cursor, or the first.
  const int cursor = remembered >= 0 && remembered + 1 < count ? remembered + 1 : -1;
  return cursor >= 0 && cursor + 1 < count ? cursor + 1 : 0;
}

uint32_t NextDispMode(uint32_t mode) {
  mode &= 3;
  return mode == 0 ? 3 : mode - 1;
}

LockPoint CenterOrigin(int width, int height) {
  const int x = (kCenterWidth - width) / 2, y = (kCenterHeight - height) / 2;
  return {x < 0 ? 0 : x, y < 0 ? 0 : y};
}

}  // namespace gardo
