// The shortcut text and the wave header, read the way untrusted files are.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "device_formats.h"

using coredll::FormatShortcut;
using coredll::ParseShortcut;
using coredll::WaveDurationMs;

namespace {

TEST(ShortcutFormatTest, WritesTheTargetsLengthThenTheTarget) {
  EXPECT_EQ("20#\"\\Windows\\Rousa.exe\"", FormatShortcut("\"\\Windows\\Rousa.exe\""));
  EXPECT_EQ("22#\"\\Windows\\Rousa.exe\" 1", FormatShortcut("\"\\Windows\\Rousa.exe\" 1"));
}

TEST(ShortcutFormatTest, ReadsWhatItWritesAndWhatOtherToolsWrite) {
  const struct {
    std::string bytes;
    bool ok;
    std::string target;
  } kCases[] = {
      {FormatShortcut("\"\\Windows\\a.exe\" -x"), true, "\"\\Windows\\a.exe\" -x"},
      {"17#\\Windows\\a.exe\r\n", true, "\\Windows\\a.exe"},
      {"99#\\Windows\\a.exe", true, "\\Windows\\a.exe"},  // the count is not enforced
      {std::string("5#a.exe\0junk", 12), true, "a.exe"},
      {"#\\Windows\\a.exe", false, ""},
      {"12\\Windows\\a.exe", false, ""},
      {"12#", false, ""},
      {"12#\r\n", false, ""},
      {"", false, ""},
      {"123456#a", false, ""},  // more digits than any count needs
      {"L\0\0\0binary", false, ""},
      {"300#" + std::string(257, 'a'), false, ""},
      {"256#" + std::string(256, 'a'), true, std::string(256, 'a')},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.bytes);
    std::string target = "sentinel";
    EXPECT_EQ(c.ok, ParseShortcut(c.bytes.data(), c.bytes.size(), &target));
    EXPECT_EQ(c.ok ? c.target : "sentinel", target);
  }
  std::string huge(coredll::kMaxShortcutFile + 1, 'a');
  huge[0] = '1';
  huge[1] = '#';
  std::string target;
  EXPECT_FALSE(ParseShortcut(huge.data(), huge.size(), &target));
}

// A RIFF WAVE file: a "fmt " chunk with the byte rate, optional chunks before
// "data", then the data chunk's header with its declared length.
std::vector<uint8_t> Wave(uint32_t byteRate, uint32_t dataLength, const std::string& extra = "") {
  std::vector<uint8_t> w;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put = [&](const std::string& s) { w.insert(w.end(), s.begin(), s.end()); };
  put("RIFF");
  put32(36 + dataLength);
  put("WAVEfmt ");
  put32(16);
  put32(0x00010001);  // PCM, mono
  put32(byteRate / 2);
  put32(byteRate);
  put32(0x00100002);  // block 2, 16 bits
  put(extra);
  put("data");
  put32(dataLength);
  return w;
}

TEST(WaveDurationTest, DataLengthOverByteRateCutToWhatTheFileHolds) {
  const std::string list = std::string("LIST\3\0\0\0abc", 11) + std::string(1, '\0');
  const struct {
    std::vector<uint8_t> head;
    uint64_t extraFileBytes;  // beyond the head
    bool ok;
    uint32_t ms;
  } kCases[] = {
      {Wave(16000, 8000), 8000, true, 500},
      {Wave(16000, 8000, list), 8000, true, 500},  // odd chunk padded to even
      {Wave(16000, 8000), 4000, true, 250},        // a cut-off file plays what it holds
      {Wave(16000, 0xFFFFFFFF), 1600, true, 100},
      {Wave(0, 8000), 8000, false, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ms);
    uint32_t ms = 12345;
    EXPECT_EQ(c.ok, WaveDurationMs(c.head.data(), c.head.size(), c.head.size() + c.extraFileBytes, &ms));
    EXPECT_EQ(c.ok ? c.ms : 12345u, ms);
  }
}

TEST(WaveDurationTest, RejectsWhatIsNotAWave) {
  std::vector<uint8_t> good = Wave(16000, 8000);
  std::vector<std::vector<uint8_t>> bad = {
      {},
      std::vector<uint8_t>(good.begin(), good.begin() + 11),
      std::vector<uint8_t>(good.begin(), good.begin() + 30),  // "fmt " cut short
      std::vector<uint8_t>(good.begin(), good.end() - 8),     // no "data" chunk
  };
  std::vector<uint8_t> notRiff = good;
  notRiff[0] = 'X';
  bad.push_back(notRiff);
  std::vector<uint8_t> dataFirst = good;
  std::copy(good.begin() + 12, good.begin() + 20, dataFirst.begin() + 12);
  dataFirst[12] = 'd', dataFirst[13] = 'a', dataFirst[14] = 't', dataFirst[15] = 'a';
  bad.push_back(dataFirst);  // "data" before "fmt "
  std::vector<uint8_t> hugeChunk = good;
  hugeChunk[16] = hugeChunk[17] = hugeChunk[18] = hugeChunk[19] = 0xFF;  // "fmt " of 4 GB
  hugeChunk[12] = 'J';
  bad.push_back(hugeChunk);
  for (size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(i);
    uint32_t ms = 0;
    EXPECT_FALSE(WaveDurationMs(bad[i].data(), bad[i].size(), bad[i].size() + 100, &ms));
  }
}

TEST(ClockTextTest, TakesRealDatesInTheOneFormat) {
  const struct {
    const char* text;
    bool ok;
    coredll::ClockFields want;
  } kCases[] = {
      {"2026-12-31 23:59:50", true, {2026, 12, 31, 23, 59, 50}},
      {"2026-12-31 23:59", true, {2026, 12, 31, 23, 59, 0}},
      {"2028-02-29 00:00:00", true, {2028, 2, 29, 0, 0, 0}},
      {"2000-02-29 12:00:00", true, {2000, 2, 29, 12, 0, 0}},
      {"1601-01-01 00:00:00", true, {1601, 1, 1, 0, 0, 0}},
      {"2100-02-29 12:00:00", false, {}},  // not a leap year
      {"2027-02-29 12:00:00", false, {}},
      {"2026-04-31 12:00:00", false, {}},
      {"2026-13-01 12:00:00", false, {}},
      {"2026-00-10 12:00:00", false, {}},
      {"2026-12-00 12:00:00", false, {}},
      {"2026-12-31 24:00:00", false, {}},
      {"2026-12-31 23:60:00", false, {}},
      {"2026-12-31 23:59:60", false, {}},
      {"1600-12-31 23:59:59", false, {}},
      {"2026-12-31T23:59:50", false, {}},
      {"2026/12/31 23:59:50", false, {}},
      {"2026-12-31 23:59:5", false, {}},
      {"2026-12-31 23:59:500", false, {}},
      {"2026-1-31 23:59:50 ", false, {}},
      {"+026-12-31 23:59:50", false, {}},
      {"tomorrow", false, {}},
      {"", false, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    coredll::ClockFields got = {-1, -1, -1, -1, -1, -1};
    ASSERT_EQ(c.ok, coredll::ParseClockText(c.text, strlen(c.text), &got));
    if (!c.ok) {
      EXPECT_EQ(-1, got.year) << "a refused text leaves the fields alone";
      continue;
    }
    EXPECT_EQ(c.want.year, got.year);
    EXPECT_EQ(c.want.month, got.month);
    EXPECT_EQ(c.want.day, got.day);
    EXPECT_EQ(c.want.hour, got.hour);
    EXPECT_EQ(c.want.minute, got.minute);
    EXPECT_EQ(c.want.second, got.second);
  }
}

}  // namespace
