#include "picture_decoder.h"

#include <cstdlib>
#include <cstring>

// The decoder proper is the single-header library, kept private to this unit
// and limited to the three formats the device reads; the copy included here
// has its JPEG bit reader mended (platform/imgdecmp/CMakeLists.txt).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
// Zeroed memory: a corrupt JPEG may use a Huffman or quantisation table it
// never defined, and the decoder would then read whatever the heap held.
#define STBI_MALLOC(size) calloc(1, size)
#define STBI_REALLOC(p, size) realloc(p, size)
#define STBI_FREE(p) free(p)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include "stb_image.h"
#pragma GCC diagnostic pop

namespace imgdecmp {

// --- CChunkSource --------------------------------------------------------------

CChunkSource::CChunkSource(PullFn pull, void* context, uint8_t* buffer, uint32_t bufferSize, uint32_t filled)
    : pull_(pull), context_(context), buffer_(buffer), size_(bufferSize) {
  if (buffer_ == nullptr || size_ == 0) {
    buffer_ = own_;
    size_ = kOwnBufferSize;
    filled = 0;
  }
  len_ = filled < size_ ? filled : size_;
  if (pull_ == nullptr) ended_ = true;
}

size_t CChunkSource::Read(uint8_t* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    if (pos_ == len_) {
      if (ended_) break;
      uint32_t got = pull_(buffer_, size_, context_);
      // The callback is the caller's: a count beyond the buffer is not believed.
      if (got > size_) got = size_;
      pos_ = 0;
      len_ = got;
      if (got == 0) {
        ended_ = true;
        break;
      }
    }
    size_t take = len_ - pos_;
    if (take > n - done) take = n - done;
    memcpy(out + done, buffer_ + pos_, take);
    pos_ += static_cast<uint32_t>(take);
    done += take;
  }
  return done;
}

// --- CPicture ------------------------------------------------------------------

CPicture::~CPicture() { Clear(); }

int CPicture::Allocate(uint32_t width, uint32_t height) {
  Clear();
  const uint64_t count = static_cast<uint64_t>(width) * height;
  if (count == 0 || count > SIZE_MAX / sizeof(uint32_t)) return 0;
  pixels_ = static_cast<uint32_t*>(malloc(static_cast<size_t>(count) * sizeof(uint32_t)));
  if (pixels_ == nullptr) return 0;
  width_ = width;
  height_ = height;
  return 1;
}

void CPicture::Clear() {
  free(pixels_);
  pixels_ = nullptr;
  width_ = height_ = 0;
}

// --- CPictureDecoder -----------------------------------------------------------

CPictureDecoder::CPictureDecoder(CChunkSource& source, const DecodeLimits& limits)
    : source_(source), limits_(limits) {
  if (limits_.scale <= 0) limits_.scale = 100;
}

int CPictureDecoder::ScaledSize(uint32_t w, uint32_t h, uint32_t* ow, uint32_t* oh) const {
  uint64_t sw = static_cast<uint64_t>(w) * limits_.scale / 100;
  uint64_t sh = static_cast<uint64_t>(h) * limits_.scale / 100;
  if (sw == 0) sw = 1;
  if (sh == 0) sh = 1;
  if (limits_.maxWidth <= 0 || limits_.maxHeight <= 0 || sw > static_cast<uint64_t>(limits_.maxWidth) ||
      sh > static_cast<uint64_t>(limits_.maxHeight)) {
    return 0;
  }
  *ow = static_cast<uint32_t>(sw);
  *oh = static_cast<uint32_t>(sh);
  return 1;
}

void CPictureDecoder::CheckScanner(bool sourceEnded) {
  uint32_t ow = 0, oh = 0;
  const CFormatScanner::State state = scanner_.GetState();
  if (state == CFormatScanner::State::kInvalid) failed_ = true;
  // A source that ends before the picture does is refused at once, so that the
  // decoder never works on the zeros it reads past the end.
  if (sourceEnded && state != CFormatScanner::State::kComplete) failed_ = true;
  // Refused as soon as the header shows too large a size (also the size a
  // decoder would make of a header cut short), before pixel memory is taken.
  if ((scanner_.GetWidth() || scanner_.GetHeight()) &&
      !ScaledSize(scanner_.GetWidth(), scanner_.GetHeight(), &ow, &oh)) {
    failed_ = true;
  }
}

size_t CPictureDecoder::GuardedRead(uint8_t* out, size_t n) {
  if (failed_) return 0;
  size_t got = source_.Read(out, n);
  scanner_.Feed(out, got);
  CheckScanner(got < n);
  return failed_ ? 0 : got;
}

int CPictureDecoder::ReadThunk(void* self, char* data, int size) {
  if (size <= 0) return 0;
  return static_cast<int>(
      static_cast<CPictureDecoder*>(self)->GuardedRead(reinterpret_cast<uint8_t*>(data), static_cast<size_t>(size)));
}

void CPictureDecoder::SkipThunk(void* self, int n) {
  auto* d = static_cast<CPictureDecoder*>(self);
  uint8_t scratch[256];
  while (n > 0) {
    size_t want = n < static_cast<int>(sizeof(scratch)) ? static_cast<size_t>(n) : sizeof(scratch);
    size_t got = d->GuardedRead(scratch, want);
    if (got == 0) break;
    n -= static_cast<int>(got);
  }
}

int CPictureDecoder::EofThunk(void* self) {
  auto* d = static_cast<CPictureDecoder*>(self);
  return d->failed_ || d->source_.AtEnd();
}

int CPictureDecoder::Decode(CPicture* out) {
  out->Clear();
  stbi_io_callbacks io = {&ReadThunk, &SkipThunk, &EofThunk};
  int w = 0, h = 0, comp = 0;
  stbi_uc* rgba = stbi_load_from_callbacks(&io, this, &w, &h, &comp, 4);
  if (rgba == nullptr || failed_) {
    stbi_image_free(rgba);
    return 0;
  }
  // The decoder stops when it has its pixels; the walker reads on to the end
  // of the picture's structure to tell a whole file from a truncated one.
  uint8_t scratch[256];
  while (scanner_.GetState() == CFormatScanner::State::kNeedMore && !failed_) {
    if (GuardedRead(scratch, sizeof(scratch)) == 0) break;
  }
  uint32_t ow = 0, oh = 0;
  const bool whole = scanner_.GetState() == CFormatScanner::State::kComplete && !failed_ &&
                     static_cast<uint32_t>(w) == scanner_.GetWidth() &&
                     static_cast<uint32_t>(h) == scanner_.GetHeight() &&
                     ScaledSize(static_cast<uint32_t>(w), static_cast<uint32_t>(h), &ow, &oh);
  if (!whole || !out->Allocate(ow, oh)) {
    stbi_image_free(rgba);
    return 0;
  }
  // Nearest-neighbour scaling; at 100 per cent every source pixel is taken once.
  for (uint32_t y = 0; y < oh; ++y) {
    const uint32_t sy = static_cast<uint32_t>(static_cast<uint64_t>(y) * h / oh);
    const stbi_uc* src = rgba + static_cast<size_t>(sy) * w * 4;
    uint32_t* dst = out->Row(y);
    for (uint32_t x = 0; x < ow; ++x) {
      const stbi_uc* p = src + static_cast<size_t>(static_cast<uint64_t>(x) * w / ow) * 4;
      dst[x] = (static_cast<uint32_t>(p[3]) << 24) | (p[0] << 16) | (p[1] << 8) | p[2];
    }
  }
  stbi_image_free(rgba);
  return 1;
}

}  // namespace imgdecmp
