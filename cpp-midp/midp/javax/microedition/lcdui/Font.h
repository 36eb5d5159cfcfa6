#pragma once
// The device profile's system font: three codes that are stored but never
// interpreted. Every font measures alike, through FontUtils.
#include "com/kestrovane/memory/ArrayReference.h"
#include "java/lang/Object.h"

namespace java::lang {
class String;
}

namespace javax::microedition::lcdui {

class Font : public java::lang::Object {
 public:
  static constexpr int FACE_SYSTEM = 0;
  static constexpr int STYLE_PLAIN = 0;
  static constexpr int SIZE_MEDIUM = 0;

  int face = 0;
  int style = 0;
  int size = 0;

  Font(int face, int style, int size);
  ~Font() override;

  // A new font on every call: fonts are neither shared nor cached.
  static Reference<Font> getFont(int face, int style, int size);
  static Reference<Font> getDefaultFont();

  int getHeight();
  int getBaselinePosition();
  int charWidth(unsigned short ch);
  int charsWidth(com::kestrovane::memory::ArrayReference<unsigned short> chars, int offset, int length);
  int substringWidth(Reference<java::lang::String> str, int offset, int length);
};

}  // namespace javax::microedition::lcdui
