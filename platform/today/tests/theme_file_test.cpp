// The theme file: what a sound file sets, and what a broken one leaves out.
#include <gtest/gtest.h>

#include <string>

#include "theme_file.h"

namespace {

// The length goes along with the bytes, so a case may hold zero bytes or lack a closing line end.
int Parse(const std::string& text, today::ThemeFile* theme) {
  return today::ParseThemeFile(reinterpret_cast<const uint8_t*>(text.data()), text.size(), theme);
}

// One text mixes CR LF with bare LF, upper and lower case keys, spaces around '=', a comment, a
// blank line and a last line without a line end.
TEST(ThemeFileTest, ReadsNameColoursAndPictures) {
  today::ThemeFile theme;
  ASSERT_EQ(1, Parse("[Today theme]\r\n; comment\r\n\r\nName = Ocean\r\ncolour5=#D8E8F8\r\n"
                     "Colour31=#010203\nWatermark=\\Windows\\a.gif\nSTARTWATERMARK=\\Windows\\b.gif",
                     &theme));
  EXPECT_EQ("Ocean", theme.name);
  // Comparing the whole mask also shows that no other colour was marked as given.
  EXPECT_EQ((1u << 5) | (1u << 31), theme.colourSet);
  // Red in the low byte.
  EXPECT_EQ(0xF8E8D8u, theme.colours[5]);
  EXPECT_EQ(0x030201u, theme.colours[31]);
  EXPECT_EQ("\\Windows\\a.gif", theme.watermark);
  EXPECT_EQ("\\Windows\\b.gif", theme.startWatermark);
  EXPECT_TRUE(theme.skipped.empty());
}

TEST(ThemeFileTest, FilesThatAreNoThemeAreRefused) {
  const std::string kCases[] = {
      "",                                   // empty
      "Name=Ocean\nColour5=#FFFFFF\n",      // no first line
      "[Today them",                        // cut inside the first line
      std::string("[Today theme]\n") + std::string(today::kMaxThemeFileBytes, ';'),  // too long
  };
  for (const std::string& text : kCases) {
    SCOPED_TRACE(text.substr(0, 40));
    today::ThemeFile theme;
    // The name is filled beforehand to show that a refusal clears what the caller's theme held.
    theme.name = "sentinel";
    EXPECT_EQ(0, Parse(text, &theme));
    EXPECT_EQ("", theme.name);
    EXPECT_EQ(0u, theme.colourSet);
  }
}

// The bad line sits between the first line and a sound Colour4, so each case also shows that
// parsing goes on after a skip. "Colour32" fails on range and "Colour-1" on its digits, and both
// end as unknown keys.
TEST(ThemeFileTest, BadLinesAreSkippedAndTheRestApplies) {
  const struct {
    const char* line;
    const char* reason;
  } kCases[] = {
      {"Colour5=#D8E8F", "line 2: not a #RRGGBB colour"},  // truncated
      {"Colour5=D8E8F8", "line 2: not a #RRGGBB colour"},
      {"Colour5=#G8E8F8", "line 2: not a #RRGGBB colour"},
      {"Colour32=#D8E8F8", "line 2: unknown key"},
      {"Colour-1=#D8E8F8", "line 2: unknown key"},
      {"Shadow=1", "line 2: unknown key"},
      {"Watermark", "line 2: no '='"},
      {"Watermark=", "line 2: empty picture path"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    today::ThemeFile theme;
    ASSERT_EQ(1, Parse(std::string("[Today theme]\n") + c.line + "\nColour4=#102030\n", &theme));
    ASSERT_EQ(1u, theme.skipped.size());
    EXPECT_EQ(c.reason, theme.skipped[0]);
    EXPECT_EQ(1u << 4, theme.colourSet);
    EXPECT_EQ(0x302010u, theme.colours[4]);
    EXPECT_EQ("", theme.watermark);
  }
}

// The lengths sit on the limits: 64 name characters are one too many, a backslash with 259 more
// makes 260, one too many, and a backslash with 258 makes 259, which just fits.
TEST(ThemeFileTest, OverLongValuesAreSkipped) {
  today::ThemeFile theme;
  ASSERT_EQ(1, Parse("[Today theme]\nName=" + std::string(64, 'n') + "\nWatermark=\\" +
                         std::string(259, 'w') + "\nStartWatermark=\\" + std::string(258, 's') + "\n",
                     &theme));
  // An over-long value is dropped whole, not cut to fit, so the field stays empty.
  EXPECT_EQ("", theme.name);
  EXPECT_EQ("", theme.watermark);
  EXPECT_EQ(259u, theme.startWatermark.size());
  ASSERT_EQ(2u, theme.skipped.size());
  EXPECT_EQ("line 2: name too long", theme.skipped[0]);
  EXPECT_EQ("line 3: picture path too long", theme.skipped[1]);
}

}  // namespace
