// Reading the screen as the handheld's display keeps it: 16-bit pixels in
// 5-6-5 layout (red in the top five bits), top row first.
//
// Classes in this file:
//   CScreen565   a 5-6-5 copy of the screen, taken again on every Grab
// Functions in this file:
//   To565        a 0x00BBGGRR colour as the screen keeps it
#pragma once
#include <windows.h>

#include <stdint.h>

namespace kit {

// The 5-6-5 value of colour: what a pixel of this colour reads back as.
constexpr uint16_t To565(COLORREF colour) {
  return static_cast<uint16_t>(((GetRValue(colour) >> 3) << 11) | ((GetGValue(colour) >> 2) << 5) |
                               (GetBValue(colour) >> 3));
}

class CScreen565 {
 public:
  CScreen565() = default;
  ~CScreen565();
  CScreen565(const CScreen565&) = delete;
  CScreen565& operator=(const CScreen565&) = delete;

  // A top-down 16-bit bitmap of width x height pixels for the copies; 1 on success.
  int Create(int width, int height);
  // Copies the screen's top left width x height pixels into the bitmap.
  void Grab();
  // width x height pixels, row after row; null before a successful Create.
  const uint16_t* Pixels() const { return pixels_; }
  // The pixel at (x, y) of the last copy; 0 outside it.
  uint16_t At(int x, int y) const;

 private:
  HDC screen_ = nullptr;
  HDC memory_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  uint16_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace kit
