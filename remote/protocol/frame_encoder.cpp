#include "frame_encoder.h"

#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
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
  // Emits the run at i whose first known pixels are equal (at least two),
  // measured on from there; returns its length.
  size_t LongRun(size_t i, size_t known) {
    const size_t stretch = known + Scan::CountEqual(p + i + known, p[i], n - i - known);
    if (stretch < kMaxRun) {
      Run(i, stretch);
      return stretch;
    }
    const size_t full = stretch / kMaxRun;
    for (size_t k = 0; k < full; ++k) Run(i, kMaxRun);
    return full * kMaxRun;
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
struct Sse2Neighbours {
  using Scan = Sse2Scan;
  __attribute__((target("sse2"))) static NeighbourMask Equal(const uint16_t* q) {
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
  // Copies 16 pixels (32 bytes).
  __attribute__((target("sse2"))) static void Copy16(uint8_t* to, const uint16_t* from) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), b);
  }
};

#define REMOTE_AVX2 __attribute__((target("avx2,bmi,bmi2")))

// Long runs measured sixty-four pixels a step; long literals as with SSE2.
struct Avx2Scan : Sse2Scan {
  REMOTE_AVX2 static unsigned SameMask(const uint16_t* q, __m256i fill) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
    return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(v, fill)));
  }
  REMOTE_AVX2 static size_t CountEqual(const uint16_t* q, uint16_t value, size_t limit) {
    const __m256i fill = _mm256_set1_epi16(static_cast<short>(value));
    size_t k = 0;
    for (; k + 64 <= limit; k += 64) {
      const unsigned all = SameMask(q + k, fill) & SameMask(q + k + 16, fill) & SameMask(q + k + 32, fill) &
                           SameMask(q + k + 48, fill);
      if (all != 0xFFFFFFFFu) break;
    }
    for (; k + 16 <= limit; k += 16) {
      const unsigned same = SameMask(q + k, fill);
      if (same != 0xFFFFFFFFu) return k + static_cast<size_t>(__builtin_ctz(~same)) / 2;
    }
    if (k < limit && limit >= 16) {
      // The last few pixels: one more look that overlaps the ones seen.
      const size_t from = limit - 16;
      const unsigned same = SameMask(q + from, fill) | ((1u << (2 * (k - from))) - 1);
      return same == 0xFFFFFFFFu ? limit : from + static_cast<size_t>(__builtin_ctz(~same)) / 2;
    }
    while (k < limit && q[k] == value) ++k;
    return k;
  }
};

struct Avx2Neighbours {
  using Scan = Avx2Scan;
  REMOTE_AVX2 static NeighbourMask Equal(const uint16_t* q) {
    NeighbourMask mask = 0;
    for (size_t c = 0; c < kMaskBits / 32; ++c) {
      const uint16_t* r = q + 32 * c;
      const __m256i lo = _mm256_cmpeq_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r)),
                                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + 1)));
      const __m256i hi = _mm256_cmpeq_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + 16)),
                                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + 17)));
      // The pack interleaves the two halves' 128-bit lanes; the permute puts them in order.
      const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi16(lo, hi), 0xD8);
      const NeighbourMask bits = static_cast<uint32_t>(_mm256_movemask_epi8(packed));
      mask |= bits << (32 * c);
    }
    return mask;
  }
  REMOTE_AVX2 static void Copy16(uint8_t* to, const uint16_t* from) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
  }
};

// Packets read off the bits of equal neighbours, a word's width of pixels at
// a time. With e[j] meaning p[j] == p[j + 1], and no packet at its length
// limit, a packet starts at j exactly when e[j - 1] is clear and e[j] or
// e[j - 2] is set: a run starts where equal neighbours begin, a literal right
// after a run's last pixel. So the starts of a whole word of pixels come out
// of a few shifts, and each packet is one step: its length is the distance
// to the next start, its kind the bit e at its own start. A packet that
// reaches its limit (a long run, a literal of 127 or more) is scanned instead,
// and the word bits start again after it.
template <class Neighbours>
struct CStartsEncoder {
  CScannedEncoder<typename Neighbours::Scan> e;

  CStartsEncoder(const uint16_t* p, size_t n, uint8_t* out) : e(p, n, out) {}

  // The packet at s of length pixels; a run when run is 1. Written without
  // a branch on its kind: a run is a control byte and the first pixel of
  // the copy.
  __attribute__((always_inline)) inline void Emit(size_t s, size_t length, NeighbourMask run) {
    uint8_t* o = e.o;
    const size_t literal = length & (static_cast<size_t>(run) - 1);  // 0 for a run
    o[0] = static_cast<uint8_t>(length - 1 + (run << 7) - run);
    Neighbours::Copy16(o + 1, e.p + s);
    // A literal is short: the rest of it, if any, goes in a few more plain steps.
#pragma GCC unroll 1
    for (size_t k = 16; k < literal; k += 16) Neighbours::Copy16(o + 1 + 2 * k, e.p + s + k);
    e.o = o + 1 + 2 * (literal | run);
  }

  size_t Encode(uint8_t* out) {
    const uint16_t* p = e.p;
    const size_t n = e.n;
    // The word bits need kMaskBits + 1 pixels, and a packet's copy reads up
    // to 15 pixels and writes up to 30 bytes past its end.
    constexpr size_t kMargin = kMaskBits + 32;
    size_t s = 0;  // where the packet not yet written starts
    while (n - s >= kMargin) {
      // e[s - 1] clear and e[s - 2] set: a packet starts at s.
      NeighbourMask before = static_cast<NeighbourMask>(1) << (kMaskBits - 2);
      size_t base = s;
      NeighbourMask run = 2;  // the kind of the packet at s, once known
      bool scanned = false;
      size_t same = 0;  // for a long run: how many pixels from s are known to be equal
      while (!scanned && base + kMargin <= n) {
        const NeighbourMask equal = Neighbours::Equal(p + base);
        NeighbourMask starts = ~((equal << 1) | (before >> (kMaskBits - 1))) &
                               (equal | (equal << 2) | (before >> (kMaskBits - 2)));
        before = equal;
        if (run == 2) {
          run = equal & 1;
          starts &= starts - 1;
        }
        while (starts) {
          const size_t bit = LowestBit(starts);
          starts &= starts - 1;
          const size_t length = base + bit - s;
          // Over 126 pixels for a literal, over 129 for a run; reckoned
          // without a branch on the kind.
          if (length > kMaxLiteral - 2 + 3 * run) {
            scanned = true;
            same = run ? length : 0;
            break;
          }
          Emit(s, length, run);
          s += length;
          run = (equal >> bit) & 1;
        }
        base += kMaskBits;
        // A packet growing past its limit is scanned as it stands; a run
        // that has not ended is equal pixels up to here.
        if (!scanned && base - s >= kMaxLiteral - 1) {
          scanned = true;
          same = run ? base - s : 0;
        }
      }
      if (!scanned) break;
      s += same ? e.LongRun(s, same) : e.ScanPacket(s);
    }
    return e.Finish(s, out);
  }
};

__attribute__((target("sse2"))) size_t EncodeSse2(const uint16_t* p, size_t n, uint8_t* out) {
  return CStartsEncoder<Sse2Neighbours>(p, n, out).Encode(out);
}

// Flattened, so that every step is compiled for AVX2 inside it.
__attribute__((target("avx2,bmi,bmi2"), flatten)) size_t EncodeAvx2(const uint16_t* p, size_t n, uint8_t* out) {
  return CStartsEncoder<Avx2Neighbours>(p, n, out).Encode(out);
}
#endif

}  // namespace

bool FrameEncoderRuns(FrameEncoder encoder) {
  if (encoder != FrameEncoder::kSse2 && encoder != FrameEncoder::kAvx2) return true;
#ifdef REMOTE_HAVE_SSE2_PATH
  // The processor is asked once; a static 32-bit Windows program gets no
  // start-up call that would have done it. The check of AVX2 includes the
  // system's saving of its registers.
  static const bool sse2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2") != 0;
  }();
  static const bool avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
  }();
  return encoder == FrameEncoder::kSse2 ? sse2 : avx2;
#else
  return false;
#endif
}

size_t EncodeFrameWith(FrameEncoder encoder, const uint16_t* pixels, size_t count, uint8_t* out) {
  switch (encoder) {
    case FrameEncoder::kPlain:
      return EncodePlain(pixels, count, out);
    case FrameEncoder::kAvx2:
#ifdef REMOTE_HAVE_SSE2_PATH
      if (FrameEncoderRuns(FrameEncoder::kAvx2)) return EncodeAvx2(pixels, count, out);
#endif
      break;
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

FrameEncoder FastestFrameEncoder() {
  static const FrameEncoder fastest = FrameEncoderRuns(FrameEncoder::kAvx2)   ? FrameEncoder::kAvx2
                                      : FrameEncoderRuns(FrameEncoder::kSse2) ? FrameEncoder::kSse2
                                                                              : FrameEncoder::kWord;
  return fastest;
}

size_t EncodeFrame(const uint16_t* pixels, size_t count, uint8_t* out) {
  return EncodeFrameWith(FastestFrameEncoder(), pixels, count, out);
}

}  // namespace remote
