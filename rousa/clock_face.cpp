/*
 * Paints the whole canvas afresh on each call and keeps nothing from one call to the next. Draw
 * clears the background, then sets the text colour and transparent mode that the text helpers rely
 * on, and puts both back at the end. Figures don't use that colour: a scoped object selects a pen
 * and brush for them. Positions come from the face_geometry functions, with (a, b) as the top left
 * of the face. The status lines show each alarm's scheduled time, so a snoozed alarm shows when it
 * rings again.
 */
#include "clock_face.h"

#include "gdi.h"

namespace rousa {

namespace {

// The values are matched by position, so their order must stay that of AlarmTime, where the day of
// week comes before the day.
AlarmTime ToAlarmTime(const SYSTEMTIME& st) {
  return {st.wYear, st.wMonth, st.wDayOfWeek, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

// Pen and brush of one colour, selected while the object lives.
class CFigureColour {
 public:
  CFigureColour(CDC* dc, COLORREF colour) : m_dc(dc), m_pen(PS_SOLID, 1, colour), m_brush(colour) {
    m_dc->SelectObject(&m_pen);
    m_dc->SelectObject(&m_brush);
  }
  // This body runs before the members are destroyed, so the context lets go of the brush and pen
  // while they still exist. The context must outlive this object.
  ~CFigureColour() {
    m_dc->ReleaseObject(&m_brush);
    m_dc->ReleaseObject(&m_pen);
  }
  CFigureColour(const CFigureColour&) = delete;
  CFigureColour& operator=(const CFigureColour&) = delete;

 private:
  CDC* m_dc;
  CPen m_pen;
  CBrush m_brush;
};

// GDI joins the last corner to the first, so four points give a closed, filled figure.
void Polygon4(CDC* dc, const FacePoint p[4]) {
  POINT points[4];
  for (int i = 0; i < 4; ++i) points[i] = {p[i].x, p[i].y};
  ::Polygon(*dc, points, 4);
}

}  // namespace

void CClockFace::Draw(CDC* dc, const ClockOptions& options, const AlarmRecord alarms[2],
                      const SYSTEMTIME& now, bool fullScreen) {
  const FaceLayout& layout = fullScreen ? kFullScreenLayout : kWindowLayout;
  RECT all = {0, 0, kScreenWidth, kScreenHeight};
  CBrush back(options.backColour);
  dc->FillRect(&all, &back);
  // With an opaque mode each text would paint its own background box over the dots and hands drawn
  // before it.
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(options.textColour);
  if (options.digital)
    DrawDigital(dc, layout.faceX, layout.faceY, options, now);
  else
    DrawAnalog(dc, layout.faceX, layout.faceY, options, now);
  if (layout.dateLine) DrawDateLine(dc, now);
  DrawStatus(dc, layout.statusY, options, alarms);
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
}

void CClockFace::DrawDial(CDC* dc, const RECT& square, COLORREF colour) {
  const int half = (square.right - square.left) / 2;
  CFigureColour figure(dc, colour);
  // Steps of 5 sixtieths give the twelve hour marks, and the quarters (0, 15, 30, 45) get the
  // larger dot. A square 190 wide has half 95, so its dots are centred on a circle of radius 94.
  for (int k = 0; k < 60; k += 5) {
    const FacePoint p = PointAt(square.left, square.top, half, half, half - 1, SixtiethAngle(k));
    Dot(dc, p, k % 15 == 0 ? 5 : 4);
  }
}

void CClockFace::Dot(CDC* dc, FacePoint centre, int radius) {
  dc->Ellipse(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
}

void CClockFace::Text(CDC* dc, int x, int y, int height, const wchar_t* text) {
  CFont font;
  font.CreateFont(height, kFaceFont, kFaceFontWeight);
  dc->SelectObject(&font);
  dc->TextOut(x, y, text);
  dc->ReleaseObject(&font);
}

void CClockFace::CentredText(CDC* dc, RECT rect, int height, const wchar_t* text) {
  CFont font;
  font.CreateFont(height, kFaceFont, kFaceFontWeight);
  dc->SelectObject(&font);
  dc->DrawTextW(text, -1, &rect, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  dc->ReleaseObject(&font);
}

void CClockFace::DrawAnalog(CDC* dc, int a, int b, const ClockOptions& options, const SYSTEMTIME& now) {
  const RECT dial = {a + 15, b + 15, a + 205, b + 205};
  DrawDial(dc, dial, options.textColour);
  const int cx = 110, cy = 110;
  const int hour = now.wHour % 24, minute = now.wMinute % 60, second = now.wSecond % 60;
  const FacePoint centre = PointAt(a, b, cx, cy, 0, 0);
  const FacePoint hourTip = PointAt(a, b, cx, cy, cy - 30, HourAngle(hour, minute));
  const FacePoint minuteTip = PointAt(a, b, cx, cy, cy - 15, SixtiethAngle(minute));
  {
    // The inner block ends this object's life before the hub is drawn; otherwise the hub's stock
    // pen and brush would be selected while the figure colour is still in use.
    CFigureColour figure(dc, options.textColour);
    FacePoint hand[4];
    HandPolygon(centre, minuteTip, 6, hand);
    Polygon4(dc, hand);
    HandPolygon(centre, hourTip, 9, hand);
    Polygon4(dc, hand);
    Dot(dc, PointAt(a, b, cx, cy, cy - 3, SixtiethAngle(second)), 12);
    Text(dc, a + 90, b + 150, 36, hour < 12 ? L"AM" : L"PM");
  }
  // The hub, in the context's own pen and brush.
  HGDIOBJ pen = dc->SelectStockObject(BLACK_PEN);
  HGDIOBJ brush = dc->SelectStockObject(WHITE_BRUSH);
  Dot(dc, centre, 5);
  dc->SelectObject(brush);
  dc->SelectObject(pen);
}

void CClockFace::DrawDigital(CDC* dc, int a, int b, const ClockOptions& options, const SYSTEMTIME& now) {
  const RECT dial = {a + 10, b + 10, a + 210, b + 210};
  DrawDial(dc, dial, options.textColour);
  const int cx = 110, cy = 110;
  const int hour = now.wHour % 24, minute = now.wMinute % 60, second = now.wSecond % 60;
  wchar_t large[16], small[16];
  const int x = DigitalTimeX(a, hour, options.twelveHour != FALSE);
  if (options.twelveHour) {
    // Hours 0 and 12 both show as 12, and 13:05 shows as "1:05" with "PM" and the seconds below.
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    wsprintfW(large, L"%d:%02d", h12, minute);
    wsprintfW(small, L"%s %02d", hour < 12 ? L"AM" : L"PM", second);
    Text(dc, x, b + cy - 40, 72, large);
    Text(dc, a + cx - 45, b + cy + 30, 36, small);
  } else {
    wsprintfW(large, L"%d:%02d", hour, minute);
    wsprintfW(small, L"%02d", second);
    Text(dc, x, b + cy - 40, 72, large);
    Text(dc, a + cx - 20, b + cy + 30, 36, small);
  }
  CFigureColour figure(dc, options.textColour);
  // The seconds build up a ring outside the dial: one dot at second 0, sixty at second 59.
  for (int i = 0; i <= second; ++i) Dot(dc, PointAt(a, b, cx, cy, 110, SixtiethAngle(i)), 4);
}

void CClockFace::DrawDateLine(CDC* dc, const SYSTEMTIME& now) {
  wchar_t date[kDateChars] = {};
  // On failure, such as a text too long for the buffer, the date line is left out and the rest of
  // the picture still appears.
  if (!GetDateFormatW(LOCALE_USER_DEFAULT, 0, &now, kDatePicture, date, kDateChars)) return;
  CentredText(dc, {0, 10, kScreenWidth, 40}, 26, date);
}

void CClockFace::DrawStatus(CDC* dc, int y, const ClockOptions& options, const AlarmRecord alarms[2]) {
  static const int kBlockX[2] = {0, 130};
  for (int i = 0; i < 2; ++i) {
    const AlarmRecord& alarm = alarms[i];
    wchar_t line1[kStatusLineChars], line2[kStatusLineChars];
    FormatAlarmStatus(i + 1, alarm.on != FALSE, CAlarmScheduler::IsSnoozed(alarm),
                      ToAlarmTime(alarm.scheduled), options.twelveHour != FALSE, line1, line2);
    // Each block is 110 wide, so they cover 0 to 110 and 130 to 240, the right edge of the screen.
    // An alarm that is off has an empty second line.
    const int x = kBlockX[i];
    CentredText(dc, {x, y, x + 110, y + 15}, 14, line1);
    if (line2[0]) CentredText(dc, {x, y + 15, x + 110, y + 30}, 14, line2);
  }
}

}  // namespace rousa
