// The three kinds of 240 x 320 screens the frame encoder is measured on,
// and a plain timing of it beside copying the frame, shared by the native
// benchmark and the device's (32-bit, under Wine). Portable.
//
// Names in this file:
//   FlatFrame, UiFrame, PhotoFrame, Frame   the screens
//   MedianMicroseconds                      a plain timing of a step
//   PrintEncoderFigures                     the encoder's figures against their goals
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "frame_encoder.h"

namespace bench {

constexpr int kWidth = 240;
constexpr int kHeight = 320;
constexpr size_t kPixels = kWidth * kHeight;

inline uint16_t Rgb565(int r, int g, int b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

inline std::vector<uint16_t> FlatFrame() { return std::vector<uint16_t>(kPixels, Rgb565(255, 255, 255)); }

// A settings page: a title bar, a white page with rows of small text, check
// boxes and icons, a grey menu bar.
inline std::vector<uint16_t> UiFrame() {
  std::mt19937 rng(1);
  std::vector<uint16_t> f(kPixels, Rgb565(255, 255, 255));
  auto fill = [&](int x0, int y0, int w, int h, uint16_t c) {
    for (int y = y0; y < y0 + h && y < kHeight; ++y)
      for (int x = x0; x < x0 + w && x < kWidth; ++x) f[y * kWidth + x] = c;
  };
  auto text = [&](int x0, int y0, int chars, uint16_t c) {
    for (int ch = 0; ch < chars; ++ch)
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 5; ++x)
          if (rng() % 3 == 0) f[(y0 + y) * kWidth + x0 + ch * 6 + x] = c;
  };
  fill(0, 0, kWidth, 26, Rgb565(0, 0, 128));
  text(4, 8, 12, Rgb565(255, 255, 255));
  text(200, 8, 5, Rgb565(255, 255, 255));
  for (int row = 0; row < 12; ++row) {
    const int y = 34 + row * 20;
    fill(6, y, 16, 16, Rgb565(40 * (row % 6), 128, 200));
    for (int i = 0; i < 40; ++i) f[(y + rng() % 16) * kWidth + 6 + rng() % 16] = static_cast<uint16_t>(rng());
    text(28, y + 4, 10 + row % 7, Rgb565(0, 0, 0));
    fill(210, y + 3, 11, 11, Rgb565(0, 0, 0));
    fill(211, y + 4, 9, 9, Rgb565(255, 255, 255));
    fill(0, y + 18, kWidth, 1, Rgb565(192, 192, 192));
  }
  fill(0, kHeight - 26, kWidth, 26, Rgb565(192, 192, 192));
  text(6, kHeight - 18, 4, Rgb565(0, 0, 0));
  text(60, kHeight - 18, 5, Rgb565(0, 0, 0));
  return f;
}

// A photograph: smooth light over the frame with sensor noise on top.
inline std::vector<uint16_t> PhotoFrame() {
  std::mt19937 rng(2);
  std::vector<uint16_t> f(kPixels);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const int n = static_cast<int>(rng() % 13) - 6;
      const int r = (x * 255 / kWidth + n + 256) % 256;
      const int g = ((x + y) * 255 / (kWidth + kHeight) + n + 256) % 256;
      const int b = (y * 255 / kHeight - n + 256) % 256;
      f[y * kWidth + x] = Rgb565(r, g, b);
    }
  return f;
}

inline std::vector<uint16_t> Frame(int64_t kind) {
  return kind == 0 ? FlatFrame() : kind == 1 ? UiFrame() : PhotoFrame();
}

// Microseconds one call of step takes: the median of rounds timed calls.
inline double MedianMicroseconds(const std::function<void()>& step, int rounds = 301) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    step();
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
  return times[rounds / 2];
}

// For each screen: the encoder's time beside a plain copy of the frame and,
// where a compressor is given, beside it, each with its goal.
inline void PrintEncoderFigures(const char* build,
                                const std::function<double(const std::vector<uint16_t>&)>& compressor = nullptr) {
  static const char* const kNames[] = {"flat", "typical UI", "photo-like"};
  static const double kCompressorGoal[] = {1.3, 2.0, 4.0};  // at least this many times the compressor's speed
  constexpr double kCopyGoal = 1.5;                          // the flat frame within this many copies
  std::printf("%s: the encoder in use is the %s variant\n", build,
              remote::FrameEncoderRuns(remote::FrameEncoder::kSse2) ? "SSE2" : "64-bit word");
  for (int kind = 0; kind < 3; ++kind) {
    const std::vector<uint16_t> f = Frame(kind);
    std::vector<uint8_t> out(remote::MaxEncodedSize(kPixels));
    std::vector<uint16_t> copy(kPixels);
    volatile size_t sink = 0;
    const double encode = MedianMicroseconds([&] { sink = remote::EncodeFrame(f.data(), kPixels, out.data()); });
    const double plain = MedianMicroseconds(
        [&] { sink = remote::EncodeFrameWith(remote::FrameEncoder::kPlain, f.data(), kPixels, out.data()); });
    const double copied = MedianMicroseconds([&] {
      std::memcpy(copy.data(), f.data(), kPixels * 2);
      sink = copy[sink % kPixels];
    });
    std::printf("%s, %-10s frame: EncodeFrame %7.1f us, %.2fx a copy (%.1f us)%s, %.1fx the plain encoder\n", build,
                kNames[kind], encode, encode / copied, copied,
                kind == 0 ? (encode / copied <= kCopyGoal ? " (goal: at most 1.5x, met)" : " (goal: at most 1.5x, NOT met)")
                          : "",
                plain / encode);
    if (compressor) {
      const double other = compressor(f);
      const double speed = other / encode;
      std::printf("%s, %-10s frame: %.2fx LZ4's default speed (%.1f us) (goal: at least %.1fx, %s)\n", build,
                  kNames[kind], speed, other, kCompressorGoal[kind], speed >= kCompressorGoal[kind] ? "met" : "NOT met");
    }
  }
}

}  // namespace bench
