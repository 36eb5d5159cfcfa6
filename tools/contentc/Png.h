#pragma once
// PNG encoding for the bundle's pictures: 8 bits per sample, colour type 2
// (RGB) or 6 (RGBA), not interlaced, one IDAT chunk.
#include <cstdint>
#include <vector>

namespace contentc {

// argb holds width x height pixels, row by row, as 0xAARRGGBB.
std::vector<std::uint8_t> encodePng(int width, int height,
                                    const std::vector<std::uint32_t>& argb,
                                    bool withAlpha);

}  // namespace contentc
