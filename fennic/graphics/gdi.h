// Owning wrappers of the platform's GDI objects. Each deletes its handle when
// it goes. Selecting one into a device context (CDC::SelectObject) remembers,
// inside the object, what it replaced; CDC::ReleaseObject puts that back, so
// that the object is no longer selected anywhere when it is deleted.
//
// Classes in this file:
//   CGdiObject   a GDI handle and the handle it replaced in a DC
//   CPen         pen
//   CBrush       brush (solid or a system colour brush)
//   CFont        font
//   CBitmap      bitmap, with a stored dimension
//   CIcon        icon handle, destroyed when it goes
#pragma once
#include <windows.h>

#include "fennic_api.h"
#include "geometry.h"
#include "object.h"

class CDC;

class FENNIC_API CGdiObject : public CObject {
 public:
  CGdiObject() = default;
  ~CGdiObject() override;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  // Takes a handle; a null one is refused (0). A handle held before is not deleted.
  BOOL Attach(HGDIOBJ handle);
  // Gives the handle up without deleting it.
  HGDIOBJ Detach();
  // Deletes the handle; 0 when there is none.
  BOOL DeleteObject();
  // Deletes the handle held, then takes this one.
  CGdiObject& operator=(HGDIOBJ handle);

  // The handle this object replaced when it was last selected into a DC.
  void SetOldHandle(HGDIOBJ handle) { m_hOldObject = handle; }
  HGDIOBJ GetOldHandle() const { return m_hOldObject; }

  operator HGDIOBJ() const { return GetSafeHandle(); }
  // The handle; null also when called through a null object pointer.
  HGDIOBJ GetSafeHandle() const;

  BOOL operator==(const CGdiObject& other) const { return m_hObject == other.m_hObject; }
  BOOL operator!=(const CGdiObject& other) const { return m_hObject != other.m_hObject; }

 protected:
  HGDIOBJ m_hObject = nullptr;
  HGDIOBJ m_hOldObject = nullptr;
};

class FENNIC_API CPen : public CGdiObject {
 public:
  CPen() = default;
  using CGdiObject::operator=;
  CPen(int style, int width, COLORREF color);
  BOOL CreatePen(int style, int width, COLORREF color);
  BOOL CreatePenIndirect(const LOGPEN* logPen);
  // The pen's description; the byte count GetObject reports.
  int GetLogPen(LOGPEN* logPen) const;
  operator HPEN() const { return static_cast<HPEN>(GetSafeHandle()); }
};

class FENNIC_API CBrush : public CGdiObject {
 public:
  CBrush() = default;
  using CGdiObject::operator=;
  explicit CBrush(COLORREF color);
  BOOL CreateSolidBrush(COLORREF color);
  // The platform's brush of a system colour (deleting it later is ignored by the platform).
  BOOL CreateSysColorBrush(int index);
  int GetLogBrush(LOGBRUSH* logBrush) const;
  operator HBRUSH() const { return static_cast<HBRUSH>(GetSafeHandle()); }
};

class FENNIC_API CFont : public CGdiObject {
 public:
  CFont() = default;
  using CGdiObject::operator=;
  // A font of the face ("Tahoma", "System"), height and weight (400 normal, 700 bold).
  BOOL CreateFont(int height, const wchar_t* faceName, int weight);
  BOOL CreateFontIndirectW(const LOGFONTW* logFont);
  // The classic fourteen-argument form is not offered: it always fails (0).
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                  BYTE quality, BYTE pitchAndFamily, const wchar_t* faceName);
  operator HFONT() const { return static_cast<HFONT>(GetSafeHandle()); }
};

class FENNIC_API CBitmap : public CGdiObject {
 public:
  CBitmap() = default;
  using CGdiObject::operator=;
  BOOL LoadBitmapW(HINSTANCE instance, UINT id);
  BOOL LoadBitmapW(HINSTANCE instance, const wchar_t* name);
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  int GetBitmap(BITMAP* bitmap) const;
  // A dimension that is only stored and returned; the old one is returned.
  CSize SetBitmapDimension(int cx, int cy);
  CSize GetBitmapDimension() const { return m_size; }
  operator HBITMAP() const { return static_cast<HBITMAP>(GetSafeHandle()); }

 private:
  CSize m_size{0, 0};
};

class FENNIC_API CIcon {
 public:
  CIcon() = default;
  explicit CIcon(HICON icon) : m_hIcon(icon) {}
  CIcon(HINSTANCE instance, UINT id);
  ~CIcon();
  CIcon(const CIcon&) = delete;
  CIcon& operator=(const CIcon&) = delete;

  // Loads and keeps the icon (one held before is not destroyed); returns it.
  HICON LoadIconW(HINSTANCE instance, UINT id);
  operator HICON() const { return m_hIcon; }

 private:
  HICON m_hIcon = nullptr;
};
