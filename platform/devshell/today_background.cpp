#include "today_background.h"

#include <string>

#include "imgdecmp.h"
#include "today_theme.h"

namespace devshell {
namespace {

// The largest watermark file read; a picture for a 240 x 320 screen is far smaller.
constexpr DWORD kMaxWatermarkBytes = 2 * 1024 * 1024;

struct PictureBytes {
  std::string bytes;
  size_t at = 0;
};

DWORD CALLBACK PullPicture(LPSTR buffer, DWORD size, LPARAM user) {
  auto* picture = reinterpret_cast<PictureBytes*>(user);
  const size_t n = std::min<size_t>(size, picture->bytes.size() - picture->at);
  memcpy(buffer, picture->bytes.data() + picture->at, n);
  picture->at += n;
  return static_cast<DWORD>(n);
}

// The device's image decoder, looked up by its ordinal as its callers do.
using DecompressFn = HRESULT(WINAPI*)(DECOMPRESSIMAGEINFO*);
DecompressFn Decoder() {
  static HMODULE module = LoadLibraryW(L"imgdecmp.dll");
  return module ? reinterpret_cast<DecompressFn>(
                      GetProcAddress(module, MAKEINTRESOURCEA(kDecompressImageOrdinal)))
                : nullptr;
}

bool ReadPicture(const wchar_t* path, std::string* bytes) {
  HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size = {};
  bool ok = GetFileSizeEx(f, &size) && size.QuadPart > 0 && size.QuadPart <= kMaxWatermarkBytes;
  if (ok) {
    bytes->resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    ok = ReadFile(f, &(*bytes)[0], static_cast<DWORD>(bytes->size()), &got, nullptr) &&
         got == bytes->size();
  }
  CloseHandle(f);
  return ok;
}

}  // namespace

CTodayBackground::~CTodayBackground() { Release(); }

void CTodayBackground::Release() {
  if (watermark_) DeleteObject(watermark_);
  watermark_ = nullptr;
  watermarkSize_ = SIZE{0, 0};
}

void CTodayBackground::Load() {
  background_ = today::ReadThemeColour(today::kColourBackground);
  text_ = today::ReadThemeColour(today::kColourText);
  rule_ = today::ReadThemeColour(today::kColourRule);
  Release();
  PictureBytes picture;
  if (!ReadPicture(today::kTodayWatermark, &picture.bytes)) return;
  BYTE work[4096];
  HBITMAP bitmap = nullptr;
  DECOMPRESSIMAGEINFO info = {};
  info.dwSize = sizeof(info);
  info.pbBuffer = work;
  info.dwBufferMax = sizeof(work);
  info.phBM = &bitmap;
  info.iBitDepth = 24;
  info.lParam = reinterpret_cast<LPARAM>(&picture);
  info.iScale = 100;
  info.iMaxWidth = GetSystemMetrics(SM_CXSCREEN);
  info.iMaxHeight = GetSystemMetrics(SM_CYSCREEN);
  info.pfnGetData = PullPicture;
  info.crTransparentOverride = kNoTransparentOverride;
  DecompressFn decompress = Decoder();
  if (!decompress || decompress(&info) != S_OK || !bitmap) return;
  BITMAP shape = {};
  GetObjectW(bitmap, sizeof(shape), &shape);
  watermark_ = bitmap;
  watermarkSize_ = SIZE{shape.bmWidth, shape.bmHeight};
}

void CTodayBackground::Paint(HDC dc, const RECT& area, POINT origin) const {
  RECT local = area;
  OffsetRect(&local, -origin.x, -origin.y);
  HBRUSH brush = CreateSolidBrush(background_);
  FillRect(dc, &local, brush);
  DeleteObject(brush);
  if (!watermark_) return;
  // The picture lies at the Today screen's top left, in its own size.
  RECT picture = {0, 0, watermarkSize_.cx, watermarkSize_.cy}, both;
  if (!IntersectRect(&both, &picture, &area)) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, watermark_);
  BitBlt(dc, both.left - origin.x, both.top - origin.y, both.right - both.left,
         both.bottom - both.top, source, both.left, both.top, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

}  // namespace devshell
