#pragma once
// A frame's Graphics that paints as usual and keeps a list of what was
// asked of it: outfits (read back from the identifiable art's colours),
// the canvas copy, rectangles, triangles and ellipses, each with the colour
// set and the coordinates given (translation not applied); and the texts of
// the platform fonts, with their font (told by its ink, see
// recordedFonts) and place on the screen (translation applied).
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "game/IdentifiableArt.h"
#include "game/TextFixtures.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"

namespace draw_recorder {

using defaultpkg::AppQELplim;
using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::Image;

struct Call {
  enum Kind { OUTFIT, CANVAS, RECT, TRIANGLE, ELLIPSE } kind;
  int outfit = -1, frame = -1;
  std::vector<int> at;  // x, y (and w, h, or the triangle's six numbers)
  int color = 0;
};

struct Text {
  int font;
  std::string text;
  int x, y, anchor;
  bool operator==(const Text& o) const {
    return font == o.font && text == o.text && x == o.x && y == o.y && anchor == o.anchor;
  }
};
inline std::ostream& operator<<(std::ostream& os, const Text& t) {
  return os << "font " << t.font << " \"" << t.text << "\" at (" << t.x << ", " << t.y << ") anchor " << t.anchor;
}

// Font f a platform font of ink FONT_INK + f, so that each recorded text
// tells its font.
constexpr int FONT_INK = 0xE0A000;
inline const char* recordedFonts() {
  texttest::FontFile f;
  f.fonts.resize(13);
  for (int k = 0; k < 13; ++k) f.fonts[static_cast<std::size_t>(k)].record = {0, 0, FONT_INK >> 16, FONT_INK >> 8 & 0xFF, k, 0, 0};
  return texttest::parse(f.bytes());
}
// Where a platform font's text asked for at (x, y) centred (anchor 3) is
// drawn from: its top, half its height above.
inline Text centredText(int font, const std::string& t, int x, int y) {
  return {font, t, x, y - AppQELplim::_systemFonts[font]->getHeight() / 2, Graphics::HCENTER | Graphics::TOP};
}

class RecordingGraphics : public Graphics {
 public:
  explicit RecordingGraphics(Reference<Image> target)
      : Graphics(target->pixels, target->width, target->height, target->colorScheme, false) {}

  void drawRegion(Reference<Image> image, int xSrc, int ySrc, int w, int h, int transform, int x, int y,
                  int anchor) override {
    outfit(image, xSrc, ySrc, x, y);
    Graphics::drawRegion(image, xSrc, ySrc, w, h, transform, x, y, anchor);
  }
  void drawImage(Reference<Image> image, int x, int y, int anchor, bool opaque) override {
    if (image.get() == AppQELplim::_canvas.get()) {
      calls.push_back({Call::CANVAS, -1, -1, {x, y, getClipX(), getClipY(), getClipWidth(), getClipHeight()}, color});
    } else {
      outfit(image, 0, 0, x, y);
    }
    Graphics::drawImage(image, x, y, anchor, opaque);
  }
  void drawRect(int x, int y, int w, int h) override {
    calls.push_back({Call::RECT, -1, -1, {x, y, w, h}, color & 0xFFFFFF});
    Graphics::drawRect(x, y, w, h);
  }
  void fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) override {
    calls.push_back({Call::TRIANGLE, -1, -1, {x1, y1, x2, y2, x3, y3}, color & 0xFFFFFF});
    Graphics::fillTriangle(x1, y1, x2, y2, x3, y3);
  }
  void fillArc(int x, int y, int w, int h, int start, int arc) override {
    calls.push_back({Call::ELLIPSE, -1, -1, {x, y, w, h}, color & 0xFFFFFF});
    Graphics::fillArc(x, y, w, h, start, arc);
  }

  std::vector<Call> of(Call::Kind kind) const {
    std::vector<Call> out;
    for (const Call& c : calls) {
      if (c.kind == kind) out.push_back(c);
    }
    return out;
  }
  void drawSubstring(Reference<java::lang::String> s, int offset, int length, int x, int y, int anchor) override {
    std::string t;
    for (int i = offset; i < offset + length; ++i) t += static_cast<char>(s->charAt(i));
    texts.push_back({(getColor() & 0xFFFFFF) - FONT_INK, t, x + getTranslateX(), y + getTranslateY(), anchor});
    Graphics::drawSubstring(s, offset, length, x, y, anchor);
  }
  std::vector<Call> calls;
  std::vector<Text> texts;

 private:
  void outfit(const Reference<Image>& image, int sx, int sy, int x, int y) {
    const std::uint32_t rgb = image->pixels[sy * image->width + sx] & 0xFFFFFF;
    calls.push_back({Call::OUTFIT, identifiable_art::idOf(rgb), identifiable_art::frameOf(rgb), {x, y}, color});
  }
};

}  // namespace draw_recorder
