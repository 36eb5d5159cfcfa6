/*
 * Measures text through the host's shared text measurer, cutting ranges to the string first;
 * character widths are a constant 0.
 */
#include "javax/microedition/lcdui/FontUtils.h"

#include "host/TextMeasure.h"
#include "java/lang/String.h"

namespace javax::microedition::lcdui {

int FontUtils::getHeight(Font*) {
  static const unsigned short kLetterI[] = {u'I'};
  return host::textMeasure().measure(kLetterI, 1).height;
}

int FontUtils::substringWidth(Font*, Reference<java::lang::String> str, int offset, int length) {
  // Only the part of [offset, offset + length) that lies inside the string.
  const long long available = (str && str->data) ? str->length() : 0;
  const long long begin = offset < 0 ? 0 : offset;
  // Added in 64 bits, so a large offset plus length cannot wrap. With offset -2, length 5 and four
  // units, begin is 0 and end 3.
  long long end = static_cast<long long>(offset) + length;
  if (end > available) end = available;
  // A null string ends here too, as available is 0, so str->data below is not reached.
  if (end <= begin) return host::textMeasure().measure(nullptr, 0).width;
  return host::textMeasure().measure(str->data + begin, static_cast<int>(end - begin)).width;
}

int FontUtils::charWidth(Font*, unsigned short) { return 0; }

int FontUtils::charsWidth(Font*, com::kestrovane::memory::ArrayReference<unsigned short>, int, int) { return 0; }

void FontUtils::drawSubstring(Font*, int, Reference<java::lang::String>, int, int, int, int) {}

}  // namespace javax::microedition::lcdui
