/*
 * Draws a level meter and a row of tray icons inside an owner's window and interprets the stylus
 * events the owner forwards. The meter converts both ways between pixels and positions: GetPos
 * turns a point into a position during a drag, and FilledRect turns the position into the area to
 * paint. The tray bar owns its items and uses one cell grid for drawing and hit testing; a press
 * remembers a cell, and a release acts only on that same cell. Both need Create before use.
 */
#include "controls.h"

// --- CMeterBar -----------------------------------------------------------------

BOOL CMeterBar::Create(DWORD style, CRect frame) {
  m_rcFrame = frame;
  if (style == 0) style = kMeterSolid | kMeterHorizontal;
  SetBarStyle(style, 2);
  SetRange(0, 100);
  m_bMouseDown = 0;
  return 1;
}

void CMeterBar::SetBarStyle(DWORD style, int inset) {
  m_dwStyle = style;
  m_nInset = inset;
  m_bAutoColor = 1;
}

void CMeterBar::SetBarStyle(DWORD style, int inset, COLORREF color) {
  m_dwStyle = style;
  m_nInset = inset;
  m_crColor = color;
  m_bAutoColor = 0;
}

COLORREF CMeterBar::GetColor(int level) const {
  if (level < 30) return kMeterLow;
  if (level <= 60) return kMeterMiddle;
  return kMeterHigh;
}

void CMeterBar::SetRange(int minimum, int maximum) {
  m_nMin = minimum;
  m_nMax = maximum;
  // Widened before subtracting, so a range across most of the int values does not overflow.
  m_dRange = static_cast<double>(maximum) - minimum;
  m_nPos = minimum;
}

int CMeterBar::SetPos(int position) {
  if (position >= m_nMin && position <= m_nMax) m_nPos = position;
  return m_nPos;
}

int CMeterBar::GetPos(CPoint point) {
  // Vertical meters fill upwards, so the distance is counted from the bottom edge.
  const int d = IsHorizontal() ? point.x - m_rcFrame.left : m_rcFrame.bottom - point.y;
  const int extent = IsHorizontal() ? m_rcFrame.Width() : m_rcFrame.Height();
  // A frame without extent stands for no position: the minimum.
  double value = m_nMin;
  // With left 10, width 200 and range 0 to 100, x = 60 gives 50 * 100 / 200 = 25. The inset is not
  // taken into account here, though FilledRect applies it.
  if (extent > 0) value = m_nMin + static_cast<double>(d) * m_dRange / static_cast<double>(extent);
  int position = m_nMin;
  // A drag may leave the frame; points beyond either end are held at the maximum or minimum, and
  // fractions are cut off.
  if (value >= m_nMax) {
    position = m_nMax;
  } else if (value > m_nMin) {
    position = static_cast<int>(value);
  }
  m_nPos = position;
  return position;
}

CRect CMeterBar::FilledRect() const {
  CRect r = m_rcFrame;
  if (m_nInset > 0) r.DeflateRect(m_nInset, m_nInset);
  const int level = m_nPos - m_nMin;
  // An empty range fills nothing instead of dividing by zero.
  if (IsHorizontal()) {
    // A frame from 0 to 104 with inset 2 leaves 100 pixels from 2; position 25 of 0 to 100 then
    // ends the fill at 27.
    r.right = m_dRange != 0 ? r.left + static_cast<int>((level * r.Width()) / m_dRange) : r.left;
  } else {
    r.top = m_dRange != 0 ? r.bottom - static_cast<int>((level * r.Height()) / m_dRange) : r.bottom;
  }
  return r;
}

// The level is a distance from the minimum, not a percentage: at 50 in a range of 0 to 200 the
// colour is the middle one, although the bar is a quarter full.
COLORREF CMeterBar::FillColor() const { return m_bAutoColor ? GetColor(m_nPos - m_nMin) : m_crColor; }

void CMeterBar::Draw(CDC* dc) {
  CBrush white(RGB(255, 255, 255));
  dc->SelectObject(&white);
  // Drawn before the bar, because the rectangle's white interior would cover it.
  dc->Rectangle(&m_rcFrame);
  dc->ReleaseObject(&white);
  if (m_dwStyle & kMeterSolid) {
    DrawBar(dc);
  } else {
    DrawDashBar(dc, 5);
  }
}

void CMeterBar::DrawBar(CDC* dc) {
  const CRect r = FilledRect();
  CBrush brush(FillColor());
  dc->FillRect(&r, &brush);
}

void CMeterBar::DrawDashBar(CDC* dc, int step) {
  // A step below 1 would never get past the end.
  if (m_nPos <= m_nMin || step < 1) return;
  const CRect r = FilledRect();
  CBrush brush(FillColor());
  CRect dash = r;
  if (IsHorizontal()) {
    // With step 5 and a fill from 2 to 30, the dashes are 2 to 6, 7 to 11 and so on up to 22 to
    // 26; the right edge itself is not painted.
    dash.right = r.left + step - 1;
    do {
      dc->FillRect(&dash, &brush);
      dash.left += step;
      dash.right += step;
    } while (dash.right <= r.right);
    // The dash that no longer fits is cut at the end of the fill: in that example 27 to 30.
    dash.right = r.right;
  } else {
    dash.top = r.bottom - step + 1;
    do {
      dc->FillRect(&dash, &brush);
      dash.top -= step;
      dash.bottom -= step;
    } while (dash.top >= r.top);
    dash.top = r.top;
  }
  dc->FillRect(&dash, &brush);
}

BOOL CMeterBar::OnLButtonDown(CPoint point) {
  CRect grown = m_rcFrame;
  grown.InflateRect(2, 2);
  if (!grown.PtInRect(point)) return 0;
  // The press only starts the drag; the position changes with the first move.
  m_bMouseDown = 1;
  return 1;
}

BOOL CMeterBar::OnMouseMove(CPoint point) {
  if (!m_bMouseDown) return 0;
  GetPos(point);
  return 1;
}

BOOL CMeterBar::OnLButtonUp(CPoint point) {
  if (!m_bMouseDown) return 0;
  m_bMouseDown = 0;
  return 1;
}

// --- CTrayItem, CTrayBar -------------------------------------------------------------

CTrayItem::CTrayItem(int icon, const wchar_t* text, int kind) : m_nIcon(icon), m_nKind(kind), m_szText() {
  // The array starts zeroed, so a null text leaves an empty string.
  if (text != nullptr) lstrcpynW(m_szText, text, ARRAYSIZE(m_szText));
}

CTrayBar::CTrayBar() : CObList(10) {}

CTrayBar::~CTrayBar() { RemoveAll(); }

BOOL CTrayBar::Create(CRect bar, CImage* image, HWND owner) {
  m_rcBar = bar;
  m_hWndOwner = owner;
  m_IconList.SetImage(image);
  return 1;
}

BOOL CTrayBar::Create(CRect bar, const wchar_t* path, HWND owner) {
  m_rcBar = bar;
  m_hWndOwner = owner;
  // LoadImageW makes its DC from m_hWndOwner, so the owner must be stored first.
  LoadImageW(path);
  return 1;
}

BOOL CTrayBar::LoadImageW(const wchar_t* path) {
  CClientDC dc(m_hWndOwner);
  return m_IconList.Load(&dc, path);
}

BOOL CTrayBar::Add(int icon, const wchar_t* text, int kind) {
  // The bar owns the item from here on; RemoveAll deletes it.
  AddTail(new CTrayItem(icon, text, kind));
  return 1;
}

BOOL CTrayBar::RemoveAll() {
  // GetNext steps the position on before the item is deleted; the base call then drops the
  // pointers that are left.
  for (int position = GetHeadPosition(); position != 0;) delete GetNext(position);
  CObList::RemoveAll();
  return 1;
}

int CTrayBar::GetItem(CPoint point) const {
  for (int i = 0; i < GetCount(); ++i) {
    // With the bar at (0, 0), cell 0 covers x from 3 to 22 and cell 1 from 23 to 42. DrawBar
    // repeats this arithmetic, so the two must change together.
    const int left = m_rcBar.left + kCellSize * i + kCellOffset, top = m_rcBar.top + kCellOffset;
    const CRect cell(left, top, left + kCellSize, top + kCellSize);
    if (cell.PtInRect(point)) return i;
  }
  return -1;
}

CTrayItem* CTrayBar::GetTrayItem(int index) const {
  const int position = FindIndex(index);
  return position != 0 ? static_cast<CTrayItem*>(GetAt(position)) : nullptr;
}

int CTrayBar::OnLButtonDown(CPoint point) {
  m_nSelect = GetItem(point);
  return m_nSelect;
}

BOOL CTrayBar::OnLButtonUp(CPoint point) {
  const int index = GetItem(point);
  // Without a pressed cell both indexes can be -1 and match, so -1 is ruled out before the item is
  // fetched and used.
  if (index != m_nSelect || index == -1) return 1;
  CTrayItem* item = GetTrayItem(index);
  if (item->m_nKind == kTrayItemTap) {
    // The message carries a pointer into the item, not a copy, so the item must stay in the bar
    // until the receiver has handled it.
    PostMessageW(GetParent(m_hWndOwner), kTrayBarTapMessage, reinterpret_cast<WPARAM>(item->m_szText), 0);
    return 1;
  }
  return item->m_nKind == kTrayItemRefuse ? 0 : 1;
}

void CTrayBar::DrawBar(CDC* dc) {
  int i = 0;
  for (int position = GetHeadPosition(); position != 0; ++i) {
    const CTrayItem* item = static_cast<CTrayItem*>(GetNext(position));
    m_IconList.Draw(dc, m_rcBar.left + kCellSize * i + kCellOffset, m_rcBar.top + kCellOffset, 0, item->m_nIcon);
  }
}
