// The lock screen's overlays: the date line, the month calendar and the
// analog clock. Each draws on any device context (the screen or an off-screen
// tile) from the current local time and keeps no state; the ...At forms take
// the time to draw.
//
// Functions in this file:
//   DrawShadowedText, DrawDateLine, DrawCalendar, DrawClock (and their ...At forms)
#pragma once
#include <windows.h>

#include "dc.h"

namespace gardo {

// Navy, the colour of every text shadow.
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// text in navy in rect, then once more one pixel up and left in colour.
void DrawShadowedText(CDC* dc, const wchar_t* text, const RECT& rect, UINT format, COLORREF colour);

// "MMMM dd" of today, centred in rect, in "Tahoma" 20 bold.
void DrawDateLine(CDC* dc, const RECT& rect);
void DrawDateLineAt(CDC* dc, const RECT& rect, const SYSTEMTIME& now);
// The current month, seven columns of 19 pixels from origin, today opaque.
void DrawCalendar(CDC* dc, POINT origin);
void DrawCalendarAt(CDC* dc, POINT origin, const SYSTEMTIME& now);
// The clock face with hour, minute and second hands filling rect.
void DrawClock(CDC* dc, const RECT& rect);
void DrawClockAt(CDC* dc, const RECT& rect, const SYSTEMTIME& now);

}  // namespace gardo
