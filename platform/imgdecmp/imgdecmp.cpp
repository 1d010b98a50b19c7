// imgdecmp.dll: the parameter record is checked, the picture decoded by the
// portable core while it pulls the source through the caller's callback, and
// the pixels written into a DIB section at the requested bit depth. 16-bit
// pictures take the layout of the display's own 16-bit bitmaps (5-5-5 under
// Wine's X11 driver, 5-6-5 on most handhelds), so that drawing one is a plain
// copy instead of a conversion of every pixel.
#include "imgdecmp.h"

#include "picture_decoder.h"

namespace {

uint32_t PullThroughCaller(uint8_t* buffer, uint32_t size, void* context) {
  const auto* info = static_cast<const DECOMPRESSIMAGEINFO*>(context);
  return info->pfnGetData(reinterpret_cast<LPSTR>(buffer), size, info->lParam);
}

struct BitmapInfo16 {
  BITMAPINFOHEADER header;
  DWORD masks[3];
};

// Red, green and blue masks of the display's 16-bit bitmaps; 5-6-5 when the
// display does not say.
void DisplayMasks(DWORD masks[3]) {
  masks[0] = 0xF800;
  masks[1] = 0x07E0;
  masks[2] = 0x001F;
  HDC screen = GetDC(nullptr);
  HBITMAP probe = CreateCompatibleBitmap(screen, 1, 1);
  BitmapInfo16 bi = {};
  bi.header.biSize = sizeof(bi.header);
  // The first call fills the header, the second (asked for bit fields) the masks.
  if (probe != nullptr && GetDIBits(screen, probe, 0, 1, nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS) &&
      bi.header.biBitCount == 16) {
    if (bi.header.biCompression == BI_RGB) {
      masks[0] = 0x7C00;
      masks[1] = 0x03E0;
      masks[2] = 0x001F;
    } else if (bi.header.biCompression == BI_BITFIELDS &&
               GetDIBits(screen, probe, 0, 1, nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS) &&
               bi.masks[0] && bi.masks[1] && bi.masks[2]) {
      for (int i = 0; i < 3; ++i) masks[i] = bi.masks[i];
    }
  }
  if (probe != nullptr) DeleteObject(probe);
  ReleaseDC(nullptr, screen);
}

// Where a mask's field lies: its lowest bit and its width.
void MaskField(DWORD mask, int* shift, int* bits) {
  *shift = 0;
  *bits = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++*shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++*bits;
  }
}

// A top-down DIB section of the picture's size at bpp bits (16 bits with the
// given masks); its pixel memory in *bits.
HBITMAP CreateSection(HDC dc, int width, int height, int bpp, const DWORD masks[3], void** bits) {
  BitmapInfo16 bmi = {};
  bmi.header.biSize = sizeof(bmi.header);
  bmi.header.biWidth = width;
  bmi.header.biHeight = -height;
  bmi.header.biPlanes = 1;
  bmi.header.biBitCount = static_cast<WORD>(bpp);
  bmi.header.biCompression = BI_RGB;
  if (bpp == 16) {
    bmi.header.biCompression = BI_BITFIELDS;
    for (int i = 0; i < 3; ++i) bmi.masks[i] = masks[i];
  }
  return CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS, bits, nullptr, 0);
}

// Writes the picture's pixels into the section's memory; transparent pixels
// take the override colour when one is given.
void FillSection(const imgdecmp::CPicture& picture, int bpp, const DWORD masks[3], COLORREF transparent,
                 uint8_t* bits) {
  int shift[3], cut[3];
  for (int i = 0; i < 3; ++i) {
    int width = 0;
    MaskField(masks[i], &shift[i], &width);
    cut[i] = width < 8 ? 8 - width : 0;
  }
  const uint32_t w = picture.GetWidth();
  const size_t stride = (static_cast<size_t>(w) * bpp + 31) / 32 * 4;
  const bool override = transparent != kNoTransparentOverride;
  const uint32_t overrideRgb =
      (GetRValue(transparent) << 16) | (GetGValue(transparent) << 8) | GetBValue(transparent);
  for (uint32_t y = 0; y < picture.GetHeight(); ++y) {
    const uint32_t* src = picture.Row(y);
    uint8_t* row = bits + stride * y;
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t argb = src[x];
      if (override && (argb >> 24) == 0) argb = overrideRgb;
      const uint8_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
      if (bpp == 32) {
        reinterpret_cast<uint32_t*>(row)[x] = argb & 0x00FFFFFF;
      } else if (bpp == 24) {
        row[x * 3] = b;
        row[x * 3 + 1] = g;
        row[x * 3 + 2] = r;
      } else {
        const uint8_t channel[3] = {r, g, b};
        uint32_t v = 0;
        for (int i = 0; i < 3; ++i) v |= static_cast<uint32_t>(channel[i] >> cut[i]) << shift[i];
        reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(v);
      }
    }
  }
}

}  // namespace

extern "C" HRESULT WINAPI DecompressImageIndirect(DECOMPRESSIMAGEINFO* info) {
  if (info == nullptr || info->dwSize < sizeof(DECOMPRESSIMAGEINFO) || info->phBM == nullptr) {
    return E_INVALIDARG;
  }
  *info->phBM = nullptr;
  const int bpp = info->iBitDepth;
  if (info->pfnGetData == nullptr || (bpp != 16 && bpp != 24 && bpp != 32)) return E_INVALIDARG;

  imgdecmp::CChunkSource source(&PullThroughCaller, info, info->pbBuffer, info->dwBufferMax, info->dwBufferCurrent);
  imgdecmp::CPictureDecoder decoder(source, {info->iMaxWidth, info->iMaxHeight, info->iScale});
  imgdecmp::CPicture picture;
  if (!decoder.Decode(&picture)) return E_FAIL;

  // The display's layout is asked for once per process.
  static const struct Masks {
    DWORD value[3];
    Masks() { DisplayMasks(value); }
  } kDisplayMasks;
  const DWORD* masks = kDisplayMasks.value;
  void* bits = nullptr;
  HBITMAP bitmap = CreateSection(info->hdc, static_cast<int>(picture.GetWidth()),
                                 static_cast<int>(picture.GetHeight()), bpp, masks, &bits);
  if (bitmap == nullptr || bits == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return E_OUTOFMEMORY;
  }
  FillSection(picture, bpp, masks, info->crTransparentOverride, static_cast<uint8_t*>(bits));
  GdiFlush();
  *info->phBM = bitmap;
  if (info->pfnImageProgress != nullptr) info->pfnImageProgress(nullptr, TRUE, info->lParam);
  return S_OK;
}
