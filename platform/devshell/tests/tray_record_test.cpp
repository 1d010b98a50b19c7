// The tray record reader: what it takes from a well-formed block and what it
// refuses.
#include "tray_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace devshell;

namespace {

// Writes v low byte first, the order ReadU32 expects: 0x1234 becomes 34 12 00 00. It overwrites in
// place, so b must already hold at + 4 bytes.
void PutU32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A block for window 0x1234, id 13, callback 0x8007 with an icon of the given
// shape; extra bytes of bits are added or cut by slack.
std::vector<uint8_t> Block(uint32_t flags, uint32_t w, uint32_t h, uint32_t bpp, long slack) {
  std::vector<uint8_t> b(kTrayRecordHeaderSize, 0);
  PutU32(&b, 0, 0x1234);
  PutU32(&b, 4, 13);
  PutU32(&b, 8, flags);
  PutU32(&b, 12, 0x8007);
  PutU32(&b, kTrayRecordHeaderSize - 16, w);
  PutU32(&b, kTrayRecordHeaderSize - 12, h);
  PutU32(&b, kTrayRecordHeaderSize - 8, 1);
  PutU32(&b, kTrayRecordHeaderSize - 4, bpp);
  // Signed, so that a large negative slack cannot wrap: a 16 x 16 x 32 icon needs 32 + 1024 = 1056
  // bytes, and a slack of -5000 gives -3944, which leaves the fixed part alone.
  long bits = static_cast<long>(TrayBitmapBytes(w, h, 1) + TrayBitmapBytes(w, h, bpp)) + slack;
  if (bits > 0) b.resize(b.size() + static_cast<size_t>(bits), 0xAB);
  return b;
}

TEST(TrayRecordTest, ReadsTheOwnerIdCallbackAndIconBits) {
  std::vector<uint8_t> b = Block(kTrayFlagMessage | kTrayFlagIcon, 16, 16, 16, 0);
  TrayRecord r;
  ASSERT_TRUE(ParseTrayRecord(b.data(), b.size(), &r));
  EXPECT_EQ(0x1234u, r.window);
  EXPECT_EQ(13u, r.id);
  EXPECT_EQ(0x8007u, r.callbackMessage);
  ASSERT_TRUE(r.hasIcon);
  EXPECT_EQ(b.data() + kTrayRecordHeaderSize, r.maskBits);
  EXPECT_EQ(r.maskBits + 32, r.colourBits);  // 16 rows of 2 bytes
}

TEST(TrayRecordTest, BitmapRowsArePaddedTo16Bits) {
  // Sizes worked by hand: a 17-pixel row at 1 bit pads to 32 bits, 4 bytes, so two rows take 8.
  // Three pixels at 24 bits are 72 bits, padded to 80, so three rows of 10 bytes take 30.
  const struct {
    uint32_t w, h, bpp;
    size_t bytes;
  } kCases[] = {{16, 16, 1, 32}, {17, 2, 1, 8}, {3, 3, 24, 30}, {32, 32, 32, 4096}, {1, 1, 4, 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.bpp);
    EXPECT_EQ(c.bytes, TrayBitmapBytes(c.w, c.h, c.bpp));
  }
}

TEST(TrayRecordTest, RefusesShortBlocksAndBadIcons) {
  const struct {
    const char* what;
    uint32_t w, h, bpp;
    long slack;
    size_t cut;  // bytes of the fixed part left, when it is cut
    bool ok;
  } kCases[] = {
      {"complete", 16, 16, 32, 0, 0, true},
      {"bits cut by one byte", 16, 16, 32, -1, 0, false},
      {"no bits at all", 16, 16, 32, -5000, 0, false},
      {"fixed part cut", 16, 16, 32, 0, kTrayRecordHeaderSize - 1, false},
      {"zero width", 0, 16, 32, 0, 0, false},
      {"too tall", 16, kTrayMaxIconSide + 1, 32, 0, 0, false},
      {"odd depth", 16, 16, 7, 0, 0, false},
      {"huge sides", 0xFFFFFFFF, 0xFFFFFFFF, 32, 0, 0, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The block is built for a valid shape and the case's shape is patched in afterwards, so the
    // huge sides never decide how much memory is allocated.
    std::vector<uint8_t> b = Block(kTrayFlagIcon, 16, 16, 32, c.slack);
    // Width 0 needs no bits and depth 7 only 256 bytes, both within the 1056 present, so the
    // length check alone would let these cases through.
    PutU32(&b, kTrayRecordHeaderSize - 16, c.w);
    PutU32(&b, kTrayRecordHeaderSize - 12, c.h);
    PutU32(&b, kTrayRecordHeaderSize - 4, c.bpp);
    size_t size = c.cut ? c.cut : b.size();
    TrayRecord r;
    // A marker that differs from the block's id 13, so any write to the record shows.
    r.id = 99;
    EXPECT_EQ(c.ok, ParseTrayRecord(b.data(), size, &r));
    if (!c.ok) EXPECT_EQ(99u, r.id) << "a refused block leaves the record alone";
  }
}

TEST(TrayRecordTest, ABlockWithoutIconNeedsNoBits) {
  // Zero sides need no bits, so the block is just the fixed part. With the icon flag set these
  // sides and depth would be refused; without it they are not read.
  std::vector<uint8_t> b = Block(kTrayFlagMessage, 0, 0, 0, 0);
  b.resize(kTrayRecordHeaderSize);
  TrayRecord r;
  ASSERT_TRUE(ParseTrayRecord(b.data(), b.size(), &r));
  EXPECT_FALSE(r.hasIcon);
  EXPECT_EQ(nullptr, r.maskBits);
}

}  // namespace
