// The remote display protocol as it appears on the wire: numbers, sizes and
// offsets shared by the device side and the test viewer. Portable: no
// Windows header, so that the encoders and decoders also build natively.
//
// Names in this file:
//   kRemotePort, kDefaultHost, kHelloSize, kProtocolTag, hello block offsets
//   kCommandPrefix, kFrameMessage, kClipboardMessage, header sizes
//   ViewerMessage (the viewer-to-device types), WheelStepIsUp
//   ReadU16, ReadU32, WriteU32 (little-endian helpers)
#pragma once
#include <cstddef>
#include <cstdint>

namespace remote {

// The viewer listens; the device connects to this TCP port.
constexpr uint16_t kRemotePort = 987;
// The name that stands for the desktop computer at the other end of the link.
constexpr wchar_t kDefaultHost[] = L"PPP_PEER";

// Hello block: sent once by the device right after connecting.
constexpr size_t kHelloSize = 304;
constexpr uint32_t kProtocolTag = 0x6A6D6D05;
constexpr size_t kHelloSizeOffset = 0;
constexpr size_t kHelloTagOffset = 4;
constexpr size_t kHelloWidthOffset = 8;
constexpr size_t kHelloHeightOffset = 12;
constexpr size_t kHelloDepthOffset = 16;
constexpr size_t kHelloFourOffset = 20;
constexpr size_t kHelloZeroOffset = 24;
constexpr size_t kHelloPlatformOffset = 28;
constexpr size_t kHelloPlatformSize = 128;
constexpr size_t kHelloOemOffset = 156;
constexpr size_t kHelloOemSize = 128;
constexpr size_t kHelloHostOffset = 284;
constexpr size_t kHelloHostSize = 17;

// Device-to-viewer messages: "CMD", a header of u32 fields, a payload.
constexpr char kCommandPrefix[3] = {'C', 'M', 'D'};
constexpr size_t kCommandPrefixSize = 3;
constexpr uint32_t kFrameMessage = 1001;
constexpr size_t kFrameHeaderSize = 24;  // type, length, x, y, width, height
constexpr uint32_t kClipboardMessage = 1002;
constexpr size_t kClipboardHeaderSize = 12;  // type, 1, length

// Viewer-to-device message types (a u16, then a payload that depends on it).
enum ViewerMessage : uint16_t {
  kPointerMove = 0,
  kPointerDown = 2,
  kPointerUp = 4,
  kKeyDown = 256,
  kKeyUp = 257,
  kSysKeyDown = 260,
  kSysKeyUp = 261,
  kClipboardText = 1025,
  kClipboardRequest = 1026,
  kCloseRequest = 1027,
  kWheelStep = 2048,
};

// Clipboard text from the viewer: a longer text is cut to this many bytes;
// a text of exactly kClipboardWholeLimit bytes is still taken whole.
constexpr size_t kClipboardWholeLimit = 2048;
constexpr size_t kClipboardCutLength = 2047;

// A wheel step scrolls up when the top four bits of its value are clear.
constexpr bool WheelStepIsUp(uint16_t value) { return (value & 0xF000) == 0; }

inline uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void WriteU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace remote
