// The decoding core alone on full-screen 240 x 320 pictures, pulled in
// 1024-byte chunks as the device pulls them, beside a plain copy of the
// decoded pixels. Pictures: argv-free, made by ImageMagick at build time.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture_decoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Picture(const char* name) {
  std::ifstream in(std::string(BENCH_PICTURES) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A cursor over a picture already in memory. Pull hands out the smaller of what is asked and what
// is left, so with 1024-byte requests 2500 bytes arrive as 1024, 1024 and 452, and then 0 marks
// the end.
struct Source {
  const Bytes* data;
  size_t pos;
  static uint32_t Pull(uint8_t* buffer, uint32_t size, void* context) {
    auto* s = static_cast<Source*>(context);
    size_t n = std::min<size_t>(size, s->data->size() - s->pos);
    memcpy(buffer, s->data->data() + s->pos, n);
    s->pos += n;
    return static_cast<uint32_t>(n);
  }
};

void Decode(benchmark::State& state, const char* name) {
  // Read once outside the timed loop, so file access does not count in the result.
  const Bytes bytes = Picture(name);
  uint8_t buffer[1024];
  for (auto _ : state) {
    // Built anew in every round: decoding moves pos forward, so a reused source would have nothing
    // left to give.
    Source src{&bytes, 0};
    imgdecmp::CChunkSource source(&Source::Pull, &src, buffer, sizeof(buffer));
    imgdecmp::CPictureDecoder decoder(source, {10000, 10000, 100});
    imgdecmp::CPicture picture;
    if (!decoder.Decode(&picture)) state.SkipWithError("the picture did not decode");
    // Keeps the decoded pixels in use, so that the compiler cannot drop the work being measured.
    benchmark::DoNotOptimize(picture.Row(0));
  }
}

void CopyPixels(benchmark::State& state) {
  // One 32-bit value per pixel, so each round copies 240 * 320 * 4 = 307200 bytes.
  std::vector<uint32_t> from(240 * 320, 0x123456), to(240 * 320);
  for (auto _ : state) {
    benchmark::DoNotOptimize(from.data());
    memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(to.data());
    // Makes the compiler treat the copied memory as read, so the memcpy must really happen.
    benchmark::ClobberMemory();
  }
}

BENCHMARK_CAPTURE(Decode, jpeg_240x320, "bench_240x320.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, gif_240x320, "bench_240x320.gif")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, bmp_240x320, "bench_240x320.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK(CopyPixels)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
