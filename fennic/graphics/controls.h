// Two drawn controls that live inside another window: the owner keeps the
// object, hands it its DC when painting and forwards its stylus events; the
// control never invalidates or repaints by itself.
//
// Classes in this file:
//   CMeterBar   level meter and slider: solid or dashed, horizontal or
//               vertical, red / amber / green by level
//   CTrayItem   one icon of a tray bar: strip column, kind, text
//   CTrayBar    a row of 20-pixel icon cells; a tap on an item of kind 0
//               posts kTrayBarTapMessage to the owner's parent
#pragma once
#include <windows.h>

#include "collections.h"
#include "dc.h"
#include "fennic_api.h"
#include "geometry.h"
#include "image.h"

// Meter styles.
constexpr DWORD kMeterSolid = 0x01;       // clear: dashed
constexpr DWORD kMeterHorizontal = 0x10;  // clear: vertical, filling from the bottom
// Automatic fill colours by level.
constexpr COLORREF kMeterLow = 0x000000E8;     // below 30
constexpr COLORREF kMeterMiddle = 0x003CC7FF;  // 30 to 60
constexpr COLORREF kMeterHigh = 0x0000C000;    // above 60

// Posted to the parent of the tray bar's owner: wParam the tapped item's text, lParam 0.
constexpr UINT kTrayBarTapMessage = WM_USER + 6;
// Tray item kinds.
constexpr int kTrayItemTap = 0;       // a tap posts kTrayBarTapMessage
constexpr int kTrayItemRefuse = 1;    // a tap is reported back as not taken (0)

class FENNIC_API CMeterBar {
 public:
  CMeterBar() = default;

  // Style 0 means solid and horizontal; inset 2, range 0..100, automatic colour.
  BOOL Create(DWORD style, CRect frame);
  // Style and inset with automatic colour / with a fixed colour.
  void SetBarStyle(DWORD style, int inset);
  void SetBarStyle(DWORD style, int inset, COLORREF color);
  COLORREF GetColor(int level) const;
  // The range; the position goes to the minimum.
  void SetRange(int minimum, int maximum);
  // A position inside minimum..maximum is taken, any other ignored; returns the position held.
  int SetPos(int position);
  int GetPos() const { return m_nPos; }
  // The level: position - minimum.
  int GetAbsPos() const { return m_nPos - m_nMin; }
  // The position a stylus point stands for over the whole frame; also stored.
  int GetPos(CPoint point);

  // Frame (white, with the DC's pen) and fill.
  void Draw(CDC* dc);
  void DrawBar(CDC* dc);
  // Dashes step - 1 pixels long with 1-pixel gaps; nothing at the minimum.
  void DrawDashBar(CDC* dc, int step);

  BOOL IsMouseDown() const { return m_bMouseDown; }
  // 1 when the meter takes the event (a press within 2 pixels of the frame
  // starts a drag; moves then set the position; the release ends it).
  BOOL OnLButtonDown(CPoint point);
  BOOL OnMouseMove(CPoint point);
  BOOL OnLButtonUp(CPoint point);

 private:
  // The filled part of the frame (inset applied) and its colour.
  CRect FilledRect() const;
  COLORREF FillColor() const;
  BOOL IsHorizontal() const { return (m_dwStyle & kMeterHorizontal) != 0; }

  DWORD m_dwStyle = 0;
  int m_nInset = 0;
  COLORREF m_crColor = 0;
  CRect m_rcFrame{0, 0, 0, 0};
  BOOL m_bAutoColor = 0;
  int m_nPos = 0;
  double m_dRange = 0;
  int m_nMin = 0;
  int m_nMax = 0;
  BOOL m_bMouseDown = 0;
};

class FENNIC_API CTrayItem : public CObject {
 public:
  // The text is cut to what fits (31 characters).
  CTrayItem(int icon, const wchar_t* text, int kind);
  ~CTrayItem() override = default;

  int m_nIcon;
  int m_nKind;
  wchar_t m_szText[32];
};

class FENNIC_API CTrayBar : public CObList {
 public:
  CTrayBar();
  ~CTrayBar() override;

  // The bar takes ownership of the icon strip image.
  BOOL Create(CRect bar, CImage* image, HWND owner);
  // Loads the strip from a file; 1 whatever the load gives.
  BOOL Create(CRect bar, const wchar_t* path, HWND owner);
  // The icon strip from a file, with a client DC of the owner.
  BOOL LoadImageW(const wchar_t* path);
  BOOL Add(int icon, const wchar_t* text, int kind);
  // Deletes every item and empties the list.
  BOOL RemoveAll();
  // The index of the cell that holds the point, -1 if none.
  int GetItem(CPoint point) const;
  CTrayItem* GetTrayItem(int index) const;
  int GetSelect() const { return m_nSelect; }
  // Selects the cell under the press; returns its index or -1.
  int OnLButtonDown(CPoint point);
  // A release over the pressed cell taps its item: kind 0 posts
  // kTrayBarTapMessage and returns 1, kind 1 returns 0, others 1.
  BOOL OnLButtonUp(CPoint point);
  void DrawBar(CDC* dc);

  // Cells: 20 pixels wide, starting 3 pixels in from the bar's top left.
  static constexpr int kCellSize = 20;
  static constexpr int kCellOffset = 3;

 private:
  CRect m_rcBar{0, 0, 0, 0};
  CIconList m_IconList;
  HWND m_hWndOwner = nullptr;
  int m_nSelect = -1;
};
