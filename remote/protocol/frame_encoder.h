// The frame encoding: a run-length code over 16-bit pixels. Portable.
//
// Packets, each led by a control byte b:
//   b >= 0x80  run      one pixel follows, repeated (b & 0x7F) + 2 times (2..129)
//   b <  0x80  literal  b + 1 pixels follow (1..128)
// Pixels go out little-endian. Packets are chosen greedily from the left, so
// every encoder below gives the same bytes for the same pixels.
//
// Names in this file:
//   FrameEncoder        the encoder variants
//   MaxEncodedSize      output room a frame can need
//   EncodeFrame         the fastest variant this processor runs
//   EncodeFrameWith     one chosen variant
//   FrameEncoderRuns    whether this processor runs a variant
//   FastestFrameEncoder the variant EncodeFrame uses
#pragma once
#include <cstddef>
#include <cstdint>

namespace remote {

enum class FrameEncoder {
  kPlain,  // the greedy rules step by step, one pixel at a time; the reference
  kWord,   // compares four pixels at once in 64-bit words; any i686 runs it
  kSse2,   // packets read off masks of equal neighbours made with SSE2
  kAvx2,   // the same with AVX2 masks and copies; used when the processor has it
};
constexpr FrameEncoder kFrameEncoders[] = {FrameEncoder::kPlain, FrameEncoder::kWord,
                                           FrameEncoder::kSse2, FrameEncoder::kAvx2};

// Worst case: 2 bytes a pixel, a control byte per 128 pixels and one more.
constexpr size_t MaxEncodedSize(size_t count) { return 2 * count + count / 128 + 1; }

// Encodes count pixels into out (room for MaxEncodedSize(count) bytes);
// returns the number of bytes written.
size_t EncodeFrame(const uint16_t* pixels, size_t count, uint8_t* out);
// The same with a chosen variant; a variant the processor cannot run falls
// back to kWord.
size_t EncodeFrameWith(FrameEncoder encoder, const uint16_t* pixels, size_t count, uint8_t* out);
// True when this processor runs the variant itself.
bool FrameEncoderRuns(FrameEncoder encoder);
// The fastest variant this processor runs.
FrameEncoder FastestFrameEncoder();

}  // namespace remote
