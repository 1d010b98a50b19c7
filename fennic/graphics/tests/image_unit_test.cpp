// The image classes compiled straight into a program, without Fennic.dll, as
// the turn-off screen uses them.
#include <windows.h>

#include <gtest/gtest.h>

#include "image.h"

namespace {

TEST(ImageUnitTest, DecodesAndDrawsWithoutTheLibrary) {
  EXPECT_EQ(nullptr, GetModuleHandleW(L"Fennic.dll"));
  HDC screen = GetDC(nullptr);
  CBitmapDC canvas(screen, 20, 20);
  CImage image;
  ASSERT_EQ(1, image.Load(screen, IMGDECMP_FIXTURES L"/bmp24.bmp"));
  ASSERT_TRUE(image.IsLoaded());
  image.Draw(canvas.GetSafeHdc(), 0, 0, kNoTransparency);
  // The white block at the top left of the picture, read back through the canvas.
  EXPECT_EQ(RGB(255, 255, 255), canvas.GetPixel(0, 0));
  EXPECT_EQ(image.GetPixel(12, 8), canvas.GetPixel(12, 8));
  canvas.DeleteDC();
  ReleaseDC(nullptr, screen);
}

}  // namespace
