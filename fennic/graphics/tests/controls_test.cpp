// The meter bar and the tray bar: geometry and colours read from the pixels
// they draw, stylus handling, and the message a tap posts.
#include <windows.h>

#include <string>

#include "canvas.h"
#include "controls.h"
#include "test_window.h"

namespace {

using graphics_test::Canvas;
using graphics_test::CanvasTest;
using graphics_test::WriteBmp;

// Exercises the two controls without showing a window: each test builds one, calls its handlers
// directly with made-up points, and checks return values, positions or drawn pixels. Drawing goes
// through a CDC that borrows a Canvas's memory DC between Attach and Detach, so results can be
// read back exactly. The tray tests add a hidden parent and child window, because a tap is posted
// to the parent of the bar's owner and stays in the queue until the test takes it out.
const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kGrey = RGB(90, 90, 90);

class MeterBarTest : public CanvasTest {
 protected:
  // Draws the meter on a grey canvas with a black frame pen.
  void DrawOn(Canvas* canvas, CMeterBar* meter) {
    // The CDC only borrows the DC: Detach hands it back, since the canvas still reads from it and
    // deletes it later.
    CDC dc;
    dc.Attach(canvas->dc());
    CPen pen(PS_SOLID, 1, kBlack);
    dc.SelectObject(&pen);
    meter->Draw(&dc);
    // The pen must leave the DC before it goes out of scope, because GDI does not delete a pen
    // that is still selected.
    dc.ReleaseObject(&pen);
    dc.Detach();
  }
};

TEST_F(MeterBarTest, CreateWithStyleZeroMakesASolidHorizontalMeterFilledByLevel) {
  CMeterBar meter;
  // Zero is a special case for Create and gives a solid horizontal bar. The same zero passed to
  // SetBarStyle means dashed and vertical, as the vertical test below relies on.
  ASSERT_EQ(1, meter.Create(0, CRect(0, 0, 100, 10)));
  EXPECT_EQ(0, meter.GetPos());
  // SetPos answers the position now in force, so a refused value shows up as the old 100 coming
  // back.
  EXPECT_EQ(100, meter.SetPos(100));
  EXPECT_EQ(100, meter.SetPos(101));  // outside the range: ignored
  EXPECT_EQ(100, meter.SetPos(-1));
  EXPECT_EQ(50, meter.SetPos(50));
  EXPECT_FALSE(meter.IsMouseDown());

  Canvas canvas(110, 20, kGrey);
  DrawOn(&canvas, &meter);
  // Frame in the pen's colour, white inside, fill inset by 2: 50 of 96 pixels.
  EXPECT_EQ(kBlack, canvas.Pixel(0, 5));
  EXPECT_EQ(kBlack, canvas.Pixel(99, 5));
  EXPECT_EQ(kGrey, canvas.Pixel(100, 5));
  EXPECT_EQ(kWhite, canvas.Pixel(1, 5));
  // The inner width runs from 2 to 98, so level 50 of 100 fills 50 * 96 / 100 = 48 pixels, x = 2
  // to 49. Level 50 also lies in the middle colour band.
  for (int x = 2; x < 50; ++x) ASSERT_EQ(kMeterMiddle, canvas.Pixel(x, 5)) << x;
  EXPECT_EQ(kWhite, canvas.Pixel(50, 5));
  EXPECT_EQ(kWhite, canvas.Pixel(20, 1));
  EXPECT_EQ(kMeterMiddle, canvas.Pixel(20, 2));
  EXPECT_EQ(kMeterMiddle, canvas.Pixel(20, 7));
  EXPECT_EQ(kWhite, canvas.Pixel(20, 8));
}

TEST_F(MeterBarTest, AutomaticColourFollowsTheLevelNotThePercentage) {
  CMeterBar meter;
  meter.Create(0, CRect(0, 0, 100, 10));
  // Both edges of each band are tried: 30 and 60 still belong to the middle colour, 29 and 61 do
  // not.
  const struct {
    int level;
    COLORREF color;
  } kCases[] = {{0, kMeterLow}, {29, kMeterLow}, {30, kMeterMiddle}, {60, kMeterMiddle}, {61, kMeterHigh}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(c.color, meter.GetColor(c.level));
  }
  // The constants are pinned to literal values here, since the other checks use the same names on
  // both sides and would not notice a changed colour.
  EXPECT_EQ(RGB(232, 0, 0), kMeterLow);
  EXPECT_EQ(RGB(255, 199, 60), kMeterMiddle);
  EXPECT_EQ(RGB(0, 192, 0), kMeterHigh);

  // 100 of 0..1000 is a tenth of the bar, and already green; a fixed colour overrides.
  meter.SetRange(0, 1000);
  meter.SetPos(100);
  Canvas canvas(110, 20, kGrey);
  DrawOn(&canvas, &meter);
  EXPECT_EQ(kMeterHigh, canvas.Pixel(2, 5));
  EXPECT_EQ(kMeterHigh, canvas.Pixel(10, 5));  // 2 + trunc(100 * 96 / 1000) = 11
  EXPECT_EQ(kWhite, canvas.Pixel(11, 5));
  // The arguments are style, inset and fixed colour. The fill reaching pixel (0, 0) also shows
  // that it is painted after the frame.
  meter.SetBarStyle(kMeterSolid | kMeterHorizontal, 0, RGB(1, 2, 3));
  DrawOn(&canvas, &meter);
  EXPECT_EQ(RGB(1, 2, 3), canvas.Pixel(0, 0));  // no inset: the fill covers the frame's corner
}

TEST_F(MeterBarTest, PointsMapToPositionsOverTheWholeFrame) {
  // Points are measured against the full frame, not the inset area that is drawn. Vertical bars
  // count from the bottom: y = 75 in a frame 100 high gives 25. Points beyond either end are held
  // to the range.
  const struct {
    DWORD style;
    CRect frame;
    int minimum, maximum;
    CPoint point;
    int position;
  } kCases[] = {
      {kMeterSolid | kMeterHorizontal, CRect(0, 0, 100, 10), 0, 100, CPoint(50, 5), 50},
      {kMeterSolid | kMeterHorizontal, CRect(0, 0, 100, 10), 0, 100, CPoint(-5, 5), 0},
      {kMeterSolid | kMeterHorizontal, CRect(0, 0, 100, 10), 0, 100, CPoint(150, 5), 100},
      {kMeterSolid, CRect(0, 0, 10, 100), 0, 100, CPoint(5, 100), 0},
      {kMeterSolid, CRect(0, 0, 10, 100), 0, 100, CPoint(5, 0), 100},
      {kMeterSolid, CRect(0, 0, 10, 100), 0, 100, CPoint(5, 75), 25},
      {kMeterSolid | kMeterHorizontal, CRect(10, 0, 40, 10), -50, 10, CPoint(21, 5), -28},  // -50 + 11 * 2
      {kMeterSolid | kMeterHorizontal, CRect(0, 0, 3, 10), 0, 10, CPoint(1, 5), 3},        // 3.33 truncated
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "point " << c.point.x << "," << c.point.y << " range " << c.minimum);
    CMeterBar meter;
    meter.Create(c.style, c.frame);
    meter.SetRange(c.minimum, c.maximum);
    // Asking with a point also stores the result, which the call without arguments then confirms.
    // GetAbsPos is the distance from the minimum: -28 in a range from -50 gives 22.
    EXPECT_EQ(c.position, meter.GetPos(c.point));
    EXPECT_EQ(c.position, meter.GetPos());
    EXPECT_EQ(c.position - c.minimum, meter.GetAbsPos());
  }
}

TEST_F(MeterBarTest, DashedFillIsDashesWithOnePixelGapsAndTheRemainder) {
  // Inner rectangle from x = 10, filled to x = 32 (22 of 96 at range 0..96).
  CMeterBar meter;
  meter.Create(kMeterHorizontal, CRect(8, 0, 108, 10));
  // With 96 levels over 96 inner pixels, one level is one pixel, so the expected edges need no
  // rounding.
  meter.SetRange(0, 96);
  Canvas canvas(120, 20, kGrey);
  DrawOn(&canvas, &meter);  // at the minimum a dashed meter draws no fill at all
  EXPECT_EQ(0, canvas.Count(kMeterLow, 0));
  meter.SetPos(22);
  DrawOn(&canvas, &meter);
  // Each full dash is 4 pixels wide and the next starts 5 further on. Four of them use 20 of the
  // 22 pixels, and the last 2 become the short piece from 30 to 32.
  const struct {
    int from, to;
  } kDashes[] = {{10, 14}, {15, 19}, {20, 24}, {25, 29}, {30, 32}};
  for (int x = 9; x < 40; ++x) {
    bool filled = false;
    for (const auto& d : kDashes) filled = filled || (x >= d.from && x < d.to);
    ASSERT_EQ(filled ? kMeterLow : kWhite, canvas.Pixel(x, 5)) << x;
  }
}

TEST_F(MeterBarTest, VerticalFillsFromTheBottomAndItsDashesRunUpward) {
  CMeterBar meter;
  meter.Create(kMeterSolid, CRect(0, 0, 10, 102));  // inner 2..100, 98 high
  meter.SetRange(0, 98);
  // One level is one row here, so 20 levels fill rows 80 to 99, just above the bottom inset.
  meter.SetPos(20);
  Canvas canvas(20, 110, kGrey);
  DrawOn(&canvas, &meter);
  EXPECT_EQ(kMeterLow, canvas.Pixel(5, 99));
  EXPECT_EQ(kMeterLow, canvas.Pixel(5, 80));
  EXPECT_EQ(kWhite, canvas.Pixel(5, 79));

  meter.SetBarStyle(0, 2);  // dashed, vertical
  // Grey is put back so that white found between the dashes must have been painted by this second
  // drawing. The position of 20 survives the change of style.
  canvas.Fill(kGrey);
  DrawOn(&canvas, &meter);
  // From the bottom (100): [96, 100), [91, 95), [86, 90), [81, 85); the remainder [80, 80) is empty.
  for (int y = 78; y < 101; ++y) {
    const bool filled = (y >= 96 && y < 100) || (y >= 91 && y < 95) || (y >= 86 && y < 90) || (y >= 81 && y < 85);
    ASSERT_EQ(filled ? kMeterLow : kWhite, canvas.Pixel(5, y)) << y;
  }
}

TEST_F(MeterBarTest, ARangeNotStartingAtZeroFillsByThePositionWithinIt) {
  // Inner rectangles: 96 wide from x = 2, 98 high up from y = 100.
  const struct {
    DWORD style;
    CRect frame;
    int minimum, maximum, position;
    int filledTo;  // last filled pixel along the bar: x, or y counted upward from the bottom
  } kCases[] = {
      {kMeterSolid | kMeterHorizontal, CRect(0, 0, 100, 10), 50, 146, 74, 25},  // 24 of 96
      {kMeterSolid | kMeterHorizontal, CRect(0, 0, 100, 10), -96, 0, -72, 25},
      {kMeterSolid, CRect(0, 0, 10, 102), 1000, 1098, 1024, 76},  // 24 of 98: rows 76..99
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "range " << c.minimum << ".." << c.maximum << " at " << c.position);
    CMeterBar meter;
    meter.Create(c.style, c.frame);
    meter.SetRange(c.minimum, c.maximum);
    ASSERT_EQ(c.position, meter.SetPos(c.position));
    Canvas canvas(110, 110, kGrey);
    DrawOn(&canvas, &meter);
    const bool horizontal = (c.style & kMeterHorizontal) != 0;
    auto at = [&](int along) { return horizontal ? canvas.Pixel(along, 5) : canvas.Pixel(5, along); };
    // A level of 24 is low: the colour follows the level within the range too.
    EXPECT_EQ(kMeterLow, at(horizontal ? 2 : 99));
    EXPECT_EQ(kMeterLow, at(c.filledTo));
    EXPECT_EQ(kWhite, at(horizontal ? c.filledTo + 1 : c.filledTo - 1));
  }
}

TEST_F(MeterBarTest, DragStartsWithinTwoPixelsOfTheFrameAndMovesThePosition) {
  CMeterBar meter;
  meter.Create(0, CRect(10, 10, 110, 20));
  EXPECT_EQ(0, meter.OnMouseMove(CPoint(60, 15)));  // no drag yet
  EXPECT_EQ(0, meter.OnLButtonUp(CPoint(60, 15)));
  // The frame ends at x = 110 and y = 20, so 113 lies outside the two-pixel margin while (111, 21)
  // lies inside it.
  EXPECT_EQ(0, meter.OnLButtonDown(CPoint(113, 15)));  // 3 pixels out
  EXPECT_EQ(1, meter.OnLButtonDown(CPoint(111, 21)));  // within 2 pixels
  EXPECT_TRUE(meter.IsMouseDown());
  EXPECT_EQ(0, meter.GetPos());  // the press itself moves nothing
  // Once a drag has begun, leaving the frame vertically does not end it. Only x counts for a
  // horizontal bar: 35 - 10 = 25 of 100.
  EXPECT_EQ(1, meter.OnMouseMove(CPoint(35, 40)));
  EXPECT_EQ(25, meter.GetPos());
  EXPECT_EQ(1, meter.OnLButtonUp(CPoint(35, 40)));
  EXPECT_FALSE(meter.IsMouseDown());
  EXPECT_EQ(0, meter.OnMouseMove(CPoint(90, 15)));
  EXPECT_EQ(25, meter.GetPos());
  meter.SetRange(5, 50);
  EXPECT_EQ(5, meter.GetPos());  // a new range starts at its minimum
}

// --- tray bar ----------------------------------------------------------------------

class TrayBarTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    parent_ = harness::CreateTestWindow(L"TRAYBAR_TEST", DefWindowProcW, 0, 0, 200, 100, WS_POPUP);
    owner_ = harness::CreateTestWindow(L"TRAYBAR_TEST", DefWindowProcW, 0, 0, 200, 50, WS_CHILD, 0, parent_);
    ASSERT_NE(nullptr, owner_);
  }
  void TearDown() override {
    DestroyWindow(parent_);
    UnregisterClassW(L"TRAYBAR_TEST", GetModuleHandleW(nullptr));
    CanvasTest::TearDown();
  }
  // The tap message waiting for the parent, if any.
  bool TakeTap(MSG* msg) { return PeekMessageW(msg, parent_, kTrayBarTapMessage, kTrayBarTapMessage, PM_REMOVE); }

  HWND parent_ = nullptr, owner_ = nullptr;
};

TEST_F(TrayBarTest, TapOnAnItemPostsItsTextToTheOwnersParent) {
  CTrayBar bar;
  ASSERT_EQ(1, bar.Create(CRect(0, 0, 100, 26), L"\\Temp\\missing.bmp", owner_));  // icons fail; taps still work
  EXPECT_EQ(-1, bar.GetSelect());
  bar.Add(0, L"first", kTrayItemTap);
  bar.Add(1, L"second", kTrayItemTap);
  bar.Add(2, L"third", kTrayItemTap);

  // Cells are 20 pixels wide and start 3 in from the frame, so x = 45 falls in the third: (45 - 3)
  // / 20 = 2.
  EXPECT_EQ(2, bar.OnLButtonDown(CPoint(45, 10)));
  EXPECT_EQ(2, bar.GetSelect());
  EXPECT_EQ(1, bar.OnLButtonUp(CPoint(45, 10)));
  MSG msg = {};
  ASSERT_TRUE(TakeTap(&msg));
  EXPECT_STREQ(L"third", reinterpret_cast<const wchar_t*>(msg.wParam));
  // The message carries the address of the item's own text, not a copy, so the item must still
  // exist when the receiver reads it.
  EXPECT_EQ(bar.GetTrayItem(2)->m_szText, reinterpret_cast<const wchar_t*>(msg.wParam));
  EXPECT_EQ(0, msg.lParam);

  bar.OnLButtonDown(CPoint(45, 10));
  EXPECT_EQ(1, bar.OnLButtonUp(CPoint(25, 10)));  // released over another cell: no tap
  // This check depends on the earlier TakeTap having removed the first message from the queue.
  EXPECT_FALSE(TakeTap(&msg));
  EXPECT_EQ(2, bar.GetSelect());
  EXPECT_EQ(-1, bar.OnLButtonDown(CPoint(70, 10)));  // past the last item
  EXPECT_EQ(1, bar.OnLButtonUp(CPoint(70, 10)));
  EXPECT_FALSE(TakeTap(&msg));
}

TEST_F(TrayBarTest, CellsAbutFromThreePixelsInAndKindsDecideTheAnswer) {
  CTrayBar bar;
  bar.Create(CRect(10, 5, 200, 30), static_cast<CImage*>(nullptr), owner_);
  bar.Add(0, L"tap", kTrayItemTap);
  bar.Add(0, L"refuse", kTrayItemRefuse);
  bar.Add(0, L"other", 7);
  // The frame starts at (10, 5), so cells begin at (13, 8) and are 20 by 20. The points sit on
  // both sides of each edge: 32 is the last column of item 0, 33 the first of item 1, 73 is past
  // the third, and row 28 is just below.
  const struct {
    int x, y, item;
  } kPoints[] = {{12, 10, -1}, {13, 8, 0}, {32, 27, 0}, {33, 8, 1}, {52, 8, 1}, {53, 8, 2}, {73, 8, -1},
                 {20, 7, -1},  {20, 28, -1}};
  for (const auto& p : kPoints) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(p.item, bar.GetItem(CPoint(p.x, p.y)));
  }
  MSG msg;
  bar.OnLButtonDown(CPoint(40, 10));
  // A refusing item answers 0 on release and an unknown kind answers 1, yet neither posts a
  // message.
  EXPECT_EQ(0, bar.OnLButtonUp(CPoint(40, 10)));
  bar.OnLButtonDown(CPoint(60, 10));
  EXPECT_EQ(1, bar.OnLButtonUp(CPoint(60, 10)));
  EXPECT_FALSE(TakeTap(&msg));

  EXPECT_EQ(nullptr, bar.GetTrayItem(-1));
  EXPECT_EQ(nullptr, bar.GetTrayItem(3));
  EXPECT_EQ(1, bar.RemoveAll());
  EXPECT_EQ(0, bar.GetCount());
  EXPECT_EQ(-1, bar.GetItem(CPoint(20, 10)));
}

TEST_F(TrayBarTest, LongTextsAreCutToTheItemsField) {
  CTrayBar bar;
  bar.Create(CRect(0, 0, 100, 26), static_cast<CImage*>(nullptr), owner_);
  const std::wstring text(50, L'w');
  bar.Add(0, text.c_str(), kTrayItemTap);
  // Comparing as a string also proves that the cut text is still terminated after its 31
  // characters.
  EXPECT_EQ(std::wstring(31, L'w'), bar.GetTrayItem(0)->m_szText);
}

TEST_F(TrayBarTest, IconsAreDrawnFromTheStripColumnAtEachCell) {
  const std::wstring path = TempPicture(L"tray.bmp");
  const COLORREF columns[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  // The strip holds three 16 by 16 pictures side by side, with the top two rows in the transparent
  // colour.
  ASSERT_TRUE(WriteBmp(path, 48, 16, [&](int x, int y) { return y < 2 ? kIconStripTransparent : columns[x / 16]; }));
  CTrayBar bar;
  bar.Create(CRect(0, 0, 100, 26), path.c_str(), owner_);
  // The first argument picks the strip column, while the order of adding picks the cell, so blue
  // (column 2) lands in the first cell.
  bar.Add(2, L"blue", kTrayItemTap);
  bar.Add(0, L"red", kTrayItemTap);
  Canvas canvas(100, 30, kWhite);
  CDC dc;
  dc.Attach(canvas.dc());
  bar.DrawBar(&dc);
  dc.Detach();
  // Each icon starts at its cell's corner, so strip row 0 lands on canvas row 3 and the first
  // opaque row on 5. In the first cell it covers x = 3 to 18, which leaves 19 white.
  EXPECT_EQ(kWhite, canvas.Pixel(3, 3));  // the strip's transparent rows are left out
  EXPECT_TRUE(graphics_test::Near(RGB(0, 0, 255), canvas.Pixel(3, 5)));
  EXPECT_TRUE(graphics_test::Near(RGB(0, 0, 255), canvas.Pixel(18, 18)));
  EXPECT_EQ(kWhite, canvas.Pixel(19, 18));
  EXPECT_TRUE(graphics_test::Near(RGB(255, 0, 0), canvas.Pixel(23, 5)));
  EXPECT_EQ(kWhite, canvas.Pixel(43, 10));  // no third item
}

}  // namespace
