#pragma once
// A game's statics over the headless host, painting into a 320 x 480 image
// of its own: the frame's graphics, the whole screen as the item frame, the
// layout values computed and the application clock running on virtual time.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Clock.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"
#include "support/GameHarness.h"

namespace painttest {

using defaultpkg::AppQELplim;
using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::Image;

// The ground of a level in play as the world view copies it: a tile
// canvas of one grey, for painters of dialogs over the game screen.
inline void greyGroundUnderTheGame() {
  AppQELplim::colCount = 0;
  AppQELplim::rowCount = 0;
  AppQELplim::makeTileCanvas();
  AppQELplim::_canvasGraphics->setColor(0x9A9A9A);
  AppQELplim::_canvasGraphics->fillRect(0, 0, AppQELplim::CANVAS_WIDTH, AppQELplim::CANVAS_HEIGHT);
}

class PaintTest : public ::testing::Test {
 protected:
  PaintTest() = default;
  // A game over the given tables in place of the empty flow's.
  explicit PaintTest(const std::vector<testsupport::DbTableSpec>& tables) : game(tables) {}

  testsupport::GameHarness game;
  Reference<Image> target;

  void SetUp() override {
    target = Image::createImage(320, 480);
    AppQELplim::graphics = target->getGraphics();
    AppQELplim::Instance = game.app;
    AppQELplim::updateLayoutDependentValues();
    AppQELplim::_clock->start();
    AppQELplim::_resetItemStack();
    clear(0x000000);
  }
  void TearDown() override {
    AppQELplim::graphics.release();
    AppQELplim::Instance.release();
  }

  void clear(int color) {
    AppQELplim::graphics->setClip(0, 0, 320, 480);
    AppQELplim::graphics->setColor(color);
    AppQELplim::graphics->fillRect(0, 0, 320, 480);
  }
  // The application clock moved on by ms.
  void advance(int ms) {
    game.runMs(ms);
    AppQELplim::_clock->update();
  }
  std::uint32_t at(int x, int y) const { return target->pixels[y * 320 + x] & 0xFFFFFFu; }
  // The width of the run of colour c along row y through x.
  int runWidth(int x, int y, std::uint32_t c) const {
    if (x < 0 || x >= 320 || at(x, y) != c) return 0;
    int l = x, r = x;
    while (l > 0 && at(l - 1, y) == c) --l;
    while (r < 319 && at(r + 1, y) == c) ++r;
    return r - l + 1;
  }
  // The pointer in this frame, in screen coordinates, and its state.
  static void pointer(int state, int x, int y) {
    AppQELplim::_resetItemStack();
    AppQELplim::_pState = state;
    AppQELplim::px = x;
    AppQELplim::py = y;
  }
  static void noPointer() { pointer(AppQELplim::POINTER_IDLE, -1000, -1000); }
};

}  // namespace painttest
