#pragma once
// Fonts of the application's own kinds, beside the bitmap and system fonts.
#include "com/kestrovane/memory/Reference.h"
#include "java/lang/String.h"
#include "javax/microedition/lcdui/Graphics.h"

namespace defaultpkg {

class IFontSupport {
 public:
  virtual ~IFontSupport() = default;
  // Each returns the pen advance or width in pixels.
  virtual int drawString_CustomFont(int font, Reference<javax::microedition::lcdui::Graphics> g,
                                     Reference<java::lang::String> text, int offset, int count, int x, int y,
                                     int anchor) = 0;
  virtual int charWidth_CustomFont(int font, unsigned short c) = 0;
  virtual int stringWidth_CustomFont(int font, Reference<java::lang::String> text, int offset, int length) = 0;
  virtual int drawString_coloredFont(Reference<javax::microedition::lcdui::Graphics> g, Reference<java::lang::String> text,
                                     int offset, int count, int x, int y, int anchor) = 0;
};

}  // namespace defaultpkg
