// How long a full-screen picture takes to decode (CImage::Load) and to draw
// (CImage::Draw) on the device, beside a plain BitBlt of the same size. Run by
// "./tarvo bench"; the pictures lie beside the program. Prints milliseconds
// per picture; exits 1 when a picture does not load.
#include <windows.h>

#include <cstdio>
#include <string>

#include "image.h"

namespace {

constexpr int kWidth = 240, kHeight = 320, kRounds = 20;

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
  std::printf("%-22s %10s %10s %10s\n", "picture (240 x 320)", "load ms", "draw ms", "total ms");
  int status = 0;
  for (const wchar_t* name : {L"bench_240x320.jpg", L"bench_240x320.gif", L"bench_240x320.bmp"}) {
    const std::wstring path = ProgramFolder() + name;
    CImage image;
    double load = 0, draw = 0;
    for (int i = 0; i < kRounds; ++i) {
      const double start = Now();
      image.Load(screen, path.c_str());
      load += Now() - start;
    }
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
    std::printf("%-22ls %10.3f %10.3f %10.3f\n", name, load / kRounds, draw / kRounds, (load + draw) / kRounds);
  }
  double blit = 0;
  for (int i = 0; i < kRounds; ++i) {
    const double start = Now();
    BitBlt(target.GetSafeHdc(), 0, 0, kWidth, kHeight, source.GetSafeHdc(), 0, 0, SRCCOPY);
    GdiFlush();
    blit += Now() - start;
  }
  std::printf("%-22s %10s %10.3f %10.3f\n", "plain BitBlt", "-", blit / kRounds, blit / kRounds);
  target.DeleteDC();
  source.DeleteDC();
  ReleaseDC(nullptr, screen);
  return status;
}
