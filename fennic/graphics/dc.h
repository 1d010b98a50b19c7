// Device contexts: a thin wrapper with the drawing calls the suite uses (with
// a current point for MoveTo / LineTo, which the handheld's GDI lacks, a
// single-line text call and a drop-shadow text call), and three scoped
// contexts that release what they acquired when they go.
//
// Classes in this file:
//   CDC          a device context it does not own, with a current point
//   CClientDC    a window's client-area DC, from GetDC to ReleaseDC
//   CPaintDC     a window's paint DC, from BeginPaint to EndPaint
//   CMemDC       a memory DC compatible with a window's DC, deleted when it goes
// Functions: IcePaintPageHeader
#pragma once
#include <windows.h>

#include "fennic_api.h"
#include "gdi.h"
#include "geometry.h"
#include "object.h"

class CWnd;

class FENNIC_API CDC : public CObject {
 public:
  CDC() = default;
  // The DC is not released here; the scoped contexts release theirs.
  ~CDC() override = default;

  // Takes a DC; a null one is refused (0).
  BOOL Attach(HDC dc);
  HDC Detach();
  operator HDC() const { return GetSafeHdc(); }
  // The DC; null also when called through a null object pointer.
  HDC GetSafeHdc() const;

  // Selects the object; what it replaced is returned and remembered in the object.
  HGDIOBJ SelectObject(CPen* pen);
  HGDIOBJ SelectObject(CBrush* brush);
  HGDIOBJ SelectObject(CFont* font);
  HGDIOBJ SelectObject(CBitmap* bitmap);
  // Plain selections; nothing is remembered.
  HGDIOBJ SelectObject(HGDIOBJ object);
  HGDIOBJ SelectStockObject(int index);
  HGDIOBJ GetStockObject(int index);
  // Selects back what the object replaced; returns what that replaced in turn.
  HGDIOBJ ReleaseObject(CGdiObject* object);

  // Sets the current point and returns the old one; draws nothing.
  CPoint MoveTo(int x, int y);
  // A line from the current point to (x, y), which becomes the current point.
  BOOL LineTo(int x, int y);
  // A line between two points; the current point is neither used nor changed.
  BOOL Line(int x1, int y1, int x2, int y2);
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL Rectangle(const RECT* rect);
  BOOL Ellipse(int left, int top, int right, int bottom);
  BOOL Ellipse(const RECT* rect);
  BOOL RoundRect(const RECT* rect, POINT corner);
  BOOL RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
  // A null brush (pointer or handle) fills nothing and returns 0.
  int FillRect(const RECT* rect, CBrush* brush);
  BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop);
  BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, DWORD rop);
  COLORREF GetPixel(int x, int y) const;
  COLORREF GetPixel(POINT point) const;
  COLORREF SetPixel(int x, int y, COLORREF color);
  COLORREF SetPixel(POINT point, COLORREF color);
  int DrawTextW(const wchar_t* text, int count, RECT* rect, UINT format);
  // One line of text with its top left corner at (x, y); returns its height.
  // The DC's text colour and background mode apply; the current point stays.
  int TextOut(int x, int y, const wchar_t* text);
  // The text in "Tahoma" of the given height, over a shadow one pixel down and
  // to the right; leaves the text colour at textColor and the background mode
  // as it was. Returns the height of the text.
  int ShadowTextOut(int x, int y, const wchar_t* text, int height, COLORREF shadowColor, COLORREF textColor);
  // The icon at its natural size.
  BOOL DrawIcons(int x, int y, HICON icon);
  int SetROP2(int mode);
  COLORREF SetTextColor(COLORREF color);
  COLORREF SetBkColor(COLORREF color);
  int SetBkMode(int mode);

 protected:
  HDC m_hDC = nullptr;
  CPoint m_ptCurrent{0, 0};

 private:
  HGDIOBJ SelectRemembered(CGdiObject* object);
};

class FENNIC_API CClientDC : public CDC {
 public:
  explicit CClientDC(HWND window);
  explicit CClientDC(CWnd* window);
  ~CClientDC() override;
  CClientDC(const CClientDC&) = delete;
  CClientDC& operator=(const CClientDC&) = delete;

 private:
  HWND m_hWnd;
};

class FENNIC_API CPaintDC : public CDC {
 public:
  explicit CPaintDC(HWND window);
  ~CPaintDC() override;
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;

  // The paint record (the area to repaint is its rcPaint).
  const PAINTSTRUCT& GetPaintStruct() const { return m_ps; }

 private:
  HWND m_hWnd;
  PAINTSTRUCT m_ps;
};

class FENNIC_API CMemDC : public CDC {
 public:
  explicit CMemDC(HWND window);
  ~CMemDC() override;
  CMemDC(const CMemDC&) = delete;
  CMemDC& operator=(const CMemDC&) = delete;
};

// The header the suite's settings pages paint at the top of their client
// area: the text in bold "System" 13 pixels high, colour 0x804000, at (7, 4),
// and a rule across the screen at y 22.
constexpr wchar_t kPageHeaderFont[] = L"System";
constexpr int kPageHeaderHeight = 13;
constexpr COLORREF kPageHeaderColour = 0x804000;
constexpr int kPageHeaderX = 7, kPageHeaderY = 4, kPageHeaderRuleY = 22, kPageHeaderRuleWidth = 240;

// Answers a page's WM_PAINT with its header (BeginPaint to EndPaint).
extern "C" FENNIC_API void IcePaintPageHeader(HWND page, const wchar_t* text);
