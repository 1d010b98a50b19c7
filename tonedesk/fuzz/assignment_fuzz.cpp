// Feeds arbitrary bytes to the assignment-file reader; every group it yields
// must be three non-empty tokens inside the input.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "ring_format.h"

namespace {

bool Inside(const char* p, size_t len, const uint8_t* data, size_t size) {
  const char* begin = reinterpret_cast<const char*>(data);
  return len > 0 && p >= begin && p + len <= begin + size && !memchr(p, '\t', len) &&
         !memchr(p, '\r', len) && !memchr(p, '\n', len) && !memchr(p, 0, len);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ringfiles::CAssignmentReader reader(reinterpret_cast<const char*>(data), size);
  ringfiles::AssignmentGroup g;
  while (reader.Next(&g)) {
    if (!Inside(g.kind, g.kindLen, data, size) || !Inside(g.key, g.keyLen, data, size) ||
        !Inside(g.sound, g.soundLen, data, size))
      abort();
    ringfiles::ParseDecimal(g.key, g.keyLen);
  }
  return 0;
}
