// A landmark on a compiled fixture level in play: refused, with the
// requirements, to a plim of the wrong colour or too small; coloured once by
// the right one, which pays the reward; from then on always in its own
// colours, one per building style.
#include <gtest/gtest.h>

#include "game/GameStepFixture.h"

namespace {

using namespace world_test;

void hit(int c, int r) {
  A::tickNumber += 1;
  A::simpleMsg = A::nextSimpleMsg = nullptr;
  A::plimCollidedToBuilding(c, r, A::getTile(c, r), true);
}

int colourAt(int c, int r) { return A::getTile(c, r) & A::TILE_COLOR_MASK; }

TEST(Landmarks, ALandmarkIsRefusedThenPaidOnce) {
  // Landmark 1: red, size 2 (plimSize 1 or more), 5000 points; its style-0
  // building turns red, its style-2 building blue.
  const std::string head =
      "marker @ = landmark 1\nlandmark 1 name=2 colour=red size=2 reward=5 parts=0:red,2:blue\n";
  GameStep g({walledGround(14, 10, 2, 7, head, {{{4, 3}, '@'}, {{5, 3}, '@'}, {{6, 3}, '@'}, {{7, 3}, '@'}},
                           {{{4, 3}, 'A'}, {{5, 3}, 'A'}, {{6, 3}, 'B'}, {{7, 3}, 'B'}})});
  A::_loadedStrings[90 + A::COLOR_RED] = GameStep::text("red");
  A::_loadedStrings[197] = GameStep::text("the tower");
  A::_loadedStrings[253] = GameStep::text("S253 {0}");
  A::_loadedStrings[254] = GameStep::text("S254 {0} {1}");
  g.start();
  A::scoreRequiredToExit = 1000000;  // no per-cent message in the way
  auto shown = [] { return GameStep::str(A::nextSimpleMsg ? A::nextSimpleMsg : A::simpleMsg); };

  struct Step {
    const char* name;
    int colour, size;
    int col;
    const char* message;
    int score;
    int leftColour, rightColour;
  };
  const int grey = A::COLOR_NONE;
  const Step steps[] = {
      {"wrong colour", A::COLOR_BLUE, 3, 4, "S254 red 2", 0, grey, grey},
      {"one size too small", A::COLOR_RED, 0, 6, "S254 red 2", 0, grey, grey},
      {"the first colouring pays", A::COLOR_RED, 1, 4, "S253 the tower", 5000, A::COLOR_RED, A::COLOR_BLUE},
      {"touched again", A::COLOR_RED, 1, 7, "<null>", 5000, A::COLOR_RED, A::COLOR_BLUE},
      {"another colour keeps its colours", A::COLOR_GREEN, 3, 5, "<null>", 5000, A::COLOR_RED, A::COLOR_BLUE},
      {"the dark cannot grey it", A::COLOR_DARK, 0, 6, "<null>", 5000, A::COLOR_RED, A::COLOR_BLUE},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    A::plimColor = s.colour;
    A::plimSize = s.size;
    A::gameClock += 1000;
    g.seam.calls.clear();
    hit(s.col, 3);
    EXPECT_EQ(shown(), s.message);
    // The building-hit puff in the plim's colour, refused or not.
    EXPECT_EQ(g.seam.calls.empty() ? "" : g.seam.calls.front().substr(0, 9), "effect 7 ");
    for (int i = 0; i < A::EFFECT_SLOT_COUNT; ++i) A::_data[i] = -1;
    A::effectCount = 0;
    EXPECT_EQ(A::levelScore, s.score);
    EXPECT_EQ(colourAt(4, 3), s.leftColour);
    EXPECT_EQ(colourAt(5, 3), s.leftColour);
    EXPECT_EQ(colourAt(6, 3), s.rightColour);
    EXPECT_EQ(colourAt(7, 3), s.rightColour);
  }
  EXPECT_TRUE(A::landmarkColored[0]);
  EXPECT_FALSE(A::landmarkColored[1]);
}

// A damaged level naming a part colour outside the palette: the landmark
// is coloured (and pays) but that building keeps its tile.
TEST(Landmarks, APartColourOutsideThePaletteLeavesTheBuilding) {
  const std::string head =
      "marker @ = landmark 1\nlandmark 1 name=1 colour=red size=1 reward=1 parts=0:red\n";
  GameStep g({walledGround(14, 10, 2, 7, head, {{{4, 3}, '@'}}, {{{4, 3}, 'A'}})});
  g.start();
  A::landmarkColorIds[0][0] = 50;
  A::plimColor = A::COLOR_RED;
  const char tile = A::getTile(4, 3);
  hit(4, 3);
  EXPECT_EQ(A::getTile(4, 3), tile);
  EXPECT_EQ(A::paintedBuildingCount, 0);
  EXPECT_EQ(A::paintedBuildingTilesCount, 0);
}

// A level's landmarks are reset for the next one.
TEST(Landmarks, TheTablesAreResetPerLevel) {
  GameStep g({walledGround(14, 10, 2, 7)});
  g.start();
  A::ArrayReference<char> parts(new com::kestrovane::memory::Array<char>(8));
  for (int i = 0; i < 8; ++i) parts[i] = static_cast<char>(i % 7);
  A::setLandmarkBuilding(2, 4, A::COLOR_YELLOW, 3, 7000, 0, parts);
  A::landmarkColored[2] = true;
  A::initLandmarks();
  EXPECT_EQ(A::landmarkNames[2], static_cast<char>(255));
  EXPECT_EQ(A::landmarkRequiredColors[2], static_cast<char>(255));
  EXPECT_EQ(A::landmarkRewards[2], -1);
  EXPECT_EQ(A::landmarkColorIds[2][5], static_cast<char>(255));
  EXPECT_FALSE(A::landmarkColored[2]);
}

}  // namespace
