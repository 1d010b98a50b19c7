/*
 * Writes and parses the handheld's text shortcuts and works out a wave file's playing time from
 * its leading bytes. The functions keep no state and open no files: callers pass the bytes in, and
 * output parameters are written only on success.
 */
#include "device_formats.h"

#include <cstring>

namespace coredll {

std::string FormatShortcut(const std::string& target) {
  return std::to_string(target.size()) + "#" + target;
}

bool ParseShortcut(const char* data, size_t size, std::string* target) {
  if (!data || size > kMaxShortcutFile) return false;
  // At most five digits are taken, so a sixth one fails the '#' test below.
  size_t i = 0;
  while (i < size && i < 5 && data[i] >= '0' && data[i] <= '9') ++i;
  if (i == 0 || i >= size || data[i] != '#') return false;
  size_t begin = i + 1, end = begin;
  while (end < size && data[end] != '\r' && data[end] != '\n' && data[end] != '\0') ++end;
  if (end == begin || end - begin > kMaxShortcutTarget) return false;
  target->assign(data + begin, end - begin);
  return true;
}

namespace {

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

bool WaveDurationMs(const uint8_t* head, size_t headSize, uint64_t fileSize, uint32_t* ms) {
  if (!head || headSize < 12 || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0)
    return false;
  uint32_t byteRate = 0;
  bool haveFormat = false;
  size_t pos = 12;
  while (pos + 8 <= headSize) {
    const uint8_t* chunk = head + pos;
    uint64_t length = Le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16 || pos + 8 + 16 > headSize) return false;
      byteRate = Le32(chunk + 8 + 8);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat || byteRate == 0) return false;
      uint64_t start = pos + 8;
      uint64_t held = fileSize > start ? fileSize - start : 0;
      if (length > held) length = held;
      // The product is taken in 64 bits, since a 32-bit length times 1000 could overflow; 176400
      // bytes at 88200 per second give 2000 ms.
      uint64_t duration = length * 1000 / byteRate;
      *ms = duration > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(duration);
      return true;
    }
    // Chunks are padded to an even length.
    if (length > headSize) return false;
    // A 17-byte chunk advances pos by 8 + 17 + 1 = 26; the check above keeps a huge length from
    // wrapping it.
    pos += 8 + static_cast<size_t>(length) + (length & 1);
  }
  return false;
}

}  // namespace coredll
