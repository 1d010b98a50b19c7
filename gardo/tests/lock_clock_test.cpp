// The clock and calendar overlays as drawn: pixels of a 32-bit off-screen
// canvas (exact colours) after drawing at a given time.
#include "lock_clock.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "device_test.h"

namespace {

// A black 240 x 320 canvas of exact colours.
class Canvas {
 public:
  Canvas() {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 240;
    info.bmiHeader.biHeight = -320;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    memory_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(memory_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(memory_, bitmap_);
    dc_.Attach(memory_);
  }
  ~Canvas() {
    dc_.Detach();
    SelectObject(memory_, old_);
    DeleteObject(bitmap_);
    DeleteDC(memory_);
  }
  CDC* Dc() { return &dc_; }
  COLORREF At(int x, int y) const {
    GdiFlush();
    const DWORD p = bits_[y * 240 + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  bool Holds(const RECT& r, COLORREF colour) const {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (At(x, y) == colour) return true;
    return false;
  }
  bool Empty(const RECT& r) const {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (At(x, y) != 0) return false;
    return true;
  }

 private:
  HDC memory_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  DWORD* bits_ = nullptr;
  CDC dc_;
};

constexpr COLORREF kHandFill = RGB(128, 128, 255);
constexpr COLORREF kHandPen = RGB(192, 192, 192);

TEST(LockClock, HandsAtThreeOClock) {
  Canvas canvas;
  const RECT area = {78, 50, 162, 134};
  gardo::DrawClockAt(canvas.Dc(), area, harness::TimeOf(2004, 2, 10, 3));
  // The hour hand points right to (149, 92), the minute and second hands up to (120, 54).
  EXPECT_EQ(kHandFill, canvas.At(135, 92));
  EXPECT_EQ(kHandPen, canvas.At(148, 92));
  EXPECT_EQ(0u, canvas.At(152, 92)) << "nothing beyond the hour hand's tip";
  EXPECT_EQ(kHandPen, canvas.At(120, 60)) << "the second hand over the minute hand";
  EXPECT_EQ(kHandFill, canvas.At(121, 80));
  EXPECT_EQ(0u, canvas.At(100, 92)) << "no hand towards nine";
  EXPECT_EQ(0u, canvas.At(120, 110)) << "no hand towards six";
  // The face: blue quarter dots (twelve at (120, 51)), white others (one o'clock at (141, 56)).
  EXPECT_EQ(RGB(0, 0, 255), canvas.At(120, 51));
  EXPECT_EQ(RGB(0, 0, 255), canvas.At(161, 92));
  EXPECT_EQ(RGB(255, 255, 255), canvas.At(141, 56));
}

// How many of the 7 x 6 calendar cells at (50, 190) hold anything.
int FilledCells(const Canvas& canvas, int* firstColumn) {
  int filled = 0;
  *firstColumn = -1;
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 7; ++column) {
      const RECT cell = {50 + 19 * column + 1, 190 + 16 * row, 50 + 19 * column + 21, 190 + 16 * row + 17};
      if (!canvas.Empty(cell)) {
        ++filled;
        if (*firstColumn < 0) *firstColumn = column;
      }
    }
  }
  return filled;
}

TEST(LockCalendar, CellsOfAMonth) {
  const struct {
    WORD year, month;
    int cells, firstColumn;
  } cases[] = {{2004, 2, 29, 0}, {2100, 2, 28, 1}, {2000, 2, 29, 2}, {2004, 5, 31, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
    Canvas canvas;
    gardo::DrawCalendarAt(canvas.Dc(), POINT{50, 190}, harness::TimeOf(c.year, c.month, 15, 12));
    int firstColumn = -1;
    EXPECT_EQ(c.cells, FilledCells(canvas, &firstColumn));
    EXPECT_EQ(c.firstColumn, firstColumn);
  }
}

TEST(LockCalendar, TodayOpaqueWithoutShadowOthersShadowed) {
  Canvas canvas;
  // 10 February 2004: column 2 of the second row.
  gardo::DrawCalendarAt(canvas.Dc(), POINT{50, 190}, harness::TimeOf(2004, 2, 10, 12));
  const RECT today = {50 + 19 * 2 + 2, 190 + 16 + 1, 50 + 19 * 2 + 21, 190 + 16 + 17};
  EXPECT_TRUE(canvas.Holds(today, RGB(90, 44, 156)));
  EXPECT_TRUE(canvas.Holds(today, RGB(200, 200, 255))) << "the opaque background";
  EXPECT_FALSE(canvas.Holds(today, gardo::kNavy));
  // The 11th, a weekday, and the 14th, a Saturday: shadowed in their colours.
  const RECT eleventh = {50 + 19 * 3 + 1, 190 + 16, 50 + 19 * 3 + 21, 190 + 16 + 17};
  EXPECT_TRUE(canvas.Holds(eleventh, gardo::kNavy));
  EXPECT_TRUE(canvas.Holds(eleventh, RGB(200, 200, 255)));
  const RECT fourteenth = {50 + 19 * 6 + 1, 190 + 16, 50 + 19 * 6 + 21, 190 + 16 + 17};
  EXPECT_TRUE(canvas.Holds(fourteenth, RGB(255, 170, 170)));
}

}  // namespace
