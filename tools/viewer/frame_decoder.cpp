#include "frame_decoder.h"

namespace viewer {

int DecodeFrame(const uint8_t* data, size_t size, uint16_t* out, size_t count) {
  size_t at = 0;
  size_t made = 0;
  while (at < size) {
    const uint8_t control = data[at++];
    if (control >= 0x80) {
      // 0x80 gives a run of 2 pixels and 0xFF one of 129.
      const size_t repeat = (control & 0x7Fu) + 2;
      if (size - at < 2 || repeat > count - made) return 0;
      const uint16_t pixel = static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
      at += 2;
      for (size_t i = 0; i < repeat; ++i) out[made++] = pixel;
    } else {
      const size_t length = static_cast<size_t>(control) + 1;
      // Halving rounds down, so a lone last byte never counts as a pixel.
      if ((size - at) / 2 < length || length > count - made) return 0;
      for (size_t i = 0; i < length; ++i, at += 2)
        out[made++] = static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
    }
  }
  return made == count ? 1 : 0;
}

std::vector<uint8_t> ToRgb(const std::vector<uint16_t>& pixels) {
  std::vector<uint8_t> rgb;
  rgb.reserve(pixels.size() * 3);
  for (uint16_t p : pixels) {
    rgb.push_back(static_cast<uint8_t>(((p >> 11) & 0x1F) * 255 / 31));
    rgb.push_back(static_cast<uint8_t>(((p >> 5) & 0x3F) * 255 / 63));
    rgb.push_back(static_cast<uint8_t>((p & 0x1F) * 255 / 31));
  }
  return rgb;
}

}  // namespace viewer
