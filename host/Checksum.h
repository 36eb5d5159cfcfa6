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
// Which CRC loops run: carry-less multiplication where the processor has it
// (chosen at run time), else the tables. Both give the same values; a test
// forces the tables to compare them on one machine.
enum class CrcPath { Tables = 0, CarryLess = 1 };
CrcPath crcBestPath();
// Uses `path`, or the tables when the machine lacks it.
void crcUsePath(CrcPath path);
// Running Adler-32; start with 1.
std::uint32_t adler32Update(std::uint32_t adler, const unsigned char* data, std::size_t n);

}  // namespace host
