/*
 * Paints the date, the month calendar and the clock with GDI from a given time. The forms without
 * a time read the local time once and pass it on, so one drawing never mixes two moments.
 * Positions come from the layout functions as LockPoint and LockRect and are converted to POINT
 * and RECT here. Text is drawn through DrawShadowedText, except for today's calendar cell, which
 * has a filled background instead.
 */
#include "lock_clock.h"

#include <cwchar>

#include "gardo.h"
#include "gdi.h"
#include "lock_layout.h"

namespace gardo {

namespace {

constexpr int kBold = 700;
constexpr int kDateFontHeight = 20;
constexpr int kCalendarFontHeight = 13;
constexpr LCID kSystemDefaultLocale = 0x0800;
constexpr int kDateChars = 64;

constexpr COLORREF kWeekendColour = RGB(255, 170, 170);
constexpr COLORREF kWeekdayColour = RGB(200, 200, 255);
constexpr COLORREF kTodayTextColour = RGB(90, 44, 156);
constexpr COLORREF kHandPenColour = RGB(192, 192, 192);
constexpr COLORREF kHandBrushColour = RGB(128, 128, 255);
constexpr COLORREF kQuarterDotColour = RGB(0, 0, 255);
constexpr double kHandHalfWidth = 3.0;
constexpr int kDotRadius = 3;

// The weekday (0 Sunday) of the first day of now's month.
int FirstWeekday(const SYSTEMTIME& now) {
  SYSTEMTIME first = now;
  // SystemTimeToFileTime ignores the weekday copied from now, and the conversion back computes it
  // for day 1. If either conversion fails, the month is laid out as if it began on a Sunday.
  first.wDay = 1;
  FILETIME file;
  if (!SystemTimeToFileTime(&first, &file) || !FileTimeToSystemTime(&file, &first)) return 0;
  return first.wDayOfWeek;
}

void DrawHand(CDC* dc, LockPoint centre, LockPoint tip) {
  LockPoint corners[4];
  HandPolygon(centre, tip, kHandHalfWidth, corners);
  POINT points[4];
  for (int i = 0; i < 4; ++i) points[i] = {corners[i].x, corners[i].y};
  Polygon(dc->GetSafeHdc(), points, 4);
}

}  // namespace

void DrawShadowedText(CDC* dc, const wchar_t* text, const RECT& rect, UINT format, COLORREF colour) {
  // The shift below is made on a copy, so the caller's rect stays as it is. The caller must have
  // set TRANSPARENT mode, or the second pass would paint its background over the shadow.
  RECT place = rect;
  dc->SetTextColor(kNavy);
  dc->DrawTextW(text, -1, &place, format);
  OffsetRect(&place, -1, -1);
  dc->SetTextColor(colour);
  dc->DrawTextW(text, -1, &place, format);
}

void DrawDateLine(CDC* dc, const RECT& rect) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  DrawDateLineAt(dc, rect, now);
}

void DrawDateLineAt(CDC* dc, const RECT& rect, const SYSTEMTIME& now) {
  CFont font;
  font.CreateFont(kDateFontHeight, kFontFace, kBold);
  dc->SelectObject(&font);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  // Starts empty, so nothing is drawn if the date cannot be formatted.
  wchar_t text[kDateChars] = {};
  GetDateFormatW(kSystemDefaultLocale, 0, &now, L"MMMM dd", text, kDateChars);
  DrawShadowedText(dc, text, rect, DT_CENTER | DT_VCENTER, kWhite);
  dc->SetBkMode(oldMode);
  dc->ReleaseObject(&font);
}

void DrawCalendar(CDC* dc, POINT origin) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  DrawCalendarAt(dc, origin, now);
}

void DrawCalendarAt(CDC* dc, POINT origin, const SYSTEMTIME& now) {
  CalendarCell cells[31];
  const int days =
      LayOutCalendar(DaysInMonth(now.wYear, now.wMonth), FirstWeekday(now), origin.x, origin.y, cells);
  CFont font;
  font.CreateFont(kCalendarFontHeight, kFontFace, kBold);
  dc->SelectObject(&font);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  for (int day = 1; day <= days; ++day) {
    const CalendarCell& cell = cells[day - 1];
    wchar_t text[4];
    // Pads to two characters, so 5 becomes " 5"; the layout's offset for one-digit days counts on
    // that space.
    swprintf(text, 4, L"%2d", day);
    const RECT rect = {cell.rect.left, cell.rect.top, cell.rect.right, cell.rect.bottom};
    const COLORREF colour = cell.weekend ? kWeekendColour : kWeekdayColour;
    if (day == now.wDay) {
      // Today swaps the roles: the colour that other days have as text becomes the background
      // here. TRANSPARENT is restored at once because the following days need it for their
      // shadows.
      dc->SetBkColor(colour);
      dc->SetTextColor(kTodayTextColour);
      dc->SetBkMode(OPAQUE);
      RECT place = rect;
      dc->DrawTextW(text, -1, &place, DT_RIGHT | DT_VCENTER);
      dc->SetBkMode(TRANSPARENT);
    } else {
      DrawShadowedText(dc, text, rect, DT_RIGHT | DT_VCENTER, colour);
    }
  }
  dc->SetBkMode(oldMode);
  dc->ReleaseObject(&font);
}

void DrawClock(CDC* dc, const RECT& rect) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  DrawClockAt(dc, rect, now);
}

void DrawClockAt(CDC* dc, const RECT& rect, const SYSTEMTIME& now) {
  const int left = rect.left, top = rect.top;
  // An 84 by 84 area gives a half width of 42, dots at radius 41, a minute hand of 38 and an hour
  // hand of 29.
  const ClockSizes sizes = ClockSizesFor(rect.right - rect.left, rect.bottom - rect.top);

  // The face: twelve dots, the four quarters white on blue.
  CPen quarterPen(PS_SOLID, 1, kWhite);
  CBrush quarterBrush(kQuarterDotColour);
  for (int minute = 0; minute < 60; minute += 5) {
    // In that area minute 15 puts its dot at (83, 42) from the top left. The dots between the
    // quarters use the pen and brush the caller left in dc.
    const LockPoint dot = HandTip(left, top, sizes, sizes.face, MinuteAngle(minute));
    const bool quarter = minute % 15 == 0;
    if (quarter) {
      dc->SelectObject(&quarterPen);
      dc->SelectObject(&quarterBrush);
    }
    dc->Ellipse(dot.x - kDotRadius, dot.y - kDotRadius, dot.x + kDotRadius, dot.y + kDotRadius);
    if (quarter) {
      dc->ReleaseObject(&quarterBrush);
      dc->ReleaseObject(&quarterPen);
    }
  }

  const LockPoint centre = {left + sizes.w2, top + sizes.h2};
  CPen handPen(PS_SOLID, 1, kHandPenColour);
  CBrush handBrush(kHandBrushColour);
  dc->SelectObject(&handPen);
  dc->SelectObject(&handBrush);
  DrawHand(dc, centre, HandTip(left, top, sizes, sizes.minute, MinuteAngle(now.wMinute)));
  // The hour hand moves with the minutes: 3:30 gives 90 + 15 = 105 degrees. Hours above 12 need no
  // reduction, as the angle simply goes round again.
  DrawHand(dc, centre, HandTip(left, top, sizes, sizes.hour, HourAngle(now.wHour, now.wMinute)));
  const LockPoint second = HandTip(left, top, sizes, sizes.minute, SecondAngle(now.wSecond));
  dc->Line(centre.x, centre.y, second.x, second.y);
  dc->ReleaseObject(&handBrush);
  dc->ReleaseObject(&handPen);
  // Drawn last so that the hub covers the place where the hands meet.
  dc->Ellipse(centre.x - kDotRadius, centre.y - kDotRadius, centre.x + kDotRadius, centre.y + kDotRadius);
}

}  // namespace gardo
