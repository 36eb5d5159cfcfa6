#pragma once
// The contrast ratio of two colours (1 to 21) from their relative
// luminance, for tests of what stays readable over what.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace test_support {

// Relative luminance of a 0xRRGGBB colour.
inline double luminance(std::uint32_t rgb) {
  auto lin = [](std::uint32_t c) {
    double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(rgb >> 16 & 255) + 0.7152 * lin(rgb >> 8 & 255) + 0.0722 * lin(rgb & 255);
}

inline double contrast(std::uint32_t a, std::uint32_t b) {
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace test_support
