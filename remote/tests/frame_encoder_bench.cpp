// The frame encoder on three kinds of 240 x 320 screens, beside copying the
// frame and beside LZ4's default compression of the same bytes.
#include <benchmark/benchmark.h>
#include <lz4.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "bench_frames.h"
#include "frame_encoder.h"

namespace {

using bench::Frame;
using bench::kPixels;

// The index into kNames is unchecked, so the first argument of every registered benchmark must
// stay within 0 to 2. A further kind of screen needs its name here too.
void SetLabel(benchmark::State& state) {
  static const char* const kNames[] = {"flat", "ui", "photo"};
  state.SetLabel(kNames[state.range(0)]);
}

void BM_EncodeFrame(benchmark::State& state) {
  const std::vector<uint16_t> f = Frame(state.range(0));
  // Sized for the worst case and allocated before the loop, so that the timing holds the encoding
  // alone.
  std::vector<uint8_t> out(remote::MaxEncodedSize(kPixels));
  size_t size = 0;
  for (auto _ : state) {
    size = remote::EncodeFrame(f.data(), kPixels, out.data());
    // Without these two calls the optimiser could drop writes to a buffer that nobody reads.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Throughput counts the raw bytes, two per pixel, not the encoded ones. All four benchmarks do
  // so, which keeps their rates comparable: 240 x 320 pixels are 153600 bytes per iteration.
  state.SetBytesProcessed(state.iterations() * kPixels * 2);
  // The size comes from the last iteration, which stands for all of them because the frame never
  // changes. 153600 bytes encoded into 15360 would show as 10.
  state.counters["ratio"] = static_cast<double>(kPixels * 2) / static_cast<double>(size);
  SetLabel(state);
}

// The variants one by one, to see what each step of speed-up gives.
void BM_EncodeFrameWith(benchmark::State& state) {
  const std::vector<uint16_t> f = Frame(state.range(0));
  // The second argument becomes the enumerator by its number, so the list at the registration must
  // follow the values of FrameEncoder.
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
// The first list is the screen and the second the encoder variant: 3 x 4 = 12 runs.
BENCHMARK(BM_EncodeFrameWith)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}});

}  // namespace

// The Google Benchmark figures, then the encoder's figures against their goals.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::vector<char> lz4(LZ4_compressBound(bench::kPixels * 2));
  // The callback compresses into the one buffer allocated above, which it holds by reference, so
  // no allocation falls within a call.
  bench::PrintEncoderFigures("native x86-64", [&](const std::vector<uint16_t>& f) {
    const int size = LZ4_compress_default(reinterpret_cast<const char*>(f.data()), lz4.data(), bench::kPixels * 2,
                                          static_cast<int>(lz4.size()));
    benchmark::DoNotOptimize(size);
  });
  return 0;
}
