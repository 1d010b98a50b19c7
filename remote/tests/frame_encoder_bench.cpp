// The frame encoder on three kinds of 240 x 320 screens, beside copying the
// frame and beside LZ4's default compression of the same bytes.
#include <benchmark/benchmark.h>
#include <lz4.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "frame_encoder.h"

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 320;
constexpr size_t kPixels = kWidth * kHeight;

// Keeps the top 5, 6 and 5 bits: (192, 192, 192) gives 24, 48 and 24, packed as 0xC618.
uint16_t Rgb565(int r, int g, int b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

std::vector<uint16_t> FlatFrame() { return std::vector<uint16_t>(kPixels, Rgb565(255, 255, 255)); }

// A settings page: a title bar, a white page with rows of small text, check
// boxes and icons, a grey menu bar.
std::vector<uint16_t> UiFrame() {
  // The fixed seed lets every encoder in a run be measured on the same frame.
  std::mt19937 rng(1);
  std::vector<uint16_t> f(kPixels, Rgb565(255, 255, 255));
  auto fill = [&](int x0, int y0, int w, int h, uint16_t c) {
    for (int y = y0; y < y0 + h && y < kHeight; ++y)
      for (int x = x0; x < x0 + w && x < kWidth; ++x) f[y * kWidth + x] = c;
  };
  // Unlike fill this does not clip, so callers must stay within the frame. Characters are 5 x 9
  // pixels, set about one in three, and 6 apart: 16 of them from x = 28 end before x = 124.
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
    // Rows start 20 apart from 34 to 254, so the last one's line at 272 stays above the menu bar
    // at 294.
    const int y = 34 + row * 20;
    fill(6, y, 16, 16, Rgb565(40 * (row % 6), 128, 200));
    for (int i = 0; i < 40; ++i) f[(y + rng() % 16) * kWidth + 6 + rng() % 16] = static_cast<uint16_t>(rng());
    text(28, y + 4, 10 + row % 7, Rgb565(0, 0, 0));
    // A black square with a smaller white one inside leaves a box with a one-pixel border.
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
std::vector<uint16_t> PhotoFrame() {
  std::mt19937 rng(2);
  std::vector<uint16_t> f(kPixels);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Noise from -6 to 6, added to red and green and taken from blue. Adding 256 before the
      // remainder keeps it from going negative; values wrap rather than clamp, so -6 becomes 250.
      const int n = static_cast<int>(rng() % 13) - 6;
      const int r = (x * 255 / kWidth + n + 256) % 256;
      const int g = ((x + y) * 255 / (kWidth + kHeight) + n + 256) % 256;
      const int b = (y * 255 / kHeight - n + 256) % 256;
      f[y * kWidth + x] = Rgb565(r, g, b);
    }
  return f;
}

// Any kind other than 0 and 1 gives the photo. SetLabel's table has the same order but accepts
// only 0 to 2.
std::vector<uint16_t> Frame(int64_t kind) {
  return kind == 0 ? FlatFrame() : kind == 1 ? UiFrame() : PhotoFrame();
}

void SetLabel(benchmark::State& state) {
  static const char* const kNames[] = {"flat", "ui", "photo"};
  state.SetLabel(kNames[state.range(0)]);
}

void BM_EncodeFrame(benchmark::State& state) {
  const std::vector<uint16_t> f = Frame(state.range(0));
  std::vector<uint8_t> out(remote::MaxEncodedSize(kPixels));
  size_t size = 0;
  for (auto _ : state) {
    size = remote::EncodeFrame(f.data(), kPixels, out.data());
    // These two calls keep the compiler from dropping the encoding, whose bytes nothing here
    // reads.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Counts input, 153600 bytes a frame, so the speeds compare with BM_Memcpy and BM_Lz4Default
  // whatever the output size.
  state.SetBytesProcessed(state.iterations() * kPixels * 2);
  // Input size over encoded size: a flat frame encodes to 1788 bytes and gives about 85.9.
  state.counters["ratio"] = static_cast<double>(kPixels * 2) / static_cast<double>(size);
  SetLabel(state);
}

// The variants one by one, to see what each step of speed-up gives.
void BM_EncodeFrameWith(benchmark::State& state) {
  const std::vector<uint16_t> f = Frame(state.range(0));
  // The number is cast unchecked, so the arguments registered below must be values of
  // FrameEncoder.
  const auto encoder = static_cast<remote::FrameEncoder>(state.range(1));
  std::vector<uint8_t> out(remote::MaxEncodedSize(kPixels));
  size_t size = 0;
  for (auto _ : state) {
    size = remote::EncodeFrameWith(encoder, f.data(), kPixels, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kPixels * 2);
  state.counters["ratio"] = static_cast<double>(kPixels * 2) / static_cast<double>(size);
  SetLabel(state);
}

void BM_Memcpy(benchmark::State& state) {
  const std::vector<uint16_t> f = Frame(state.range(0));
  std::vector<uint16_t> out(kPixels);
  for (auto _ : state) {
    std::memcpy(out.data(), f.data(), kPixels * 2);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kPixels * 2);
  SetLabel(state);
}

void BM_Lz4Default(benchmark::State& state) {
  const std::vector<uint16_t> f = Frame(state.range(0));
  // LZ4's own worst case for this input, so compression cannot fail for want of room and size is
  // not 0 in the ratio.
  std::vector<char> out(LZ4_compressBound(kPixels * 2));
  int size = 0;
  for (auto _ : state) {
    size = LZ4_compress_default(reinterpret_cast<const char*>(f.data()), out.data(), kPixels * 2,
                                static_cast<int>(out.size()));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kPixels * 2);
  state.counters["ratio"] = static_cast<double>(kPixels * 2) / size;
  SetLabel(state);
}

BENCHMARK(BM_EncodeFrame)->DenseRange(0, 2);
BENCHMARK(BM_Memcpy)->DenseRange(0, 2);
BENCHMARK(BM_Lz4Default)->DenseRange(0, 2);
// Nine runs: the first list is the kind of frame, the second the encoder.
BENCHMARK(BM_EncodeFrameWith)->ArgsProduct({{0, 1, 2}, {0, 1, 2}});

}  // namespace

BENCHMARK_MAIN();
