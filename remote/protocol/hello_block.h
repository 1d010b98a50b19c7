// The hello block: what the device tells the viewer about itself right after
// connecting. Portable: the device writes it, the test viewer reads it.
//
// Names in this file:
//   CHelloInfo        the block's fields
//   BuildHelloBlock   fields to the 304 bytes
//   ParseHelloBlock   304 bytes to fields
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "remote_wire.h"

namespace remote {

struct CHelloInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t depth = 0;          // bits per pixel
  std::string platform;        // platform type text, 8-bit
  std::string oem;             // OEM information text, 8-bit
  std::string host;            // the device's network host name
};

// Writes the block; texts longer than their fields are cut so that each
// stays zero-terminated within its field.
void BuildHelloBlock(const CHelloInfo& info, uint8_t out[kHelloSize]);

// Reads a block of size bytes; 1 when it is a whole block with the size and
// tag of this protocol, else 0. Texts end at their terminator or their field.
int ParseHelloBlock(const uint8_t* data, size_t size, CHelloInfo* info);

}  // namespace remote
