// What the graphics tests draw on and with: a 32-bit DIB canvas whose pixels
// read back exactly, picture files written for a test, and colour comparison
// that allows for the 16-bit (5-6-5) rounding of screen-compatible bitmaps.
//
// Classes in this file:
//   Canvas        a memory DC with a 32-bit top-down DIB selected, filled with one colour
//   CanvasTest    device fixture holding a canvas and a folder for test pictures
#pragma once
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "device_test.h"

namespace graphics_test {

// Each channel within what 5-6-5 rounding can change.
inline bool Near(COLORREF a, COLORREF b, int tolerance = 8) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill) : width_(width), height_(height) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    Fill(fill);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  void Fill(COLORREF color) {
    GdiFlush();
    for (int i = 0; i < width_ * height_; ++i)
      bits_[i] = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
  }
  // The pixel as 0x00BBGGRR.
  COLORREF Pixel(int x, int y) const {
    GdiFlush();
    const DWORD v = bits_[y * width_ + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // Number of pixels of (near) the colour.
  int Count(COLORREF color, int tolerance = 8) const {
    int n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) n += Near(Pixel(x, y), color, tolerance);
    return n;
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  DWORD* bits_ = nullptr;
};

// A 24-bit BMP file of the size whose pixels the function gives.
inline bool WriteBmp(const std::wstring& path, int width, int height, const std::function<COLORREF(int, int)>& pixel) {
  const int stride = (width * 3 + 3) / 4 * 4;
  const DWORD dataSize = stride * height;
  BITMAPFILEHEADER fh = {};
  BITMAPINFOHEADER ih = {};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof(fh) + sizeof(ih);
  fh.bfSize = fh.bfOffBits + dataSize;
  ih.biSize = sizeof(ih);
  ih.biWidth = width;
  ih.biHeight = height;
  ih.biPlanes = 1;
  ih.biBitCount = 24;
  std::string data(dataSize, '\0');
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF c = pixel(x, y);
      char* p = &data[(height - 1 - y) * stride + x * 3];
      p[0] = static_cast<char>(GetBValue(c));
      p[1] = static_cast<char>(GetGValue(c));
      p[2] = static_cast<char>(GetRValue(c));
    }
  }
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  bool ok = WriteFile(f, &fh, sizeof(fh), &done, nullptr) && WriteFile(f, &ih, sizeof(ih), &done, nullptr) &&
            WriteFile(f, data.data(), dataSize, &done, nullptr);
  CloseHandle(f);
  return ok;
}

class CanvasTest : public harness::DeviceTest {
 protected:
  // A device path in "\Temp\" for a test picture.
  static std::wstring TempPicture(const wchar_t* name) { return std::wstring(L"\\Temp\\") + name; }
};

}  // namespace graphics_test
