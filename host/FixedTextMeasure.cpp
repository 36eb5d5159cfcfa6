/*
 * Sorts each unit by range and character into a fixed advance, then sums these into a string's
 * extent.
 */
#include "host/FixedTextMeasure.h"

#include <cstdint>

namespace host {

int FixedTextMeasure::advance64(unsigned short unit) {
  if (unit < 0x20) return 0;
  if (unit >= 0x7F) return 384;
  switch (unit) {
    case ' ':
      return 178;
    case 'i': case 'j': case 'l': case 'I': case '.': case ',':
    case ':': case ';': case '\'': case '!': case '|':
      return 144;
    case 'm': case 'w': case 'M': case 'W': case '@':
      return 544;
    default:
      break;
  }
  if (unit >= '0' && unit <= '9') return 356;
  // I, M and W have already returned from the switch.
  if (unit >= 'A' && unit <= 'Z') return 428;
  return 352;
}

TextExtent FixedTextMeasure::measure(const unsigned short* units, int count) {
  // 64 bits wide, since an int would overflow after about 3.9 million units of 544.
  std::int64_t sum = 0;
  for (int i = 0; i < count; ++i) sum += advance64(units[i]);
  return TextExtent{static_cast<int>(sum / 64), kHeight};
}

}  // namespace host
