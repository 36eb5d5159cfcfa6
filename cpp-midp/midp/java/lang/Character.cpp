/*
 * Digit units indexed by digit value, and case lowering by a fixed offset.
 */
#include "java/lang/Character.h"

namespace java::lang {

const unsigned short Character::digits[36] = {
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h',
    'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z'};

unsigned short Character::toLowerCase(unsigned short unit) {
  // In both ranges a letter's lower case lies 0x20 higher: 0x41 gives 0x61, 0xC0 gives 0xE0.
  if ((unit >= 0x41 && unit <= 0x5A) || (unit >= 0xC0 && unit <= 0xDE)) {
    return static_cast<unsigned short>(unit + 0x20);
  }
  return unit;
}

}  // namespace java::lang
