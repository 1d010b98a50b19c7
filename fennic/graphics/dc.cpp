#include "dc.h"

// --- CDC -----------------------------------------------------------------------

BOOL CDC::Attach(HDC dc) {
  if (dc == nullptr) return 0;
  m_hDC = dc;
  return 1;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  m_hDC = nullptr;
  return dc;
}

// Compiled without the assumption that `this` is never null (see CMakeLists.txt).
HDC CDC::GetSafeHdc() const { return this == nullptr ? nullptr : m_hDC; }

// The displaced handle is kept in the wrapper, which has one slot for it. Selecting the same
// wrapper twice in a row puts its own handle in that slot, so pair each selection with a
// ReleaseObject on the same DC.
HGDIOBJ CDC::SelectRemembered(CGdiObject* object) {
  if (object == nullptr) return nullptr;
  HGDIOBJ old = ::SelectObject(m_hDC, object->GetSafeHandle());
  object->SetOldHandle(old);
  return old;
}

HGDIOBJ CDC::SelectObject(CPen* pen) { return SelectRemembered(pen); }
HGDIOBJ CDC::SelectObject(CBrush* brush) { return SelectRemembered(brush); }
HGDIOBJ CDC::SelectObject(CFont* font) { return SelectRemembered(font); }
HGDIOBJ CDC::SelectObject(CBitmap* bitmap) { return SelectRemembered(bitmap); }
HGDIOBJ CDC::SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
HGDIOBJ CDC::SelectStockObject(int index) { return ::SelectObject(m_hDC, ::GetStockObject(index)); }
HGDIOBJ CDC::GetStockObject(int index) { return ::GetStockObject(index); }

// The remembered handle is read but not cleared, so this relies on an earlier SelectObject of the
// same wrapper into this DC.
HGDIOBJ CDC::ReleaseObject(CGdiObject* object) {
  if (object == nullptr) return nullptr;
  return ::SelectObject(m_hDC, object->GetOldHandle());
}

CPoint CDC::MoveTo(int x, int y) {
  CPoint old = m_ptCurrent;
  m_ptCurrent = CPoint(x, y);
  return old;
}

BOOL CDC::LineTo(int x, int y) {
  const POINT points[2] = {m_ptCurrent, {x, y}};
  if (!::Polyline(m_hDC, points, 2)) return 0;
  // The point moves only after Polyline succeeds, so a failed segment leaves the next one starting
  // from the old place. MoveTo(0, 0), LineTo(10, 0), LineTo(10, 5) draws two joined segments and
  // ends at (10, 5).
  m_ptCurrent = CPoint(x, y);
  return 1;
}

BOOL CDC::Line(int x1, int y1, int x2, int y2) {
  const POINT points[2] = {{x1, y1}, {x2, y2}};
  return ::Polyline(m_hDC, points, 2);
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) { return ::Rectangle(m_hDC, left, top, right, bottom); }
BOOL CDC::Rectangle(const RECT* r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
BOOL CDC::Ellipse(int left, int top, int right, int bottom) { return ::Ellipse(m_hDC, left, top, right, bottom); }
BOOL CDC::Ellipse(const RECT* r) { return Ellipse(r->left, r->top, r->right, r->bottom); }

BOOL CDC::RoundRect(const RECT* r, POINT corner) {
  return RoundRect(r->left, r->top, r->right, r->bottom, corner.x, corner.y);
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
  return ::RoundRect(m_hDC, left, top, right, bottom, cornerWidth, cornerHeight);
}

int CDC::FillRect(const RECT* rect, CBrush* brush) {
  // The handheld ignores a null brush; the desktop would paint with a system
  // colour instead (a small brush value means a colour index there).
  HBRUSH handle = brush != nullptr ? static_cast<HBRUSH>(*brush) : nullptr;
  if (handle == nullptr) return 0;
  return ::FillRect(m_hDC, rect, handle);
}

// A null source pointer becomes a null DC, which suits raster operations that read no source, such
// as PATCOPY.
BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop) {
  return ::BitBlt(m_hDC, x, y, width, height, source->GetSafeHdc(), sourceX, sourceY, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, int sourceWidth,
                     int sourceHeight, DWORD rop) {
  return ::StretchBlt(m_hDC, x, y, width, height, source->GetSafeHdc(), sourceX, sourceY, sourceWidth, sourceHeight,
                      rop);
}

COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::GetPixel(POINT point) const { return GetPixel(point.x, point.y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
COLORREF CDC::SetPixel(POINT point, COLORREF color) { return SetPixel(point.x, point.y, color); }

int CDC::DrawTextW(const wchar_t* text, int count, RECT* rect, UINT format) {
  return ::DrawTextW(m_hDC, text, count, rect, format);
}

int CDC::TextOut(int x, int y, const wchar_t* text) {
  // Far larger than any text, so that nothing is clipped or wrapped.
  RECT r = {x, y, x + 65536, y + 65536};
  // DT_LEFT and DT_TOP are zero, so this one flag also anchors the text at the rectangle's top
  // left corner; line breaks in the text do not start a new line.
  return DrawTextW(text, lstrlenW(text), &r, DT_SINGLELINE);
}

int CDC::ShadowTextOut(int x, int y, const wchar_t* text, int height, COLORREF shadowColor, COLORREF textColor) {
  CFont font;
  font.CreateFont(height, L"Tahoma", FW_NORMAL);
  SelectObject(&font);
  // With an opaque background the second pass would paint its text cells over the shadow drawn by
  // the first.
  const int oldMode = SetBkMode(TRANSPARENT);
  SetTextColor(shadowColor);
  TextOut(x + 1, y + 1, text);
  SetTextColor(textColor);
  const int result = TextOut(x, y, text);
  SetBkMode(oldMode);
  // The font has to leave the DC before its handle is deleted, because GDI objects must not be
  // deleted while selected.
  ReleaseObject(&font);
  font.DeleteObject();
  return result;
}

// Zero width and height without DI_DEFAULTSIZE make DrawIconEx take the size from the icon itself.
BOOL CDC::DrawIcons(int x, int y, HICON icon) { return ::DrawIconEx(m_hDC, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

int CDC::SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
COLORREF CDC::SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
COLORREF CDC::SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }

// --- scoped contexts -------------------------------------------------------------

CClientDC::CClientDC(HWND window) : m_hWnd(window) { m_hDC = ::GetDC(window); }

CClientDC::~CClientDC() {
  if (m_hDC != nullptr) ::ReleaseDC(m_hWnd, m_hDC);
}

CPaintDC::CPaintDC(HWND window) : m_hWnd(window), m_ps() { m_hDC = ::BeginPaint(window, &m_ps); }

// Each BeginPaint needs its EndPaint, with the same window and the record it filled, so both are
// kept as members.
CPaintDC::~CPaintDC() { ::EndPaint(m_hWnd, &m_ps); }

CMemDC::CMemDC(HWND window) {
  HDC windowDc = ::GetDC(window);
  // The window's DC serves only as a pattern and can go at once. A new memory DC holds a 1 x 1
  // monochrome bitmap, so select a real bitmap before drawing into it.
  m_hDC = ::CreateCompatibleDC(windowDc);
  ::ReleaseDC(window, windowDc);
}

CMemDC::~CMemDC() {
  if (m_hDC != nullptr) ::DeleteDC(m_hDC);
}

void IcePaintPageHeader(HWND page, const wchar_t* text) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(page, &ps);
  LOGFONTW lf = {};
  lf.lfHeight = kPageHeaderHeight;
  lf.lfWeight = FW_BOLD;
  lstrcpyW(lf.lfFaceName, kPageHeaderFont);
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ oldFont = ::SelectObject(dc, font);
  const COLORREF oldColour = SetTextColor(dc, kPageHeaderColour);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, kPageHeaderX, kPageHeaderY, text, lstrlenW(text));
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
  ::SelectObject(dc, oldFont);
  DeleteObject(font);
  MoveToEx(dc, 0, kPageHeaderRuleY, nullptr);
  LineTo(dc, kPageHeaderRuleWidth, kPageHeaderRuleY);
  ::EndPaint(page, &ps);
}
