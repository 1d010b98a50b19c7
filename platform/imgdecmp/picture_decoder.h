// The portable core of the image decompression library: GIF (first frame),
// baseline and progressive JPEG and BMP (1, 4, 8, 16, 24 and 32 bits) decoded
// from a source that is pulled through a callback in chunks, never read whole.
// Every source is untrusted: a truncated, corrupt, empty or oversized picture
// gives no picture, and nothing is written outside the buffers involved.
//
// Classes in this file:
//   CChunkSource      the source: pulls chunks through the caller's callback
//                     into the caller's work buffer and hands them out
//   CPicture          decoded pixels, top-down rows of 0xAARRGGBB
//   CPictureDecoder   runs the decoder over a source, guarded by the
//                     structure walker, with the size limits and the scale
#pragma once
#include <cstddef>
#include <cstdint>

#include "format_scanner.h"

namespace imgdecmp {

// Fills up to size bytes of buffer with the next part of the source; returns
// the count, 0 at the end of the source.
using PullFn = uint32_t (*)(uint8_t* buffer, uint32_t size, void* context);

class CChunkSource {
 public:
  // buffer / bufferSize: where each chunk is pulled to (the caller's work
  // buffer), whose first `filled` bytes already hold the start of the source;
  // a null or empty buffer is replaced by one of our own.
  CChunkSource(PullFn pull, void* context, uint8_t* buffer, uint32_t bufferSize, uint32_t filled = 0);
  CChunkSource(const CChunkSource&) = delete;
  CChunkSource& operator=(const CChunkSource&) = delete;

  // Copies up to n bytes of the source to out; returns the count, 0 at the end.
  size_t Read(uint8_t* out, size_t n);
  // True once the callback has reported the end of the source.
  bool AtEnd() const { return ended_ && pos_ == len_; }

 private:
  static constexpr uint32_t kOwnBufferSize = 1024;

  PullFn pull_;
  void* context_;
  uint8_t* buffer_;
  uint32_t size_;
  uint32_t len_ = 0;
  uint32_t pos_ = 0;
  bool ended_ = false;
  uint8_t own_[kOwnBufferSize];
};

class CPicture {
 public:
  CPicture() = default;
  ~CPicture();
  CPicture(const CPicture&) = delete;
  CPicture& operator=(const CPicture&) = delete;

  // Makes room for width x height pixels (old ones dropped); 0 when memory is short.
  int Allocate(uint32_t width, uint32_t height);
  void Clear();

  uint32_t GetWidth() const { return width_; }
  uint32_t GetHeight() const { return height_; }
  bool IsEmpty() const { return pixels_ == nullptr; }
  // Row y, width pixels of 0xAARRGGBB; alpha 0 marks a transparent pixel.
  uint32_t* Row(uint32_t y) { return pixels_ + static_cast<size_t>(y) * width_; }
  const uint32_t* Row(uint32_t y) const { return pixels_ + static_cast<size_t>(y) * width_; }

 private:
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint32_t* pixels_ = nullptr;
};

struct DecodeLimits {
  // The largest picture accepted, after scaling; larger ones are refused.
  int maxWidth;
  int maxHeight;
  // Per cent of the natural size; values of 0 or less mean 100.
  int scale;
};

class CPictureDecoder {
 public:
  CPictureDecoder(CChunkSource& source, const DecodeLimits& limits);
  CPictureDecoder(const CPictureDecoder&) = delete;
  CPictureDecoder& operator=(const CPictureDecoder&) = delete;

  // Decodes the source into out; 1 on success, 0 (out empty) otherwise.
  int Decode(CPicture* out);

 private:
  // The decoder's input callbacks.
  static int ReadThunk(void* self, char* data, int size);
  static void SkipThunk(void* self, int n);
  static int EofThunk(void* self);

  // Reads for the decoder and lets the walker see every byte first;
  // returns 0 once the walker refuses the source.
  size_t GuardedRead(uint8_t* out, size_t n);
  // The walker's verdict on what it has seen; sets failed_.
  void CheckScanner(bool sourceEnded);
  // Scaled size of the natural size; 0 when it exceeds the limits.
  int ScaledSize(uint32_t w, uint32_t h, uint32_t* ow, uint32_t* oh) const;

  CChunkSource& source_;
  DecodeLimits limits_;
  CFormatScanner scanner_;
  bool failed_ = false;
};

}  // namespace imgdecmp
