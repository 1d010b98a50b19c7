// Points, sizes, rectangles and the hit-test list.
#include <windows.h>

#include <gtest/gtest.h>

#include "geometry.h"

namespace {

// Compares all four edges at once and prints both rectangles on a mismatch, so one failure shows
// which edges are off.
testing::AssertionResult RectIs(const RECT& r, int l, int t, int rt, int b) {
  if (r.left == l && r.top == t && r.right == rt && r.bottom == b)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << r.left << ", " << r.top << ", " << r.right << ", "
                                     << r.bottom << ") expected (" << l << ", " << t << ", " << rt
                                     << ", " << b << ")";
}

TEST(GeometryTest, PackedDwordsSplitIntoSignedWords) {
  // The low word becomes x or cx, the high word y or cy, each with its own sign: 0xFFFF0010 splits
  // into 0x0010 = 16 and 0xFFFF = -1.
  const struct {
    DWORD packed;
    int x, y;
  } kCases[] = {
      {0xFFFF0010, 16, -1},
      {0x7FFF8000, -32768, 32767},
      {0, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.packed);
    CPoint p(c.packed);
    EXPECT_EQ(c.x, p.x);
    EXPECT_EQ(c.y, p.y);
    CSize s(c.packed);
    EXPECT_EQ(c.x, s.cx);
    EXPECT_EQ(c.y, s.cy);
  }
}

TEST(GeometryTest, PointAndSizeArithmetic) {
  CPoint p(10, 20);
  CSize s(3, 4);
  EXPECT_TRUE(p + s == CPoint(13, 24));
  EXPECT_TRUE(p - s == CPoint(7, 16));
  EXPECT_TRUE(-p == CPoint(-10, -20));
  EXPECT_TRUE(p + CPoint(1, 1) == CPoint(11, 21));
  // The difference of two points is a size, while a point plus or minus a size stays a point.
  EXPECT_TRUE(p - CPoint(4, 5) == CSize(6, 15));
  EXPECT_TRUE(s + CPoint(1, 2) == CPoint(4, 6));
  EXPECT_TRUE(s - CPoint(1, 2) == CPoint(2, 2));
  EXPECT_TRUE(-s == CSize(-3, -4));
  EXPECT_TRUE(CSize(p) == CSize(10, 20));
  EXPECT_TRUE(CPoint(s) == CPoint(3, 4));
  p += s;
  EXPECT_TRUE(p == CPoint(13, 24));
  p -= CPoint(13, 24);
  EXPECT_TRUE(p == CPoint(0, 0));
  EXPECT_TRUE(p != CPoint(0, 1));

  CRect r(1, 2, 3, 4);
  // The rectangle is passed by address, and the result is a moved copy: 1 + 10 = 11 on the left, 2
  // + 20 = 22 at the top.
  EXPECT_TRUE(RectIs(CPoint(10, 20) + &r, 11, 22, 13, 24));
  // Minus moves the rectangle back by the point: the left edge is 1 - 10 = -9, not 10 - 1.
  EXPECT_TRUE(RectIs(CPoint(10, 20) - &r, -9, -18, -7, -16));
  EXPECT_TRUE(RectIs(CSize(1, 1) + &r, 2, 3, 4, 5));
}

TEST(GeometryTest, RectangleMeasuresAndCentres) {
  // An odd sum of the edges is halved towards zero: (0 + 5) / 2 gives 2, and (-5 + 0) / 2 gives
  // -2, not -3.
  const struct {
    CRect rect;
    int width, height, cx, cy;
  } kCases[] = {
      {CRect(0, 0, 5, 5), 5, 5, 2, 2},
      {CRect(-5, -5, 0, 0), 5, 5, -2, -2},
      {CRect(10, 20, 30, 60), 20, 40, 20, 40},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top);
    EXPECT_EQ(c.width, c.rect.Width());
    EXPECT_EQ(c.height, c.rect.Height());
    EXPECT_TRUE(c.rect.Size() == CSize(c.width, c.height));
    EXPECT_TRUE(c.rect.CenterPoint() == CPoint(c.cx, c.cy));
  }
  CRect r(CPoint(1, 2), CSize(10, 20));
  EXPECT_TRUE(RectIs(r, 1, 2, 11, 22));
  // TopLeft and BottomRight refer to the rectangle's own corners, so assigning through them
  // changes r.
  r.TopLeft() = CPoint(0, 0);
  r.BottomRight().x = 5;
  EXPECT_TRUE(RectIs(r, 0, 0, 5, 22));
  r.SwapLeftRight();
  EXPECT_TRUE(RectIs(r, 5, 0, 0, 22));
  // With left 5 and right 0 the width is negative, which counts as empty. Null is stricter and
  // needs all four edges to be zero.
  EXPECT_TRUE(r.IsRectEmpty());
  EXPECT_FALSE(r.IsRectNull());
  r.SetRectEmpty();
  EXPECT_TRUE(r.IsRectNull());
}

TEST(GeometryTest, PointInRectangleIncludesTopLeftButNotRightOrBottomEdge) {
  CRect r(0, 0, 10, 10);
  // Because the right and bottom edges lie outside, two rectangles that touch at an edge share no
  // point.
  const struct {
    int x, y;
    BOOL inside;
  } kCases[] = {{0, 0, 1}, {9, 9, 1}, {10, 5, 0}, {5, 10, 0}, {-1, 5, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(c.inside, r.PtInRect(CPoint(c.x, c.y)));
  }
}

TEST(GeometryTest, InflateDeflateOffsetAndSetOperations) {
  CRect r(10, 10, 20, 20);
  r.InflateRect(1, 2);
  // Each amount applies to both sides: the left edge goes from 10 to 9 and the right from 20 to
  // 21, so the width grows by 2.
  EXPECT_TRUE(RectIs(r, 9, 8, 21, 22));
  r.DeflateRect(CSize(1, 2));
  EXPECT_TRUE(RectIs(r, 10, 10, 20, 20));
  // Four arguments move the edges separately, in the order left, top, right, bottom.
  r.InflateRect(1, 2, 3, 4);
  EXPECT_TRUE(RectIs(r, 9, 8, 23, 24));
  const RECT by = {1, 2, 3, 4};
  // Passed by pointer, a rectangle is read as four edge amounts: minus moves each edge inwards,
  // plus outwards. A point or size in the same place shifts the whole rectangle instead.
  const RECT* amounts = &by;
  r -= amounts;
  EXPECT_TRUE(RectIs(r, 10, 10, 20, 20));
  r += amounts;
  EXPECT_TRUE(RectIs(r, 9, 8, 23, 24));
  EXPECT_TRUE(RectIs(r - amounts, 10, 10, 20, 20));
  // r is still 9, 8, 23, 24, as the operators without assignment return a copy.
  EXPECT_TRUE(RectIs(r + amounts, 8, 6, 26, 28));
  r.DeflateRect(amounts);
  r += CPoint(5, 5);
  EXPECT_TRUE(RectIs(r, 15, 15, 25, 25));
  r -= CSize(5, 5);
  EXPECT_TRUE(RectIs(r, 10, 10, 20, 20));
  EXPECT_TRUE(RectIs(r + CSize(1, 0), 11, 10, 21, 20));

  CRect other(15, 0, 30, 12);
  // The overlap takes the larger left and top and the smaller right and bottom. The union below is
  // the rectangle around both, including area that lies in neither.
  EXPECT_TRUE(RectIs(r & other, 15, 10, 20, 12));
  EXPECT_TRUE(RectIs(r | other, 10, 0, 30, 20));
  CRect i;
  EXPECT_FALSE(i.IntersectRect(CRect(0, 0, 1, 1), CRect(5, 5, 6, 6)));
  EXPECT_TRUE(i.IsRectNull());
  CRect cut;
  // The second rectangle covers the full height from 5 to 10, so what remains is again a single
  // rectangle.
  EXPECT_TRUE(cut.SubtractRect(CRect(0, 0, 10, 10), CRect(5, 0, 10, 10)));
  EXPECT_TRUE(RectIs(cut, 0, 0, 5, 10));
  r &= other;
  EXPECT_TRUE(r == CRect(15, 10, 20, 12));
  EXPECT_TRUE(r != other);
  RECT plain = r;
  EXPECT_TRUE(RectIs(plain, 15, 10, 20, 12));
}

TEST(RectListTest, CountBelowOneGivesTenAndHitsAreByLowestIndex) {
  CRectList empty(0);
  EXPECT_EQ(10, empty.GetCount());
  CRectList list(3);
  list.SetItem(0, CRect(0, 0, 10, 10));
  list.SetItem(1, CRect(5, 5, 20, 20));
  list.SetItem(2, CRect(100, 100, 110, 110));
  const struct {
    // (6, 6) lies in items 0 and 1 and gives the lower index. (10, 10) is on the excluded corner
    // of item 0 and falls to item 1. (20, 19) and (110, 100) lie on right edges and hit nothing.
    int x, y, index;
  } kCases[] = {{6, 6, 0}, {15, 15, 1}, {10, 10, 1}, {20, 19, -1}, {109, 109, 2}, {110, 100, -1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(c.index, list.PtInRectList(CPoint(c.x, c.y)));
  }
  EXPECT_TRUE(RectIs(list.GetItem(1), 5, 5, 20, 20));
  // The rule for counts below one holds for SetCount as well as for the constructor.
  list.SetCount(-4);
  EXPECT_EQ(10, list.GetCount());
}

}  // namespace
