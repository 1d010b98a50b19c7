// Feeds arbitrary bytes to the vCard reader; every contact must keep its bounds.
#include <stdint.h>
#include <stdlib.h>

#include "vcard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<pimstore::VCardContact> contacts;
  pimstore::ParseVCards(reinterpret_cast<const char*>(data), size, &contacts);
  for (const pimstore::VCardContact& c : contacts) {
    if (c.name.empty() || c.name.size() > pimstore::kMaxFieldBytes || c.uid < 0) abort();
    for (const std::string& p : c.phones)
      if (p.size() > pimstore::kMaxFieldBytes) abort();
  }
  return 0;
}
