// Wave files are untrusted: any head and any claimed file size give a clear answer.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "device_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  uint64_t fileSize;
  std::memcpy(&fileSize, data, sizeof(fileSize));
  uint32_t ms = 0;
  coredll::WaveDurationMs(data + 8, size - 8, fileSize, &ms);
  return 0;
}
