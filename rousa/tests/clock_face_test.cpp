// The clock face drawn for a given moment: the digital face's large and small
// texts where their digits fit, and the analog hands on their angles.
#include <windows.h>

#include <cmath>
#include <vector>

#include "clock_face.h"
#include "device_test.h"
#include "face_geometry.h"

namespace {

constexpr COLORREF kBack = RGB(0, 0, 0);
constexpr COLORREF kText = RGB(0x80, 0xFF, 0x00);

// A 32-bit canvas of the screen's size, so that colours read back exactly.
class Canvas {
 public:
  Canvas() {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = rousa::kScreenWidth;
    bi.bmiHeader.biHeight = -rousa::kScreenHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
    m_old = SelectObject(m_dc, m_bitmap);
    m_cdc.Attach(m_dc);
  }
  ~Canvas() {
    m_cdc.Detach();
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  CDC* Dc() { return &m_cdc; }
  COLORREF At(int x, int y) const {
    const DWORD v = m_bits[y * rousa::kScreenWidth + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // What the face would show with nothing but these texts on the background.
  void Texts(int x1, int y1, const wchar_t* t1, int x2, int y2, const wchar_t* t2) {
    RECT all = {0, 0, rousa::kScreenWidth, rousa::kScreenHeight};
    HBRUSH back = CreateSolidBrush(kBack);
    FillRect(m_dc, &all, back);
    DeleteObject(back);
    SetBkMode(m_dc, TRANSPARENT);
    SetTextColor(m_dc, kText);
    Text(x1, y1, 72, t1);
    Text(x2, y2, 36, t2);
  }

 private:
  void Text(int x, int y, int height, const wchar_t* text) {
    HFONT font = CreateFontW(height, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    HGDIOBJ old = SelectObject(m_dc, font);
    TextOutW(m_dc, x, y, text, lstrlenW(text));
    SelectObject(m_dc, old);
    DeleteObject(font);
  }

  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
  DWORD* m_bits = nullptr;
  CDC m_cdc;
};

rousa::ClockOptions Options(bool digital, bool twelveHour) {
  rousa::ClockOptions o;
  o.backColour = kBack;
  o.textColour = kText;
  o.digital = digital;
  o.twelveHour = twelveHour;
  return o;
}

SYSTEMTIME At(int hour, int minute, int second) {
  SYSTEMTIME t = {};
  t.wYear = 2026;
  t.wMonth = 12;
  t.wDay = 18;
  t.wDayOfWeek = 5;
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  t.wSecond = static_cast<WORD>(second);
  return t;
}

// Pixels of the rectangle (right and bottom inclusive) that differ; and how
// many of the face's own are in the text colour, so that empty never matches empty.
struct Comparison {
  int differing = 0;
  int lit = 0;
};
Comparison Compare(const Canvas& face, const Canvas& want, int left, int top, int right, int bottom) {
  Comparison c;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      if (face.At(x, y) != want.At(x, y)) ++c.differing;
      if (face.At(x, y) == kText) ++c.lit;
    }
  return c;
}

TEST(ClockFaceTest, DigitalTimeTextsSitWhereTheirDigitsFit) {
  const struct {
    int hour, minute;
    bool twelveHour, fullScreen;
    const wchar_t* large;
    int largeX;  // from the face's origin
    const wchar_t* small;
    int smallX;
  } kCases[] = {
      {0, 5, true, true, L"12:05", 25, L"AM 00", 65},
      {9, 5, true, true, L"9:05", 50, L"AM 00", 65},
      {19, 59, false, true, L"19:59", 25, L"00", 90},
      {20, 0, false, false, L"20:00", 20, L"00", 90},
      {13, 45, true, false, L"1:45", 50, L"PM 00", 65},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(harness::Narrow(c.large));
    const rousa::FaceLayout& l = c.fullScreen ? rousa::kFullScreenLayout : rousa::kWindowLayout;
    const int a = l.faceX, b = l.faceY;
    Canvas face, want;
    const rousa::ClockOptions o = Options(true, c.twelveHour);
    rousa::AlarmRecord alarms[2];
    rousa::CClockFace::Draw(face.Dc(), o, alarms, At(c.hour, c.minute, 0), c.fullScreen);
    want.Texts(a + c.largeX, b + 70, c.large, a + c.smallX, b + 140, c.small);
    // Bands clear of the dial's dots and the second dot at the top.
    const Comparison large = Compare(face, want, a + 18, b + 72, a + 200, b + 138);
    EXPECT_EQ(0, large.differing);
    EXPECT_GT(large.lit, 100);
    const Comparison small = Compare(face, want, a + 30, b + 141, a + 190, b + 176);
    EXPECT_EQ(0, small.differing);
    EXPECT_GT(small.lit, 50);
  }
}

TEST(ClockFaceTest, DigitalSecondDotsCountUpToTheSecond) {
  Canvas face;
  rousa::AlarmRecord alarms[2];
  const int a = rousa::kFullScreenLayout.faceX, b = rousa::kFullScreenLayout.faceY;
  rousa::CClockFace::Draw(face.Dc(), Options(true, true), alarms, At(7, 0, 15), true);
  for (int i = 0; i < 60; ++i) {
    SCOPED_TRACE(i);
    const rousa::FacePoint p = rousa::PointAt(a, b, 110, 110, 110, rousa::SixtiethAngle(i));
    EXPECT_EQ(i <= 15 ? kText : kBack, face.At(p.x, p.y));
  }
}

TEST(ClockFaceTest, AnalogHandsAtHalfPastThree) {
  Canvas face;
  rousa::AlarmRecord alarms[2];
  const int a = rousa::kFullScreenLayout.faceX, b = rousa::kFullScreenLayout.faceY;
  rousa::CClockFace::Draw(face.Dc(), Options(false, true), alarms, At(3, 30, 0), true);
  auto on = [&](double radius, double degrees) {
    const rousa::FacePoint p = rousa::PointAt(a, b, 110, 110, radius, degrees * rousa::kPi / 180);
    return face.At(p.x, p.y);
  };
  // The hour hand halfway between 3 and 4; nothing on 3 or on 4.
  EXPECT_EQ(kText, on(60, 105));
  EXPECT_EQ(kText, on(75, 105));
  EXPECT_EQ(kBack, on(60, 90));
  EXPECT_EQ(kBack, on(60, 120));
  // The minute hand straight down, narrow near its tip.
  EXPECT_EQ(kText, on(60, 180));
  EXPECT_EQ(kText, on(90, 180));
  EXPECT_EQ(kBack, on(60, 172));
  // The second marker at 12, the hub white in the middle.
  EXPECT_EQ(kText, on(107, 0));
  EXPECT_EQ(RGB(255, 255, 255), on(0, 0));
  EXPECT_EQ(kBack, on(60, 0));
}

}  // namespace
