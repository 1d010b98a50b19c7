/*
 * Turns a theme file's bytes into a ThemeFile, one line at a time. ParseThemeFile checks the size
 * and the first line, then hands every line that is neither blank nor a comment to ApplyLine. That
 * either stores one value or returns a reason, which is kept with its line number, so a bad line
 * never ends the parse.
 */
#include "theme_file.h"

#include <cstring>

namespace today {
namespace {

constexpr char kSignature[] = "[Today theme]";

// Carriage returns are stripped at the end only, which is what makes CR LF files work once the
// text is split at LF. A blank line comes out empty.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Folds ASCII letters by hand, so the result does not hang on the locale.
bool EqualsNoCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" as 0x00BBGGRR; false for anything else.
bool ParseColour(const std::string& text, uint32_t* colour) {
  if (text.size() != 7 || text[0] != '#') return false;
  // The digits gather with red on top and the ends are then swapped: "#D8E8F8" gives 0xD8E8F8,
  // stored as 0xF8E8D8.
  uint32_t rgb = 0;
  for (size_t i = 1; i < 7; ++i) {
    const int d = HexDigit(text[i]);
    if (d < 0) return false;
    rgb = rgb << 4 | static_cast<uint32_t>(d);
  }
  *colour = (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
  return true;
}

// The colour number of a key "ColourN" (N 0 to 31), or -1.
int ColourNumber(const std::string& key) {
  // Seven or eight characters leave one or two digits, so n stays at 99 or below and cannot
  // overflow. "Colour05" is therefore colour 5 too.
  if (key.size() < 7 || key.size() > 8 || !EqualsNoCase(key.substr(0, 6), "colour")) return -1;
  int n = 0;
  for (size_t i = 6; i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return -1;
    n = n * 10 + (key[i] - '0');
  }
  return n < kThemeColourCount ? n : -1;
}

// Applies one "key=value" line; the reason it was skipped, or nullptr.
const char* ApplyLine(const std::string& line, ThemeFile* theme) {
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return "no '='";
  const std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
  const int colour = ColourNumber(key);
  if (colour >= 0) {
    uint32_t c = 0;
    if (!ParseColour(value, &c)) return "not a #RRGGBB colour";
    theme->colours[colour] = c;
    // A repeated key simply overwrites, so the last sound line wins.
    theme->colourSet |= 1u << colour;
    return nullptr;
  }
  std::string* path = nullptr;
  if (EqualsNoCase(key, "Name")) {
    if (value.size() > kMaxThemeNameChars) return "name too long";
    theme->name = value;
    return nullptr;
  }
  if (EqualsNoCase(key, "Watermark")) path = &theme->watermark;
  if (EqualsNoCase(key, "StartWatermark")) path = &theme->startWatermark;
  if (!path) return "unknown key";
  // These checks come before the assignment, so a refused path leaves an earlier sound one in
  // place.
  if (value.empty()) return "empty picture path";
  if (value.size() > kMaxThemePathChars) return "picture path too long";
  if (value.find('\0') != std::string::npos) return "picture path holds a zero";
  *path = value;
  return nullptr;
}

}  // namespace

int ParseThemeFile(const uint8_t* data, size_t size, ThemeFile* theme) {
  *theme = ThemeFile();
  if (!data || size == 0 || size > kMaxThemeFileBytes) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t at = 0;
  int lineNumber = 0;
  bool first = true;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(at, end - at));
    // After a last line without LF this lands past the end of the text, which ends the loop.
    at = end + 1;
    // Blank and comment lines count too, so a reported number matches the line in the file.
    ++lineNumber;
    if (first) {
      if (line != kSignature) return 0;
      first = false;
      continue;
    }
    if (line.empty() || line[0] == ';') continue;
    if (const char* reason = ApplyLine(line, theme))
      theme->skipped.push_back("line " + std::to_string(lineNumber) + ": " + reason);
  }
  return first ? 0 : 1;
}

}  // namespace today
