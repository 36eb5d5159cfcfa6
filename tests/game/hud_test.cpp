// The heads-up display and the game screen: the attack button's frames over
// its eight images, the pause strip's fade, and what the game screen paints
// in the game view and over it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "PaintFixture.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/Sprite.h"
#include "defaultpkg/ViewFlowCodes.h"

namespace {

using namespace painttest;
using defaultpkg::CItem;

// An enemy to aim at: a sprite that does nothing.
class Target : public defaultpkg::Sprite {
 public:
  explicit Target(Reference<AppQELplim> app) : Sprite(app, 9, 0, 0) {}
  void checkCondition() override {}
  void paint() override {}
  void act() override {}
};

class Hud : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    Reference<Image>* images[] = {&AppQELplim::EXTRACONTENT_ATTACK_BUTTON_1, &AppQELplim::EXTRACONTENT_ATTACK_BUTTON_2,
                                  &AppQELplim::EXTRACONTENT_ATTACK_BUTTON_3, &AppQELplim::EXTRACONTENT_ATTACK_BUTTON_4,
                                  &AppQELplim::EXTRACONTENT_ATTACK_BUTTON_5, &AppQELplim::EXTRACONTENT_ATTACK_BUTTON_6,
                                  &AppQELplim::EXTRACONTENT_ATTACK_BUTTON_7, &AppQELplim::EXTRACONTENT_ATTACK_BUTTON_8};
    // Image k: 10 x 10 of colour k.
    for (int k = 1; k <= 8; ++k) {
      Reference<Image> image = Image::createImage(10, 10);
      Reference<Graphics> g = image->getGraphics();
      g->setColor(k);
      g->fillRect(0, 0, 10, 10);
      *images[k - 1] = image;
    }
    AppQELplim::attackButtonTimer = 0;
    AppQELplim::attackButtonPressed = 0;
  }
  void TearDown() override {
    AppQELplim::targettedSprite.release();
    AppQELplim::_currentView = 0;
    AppQELplim::pauseSliderStartTime = -1;
    AppQELplim::gameClock = 0;
    PaintTest::TearDown();
  }
  Reference<defaultpkg::Sprite> enemy() { return Reference<defaultpkg::Sprite>(new Target(game.app)); }
  // The images on top at the face's upper right and at the shadow's lower
  // left, as image numbers.
  std::pair<int, int> button() {
    clear(0xFFFFFF);
    AppQELplim::_resetItemStack();
    AppQELplim::paintIndicatorBar(true);
    const int x = AppQELplim::VIEWPORT_WIDTH / 2;
    const int y0 = AppQELplim::VIEWPORT_HEIGHT - 5;
    return {static_cast<int>(at(x + 4, y0 - 12)), static_cast<int>(at(x - 7, y0 - 2))};
  }
};

TEST_F(Hud, TheAttackButtonRunsItsFramesWithTheTarget) {
  using P = std::pair<int, int>;
  EXPECT_EQ(button(), P(7, 6));
  EXPECT_EQ(AppQELplim::attackButtonYpos, AppQELplim::VIEWPORT_HEIGHT - 5 - 8);
  AppQELplim::targettedSprite = enemy();
  EXPECT_EQ(button(), P(5, 4));
  EXPECT_EQ(button(), P(3, 2));
  EXPECT_EQ(button(), P(8, 1));
  EXPECT_EQ(button(), P(8, 1));
  EXPECT_EQ(button(), P(8, 1));
  EXPECT_EQ(AppQELplim::attackButtonTimer, 5);
  // Lost: the full button stays while the timer falls to 3, then runs back.
  AppQELplim::targettedSprite.release();
  EXPECT_EQ(button(), P(8, 1));
  EXPECT_EQ(button(), P(8, 1));
  EXPECT_EQ(button(), P(3, 2));
  EXPECT_EQ(button(), P(5, 4));
  EXPECT_EQ(button(), P(7, 6));
  EXPECT_EQ(button(), P(7, 6));
  // Pressed with a target: full on that frame, the timer's look on the next.
  AppQELplim::targettedSprite = enemy();
  AppQELplim::attackButtonPressed = 2;
  EXPECT_EQ(button(), P(8, 1));
  EXPECT_EQ(AppQELplim::attackButtonPressed, 1);
  EXPECT_EQ(button(), P(3, 2));
  // A press without a target is cleared at once.
  AppQELplim::targettedSprite.release();
  AppQELplim::attackButtonPressed = 2;
  button();
  EXPECT_EQ(AppQELplim::attackButtonPressed, 0);
}

TEST_F(Hud, WithoutItsImagesTheButtonIsLeftOutAndStillCounts) {
  // A bundle without the attack-button pictures must not stop the game.
  AppQELplim::EXTRACONTENT_ATTACK_BUTTON_1.release();
  AppQELplim::targettedSprite = enemy();
  clear(0xFFFFFF);
  AppQELplim::paintIndicatorBar(true);
  AppQELplim::paintIndicatorBar(true);
  EXPECT_EQ(AppQELplim::attackButtonTimer, 2);
  EXPECT_EQ(at(AppQELplim::VIEWPORT_WIDTH / 2, AppQELplim::VIEWPORT_HEIGHT - 10), 0xFFFFFFu);
}

TEST_F(Hud, ThePauseStripFadesInOverTwoSecondsInTheGameViewOnly) {
  AppQELplim::_currentView = defaultpkg::VIEW_GAME;
  const int stripY = CItem::BACKGROUND_HEIGHT - 50;
  struct Case {
    int held;
    int alpha;
  } cases[] = {{0, 0}, {1000, 102}, {2000, 204}, {9000, 204}};
  clear(0);
  AppQELplim::pauseSliderStartTime = -1;
  AppQELplim::_resetItemStack();
  AppQELplim::paintGameScreen(false, true);
  const int ground = static_cast<int>(at(160, stripY) & 0xFF);
  for (const Case& c : cases) {
    AppQELplim::pauseSliderStartTime = 1000;
    AppQELplim::gameClock = 1000 + c.held;
    pointer(AppQELplim::POINTER_HELD, 100, stripY);
    // No level runs, so the world view leaves the frame as it was: start
    // each frame from the same ground.
    clear(0);
    AppQELplim::paintGameScreen(false, true);
    int expected = ground + (255 - ground) * c.alpha / 255;
    EXPECT_NEAR(static_cast<int>(at(160, stripY) & 0xFF), expected, 1) << c.held;
    EXPECT_EQ(static_cast<int>(at(160, stripY - 9) & 0xFF), ground) << "above the strip";
  }
  // Over the game, in a dialog's view, no strip.
  AppQELplim::_currentView = defaultpkg::VIEW_IN_GAME_PAUSE;
  clear(0);
  AppQELplim::paintGameScreen(false, true);
  EXPECT_EQ(static_cast<int>(at(160, stripY) & 0xFF), ground);
}

}  // namespace
