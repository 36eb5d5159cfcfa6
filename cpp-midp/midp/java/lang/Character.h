#pragma once

namespace java::lang {

class Character {
 public:
  // Digit units for radices up to 36, letters in lower case.
  static const unsigned short digits[36];

  // Lowers 'A'..'Z' and U+00C0..U+00DE (U+00D7 too); other units unchanged.
  static unsigned short toLowerCase(unsigned short unit);
};

}  // namespace java::lang
