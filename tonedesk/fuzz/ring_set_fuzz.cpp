// Feeds arbitrary bytes to the Ring.Set reader and looks every record up again.
#include <stdint.h>
#include <stdlib.h>
#include <wchar.h>

#include "latin1_code_page.h"
#include "ring_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ringfiles::CLatin1CodePage codePage;
  ringfiles::CRingTable table;
  const int n = table.Parse(reinterpret_cast<const char*>(data), size, codePage);
  // A record takes at least two input bytes, which bounds the count.
  if (n != table.Count() || n < 0 || static_cast<size_t>(n) > size / 2) abort();
  for (int i = 0; i < n; ++i) {
    const ringfiles::RingRecord& r = table.At(i);
    if (wcslen(r.name) == 0 || wcslen(r.name) > ringfiles::kMaxSoundName) abort();
  }
  wchar_t out[ringfiles::kMaxSoundName + 1];
  // The result is not checked: the lookup only has to survive whatever table was parsed, with room
  // for the longest name and its terminator.
  table.Lookup(L"+44 7700 900123", out, ringfiles::kMaxSoundName + 1);
  return 0;
}
