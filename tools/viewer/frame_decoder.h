// The test viewer's side of the frame encoding: payload bytes back to
// pixels. Portable, so that it is fuzzed natively.
//
// Functions in this file:
//   DecodeFrame   a whole frame payload into a pixel buffer
#pragma once
#include <cstddef>
#include <cstdint>

namespace viewer {

// Decodes size payload bytes into exactly count pixels. Returns 1 when the
// payload gives count pixels and no byte is left over; 0 for a cut packet,
// too many or too few pixels. Never writes beyond out[count - 1].
int DecodeFrame(const uint8_t* data, size_t size, uint16_t* out, size_t count);

}  // namespace viewer
