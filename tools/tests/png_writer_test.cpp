// The PNG writer's output, read back by an independent decoder.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include "stb_image.h"

#include "png_writer.h"

namespace {

TEST(PngWriterTest, DecodesBackToTheSamePixels) {
  // Sizes that make one, several and partial 64 KiB stored blocks.
  const struct {
    int w, h;
  } kSizes[] = {{1, 1}, {240, 320}, {300, 73}};
  for (const auto& s : kSizes) {
    SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
    std::vector<uint8_t> rgb(static_cast<size_t>(s.w) * s.h * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7 + i / 3);
    std::vector<uint8_t> png = harness::EncodePng(s.w, s.h, rgb);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 3);
    ASSERT_NE(nullptr, px) << stbi_failure_reason();
    EXPECT_EQ(s.w, w);
    EXPECT_EQ(s.h, h);
    EXPECT_EQ(0, memcmp(px, rgb.data(), rgb.size()));
    stbi_image_free(px);
  }
}

}  // namespace
