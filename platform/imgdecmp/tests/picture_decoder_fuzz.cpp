// Bad input for the decoding core: any bytes, pulled in chunks of a size the
// input's first byte picks, must give a picture or none, never a fault.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "picture_decoder.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

uint32_t Pull(uint8_t* buffer, uint32_t size, void* context) {
  auto* in = static_cast<Input*>(context);
  size_t n = in->size - in->pos;
  if (n > size) n = size;
  memcpy(buffer, in->data + in->pos, n);
  in->pos += n;
  return static_cast<uint32_t>(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t chunk = 1024;
  if (size > 0 && data[0] < 0x20) {
    // Odd chunk sizes from a leading byte no picture starts with.
    chunk = 1 + data[0] * 37;
    ++data;
    --size;
  }
  Input in{data, size, 0};
  uint8_t* buffer = new uint8_t[chunk];
  imgdecmp::CChunkSource source(&Pull, &in, buffer, chunk);
  imgdecmp::CPictureDecoder decoder(source, {1024, 1024, 100});
  imgdecmp::CPicture picture;
  if (decoder.Decode(&picture)) {
    // Touch every pixel so that a short allocation shows.
    uint32_t sum = 0;
    for (uint32_t y = 0; y < picture.GetHeight(); ++y)
      for (uint32_t x = 0; x < picture.GetWidth(); ++x) sum += picture.Row(y)[x];
    (void)sum;
  }
  delete[] buffer;
  return 0;
}
