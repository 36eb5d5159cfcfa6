/*
 * Stores the three font codes and hands measuring to FontUtils, passing itself along; the baseline
 * is a fixed 0 and is not measured.
 */
#include "javax/microedition/lcdui/Font.h"

#include "java/lang/String.h"
#include "javax/microedition/lcdui/FontUtils.h"

namespace javax::microedition::lcdui {

Font::Font(int face, int style, int size) : face(face), style(style), size(size) {}

Font::~Font() = default;

Reference<Font> Font::getFont(int face, int style, int size) { return Reference<Font>(new Font(face, style, size)); }

Reference<Font> Font::getDefaultFont() { return getFont(FACE_SYSTEM, STYLE_PLAIN, SIZE_MEDIUM); }

int Font::getHeight() { return FontUtils::getHeight(this); }

int Font::getBaselinePosition() { return 0; }

// FontUtils answers 0 for single characters and character arrays, so of the width methods only
// substringWidth gives a measured value.
int Font::charWidth(unsigned short ch) { return FontUtils::charWidth(this, ch); }

int Font::charsWidth(com::kestrovane::memory::ArrayReference<unsigned short> chars, int offset, int length) {
  return FontUtils::charsWidth(this, chars, offset, length);
}

int Font::substringWidth(Reference<java::lang::String> str, int offset, int length) {
  return FontUtils::substringWidth(this, str, offset, length);
}

}  // namespace javax::microedition::lcdui
