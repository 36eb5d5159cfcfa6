#pragma once
// A loaded level with the identifiable art, painting into a 320 x 480
// frame of its own: the camera put where a test wants it, and the level's
// ground painted cell by cell into one big picture to compare with.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "game/IdentifiableArt.h"
#include "game/WorldFixture.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"

namespace canvas_test {

using defaultpkg::AppQELplim;
using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::Image;
using A = AppQELplim;

// The tile letters of the fixture levels, beyond the shared ones.
inline const char* kTileKinds =
    "tile 2 = ground 2\ntile 3 = ground 3\ntile 6 = ground 6\ntile 4 = ground 4\ntile 5 = ground 5\n"
    "tile 7 = ground 7\ntile 8 = ground 8\ntile 9 = ground 9\ntile o = ground 11\ntile g = grass\ntile p = raw 14\n"
    "tile v = ground 3 variant\ntile a = raw 13\n";

inline std::vector<std::uint8_t> levelOf(const std::vector<std::string>& tiles, std::vector<std::string> markers = {}) {
  if (markers.empty()) {
    markers.assign(tiles.size(), std::string(tiles[0].size(), '.'));
    markers.back()[0] = 'S';
    markers.back()[1] = 'E';
  }
  return world_test::compileOk(world_test::levelSource(0, std::string("settings respawn=5 exit_gate=0\n") + kTileKinds,
                                                       tiles, markers));
}

class Canvas : public world_test::World {
 public:
  explicit Canvas(const std::vector<std::uint8_t>& level) : World({level}) {
    identifiable_art::load(host.files.bundleDir());
    load();
    target = Image::createImage(320, 480);
    A::graphics = target->getGraphics();
  }
  ~Canvas() { A::graphics.release(); }

  // The camera with the viewport's top-left corner at world pixel (x, y),
  // as the game's camera leaves it.
  static void lookAt(int x, int y) {
    A::setAnchor(A::vector((x + A::TRUE_VIEWPORT_HALF_WIDTH) * A::PIXEL_SIZE_FP,
                           (y + A::TRUE_VIEWPORT_HALF_HEIGHT) * A::PIXEL_SIZE_FP),
                 true);
    A::updateViewportLocation();
    A::_shouldPaintCanvas = true;
  }

  // Every cell of the level painted at its own place in one picture.
  static Reference<Image> wholeLevel() {
    Reference<Image> world = Image::createImage(A::colCount * 32, A::rowCount * 32);
    Reference<Graphics> g = world->getGraphics();
    for (int r = 0; r < A::rowCount; ++r) {
      for (int c = 0; c < A::colCount; ++c) A::paintTile(g, c, r, 32 * c, 32 * r);
    }
    return world;
  }
  // What one cell shows at (dx, dy) inside it, painted alone.
  static std::uint32_t cellPixel(int col, int row, int dx = 0, int dy = 0) {
    Reference<Image> cell = Image::createImage(32, 32);
    A::paintTile(cell->getGraphics(), col, row, 0, 0);
    return cell->pixels[dy * 32 + dx] & 0xFFFFFF;
  }

  std::uint32_t at(int x, int y) const { return target->pixels[y * 320 + x] & 0xFFFFFF; }

  Reference<Image> target;
};

}  // namespace canvas_test
