// imgdecmp.dll as its callers use it: loaded from "\Windows\", looked up by
// ordinal 1, fed through a get-data callback that reads an open file.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "device_test.h"
#include "imgdecmp.h"

using harness::Narrow;

namespace {

// GetProcAddress returns an untyped pointer, so this signature must match the export's, calling
// convention included; the cast that uses it is not checked by the compiler.
typedef HRESULT(WINAPI* DecompressFn)(DECOMPRESSIMAGEINFO*);

std::wstring FixturePath(const wchar_t* name) { return std::wstring(IMGDECMP_FIXTURES) + L"/" + name; }

std::string FixtureBytes(const wchar_t* name) { return harness::ReadFileBytes(FixturePath(name).c_str()); }

// The callback's user parameter: the open file and what the decoder asked for.
struct FileReader {
  HANDLE file = INVALID_HANDLE_VALUE;
  // One entry per callback call, added before the read, so the call that finds the end of the file
  // is recorded too; sizes and buffers share an index.
  std::vector<DWORD> sizes;
  std::vector<LPSTR> buffers;
  int progressCalls = 0;
  BOOL progressComplete = FALSE;

  // At the end of the file ReadFile succeeds with a count of 0, which the source takes as its end.
  // A failed read also returns 0 and so looks like a source that stops there.
  static DWORD CALLBACK GetData(LPSTR buffer, DWORD size, LPARAM user) {
    auto* self = reinterpret_cast<FileReader*>(user);
    self->sizes.push_back(size);
    self->buffers.push_back(buffer);
    DWORD done = 0;
    if (!ReadFile(self->file, buffer, size, &done, nullptr)) return 0;
    return done;
  }
  static void CALLBACK Progress(void*, BOOL complete, LPARAM user) {
    auto* self = reinterpret_cast<FileReader*>(user);
    ++self->progressCalls;
    self->progressComplete = complete;
  }
};

// Loads the library afresh for each test. Decode leaves the callback's records in reader_ and the
// work buffer in buffer_, where a test can examine them until the next Decode replaces both.
class ImgDecmpTest : public harness::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    module_ = LoadLibraryW(L"\\Windows\\imgdecmp.dll");
    ASSERT_NE(nullptr, module_);
    // MAKEINTRESOURCEA puts the ordinal where the name pointer would go, so the lookup is by
    // number and does not depend on an exported name.
    decompress_ = reinterpret_cast<DecompressFn>(
        GetProcAddress(module_, MAKEINTRESOURCEA(kDecompressImageOrdinal)));
    ASSERT_NE(nullptr, decompress_);
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp has failed, so the module may be null here.
    if (module_) FreeLibrary(module_);
    DeviceTest::TearDown();
  }

  // Decodes a fixture file as the image classes do; the bitmap or null.
  HBITMAP Decode(const wchar_t* name, int bpp, DWORD bufferSize = 1024, int maxSize = 10000,
                 COLORREF transparent = kNoTransparentOverride, HRESULT* result = nullptr) {
    // Tests call Decode in loops; a fresh reader keeps the counts of one picture out of the next.
    reader_ = FileReader();
    reader_.file = CreateFileW(FixturePath(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    // An ASSERT macro returns without a value and cannot be used in a function that returns a
    // bitmap, hence EXPECT.
    EXPECT_NE(INVALID_HANDLE_VALUE, reader_.file);
    buffer_.assign(bufferSize, 0);
    // Neither null nor a real handle: if a failing call left it in place, the comparison after the
    // call would see a non-null bitmap beside a failure code.
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(0x1234));  // sentinel
    // Zeroing leaves dwBufferCurrent at 0, so the first bytes of the picture come from the
    // callback and not from the work buffer.
    DECOMPRESSIMAGEINFO info = {};
    info.dwSize = sizeof(info);
    info.pbBuffer = buffer_.data();
    info.dwBufferMax = bufferSize;
    info.phBM = &bitmap;
    info.iBitDepth = bpp;
    info.lParam = reinterpret_cast<LPARAM>(&reader_);
    info.iScale = 100;
    info.iMaxWidth = maxSize;
    info.iMaxHeight = maxSize;
    info.pfnGetData = &FileReader::GetData;
    info.pfnImageProgress = &FileReader::Progress;
    info.crTransparentOverride = transparent;
    HRESULT hr = decompress_(&info);
    CloseHandle(reader_.file);
    if (result) *result = hr;
    // Checks both directions: success must bring a bitmap and failure must bring null. The caller
    // owns the returned bitmap and has to delete it.
    EXPECT_EQ(SUCCEEDED(hr), bitmap != nullptr) << std::hex << hr;
    return bitmap;
  }

  HMODULE module_ = nullptr;
  DecompressFn decompress_ = nullptr;
  FileReader reader_;
  std::vector<BYTE> buffer_;
};

// The bitmap's pixels as 0x00RRGGBB, top row first.
std::vector<DWORD> PixelsOf(HBITMAP bitmap, int* width, int* height) {
  BITMAP bm = {};
  GetObjectW(bitmap, sizeof(bm), &bm);
  *width = bm.bmWidth;
  *height = bm.bmHeight;
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = bm.bmWidth;
  // A negative height asks GetDIBits for the top row first, so pixel (x, y) lies at y * width + x;
  // at 32 bits the rows need no padding.
  bi.bmiHeader.biHeight = -bm.bmHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  std::vector<DWORD> px(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, bitmap, 0, bm.bmHeight, px.data(), &bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  return px;
}

// The reference data is packed red, green, blue without row padding: in a picture 13 wide, pixel
// (12, 8) starts at byte (8 * 13 + 12) * 3 = 348.
DWORD ExpectedPixel(const std::string& rgb, int width, int x, int y) {
  const auto* p = reinterpret_cast<const unsigned char*>(rgb.data()) + (static_cast<size_t>(y) * width + x) * 3;
  return (p[0] << 16) | (p[1] << 8) | p[2];
}

// Compares blue, green and red separately and ignores the top byte. rgb must hold at least as many
// pixels as px; an empty px gives 0, so the size has to be checked separately.
int LargestDifference(const std::vector<DWORD>& px, const std::string& rgb, int width) {
  int worst = 0;
  for (size_t i = 0; i < px.size(); ++i) {
    const DWORD e = ExpectedPixel(rgb, width, static_cast<int>(i % width), static_cast<int>(i / width));
    for (int shift = 0; shift < 24; shift += 8) {
      worst = std::max(worst, std::abs(static_cast<int>((px[i] >> shift) & 0xFF) - static_cast<int>((e >> shift) & 0xFF)));
    }
  }
  return worst;
}

TEST_F(ImgDecmpTest, DecodesEachFormatToThePixelsAnotherToolReads) {
  const struct {
    const wchar_t* file;
    const wchar_t* rgb;
    // The tolerance is the largest difference allowed per channel. It is above zero only for JPEG,
    // where decoders may round differently.
    int width, height, tolerance;
  } kCases[] = {
      {L"bmp1.bmp", L"bmp1.rgb", 13, 9, 0},         {L"bmp4.bmp", L"bmp4.rgb", 13, 9, 0},
      {L"bmp8.bmp", L"bmp8.rgb", 13, 9, 0},         {L"bmp16_565.bmp", L"bmp16_565.rgb", 13, 9, 0},
      {L"bmp24.bmp", L"bmp24.rgb", 13, 9, 0},       {L"bmp32.bmp", L"bmp32.rgb", 13, 9, 0},
      {L"gif.gif", L"gif.rgb", 13, 9, 0},           {L"jpeg_baseline.jpg", L"jpeg_baseline.rgb", 32, 24, 2},
      {L"jpeg_progressive.jpg", L"jpeg_progressive.rgb", 32, 24, 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(Narrow(c.file));
    HBITMAP bitmap = Decode(c.file, 32);
    ASSERT_NE(nullptr, bitmap);
    int w = 0, h = 0;
    std::vector<DWORD> px = PixelsOf(bitmap, &w, &h);
    EXPECT_EQ(c.width, w);
    EXPECT_EQ(c.height, h);
    EXPECT_LE(LargestDifference(px, FixtureBytes(c.rgb), c.width), c.tolerance);
    EXPECT_EQ(1, reader_.progressCalls);
    EXPECT_TRUE(reader_.progressComplete);
    DeleteObject(bitmap);
  }
}

TEST_F(ImgDecmpTest, BitmapHasTheRequestedDepthAndPixelLayout) {
  const std::string rgb = FixtureBytes(L"bmp24.rgb");
  for (int bpp : {16, 24, 32}) {
    SCOPED_TRACE(bpp);
    HBITMAP bitmap = Decode(L"bmp24.bmp", bpp);
    ASSERT_NE(nullptr, bitmap);
    DIBSECTION ds = {};
    // GetObject fills a whole DIBSECTION only for a DIB section; for other bitmaps it returns the
    // smaller BITMAP size, so this also proves the bitmap's kind.
    ASSERT_EQ(static_cast<int>(sizeof(ds)), GetObjectW(bitmap, sizeof(ds), &ds));
    EXPECT_EQ(bpp, ds.dsBm.bmBitsPixel);
    // 16 bits take the layout of the display's own bitmaps: 5-6-5 or, under Wine, 5-5-5.
    const bool layout565 = ds.dsBitfields[1] == 0x07E0;
    if (bpp == 16) {
      EXPECT_EQ(layout565 ? 0xF800u : 0x7C00u, ds.dsBitfields[0]);
      EXPECT_EQ(layout565 ? 0x07E0u : 0x03E0u, ds.dsBitfields[1]);
      EXPECT_EQ(0x001Fu, ds.dsBitfields[2]);
    }
    // Rows are stored top-down; check the first and the last pixel in memory.
    const auto* bits = static_cast<const BYTE*>(ds.dsBm.bmBits);
    const struct {
      int x, y;
    } kPoints[] = {{0, 0}, {12, 8}, {5, 4}};
    for (const auto& p : kPoints) {
      const DWORD e = ExpectedPixel(rgb, 13, p.x, p.y);
      const BYTE r = (e >> 16) & 0xFF, g = (e >> 8) & 0xFF, b = e & 0xFF;
      // bmWidthBytes includes the row padding: 13 pixels at 24 bits take 39 bytes, padded to 40,
      // so point (5, 4) lies at 4 * 40 + 15 = 175.
      const BYTE* at = bits + static_cast<size_t>(ds.dsBm.bmWidthBytes) * p.y + p.x * bpp / 8;
      if (bpp == 16) {
        // Low bits are dropped without rounding, as FillSection does. Red 255, green 128, blue 0
        // gives 0xFC00 in 5-6-5 and 0x7E00 in 5-5-5.
        const WORD packed = layout565 ? ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)
                                      : ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        EXPECT_EQ(packed, *reinterpret_cast<const WORD*>(at)) << p.x;
      } else {
        EXPECT_EQ(b, at[0]);
        EXPECT_EQ(g, at[1]);
        EXPECT_EQ(r, at[2]);
      }
    }
    DeleteObject(bitmap);
  }
}

TEST_F(ImgDecmpTest, PullsTheSourceThroughTheCallerBufferInChunks) {
  const std::string whole = FixtureBytes(L"bmp8.bmp");
  HBITMAP bitmap = Decode(L"bmp8.bmp", 16, 64);
  ASSERT_NE(nullptr, bitmap);
  DeleteObject(bitmap);
  // A pull brings at most 64 bytes, so the division, rounded down, is a lower bound; the final
  // short or empty pull may come on top.
  ASSERT_GE(reader_.sizes.size(), whole.size() / 64);
  for (size_t i = 0; i < reader_.sizes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(64u, reader_.sizes[i]);
    // Comparing addresses works because buffer_ has not been reassigned since the Decode above.
    EXPECT_EQ(reinterpret_cast<LPSTR>(buffer_.data()), reader_.buffers[i]);
  }
}

TEST_F(ImgDecmpTest, BadPicturesAndBadRequestsGiveNoBitmap) {
  // The last two rows use a good picture with a refused request: 8 bits is not an accepted depth,
  // and a limit of 12 is below the picture's width of 13.
  const struct {
    const wchar_t* file;
    int bpp;
    int maxSize;
  } kCases[] = {
      {L"bad_empty.bin", 16, 10000},       {L"bad_jpeg_cut.jpg", 16, 10000},   {L"bad_progressive_cut.jpg", 16, 10000},
      {L"bad_gif_cut.gif", 16, 10000},     {L"bad_bmp_cut.bmp", 16, 10000},    {L"bad_bmp_huge.bmp", 16, 10000},
      {L"bad_jpeg_huge.jpg", 16, 10000},   {L"bad_gif_huge.gif", 16, 10000},   {L"bad_garbage.bin", 16, 10000},
      {L"bmp24.bmp", 8, 10000},            {L"bmp24.bmp", 16, 12},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << Narrow(c.file) << " at " << c.bpp << " bits, max "
                                    << c.maxSize);
    // Starts as success, so the check below passes only if Decode stored a failure code.
    HRESULT hr = S_OK;
    EXPECT_EQ(nullptr, Decode(c.file, c.bpp, 1024, c.maxSize, kNoTransparentOverride, &hr));
    EXPECT_TRUE(FAILED(hr));
    EXPECT_EQ(0, reader_.progressCalls);
  }
  EXPECT_EQ(E_INVALIDARG, decompress_(nullptr));
  HBITMAP untouched = reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(0x1234));
  DECOMPRESSIMAGEINFO small = {};
  // One byte short, with phBM valid, so the size alone causes the refusal. That check comes before
  // *phBM is cleared, which is why the sentinel must survive here, unlike in Decode.
  small.dwSize = sizeof(small) - 1;
  small.phBM = &untouched;
  EXPECT_EQ(E_INVALIDARG, decompress_(&small));
  EXPECT_EQ(reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(0x1234)), untouched);
}

TEST_F(ImgDecmpTest, TransparentPixelsTakeTheOverrideColour) {
  const COLORREF magenta = RGB(255, 0, 255);
  HBITMAP bitmap = Decode(L"gif_transparent.gif", 32, 1024, 10000, magenta);
  ASSERT_NE(nullptr, bitmap);
  int w = 0, h = 0;
  std::vector<DWORD> px = PixelsOf(bitmap, &w, &h);
  // Guards the fixed indices below, the highest of which is 8 * 13 + 12 = 116, the last of 117
  // pixels.
  ASSERT_EQ(13 * 9, static_cast<int>(px.size()));
  EXPECT_EQ(0xFF00FFu, px[0]);            // inside the white block
  EXPECT_EQ(0xFF00FFu, px[2 * 13 + 3]);   // its last pixel
  EXPECT_EQ(0x000000u, px[8 * 13 + 12]);  // the black corner stays
  DeleteObject(bitmap);
}

}  // namespace
