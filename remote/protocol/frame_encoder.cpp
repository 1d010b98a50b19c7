#include "frame_encoder.h"

#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#define REMOTE_HAVE_SSE2_PATH 1
#endif

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "literal pixels are copied as they lie in memory");

namespace remote {
namespace {

constexpr size_t kMaxRun = 129;
constexpr size_t kMaxLiteral = 128;

inline void PutPixel(uint8_t*& out, uint16_t pixel) {
  out[0] = static_cast<uint8_t>(pixel);
  out[1] = static_cast<uint8_t>(pixel >> 8);
  out += 2;
}

inline void PutRun(uint8_t*& out, size_t length, uint16_t pixel) {
  *out++ = static_cast<uint8_t>(0x80 | (length - 2));
  PutPixel(out, pixel);
}

inline void PutLiteral(uint8_t*& out, const uint16_t* pixels, size_t length) {
  *out++ = static_cast<uint8_t>(length - 1);
  std::memcpy(out, pixels, 2 * length);
  out += 2 * length;
}

// The rules as they read: pixels A and B, a run while they are equal, a list
// while its last two differ.
size_t EncodePlain(const uint16_t* p, size_t n, uint8_t* out) {
  uint8_t* o = out;
  if (n == 0) return 0;
  if (n == 1) {
    PutLiteral(o, p, 1);
    return static_cast<size_t>(o - out);
  }
  uint16_t a = p[0];
  uint16_t b = p[1];
  size_t next = 2;
  uint16_t list[kMaxLiteral];
  for (;;) {
    if (a == b) {
      size_t read = 2;
      while (b == a && next < n && read < kMaxRun) {
        b = p[next++];
        ++read;
      }
      if (b == a) {
        PutRun(o, read, a);
        if (next == n) break;
        a = p[next++];
      } else {
        PutRun(o, read - 1, a);
        a = b;
      }
      if (next == n) {
        PutLiteral(o, &a, 1);
        break;
      }
      b = p[next++];
      continue;
    }
    size_t size = 2;
    list[0] = a;
    list[1] = b;
    while (next < n && list[size - 1] != list[size - 2] && size < kMaxLiteral) list[size++] = p[next++];
    if (list[size - 1] == list[size - 2]) {
      PutLiteral(o, list, size - 2);
      a = b = list[size - 1];
      continue;
    }
    PutLiteral(o, list, size);
    if (next == n) break;
    if (next + 1 == n) {
      PutLiteral(o, p + next, 1);
      break;
    }
    a = p[next];
    b = p[next + 1];
    next += 2;
  }
  return static_cast<size_t>(o - out);
}

// The same packets found by scanning: at each position a run when the next
// pixel is equal, otherwise a literal up to the first pair of equal
// neighbours. Scan supplies the two searches.
template <class Scan>
struct CScannedEncoder {
  const uint16_t* p;
  size_t n;
  uint8_t* o;
  // The whole worst-case room is the encoder's: a short literal is copied as
  // one 16-byte block when input and room allow, the bytes past its end
  // being overwritten by the packets that follow.
  const uint8_t* end;

  CScannedEncoder(const uint16_t* pixels, size_t count, uint8_t* out)
      : p(pixels), n(count), o(out), end(out + MaxEncodedSize(count)) {}

  void Run(size_t i, size_t length) {
    PutRun(o, length, p[i]);
  }
  void Literal(size_t i, size_t length) {
    if (length <= 8 && n - i >= 8 && end - o >= 17) {
      *o = static_cast<uint8_t>(length - 1);
      std::memcpy(o + 1, p + i, 16);
      o += 1 + 2 * length;
    } else {
      PutLiteral(o, p + i, length);
    }
  }
  // Emits the packet at i (two or more pixels left); returns its length.
  size_t ScanPacket(size_t i) {
    const size_t left = n - i;
    if (p[i] == p[i + 1]) {
      const size_t limit = left < kMaxRun ? left : kMaxRun;
      const size_t length = 2 + Scan::CountEqual(p + i + 2, p[i], limit - 2);
      if (length == kMaxRun && left > kMaxRun) {
        // A long stretch of one colour: measured whole in one scan, it goes
        // out as the full runs the greedy rules give it one after another;
        // what is left of it starts the next packet.
        const size_t stretch = kMaxRun + Scan::CountEqual(p + i + kMaxRun, p[i], left - kMaxRun);
        const size_t full = stretch / kMaxRun;
        for (size_t k = 0; k < full; ++k) Run(i, kMaxRun);
        return full * kMaxRun;
      }
      Run(i, length);
      return length;
    }
    // Pairs (i + k, i + k + 1) for k = 1 .. 126 can end the literal.
    const size_t pairs = left - 2 < kMaxLiteral - 2 ? left - 2 : kMaxLiteral - 2;
    const size_t k = 1 + Scan::FirstEqualPair(p + i + 1, pairs);
    const size_t length = k <= pairs ? k : (left < kMaxLiteral ? left : kMaxLiteral);
    Literal(i, length);
    return length;
  }
  // Packets from i to the end.
  size_t Finish(size_t i, uint8_t* out) {
    while (n - i >= 2) i += ScanPacket(i);
    if (i < n) PutLiteral(o, p + i, 1);
    return static_cast<size_t>(o - out);
  }
};

template <class Scan>
size_t EncodeScanned(const uint16_t* p, size_t n, uint8_t* out) {
  return CScannedEncoder<Scan>(p, n, out).Finish(0, out);
}

inline uint64_t Load64(const uint16_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Scans of four pixels at a time in a 64-bit word.
struct WordScan {
  // Leading pixels of q[0 .. limit) equal to value.
  static size_t CountEqual(const uint16_t* q, uint16_t value, size_t limit) {
    const uint64_t fill = 0x0001000100010001ull * value;
    size_t k = 0;
    for (; k + 4 <= limit; k += 4) {
      const uint64_t diff = Load64(q + k) ^ fill;
      if (diff) return k + static_cast<size_t>(__builtin_ctzll(diff)) / 16;
    }
    while (k < limit && q[k] == value) ++k;
    return k;
  }
  // First j < pairs with q[j] == q[j + 1]; pairs when there is none.
  static size_t FirstEqualPair(const uint16_t* q, size_t pairs) {
    size_t j = 0;
    for (; j + 4 <= pairs; j += 4) {
      const uint64_t x = Load64(q + j) ^ Load64(q + j + 1);
      // The lowest flagged lane is exactly the first zero lane.
      const uint64_t zero = (x - 0x0001000100010001ull) & ~x & 0x8000800080008000ull;
      if (zero) return j + static_cast<size_t>(__builtin_ctzll(zero)) / 16;
    }
    while (j < pairs && q[j] != q[j + 1]) ++j;
    return j;
  }
};

#ifdef REMOTE_HAVE_SSE2_PATH
// Scans of eight pixels at a time in SSE2 registers.
struct Sse2Scan {
  __attribute__((target("sse2"))) static unsigned SameMask(const uint16_t* q, __m128i fill) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, fill)));
  }
  __attribute__((target("sse2"))) static size_t CountEqual(const uint16_t* q, uint16_t value,
                                                           size_t limit) {
    const __m128i fill = _mm_set1_epi16(static_cast<short>(value));
    size_t k = 0;
    for (; k + 32 <= limit; k += 32) {
      const unsigned all = SameMask(q + k, fill) & SameMask(q + k + 8, fill) &
                           SameMask(q + k + 16, fill) & SameMask(q + k + 24, fill);
      if (all != 0xFFFF) break;
    }
    for (; k + 8 <= limit; k += 8) {
      const unsigned same = SameMask(q + k, fill);
      if (same != 0xFFFF) return k + static_cast<size_t>(__builtin_ctz(~same)) / 2;
    }
    if (k < limit && limit >= 8) {
      // The last few pixels: one more look that overlaps the ones seen.
      const size_t from = limit - 8;
      const unsigned same = SameMask(q + from, fill) | ((1u << (2 * (k - from))) - 1);
      return same == 0xFFFF ? limit : from + static_cast<size_t>(__builtin_ctz(~same)) / 2;
    }
    while (k < limit && q[k] == value) ++k;
    return k;
  }
  __attribute__((target("sse2"))) static size_t FirstEqualPair(const uint16_t* q, size_t pairs) {
    size_t j = 0;
    for (; j + 8 <= pairs; j += 8) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + j));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + j + 1));
      const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(a, b)));
      if (same) return j + static_cast<size_t>(__builtin_ctz(same)) / 2;
    }
    while (j < pairs && q[j] != q[j + 1]) ++j;
    return j;
  }
};

// The mask of equal neighbours is as wide as the processor's words: 64
// pixels at a time on x86-64, 32 on i686, where 64-bit shifts and counts
// cost two operations each.
#if defined(__x86_64__)
using NeighbourMask = uint64_t;
inline size_t LowestBit(uint64_t m) { return static_cast<size_t>(__builtin_ctzll(m)); }
#else
using NeighbourMask = uint32_t;
inline size_t LowestBit(uint32_t m) { return static_cast<size_t>(__builtin_ctz(m)); }
#endif
constexpr size_t kMaskBits = 8 * sizeof(NeighbourMask);

// Bit j set when q[j] == q[j + 1], for j below kMaskBits (reads q[0 .. kMaskBits]).
__attribute__((target("sse2"))) NeighbourMask EqualNeighbours(const uint16_t* q) {
  NeighbourMask mask = 0;
  for (size_t c = 0; c < kMaskBits / 16; ++c) {
    const uint16_t* r = q + 16 * c;
    const __m128i lo = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + 1)));
    const __m128i hi = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r + 8)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + 9)));
    const NeighbourMask bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(lo, hi)));
    mask |= bits << (16 * c);
  }
  return mask;
}

// Short packets are read off a mask of equal neighbours, a word's width of
// pixels at a time; long runs and literals are scanned.
__attribute__((target("sse2"))) size_t EncodeSse2(const uint16_t* p, size_t n, uint8_t* out) {
  CScannedEncoder<Sse2Scan> e(p, n, out);
  size_t i = 0;
  NeighbourMask mask = 0;
  size_t valid = 0;  // bits of mask that describe pairs from i on
  while (n - i >= 2) {
    if (valid == 0 && i >= kMaxRun && p[i - 1] == p[i] && p[i - kMaxRun] == p[i]) {
      // Inside a long stretch of one colour: scan on without a mask.
      i += e.ScanPacket(i);
      continue;
    }
    if (valid < kMaskBits / 2) {
      if (n - i < kMaskBits + 1) break;
      mask = EqualNeighbours(p + i);
      valid = kMaskBits;
    }
    size_t length;
    if (mask & 1) {
      const size_t equal = static_cast<NeighbourMask>(~mask) ? LowestBit(static_cast<NeighbourMask>(~mask)) : kMaskBits;
      if (equal < valid) {
        length = equal + 1;
        e.Run(i, length);
      } else {
        length = e.ScanPacket(i);
        valid = 0;
      }
    } else {
      const size_t first = mask ? LowestBit(mask) : kMaskBits;
      if (first < valid) {
        length = first;
        e.Literal(i, length);
      } else {
        length = e.ScanPacket(i);
        valid = 0;
      }
    }
    i += length;
    if (valid) {
      mask = length < kMaskBits ? static_cast<NeighbourMask>(mask >> length) : 0;
      valid -= length;
    }
  }
  return e.Finish(i, out);
}
#endif

}  // namespace

bool FrameEncoderRuns(FrameEncoder encoder) {
  if (encoder != FrameEncoder::kSse2) return true;
#ifdef REMOTE_HAVE_SSE2_PATH
  // The processor is asked once; a static 32-bit Windows program gets no
  // start-up call that would have done it.
  static const bool sse2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2") != 0;
  }();
  return sse2;
#else
  return false;
#endif
}

size_t EncodeFrameWith(FrameEncoder encoder, const uint16_t* pixels, size_t count, uint8_t* out) {
  switch (encoder) {
    case FrameEncoder::kPlain:
      return EncodePlain(pixels, count, out);
    case FrameEncoder::kSse2:
#ifdef REMOTE_HAVE_SSE2_PATH
      if (FrameEncoderRuns(FrameEncoder::kSse2)) return EncodeSse2(pixels, count, out);
#endif
      break;
    case FrameEncoder::kWord:
      break;
  }
  return EncodeScanned<WordScan>(pixels, count, out);
}

size_t EncodeFrame(const uint16_t* pixels, size_t count, uint8_t* out) {
  return EncodeFrameWith(FrameEncoder::kSse2, pixels, count, out);
}

}  // namespace remote
