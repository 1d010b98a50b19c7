// Any bytes as a package manifest: refused or read, never a crash, and what
// is read keeps to the rules that both ends of the link rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "package_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ceappmgr::CPackage p;
  std::string error;
  if (!ceappmgr::ParseManifest(reinterpret_cast<const char *>(data), size, &p, &error)) return 0;
  for (const auto &f : p.files)
    if (!ceappmgr::IsCleanDevicePath(f.target)) abort();
  for (const auto &s : p.settings)
    if (!ceappmgr::IsAllowedKey(s.key)) abort();
  return 0;
}
