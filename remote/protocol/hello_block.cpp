/*
 * Converts between CHelloInfo and the fixed block of kHelloSize bytes. Building clears the block
 * and then writes numbers and texts at their offsets; parsing checks size and tag before it fills
 * in a field. The two directions mirror each other, so a change to one needs the same change in
 * the other.
 */
#include "hello_block.h"

#include <cstring>

namespace remote {
namespace {

void PutText(uint8_t* field, size_t fieldSize, const std::string& text) {
  // Leaves at least one byte for the terminator but does not write it, so the field must be zeroed
  // beforehand. A 20-character host in the 17-byte field keeps 16 characters.
  const size_t length = text.size() < fieldSize ? text.size() : fieldSize - 1;
  std::memcpy(field, text.data(), length);
}

std::string GetText(const uint8_t* field, size_t fieldSize) {
  size_t length = 0;
  while (length < fieldSize && field[length] != 0) ++length;
  return std::string(reinterpret_cast<const char*>(field), length);
}

}  // namespace

void BuildHelloBlock(const CHelloInfo& info, uint8_t out[kHelloSize]) {
  std::memset(out, 0, kHelloSize);
  WriteU32(out + kHelloSizeOffset, kHelloSize);
  WriteU32(out + kHelloTagOffset, kProtocolTag);
  WriteU32(out + kHelloWidthOffset, info.width);
  WriteU32(out + kHelloHeightOffset, info.height);
  WriteU32(out + kHelloDepthOffset, info.depth);
  WriteU32(out + kHelloFourOffset, 4);
  WriteU32(out + kHelloZeroOffset, 0);
  PutText(out + kHelloPlatformOffset, kHelloPlatformSize, info.platform);
  PutText(out + kHelloOemOffset, kHelloOemSize, info.oem);
  PutText(out + kHelloHostOffset, kHelloHostSize, info.host);
}

int ParseHelloBlock(const uint8_t* data, size_t size, CHelloInfo* info) {
  // The size test comes first so that no read passes the end of data. On 0, info is left
  // untouched.
  if (size != kHelloSize || ReadU32(data + kHelloSizeOffset) != kHelloSize ||
      ReadU32(data + kHelloTagOffset) != kProtocolTag)
    return 0;
  info->width = ReadU32(data + kHelloWidthOffset);
  info->height = ReadU32(data + kHelloHeightOffset);
  info->depth = ReadU32(data + kHelloDepthOffset);
  info->platform = GetText(data + kHelloPlatformOffset, kHelloPlatformSize);
  info->oem = GetText(data + kHelloOemOffset, kHelloOemSize);
  info->host = GetText(data + kHelloHostOffset, kHelloHostSize);
  return 1;
}

}  // namespace remote
