// imgdecmp.dll: the parameter record is checked, the picture decoded by the
// portable core while it pulls the source through the caller's callback, and
// the pixels written into a DIB section at the requested bit depth (16 bits as
// 5-6-5, the device screen's layout), so that drawing it is a plain blit.
#include "imgdecmp.h"

#include "picture_decoder.h"

namespace {

uint32_t PullThroughCaller(uint8_t* buffer, uint32_t size, void* context) {
  const auto* info = static_cast<const DECOMPRESSIMAGEINFO*>(context);
  return info->pfnGetData(reinterpret_cast<LPSTR>(buffer), size, info->lParam);
}

// A top-down DIB section of the picture's size at bpp bits; its pixel memory in *bits.
HBITMAP CreateSection(HDC dc, int width, int height, int bpp, void** bits) {
  struct {
    BITMAPINFOHEADER header;
    DWORD masks[3];
  } bmi = {};
  bmi.header.biSize = sizeof(bmi.header);
  bmi.header.biWidth = width;
  bmi.header.biHeight = -height;
  bmi.header.biPlanes = 1;
  bmi.header.biBitCount = static_cast<WORD>(bpp);
  bmi.header.biCompression = BI_RGB;
  if (bpp == 16) {
    bmi.header.biCompression = BI_BITFIELDS;
    bmi.masks[0] = 0xF800;
    bmi.masks[1] = 0x07E0;
    bmi.masks[2] = 0x001F;
  }
  return CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS, bits, nullptr, 0);
}

// Writes the picture's pixels into the section's memory; transparent pixels
// take the override colour when one is given.
void FillSection(const imgdecmp::CPicture& picture, int bpp, COLORREF transparent, uint8_t* bits) {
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
        reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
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

  void* bits = nullptr;
  HBITMAP bitmap = CreateSection(info->hdc, static_cast<int>(picture.GetWidth()),
                                 static_cast<int>(picture.GetHeight()), bpp, &bits);
  if (bitmap == nullptr || bits == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return E_OUTOFMEMORY;
  }
  FillSection(picture, bpp, info->crTransparentOverride, static_cast<uint8_t*>(bits));
  GdiFlush();
  *info->phBM = bitmap;
  if (info->pfnImageProgress != nullptr) info->pfnImageProgress(nullptr, TRUE, info->lParam);
  return S_OK;
}
