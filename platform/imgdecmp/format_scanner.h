// The structure walker that guards the picture decoder. It sees every byte of
// the source before the decoder does and, from the container structure alone,
// tells the picture's size as soon as the header has gone by, and
// whether the source holds a whole picture (BMP pixel rows, the first GIF frame
// with its terminator, JPEG up to its end-of-image marker). The decoder itself
// forgives missing data by padding with zeros; the walker is what turns a
// truncated file into a failure.
//
// Classes in this file:
//   CFormatScanner   byte-at-a-time walker over BMP, GIF and JPEG structure
#pragma once
#include <cstddef>
#include <cstdint>

namespace imgdecmp {

class CFormatScanner {
 public:
  enum class Format { kUnknown, kBmp, kGif, kJpeg };
  enum class State { kNeedMore, kComplete, kInvalid };

  CFormatScanner() = default;

  // Walks the next n bytes of the source. Once the state is kComplete or
  // kInvalid, further bytes are ignored.
  void Feed(const uint8_t* data, size_t n);

  State GetState() const { return state_; }
  // The size in the header; while the header is incomplete, the size a
  // decoder would read from it with the missing bytes taken as zeros (what
  // it reads at the end of a cut source), 0 where no such size exists yet.
  uint32_t GetWidth() const { return width_; }
  uint32_t GetHeight() const { return height_; }

 private:
  // True once the whole header has given a width and height (both above zero).
  bool HasSize() const { return sizeFinal_ && width_ > 0 && height_ > 0; }
  void Step(uint8_t b);
  void StepSignature(uint8_t b);
  void StepBmp(uint8_t b);
  void StepGif(uint8_t b);
  void StepJpeg(uint8_t b);
  void BmpHeaderDone();
  void JpegSegmentByte(uint8_t b);
  void JpegMarker(uint8_t m);
  void Skip(uint64_t count, int next);
  // Forgets the header bytes collected, so that unread ones count as zeros.
  void ResetHead();
  void ShowSize(uint32_t width, uint32_t height);
  void Fail() { state_ = State::kInvalid; }

  State state_ = State::kNeedMore;
  Format format_ = Format::kUnknown;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  bool sizeFinal_ = false;
  // Bytes of the source seen so far.
  uint64_t offset_ = 0;
  // Header bytes collected while a fixed-size header is read.
  uint8_t head_[40] = {};
  uint32_t headLen_ = 0;
  // Walker sub-state of the current format; bytes still to pass over in a
  // skipped stretch and the sub-state that follows it.
  int phase_ = 0;
  uint64_t remaining_ = 0;
  int afterSkip_ = 0;
  // JPEG: the marker of the segment being walked; in a table segment, its
  // bytes left and the code count of the table being read.
  uint8_t marker_ = 0;
  uint64_t segmentLeft_ = 0;
  uint32_t tableSum_ = 0;
  // GIF: the sub-blocks being walked belong to the first image.
  bool inImage_ = false;
  // BMP: where the pixel rows end.
  uint64_t bmpEnd_ = 0;
  // JPEG: a frame header and a scan have been seen.
  bool sawFrame_ = false;
  bool sawScan_ = false;
};

}  // namespace imgdecmp
