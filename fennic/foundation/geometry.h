// Points, sizes and rectangles in the platform's integer coordinates, and a
// fixed array of rectangles for hit-testing.
//
// CPoint, CSize and CRect have the layouts of POINT, SIZE and RECT and convert
// to and from them freely; they are defined here in full so that units
// compiled into programs without Fennic can use them too.
//
// Classes in this file:
//   CPoint      {x, y}
//   CSize       {cx, cy}
//   CRect       {left, top, right, bottom}; contains (x, y) when left <= x < right, top <= y < bottom
//   CRectList   an owned array of rectangles; which one holds a point
#pragma once
#include <windows.h>

#include "fennic_api.h"

class CSize;
class CRect;

class CPoint : public POINT {
 public:
  // Leaves the fields uninitialised.
  CPoint() {}
  CPoint(int initX, int initY) {
    x = initX;
    y = initY;
  }
  CPoint(SIZE size) {
    x = size.cx;
    y = size.cy;
  }
  // x from the signed low word, y from the signed high word (as lParam carries a point).
  CPoint(DWORD packed) {
    x = static_cast<short>(LOWORD(packed));
    y = static_cast<short>(HIWORD(packed));
  }

  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  void Offset(POINT point) { Offset(point.x, point.y); }
  void Offset(SIZE size) { Offset(size.cx, size.cy); }

  BOOL operator==(POINT point) const { return x == point.x && y == point.y; }
  BOOL operator!=(POINT point) const { return !(*this == point); }
  void operator+=(SIZE size) { Offset(size); }
  void operator-=(SIZE size) { Offset(-size.cx, -size.cy); }
  void operator+=(POINT point) { Offset(point); }
  void operator-=(POINT point) { Offset(-point.x, -point.y); }

  CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
  CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
  CPoint operator-() const { return CPoint(-x, -y); }
  CPoint operator+(POINT point) const { return CPoint(x + point.x, y + point.y); }
  // The difference of two points is a size.
  inline CSize operator-(POINT point) const;
  // The rectangle moved by (x, y) / (-x, -y).
  inline CRect operator+(const RECT* rect) const;
  inline CRect operator-(const RECT* rect) const;
};

class CSize : public SIZE {
 public:
  // Leaves the fields uninitialised.
  CSize() {}
  CSize(int initCX, int initCY) {
    cx = initCX;
    cy = initCY;
  }
  CSize(SIZE size) {
    cx = size.cx;
    cy = size.cy;
  }
  CSize(POINT point) {
    cx = point.x;
    cy = point.y;
  }
  // cx from the signed low word, cy from the signed high word.
  CSize(DWORD packed) {
    cx = static_cast<short>(LOWORD(packed));
    cy = static_cast<short>(HIWORD(packed));
  }

  BOOL operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
  BOOL operator!=(SIZE size) const { return !(*this == size); }
  void operator+=(SIZE size) {
    cx += size.cx;
    cy += size.cy;
  }
  void operator-=(SIZE size) {
    cx -= size.cx;
    cy -= size.cy;
  }

  CSize operator+(SIZE size) const { return CSize(cx + size.cx, cy + size.cy); }
  CSize operator-(SIZE size) const { return CSize(cx - size.cx, cy - size.cy); }
  CSize operator-() const { return CSize(-cx, -cy); }
  CPoint operator+(POINT point) const { return CPoint(cx + point.x, cy + point.y); }
  CPoint operator-(POINT point) const { return CPoint(cx - point.x, cy - point.y); }
  inline CRect operator+(const RECT* rect) const;
  inline CRect operator-(const RECT* rect) const;
};

class CRect : public RECT {
 public:
  // Leaves the fields uninitialised.
  CRect() {}
  CRect(int l, int t, int r, int b) { SetRect(l, t, r, b); }
  CRect(const RECT& rect) { ::CopyRect(this, &rect); }
  CRect(const RECT* rect) { ::CopyRect(this, rect); }
  CRect(POINT point, SIZE size) { SetRect(point.x, point.y, point.x + size.cx, point.y + size.cy); }
  CRect(POINT topLeft, POINT bottomRight) { SetRect(topLeft, bottomRight); }

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  // The two corners, as references into the rectangle.
  CPoint& TopLeft() { return reinterpret_cast<CPoint*>(this)[0]; }
  CPoint& BottomRight() { return reinterpret_cast<CPoint*>(this)[1]; }
  const CPoint& TopLeft() const { return reinterpret_cast<const CPoint*>(this)[0]; }
  const CPoint& BottomRight() const { return reinterpret_cast<const CPoint*>(this)[1]; }
  // The middle, each coordinate truncated toward zero.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  void SwapLeftRight() { SwapLeftRight(this); }
  static void SwapLeftRight(RECT* rect) {
    LONG swap = rect->left;
    rect->left = rect->right;
    rect->right = swap;
  }

  operator RECT*() { return this; }
  operator const RECT*() const { return this; }

  BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
  // All four fields 0 (an empty rectangle elsewhere is not null).
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  BOOL PtInRect(POINT point) const { return ::PtInRect(this, point); }

  void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
  void SetRect(POINT topLeft, POINT bottomRight) {
    SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
  }
  void SetRectEmpty() { ::SetRectEmpty(this); }
  void CopyRect(const RECT* rect) { ::CopyRect(this, rect); }
  BOOL EqualRect(const RECT* rect) const { return ::EqualRect(this, rect); }

  void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
  void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
  void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
  void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
  void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void DeflateRect(SIZE size) { InflateRect(-size.cx, -size.cy); }
  // Each side moved outward by its own amount.
  void InflateRect(int l, int t, int r, int b) {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
  }
  void InflateRect(const RECT* amounts) {
    InflateRect(amounts->left, amounts->top, amounts->right, amounts->bottom);
  }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  void DeflateRect(const RECT* amounts) {
    DeflateRect(amounts->left, amounts->top, amounts->right, amounts->bottom);
  }

  BOOL IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b); }
  BOOL UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b); }
  BOOL SubtractRect(const RECT* from, const RECT* cut) { return ::SubtractRect(this, from, cut); }

  CRect& operator=(const RECT& rect) {
    ::CopyRect(this, &rect);
    return *this;
  }
  BOOL operator==(const RECT& rect) const { return ::EqualRect(this, &rect); }
  BOOL operator!=(const RECT& rect) const { return !::EqualRect(this, &rect); }
  void operator+=(POINT point) { OffsetRect(point); }
  void operator+=(SIZE size) { OffsetRect(size); }
  void operator+=(const RECT* amounts) { InflateRect(amounts); }
  void operator-=(POINT point) { OffsetRect(-point.x, -point.y); }
  void operator-=(SIZE size) { OffsetRect(-size.cx, -size.cy); }
  void operator-=(const RECT* amounts) { DeflateRect(amounts); }
  void operator&=(const RECT& rect) { ::IntersectRect(this, this, &rect); }
  void operator|=(const RECT& rect) { ::UnionRect(this, this, &rect); }

  CRect operator+(POINT point) const { return Moved(point.x, point.y); }
  CRect operator-(POINT point) const { return Moved(-point.x, -point.y); }
  CRect operator+(SIZE size) const { return Moved(size.cx, size.cy); }
  CRect operator-(SIZE size) const { return Moved(-size.cx, -size.cy); }
  CRect operator+(const RECT* amounts) const {
    CRect r(*this);
    r.InflateRect(amounts);
    return r;
  }
  CRect operator-(const RECT* amounts) const {
    CRect r(*this);
    r.DeflateRect(amounts);
    return r;
  }
  CRect operator&(const RECT& rect) const {
    CRect r;
    ::IntersectRect(&r, this, &rect);
    return r;
  }
  CRect operator|(const RECT& rect) const {
    CRect r;
    ::UnionRect(&r, this, &rect);
    return r;
  }

 private:
  CRect Moved(int dx, int dy) const {
    CRect r(*this);
    r.OffsetRect(dx, dy);
    return r;
  }
};

static_assert(sizeof(CPoint) == sizeof(POINT) && sizeof(CSize) == sizeof(SIZE) &&
                  sizeof(CRect) == sizeof(RECT),
              "the geometry classes keep the platform layouts");

inline CSize CPoint::operator-(POINT point) const { return CSize(x - point.x, y - point.y); }
inline CRect CPoint::operator+(const RECT* rect) const { return CRect(rect) + *this; }
inline CRect CPoint::operator-(const RECT* rect) const { return CRect(rect) - *this; }
inline CRect CSize::operator+(const RECT* rect) const { return CRect(rect) + *this; }
inline CRect CSize::operator-(const RECT* rect) const { return CRect(rect) - *this; }

// A fixed number of rectangles (keypad keys, buttons) and which of them the
// stylus touched. Indexes are the caller's to keep within the count.
class FENNIC_API CRectList {
 public:
  explicit CRectList(int count = 10);
  ~CRectList();
  CRectList(const CRectList&) = delete;
  CRectList& operator=(const CRectList&) = delete;

  // Replaces the array by count rectangles (10 when count is below 1) whose
  // contents are undefined until set.
  void SetCount(int count);
  int GetCount() const { return m_nCount; }
  void SetItem(int index, const CRect& rect) { m_pRects[index] = rect; }
  CRect GetItem(int index) const { return m_pRects[index]; }
  // The lowest index whose rectangle contains the point, or -1.
  int PtInRectList(CPoint point) const;

 private:
  int m_nCount;
  CRect* m_pRects;
};
