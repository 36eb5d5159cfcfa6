#pragma once
// A small PNG writer for people to look at frames: 8-bit RGB, no filtering,
// compressed with zlib at its fastest level. Not for reading anything back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/Checksum.h"

namespace host {

// The PNG file of `width` x `height` 0x??RRGGBB words (top byte ignored),
// rows top to bottom. Empty for a size of 0 or less.
std::vector<unsigned char> encodePng(const std::uint32_t* pixels, int width, int height);
// The most bytes encodePng can give for a picture of that size.
std::size_t largestPng(int width, int height);
// Writes encodePng's bytes to `path`; false when the file could not be
// written, with errno telling why.
bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height);

}  // namespace host
