#pragma once
// A small PNG writer for people to look at frames: 8-bit RGB, no filtering,
// stored (uncompressed) DEFLATE blocks. Not for reading anything back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Running CRC-32 (the PNG/zlib polynomial); start with 0.
std::uint32_t crc32Update(std::uint32_t crc, const unsigned char* data, std::size_t n);
// Running Adler-32; start with 1.
std::uint32_t adler32Update(std::uint32_t adler, const unsigned char* data, std::size_t n);

// The PNG file of `width` x `height` 0x??RRGGBB words (top byte ignored),
// rows top to bottom. Empty for a size of 0 or less.
std::vector<unsigned char> encodePng(const std::uint32_t* pixels, int width, int height);
// Writes encodePng's bytes to `path`; false when the file could not be written.
bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height);

}  // namespace host
