// How long a full-screen picture takes to load through Fennic (CImage::Load)
// beside the image decoder alone on the same picture, both under Wine, and
// to draw (CImage::Draw) beside a plain BitBlt of the same size. Run by
// "./tarvo bench"; the pictures lie beside the program. Prints milliseconds
// per picture; exits 1 when a picture does not load.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "image.h"
#include "imgdecmp.h"

namespace {

constexpr int kWidth = 240, kHeight = 320, kRounds = 41;
double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

constexpr double kLoadGoal = 1.2;  // Fennic's load at most this many times the decoder's

// The picture's bytes, handed to the decoder as a file would, in the same
// 1024-byte loads Fennic uses.
struct CMemorySource {
  std::vector<char> bytes;
  size_t at = 0;
  static DWORD CALLBACK GetData(LPSTR buffer, DWORD size, LPARAM user) {
    auto* me = reinterpret_cast<CMemorySource*>(user);
    const size_t left = me->bytes.size() - me->at;
    const DWORD n = left < size ? static_cast<DWORD>(left) : size;
    memcpy(buffer, me->bytes.data() + me->at, n);
    me->at += n;
    return n;
  }
};

std::vector<char> ReadWholeFile(const std::wstring& path) {
  std::vector<char> bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  bytes.resize(GetFileSize(file, nullptr));
  DWORD got = 0;
  if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) got = 0;
  bytes.resize(got);
  CloseHandle(file);
  return bytes;
}

// One DecompressImageIndirect through its ordinal, pulling through getData
// with user; ms, or -1 when no bitmap came. The bitmap is deleted untimed.
double DecodeMs(HDC screen, DWORD(CALLBACK* getData)(LPSTR, DWORD, LPARAM), LPARAM user) {
  typedef HRESULT(WINAPI * DecompressFn)(DECOMPRESSIMAGEINFO*);
  static const auto decompress = reinterpret_cast<DecompressFn>(reinterpret_cast<void*>(
      GetProcAddress(LoadLibraryW(L"imgdecmp.dll"), MAKEINTRESOURCEA(kDecompressImageOrdinal))));
  if (!decompress) return -1;
  BYTE buffer[1024];
  HBITMAP bitmap = nullptr;
  DECOMPRESSIMAGEINFO info = {sizeof info, buffer, sizeof buffer, 0, &bitmap, nullptr, GetDeviceCaps(screen, BITSPIXEL),
                              user, screen, 100, 10000, 10000, getData, nullptr, kNoTransparentOverride};
  const double start = Now();
  decompress(&info);
  const double took = Now() - start;
  if (!bitmap) return -1;
  DeleteObject(bitmap);
  return took;
}

// The decoder alone, from memory.
double DecoderMs(HDC screen, CMemorySource& source) {
  source.at = 0;
  return DecodeMs(screen, &CMemorySource::GetData, reinterpret_cast<LPARAM>(&source));
}

// The decoder pulling from the open file through Fennic's own callback: the
// reads that every load through a 1024-byte work buffer makes (the file is
// opened and closed untimed).
double FileFedDecoderMs(HDC screen, const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  const double took = DecodeMs(screen, &CVOImage::GetImageData, reinterpret_cast<LPARAM>(file));
  CloseHandle(file);
  return took;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  return folder.substr(0, folder.rfind(L'\\') + 1);
}

}  // namespace

int wmain() {
  HDC screen = GetDC(nullptr);
  CBitmapDC target(screen, kWidth, kHeight);
  CBitmapDC source(screen, kWidth, kHeight);
  std::printf("%-22s %10s %10s %10s %10s %10s %12s\n", "picture (240 x 320)", "load ms", "decoder ms", "ratio",
              "file-fed", "draw ms", "total ms");
  int status = 0;
  for (const wchar_t* name : {L"bench_240x320.jpg", L"bench_240x320.gif", L"bench_240x320.bmp"}) {
    const std::wstring path = ProgramFolder() + name;
    CImage image;
    CMemorySource memory;
    memory.bytes = ReadWholeFile(path);
    // The two loads take turns, so that whatever else the machine does
    // weighs on both alike; medians of each. The file-fed decoder is timed
    // after them, apart.
    std::vector<double> loads, decodes, fileFed;
    for (int i = 0; i < kRounds; ++i) {
      const double start = Now();
      image.Load(screen, path.c_str());
      loads.push_back(Now() - start);
      decodes.push_back(DecoderMs(screen, memory));
    }
    for (int i = 0; i < kRounds; ++i) fileFed.push_back(FileFedDecoderMs(screen, path));
    const double load = Median(loads), decoder = Median(decodes);
    double draw = 0;
    if (!image.IsLoaded() || image.GetWidth() != kWidth || image.GetHeight() != kHeight) {
      std::printf("%ls did not load\n", name);
      status = 1;
      continue;
    }
    for (int i = 0; i < kRounds; ++i) {
      const double start = Now();
      image.Draw(target.GetSafeHdc(), 0, 0, kNoTransparency);
      GdiFlush();
      draw += Now() - start;
    }
    const double ratio = decoder > 0 ? load / decoder : 0.0;
    std::printf("%-22ls %10.3f %10.3f %10.2f %10.3f %10.3f %12.3f  (ratio goal: at most %.1fx, %s)\n", name, load,
                decoder, ratio, Median(fileFed), draw / kRounds, load + draw / kRounds, kLoadGoal,
                ratio > 0 && ratio <= kLoadGoal ? "met" : "NOT met");
  }
  double blit = 0;
  for (int i = 0; i < kRounds; ++i) {
    const double start = Now();
    BitBlt(target.GetSafeHdc(), 0, 0, kWidth, kHeight, source.GetSafeHdc(), 0, 0, SRCCOPY);
    GdiFlush();
    blit += Now() - start;
  }
  std::printf("%-22s %10s %10s %10s %10s %10.3f %12.3f\n", "plain BitBlt", "-", "-", "-", "-", blit / kRounds,
              blit / kRounds);
  std::printf("load, decoder and file-fed decoder: medians of %d turns each; goal: Fennic's load at most %.1fx the "
              "decoder alone (from memory); file-fed: the decoder pulling the open file through Fennic's callback\n",
              kRounds, kLoadGoal);
  target.DeleteDC();
  source.DeleteDC();
  ReleaseDC(nullptr, screen);
  return status;
}
