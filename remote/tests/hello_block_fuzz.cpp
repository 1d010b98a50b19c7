// Any bytes as a hello block: the viewer's reader stays inside the block and
// every text it takes ends within its field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "hello_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  remote::CHelloInfo info;
  if (remote::ParseHelloBlock(data, size, &info) &&
      (info.platform.size() > remote::kHelloPlatformSize || info.oem.size() > remote::kHelloOemSize ||
       info.host.size() > remote::kHelloHostSize))
    abort();
  return 0;
}
