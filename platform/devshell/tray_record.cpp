/*
 * Turns a raw block into a TrayRecord in stages: fixed length first, then the plain fields, then
 * the icon's shape, and last the length its bitmaps need. Each stage relies on the one before. The
 * result is built in a local record and copied out only on success, so a refusal leaves the
 * caller's record unchanged.
 */
#include "tray_record.h"

namespace devshell {
namespace {

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The icon's four fields end the fixed part.
constexpr size_t kIconFieldsOffset = kTrayRecordHeaderSize - 16;

}  // namespace

size_t TrayBitmapBytes(uint32_t width, uint32_t height, uint32_t bitsPerPixel) {
  // Widened before multiplying, so a large width does not wrap at 32 bits.
  size_t rowBytes = (static_cast<size_t>(width) * bitsPerPixel + 15) / 16 * 2;
  return rowBytes * height;
}

bool ParseTrayRecord(const uint8_t* data, size_t size, TrayRecord* out) {
  if (!data || !out || size < kTrayRecordHeaderSize) return false;
  TrayRecord r;
  r.window = ReadU32(data);
  r.id = ReadU32(data + 4);
  r.flags = ReadU32(data + 8);
  r.callbackMessage = ReadU32(data + 12);
  if (r.flags & kTrayFlagIcon) {
    const uint8_t* f = data + kIconFieldsOffset;
    r.width = ReadU32(f);
    r.height = ReadU32(f + 4);
    r.planes = ReadU32(f + 8);
    r.bitsPerPixel = ReadU32(f + 12);
    const bool depthOk = r.planes == 1 && (r.bitsPerPixel == 1 || r.bitsPerPixel == 4 ||
                                          r.bitsPerPixel == 8 || r.bitsPerPixel == 16 ||
                                          r.bitsPerPixel == 24 || r.bitsPerPixel == 32);
    if (!depthOk || r.width == 0 || r.height == 0 || r.width > kTrayMaxIconSide ||
        r.height > kTrayMaxIconSide)
      return false;
    const size_t mask = TrayBitmapBytes(r.width, r.height, 1);
    const size_t colour = TrayBitmapBytes(r.width, r.height, r.bitsPerPixel);
    // The subtraction cannot wrap because the fixed length was checked on entry, and the side
    // limit keeps the sum small: at most 2048 + 65536 bytes.
    if (size - kTrayRecordHeaderSize < mask + colour) return false;
    r.maskBits = data + kTrayRecordHeaderSize;
    r.colourBits = r.maskBits + mask;
    r.hasIcon = true;
  }
  *out = r;
  return true;
}

}  // namespace devshell
