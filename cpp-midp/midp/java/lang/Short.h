#pragma once
#include "java/lang/String.h"

namespace java::lang {

class Short {
 public:
  // parseInt in the same radix, keeping the low 16 bits as a signed value.
  static short parseShort(Reference<String> text, int radix);
};

}  // namespace java::lang
