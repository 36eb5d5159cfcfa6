#pragma once
// Conversions between 32-bit integers and text.
#include "java/lang/String.h"

namespace java::lang {

class Integer {
 public:
  static Reference<String> toString(int value, int radix);
  static Reference<String> toString(int value);
  // Never fails: units that are not digits of the radix count as 0, a
  // leading '-' is the only sign, and the arithmetic wraps.
  static int parseInt(Reference<String> text, int radix);
  static int parseInt(Reference<String> text);
};

}  // namespace java::lang
