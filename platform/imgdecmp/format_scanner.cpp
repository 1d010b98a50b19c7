#include "format_scanner.h"

#include <cstring>

namespace imgdecmp {

namespace {

// Walker sub-states. Skipping is shared by all formats: kSkip passes over
// remaining_ bytes, then continues with afterSkip_.
enum Phase {
  kSignature,
  kSkip,
  kBmpHeader,
  kBmpRows,
  kGifScreen,
  kGifBlock,
  kGifLabel,
  kGifSubBlock,
  kGifDescriptor,
  kGifCodeSize,
  kJpegFF,
  kJpegMarker,
  kJpegLength1,
  kJpegLength2,
  kJpegSegment,
  kJpegTableClass,
  kJpegTableCounts,
  kJpegEntropy,
  kJpegEntropyFF,
};

uint32_t Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Frame headers of the JPEG processes (every 0xCn except the table markers).
bool IsStartOfFrame(uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

constexpr uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kDht = 0xC4;
// A Huffman table holds at most this many codes.
constexpr uint32_t kMaxHuffmanCodes = 256;

}  // namespace

void CFormatScanner::Feed(const uint8_t* data, size_t n) {
  size_t i = 0;
  while (i < n && state_ == State::kNeedMore) {
    // Stretches that only need counting are passed over in one step.
    if (phase_ == kSkip || phase_ == kBmpRows) {
      uint64_t left = phase_ == kSkip ? remaining_ : bmpEnd_ - offset_;
      uint64_t take = left < n - i ? left : n - i;
      i += static_cast<size_t>(take);
      offset_ += take;
      if (phase_ == kSkip) {
        remaining_ -= take;
        if (remaining_ == 0) phase_ = afterSkip_;
      } else if (offset_ >= bmpEnd_) {
        state_ = State::kComplete;
      }
      continue;
    }
    Step(data[i++]);
    ++offset_;
  }
}

void CFormatScanner::ResetHead() {
  memset(head_, 0, sizeof(head_));
  headLen_ = 0;
}

void CFormatScanner::ShowSize(uint32_t width, uint32_t height) {
  width_ = width;
  height_ = height;
}

void CFormatScanner::Skip(uint64_t count, int next) {
  if (count == 0) {
    phase_ = next;
    return;
  }
  remaining_ = count;
  afterSkip_ = next;
  phase_ = kSkip;
}

void CFormatScanner::Step(uint8_t b) {
  switch (format_) {
    case Format::kUnknown: StepSignature(b); break;
    case Format::kBmp: StepBmp(b); break;
    case Format::kGif: StepGif(b); break;
    case Format::kJpeg: StepJpeg(b); break;
  }
}

void CFormatScanner::StepSignature(uint8_t b) {
  static const uint8_t kGif87[] = {'G', 'I', 'F', '8', '7', 'a'};
  static const uint8_t kGif89[] = {'G', 'I', 'F', '8', '9', 'a'};
  head_[headLen_++] = b;
  const uint32_t n = headLen_;
  if (head_[0] == 'B') {
    if (n == 2) {
      if (b != 'M') return Fail();
      format_ = Format::kBmp;
      phase_ = kBmpHeader;  // the two signature bytes stay in head_
    }
  } else if (head_[0] == 0xFF) {
    if ((n == 2 && b != kSoi) || (n == 3 && b != 0xFF)) return Fail();
    if (n == 3) {
      // The third byte is the 0xFF that opens the first marker after the SOI.
      format_ = Format::kJpeg;
      phase_ = kJpegMarker;
      ResetHead();
    }
  } else if (head_[0] == 'G') {
    if (b != kGif87[n - 1] && b != kGif89[n - 1]) return Fail();
    if (n == 6) {
      format_ = Format::kGif;
      phase_ = kGifScreen;
      ResetHead();
    }
  } else {
    Fail();
  }
}

// --- BMP: file header, info header, then the rows up to offset + stride x height.

void CFormatScanner::StepBmp(uint8_t b) {
  head_[headLen_++] = b;
  if (headLen_ < 18) return;
  const uint32_t infoSize = Le32(head_ + 14);
  int64_t w = 0, h = 0;
  if (infoSize == 12) {
    w = Le16(head_ + 18);
    h = Le16(head_ + 20);
  } else {
    w = static_cast<int32_t>(Le32(head_ + 18));
    h = static_cast<int32_t>(Le32(head_ + 22));
  }
  if (h < 0) h = -h;  // top-down rows
  ShowSize(w > 0 && w <= 0x7FFFFFFF ? static_cast<uint32_t>(w) : 0,
           h > 0 && h <= 0x7FFFFFFF ? static_cast<uint32_t>(h) : 0);
  if (headLen_ == (infoSize == 12 ? 26u : 34u)) BmpHeaderDone();
}

void CFormatScanner::BmpHeaderDone() {
  const uint32_t offBits = Le32(head_ + 10);
  const uint32_t infoSize = Le32(head_ + 14);
  uint32_t bpp = 0, compression = 0;
  if (infoSize == 12) {
    bpp = Le16(head_ + 24);
  } else if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 108 || infoSize == 124) {
    bpp = Le16(head_ + 28);
    compression = Le32(head_ + 30);
  } else {
    return Fail();
  }
  const bool bppOk = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
  const bool compressionOk = compression == 0 || (compression == 3 && (bpp == 16 || bpp == 32));
  if (width_ == 0 || height_ == 0 || !bppOk || !compressionOk || offBits < 14 + infoSize) return Fail();
  sizeFinal_ = true;
  const uint64_t stride = (static_cast<uint64_t>(width_) * bpp + 31) / 32 * 4;
  bmpEnd_ = offBits + stride * height_;
  phase_ = kBmpRows;
  if (offset_ + 1 >= bmpEnd_) state_ = State::kComplete;
}

// --- GIF: screen descriptor, colour table, blocks up to the end of the first image.

void CFormatScanner::StepGif(uint8_t b) {
  switch (phase_) {
    case kGifScreen:
      head_[headLen_++] = b;
      ShowSize(Le16(head_), Le16(head_ + 2));
      if (headLen_ == 7) {
        sizeFinal_ = true;
        if (!HasSize()) return Fail();
        const uint8_t flags = head_[4];
        Skip((flags & 0x80) ? 3u << ((flags & 7) + 1) : 0, kGifBlock);
      }
      break;
    case kGifBlock:
      if (b == 0x21) {
        phase_ = kGifLabel;
      } else if (b == 0x2C) {
        ResetHead();
        phase_ = kGifDescriptor;
      } else {
        Fail();  // the trailer before any image, or garbage
      }
      break;
    case kGifLabel:
      phase_ = kGifSubBlock;
      break;
    case kGifSubBlock:
      if (b != 0) {
        Skip(b, kGifSubBlock);
      } else if (inImage_) {
        state_ = State::kComplete;
      } else {
        phase_ = kGifBlock;
      }
      break;
    case kGifDescriptor:
      head_[headLen_++] = b;
      if (headLen_ == 9) {
        const uint8_t flags = head_[8];
        Skip((flags & 0x80) ? 3u << ((flags & 7) + 1) : 0, kGifCodeSize);
      }
      break;
    case kGifCodeSize:
      inImage_ = true;
      phase_ = kGifSubBlock;
      break;
    default:
      Fail();
  }
}

// --- JPEG: marker segments, entropy-coded data after each scan, up to EOI.

void CFormatScanner::StepJpeg(uint8_t b) {
  switch (phase_) {
    case kJpegFF:
      if (b != 0xFF) return Fail();
      phase_ = kJpegMarker;
      break;
    case kJpegMarker:
      if (b != 0xFF) JpegMarker(b);  // 0xFF is fill before a marker
      break;
    case kJpegLength1:
      remaining_ = static_cast<uint64_t>(b) << 8;
      phase_ = kJpegLength2;
      break;
    case kJpegLength2:
      remaining_ |= b;
      if (remaining_ < 2) return Fail();
      remaining_ -= 2;
      ResetHead();
      if (IsStartOfFrame(marker_)) {
        if (remaining_ < 5) return Fail();
        phase_ = kJpegSegment;
      } else if (marker_ == kDht) {
        // The decoder trusts the code counts of its tables; they are checked here.
        segmentLeft_ = remaining_;
        phase_ = segmentLeft_ == 0 ? kJpegFF : kJpegTableClass;
      } else if (marker_ == kSos) {
        if (!sawFrame_) return Fail();
        sawScan_ = true;
        Skip(remaining_, kJpegEntropy);
      } else {
        Skip(remaining_, kJpegFF);
      }
      break;
    case kJpegSegment:
      JpegSegmentByte(b);
      break;
    case kJpegTableClass:
      // class 0 or 1, table 0 to 3, then 16 code counts
      if ((b >> 4) > 1 || (b & 15) > 3 || segmentLeft_ < 17) return Fail();
      --segmentLeft_;
      ResetHead();
      tableSum_ = 0;
      phase_ = kJpegTableCounts;
      break;
    case kJpegTableCounts:
      // Checked on every count: a decoder given only some of them still adds them up.
      tableSum_ += b;
      --segmentLeft_;
      if (tableSum_ > kMaxHuffmanCodes) return Fail();
      if (++headLen_ < 16) break;
      if (tableSum_ > segmentLeft_) return Fail();
      segmentLeft_ -= tableSum_;
      Skip(tableSum_, segmentLeft_ == 0 ? kJpegFF : kJpegTableClass);
      break;
    case kJpegEntropy:
      if (b == 0xFF) phase_ = kJpegEntropyFF;
      break;
    case kJpegEntropyFF:
      // Stuffed zero and restart markers belong to the data; 0xFF is fill.
      if (b == 0x00 || (b >= 0xD0 && b <= 0xD7)) {
        phase_ = kJpegEntropy;
      } else if (b != 0xFF) {
        JpegMarker(b);
      }
      break;
    default:
      Fail();
  }
}

void CFormatScanner::JpegMarker(uint8_t m) {
  if (m == kEoi) {
    state_ = sawFrame_ && sawScan_ ? State::kComplete : State::kInvalid;
  } else if ((m >= 0xD0 && m <= 0xD7) || m == 0x01) {
    phase_ = kJpegFF;  // markers without a segment
  } else if (m == 0x00 || m == kSoi) {
    Fail();
  } else {
    marker_ = m;
    phase_ = kJpegLength1;
  }
}

// One payload byte of a frame header: precision, height, width, components.
void CFormatScanner::JpegSegmentByte(uint8_t b) {
  if (sawFrame_) return Fail();  // one frame per file
  if (headLen_ < 5) head_[headLen_++] = b;
  ShowSize((head_[3] << 8) | head_[4], (head_[1] << 8) | head_[2]);
  if (--remaining_ > 0) return;
  sizeFinal_ = true;
  if (!HasSize()) return Fail();
  sawFrame_ = true;
  phase_ = kJpegFF;
}

}  // namespace imgdecmp
