// Any bytes given as a theme file: no overrun, no crash, and a theme that
// parses keeps its values within the format's limits.
#include <cstdlib>

#include "theme_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  today::ThemeFile theme;
  if (today::ParseThemeFile(data, size, &theme)) {
    if (theme.name.size() > today::kMaxThemeNameChars) abort();
    if (theme.watermark.size() > today::kMaxThemePathChars) abort();
    if (theme.startWatermark.size() > today::kMaxThemePathChars) abort();
    for (uint32_t colour : theme.colours)
      if (colour > 0xFFFFFF) abort();
  }
  return 0;
}
