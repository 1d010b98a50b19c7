// Images decoded from files and resources and drawn in every mode, read back
// from a 32-bit canvas.
#include <windows.h>

#include <string>

#include "canvas.h"
#include "image.h"
#include "test_window.h"
#include "wine_difference.h"

namespace {

using graphics_test::Canvas;
using graphics_test::CanvasTest;
using graphics_test::Near;
using graphics_test::WriteBmp;

const COLORREF kBackground = RGB(255, 255, 255);
// The picture under this id must match gif.gif pixel for pixel, as LoadsTheProgramsImageResources
// checks.
constexpr int kGifResource = 101;

std::wstring Fixture(const wchar_t* name) { return std::wstring(IMGDECMP_FIXTURES) + L"/" + name; }

// Colour of a pixel of a picture whose colour encodes its position.
COLORREF Coded(int x, int y) { return RGB(x * 12, y * 12, 64); }

// Both pictures are written anew before each test. An assertion that fails in SetUp keeps the test
// body from running, so the tests can rely on the files being there.
class ImageTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // Four 10 x 10 quadrants: red, green / blue, black.
    quadrants_ = TempPicture(L"quadrants.bmp");
    ASSERT_TRUE(WriteBmp(quadrants_, 20, 20, [](int x, int y) {
      return x < 10 ? (y < 10 ? RGB(255, 0, 0) : RGB(0, 0, 255)) : (y < 10 ? RGB(0, 255, 0) : RGB(0, 0, 0));
    }));
    // Coordinates run from 0 to 19, so the largest component is 19 * 12 = 228 and still fits a
    // byte. A picture drawn shifted or flipped shows wrong colours.
    coded_ = TempPicture(L"coded.bmp");
    ASSERT_TRUE(WriteBmp(coded_, 20, 20, Coded));
  }
  std::wstring quadrants_, coded_;
};

TEST_F(ImageTest, LoadsPicturesOfEachFormatMadeByAnotherTool) {
  // The .rgb files hold the expected pixels as bare red, green, blue bytes, row after row from the
  // top, without a header or row padding.
  const struct {
    const wchar_t* file;
    const wchar_t* rgb;
    int width, height;
  } kCases[] = {{L"bmp24.bmp", L"bmp24.rgb", 13, 9},
                {L"gif.gif", L"gif.rgb", 13, 9},
                {L"jpeg_progressive.jpg", L"jpeg_progressive.rgb", 32, 24}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.file, c.file + wcslen(c.file)));
    Canvas canvas(40, 30, kBackground);
    CImage image;
    ASSERT_EQ(1, image.Load(canvas.dc(), Fixture(c.file).c_str()));
    ASSERT_TRUE(image.IsLoaded());
    EXPECT_EQ(static_cast<DWORD>(c.width), image.GetWidth());
    EXPECT_EQ(static_cast<DWORD>(c.height), image.GetHeight());
    image.Draw(canvas.dc(), kNoTransparency);
    const std::string rgb = harness::ReadFileBytes(Fixture(c.rgb).c_str());
    // Checked before the loop, which indexes into these bytes without looking at their length
    // again.
    ASSERT_EQ(static_cast<size_t>(c.width * c.height * 3), rgb.size());
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        // Pixel (2, 1) of a picture 13 wide starts at byte (1 * 13 + 2) * 3 = 45. Decoders may
        // round JPEG colours differently, so the comparison allows a difference.
        const auto* p = reinterpret_cast<const unsigned char*>(rgb.data()) + (y * c.width + x) * 3;
        ASSERT_TRUE(Near(RGB(p[0], p[1], p[2]), canvas.Pixel(x, y), 10)) << x << "," << y << std::hex << " got "
                                                                          << canvas.Pixel(x, y);
      }
    }
    // The first pixel diagonally beyond the picture shows that the draw stopped at its size.
    EXPECT_EQ(kBackground, canvas.Pixel(c.width, c.height));
  }
}

// A window that paints one image at its top left through CPaintDC.
CImage* g_paintedImage = nullptr;
// The procedure reads the picture from g_paintedImage without a check, so the pointer must be set
// before the window can receive WM_PAINT and stay valid until the window is destroyed.
LRESULT CALLBACK ImageWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    CPaintDC dc(hwnd);
    g_paintedImage->Draw(dc.GetSafeHdc(), 0, 0, kNoTransparency);
    // The second copy starts at x = 30, which leaves a gap of 10 pixels beside the 20-pixel-wide
    // opaque one.
    g_paintedImage->Draw(dc.GetSafeHdc(), CPoint(30, 0), kIconStripTransparent);
    return 0;
  }
  if (msg == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(hwnd, &r);
    // For WM_ERASEBKGND wParam carries the DC to erase. White shows in the gap and through the
    // transparent rows, and returning 1 tells the system that the erasing is done.
    FillRect(reinterpret_cast<HDC>(wp), &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return 1;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST_F(ImageTest, PaintedImageShowsOnTheScreen) {
  const std::wstring path = TempPicture(L"screen.bmp");
  ASSERT_TRUE(WriteBmp(path, 20, 20, [](int x, int y) {
    return y < 5 ? kIconStripTransparent : x < 10 ? RGB(255, 0, 0) : RGB(0, 0, 255);
  }));
  HDC screen = GetDC(nullptr);
  CImage image(screen, path.c_str());
  // The screen DC is needed just for loading; the image is painted later through the window's own
  // paint DC.
  ReleaseDC(nullptr, screen);
  ASSERT_TRUE(image.IsLoaded());
  g_paintedImage = &image;
  // A popup without a border has its client area at the window's corner, so client point (x, y) is
  // screen point (40 + x, 100 + y). Being topmost keeps ordinary windows from covering the points
  // that are read.
  HWND hwnd = harness::CreateTestWindow(L"IMAGE_TEST_WINDOW", ImageWindowProc, 40, 100, 100, 60, WS_POPUP | WS_VISIBLE,
                                       WS_EX_TOPMOST);
  ASSERT_NE(nullptr, hwnd);
  UpdateWindow(hwnd);
  const struct {
    int x, y;
    COLORREF color;
  } kPoints[] = {
      {40 + 2, 100 + 2, kIconStripTransparent},  // opaque copy: the teal rows drawn
      {40 + 2, 100 + 10, RGB(255, 0, 0)},
      {40 + 15, 100 + 19, RGB(0, 0, 255)},
      {40 + 20, 100 + 10, RGB(255, 255, 255)},  // beside the image
      {40 + 32, 100 + 2, RGB(255, 255, 255)},   // transparent copy: the teal rows left out
      {40 + 32, 100 + 10, RGB(255, 0, 0)},
  };
  for (const auto& p : kPoints) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    // What was painted may reach the screen a little later, so each point is polled rather than
    // read once.
    EXPECT_TRUE(harness::WaitUntil([&] { return Near(p.color, harness::ScreenPixel(p.x, p.y)); }, 3000))
        << std::hex << harness::ScreenPixel(p.x, p.y);
  }
  // The window goes before the pointer is cleared, since a late WM_PAINT would draw through it.
  DestroyWindow(hwnd);
  UnregisterClassW(L"IMAGE_TEST_WINDOW", GetModuleHandleW(nullptr));
  g_paintedImage = nullptr;
}

TEST_F(ImageTest, MissingAndUndecodableFilesAndResources) {
  Canvas canvas(4, 4, kBackground);
  CImage image;
  // An image that holds no bitmap answers CLR_INVALID instead of a colour.
  EXPECT_EQ(CLR_INVALID, image.GetPixel(0, 0));
  EXPECT_EQ(0, image.Load(canvas.dc(), L"\\Temp\\missing.bmp"));
  EXPECT_FALSE(image.IsLoaded());
  // Load returns 1 here although nothing was decoded, whereas the missing file gave 0. The result
  // does not prove that there is a picture; IsLoaded has to be asked.
  EXPECT_EQ(1, image.Load(canvas.dc(), Fixture(L"bad_jpeg_cut.jpg").c_str()));
  EXPECT_FALSE(image.IsLoaded());
  EXPECT_EQ(0, image.LoadFromResource(canvas.dc(), 999));
  // Drawing an empty image changes nothing.
  image.Draw(canvas.dc(), kNoTransparency);
  EXPECT_EQ(16, canvas.Count(kBackground, 0));
}

TEST_F(ImageTest, SecondLoadDeletesTheFirstBitmap) {
  Canvas canvas(4, 4, kBackground);
  CImage image(canvas.dc(), quadrants_.c_str());
  ASSERT_TRUE(image.IsLoaded());
  // The conversion yields the handle while the image goes on owning the bitmap, so first must not
  // be deleted here.
  const HBITMAP first = image;
  ASSERT_EQ(1, image.Load(canvas.dc(), coded_.c_str()));
  // GetObjectType returns 0 for a handle that no longer names an object, which shows that the
  // second load freed the first bitmap.
  EXPECT_EQ(0u, GetObjectType(first));
  EXPECT_TRUE(image.IsLoaded());
  EXPECT_TRUE(Near(Coded(3, 4), image.GetPixel(CPoint(3, 4))));
}

TEST_F(ImageTest, LoadsTheProgramsImageResources) {
  Canvas canvas(20, 20, kBackground);
  CImage image;
  ASSERT_EQ(1, image.LoadFromResource(canvas.dc(), kGifResource));
  EXPECT_EQ(13u, image.GetWidth());
  EXPECT_EQ(9u, image.GetHeight());
  CImage fromFile(canvas.dc(), Fixture(L"gif.gif").c_str());
  // This comparison allows no tolerance: the resource must decode to exactly the same colours as
  // the file.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 13; ++x) ASSERT_EQ(fromFile.GetPixel(x, y), image.GetPixel(x, y)) << x << "," << y;
}

TEST_F(ImageTest, ResourceReaderHandsOutWhatIsLeftThenNothing) {
  BYTE data[1124] = {};
  data[1024] = 0x5A;
  // The reader starts at offset 1024 of 1124 bytes, so a request for 1024 bytes gets the remaining
  // 100, beginning with the 0x5A marker. That call moves the offset to the end, and the next one
  // returns 0.
  CResourceReader reader = {1024, sizeof(data), data};
  char buffer[1024] = {};
  EXPECT_EQ(100u, CVOImage::GetImageResourceData(buffer, sizeof(buffer), reinterpret_cast<LPARAM>(&reader)));
  EXPECT_EQ(0x5A, buffer[0]);
  EXPECT_EQ(0u, CVOImage::GetImageResourceData(buffer, sizeof(buffer), reinterpret_cast<LPARAM>(&reader)));
  // A null reader and an invalid file handle also give 0 bytes, the same answer as at the end of
  // the data.
  EXPECT_EQ(0u, CVOImage::GetImageResourceData(buffer, sizeof(buffer), 0));
  EXPECT_EQ(0u, CVOImage::GetImageData(buffer, sizeof(buffer), reinterpret_cast<LPARAM>(INVALID_HANDLE_VALUE)));
}

TEST_F(ImageTest, SizedDrawStretchesOnlyForAnotherSizeAndRecordsIt) {
  // -1 stands for the picture's own 20 x 20 size. The red quadrant fills half the width, so a
  // 40-wide draw shows 20 red pixels and a 10-wide draw shows 5.
  const struct {
    int cx, cy;
    BOOL stretched;
    int drawnWidth;  // pixels of the image's red quadrant along the top row
  } kCases[] = {{-1, -1, 0, 10}, {20, 20, 0, 10}, {40, 40, 1, 20}, {10, 10, 1, 5}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.cx << "x" << c.cy);
    Canvas canvas(60, 60, kBackground);
    CImage image(canvas.dc(), quadrants_.c_str());
    // The flag is first set to the opposite of the expected value, so a draw that fails to record
    // its choice cannot pass on a leftover.
    CVOImage::g_bStretchBlt = !c.stretched;
    EXPECT_EQ(1, image.Draw(canvas.dc(), 0, 0, c.cx, c.cy));
    EXPECT_EQ(c.stretched, CVOImage::g_bStretchBlt);
    EXPECT_TRUE(Near(RGB(255, 0, 0), canvas.Pixel(c.drawnWidth - 1, 0)));
    EXPECT_TRUE(Near(RGB(0, 255, 0), canvas.Pixel(c.drawnWidth, 0)));
    const int size = c.cx == -1 ? 20 : c.cx;
    // The picture's last pixel belongs to the black quadrant, and the pixel diagonally after it is
    // background, so together they pin down the drawn size.
    EXPECT_TRUE(Near(RGB(0, 0, 0), canvas.Pixel(size - 1, size - 1)));
    EXPECT_EQ(kBackground, canvas.Pixel(size, size));
  }
}

// The rectangle draw depends on g_bStretchBlt, a static flag that the previous sized draw left
// behind. The order of the calls therefore decides whether it draws.
TEST_F(ImageTest, RectangleDrawFollowsTheLastSizedDraw) {
  Canvas canvas(60, 60, kBackground);
  CImage image(canvas.dc(), quadrants_.c_str());
  const RECT destination = {30, 30, 50, 40}, source = {0, 0, 10, 10};
  image.Draw(canvas.dc(), 0, 0, 20, 20);  // not stretched: the next rectangle draw does nothing
  image.Draw(canvas.dc(), destination, source);
  EXPECT_EQ(kBackground, canvas.Pixel(35, 35));
  canvas.Fill(kBackground);
  // 5 x 5 differs from the picture's 20 x 20, so the flag is set, and the same rectangle call now
  // stretches the red quadrant over 20 x 10 pixels.
  image.Draw(canvas.dc(), 0, 0, 5, 5);  // stretched
  image.Draw(canvas.dc(), destination, source);
  EXPECT_TRUE(Near(RGB(255, 0, 0), canvas.Pixel(30, 30)));
  EXPECT_TRUE(Near(RGB(255, 0, 0), canvas.Pixel(49, 39)));
  // In this overload right and bottom are exclusive: (49, 39) is the last pixel drawn for a
  // destination that ends at 50 and 40.
  EXPECT_EQ(kBackground, canvas.Pixel(50, 39));
  EXPECT_EQ(kBackground, canvas.Pixel(49, 40));
}

TEST_F(ImageTest, InclusiveRectanglesStretchTheWholeImage) {
  Canvas canvas(30, 30, kBackground);
  CImage image(canvas.dc(), quadrants_.c_str());
  // This overload takes inclusive edges: 10 to 19 is 19 - 10 + 1 = 10 pixels each way. The whole
  // 20 x 20 picture is halved into them, with one quadrant in each corner.
  image.Draw(canvas.dc(), RECT{10, 10, 19, 19}, kNoTransparency);
  EXPECT_TRUE(Near(RGB(255, 0, 0), canvas.Pixel(10, 10)));
  EXPECT_TRUE(Near(RGB(0, 255, 0), canvas.Pixel(19, 10)));
  EXPECT_TRUE(Near(RGB(0, 0, 255), canvas.Pixel(10, 19)));
  EXPECT_TRUE(Near(RGB(0, 0, 0), canvas.Pixel(19, 19)));
  EXPECT_EQ(kBackground, canvas.Pixel(20, 20));
  // 900 pixels less the 10 x 10 drawn; no background may show inside the rectangle and nothing may
  // spill outside it.
  EXPECT_EQ(30 * 30 - 100, canvas.Count(kBackground, 0));
}

TEST_F(ImageTest, TransparentColourIsLeftOut) {
  const std::wstring path = TempPicture(L"strip.bmp");
  ASSERT_TRUE(WriteBmp(path, 8, 8, [](int x, int) { return x < 4 ? kIconStripTransparent : RGB(255, 0, 0); }));
  Canvas canvas(20, 20, RGB(0, 0, 255));
  CImage image(canvas.dc(), path.c_str());
  // Drawn at (2, 2), the teal half would cover x 2 to 5 and the red half covers x 6 to 9.
  image.Draw(canvas.dc(), CPoint(2, 2), kIconStripTransparent);
  EXPECT_EQ(RGB(0, 0, 255), canvas.Pixel(2, 2));  // left out
  EXPECT_EQ(RGB(0, 0, 255), canvas.Pixel(5, 9));
  EXPECT_TRUE(Near(RGB(255, 0, 0), canvas.Pixel(6, 2)));
  // 4 red columns by 8 rows.
  EXPECT_EQ(32, canvas.Count(RGB(255, 0, 0)));
}

// Why transparent drawing first rounds its colour to what the source stores:
// under Wine the desktop's TransparentBlt compares the colour unrounded, so
// nothing of a 16-bit source matches 0x808000 (stored as 0x848200).
TEST_F(ImageTest, WineDifferenceTransparentBltDoesNotRoundItsColour) {
  // With BI_BITFIELDS the three colour masks follow the header directly in memory, which is why
  // one struct holds both. biSize still counts the header alone.
  struct {
    BITMAPINFOHEADER h;
    DWORD masks[3];
  } bi = {};
  bi.h.biSize = sizeof(bi.h);
  bi.h.biWidth = 4;
  // A negative height makes the rows run from the top down.
  bi.h.biHeight = -4;
  bi.h.biPlanes = 1;
  bi.h.biBitCount = 16;
  bi.h.biCompression = BI_BITFIELDS;
  // Red takes the top 5 bits, green the middle 6 and blue the low 5.
  bi.masks[0] = 0xF800;
  bi.masks[1] = 0x07E0;
  bi.masks[2] = 0x001F;
  WORD* bits = nullptr;
  HDC source = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(source, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS,
                                 reinterpret_cast<void**>(&bits), nullptr, 0);
  HGDIOBJ old = SelectObject(source, dib);
  // 0x0410 has red 0, green 32 of 63 and blue 16 of 31. Widened to 8 bits these become 0, 0x82 and
  // 0x84, that is COLORREF 0x848200. A row of four 16-bit pixels is 8 bytes and needs no padding,
  // so one index can run over all 16.
  for (int i = 0; i < 16; ++i) bits[i] = 0x0410;  // the icon strips' teal as 5-6-5 stores it
  Canvas canvas(4, 4, kBackground);
  EXPECT_TRUE(TransparentBlt(canvas.dc(), 0, 0, 4, 4, source, 0, 0, 4, 4, kIconStripTransparent));
  EXPECT_TRUE(harness::WineDifference(canvas.Pixel(0, 0) == kBackground,
                                      "TransparentBlt rounds the colour to what a 16-bit source stores"));
  // Given as the source stores it, the colour is left out.
  canvas.Fill(kBackground);
  // GetPixel returns the stored colour already widened, so it equals what the blit reads from the
  // source.
  EXPECT_TRUE(TransparentBlt(canvas.dc(), 0, 0, 4, 4, source, 0, 0, 4, 4, GetPixel(source, 0, 0)));
  EXPECT_EQ(kBackground, canvas.Pixel(0, 0));
  // The bitmap has to leave the DC before it can be deleted.
  SelectObject(source, old);
  DeleteObject(dib);
  DeleteDC(source);
}

// Every pixel of the canvas after tiling: the tile's pixel within the
// destination, the background outside it.
void ExpectTiled(const Canvas& canvas, int size, int right, int bottom) {
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The tile is 10 x 10 and starts at the picture's corner, so the remainder gives the source
      // pixel: (23, 4) must show Coded(3, 4).
      const COLORREF expected = x < right && y < bottom ? Coded(x % 10, y % 10) : kBackground;
      ASSERT_TRUE(Near(expected, canvas.Pixel(x, y))) << x << "," << y << std::hex << " got " << canvas.Pixel(x, y);
    }
  }
}

TEST_F(ImageTest, TilingCutsTheLastColumnAndRow) {
  Canvas canvas(30, 30, kBackground);
  CImage image(canvas.dc(), coded_.c_str());
  // A 10 x 10 tile into (0, 0, 25, 25): four whole blocks, two 5 x 10, two 10 x 5, one 5 x 5.
  image.DrawTile(canvas.dc(), RECT{0, 0, 25, 25}, RECT{0, 0, 9, 9}, kNoTransparency);
  // The destination's right and bottom are exclusive while the tile's are inclusive: 25 ends at
  // pixel 24, but 9 means ten pixels.
  ExpectTiled(canvas, 30, 25, 25);
  // An exact fit leaves an empty last column and row.
  canvas.Fill(kBackground);
  image.DrawTile(canvas.dc(), RECT{0, 0, 20, 20}, RECT{0, 0, 9, 9}, kNoTransparency);
  ExpectTiled(canvas, 30, 20, 20);
  // An empty source draws nothing.
  canvas.Fill(kBackground);
  // With inclusive edges, 0 to -1 is a width of -1 - 0 + 1 = 0.
  image.DrawTile(canvas.dc(), RECT{0, 0, 25, 25}, RECT{0, 0, -1, 9}, kNoTransparency);
  EXPECT_EQ(30 * 30, canvas.Count(kBackground, 0));
}

TEST_F(ImageTest, IconListDrawsTheCellOfRowAndColumn) {
  const std::wstring path = TempPicture(L"cells.bmp");
  // 4 columns, 3 rows of 16 x 16 cells; the cell's corner pixel is transparent.
  ASSERT_TRUE(WriteBmp(path, 64, 48, [](int x, int y) {
    // The largest values are 63 * 4 = 252 and 47 * 5 = 235, so they fit a byte and the colour
    // tells which cell a pixel came from.
    return x % 16 == 0 && y % 16 == 0 ? kIconStripTransparent : RGB(x * 4, y * 5, 200);
  }));
  Canvas canvas(20, 20, kBackground);
  CDC dc;
  dc.Attach(canvas.dc());
  CIconList icons;
  icons.Draw(&dc, 0, 0, 1, 2);  // no image yet: nothing
  EXPECT_EQ(400, canvas.Count(kBackground, 0));
  EXPECT_EQ(0, icons.Load(&dc, L"\\Temp\\none.bmp"));
  ASSERT_EQ(1, icons.Load(&dc, path.c_str()));
  // The row comes before the column: row 2 starts at y = 2 * 16 = 32 and column 1 at x = 16.
  icons.Draw(&dc, 2, 3, 2, 1);  // source (16, 32, 31, 47)
  EXPECT_EQ(kBackground, canvas.Pixel(2, 3));
  for (int y = 0; y < 16; ++y) {
    // The first row starts at 1 because the cell's transparent corner pixel was checked just
    // above.
    for (int x = (y == 0 ? 1 : 0); x < 16; ++x) {
      ASSERT_TRUE(Near(RGB((16 + x) * 4, (32 + y) * 5, 200), canvas.Pixel(2 + x, 3 + y))) << x << "," << y;
    }
  }
  // 2 + 16 = 18 and 3 + 16 = 19 are the first column and row past the cell, where a neighbouring
  // cell would show if too much were copied.
  EXPECT_EQ(kBackground, canvas.Pixel(18, 3));
  EXPECT_EQ(kBackground, canvas.Pixel(2, 19));
  dc.Detach();
}

TEST_F(ImageTest, BitmapCanvasIsDrawnThroughItsDCAndBlitted) {
  Canvas canvas(40, 40, kBackground);
  CBitmapDC offscreen(canvas.dc(), 10, 10);
  ASSERT_NE(nullptr, offscreen.GetSafeHdc());
  EXPECT_EQ(10, offscreen.GetWidth());
  CBrush red(RGB(255, 0, 0)), teal(kIconStripTransparent);
  const RECT all = {0, 0, 10, 10}, corner = {0, 0, 5, 5};
  offscreen.FillRect(&all, &red);
  // Filled after the red, so the teal corner lies on top; it marks the bitmap's orientation and
  // gives the transparent draw something to leave out.
  offscreen.FillRect(&corner, &teal);

  offscreen.Draw(canvas.dc(), 20, 20, kNoTransparency);
  EXPECT_EQ(kIconStripTransparent, canvas.Pixel(20, 20));
  EXPECT_EQ(RGB(255, 0, 0), canvas.Pixel(29, 29));
  EXPECT_EQ(kBackground, canvas.Pixel(30, 30));
  canvas.Fill(kBackground);
  // The inclusive rectangle is 20 x 20, so the 10 x 10 bitmap is doubled and its teal corner, left
  // out here, covers 10 x 10.
  offscreen.Draw(canvas.dc(), RECT{0, 0, 19, 19}, kIconStripTransparent);
  EXPECT_EQ(kBackground, canvas.Pixel(0, 0));
  EXPECT_EQ(RGB(255, 0, 0), canvas.Pixel(19, 19));
  EXPECT_EQ(kBackground, canvas.Pixel(20, 20));
  canvas.Fill(kBackground);
  // Here the edges are exclusive: 25 x 15 takes two whole tiles and a 5-pixel strip across, with 5
  // rows of a second line below.
  offscreen.DrawTile(canvas.dc(), RECT{0, 0, 25, 15}, kNoTransparency);
  EXPECT_EQ(RGB(255, 0, 0), canvas.Pixel(19, 9));              // a whole tile's last pixel
  EXPECT_EQ(kIconStripTransparent, canvas.Pixel(24, 14));      // the cut tile: its top-left 5 x 5
  EXPECT_EQ(kIconStripTransparent, canvas.Pixel(20, 10));
  EXPECT_EQ(kBackground, canvas.Pixel(25, 14));
  EXPECT_EQ(kBackground, canvas.Pixel(24, 15));

  // DeleteDC also clears the stored handle, so the object no longer refers to the freed DC.
  EXPECT_EQ(1, offscreen.DeleteDC());
  EXPECT_EQ(nullptr, offscreen.GetSafeHdc());
}

TEST_F(ImageTest, CopyIsAnIndependentBitmapWithThePixels) {
  Canvas canvas(30, 30, kBackground);
  CImage image(canvas.dc(), coded_.c_str());
  // The copy belongs to the caller, so the test deletes it itself further down.
  HBITMAP copy = image.Copy();
  ASSERT_NE(nullptr, copy);
  EXPECT_NE(static_cast<HBITMAP>(image), copy);
  BITMAP bm = {};
  GetObjectW(copy, sizeof(bm), &bm);
  EXPECT_EQ(20, bm.bmWidth);
  EXPECT_EQ(20, bm.bmHeight);
  HDC dc = CreateCompatibleDC(canvas.dc());
  HGDIOBJ old = SelectObject(dc, copy);
  BitBlt(canvas.dc(), 0, 0, 20, 20, dc, 0, 0, SRCCOPY);
  // The DC's first bitmap is put back so that copy is no longer selected when it is deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(copy);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_TRUE(Near(Coded(x, y), canvas.Pixel(x, y))) << x << "," << y;
}

}  // namespace
