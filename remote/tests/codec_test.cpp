// The frame encoding and the viewer-message decoder, natively.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "frame_decoder.h"
#include "frame_encoder.h"
#include "hello_block.h"
#include "viewer_messages.h"

namespace {

using remote::FrameEncoder;

// One byte beyond the worst-case size holds 0xCD, so an encoder that writes one too far is caught.
// The result is cut to the size the encoder reported.
std::vector<uint8_t> Encode(FrameEncoder encoder, const std::vector<uint16_t>& pixels) {
  std::vector<uint8_t> out(remote::MaxEncodedSize(pixels.size()) + 1, 0xCD);
  const size_t size = remote::EncodeFrameWith(encoder, pixels.data(), pixels.size(), out.data());
  EXPECT_LE(size, remote::MaxEncodedSize(pixels.size()));
  EXPECT_EQ(0xCD, out[remote::MaxEncodedSize(pixels.size())]) << "guard byte overwritten";
  out.resize(size);
  return out;
}

const char* Name(FrameEncoder e) {
  switch (e) {
    case FrameEncoder::kPlain:
      return "plain";
    case FrameEncoder::kWord:
      return "word";
    case FrameEncoder::kSse2:
      return "sse2";
    case FrameEncoder::kAvx2:
      return "avx2";
  }
  return "?";
}

// A run packet holds 2 to 129 equal pixels: a byte of 0x80 + (count - 2), then the pixel, low byte
// first. 240 * 320 = 76800 = 595 * 129 + 45, which makes 596 packets of 3 bytes, 1788 in all; the
// last begins with 0x80 + 43 = 0xAB.
TEST(FrameEncoderTest, FlatScreenIs595FullRunsAndOneOf45) {
  const std::vector<uint16_t> flat(240 * 320, 0x1234);
  for (FrameEncoder e : remote::kFrameEncoders) {
    SCOPED_TRACE(Name(e));
    const std::vector<uint8_t> bytes = Encode(e, flat);
    ASSERT_EQ(1788u, bytes.size());
    for (size_t i = 0; i < 595; ++i) {
      ASSERT_EQ(0xFF, bytes[3 * i]) << "packet " << i;
      ASSERT_EQ(0x34, bytes[3 * i + 1]);
      ASSERT_EQ(0x12, bytes[3 * i + 2]);
    }
    EXPECT_EQ(0xAB, bytes[1785]);
  }
}

// A literal packet holds 1 to 128 pixels: a byte of count - 1, then two bytes per pixel. In the
// first case 1 and 2 differ and form a literal headed 0x01, and the three 3s a run headed 0x81.
// Two equal pixels are enough to end a literal, as in 4, 5, 5.
TEST(FrameEncoderTest, SmallRowsGiveTheGreedyPackets) {
  const struct {
    const char* what;
    std::vector<uint16_t> pixels;
    std::vector<uint8_t> bytes;
  } kCases[] = {
      {"literal then run", {1, 2, 3, 3, 3}, {0x01, 1, 0, 2, 0, 0x81, 3, 0}},
      {"two different at the end", {7, 7, 7, 1, 2}, {0x81, 7, 0, 0x01, 1, 0, 2, 0}},
      {"one pixel left after a run", {5, 5, 6}, {0x80, 5, 0, 0x00, 6, 0}},
      {"one pixel before a run", {4, 5, 5}, {0x00, 4, 0, 0x80, 5, 0}},
      {"single pixel", {9}, {0x00, 9, 0}},
      {"two equal", {9, 9}, {0x80, 9, 0}},
      {"empty", {}, {}},
  };
  for (const auto& c : kCases) {
    for (FrameEncoder e : remote::kFrameEncoders) {
      SCOPED_TRACE(std::string(c.what) + " / " + Name(e));
      EXPECT_EQ(c.bytes, Encode(e, c.pixels));
    }
  }
}

TEST(FrameEncoderTest, RunsAndLiteralsSplitAtTheirLimits) {
  std::vector<uint16_t> run130(130, 3);  // a full run, then one pixel alone
  std::vector<uint16_t> lit129;           // a full literal, then one alone
  for (uint16_t i = 0; i < 129; ++i) lit129.push_back(i);
  std::vector<uint16_t> lit128eq = lit129;  // the 128th and 129th equal: not looked at
  lit128eq[128] = lit128eq[127];
  for (FrameEncoder e : remote::kFrameEncoders) {
    SCOPED_TRACE(Name(e));
    std::vector<uint8_t> b = Encode(e, run130);
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 3, 0, 0x00, 3, 0}), b);
    b = Encode(e, lit129);
    // A header and 128 pixels of 2 bytes, then a packet of one pixel: 260 bytes, with the second
    // header at 257.
    ASSERT_EQ(1u + 256 + 3, b.size());
    EXPECT_EQ(0x7F, b[0]);
    EXPECT_EQ(0x00, b[257]);
    b = Encode(e, lit128eq);
    ASSERT_EQ(1u + 256 + 3, b.size());
    EXPECT_EQ(0x7F, b[0]);
    EXPECT_EQ(0x00, b[257]);
    EXPECT_EQ(127, b[258]);
  }
}

// Frames of many shapes: every variant gives the reference bytes, the
// viewer's decoder gives the pixels back, the worst case fits its room.
TEST(FrameEncoderTest, VariantsAgreeAndDecodeBack) {
  std::mt19937 rng(7);
  std::vector<std::vector<uint16_t>> frames;
  std::vector<uint16_t> alternating(240 * 320);
  for (size_t i = 0; i < alternating.size(); ++i) alternating[i] = i & 1;
  frames.push_back(alternating);
  for (int palette : {2, 3, 16, 65536}) {
    for (size_t size : {size_t(3), size_t(127), size_t(300), size_t(240 * 320)}) {
      std::vector<uint16_t> f(size);
      for (auto& px : f) px = static_cast<uint16_t>(rng() % palette);
      frames.push_back(f);
    }
  }
  // Long stretches of one colour, of lengths around whole numbers of full runs.
  for (size_t stretch : {size_t(129), size_t(130), size_t(258), size_t(259), size_t(260), size_t(1000)}) {
    std::vector<uint16_t> f;
    while (f.size() < 240 * 320) {
      f.insert(f.end(), stretch + rng() % 3, static_cast<uint16_t>(rng() % 4));
      f.push_back(static_cast<uint16_t>(rng()));
    }
    frames.push_back(f);
  }
  // Literals of lengths around their limit, each ended by an equal pair or
  // triple, at every offset against the encoders' words of 32 and 64 pixels.
  {
    std::vector<uint16_t> f;
    uint16_t next = 1;
    while (f.size() < 240 * 320) {
      const size_t literal = 124 + rng() % 7;
      for (size_t i = 0; i < literal; ++i) f.push_back(next++);
      f.insert(f.end(), 2 + rng() % 2, next++);
    }
    frames.push_back(f);
  }
  for (size_t n = 0; n < frames.size(); ++n) {
    SCOPED_TRACE(n);
    const std::vector<uint16_t>& f = frames[n];
    const std::vector<uint8_t> plain = Encode(FrameEncoder::kPlain, f);
    for (FrameEncoder e : remote::kFrameEncoders) {
      SCOPED_TRACE(Name(e));
      EXPECT_EQ(plain, Encode(e, f));
    }
    std::vector<uint16_t> back(f.size() + 1, 0xBEEF);
    ASSERT_EQ(1, viewer::DecodeFrame(plain.data(), plain.size(), back.data(), f.size()));
    EXPECT_EQ(0xBEEF, back[f.size()]);
    back.pop_back();
    EXPECT_EQ(f, back);
  }
  for (FrameEncoder e : remote::kFrameEncoders)
    EXPECT_EQ(remote::MaxEncodedSize(240 * 320), Encode(e, alternating).size() + 1) << Name(e);
}

TEST(FrameDecoderTest, RejectsCutAndMisfittingPayloads) {
  // Packets must fill the pixel count exactly. 0x81 announces a run but only half its pixel
  // follows; 0x02 promises three pixels and brings two; 0xFF is 129 pixels for a count of 128;
  // 0x80 gives 2 of 3; 0x03 gives 4 where 3 fit.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t count;
  } kCases[] = {
      {"run without its pixel", {0x81, 3}, 3},
      {"literal cut short", {0x02, 1, 0, 2, 0}, 3},
      {"too many pixels", {0xFF, 1, 0}, 128},
      {"too few pixels", {0x80, 1, 0}, 3},
      {"literal past the end", {0x03, 1, 0, 2, 0, 3, 0, 4, 0}, 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<uint16_t> out(c.count + 1, 0xBEEF);
    EXPECT_EQ(0, viewer::DecodeFrame(c.bytes.data(), c.bytes.size(), out.data(), c.count));
    EXPECT_EQ(0xBEEF, out[c.count]);
  }
}

// Writes every call as a line of text.
class RecordingHandler : public remote::CViewerHandler {
 public:
  std::vector<std::string> calls;
  void OnPointer(uint16_t type, uint16_t x, uint16_t y) override {
    calls.push_back("pointer " + std::to_string(type) + " " + std::to_string(x) + " " + std::to_string(y));
  }
  void OnKey(uint16_t type, uint16_t key) override {
    calls.push_back("key " + std::to_string(type) + " " + std::to_string(key));
  }
  void OnWheel(uint16_t value) override {
    calls.push_back(std::string("wheel ") + (remote::WheelStepIsUp(value) ? "up" : "down"));
  }
  void OnClipboardText(const char* text, size_t length) override {
    // The full length is recorded, but at most 8 characters of the text, which keeps failure
    // output short.
    calls.push_back("text " + std::to_string(length) + " " + std::string(text, length > 8 ? 8 : length));
  }
  void OnRequest(uint16_t type) override { calls.push_back("request " + std::to_string(type)); }
};

void Put16(std::vector<uint8_t>& s, uint16_t v) {
  s.push_back(static_cast<uint8_t>(v));
  s.push_back(static_cast<uint8_t>(v >> 8));
}

// Three 16-bit values come first, the type, a 0 and the length in bytes, so the message is 6 +
// length bytes long.
std::vector<uint8_t> ClipboardMessage(uint16_t length, char fill) {
  std::vector<uint8_t> s;
  Put16(s, remote::kClipboardText);
  Put16(s, 0);
  Put16(s, length);
  s.insert(s.end(), length, static_cast<uint8_t>(fill));
  return s;
}

std::vector<std::string> ReadAll(const std::vector<uint8_t>& stream) {
  remote::CMemorySource source(stream.data(), stream.size());
  RecordingHandler h;
  // ReadViewerMessage returns false once the stream is used up; the bound ends the loop should
  // that fail to happen.
  for (int guard = 0; guard < 100000 && remote::ReadViewerMessage(source, h); ++guard) {
  }
  return h.calls;
}

TEST(ViewerMessagesTest, EveryTypeReadsItsPayload) {
  std::vector<uint8_t> s;
  for (uint16_t t : {0, 2, 4}) {
    Put16(s, t);
    Put16(s, 100 + t);
    Put16(s, 200 + t);
  }
  for (uint16_t t : {256, 257, 260, 261}) {
    Put16(s, t);
    Put16(s, 13);
  }
  Put16(s, 5);  // unknown: no payload, the next u16 is the next type
  Put16(s, 2048);
  // The direction turns between the two values used here: 0x0FFF is up, 0x1000 is down.
  Put16(s, 0x0FFF);
  Put16(s, 2048);
  Put16(s, 0x1000);
  for (uint16_t t : {1026, 1027}) {
    Put16(s, t);
    Put16(s, 0xAAAA);
    Put16(s, 0xAAAA);
  }
  const std::vector<uint8_t> text = ClipboardMessage(5, 'h');
  s.insert(s.end(), text.begin(), text.end());
  EXPECT_EQ((std::vector<std::string>{"pointer 0 100 200", "pointer 2 102 202", "pointer 4 104 204",
                                      "key 256 13", "key 257 13", "key 260 13", "key 261 13",
                                      "wheel up", "wheel down", "request 1026", "request 1027",
                                      "text 5 hhhhh"}),
            ReadAll(s));
}

TEST(ViewerMessagesTest, LongClipboardTextsAreCutAndTheNextMessageFollows) {
  // Up to 2048 bytes are kept whole, but a longer text is cut to 2047, not 2048. The key message
  // behind it shows that the rest of the text was read off the stream.
  const struct {
    uint16_t length;
    size_t kept;
  } kCases[] = {{0, 0}, {2047, 2047}, {2048, 2048}, {2049, 2047}, {3000, 2047}, {65535, 2047}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.length);
    std::vector<uint8_t> s = ClipboardMessage(c.length, 'x');
    Put16(s, 257);
    Put16(s, 40);
    const std::vector<std::string> calls = ReadAll(s);
    ASSERT_EQ(2u, calls.size());
    // The search starts behind the word and its space, so what is compared is the word and the
    // length alone.
    EXPECT_EQ("text " + std::to_string(c.kept), calls[0].substr(0, calls[0].find(' ', 5)));
    EXPECT_EQ("key 257 40", calls[1]);
  }
}

TEST(ViewerMessagesTest, StreamCutAtEveryByteHandsOnOnlyWholeMessages) {
  std::vector<uint8_t> s;
  Put16(s, 2);
  Put16(s, 1);
  Put16(s, 2);
  const std::vector<uint8_t> text = ClipboardMessage(3000, 'y');
  s.insert(s.end(), text.begin(), text.end());
  Put16(s, 256);
  Put16(s, 38);
  // The messages end at 6, 3012 and 3016 bytes. Cut at 3011, only the pointer message counts,
  // although the 2047 bytes of text that would be kept have all arrived.
  const size_t ends[] = {6, 6 + text.size(), s.size()};
  for (size_t cut = 0; cut <= s.size(); ++cut) {
    const std::vector<uint8_t> part(s.begin(), s.begin() + cut);
    size_t whole = 0;
    while (whole < 3 && ends[whole] <= cut) ++whole;
    ASSERT_EQ(whole, ReadAll(part).size()) << "cut at " << cut;
  }
}

// The hello block's bytes, written out from the byte layout alone (not from
// the constants the builder uses), so that a wrong offset or tag shows.
TEST(HelloBlockTest, BytesFollowTheLayout) {
  remote::CHelloInfo info;
  info.width = 0x01020304;
  info.height = 320;
  info.depth = 16;
  info.platform = std::string(200, 'P');  // longer than its field: cut within it
  info.oem = "OEM";
  info.host = "host-name-longer-than-17";
  uint8_t block[304];
  std::memset(block, 0xCC, sizeof block);  // every byte must be written
  remote::BuildHelloBlock(info, block);

  std::vector<uint8_t> expected(304, 0);
  const uint8_t head[] = {0x30, 0x01, 0, 0,  0x05, 0x6D, 0x6D, 0x6A, 0x04, 0x03, 0x02, 0x01, 0x40, 0x01,
                          0,    0,    0x10, 0, 0,    0,    4,    0,    0,    0,    0,    0,    0,    0};
  std::memcpy(expected.data(), head, sizeof head);
  for (int i = 28; i < 28 + 127; ++i) expected[i] = 'P';  // byte 155 stays 0
  std::memcpy(expected.data() + 156, "OEM", 3);
  std::memcpy(expected.data() + 284, "host-name-longer", 16);  // 17 bytes with the zero at 300
  EXPECT_EQ(expected, std::vector<uint8_t>(block, block + 304));
  for (int i = 301; i < 304; ++i) EXPECT_EQ(0, block[i]) << i;

  remote::CHelloInfo back;
  ASSERT_EQ(1, remote::ParseHelloBlock(block, sizeof block, &back));
  EXPECT_EQ(std::string(127, 'P'), back.platform);
  EXPECT_EQ("OEM", back.oem);
  EXPECT_EQ("host-name-longer", back.host);
}

}  // namespace
