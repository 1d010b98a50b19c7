#include "screen_565.h"

namespace kit {

static_assert(sizeof(BITMAPINFOHEADER) == 40, "the bitmap header is 40 bytes");

CScreen565::~CScreen565() {
  if (memory_) {
    if (previous_) SelectObject(memory_, previous_);
    DeleteDC(memory_);
  }
  if (bitmap_) DeleteObject(bitmap_);
  if (screen_) ReleaseDC(nullptr, screen_);
}

int CScreen565::Create(int width, int height) {
  if (pixels_ || width <= 0 || height <= 0) return 0;
  struct {
    BITMAPINFOHEADER header;
    DWORD masks[3];
  } info = {};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  info.header.biHeight = -height;  // top row first
  info.header.biPlanes = 1;
  info.header.biBitCount = 16;
  info.header.biCompression = BI_BITFIELDS;
  info.masks[0] = 0xF800;
  info.masks[1] = 0x07E0;
  info.masks[2] = 0x001F;
  screen_ = GetDC(nullptr);
  if (!screen_) return 0;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(screen_, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  memory_ = CreateCompatibleDC(screen_);
  if (!bitmap_ || !memory_ || !bits) return 0;
  previous_ = SelectObject(memory_, bitmap_);
  pixels_ = static_cast<uint16_t*>(bits);
  width_ = width;
  height_ = height;
  return 1;
}

void CScreen565::Grab() {
  if (!pixels_) return;
  BitBlt(memory_, 0, 0, width_, height_, screen_, 0, 0, SRCCOPY);
  GdiFlush();
}

uint16_t CScreen565::At(int x, int y) const {
  if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

}  // namespace kit
