#pragma once
// The platform side of the system font: measures with the host's 10-point
// system font and draws nothing. None of these looks at the font it is given,
// so a null font measures like any other.
#include "com/kestrovane/memory/ArrayReference.h"
#include "java/lang/Object.h"

namespace java::lang {
class String;
}

namespace javax::microedition::lcdui {

class Font;

class FontUtils {
 public:
  // The line height of "I".
  static int getHeight(Font* font);
  // The width of `length` units of str from unit `offset`, measured as one
  // string. The range is cut to the string, so nothing outside it is read.
  static int substringWidth(Font* font, Reference<java::lang::String> str, int offset, int length);
  static int charWidth(Font* font, unsigned short ch);
  static int charsWidth(Font* font, com::kestrovane::memory::ArrayReference<unsigned short> chars, int offset,
                        int length);
  static void drawSubstring(Font* font, int color, Reference<java::lang::String> str, int offset, int length, int x,
                            int y);
};

}  // namespace javax::microedition::lcdui
