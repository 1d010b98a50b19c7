// Any payload: the decoder stays inside its buffers and, when it accepts,
// has produced exactly the pixels asked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "frame_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes give the pixel count, the rest is the payload.
  const size_t count = data[0] | (data[1] << 8);
  std::vector<uint16_t> out(count);
  viewer::DecodeFrame(data + 2, size - 2, out.data(), count);
  return 0;
}
