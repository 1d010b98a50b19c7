// Differential: for any pixels every encoder variant writes the bytes of the
// reference one, within the worst-case room, and decoding gives the pixels back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame_decoder.h"
#include "frame_encoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks a small palette so that runs are common too.
  if (size < 1) return 0;
  const uint8_t mask = data[0];
  std::vector<uint16_t> pixels((size - 1) / 2);
  for (size_t i = 0; i < pixels.size(); ++i) {
    uint16_t px = static_cast<uint16_t>(data[1 + 2 * i] | (data[2 + 2 * i] << 8));
    pixels[i] = mask & 0x80 ? px : static_cast<uint16_t>(px & mask);
  }
  const size_t room = remote::MaxEncodedSize(pixels.size());
  std::vector<uint8_t> reference(room);
  const size_t length =
      remote::EncodeFrameWith(remote::FrameEncoder::kPlain, pixels.data(), pixels.size(), reference.data());
  if (length > room) abort();
  for (remote::FrameEncoder e : remote::kFrameEncoders) {
    std::vector<uint8_t> out(room);
    if (remote::EncodeFrameWith(e, pixels.data(), pixels.size(), out.data()) != length) abort();
    if (std::memcmp(out.data(), reference.data(), length) != 0) abort();
  }
  std::vector<uint16_t> back(pixels.size());
  if (!viewer::DecodeFrame(reference.data(), length, back.data(), back.size())) abort();
  if (back != pixels) abort();
  return 0;
}
