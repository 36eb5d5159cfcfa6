// The training level's script walked from its first speech to its end on
// the bundle's own level: each event is reported as its rule reports it,
// with the avatar on the trigger cells the level marks, and every step's
// speech, gates and indicator are checked. The walk finds its cells by
// their markers, so it holds whatever the level's layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

#include "game/GameStepFixture.h"

namespace {

using namespace world_test;
namespace lf = defaultpkg::levelformat;

std::vector<std::uint8_t> bundleLevels() {
  std::ifstream in(std::string(PLIM_BUILD_DIR) + "/bundle/levels", std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct Cell {
  int col = -1, row = -1;
};

// The first cell, column by column, that carries the marker.
Cell firstCell(int code) {
  for (int c = 0; c < A::colCount; ++c) {
    for (int r = 0; r < A::rowCount; ++r) {
      if (A::getMarkerInsideGrid(c, r) == static_cast<char>(code)) return {c, r};
    }
  }
  return {};
}

// Gate sprites standing on the cells of a gate marker, and those cells.
int gatesOn(int code) {
  int n = 0;
  for (int c = 0; c < A::colCount; ++c) {
    for (int r = 0; r < A::rowCount; ++r) {
      if (A::getMarkerInsideGrid(c, r) != static_cast<char>(code)) continue;
      for (Sprite* s : World::cell(c, r)) n += s->kind == lf::KIND_GATE_A || s->kind == lf::KIND_GATE_B;
    }
  }
  return n;
}
int cellsOf(int code) {
  int n = 0;
  for (int c = 0; c < A::colCount; ++c) {
    for (int r = 0; r < A::rowCount; ++r) n += A::getMarkerInsideGrid(c, r) == static_cast<char>(code);
  }
  return n;
}

class Tutorial : public ::testing::Test {
 protected:
  Tutorial() : g({}) {
    testsupport::writeFile(g.host.files.bundleDir(), "levels", bundleLevels());
    for (int id = 144; id <= 156; ++id) A::_loadedStrings[id] = GameStep::text("S" + std::to_string(id));
    A::_loadedStrings[146] = GameStep::text("S146 {0}");
    A::_loadedStrings[272] = GameStep::text("S272");
  }
  void start(int mode = 0) {
    g.start(mode, 0, 0);
    A::hurried = true;
    g.tick();
  }

  // The avatar on the first cell of a trigger marker, reported as its move
  // reports the cell it stands on.
  static void stepOn(int code) {
    const Cell c = firstCell(code);
    ASSERT_GE(c.col, 0) << "the level has trigger " << code;
    A::avatar->setLocation(A::getCellCenter(c.col, c.row));
    A::tutorialAvatarOverMarker(A::getMarkerInsideGrid(A::avatar->col, A::avatar->row));
  }
  // The speech the event opened: the step after next raises it.
  void expectSpeech(const std::string& text) {
    ASSERT_TRUE(A::messageWaiting) << text;
    EXPECT_EQ(GameStep::str(A::messageText), text);
    EXPECT_FALSE(A::missionMessage);
    for (int i = 0; i < 3 && A::_lastTrigger != defaultpkg::TRIGGER_SPEECH; ++i) g.tick();
    EXPECT_EQ(A::_lastTrigger, defaultpkg::TRIGGER_SPEECH) << text;
    A::_lastTrigger = -1;
  }
  // One mission indicator on the first cell of the spot, or none.
  static void expectIndicatorOn(int spot) {
    int mission = 0;
    for (int i = 0; i < A::currentIndicatorCount; ++i) mission += A::isMissionIndicator[i];
    if (spot < 0) {
      EXPECT_EQ(mission, 0);
      return;
    }
    ASSERT_EQ(mission, 1) << "spot " << spot;
    const Cell c = firstCell(spot);
    ASSERT_GE(c.col, 0) << "the level has spot " << spot;
    const int i = A::currentIndicatorCount - 1;
    EXPECT_EQ(A::indicatorCols[i], c.col);
    EXPECT_EQ(A::indicatorRows[i], c.row);
    EXPECT_EQ(A::indicatorColors[i], A::MISSION_INDICATOR_COLOR);
  }
  static void paintInStepOne(int colour) {
    A::buildingsColoredPerColorInTutorial[colour] += 1;
    A::tutorialBuildingColored();
  }
  static void squash() {
    A::currentLevelGrixAgentSquashed += 1;
    A::tutorialGrixAgentSquashed();
  }

  GameStep g;
};

TEST_F(Tutorial, TheScriptRunsFromItsFirstSpeechToItsEnd) {
  for (bool tilt : {false, true}) {
    SCOPED_TRACE(tilt ? "tilt" : "touch");
    start();
    ASSERT_TRUE(A::tutorial);
    A::accelerometerEnabled = tilt;
    const int gates22 = cellsOf(22), gates23 = cellsOf(23), gates26 = cellsOf(26);
    for (int code : {21, 22, 23, 26, 27}) {
      ASSERT_GT(cellsOf(code), 0) << "the level has gate marker " << code;
      ASSERT_EQ(gatesOn(code), cellsOf(code)) << "the level starts with its gates closed";
    }

    // Room one: the second leech bot opens gate 22.
    A::leachBotsCollected = 1;
    A::tutorialLeachBotCollected();
    EXPECT_FALSE(A::messageWaiting) << "the first bot says nothing";
    A::leachBotsCollected = 2;
    A::tutorialLeachBotCollected();
    expectSpeech("S144");
    EXPECT_EQ(gatesOn(22), 0);
    expectIndicatorOn(38);
    EXPECT_EQ(A::currentTutorialStep, 0);

    stepOn(69);
    expectSpeech("S145");
    EXPECT_EQ(A::currentTutorialStep, 1);
    EXPECT_EQ(gatesOn(22), gates22) << "the door closes behind";

    // Room two: four buildings in two colours.
    for (int i = 0; i < 3; ++i) paintInStepOne(lf::COLOR_RED);
    EXPECT_EQ(A::currentTutorialStep, 1);
    paintInStepOne(lf::COLOR_BLUE);
    expectSpeech("S146 S272");
    EXPECT_EQ(A::currentTutorialStep, 2);
    EXPECT_EQ(gatesOn(21), 0);
    expectIndicatorOn(39);

    // Room three: the controls, then the water.
    stepOn(70);
    expectSpeech(tilt ? "S148" : "S147");
    EXPECT_EQ(A::currentTutorialStep, 3);
    A::plimSize = 0;
    A::tutorialPlimShrunk();
    expectSpeech("S149");
    EXPECT_EQ(A::currentTutorialStep, 4);
    EXPECT_EQ(gatesOn(23), 0);
    expectIndicatorOn(40);

    // Room four: the enemies.
    stepOn(71);
    expectSpeech("S150");
    EXPECT_EQ(A::currentTutorialStep, 5);
    EXPECT_EQ(gatesOn(23), gates23);
    expectIndicatorOn(41);
    stepOn(72);
    expectSpeech(tilt ? "S152" : "S151");
    EXPECT_EQ(A::currentTutorialStep, 6);
    EXPECT_EQ(gatesOn(23), 2 * gates23) << "a gate put up again stands on the first";
    expectIndicatorOn(-1);
    A::tutorialAvatarDarkened();
    expectSpeech("S153");
    EXPECT_EQ(A::currentTutorialStep, 7);
    expectIndicatorOn(43);
    squash();
    squash();
    EXPECT_EQ(A::currentTutorialStep, 7);
    squash();
    expectSpeech("S154");
    EXPECT_EQ(A::currentTutorialStep, 8);
    EXPECT_EQ(gatesOn(26) + gatesOn(27), 0);
    expectIndicatorOn(44);

    // Room five: the landmark.
    stepOn(74);
    expectSpeech("S155");
    EXPECT_EQ(A::currentTutorialStep, 9);
    EXPECT_EQ(gatesOn(26), gates26);
    expectIndicatorOn(-1);
    A::tutorialLandmarkFirstColored();
    expectSpeech("S156");
    EXPECT_EQ(gatesOn(22), 2 * gates22);
    EXPECT_EQ(gatesOn(26), 2 * gates26);
    A::tutorialLandmarkRecolored();
    EXPECT_EQ(A::currentTutorialStep, A::TUTORIAL_OVER);
    EXPECT_EQ(A::currentIndicatorCount, 0);
    EXPECT_EQ(A::exitIndicatorIdx, -1);
    EXPECT_FALSE(A::messageWaiting);
  }
}

// The same walk with each event raised by its rule: bots taken, the cells
// stood on, buildings hit, the water's shrinking, an enemy's touch, kills
// and the landmark hit.
TEST_F(Tutorial, TheRulesDriveTheScriptOnTheTrainingLevel) {
  start();
  A::accelerometerEnabled = false;
  A::avatar->collectLeachBotOfColor(lf::COLOR_RED);
  A::avatar->collectLeachBotOfColor(lf::COLOR_RED);
  expectSpeech("S144");
  EXPECT_EQ(gatesOn(22), 0);

  auto standOn = [](int code) {
    const Cell c = firstCell(code);
    ASSERT_GE(c.col, 0);
    A::avatar->setLocation(A::getCellCenter(c.col, c.row));
    A::avatarOverTile(c.col, c.row);
  };
  standOn(69);
  expectSpeech("S145");
  ASSERT_EQ(A::currentTutorialStep, 1);

  // Four grey buildings, none the landmark's: three red, then one blue.
  const Cell landmark = firstCell(lf::MARKER_LANDMARK);
  ASSERT_GE(landmark.col, 0);
  const int landmarkStyle = A::getTile(landmark.col, landmark.row) & A::TILE_STYLE_MASK;
  int painted = 0;
  for (int c = 0; c < A::colCount && painted < 4; ++c) {
    for (int r = 0; r < A::rowCount && painted < 4; ++r) {
      const int t = A::getTile(c, r);
      if (!(t & A::TILE_BUILDING) || (t & A::TILE_COLOR_MASK) != A::COLOR_NONE) continue;
      if ((t & A::TILE_STYLE_MASK) == landmarkStyle) continue;
      A::plimColor = painted < 3 ? lf::COLOR_RED : lf::COLOR_BLUE;
      A::plimCollidedToBuilding(c, r, t, true);
      ++painted;
      if (painted < 4) {
        EXPECT_EQ(A::currentTutorialStep, 1) << painted;
      }
    }
  }
  ASSERT_EQ(painted, 4);
  expectSpeech("S146 S272");
  EXPECT_EQ(A::currentTutorialStep, 2);
  EXPECT_EQ(gatesOn(21), 0);

  standOn(70);
  expectSpeech("S147");
  A::plimSize = 1;
  A::decreasePlimSize();
  expectSpeech("S149");
  EXPECT_EQ(A::currentTutorialStep, 4);
  EXPECT_EQ(gatesOn(23), 0);

  standOn(71);
  expectSpeech("S150");
  standOn(72);
  expectSpeech("S151");
  ASSERT_EQ(A::currentTutorialStep, 6);
  std::vector<Sprite*> walkers;
  for (Sprite* s : World::list()) {
    if (s->kind == lf::KIND_GRIX_PATROL || s->kind == lf::KIND_GRIX_TROOP) walkers.push_back(s);
  }
  ASSERT_GE(walkers.size(), 3u) << "the training has three enemies to squash";
  walkers[0]->handleCollisionWithSprite(A::avatar);
  EXPECT_EQ(A::plimColor, A::COLOR_DARK);
  expectSpeech("S153");
  EXPECT_EQ(A::currentTutorialStep, 7);
  for (int i = 0; i < 3; ++i) walkers[static_cast<size_t>(i)]->remove();
  expectSpeech("S154");
  EXPECT_EQ(A::currentTutorialStep, 8);
  EXPECT_EQ(gatesOn(26) + gatesOn(27), 0);

  standOn(74);
  expectSpeech("S155");
  EXPECT_EQ(A::currentTutorialStep, 9);
  A::plimColor = A::landmarkRequiredColors[0];
  A::plimSize = 3;
  A::plimCollidedToBuilding(landmark.col, landmark.row, A::getTile(landmark.col, landmark.row), true);
  EXPECT_TRUE(A::landmarkColored[0]);
  expectSpeech("S156");
  EXPECT_EQ(A::currentTutorialStep, A::TUTORIAL_OVER);
  EXPECT_EQ(A::currentIndicatorCount, 0);
}

// The first lesson counts bots taken, and a taken bot comes back: the same
// bot twice passes it as well as two. Whichever the plim takes of the bots
// it reaches behind the first gate, it ends as the lesson's speech says:
// in the first bot's paint, one size bigger.
TEST_F(Tutorial, EveryWayThroughTheBotLessonLeavesThePlimAsItsSpeechSays) {
  start();
  const auto behindTheGate = [](int c, int r) {
    const int m = A::getMarkerInsideGrid(c, r);
    return !A::isCollidingCell(c, r) && (m < 21 || m > 28);
  };
  std::vector<std::pair<int, int>> botCells;
  for (int u : cellsReached(behindTheGate)) {
    for (Sprite* s : World::cell(u % A::colCount, u / A::colCount)) {
      if (s->kind >= lf::KIND_LEECH_BOT_YELLOW && s->kind <= lf::KIND_LEECH_BOT_BLUE) botCells.emplace_back(s->col, s->row);
    }
  }
  ASSERT_GE(botCells.size(), 2u) << "the first room has two bots";
  const auto botOn = [](std::pair<int, int> cell) -> Sprite* {
    for (Sprite* s : World::cell(cell.first, cell.second)) {
      if (s->kind >= lf::KIND_LEECH_BOT_YELLOW && s->kind <= lf::KIND_LEECH_BOT_BLUE) return s;
    }
    return nullptr;
  };
  int firstColour = -1;
  for (auto first : botCells) {
    for (auto second : botCells) {
      SCOPED_TRACE("bots on " + std::to_string(first.first) + "," + std::to_string(first.second) + " and " +
                   std::to_string(second.first) + "," + std::to_string(second.second));
      start();
      A::accelerometerEnabled = false;
      ASSERT_NE(botOn(first), nullptr);
      botOn(first)->handleCollisionWithSprite(A::avatar);
      if (firstColour < 0) firstColour = A::plimColor;
      A::gameClock += A::leechBotRespawnTime + 60;
      ASSERT_TRUE(botOn(second)->supportsCollisions()) << "back after its respawn time";
      botOn(second)->handleCollisionWithSprite(A::avatar);
      expectSpeech("S144");
      EXPECT_EQ(A::plimColor, firstColour) << "the bots' one paint, unmixed";
      EXPECT_EQ(A::plimSize, 1);
    }
  }
}

TEST_F(Tutorial, EventsOutOfTheirStepDoNothing) {
  start();
  struct Case {
    const char* what;
    int step;
    void (*event)();
  };
  const Case cases[] = {
      {"the controls trigger before the painting", 1, [] { stepOn(70); }},
      {"the start trigger again", 1, [] { stepOn(69); }},
      {"shrinking before the water room", 2, [] { A::plimSize = 0, A::tutorialPlimShrunk(); }},
      {"shrinking to a size above 0", 3, [] { A::plimSize = 1, A::tutorialPlimShrunk(); }},
      {"darkened before the jump", 5, [] { A::tutorialAvatarDarkened(); }},
      {"the third squash before the jump", 5,
       [] { A::currentLevelGrixAgentSquashed = 3, A::tutorialGrixAgentSquashed(); }},
      {"the landmark trigger early", 7, [] { stepOn(74); }},
      {"a third leech bot", 4, [] { A::leachBotsCollected = 3, A::tutorialLeachBotCollected(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    A::currentTutorialStep = c.step;
    A::messageWaiting = false;
    const int gates = gatesOn(22) + gatesOn(23) + gatesOn(26);
    c.event();
    EXPECT_EQ(A::currentTutorialStep, c.step);
    EXPECT_FALSE(A::messageWaiting);
    EXPECT_EQ(gatesOn(22) + gatesOn(23) + gatesOn(26), gates);
  }
}

// The squash lesson passes as the count becomes three in the lesson's two
// steps, and at no other time: not before it, not past three, and not again
// at its trigger.
TEST_F(Tutorial, TheThirdSquashInTheLessonPassesIt) {
  struct Case {
    const char* what;
    int step, countBefore, squashes;
    bool passes;
  };
  const Case cases[] = {
      {"the third in the jump step", 6, 0, 3, true},
      {"the third after the darkening", 7, 2, 1, true},
      {"the third before the lesson", 5, 2, 1, false},
      {"a fourth in the lesson", 6, 3, 1, false},
      {"two in the lesson", 7, 0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    A::currentTutorialStep = c.step;
    A::currentLevelGrixAgentSquashed = c.countBefore;
    for (int i = 0; i < c.squashes; ++i) squash();
    EXPECT_EQ(A::currentTutorialStep, c.passes ? 8 : c.step);
    EXPECT_EQ(gatesOn(26) + gatesOn(27) == 0, c.passes);
  }
  // Three squashed before the lesson: its trigger starts it and no more.
  start();
  A::currentTutorialStep = 5;
  A::currentLevelGrixAgentSquashed = 3;
  stepOn(72);
  EXPECT_EQ(A::currentTutorialStep, 6);
  EXPECT_GT(gatesOn(26) + gatesOn(27), 0);
}

// So the training keeps its units out of the plim's reach until the lesson
// has begun: with every gate open, no cell the plim reaches without
// standing on the lesson's trigger lies within a jump of a cell the units
// can walk to.
TEST_F(Tutorial, TheUnitsAreOutOfReachUntilTheSquashLesson) {
  start();
  const int w = A::colCount, h = A::rowCount;
  auto flood = [&](std::vector<int> from, const std::function<bool(int, int)>& passes) {
    std::vector<bool> in(static_cast<size_t>(w * h), false);
    for (int u : cellsReached(std::move(from), passes)) in[static_cast<size_t>(u)] = true;
    return in;
  };
  const std::vector<bool> plim = flood({A::avatar->getCol() + A::avatar->getRow() * w}, [](int c, int r) {
    return !A::isCollidingCell(c, r) && A::getMarkerInsideGrid(c, r) != 72;
  });
  std::vector<int> units;
  for (Sprite* s : World::list()) {
    if (s->kind == lf::KIND_GRIX_PATROL || s->kind == lf::KIND_GRIX_TROOP) units.push_back(s->col + s->row * w);
  }
  ASSERT_GE(units.size(), 3u);
  const std::vector<bool> walked = flood(units, [](int c, int r) { return A::isWalkableTile(c, r); });
  // The jump's reach, 4525/64 of a unit, in cells.
  const double reach = std::sqrt(20479999.0) / 64 / 12;
  for (int a = 0; a < w * h; ++a) {
    if (!plim[static_cast<size_t>(a)]) continue;
    for (int b = 0; b < w * h; ++b) {
      if (!walked[static_cast<size_t>(b)]) continue;
      // The nearest points of the two cells.
      const double dx = std::max(0, std::abs(a % w - b % w) - 1), dy = std::max(0, std::abs(a / w - b / w) - 1);
      EXPECT_GT(dx * dx + dy * dy, reach * reach)
          << "the plim on " << a % w << "," << a / w << " reaches a unit on " << b % w << "," << b / w;
    }
  }
}

// Each lesson's trigger waits for its step, and a later one does nothing
// before it: a plim that rolls past a trigger beside it comes to the next
// lesson in the wrong step, and its gates stay shut (past the first
// trigger the painting never counts, past the second the shrinking, past
// the third the squashes are spent before the lesson). So every trigger
// that starts a lesson fills its row: with every gate open, nothing below
// it is reached from the start without standing on it.
TEST_F(Tutorial, NoLessonsTriggerCanBeRolledPast) {
  start();
  const int w = A::colCount, h = A::rowCount;
  for (int trigger = 69; trigger <= 72; ++trigger) {
    SCOPED_TRACE("trigger " + std::to_string(trigger));
    int last = -1;
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < w; ++c) {
        if (A::getMarkerInsideGrid(c, r) == trigger) last = std::max(last, r);
      }
    }
    ASSERT_GE(last, 0);
    int past = 0;
    const auto passes = [&](int c, int r) { return !A::isCollidingCell(c, r) && A::getMarkerInsideGrid(c, r) != trigger; };
    for (const int u : cellsReached(passes)) {
      const int c = u % w, r = u / w;
      if (r > last && ++past == 1) ADD_FAILURE() << "the plim reaches " << c << "," << r << " around the trigger";
    }
    EXPECT_EQ(past, 0);
  }
}

// A gap of one cell between walls and buildings is narrower than the
// largest plim: it cannot pass, and a smaller one pressed along the face
// wedges there. No cell the plim reaches lies between two blocked cells.
TEST_F(Tutorial, NoCellThePlimReachesLiesInAGapOfOne) {
  start();
  ASSERT_GT(2 * Unit::PLIM_SIZES[3], 12 * 4096) << "the largest plim is wider than a cell";
  const int w = A::colCount;
  const auto blocked = [](int c, int r) { return A::isCollidingCell(c, r); };
  for (int u : cellsReached([&](int c, int r) { return !blocked(c, r); })) {
    const int c = u % w, r = u / w;
    EXPECT_FALSE(blocked(c - 1, r) && blocked(c + 1, r)) << "between left and right at " << c << "," << r;
    EXPECT_FALSE(blocked(c, r - 1) && blocked(c, r + 1)) << "between above and below at " << c << "," << r;
  }
}

TEST_F(Tutorial, StepOneNeedsMoreThanThreeBuildingsInTwoColours) {
  struct Case {
    const char* what;
    std::vector<int> counts;  // per colour
    bool advances;
  };
  const Case cases[] = {
      {"four of one colour", {0, 0, 4}, false},
      {"three in two colours", {1, 0, 2}, false},
      {"three and one", {1, 0, 3}, true},
      {"one each of four", {1, 1, 1, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    A::currentTutorialStep = 1;
    for (size_t i = 0; i < c.counts.size(); ++i) {
      A::buildingsColoredPerColorInTutorial[static_cast<int>(i)] = static_cast<char>(c.counts[i]);
    }
    A::tutorialBuildingColored();
    EXPECT_EQ(A::currentTutorialStep, c.advances ? 2 : 1);
    EXPECT_EQ(A::messageWaiting, c.advances);
  }
}

// A trigger that shuts a gate behind the plim must lie far enough past it:
// a plim of the largest size, anywhere on a trigger cell, stays out of
// reach of every gate that trigger closes, or the gate holds it for good.
TEST_F(Tutorial, AGateShutBehindThePlimLeavesItFree) {
  struct Case {
    int trigger, step, gate;
  };
  const Case cases[] = {{69, 0, 22}, {71, 4, 23}, {72, 5, 23}, {74, 8, 26}};
  for (const Case& k : cases) {
    SCOPED_TRACE("trigger " + std::to_string(k.trigger));
    start();
    for (int code : {22, 23, 26}) A::openGate(code);
    A::currentTutorialStep = k.step;
    A::tutorialAvatarOverMarker(k.trigger);
    ASSERT_EQ(gatesOn(k.gate), cellsOf(k.gate));
    A::plimSize = 3;
    const int cell = 12 * 4096;
    for (int c = 0; c < A::colCount; ++c) {
      for (int r = 0; r < A::rowCount; ++r) {
        if (A::getMarkerInsideGrid(c, r) != static_cast<char>(k.trigger)) continue;
        for (int gc = 0; gc < A::colCount; ++gc) {
          for (int gr = 0; gr < A::rowCount; ++gr) {
            for (Sprite* s : World::cell(gc, gr)) {
              if (s->kind != lf::KIND_GATE_A && s->kind != lf::KIND_GATE_B) continue;
              // The point of the trigger cell nearest to the gate.
              const int x = std::clamp(A::x(s->location), c * cell, (c + 1) * cell - 1);
              const int y = std::clamp(A::y(s->location), r * cell, (r + 1) * cell - 1);
              EXPECT_FALSE(A::avatar->isWithinReachRectangle(Reference<Sprite>(s), A::vector(x, y)))
                  << "trigger cell " << c << "," << r << " against the gate on " << gc << "," << gr;
            }
          }
        }
      }
    }
  }
}

TEST_F(Tutorial, OutsideTheTrainingNothingHappens) {
  start(1);
  ASSERT_FALSE(A::tutorial);
  A::leachBotsCollected = 2;
  A::tutorialLeachBotCollected();
  A::tutorialAvatarOverMarker(69);
  A::tutorialLandmarkFirstColored();
  A::tutorialLandmarkRecolored();
  EXPECT_EQ(A::currentTutorialStep, 0);
  EXPECT_FALSE(A::messageWaiting);
}

}  // namespace
