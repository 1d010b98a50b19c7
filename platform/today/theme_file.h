// The Today theme file (".tsk"), as the theme handler "tdyskin" reads it.
// This comment is the format's one description.
//
//   [Today theme]                  first line, exactly (a file without it is no theme)
//   ; a comment                    lines starting with ';' and blank lines are ignored
//   Name=Ocean                     what the theme is called (up to 63 characters)
//   Colour5=#D8E8F8                colour number 0 to 31 as #RRGGBB (see today_theme.h
//                                  for the numbers the platform paints with)
//   Watermark=\Windows\Themes\Ocean.gif       the Today screen's picture (a GIF, JPEG
//   StartWatermark=\Windows\Themes\OceanS.gif or BMP device path, up to 259 characters);
//                                  without it the theme has no picture
//
// Text is 8-bit, lines end with LF or CR LF, keys are compared without regard to
// case, spaces around '=' are allowed. A line that is not one of these (unknown
// key, bad colour, over-long value, no '=') is skipped and reported; the rest of
// the theme still applies. A file of more than kMaxThemeFileBytes is refused.
//
// Classes in this file:
//   ThemeFile      what a theme file sets
//   ParseThemeFile reads one from bytes
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace today {

constexpr size_t kMaxThemeFileBytes = 16384;
constexpr int kThemeColourCount = 32;
constexpr size_t kMaxThemeNameChars = 63;
constexpr size_t kMaxThemePathChars = 259;

struct ThemeFile {
  std::string name;
  // Colours as 0x00BBGGRR; colourSet bit n tells whether colour n was given.
  uint32_t colours[kThemeColourCount] = {};
  uint32_t colourSet = 0;
  std::string watermark;       // empty: none
  std::string startWatermark;  // empty: none
  // One entry per skipped line: "line N: reason".
  std::vector<std::string> skipped;
};

// Reads a theme file's bytes into theme; 1 when they are a theme (even with
// skipped lines), 0 when they are not (empty, too long, no first line).
int ParseThemeFile(const uint8_t* data, size_t size, ThemeFile* theme);

}  // namespace today
