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

namespace {

// The number of count digits at text[at], or -1 when one is not a digit.
int Digits(const char* text, size_t at, size_t count) {
  int value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

bool ParseClockText(const char* text, size_t size, ClockFields* fields) {
  // "YYYY-MM-DD HH:MM" is 16 characters, with ":SS" 19.
  if (!text || (size != 16 && size != 19)) return false;
  if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      (size == 19 && text[16] != ':'))
    return false;
  ClockFields f;
  f.year = Digits(text, 0, 4);
  f.month = Digits(text, 5, 2);
  f.day = Digits(text, 8, 2);
  f.hour = Digits(text, 11, 2);
  f.minute = Digits(text, 14, 2);
  f.second = size == 19 ? Digits(text, 17, 2) : 0;
  if (f.year < kClockFirstYear || f.year > kClockLastYear || f.month < 1 || f.month > 12 ||
      f.day < 1 || f.day > DaysInMonth(f.year, f.month) || f.hour < 0 || f.hour > 23 ||
      f.minute < 0 || f.minute > 59 || f.second < 0 || f.second > 59)
    return false;
  *fields = f;
  return true;
}

}  // namespace coredll
