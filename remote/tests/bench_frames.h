// The three kinds of 240 x 320 screens the frame encoder is measured on,
// and a plain timing of it beside copying the frame, shared by the native
// benchmark and the device's (32-bit, under Wine). Portable.
//
// Names in this file:
//   FlatFrame, UiFrame, PhotoFrame, Frame   the screens
//   AlternatingMedians                      steps timed in turn
//   EncoderName                             a variant's name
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

// Microseconds a call of each step takes, the steps timed in turn round
// after round, so that whatever else the machine does weighs on all alike;
// the median of each.
inline std::vector<double> AlternatingMedians(const std::vector<std::function<void()>>& steps, int rounds = 301) {
  std::vector<std::vector<double>> times(steps.size());
  for (int i = 0; i < rounds; ++i)
    for (size_t k = 0; k < steps.size(); ++k) {
      const auto start = std::chrono::steady_clock::now();
      steps[k]();
      times[k].push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
  std::vector<double> medians;
  for (auto& t : times) {
    std::nth_element(t.begin(), t.begin() + rounds / 2, t.end());
    medians.push_back(t[rounds / 2]);
  }
  return medians;
}

inline const char* EncoderName(remote::FrameEncoder e) {
  switch (e) {
    case remote::FrameEncoder::kPlain:
      return "plain";
    case remote::FrameEncoder::kWord:
      return "64-bit word";
    case remote::FrameEncoder::kSse2:
      return "SSE2";
    case remote::FrameEncoder::kAvx2:
      return "AVX2";
  }
  return "?";
}

// For each screen: the encoder's time beside a plain copy of the frame and,
// where a compressor is given (one call compresses the frame's bytes), beside
// it, each with its goal. All are timed in turn.
inline void PrintEncoderFigures(const char* build,
                                const std::function<void(const std::vector<uint16_t>&)>& compressor = nullptr) {
  static const char* const kNames[] = {"flat", "typical UI", "photo-like"};
  static const double kCompressorGoal[] = {1.3, 2.0, 4.0};  // at least this many times the compressor's speed
  constexpr double kCopyGoal = 1.5;                          // the flat frame within this many copies
  std::printf("%s: the encoder in use is the %s variant\n", build, EncoderName(remote::FastestFrameEncoder()));
  for (int kind = 0; kind < 3; ++kind) {
    const std::vector<uint16_t> f = Frame(kind);
    std::vector<uint8_t> out(remote::MaxEncodedSize(kPixels));
    std::vector<uint16_t> copy(kPixels);
    volatile size_t sink = 0;
    std::vector<std::function<void()>> steps = {
        [&] { sink = remote::EncodeFrame(f.data(), kPixels, out.data()); },
        [&] { sink = remote::EncodeFrameWith(remote::FrameEncoder::kPlain, f.data(), kPixels, out.data()); },
        [&] {
          std::memcpy(copy.data(), f.data(), kPixels * 2);
          sink = copy[sink % kPixels];
        }};
    if (compressor) steps.push_back([&] { compressor(f); });
    const std::vector<double> t = AlternatingMedians(steps);
    const double encode = t[0], plain = t[1], copied = t[2];
    std::printf("%s, %-10s frame: EncodeFrame %7.1f us, %.2fx a copy (%.1f us)%s, %.1fx the plain encoder\n", build,
                kNames[kind], encode, encode / copied, copied,
                kind == 0 ? (encode / copied <= kCopyGoal ? " (goal: at most 1.5x, met)" : " (goal: at most 1.5x, NOT met)")
                          : "",
                plain / encode);
    if (compressor) {
      const double other = t[3];
      const double speed = other / encode;
      std::printf("%s, %-10s frame: %.2fx LZ4's default speed (%.1f us) (goal: at least %.1fx, %s)\n", build,
                  kNames[kind], speed, other, kCompressorGoal[kind], speed >= kCompressorGoal[kind] ? "met" : "NOT met");
    }
  }
  std::printf("%s: medians of 301 rounds, each round timing every step in turn\n", build);
}

}  // namespace bench
