// The owner record comes from the registry as any 640 bytes (or fewer): the
// lines made from it stay inside the record and the line buffer.
#include <cstdint>
#include <cstring>
#include <vector>

#include "lock_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint16_t> record(size / 2);
  if (!record.empty()) std::memcpy(record.data(), data, record.size() * 2);
  const size_t offsets[][2] = {{0, 36}, {283, 258}};
  for (const auto& pair : offsets) {
    for (size_t room : {size_t{1}, size_t{8}, size_t{128}}) {
      std::vector<uint16_t> out(room, 0xFFFF);
      gardo::ComposeOwnerLine(record.data(), record.size(), pair[0], pair[1], out.data(), out.size());
      bool terminated = false;
      for (uint16_t c : out) terminated = terminated || c == 0;
      if (!terminated) __builtin_trap();
    }
  }
  return 0;
}
