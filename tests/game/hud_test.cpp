// The heads-up display and the game screen: the attack button's frames over
// its eight images, the pause strip's fade, what the game screen paints in
// the game view and over it, and the bar's texts, indicators and the
// mission time's blink.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "DrawRecorder.h"
#include "IdentifiableArt.h"
#include "PaintFixture.h"
#include "TextFixtures.h"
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

// The bar's texts and indicators, recorded at the Graphics boundary over
// the recorder's fonts and the identifiable art.
namespace bar {

using draw_recorder::Call;
using draw_recorder::Text;

class Bar : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    AppQELplim::_loadDatabaseTables();
    identifiable_art::load(game.host.files.bundleDir());
    ASSERT_EQ(draw_recorder::recordedFonts(), nullptr);
    recorder = new draw_recorder::RecordingGraphics(target);
    AppQELplim::graphics = Reference<Graphics>(recorder);
    AppQELplim::_resetItemStack();
    AppQELplim::_loadedStrings[303] = texttest::str(u"SCORE");
    AppQELplim::_loadedStrings[302] = texttest::str(u"TIME");
    AppQELplim::levelScoreString = texttest::str(u"1234");
    AppQELplim::levelScoreLeftString = texttest::str(u"566");
    AppQELplim::timeLeftString = texttest::str(u"2:05");
    AppQELplim::buildingColoredPercentageString = texttest::str(u"42%");
    AppQELplim::missionTimeLeftString = texttest::str(u"0:31");
    AppQELplim::missionStartTime = 1000;
    AppQELplim::missionCompleted = false;
    AppQELplim::missionFailed = false;
    AppQELplim::missionTimeLeft = 31000;
    AppQELplim::visualGameTick = 0;
    AppQELplim::plimColor = 2;
    AppQELplim::plimSize = 2;
    AppQELplim::mostColoredIndex = 4;
  }
  void TearDown() override {
    AppQELplim::missionStartTime = -1;
    AppQELplim::missionTimeLeftString.release();
    AppQELplim::levelScoreString.release();
    AppQELplim::levelScoreLeftString.release();
    AppQELplim::timeLeftString.release();
    AppQELplim::buildingColoredPercentageString.release();
    AppQELplim::plimColor = 0;
    AppQELplim::plimSize = 0;
    AppQELplim::mostColoredIndex = 7;
    AppQELplim::visualGameTick = 0;
    PaintTest::TearDown();
  }
  void paint() {
    recorder->calls.clear();
    recorder->texts.clear();
    AppQELplim::_resetItemStack();
    AppQELplim::paintIndicatorBar(true);
  }
  static Text centred(int font, const std::string& t, int x, int y) {
    return draw_recorder::centredText(font, t, x, y);
  }
  bool missionTimeShown() {
    paint();
    for (const Text& t : recorder->texts) {
      if (t.text == "0:31") return true;
    }
    return false;
  }
  // The outfits drawn, by id, with their places.
  std::vector<Call> outfits() const {
    std::vector<Call> out;
    for (const Call& c : recorder->of(Call::OUTFIT)) {
      if (c.outfit >= 146 && c.outfit <= 165) out.push_back(c);
    }
    return out;
  }
  draw_recorder::RecordingGraphics* recorder = nullptr;
};

TEST_F(Bar, EveryTextHasItsFontAndPlace) {
  paint();
  const int w = AppQELplim::VIEWPORT_WIDTH - AppQELplim::VIEWPORT_X;
  const std::vector<Text> expected = {
      {5, "SCORE", 6, -1, 20},       {5, "TIME", 214, -1, 20},     {4, "1234", 46, -6, 20},
      {3, "566", 48, 15, 20},        {7, "2:05", 244, -6, 20},     centred(6, "3", 32, 84),
      centred(5, "42%", w - 31, 69), {3, "0:31", 246, 15, 20},
  };
  EXPECT_EQ(recorder->texts, expected);
  // On a narrower screen only the percentage follows the width.
  AppQELplim::VIEWPORT_WIDTH = 300;
  paint();
  ASSERT_EQ(recorder->texts.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    Text e = expected[i];
    if (e.text == "42%") e.x -= 20;
    EXPECT_EQ(recorder->texts[i], e);
  }
  AppQELplim::updateLayoutDependentValues();
}

TEST_F(Bar, TheIndicatorsShowThePlimsColourAndSizeAndTheMostColouredColour) {
  const int w = AppQELplim::VIEWPORT_WIDTH - AppQELplim::VIEWPORT_X;
  // By plimColor: the colours 0 to 6, none, dark; by mostColoredIndex 0
  // to 6, and none for 7 (nothing coloured yet).
  const int byColour[9] = {153, 157, 152, 158, 154, 155, 156, 150, 151};
  const int byMostColoured[8] = {160, 164, 159, 165, 161, 162, 163, -1};
  for (int c = 0; c < 9; ++c) {
    const int most = c < 8 ? c : 7;
    AppQELplim::plimColor = c;
    AppQELplim::mostColoredIndex = most;
    AppQELplim::plimSize = c % 4;
    paint();
    std::vector<Call> o = outfits();
    ASSERT_GE(o.size(), 2u) << c;
    EXPECT_EQ(o[0].outfit, 146);
    EXPECT_EQ(o[0].at, (std::vector<int>{AppQELplim::VIEWPORT_X, AppQELplim::VIEWPORT_Y}));
    EXPECT_EQ(o[1].outfit, byColour[c]) << c;
    EXPECT_EQ(o[1].at, (std::vector<int>{35, 84})) << c;
    if (byMostColoured[most] < 0) {
      EXPECT_EQ(o.size(), 2u) << "nothing coloured yet: no indicator";
    } else {
      ASSERT_EQ(o.size(), 3u) << c;
      EXPECT_EQ(o[2].outfit, byMostColoured[most]) << most;
      EXPECT_EQ(o[2].at, (std::vector<int>{w - 30, 69})) << most;
    }
    for (const Call& k : o) EXPECT_EQ(k.frame, 0);
    // The size, 1 to 4, over the colour indicator.
    bool sized = false;
    for (const Text& t : recorder->texts) sized |= t == centred(6, std::to_string(c % 4 + 1), 32, 84);
    EXPECT_TRUE(sized) << "size " << c % 4 + 1;
  }
}

TEST_F(Bar, TheMissionTimeBlinksFourStepsOnFourOffInItsLastFifteenSeconds) {
  struct Case {
    int left;
    std::vector<bool> byTick;  // visualGameTick 0, 1, ...
  } cases[] = {
      {31000, {true, true, true, true, true, true, true, true, true}},
      {15001, {true, true, true, true, true, true, true, true, true}},
      {15000, {false, false, false, false, true, true, true, true, false}},
      {200, {false, false, false, false, true, true, true, true, false}},
  };
  for (const Case& c : cases) {
    AppQELplim::missionTimeLeft = c.left;
    for (std::size_t t = 0; t < c.byTick.size(); ++t) {
      AppQELplim::visualGameTick = static_cast<int>(t) + 1000 * 8;
      EXPECT_EQ(missionTimeShown(), c.byTick[t]) << c.left << " ms left, tick " << t;
    }
  }
  // Only while a mission runs.
  AppQELplim::missionTimeLeft = 31000;
  AppQELplim::missionStartTime = -1;
  EXPECT_FALSE(missionTimeShown()) << "no mission";
  AppQELplim::missionStartTime = 1000;
  AppQELplim::missionCompleted = true;
  EXPECT_FALSE(missionTimeShown()) << "completed";
  AppQELplim::missionCompleted = false;
  AppQELplim::missionFailed = true;
  EXPECT_FALSE(missionTimeShown()) << "failed";
  AppQELplim::missionFailed = false;
  EXPECT_TRUE(missionTimeShown());
}

TEST_F(Bar, ThePauseKnobFollowsTheFingerWithinItsTrackInTheGameViewOnly) {
  AppQELplim::_loadedStrings[274] = texttest::str(u"SLIDE");
  AppQELplim::_currentView = defaultpkg::VIEW_GAME;
  const int bh = CItem::BACKGROUND_HEIGHT;
  auto knobs = [&] {
    recorder->calls.clear();
    recorder->texts.clear();
    AppQELplim::paintGameScreen(false, true);
    std::vector<std::vector<int>> at;
    for (const Call& c : recorder->of(Call::OUTFIT)) {
      if (c.outfit == 168) at.push_back(c.at);
    }
    return at;
  };
  auto label = [&] {
    for (const Text& t : recorder->texts) {
      if (t.text == "SLIDE") return t == centred(2, "SLIDE", CItem::BACKGROUND_WIDTH / 2, bh - 29);
    }
    return false;
  };
  using Places = std::vector<std::vector<int>>;
  // At rest: at the track's start, no label.
  AppQELplim::pauseSliderStartTime = -1;
  pointer(AppQELplim::POINTER_IDLE, -1000, -1000);
  EXPECT_EQ(knobs(), (Places{{28, bh - 29}}));
  EXPECT_FALSE(label());
  // Dragged: under the finger, held 28 pixels inside either end.
  AppQELplim::pauseSliderStartTime = 1000;
  AppQELplim::gameClock = 1500;
  struct Case {
    int finger, knob;
  } cases[] = {{0, 28}, {27, 28}, {28, 28}, {150, 150}, {291, 291}, {292, 292}, {319, 292}};
  for (const Case& c : cases) {
    pointer(AppQELplim::POINTER_HELD, c.finger, bh - 29);
    EXPECT_EQ(knobs(), (Places{{c.knob, 480 - 29}})) << c.finger;
    EXPECT_TRUE(label()) << c.finger;
  }
  // Over the game in a dialog's view, or while suspended: no slider.
  AppQELplim::_currentView = defaultpkg::VIEW_IN_GAME_PAUSE;
  EXPECT_TRUE(knobs().empty());
  AppQELplim::_currentView = defaultpkg::VIEW_GAME;
  AppQELplim::_applicationSuperState = AppQELplim::SUPER_STATE_SUSPENDED;
  EXPECT_TRUE(knobs().empty());
  AppQELplim::_applicationSuperState = AppQELplim::SUPER_STATE_INITIAL;
  AppQELplim::_currentView = 0;
  AppQELplim::pauseSliderStartTime = -1;
  AppQELplim::gameClock = 0;
}

}  // namespace bar

}  // namespace
