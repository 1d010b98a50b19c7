// Fuzz target: any block a process sends to the tray is read without
// overrun, and an accepted icon's bits lie inside the block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tray_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  devshell::TrayRecord r;
  if (devshell::ParseTrayRecord(data, size, &r) && r.hasIcon) {
    const size_t bits = devshell::TrayBitmapBytes(r.width, r.height, 1) +
                        devshell::TrayBitmapBytes(r.width, r.height, r.bitsPerPixel);
    if (r.maskBits < data || r.maskBits + bits > data + size) abort();
  }
  return 0;
}
