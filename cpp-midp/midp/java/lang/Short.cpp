/*
 * Narrows Integer's parse result to 16 bits, so 40000 becomes -25536.
 */
#include "java/lang/Short.h"

#include "java/lang/Integer.h"

namespace java::lang {

short Short::parseShort(Reference<String> text, int radix) {
  return static_cast<short>(Integer::parseInt(text, radix));
}

}  // namespace java::lang
