#pragma once
// A game painting the world into a 320 x 480 image through a recording
// context: every primitive and every outfit drawn is logged, then drawn. The
// outfits come from identifiable art: outfit i, cell f is a flat square of
// colour i << 16 | 16 f, so a drawn image tells its outfit and frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Unit.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"
#include "support/GameHarness.h"
#include "support/OutfitFixture.h"

namespace drawtest {

using defaultpkg::AppQELplim;
using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::Image;
using A = AppQELplim;

// One drawing call: kind, its four numbers, and the colour it used (for an
// outfit: its id and frame in place of the colour).
struct Op {
  enum Kind { kRect, kEllipse, kLine, kArc, kOutfit };
  Kind kind;
  int a, b, c, d;
  int color;
  bool operator==(const Op& o) const {
    return kind == o.kind && a == o.a && b == o.b && c == o.c && d == o.d && color == o.color;
  }
};

inline Op rect(int x, int y, int w, int h, int color) { return {Op::kRect, x, y, w, h, color}; }
inline Op ellipse(int x, int y, int w, int h, int color) { return {Op::kEllipse, x, y, w, h, color}; }
inline Op line(int x1, int y1, int x2, int y2, int color) { return {Op::kLine, x1, y1, x2, y2, color}; }
inline Op arc(int x, int y, int w, int h, int color) { return {Op::kArc, x, y, w, h, color}; }
// Outfit id at (x, y), frame f (anchor top-left, no offsets in the art).
inline Op outfit(int id, int x, int y, int f) { return {Op::kOutfit, x, y, id, f, 0}; }

inline std::ostream& operator<<(std::ostream& os, const Op& o) {
  const char* names[] = {"rect", "ellipse", "line", "arc", "outfit"};
  os << names[o.kind] << "(" << o.a << ", " << o.b << ", " << o.c << ", " << o.d << ", 0x" << std::hex << o.color
     << std::dec << ")";
  return os;
}

class Recorder : public Graphics {
 public:
  std::vector<Op> ops;
  explicit Recorder(Reference<Image> target)
      : Graphics(target->pixels, target->getWidth(), target->getHeight(), 24, true) {}
  void fillRect(int x, int y, int w, int h) override {
    ops.push_back(drawtest::rect(x, y, w, h, getColor()));
    Graphics::fillRect(x, y, w, h);
  }
  void fillArc(int x, int y, int w, int h, int s, int e) override {
    ops.push_back(drawtest::ellipse(x, y, w, h, getColor()));
    Graphics::fillArc(x, y, w, h, s, e);
  }
  void drawArc(int x, int y, int w, int h, int s, int e) override {
    ops.push_back(drawtest::arc(x, y, w, h, getColor()));
    Graphics::drawArc(x, y, w, h, s, e);
  }
  void drawLine(int x1, int y1, int x2, int y2) override {
    ops.push_back(drawtest::line(x1, y1, x2, y2, getColor()));
    Graphics::drawLine(x1, y1, x2, y2);
  }
  void drawImage(Reference<Image> image, int x, int y, int anchor, bool opaque) override {
    logOutfit(image, 0, 0, x, y);
    Graphics::drawImage(image, x, y, anchor, opaque);
  }
  void drawRegion(Reference<Image> image, int sx, int sy, int w, int h, int transform, int x, int y,
                  int anchor) override {
    logOutfit(image, sx, sy, x, y);
    Graphics::drawRegion(image, sx, sy, w, h, transform, x, y, anchor);
  }
  // The calls of one kind, in order.
  std::vector<Op> only(Op::Kind kind) const {
    std::vector<Op> out;
    for (const Op& o : ops)
      if (o.kind == kind) out.push_back(o);
    return out;
  }

 private:
  void logOutfit(const Reference<Image>& image, int sx, int sy, int x, int y) {
    const std::uint32_t p = image->pixels[sy * image->getWidth() + sx] & 0xFFFFFFu;
    ops.push_back(drawtest::outfit(static_cast<int>(p >> 16), x, y, static_cast<int>(p & 0xFFFF) >> 4));
  }
};

// The art: every outfit the world painters draw, 4 x 4 cells, enough cells
// for every frame they use.
inline std::string identifiableArt() {
  const int ids[] = {16, 109, 110, 112, 113, 116, 117, 118, 120, 121, 122, 123, 124, 125, 126, 127,
                     128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 145, 169};
  std::string art;
  for (int id : ids) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "0x%02X0000", id);
    art += "outfit " + std::to_string(id) + " o" + std::to_string(id) +
           "\n  groups game\n  anchor top-left\n  size 4 4\n  cells 40 columns 8\n  draw swatch color=" + buf +
           "\n";
  }
  return art;
}

class WorldPaint : public ::testing::Test {
 protected:
  contentc::CompiledArt art = testsupport::compileFixtureArt(identifiableArt());
  testsupport::GameHarness game{testsupport::tablesWithOutfitGroups(art)};
  Reference<Image> target;
  Reference<Recorder> rec;

  void SetUp() override {
    testsupport::writeOutfitFiles(game.host.files.bundleDir(), art);
    A::Instance = game.app;
    A::_loadDatabaseTables();
    A::_initOutfitSupport();
    A::_resourceGroupsToLoad = -1;
    A::_prepareOutfitResourceLoading();
    for (int i = 0; i < 1000 && !A::_loadNextImage(); ++i) {
    }
    target = Image::createImage(320, 480);
    rec = Reference<Recorder>(new Recorder(target));
    A::graphics = rec;
    A::_clock->start();
    A::viewCenterX = 160;
    A::viewCenterY = 176;
    clear(0x000000);
  }
  void TearDown() override {
    A::graphics.release();
    rec.release();
    A::Instance.release();
  }
  void clear(int color) {
    rec->setClip(0, 0, 320, 480);
    rec->setColor(color);
    rec->Graphics::fillRect(0, 0, 320, 480);
    rec->ops.clear();
  }
  std::uint32_t at(int x, int y) const { return target->pixels[y * 320 + x] & 0xFFFFFFu; }
  std::vector<std::uint32_t> pixels() const {
    return std::vector<std::uint32_t>(target->pixels, target->pixels + 320 * 480);
  }
};

}  // namespace drawtest
