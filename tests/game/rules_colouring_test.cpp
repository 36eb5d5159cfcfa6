// The painting rules on compiled fixture levels in play: buildings the plim
// hits take its colour and spread it to the buildings joined to them, only
// the hit building scores and counts; leech bots mix the colour and grow
// the plim, water washes it out, grass and trails follow its colour.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/GameStepFixture.h"

namespace {

using namespace world_test;

// The plim's probe hitting (c, r), in a main-loop tick of its own.
void hit(int c, int r) {
  A::tickNumber += 1;
  A::plimCollidedToBuilding(c, r, A::getTile(c, r), true);
}

int colourAt(int c, int r) { return A::getTile(c, r) & A::TILE_COLOR_MASK; }

std::vector<std::string> colourings(const RecordingSeam& seam) {
  std::vector<std::string> out;
  for (const auto& c : seam.calls) {
    if (c.rfind("colouring", 0) == 0) out.push_back(c);
  }
  return out;
}

// Four one-cell buildings in a row, hit at game times 0, 600, 1200 and
// 1950: a chain of three, then a new one; hitting a red one adds nothing.
TEST(Colouring, HitsWithin750MsChainIntoCombos) {
  GameStep g({walledGround(20, 12, 2, 8, "", {}, {{{4, 2}, 'A'}, {{7, 2}, 'A'}, {{10, 2}, 'A'}, {{13, 2}, 'A'}})});
  g.start();
  A::scoreRequiredToExit = 1000000;  // no per-cent message in the way
  A::plimColor = A::COLOR_RED;
  struct Case {
    int col;
    int time;
    int points;
    const char* message;
  };
  const Case cases[] = {{4, 0, 100, nullptr},    {7, 600, 200, "S166 2"},  {10, 1200, 300, "S166 3"},
                        {13, 1950, 100, nullptr}, {13, 2100, 0, nullptr}};
  for (const Case& c : cases) {
    A::gameClock = c.time;
    A::simpleMsg = A::nextSimpleMsg = nullptr;
    const int before = A::levelScore;
    hit(c.col, 2);
    EXPECT_EQ(A::levelScore - before, c.points) << c.time;
    EXPECT_EQ(colourAt(c.col, 2), A::COLOR_RED);
    if (c.message) {
      EXPECT_EQ(GameStep::str(A::simpleMsg), c.message) << c.time;
    }
  }
  EXPECT_EQ(A::paintedBuildingCount, 4);
  EXPECT_EQ(A::buildingsColoredPerColor[A::COLOR_RED], 4);
  EXPECT_EQ(A::mostColoredIndex, A::COLOR_RED);
}

// Buildings joined by a notch of the same style or by a connector change
// colour together on one hit; only the hit one scores and counts, and each
// animates from grey.
TEST(Colouring, JoinedBuildingsChangeColourTogether) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::pair<int, int>, char>> tiles;
    std::vector<std::pair<std::pair<int, int>, char>> marks;
    std::pair<int, int> hitAt;
    std::vector<std::string> colourings;
  };
  // A notch: the L of style 0 is two buildings, (4..5, 3..4) and (6..7, 4).
  const std::vector<std::pair<std::pair<int, int>, char>> ell = {
      {{4, 3}, 'A'}, {{5, 3}, 'A'}, {{4, 4}, 'A'}, {{5, 4}, 'A'}, {{6, 4}, 'A'}, {{7, 4}, 'A'}};
  // Style 0 at 4..5, style 2 at 6..8 with a connector on its first cell.
  const std::vector<std::pair<std::pair<int, int>, char>> pair = {
      {{4, 3}, 'A'}, {{5, 3}, 'A'}, {{6, 3}, 'B'}, {{7, 3}, 'B'}, {{8, 3}, 'B'}};
  const Case cases[] = {
      {"notch", ell, {}, {7, 4}, {"colouring 6,4 7", "colouring 4,3 7"}},
      {"connector", pair, {{{6, 3}, 'k'}}, {4, 3}, {"colouring 4,3 7", "colouring 6,3 7"}},
      {"connector, hit on the far side", pair, {{{6, 3}, 'k'}}, {8, 3}, {"colouring 6,3 7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameStep g({walledGround(14, 10, 2, 7, "marker k = connector\n", c.marks, c.tiles)});
    g.start();
    A::plimColor = A::COLOR_RED;
    g.seam.calls.clear();
    hit(c.hitAt.first, c.hitAt.second);
    EXPECT_EQ(colourings(g.seam), c.colourings);
    int red = 0;
    for (const auto& [at, ch] : c.tiles) red += colourAt(at.first, at.second) == A::COLOR_RED;
    // From the far side the connector belongs to the hit building only.
    const int expectedRed = c.colourings.size() == 1 ? 3 : static_cast<int>(c.tiles.size());
    EXPECT_EQ(red, expectedRed);
    EXPECT_EQ(A::levelScore, 100);
    EXPECT_EQ(A::paintedBuildingCount, 1);
    EXPECT_EQ(A::buildingsColoredPerColor[A::COLOR_RED], 1);
    EXPECT_EQ(A::paintedBuildingTilesCount, expectedRed);
  }
}

// The spread visits a cell once per main-loop tick: a second spread call on
// a visited cell in the same tick does nothing, in the next tick it
// recolours (without scoring: it is not the plim's own hit).
TEST(Colouring, TheSpreadVisitsACellOncePerTick) {
  GameStep g({walledGround(14, 10, 2, 7, "", {}, {{{4, 3}, 'A'}, {{5, 3}, 'A'}, {{4, 4}, 'A'}, {{5, 4}, 'A'},
                                                  {{6, 4}, 'A'}, {{7, 4}, 'A'}})});
  g.start();
  A::plimColor = A::COLOR_RED;
  hit(7, 4);
  ASSERT_EQ(colourAt(4, 3), A::COLOR_RED);
  A::plimColor = A::COLOR_BLUE;
  A::plimCollidedToBuilding(5, 4, A::getTile(5, 4), false);
  EXPECT_EQ(colourAt(4, 3), A::COLOR_RED) << "visited in this tick";
  A::tickNumber += 1;
  A::plimCollidedToBuilding(5, 4, A::getTile(5, 4), false);
  EXPECT_EQ(colourAt(4, 3), A::COLOR_BLUE);
  EXPECT_EQ(colourAt(7, 4), A::COLOR_BLUE) << "and on to the joined building";
  EXPECT_EQ(A::levelScore, 100);
  EXPECT_EQ(A::buildingsColoredPerColor[A::COLOR_BLUE], 0);
}

// A building already in the plim's colour neither counts nor spreads, even
// with a grey building joined to it.
TEST(Colouring, ABuildingInThePlimsColourStopsTheRule) {
  GameStep g({walledGround(14, 10, 2, 7, "", {}, {{{4, 3}, 'A'}, {{5, 3}, 'A'}, {{4, 4}, 'A'}, {{5, 4}, 'A'},
                                                  {{6, 4}, 'A'}, {{7, 4}, 'A'}})});
  g.start();
  A::colorBuildingTile(6, 4, A::COLOR_RED);
  A::colorBuildingTile(7, 4, A::COLOR_RED);
  A::plimColor = A::COLOR_RED;
  g.seam.calls.clear();
  hit(7, 4);
  EXPECT_TRUE(colourings(g.seam).empty());
  EXPECT_EQ(colourAt(4, 3), A::COLOR_NONE);
  EXPECT_EQ(A::levelScore, 0);
  EXPECT_EQ(A::paintedBuildingCount, 0);
}

// The content compiler's estimate of one pass against the game: bumping
// every building cell row by row from the top, each bump on its own
// (no combos), scores what the compiler estimates. The fixture holds an L
// of one style; two blocks joined by a connector on the right one's first
// cell; two with the connector on the left one's last cell, which the
// bump on the left one does not pass; a lone block; and a landmark marked
// on one cell, refused to the wrong colour wherever it is hit.
TEST(Colouring, OneBumpOnEachBuildingScoresTheCompilersEstimate) {
  const std::vector<std::string> tiles = {
      "xxxxxxxxxxxxxx",  //
      "x,,,,,,,,,,,,x",  //
      "x,AA,,,AABB,,x",  //
      "x,AAAA,AABB,,x",  //
      "x,,,,,,,,,,,,x",  //
      "x,,,,,,,,,,,,x",  //
      "x,BBAA,,BB,,,x",  //
      "x,BBAA,,BB,,,x",  //
      "x,,,,,,,,,,,,x",  //
      "x,CCC,,,,,,,,x",  //
      "x,CCC,,,,,,,,x",  //
      "x,,,,,,,,,,,,x",  //
      "x,,,,,,,,,,,,x",  //
      "x,,,,,,,,,,,,x",  //
      "x,,,,,,,,,,,,x",  //
      "xxxxxxxxxxxxxx",  //
  };
  std::vector<std::string> markers(tiles.size(), std::string(14, '.'));
  markers[12][2] = 'S';
  markers[14][12] = 'E';
  markers[2][9] = 'k';
  markers[6][3] = 'k';
  markers[9][2] = 'L';
  std::string text = levelSource(0,
                                 "settings respawn=5 exit_gate=0\ntile C = building 4\nmarker k = connector\n"
                                 "marker L = landmark 1\nlandmark 1 name=1 colour=red size=1 reward=2 parts=4:red\n",
                                 tiles, markers);
  text.replace(text.find("exit=1"), 6, "exit=99");
  std::vector<contentc::Diagnostic> errors, warnings;
  const contentc::CompiledLevel level = contentc::compileLevel("fixture.level", text, errors, warnings);
  std::erase_if(errors, [](const contentc::Diagnostic& d) { return d.layout; });  // the fixture's edges
  ASSERT_TRUE(errors.empty()) << errors.front().text();
  long long estimate = -1;
  for (const auto& w : warnings) {
    const auto at = w.message.find("one pass scores about ");
    if (at != std::string::npos) estimate = std::stoll(w.message.substr(at + 22));
  }
  EXPECT_EQ(estimate, 500 + 2000) << "five bumps that score, and the landmark's reward";

  GameStep g({level.bytes});
  g.start();
  A::scoreRequiredToExit = 1000000;  // no per-cent message in the way
  A::plimColor = A::COLOR_BLUE;
  A::gameClock = 1000;
  hit(4, 10);
  EXPECT_EQ(colourAt(2, 9), A::COLOR_NONE) << "the landmark wants red, on any of its cells";
  EXPECT_EQ(A::levelScore, 0);

  A::plimColor = A::COLOR_RED;
  for (int r = 0; r < A::rowCount; ++r) {
    for (int c = 0; c < A::colCount; ++c) {
      if (!(A::getTile(c, r) & A::TILE_BUILDING)) continue;
      A::gameClock += 1000;
      hit(c, r);
      EXPECT_EQ(colourAt(c, r), A::COLOR_RED) << c << "," << r;
    }
  }
  EXPECT_EQ(A::levelScore, estimate);
  EXPECT_TRUE(A::landmarkColored[0]);
}

// Recolouring moves a building between the colours' counts; the dark plim
// greys it for -100; an uncoloured plim changes nothing. The statistics
// follow: the most painted colour (lowest on ties) and the per-cent text.
TEST(Colouring, OverpaintingAndTheDarkMoveTheCounts) {
  GameStep g({walledGround(14, 10, 2, 7, "", {}, {{{4, 2}, 'A'}, {{4, 4}, 'A'}, {{8, 2}, 'A'}, {{8, 4}, 'A'}})});
  g.start();
  A::updateColoringStatistics();
  EXPECT_EQ(GameStep::str(A::buildingColoredPercentageString), "0%");
  struct Step {
    int colour;
    int col, row;
    int points;
    int painted;
    int red, blue;
    int most;
    const char* percent;
  };
  const Step steps[] = {
      {A::COLOR_NONE, 4, 2, 0, 0, 0, 0, A::COLOR_NONE, "0%"},
      {A::COLOR_RED, 4, 2, 100, 1, 1, 0, A::COLOR_RED, "25%"},
      {A::COLOR_BLUE, 4, 4, 100, 2, 1, 1, A::COLOR_BLUE, "50%"},
      {A::COLOR_BLUE, 4, 2, 0, 2, 0, 2, A::COLOR_BLUE, "50%"},
      {A::COLOR_DARK, 4, 4, -100, 1, 0, 1, A::COLOR_BLUE, "25%"},
      {A::COLOR_DARK, 8, 2, 0, 1, 0, 1, A::COLOR_BLUE, "25%"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "colour " << s.colour << " at " << s.col << "," << s.row);
    A::plimColor = s.colour;
    A::gameClock += 1000;
    const int before = A::levelScore;
    hit(s.col, s.row);
    EXPECT_EQ(A::levelScore - before, s.points);
    EXPECT_EQ(A::paintedBuildingCount, s.painted);
    EXPECT_EQ(A::buildingsColoredPerColor[A::COLOR_RED], s.red);
    EXPECT_EQ(A::buildingsColoredPerColor[A::COLOR_BLUE], s.blue);
    EXPECT_EQ(A::mostColoredIndex, s.most);
    EXPECT_EQ(GameStep::str(A::buildingColoredPercentageString), s.percent);
  }
  EXPECT_EQ(A::plimColor, A::COLOR_DARK) << "the dark plim stays dark";
}

// In the tutorial's painting step its own copy of the counts follows the
// plim's hits, an overpainted building moving between colours; in other
// steps the copy stays as it is.
TEST(Colouring, TheTutorialCountsOnlyInItsPaintingStep) {
  GameStep g({walledGround(14, 10, 2, 7, "", {}, {{{4, 2}, 'A'}, {{6, 2}, 'A'}, {{8, 2}, 'A'}})});
  g.start();
  A::tutorial = true;
  A::currentTutorialStep = 0;
  A::plimColor = A::COLOR_RED;
  hit(4, 2);
  A::currentTutorialStep = 1;
  hit(6, 2);
  hit(8, 2);
  A::plimColor = A::COLOR_BLUE;
  hit(8, 2);
  EXPECT_EQ(A::buildingsColoredPerColorInTutorial[A::COLOR_RED], 1);
  EXPECT_EQ(A::buildingsColoredPerColorInTutorial[A::COLOR_BLUE], 1);
  EXPECT_EQ(A::buildingsColoredPerColor[A::COLOR_RED], 2);
  EXPECT_EQ(A::buildingsColoredPerColor[A::COLOR_BLUE], 1);
}

// A leech bot: an uncoloured plim takes its colour, a coloured one mixes
// and grows (at most to 3), a dark one keeps colour and size.
TEST(PlimColour, LeechBotsMixTheColourAndGrowThePlim) {
  struct Case {
    int colour, size, bot;
    int newColour, newSize;
  };
  const Case cases[] = {
      {A::COLOR_NONE, 0, A::COLOR_RED, A::COLOR_RED, 0},
      {A::COLOR_RED, 0, A::COLOR_YELLOW, A::COLOR_ORANGE, 1},
      {A::COLOR_BLUE, 1, A::COLOR_YELLOW, A::COLOR_GREEN, 2},
      {A::COLOR_ORANGE, 2, A::COLOR_BLUE, A::COLOR_BROWN, 3},
      {A::COLOR_RED, 3, A::COLOR_BLUE, A::COLOR_PURPLE, 3},
      {A::COLOR_DARK, 1, A::COLOR_BLUE, A::COLOR_DARK, 1},
  };
  GameStep g({walledGround(14, 10, 2, 7)});
  g.start();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.colour << " + " << c.bot);
    A::plimColor = c.colour;
    A::plimSize = c.size;
    g.seam.calls.clear();
    A::avatar->collectLeachBotOfColor(c.bot);
    EXPECT_EQ(A::plimColor, c.newColour);
    EXPECT_EQ(A::plimSize, c.newSize);
    EXPECT_EQ(std::count_if(g.seam.calls.begin(), g.seam.calls.end(),
                            [](const std::string& s) { return s.rfind("effect 7 ", 0) == 0; }),
              1)
        << "the bot's smash";
    // Let the effect expire, so every case finds a free slot.
    for (int i = 0; i < A::EFFECT_SLOT_COUNT; ++i) A::_data[i] = -1;
    A::effectCount = 0;
  }
}

// Rolling onto a leech bot in play takes it: the grey plim turns yellow.
TEST(PlimColour, ALeechBotIsTakenInPlay) {
  GameStep g({walledGround(14, 10, 2, 7, "", {{{6, 4}, 'y'}})});
  g.start();
  g.tick();
  ASSERT_EQ(A::plimColor, A::COLOR_NONE);
  A::avatar->initializePlim(6, 4, 0);
  g.tick();
  EXPECT_EQ(A::plimColor, A::COLOR_YELLOW);
  EXPECT_EQ(A::plimSize, 0);
}

// Standing on water washes the colour out at the first step after 2000 ms
// and the plim shrinks by one, the dark colour included; on water no trail
// is written. Leaving the water resets the timer.
TEST(PlimColour, WaterWashesTheColourOutAfter2000Ms) {
  for (int colour : {static_cast<int>(A::COLOR_RED), static_cast<int>(A::COLOR_DARK)}) {
    SCOPED_TRACE(colour);
    GameStep g({walledGround(14, 10, 2, 7, "", {}, {{{6, 4}, 'w'}, {{7, 4}, 'w'}})});
    g.start();
    g.tick();
    A::plimColor = colour;
    A::plimSize = 2;
    A::avatar->initializePlim(6, 4, 0);
    g.tick();
    const int entered = A::avatarWaterTime;
    ASSERT_NE(entered, -1);
    while (A::gameClock - entered <= 2000) {
      EXPECT_EQ(A::plimColor, colour) << A::gameClock - entered;
      g.tick();
    }
    EXPECT_EQ(A::plimColor, A::COLOR_NONE) << "washed at " << A::gameClock - entered;
    EXPECT_EQ(A::plimSize, 1);
    EXPECT_EQ(A::avatarWaterTime, A::gameClock) << "the next wash counts from now";
    EXPECT_EQ(A::trailsOnCells[6 + 4 * A::colCount], 0);

    A::avatar->initializePlim(3, 4, 0);
    g.tick();
    EXPECT_EQ(A::avatarWaterTime, -1);
  }
}

// Grass under the plim: grey grass turns painted under a coloured plim
// (the centre cell at sizes 0 and 1, a 3 by 3 square above), painted grass
// turns grey under a dark one; 10 points a cell either way. The trail byte
// records the colour and size.
TEST(PlimColour, GrassAndTrailsFollowTheColour) {
  struct Case {
    int colour, size;
    char startGround;
    int cells;
    int points;
    int ground;
  };
  const Case cases[] = {
      {A::COLOR_RED, 0, 'g', 1, 10, A::GROUND_PAINTED_GRASS},
      {A::COLOR_RED, 2, 'g', 9, 90, A::GROUND_PAINTED_GRASS},
      {A::COLOR_DARK, 1, 'p', 1, -10, A::GROUND_GREY_GRASS},
      {A::COLOR_DARK, 3, 'p', 9, -90, A::GROUND_GREY_GRASS},
      {A::COLOR_NONE, 3, 'g', 0, 0, A::GROUND_GREY_GRASS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "colour " << c.colour << " size " << c.size);
    std::vector<std::pair<std::pair<int, int>, char>> tiles;
    for (int x = 4; x <= 8; ++x) {
      for (int y = 2; y <= 6; ++y) tiles.push_back({{x, y}, c.startGround});
    }
    GameStep g({walledGround(14, 10, 2, 8, "tile g = grass\ntile p = ground 14\n", {}, tiles)});
    g.start();
    g.tick();
    A::plimColor = c.colour;
    A::plimSize = c.size;
    A::avatar->initializePlim(6, 4, 0);
    const int before = A::levelScore;
    g.tick();
    int changed = 0;
    for (const auto& [at, ch] : tiles) changed += (A::getTile(at.first, at.second) & 0xDF) != (ch == 'g' ? 10 : 14);
    EXPECT_EQ(changed, c.cells);
    EXPECT_EQ(A::getTile(6, 4) & 0xDF, c.cells ? c.ground : (c.startGround == 'g' ? 10 : 14));
    EXPECT_EQ(A::levelScore - before, c.points);
    const int trail = A::trailsOnCells[6 + 4 * A::colCount];
    if (c.colour == A::COLOR_NONE) {
      EXPECT_EQ(trail, 0);
    } else {
      EXPECT_EQ(trail, c.colour | ((c.size + 1) << 4));
    }
  }
}

// An obstacle the plim breaks is done, with the big or the small smash.
TEST(PlimColour, BrokenObstaclesAreDone) {
  GameStep g({walledGround(14, 10, 2, 7)});
  g.start();
  for (const auto& [marker, effect] : {std::pair{1, 5}, std::pair{2, 5}, std::pair{8, 4}, std::pair{9, 4}}) {
    g.seam.calls.clear();
    A::breakObstacle(marker, 5, 5, true);
    EXPECT_EQ(A::getMarkerInsideGrid(5, 5), static_cast<char>(marker | A::MARKER_DONE));
    EXPECT_EQ(g.seam.calls.front(), "effect " + std::to_string(effect) + " in 7") << marker;
    A::_data[7] = -1;
    A::effectCount = 0;
  }
}

// Reaching the exit ends the level only once the exit gates are open.
TEST(PlimColour, TheExitCellEndsTheLevelOnceOpen) {
  GameStep g({walledGround(14, 10, 2, 7)});
  g.start();
  A::exitGateOpened = false;
  A::avatarOverTile(12, 8);
  EXPECT_FALSE(A::levelEnded);
  A::exitGateOpened = true;
  A::_clock->time = 5000;
  A::avatarOverTile(12, 8);
  EXPECT_TRUE(A::levelEnded);
  EXPECT_TRUE(A::levelCompleted);
  EXPECT_EQ(A::levelEndTime, 5000);
}

}  // namespace
