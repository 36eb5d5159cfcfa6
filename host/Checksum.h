#pragma once
// The checksums of the zlib and PNG formats, our own so the host's base needs
// no library.
#include <cstddef>
#include <cstdint>

namespace host {

// Running CRC-32 (the PNG/zlib polynomial); start with 0.
std::uint32_t crc32Update(std::uint32_t crc, const unsigned char* data, std::size_t n);
// The same CRC over the bytes R, G, B of each word 0x??RRGGBB, in order.
std::uint32_t crc32UpdateRgb(std::uint32_t crc, const std::uint32_t* words, std::size_t n);
// Running Adler-32; start with 1.
std::uint32_t adler32Update(std::uint32_t adler, const unsigned char* data, std::size_t n);

}  // namespace host
