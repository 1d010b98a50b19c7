// Shortcut files are untrusted: any bytes give a clear answer and no overrun.
#include <cstddef>
#include <cstdint>
#include <string>

#include "device_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string target;
  if (coredll::ParseShortcut(reinterpret_cast<const char*>(data), size, &target) &&
      (target.empty() || target.size() > coredll::kMaxShortcutTarget))
    __builtin_trap();
  return 0;
}
