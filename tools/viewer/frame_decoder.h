// The test viewer's side of the frame encoding: payload bytes back to
// pixels. Portable, so that it is fuzzed natively.
//
// Functions in this file:
//   DecodeFrame   a whole frame payload into a pixel buffer
//   ToRgb         5-6-5 pixels as R, G, B bytes, for pictures
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace viewer {

// Decodes size payload bytes into exactly count pixels. Returns 1 when the
// payload gives count pixels and no byte is left over; 0 for a cut packet,
// too many or too few pixels. Never writes beyond out[count - 1].
int DecodeFrame(const uint8_t* data, size_t size, uint16_t* out, size_t count);

// Each 5-6-5 pixel as three 8-bit channels, each scaled to 0..255.
std::vector<uint8_t> ToRgb(const std::vector<uint16_t>& pixels);

}  // namespace viewer
