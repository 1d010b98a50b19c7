// The decoding core against pictures made by another tool, compared pixel by
// pixel with what that tool reads from them; damaged and oversized pictures;
// the chunked pull and the size limits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture_decoder.h"

namespace {

using imgdecmp::CChunkSource;
using imgdecmp::CPicture;
using imgdecmp::CPictureDecoder;
using imgdecmp::DecodeLimits;

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives empty bytes and no error here; callers notice only through
// their own checks.
Bytes Fixture(const std::string& name) {
  std::ifstream in(std::string(IMGDECMP_FIXTURES) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A source held in memory, handed out as the device's file reads hand it out;
// it records how much each pull asked for.
struct MemorySource {
  const Bytes* data;
  size_t pos = 0;
  // One entry per call of Pull, in order, holding the size requested rather than the size
  // delivered.
  std::vector<uint32_t> asked;

  static uint32_t Pull(uint8_t* buffer, uint32_t size, void* context) {
    auto* self = static_cast<MemorySource*>(context);
    self->asked.push_back(size);
    size_t n = self->data->size() - self->pos;
    if (n > size) n = size;
    // At the end of the data nothing is copied: an empty vector may have a null data pointer,
    // which memcpy must not be given even for zero bytes.
    if (n) memcpy(buffer, self->data->data() + self->pos, n);
    self->pos += n;
    return static_cast<uint32_t>(n);
  }
};

// In the order maxWidth, maxHeight, scale. The scale is a percentage, so 100 keeps the picture's
// own size.
constexpr DecodeLimits kDeviceLimits = {10000, 10000, 100};

// Runs one whole decode and passes on its result, 1 for a picture and 0 for none. The source, its
// buffer and the decoder are gone on return, so the tests look at the picture without them.
int DecodeBytes(const Bytes& bytes, CPicture* out, DecodeLimits limits = kDeviceLimits, uint32_t chunk = 1024) {
  MemorySource src{&bytes, 0, {}};
  Bytes buffer(chunk);
  CChunkSource source(&MemorySource::Pull, &src, buffer.data(), chunk);
  CPictureDecoder decoder(source, limits);
  return decoder.Decode(out);
}

// Largest difference of any channel between the picture and the other tool's pixels.
int LargestDifference(const CPicture& p, const Bytes& rgb) {
  int worst = 0;
  for (uint32_t y = 0; y < p.GetHeight(); ++y) {
    for (uint32_t x = 0; x < p.GetWidth(); ++x) {
      const uint32_t px = p.Row(y)[x];
      // The reference file is bare red, green, blue bytes, row after row from the top without
      // padding. In a picture 13 wide, the pixel at x 2, y 1 starts at (13 + 2) * 3 = 45. The
      // caller must have checked that rgb covers the whole picture, since nothing here checks the
      // index.
      const uint8_t* e = &rgb[(static_cast<size_t>(y) * p.GetWidth() + x) * 3];
      // A pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top byte,
      // alpha, is left out of the comparison.
      const int got[3] = {static_cast<int>((px >> 16) & 0xFF), static_cast<int>((px >> 8) & 0xFF),
                          static_cast<int>(px & 0xFF)};
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(got[c] - e[c]));
    }
  }
  return worst;
}

// The expected pixels are found through the file's name: bmp1.bmp is compared with bmp1.rgb.
struct GoodPicture {
  const char* file;
  uint32_t width, height;
  int tolerance;  // lossy JPEG: two decoders may round their transforms differently
};
const GoodPicture kGoodPictures[] = {
    {"bmp1.bmp", 13, 9, 0},           {"bmp4.bmp", 13, 9, 0},          {"bmp8.bmp", 13, 9, 0},
    {"bmp16_565.bmp", 13, 9, 0},      {"bmp16_555.bmp", 13, 9, 0},     {"bmp24.bmp", 13, 9, 0},
    {"bmp24_topdown.bmp", 13, 9, 0},  {"bmp32.bmp", 13, 9, 0},         {"bmp32_fields.bmp", 13, 9, 0},
    {"gif.gif", 13, 9, 0},            {"gif_anim.gif", 13, 9, 0},      {"jpeg_baseline.jpg", 32, 24, 2},
    {"jpeg_progressive.jpg", 32, 24, 3},
};

TEST(PictureDecoderTest, DecodesEveryFormatToThePixelsAnotherToolReads) {
  for (const auto& g : kGoodPictures) {
    SCOPED_TRACE(g.file);
    const std::string stem = std::string(g.file).substr(0, std::string(g.file).rfind('.'));
    const Bytes rgb = Fixture(stem + ".rgb");
    // A 13 x 9 picture needs 351 bytes. A missing reference file fails here too, before anything
    // indexes into it.
    ASSERT_EQ(g.width * g.height * 3, rgb.size());
    CPicture p;
    ASSERT_EQ(1, DecodeBytes(Fixture(g.file), &p));
    // The sizes must agree before the pixels are compared, because LargestDifference takes its
    // bounds and row length from the decoded picture.
    ASSERT_EQ(g.width, p.GetWidth());
    ASSERT_EQ(g.height, p.GetHeight());
    EXPECT_LE(LargestDifference(p, rgb), g.tolerance);
  }
}

TEST(PictureDecoderTest, DamagedPicturesGiveNoPicture) {
  const char* kDamaged[] = {
      "bad_empty.bin",          "bad_jpeg_cut.jpg",    "bad_jpeg_no_eoi.jpg",  "bad_progressive_cut.jpg",
      "bad_gif_cut.gif",        "bad_bmp_cut.bmp",     "bad_bmp_huge.bmp",     "bad_gif_huge.gif",
      "bad_jpeg_huge.jpg",      "bad_jpeg_zero_height.jpg", "bad_bmp_depth.bmp", "bad_garbage.bin", "bad_jpeg_huffman.jpg",
  };
  for (const char* f : kDamaged) {
    SCOPED_TRACE(f);
    CPicture p;
    EXPECT_EQ(0, DecodeBytes(Fixture(f), &p));
    // A failed decode must also leave the picture empty, not holding the rows decoded before the
    // damage was met.
    EXPECT_TRUE(p.IsEmpty());
  }
}

TEST(PictureDecoderTest, EveryCutShortOfTheWholePictureGivesNoPicture) {
  // trailer: bytes after the picture's own end (the GIF trailer) that may be missing.
  const struct {
    const char* file;
    size_t trailer;
  } kFiles[] = {{"bmp4.bmp", 0}, {"bmp24.bmp", 0}, {"gif.gif", 1}, {"jpeg_baseline.jpg", 0},
                {"jpeg_progressive.jpg", 0}};
  for (const auto& f : kFiles) {
    const Bytes whole = Fixture(f.file);
    // The last round uses the whole file, so the test also proves that the uncut picture decodes.
    for (size_t len = 0; len <= whole.size(); ++len) {
      SCOPED_TRACE(testing::Message() << f.file << " cut to " << len);
      CPicture p;
      // With a trailer of 1, the GIF must still decode when its last byte is missing and must fail
      // when two are. With 0, losing a single byte means no picture.
      const int expected = len + f.trailer >= whole.size() ? 1 : 0;
      ASSERT_EQ(expected, DecodeBytes(Bytes(whole.begin(), whole.begin() + len), &p));
    }
  }
}

TEST(PictureDecoderTest, PullsTheSourceInBufferSizedChunksUntilThePictureIsWhole) {
  const Bytes bytes = Fixture("bmp8.bmp");  // 1222 bytes
  MemorySource src{&bytes, 0, {}};
  uint8_t buffer[100];
  CChunkSource source(&MemorySource::Pull, &src, buffer, sizeof(buffer));
  CPictureDecoder decoder(source, kDeviceLimits);
  CPicture p;
  ASSERT_EQ(1, decoder.Decode(&p));
  // The decoder has to read the file to its last byte.
  EXPECT_EQ(bytes.size(), src.pos);
  // 1222 / 100 rounds down to 12, a lower bound. Delivering all the bytes takes at least 13 pulls,
  // the last of them bringing 22.
  ASSERT_GE(src.asked.size(), bytes.size() / sizeof(buffer));
  // Each request is for the full buffer, even when less remains; the callback alone decides how
  // much it returns.
  for (uint32_t a : src.asked) EXPECT_EQ(sizeof(buffer), a);
}

// The limits apply to the scaled size: 13 x 9 at 200 becomes 26 x 18, which a width limit of 25
// refuses. Fractions are dropped, so at 50 it becomes 6 x 4. A scale of 0 keeps the original size,
// while limits of 0 refuse the picture rather than lifting the limit.
TEST(PictureDecoderTest, SizeLimitsAndScaleDecideTheOutput) {
  const struct {
    DecodeLimits limits;
    uint32_t width, height;  // 0: no picture
  } kCases[] = {
      {{13, 9, 100}, 13, 9}, {{12, 9, 100}, 0, 0}, {{13, 8, 100}, 0, 0},   {{6, 4, 50}, 6, 4},
      {{26, 18, 200}, 26, 18}, {{25, 18, 200}, 0, 0}, {{13, 9, 0}, 13, 9}, {{0, 0, 100}, 0, 0},
  };
  const Bytes bytes = Fixture("bmp24.bmp");
  const Bytes rgb = Fixture("bmp24.rgb");
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.limits.maxWidth << "x" << c.limits.maxHeight << " at " << c.limits.scale);
    CPicture p;
    ASSERT_EQ(c.width ? 1 : 0, DecodeBytes(bytes, &p, c.limits));
    EXPECT_EQ(c.width, p.GetWidth());
    EXPECT_EQ(c.height, p.GetHeight());
    if (c.width == 0) continue;
    // Nearest neighbour: the last output pixel comes from the source pixel it covers.
    const uint32_t x = c.width - 1, y = c.height - 1;
    // For the 6 x 4 output the last pixel is x 5, y 3. It comes from 5 * 13 / 6 = 10 and 3 * 9 / 4
    // = 6 in the source.
    const uint32_t sx = x * 13 / c.width, sy = y * 9 / c.height;
    const uint8_t* e = &rgb[(sy * 13 + sx) * 3];
    EXPECT_EQ((static_cast<uint32_t>(e[0]) << 16) | (e[1] << 8) | e[2], p.Row(y)[x] & 0xFFFFFF);
  }
}

TEST(PictureDecoderTest, CallbackClaimingMoreThanItsBufferIsNotBelieved) {
  // Exactly the buffer's size, so that reading past it would be caught.
  std::vector<uint8_t> buffer(64, 0xAB);
  // The callback writes nothing and claims 564 bytes for a buffer of 64. The source must cap the
  // claim at the buffer's size.
  CChunkSource source([](uint8_t*, uint32_t size, void*) { return size + 500; }, nullptr, buffer.data(),
                      static_cast<uint32_t>(buffer.size()));
  uint8_t out[600];
  // Capped at 64 bytes a pull, 600 bytes need ten pulls, so Read must go on pulling until the
  // request is filled. As the buffer is left untouched, each byte delivered is still 0xAB.
  EXPECT_EQ(sizeof(out), source.Read(out, sizeof(out)));
  EXPECT_EQ(0xAB, out[599]);
}

TEST(PictureDecoderTest, TransparentGifPixelsCarryZeroAlpha) {
  CPicture p;
  ASSERT_EQ(1, DecodeBytes(Fixture("gif_transparent.gif"), &p));
  // Alpha is the top byte of the pixel: 0 for a transparent one, 0xFF for an opaque one.
  EXPECT_EQ(0u, p.Row(0)[0] >> 24);     // inside the white block
  EXPECT_EQ(0xFFu, p.Row(8)[12] >> 24);  // the black corner
}

}  // namespace
