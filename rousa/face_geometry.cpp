/*
 * Plain calculations without state: angles become pixels for the clock face, and alarm values
 * become status texts and list positions for the dialogs. HourItem and AmPmItem split an hour that
 * HourOfItems puts together again, so the three must change together.
 */
#include "face_geometry.h"

#include <cmath>
#include <cstring>
#include <cwchar>

namespace rousa {

// The y term subtracts because pixels count downwards. Adding 0.5 before the cast rounds positive
// values to the nearest pixel: centre 95, radius 94 and 30 degrees give the offset (142, 14).
FacePoint PointAt(int left, int top, int cx, int cy, double r, double theta) {
  return {left + static_cast<int>(cx + r * std::sin(theta) + 0.5),
          top + static_cast<int>(cy - r * std::cos(theta) + 0.5)};
}

// The corners run around the outline in order, so its sides don't cross. A hand pointing up from
// (100, 100) with e = 6 gets (106, 100), the tail (100, 109) and (94, 100).
void HandPolygon(FacePoint start, FacePoint tip, double e, FacePoint out[4]) {
  const double dx = tip.x - start.x, dy = tip.y - start.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // A hand of no length has no direction: it points up.
  const double ux = length > 0 ? dx / length : 0, uy = length > 0 ? dy / length : -1;
  out[0] = tip;
  out[1] = {static_cast<int>(start.x - e * uy), static_cast<int>(start.y + e * ux)};
  out[2] = {static_cast<int>(start.x - 1.5 * e * ux), static_cast<int>(start.y - 1.5 * e * uy)};
  out[3] = {static_cast<int>(start.x + e * uy), static_cast<int>(start.y - e * ux)};
}

double HourAngle(int hour, int minute) { return hour * (kPi / 6) + minute * (kPi / 360); }

double SixtiethAngle(int value) { return value * kSixtiethTurn; }

int DigitalTimeX(int a, int hour, bool twelveHour) {
  if (twelveHour) {
    // Remainders 0, 10 and 11 are the two-digit hours 12, 10 and 11, which start further left.
    const int h = hour % 12;
    return a + 110 - (h == 0 || h == 10 || h == 11 ? 85 : 60);
  }
  if (hour < 10) return a + 110 - 60;
  return a + 110 - (hour < 20 ? 85 : 90);
}

void FormatAlarmStatus(int number, bool on, bool snoozed, const AlarmTime& scheduled,
                       bool twelveHour, wchar_t line1[kStatusLineChars],
                       wchar_t line2[kStatusLineChars]) {
  line2[0] = 0;
  if (!on) {
    swprintf(line1, kStatusLineChars, L"Alarm %d Off", number);
    return;
  }
  swprintf(line1, kStatusLineChars, snoozed ? L"Alarm %d Snooze" : L"Alarm %d On", number);
  const int hour = scheduled.hour % 24;
  if (twelveHour) {
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    swprintf(line2, kStatusLineChars, L"%d/%d %d:%02d %ls", scheduled.month, scheduled.day, h12,
             scheduled.minute, hour < 12 ? L"AM" : L"PM");
  } else {
    swprintf(line2, kStatusLineChars, L"%d/%d %d:%02d", scheduled.month, scheduled.day, hour,
             scheduled.minute);
  }
}

int HourItem(int hour) {
  const int h = hour % 12;
  return (h == 0 ? 12 : h) - 1;
}

// Rounds down to the list's five-minute step: 47 gives item 9, shown as "45".
int MinuteItem(int minute) { return minute / 5; }

int AmPmItem(int hour) { return hour / 12; }

int HourOfItems(int hourItem, bool pm) {
  const int shown = hourItem + 1;  // "1" to "12"
  if (shown == 12) return pm ? 12 : 0;
  return pm ? shown + 12 : shown;
}

bool IsWaveHeader(const uint8_t* bytes, size_t size) {
  return size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0;
}

}  // namespace rousa
