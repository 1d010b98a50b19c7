// A minimal PNG encoder (8-bit RGB, uncompressed deflate blocks) so that
// screenshots and received frames can be saved as pictures any viewer opens.
// Portable: no Windows header.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace harness {

// Encodes width x height pixels given as rows of R, G, B bytes, top row first.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgb);

// Encodes and writes to path; false when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

}  // namespace harness
