// The Today screen's background in the theme in force: its colour and its
// watermark picture, painted under the date line and the items, also into an
// item's window when the item asks.
//
// Classes in this file:
//   CTodayBackground   the theme's colours and the decoded watermark
#pragma once
#include <windows.h>

namespace devshell {

class CTodayBackground {
 public:
  CTodayBackground() = default;
  ~CTodayBackground();
  CTodayBackground(const CTodayBackground&) = delete;
  CTodayBackground& operator=(const CTodayBackground&) = delete;

  // Reads the theme in force: its colours and the watermark picture, if any.
  void Load();
  // Paints area (in the Today screen's client coordinates) into dc, whose
  // point (0, 0) lies at origin of the Today screen's client area.
  void Paint(HDC dc, const RECT& area, POINT origin) const;

  COLORREF Text() const { return text_; }
  COLORREF Rule() const { return rule_; }

 private:
  void Release();
  COLORREF background_ = RGB(255, 255, 255);
  COLORREF text_ = 0;
  COLORREF rule_ = 0;
  HBITMAP watermark_ = nullptr;
  SIZE watermarkSize_ = {0, 0};
};

}  // namespace devshell
