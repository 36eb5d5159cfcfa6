#pragma once
// The software renderer: a drawing context over a block of 32-bit pixels
// (0xAARRGGBB) that it borrows from a screen back buffer or a mutable image.
#include <cstddef>
#include <cstdint>

#include "com/kestrovane/memory/ArrayReference.h"
#include "java/lang/Object.h"
#include "javax/microedition/lcdui/Font.h"

namespace java::lang {
class String;
}

namespace javax::microedition::lcdui {

class Image;

class Graphics : public java::lang::Object {
 public:
  // Anchor bits.
  static constexpr int HCENTER = 1;
  static constexpr int VCENTER = 2;
  static constexpr int LEFT = 4;
  static constexpr int RIGHT = 8;
  static constexpr int TOP = 16;
  static constexpr int BOTTOM = 32;
  static constexpr int BASELINE = 64;

  // Region transforms of drawRegion.
  static constexpr int TRANS_NONE = 0;
  static constexpr int TRANS_MIRROR_ROT180 = 1;
  static constexpr int TRANS_MIRROR = 2;
  static constexpr int TRANS_ROT180 = 3;
  static constexpr int TRANS_MIRROR_ROT270 = 4;
  static constexpr int TRANS_ROT90 = 5;
  static constexpr int TRANS_ROT270 = 6;
  static constexpr int TRANS_MIRROR_ROT90 = 7;

  int color = 0;
  std::uint32_t pixelValue = 0;
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int translateX = 0;
  int translateY = 0;
  int clipX = 0;
  int clipY = 0;
  int clipRight = 0;
  int clipBottom = 0;
  int colorScheme = 0;
  bool screenTarget = false;
  Reference<Font> font;

  Graphics(std::uint32_t* pixels, int width, int height, int colorScheme, bool screenTarget);
  ~Graphics() override;

  virtual void clipRect(int x, int y, int w, int h);
  virtual void drawArc(int x, int y, int w, int h, int startAngle, int arcAngle);
  virtual void drawChar(unsigned short ch, int x, int y, int anchor);
  virtual void drawChars(com::kestrovane::memory::ArrayReference<unsigned short> chars, int offset, int length, int x,
                         int y, int anchor);
  virtual void drawImage(Reference<Image> image, int x, int y, int anchor, bool opaque = false);
  virtual void drawLine(int x1, int y1, int x2, int y2);
  virtual void drawRect(int x, int y, int w, int h);
  virtual void drawRegion(Reference<Image> image, int xSrc, int ySrc, int w, int h, int transform, int x, int y,
                          int anchor);
  virtual void drawRGB(com::kestrovane::memory::ArrayReference<int> rgb, int offset, int scanlength, int x, int y,
                       int w, int h, bool processAlpha);
  virtual void drawRoundRect(int x, int y, int w, int h, int arcWidth, int arcHeight);
  virtual void drawString(Reference<java::lang::String> str, int x, int y, int anchor);
  virtual void drawSubstring(Reference<java::lang::String> str, int offset, int length, int x, int y, int anchor);
  virtual void drawString(unsigned short* text, int x, int y, int anchor);
  virtual void fillArc(int x, int y, int w, int h, int startAngle, int arcAngle);
  virtual void fillRect(int x, int y, int w, int h);
  virtual void fillRoundRect(int x, int y, int w, int h, int arcWidth, int arcHeight);
  virtual void fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3);
  virtual int getBlueComponent();
  virtual int getClipHeight();
  virtual int getClipWidth();
  virtual int getClipX();
  virtual int getClipY();
  virtual int getColor();
  virtual Reference<Font> getFont();
  virtual int getGreenComponent();
  virtual int getRedComponent();
  virtual int getTranslateX();
  virtual int getTranslateY();
  virtual void setClip(int x, int y, int w, int h);
  virtual void setColor(int c);
  virtual void setColor(int r, int g, int b);
  virtual void setFont(Reference<Font> f);
  virtual void translate(int dx, int dy);

  // Shape helpers in absolute coordinates (translation already applied).
  void drawVerticalLineNoTranslate(int x, int y1, int y2);
  void drawCircle(int cx, int cy, int r, int startAngle, int arcAngle, int dx, int dy);
  void fillCircle(int cx, int cy, int r, int startAngle, int arcAngle, int dx, int dy);
  void drawEllipse(int cx, int cy, int rx, int ry);
  void fillEllipse(int cx, int cy, int rx, int ry);

  // Moves (x, y) by the anchor bits for a box of w by h.
  static void applyAnchor(int& x, int& y, int w, int h, int anchor);

 private:
  // The image operations on a bare source block of srcWidth words per row.
  // srcOpaque: every source word has alpha 255, so rows are copied. inked:
  // the source's Image::inkedBits, or null.
  void drawPixels(const std::uint32_t* src, int srcWidth, int srcHeight, int x, int y, int anchor, bool opaque,
                  bool srcOpaque, const std::uint64_t* inked);
  void drawPixelRegion(const std::uint32_t* src, int srcWidth, int xSrc, int ySrc, int w, int h, int transform, int x,
                       int y, int anchor, bool srcOpaque, const std::uint64_t* inked);
  void drawRGBPixels(const std::uint32_t* rgb, int offset, int scanlength, int x, int y, int w, int h,
                     bool processAlpha);
  // The word a colour write stores on this target.
  std::uint32_t colorWord() const { return screenTarget ? (pixelValue & 0x00FFFFFFu) : pixelValue; }
  void point(int x, int y, std::uint32_t c);
  void span(int y, int a, int b, std::uint32_t c);
  template <bool kFill>
  void ellipse(int cx, int cy, int rx, int ry);
};

// Blocks of pixel words that start on a 64-byte cache line, for the screen's
// back buffer and images: on the screen, whose rows are whole lines, the
// opaque copies then store whole lines wherever a 16-pixel column starts,
// instead of splitting one at each end.
// Not cleared; a block is freed only by deletePixelBlock.
std::uint32_t* newPixelBlock(std::size_t words);
void deletePixelBlock(std::uint32_t* block);

}  // namespace javax::microedition::lcdui
