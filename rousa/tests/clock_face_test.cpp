// The clock face drawn for a given moment: the digital face's large and small
// texts where their digits fit, and the analog hands on their angles; and the
// same read from the screen of Rousa.exe with the device clock at that moment.
#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "alarm_clock.h"
#include "clock_face.h"
#include "device_test.h"
#include "face_geometry.h"
#include "rousa_protocol.h"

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

// Rousa.exe with its stored face, started with the device clock at a moment.
class ClockFaceOnScreenTest : public harness::DeviceTest {
 protected:
  HWND StartAt(const wchar_t* clockType, int hour, int minute) {
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, rousa::kClockKey, rousa::kClockTypeValue, REG_SZ, clockType,
                    static_cast<DWORD>((wcslen(clockType) + 1) * sizeof(wchar_t)));
    SYSTEMTIME set = At(hour, minute, 0);
    if (!SetLocalTime(&set)) return nullptr;
    if (!StartProgram(L"\\Windows\\Rousa.exe")) return nullptr;
    HWND w = harness::WaitForWindow(rousa::kRousaClass, 10000, rousa::kRousaTitle);
    if (!w || !harness::WaitUntil([&] { return IsWindowVisible(w) && GetForegroundWindow() == w; }, 5000))
      return nullptr;
    Sleep(1000);  // a tick of its timer has painted the set moment
    m_origin = {0, 0};
    ClientToScreen(w, &m_origin);
    return w;
  }
  // Whether the screen at the face's point is nearer the text colour than the
  // background (the screen may hold fewer colours than the face is drawn in).
  bool Lit(int x, int y) const {
    const COLORREF c = harness::ScreenPixel(m_origin.x + x, m_origin.y + y);
    auto distance = [&](COLORREF to) {
      return std::abs(GetRValue(c) - GetRValue(to)) + std::abs(GetGValue(c) - GetGValue(to)) +
             std::abs(GetBValue(c) - GetBValue(to));
    };
    return distance(rousa::kDefaultTextColour) < distance(rousa::kDefaultBackColour);
  }
  // A screenshot beside the test results, for a person to look at.
  static void SaveShot(const wchar_t* name) {
    wchar_t results[MAX_PATH] = {};
    GetEnvironmentVariableW(L"TARVO_RESULTS_DIR", results, MAX_PATH);
    if (results[0]) EXPECT_TRUE(harness::SaveScreenshot((std::wstring(results) + L"/" + name).c_str()));
  }

  POINT m_origin = {};
};

TEST_F(ClockFaceOnScreenTest, DigitalFaceAtFivePastMidnight) {
  ASSERT_NE(nullptr, StartAt(rousa::kClockDigital, 0, 5));
  // The large text as the face draws it, in the program's own colours.
  Canvas want;
  rousa::ClockOptions o = Options(true, true);
  o.backColour = rousa::kDefaultBackColour;
  o.textColour = rousa::kDefaultTextColour;
  rousa::AlarmRecord alarms[2];
  rousa::CClockFace::Draw(want.Dc(), o, alarms, At(0, 5, 0), true);
  const int a = rousa::kFullScreenLayout.faceX, b = rousa::kFullScreenLayout.faceY;
  // Only pixels whose neighbours are of their own colour count: the screen
  // smooths the edges of large text differently from a canvas.
  auto wanted = [&](int x, int y) { return want.At(x, y) == rousa::kDefaultTextColour; };
  auto inside = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (wanted(x + dx, y + dy) != wanted(x, y)) return false;
    return true;
  };
  int differing = 0, lit = 0;
  for (int y = b + 72; y <= b + 138; ++y)
    for (int x = a + 18; x <= a + 200; ++x) {
      if (!inside(x, y)) continue;
      if (Lit(x, y) != wanted(x, y)) ++differing;
      if (wanted(x, y)) ++lit;
    }
  EXPECT_EQ(0, differing) << "of " << lit << " lit pixels of \"12:05\"";
  EXPECT_GT(lit, 100);
  SaveShot(L"rousa-digital-0005.png");
}

TEST_F(ClockFaceOnScreenTest, AnalogHandsAtHalfPastThree) {
  ASSERT_NE(nullptr, StartAt(rousa::kClockAnalog, 3, 30));
  const int a = rousa::kFullScreenLayout.faceX, b = rousa::kFullScreenLayout.faceY;
  auto on = [&](double radius, double degrees) {
    const rousa::FacePoint p = rousa::PointAt(a, b, 110, 110, radius, degrees * rousa::kPi / 180);
    return Lit(p.x, p.y);
  };
  const struct {
    double radius, degrees;
    bool lit;
  } kPoints[] = {
      {60, 105, true}, {75, 105, true}, {60, 90, false}, {60, 120, false},  // the hour hand between 3 and 4
      {60, 180, true}, {90, 180, true}, {60, 172, false},                   // the minute hand down
  };
  for (const auto& p : kPoints) EXPECT_EQ(p.lit, on(p.radius, p.degrees)) << p.radius << " " << p.degrees;
  SaveShot(L"rousa-analog-0330.png");
}

}  // namespace
