// Missions on a compiled level in play: a giver's offer stops the step with
// a speech, operation 51 accepts it, and each type is won or lost against
// its clock; gates and the exit gates open; simple messages are shown for
// their time with one waiting.
#include <gtest/gtest.h>

#include <map>

#include "defaultpkg/Vector3D.h"
#include "game/GameStepFixture.h"

namespace {

using namespace world_test;
namespace lf = defaultpkg::levelformat;

// Four givers over three target buildings (two marked as paint target 1),
// three waypoints, two battle spawn cells and gate 1.
const std::vector<std::string> kTiles = {
    "xxxxxxxxxxxxxx", "x,,,,,,,,,,,,x", "x,AA,,AA,,AA,x", "x,AA,,AA,,AA,x", "x,,,,,,,,,,,,x", "x,,,,,,,,,,,,x",
    "x,,,,,,,,,,,,x", "x,,,,,,,,,,,,x", "x,,,,,,,,,,,,x", "x,,,,,,,,,,,,x", "x,,,,,,,,,,,,x", "xxxxxxxxxxxxxx",
};
// Row and column in these strings are the cell coordinates used below: G stands in row 5, column
// 3, and kGiver[0] is {3, 5}. Moving a marker here means changing the matching constant too.
const std::vector<std::string> kMarkers = {
    "..............", "..............", "..!...!.......", "..............", ".S............", "...G..H..I..J.",
    "..............", ".a...b...c....", "..............", "...s.....s....", ".....1.....E..", "..............",
};
// Missions are numbered from 1 here and from 0 in the tests, so mission 1 is index 0. The three
// texts are offer, failure and success, counted from string 167: texts=5,6,-1 gives offer S172,
// failure S173 and no success text. A reward of 3 pays 300 points.
const char kHead[] =
    "settings respawn=5 exit_gate=1\n"
    "marker G = giver 1\nmarker H = giver 2\nmarker I = giver 3\nmarker J = giver 4\n"
    "marker a = waypoint 1\nmarker b = waypoint 2\nmarker c = waypoint 3\n"
    "marker ! = target 1\nmarker s = spawn 1\nmarker 1 = gate 1\n"
    "mission 1 race time=30 reward=3 reward_time=10 texts=0,1,2 gate=1 waypoints=1,2,3\n"
    "mission 2 paint target=1 time=30 reward=3 reward_time=10 texts=3,4,-1\n"
    "mission 3 colour count=2 colour=red time=30 reward=0 reward_time=5 texts=5,6,-1\n"
    "mission 4 battle spawn=1 enemy=patrol time=20 reward=2 reward_time=0 texts=7,8,9\n";

struct Cell {
  int col, row;
};
// Indexed by mission, so kGiver[m] is the cell of the giver that offers mission m.
constexpr Cell kGiver[] = {{3, 5}, {6, 5}, {9, 5}, {12, 5}};
// In race order, which is also the order the indicators are expected in.
constexpr Cell kWaypoint[] = {{1, 7}, {5, 7}, {9, 7}};
constexpr Cell kSpawn[] = {{3, 9}, {9, 9}};
constexpr Cell kGate = {5, 10};

// Puts the same level in each block, so a test can start another mode, district or level and still
// find its markers on the same cells.
std::vector<std::vector<std::uint8_t>> everyBlock(const std::vector<std::uint8_t>& level) {
  return std::vector<std::vector<std::uint8_t>>(lf::LEVEL_BLOCK_COUNT, level);
}

// Texts that name their id and show their tags.
void nameStrings() {
  // Placeholders for strings whose filled values the tests read back: with a count of 1, string
  // 160 comes out as "S160 1". Ids without an entry are shown bare, such as "S158".
  const std::map<int, std::string> tags = {
      {160, " {0}"}, {166, " {0}"}, {255, " {0}"}, {256, " {0}"}, {266, " {0}"}, {267, " {0} {1}"},
  };
  for (int id : {90, 92, 157, 158, 159, 160, 164, 166, 255, 256, 266, 267, 268, 269, 270}) {
    auto t = tags.find(id);
    A::_loadedStrings[id] = GameStep::text("S" + std::to_string(id) + (t == tags.end() ? "" : t->second));
  }
  // The ten mission texts, 0 to 9 in the level source, get four placeholders with bars between
  // them. The bars tell an argument filled with nothing from one left alone: "S170 2||0:30|{3}"
  // has an empty {1} and an untouched {3}.
  for (int id = 167; id < 177; ++id) {
    A::_loadedStrings[id] = GameStep::text("S" + std::to_string(id) + " {0}|{1}|{2}|{3}");
  }
}

int spritesOfKind(int kind) {
  int n = 0;
  for (Sprite* s : World::list()) n += s->kind == kind;
  return n;
}
// Looks through the whole cell, as a cell can hold more than one sprite.
bool cellHolds(int col, int row, int kind) {
  for (Sprite* s : World::cell(col, row)) {
    if (s->kind == kind) return true;
  }
  return false;
}

// Googletest builds a new fixture, and so a new GameStep, for each test, but the state checked
// through A is static. A typical test calls offerAndAccept, causes the events that count for the
// mission, then calls tickUntilClosed to reach the closing speech.
class Missions : public ::testing::Test {
 protected:
  Missions() : g(everyBlock(compileOk(levelSource(1, kHead, kTiles, kMarkers)))) {}
  void SetUp() override {
    nameStrings();
    g.start(1, 0, 0);
    // The level's own hurry message stays out of the way.
    A::hurried = true;
    g.tick();
  }

  // The avatar touching what stands on a cell, as its move does.
  static void touch(Cell c) { A::avatar->checkCollisionWithOtherSprites(A::getCellCenter(c.col, c.row)); }
  // A null message reads as "<null>", which the exit gate and simple message tests compare
  // against.
  static std::string shown() { return GameStep::str(A::simpleMsg); }
  static std::string waiting() { return GameStep::str(A::nextSimpleMsg); }
  // The latest message: the one waiting behind the shown one, if any.
  static std::string latest() { return A::nextSimpleMsg ? waiting() : shown(); }

  // The giver offers its mission: the next step raises the speech and
  // runs nothing else; then the player accepts.
  void offerAndAccept(int m) {
    // An earlier touch of a giver leaves a 1000 ms wait during which no offer is made, so it has
    // to run out before the touch below. The limit of 40 steps keeps a stuck timer from hanging
    // the test.
    for (int i = 0; i < 40 && A::missionCarencyTimer > 0; ++i) g.tick();
    touch(kGiver[m]);
    // ASSERT macros need a function returning void, and a failure here leaves only this helper;
    // the calling test goes on with its next line.
    ASSERT_TRUE(A::messageWaiting);
    ASSERT_TRUE(g.app->hook_isMissionSpeech());
    // Requested during this game time, it opens in the step after.
    g.tick();
    ASSERT_NE(A::_lastTrigger, defaultpkg::TRIGGER_SPEECH);
    // Taken between the two steps, so the comparison covers only the step that opens the speech.
    const int clock = A::gameClock;
    g.tick();
    ASSERT_EQ(A::_lastTrigger, defaultpkg::TRIGGER_SPEECH);
    EXPECT_EQ(A::gameClock, clock) << "the step that opens the speech runs nothing else";
    A::_lastTrigger = -1;
    // Accepting starts the mission's clock at the current game time; the missionStartTime of -1
    // that tickUntilClosed waits for means no mission is running.
    A::performOperation(51);
    ASSERT_EQ(A::missionStartTime, A::gameClock);
  }
  // Steps until the mission is closed (more than 2500 ms after its end).
  void tickUntilClosed() {
    for (int i = 0; i < 100 && A::missionStartTime != -1; ++i) g.tick();
    ASSERT_EQ(A::missionStartTime, -1);
  }

  GameStep g;
};

TEST_F(Missions, TheOfferTextsCarryTheirCountsColourAndTime) {
  struct Case {
    int m;
    const char* text;
    int frame;
  };
  // The arguments depend on the mission type. Paint fills {0} with its 2 marked buildings and
  // empties {1}; colour fills {0} with its quota and {1} with the colour's name, S92; battle puts
  // its 2 enemies in {3}. {2} is the time limit, so time=30 reads 0:30.
  const Case cases[] = {
      {0, "S167 {0}|{1}|0:30|{3}", 0},
      {1, "S170 2||0:30|{3}", 2},
      {2, "S172 2|S92|0:30|{3}", 4},
      {3, "S174 {0}|{1}|0:20|2", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m);
    // Each case leaves its giver's wait running, so the next one has to let it run out first.
    for (int i = 0; i < 40 && A::missionCarencyTimer > 0; ++i) g.tick();
    touch(kGiver[c.m]);
    EXPECT_EQ(GameStep::str(A::messageText), c.text);
    EXPECT_EQ(A::currentMissionId, c.m);
    EXPECT_EQ(A::currentRevolutionaryFrame, c.frame);
    EXPECT_EQ(A::avatar->currentSpeed, 0) << "the avatar stops at the giver";
    // Touching again at once offers nothing: the giver waits 1000 ms.
    A::messageWaiting = false;
    touch(kGiver[c.m]);
    EXPECT_FALSE(A::messageWaiting);
    // Still the full 1000, because no step has run since the first touch and the second touch
    // changed nothing.
    EXPECT_EQ(A::missionCarencyTimer, 1000);
  }
}

TEST_F(Missions, ARaceIsWonAtItsLastWaypointInOrderAndOpensItsGate) {
  EXPECT_EQ(A::revolutionaryMissionsUncompleted, 4);
  ASSERT_TRUE(cellHolds(kGate.col, kGate.row, lf::KIND_GATE_A));
  offerAndAccept(0);
  EXPECT_EQ(spritesOfKind(lf::KIND_RACE_WAYPOINT), 3);
  ASSERT_EQ(A::currentIndicatorCount, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(A::indicatorCols[i], kWaypoint[i].col);
    EXPECT_EQ(A::indicatorRows[i], kWaypoint[i].row);
    EXPECT_EQ(A::indicatorColors[i], A::MISSION_INDICATOR_COLOR);
    EXPECT_TRUE(A::isMissionIndicator[i]);
  }
  // The second waypoint is touched first on purpose: nextRaceWaypoint is the index of the one
  // expected, and it must stay 0.
  touch(kWaypoint[1]);
  EXPECT_EQ(A::nextRaceWaypoint, 0) << "a waypoint out of order does not count";
  touch(kWaypoint[0]);
  touch(kWaypoint[1]);
  EXPECT_EQ(A::nextRaceWaypoint, 2);
  EXPECT_FALSE(A::missionCompleted);
  touch(kWaypoint[2]);
  // The win is decided inside the touch itself, with no step in between.
  EXPECT_TRUE(A::missionCompleted);
  EXPECT_EQ(spritesOfKind(lf::KIND_RACE_WAYPOINT), 0);
  EXPECT_EQ(shown(), "S158") << "a mission with a success text says only that it was won";
  EXPECT_EQ(A::currentIndicatorCount, 0);
  EXPECT_FALSE(cellHolds(kGate.col, kGate.row, lf::KIND_GATE_A)) << "the gate opened";
  EXPECT_EQ(A::revolutionaryMissionsUncompleted, 3);

  // Read before the mission closes, so the loop further down can tell when the reward points
  // arrive.
  const int score = A::levelScore;
  tickUntilClosed();
  // The success speech is the mission's third text, 167 + 2, with its placeholders unfilled,
  // followed by the reward time as 0:10 and the points as 300.
  EXPECT_EQ(GameStep::str(A::messageText), "S169 {0}|{1}|{2}|{3}S255 0:10S256 300");
  EXPECT_TRUE(A::getMarkerInsideGrid(kGiver[0].col, kGiver[0].row) & A::MARKER_DONE);
  const int time = A::timeLeftMs;
  for (int i = 0; i < 5 && A::levelScore == score; ++i) g.tick();
  EXPECT_EQ(A::levelScore, score + 300);
  // The reward is 10000 ms, but the clock keeps running during the steps waited for it; comparing
  // with 9000 leaves one second for that.
  EXPECT_GT(A::timeLeftMs, time + 9000) << "the reward time is added";
  EXPECT_FALSE(cellHolds(kGiver[0].col, kGiver[0].row, lf::KIND_REVOLUTIONARY)) << "a won mission's giver leaves";
  EXPECT_FALSE(A::missionCompleted);
}

TEST_F(Missions, PaintTargetsCountOnlyTheirMarkedBuildingsOnce) {
  offerAndAccept(1);
  // Indexed by the target number of the level source, not by mission.
  EXPECT_EQ(A::targetBuildingCounts[1], 2);
  ASSERT_EQ(A::currentIndicatorCount, 2);
  EXPECT_EQ(A::indicatorColors[0], 0xF60000);
  // Buildings are reported by their top left cell; the one at column 10 has no target marker. The
  // calls below use red and then blue because a paint target counts in either colour.
  A::buildingColored(10, 2, lf::COLOR_RED);
  EXPECT_EQ(A::targetCompletedCount, 0) << "an unmarked building";
  A::buildingColored(2, 2, lf::COLOR_RED);
  EXPECT_EQ(A::targetCompletedCount, 1);
  EXPECT_EQ(shown(), "S160 1");
  EXPECT_EQ(A::currentIndicatorCount, 1);
  A::buildingColored(2, 2, lf::COLOR_BLUE);
  EXPECT_EQ(A::targetCompletedCount, 1) << "a target already painted";
  A::buildingColored(6, 2, lf::COLOR_BLUE);
  EXPECT_TRUE(A::missionCompleted);
  // The progress message may still be on show, so the success message is read with latest().
  // String 267 takes the time first and then the points.
  EXPECT_EQ(latest(), "S158S267 0:10 300") << "no success text: the reward line follows";
  tickUntilClosed();
  EXPECT_FALSE(A::messageWaiting) << "no success text, no speech";
}

TEST_F(Missions, AColourQuotaCountsItsColourOnly) {
  offerAndAccept(2);
  A::buildingColored(2, 2, lf::COLOR_BLUE);
  EXPECT_EQ(A::targetCompletedCount, 0);
  // The same building counts once it turns red, though it was reported blue just before.
  A::buildingColored(2, 2, lf::COLOR_RED);
  EXPECT_EQ(shown(), "S160 1");
  A::buildingColored(6, 2, lf::COLOR_RED);
  EXPECT_TRUE(A::missionCompleted);
  // With reward=0 the line is string 266, which carries the time alone.
  EXPECT_EQ(latest(), "S158S266 0:05") << "no reward points";
  A::buildingColored(10, 2, lf::COLOR_RED);
  EXPECT_EQ(A::targetCompletedCount, 2) << "nothing counts after the success";
}

TEST_F(Missions, LosingAtTheTimeLimitHurriesOnceAndLeavesTheGiver) {
  offerAndAccept(2);
  int hurries = 0;
  std::string last;
  for (int i = 0; i < 1000 && !A::missionFailed; ++i) {
    g.tick();
    const std::string now = shown() + waiting();
    // The hurry message stays up over many steps, so a hurry is counted when the pair of messages
    // changes to one containing S164, not at each step that shows it.
    if (now != last && now.find("S164") != std::string::npos) ++hurries;
    last = now;
  }
  ASSERT_TRUE(A::missionFailed);
  EXPECT_EQ(hurries, 1);
  EXPECT_TRUE(A::missionHurried);
  EXPECT_EQ(A::missionTimeLeft, 0);
  EXPECT_EQ(latest(), "S159") << "the failure is announced";
  A::buildingColored(2, 2, lf::COLOR_RED);
  EXPECT_EQ(A::targetCompletedCount, 0) << "nothing counts after the failure";
  tickUntilClosed();
  EXPECT_EQ(GameStep::str(A::messageText), "S173 {0}|{1}|{2}|{3}") << "the failure text";
  EXPECT_FALSE(A::missionFailed);
  // Only a win lowers this number, so a lost mission can still be completed later.
  EXPECT_EQ(A::revolutionaryMissionsUncompleted, 4);
  EXPECT_TRUE(cellHolds(kGiver[2].col, kGiver[2].row, lf::KIND_REVOLUTIONARY));
  // The giver offers the same mission again, and its hurry comes anew.
  offerAndAccept(2);
  EXPECT_FALSE(A::missionHurried);
  EXPECT_EQ(A::targetCompletedCount, 0);
}

TEST_F(Missions, ABattleSpawnsOnlyTheMissingEnemiesOfItsGroup) {
  const int before = A::_lastEnemy;
  offerAndAccept(3);
  // _lastEnemy goes up by one for each enemy created, so the difference counts the spawns.
  EXPECT_EQ(A::_lastEnemy, before + 2);
  for (Cell c : kSpawn) EXPECT_TRUE(cellHolds(c.col, c.row, lf::KIND_GRIX_PATROL));
  EXPECT_EQ(A::countMissionExistingEnemyCount(3), 2);
  // One is squashed: it leaves the world and the kill accounting tells
  // the mission.
  A::_removeSprite(Reference<Sprite>(World::cell(kSpawn[0].col, kSpawn[0].row)[0]));
  // The accounting is called by hand here, after the sprite was taken out with _removeSprite. The
  // next test uses remove(), which leads to the count by itself.
  A::targettedEnemyKilled();
  EXPECT_EQ(shown(), "S160 1");
  for (int i = 0; i < 1000 && !A::missionFailed; ++i) g.tick();
  ASSERT_TRUE(A::missionFailed);
  tickUntilClosed();
  EXPECT_EQ(A::countMissionExistingEnemyCount(3), 1) << "the survivor stays";
  offerAndAccept(3);
  // One survivor plus one new enemy makes 2; spawning the whole group again would give 3.
  EXPECT_EQ(A::countMissionExistingEnemyCount(3), 2) << "only the missing one is spawned";
  A::targettedEnemyKilled();
  A::targettedEnemyKilled();
  EXPECT_TRUE(A::missionCompleted);
  EXPECT_EQ(latest(), "S158");
}

// A battle counts the squashed walkers of its own group; a vehicle of the
// group counts for no total, as no unit placed by the level does.
TEST_F(Missions, ABattleCountsTheSquashedWalkersOfItsGroupOnly) {
  offerAndAccept(3);
  // The group number is the spawn marker's offset from MARKER_BATTLE_SPAWN, which ties an enemy to
  // its mission.
  const int group = A::battleSpawningMarkers[3] - lf::MARKER_BATTLE_SPAWN;
  // Columns 5 and 6 of the spawn row lie between the spawns at 3 and 9, so index 0 of each cell's
  // list is the sprite created here.
  const Cell free = {kSpawn[0].col + 2, kSpawn[0].row};
  A::createEnemySprite(lf::KIND_VEHICLE, free.col, free.row, group);
  // Right kind but group -1, while the vehicle has the right group but the wrong kind; neither may
  // count.
  A::createEnemySprite(lf::KIND_GRIX_PATROL, free.col + 1, free.row, -1);
  Reference<Sprite>(World::cell(free.col, free.row)[0])->remove();
  Reference<Sprite>(World::cell(free.col + 1, free.row)[0])->remove();
  EXPECT_EQ(A::targetCompletedCount, 0);
  Reference<Sprite>(World::cell(kSpawn[0].col, kSpawn[0].row)[0])->remove();
  EXPECT_EQ(A::targetCompletedCount, 1);
  EXPECT_EQ(shown(), "S160 1");
}

TEST_F(Missions, TheSecondBattlePassWalksDownAndRightToAFreeCell) {
  // The avatar on a spawn cell: its enemy goes to the first free cell of
  // the walk, one row down.
  A::avatar->setLocation(A::getCellCenter(kSpawn[0].col, kSpawn[0].row));
  // The avatar must still stand on the spawn cell when the mission is accepted. touch() only
  // passes the giver's cell centre as an argument and does not set the avatar's location.
  offerAndAccept(3);
  EXPECT_TRUE(cellHolds(kSpawn[1].col, kSpawn[1].row, lf::KIND_GRIX_PATROL));
  EXPECT_TRUE(cellHolds(kSpawn[0].col, kSpawn[0].row + 1, lf::KIND_GRIX_PATROL));
  EXPECT_EQ(A::countMissionExistingEnemyCount(3), 2);
}

TEST(MissionsBattle, AWalkWithoutAFreeCellSkipsItsEnemy) {
  // The walk from the spawn at (1, 3) of an 8 x 8 grid keeps to the cells
  // whose row minus column is 2 or 3 (mod 8): all void or building but the
  // spawn cell, which the avatar takes.
  std::vector<std::string> t = {"xxxxxxxx", "x,,,,,,x", "x,,,,,,x", "x,,,,,,x",
                                "x,,,,,,x", "x,,,,,,x", "x,,,,,,x", "xxxxxxxx"};
  std::vector<std::string> m = {"........", "..S.....", "........", ".s......",
                                "........", "........", "......E.", "........"};
  // Row 1, column 5 gives 1 - 5 = -4, which is 4 (mod 8), so the giver is off the blocked walk.
  m[1][5] = 'G';
  const std::string head =
      "settings respawn=5 exit_gate=0\nmarker s = spawn 1\nmarker G = giver 1\n"
      "mission 1 battle spawn=1 enemy=troop time=20 reward=2 reward_time=0 texts=0,1,2\n";
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      // The remainder of a negative number is negative in C++, hence the added 8: row 1, column 6
      // gives -5, then 3, and is blocked. A step down from the spawn's 2 gives 3, and a step right
      // gives 2 again, so the walk never leaves these two values.
      const int d = ((r - c) % 8 + 8) % 8;
      if ((d == 2 || d == 3) && !(c == 1 && r == 3) && t[r][c] == ',') t[r][c] = 'A';
    }
  }
  GameStep g(everyBlock(compileOk(levelSource(1, head, t, m))));
  nameStrings();
  g.start(1, 0, 0);
  g.tick();
  A::avatar->setLocation(A::getCellCenter(1, 3));
  const int before = A::_lastEnemy;
  // Operation 51 starts whichever mission is current, so setting the index replaces the offer. No
  // step runs after the avatar is placed, so it cannot roll off the spawn cell.
  A::currentMissionId = 0;
  A::performOperation(51);
  EXPECT_EQ(A::_lastEnemy, before) << "no free cell: the enemy is skipped";
  // The mission starts even though its only enemy was skipped.
  EXPECT_EQ(A::missionStartTime, A::gameClock);
}

// The device leaning right: the direction channel past its dead zone and
// gravity turned the same way.
void tiltRight() {
  A::accelerometerEnabled = true;
  // The resting axes are at right angles and 4096 long. The tilted vector below has length about
  // 3945 and leans about 30 degrees from defaultZ towards positive x.
  A::defaultX->set(4096, 0, 0);
  A::defaultY->set(0, 4096, 0);
  A::defaultZ->set(0, 0, -4096);
  A::accelerometerZ->set(2000, 0, -3400);
  // Leaning right is negative on this channel, although the gravity vector leans to positive x.
  A::channels[0] = -300;
  A::channels[1] = 0;
}

TEST(MissionsInPlay, ThePlimRollingIntoAGiverStopsAndTheOfferStopsTheStep) {
  const std::string head =
      "marker G = giver 1\nmarker a = waypoint 1\n"
      "mission 1 race time=30 reward=3 reward_time=10 texts=0,1,2 waypoints=1\n";
  GameStep g(everyBlock(walledGround(12, 8, 2, 3, head, {{{7, 3}, 'G'}, {{2, 6}, 'a'}})));
  nameStrings();
  g.start(1, 0, 0);
  A::hurried = true;
  tiltRight();
  for (int i = 0; i < 200 && !A::messageWaiting; ++i) g.tick();
  ASSERT_TRUE(A::messageWaiting) << "the plim reached the giver";
  EXPECT_TRUE(A::missionMessage);
  EXPECT_EQ(A::currentMissionId, 0);
  // The plim is stopped before it enters the giver's cell at column 7.
  EXPECT_LT(A::avatar->col, 7);
  EXPECT_EQ(A::avatar->currentSpeed, 0);
  int clock = A::gameClock;
  for (int i = 0; i < 3 && A::_lastTrigger != defaultpkg::TRIGGER_SPEECH; ++i) {
    // Saved again before each step, so after the loop it holds the time just before the step that
    // opened the speech.
    clock = A::gameClock;
    g.tick();
  }
  ASSERT_EQ(A::_lastTrigger, defaultpkg::TRIGGER_SPEECH);
  EXPECT_EQ(A::gameClock, clock);
  A::_lastTrigger = -1;
  A::performOperation(51);
  EXPECT_EQ(A::missionStartTime, A::gameClock);
  EXPECT_EQ(A::nextRaceWaypoint, 0);
}

TEST_F(Missions, ExitGatesOpenWithTheirMessageByLevel) {
  struct Case {
    int mode, district, level;
    const char* simple;
    const char* speech;
  };
  // Mode 0 gets a simple message and no speech. In the other modes the speech depends on district
  // and level: the very first level gives S268, district 3 level 3 gives S270, and the two cases
  // between give S269.
  const Case cases[] = {
      {0, 0, 0, "S157", "<null>"},
      {1, 0, 0, "<null>", "S268"},
      {1, 0, 1, "<null>", "S269"},
      {2, 2, 1, "<null>", "S269"},
      {1, 3, 3, "<null>", "S270"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.district) + " " + std::to_string(c.level));
    g.start(c.mode, c.district, c.level);
    A::hurried = true;
    g.tick();
    // Cleared so that shown() can only report what openExitGates opens.
    A::simpleMsg = nullptr;
    A::nextSimpleMsg = nullptr;
    ASSERT_TRUE(cellHolds(kGate.col, kGate.row, lf::KIND_GATE_A));
    A::openExitGates();
    EXPECT_TRUE(A::exitGateOpened);
    EXPECT_FALSE(cellHolds(kGate.col, kGate.row, lf::KIND_GATE_A)) << "the level's exit gate is gate 1";
    // The exit indicator is added last and points at the E marker, column 11, row 10.
    ASSERT_EQ(A::exitIndicatorIdx, A::currentIndicatorCount - 1);
    EXPECT_EQ(A::indicatorCols[A::exitIndicatorIdx], 11);
    EXPECT_EQ(A::indicatorRows[A::exitIndicatorIdx], 10);
    EXPECT_FALSE(A::isMissionIndicator[A::exitIndicatorIdx]);
    EXPECT_EQ(shown(), c.simple);
    EXPECT_EQ(A::messageWaiting ? GameStep::str(A::messageText) : "<null>", c.speech);
    if (A::messageWaiting) {
      EXPECT_TRUE(A::currentMessageExitMessage);
      // A later speech never replaces a waiting exit message.
      A::openSpeechMessage(false, 158, false);
      EXPECT_EQ(GameStep::str(A::messageText), c.speech);
      // A giver's offer must not replace the exit message either, so no mission message may be
      // raised.
      touch(kGiver[0]);
      EXPECT_FALSE(A::missionMessage);
    }
  }
}

TEST_F(Missions, TheFirstPlayedMissionHoldsUntilTheFirstLevelIsUnlocked) {
  A::unlockedRevolutionLevels[0] = false;
  EXPECT_TRUE(g.app->hook_isFirstPlayedMission());
  A::unlockedRevolutionLevels[0] = true;
  EXPECT_FALSE(g.app->hook_isFirstPlayedMission());
}

TEST_F(Missions, ASpeechWaitsForALaterStep) {
  A::openSpeechMessage(false, 158, false);
  // Requested at this game time: the same time never opens it.
  A::gameClock -= 60;
  EXPECT_FALSE(A::handleMessageBox());
  EXPECT_TRUE(A::messageWaiting);
  // Back at the time of the request, which still does not open the speech; only the 60 ms added
  // after this check do.
  A::gameClock += 60;
  EXPECT_FALSE(A::handleMessageBox());
  A::gameClock += 60;
  EXPECT_TRUE(A::handleMessageBox());
  EXPECT_EQ(A::_lastTrigger, defaultpkg::TRIGGER_SPEECH);
  EXPECT_FALSE(A::messageWaiting);
  // The speech opens once: the call that raised it also cleared messageWaiting.
  EXPECT_FALSE(A::handleMessageBox());
  // Text id -1 still raises a waiting message, but with a null text.
  A::openSpeechMessage(false, -1, false);
  EXPECT_TRUE(A::messageWaiting);
  EXPECT_EQ(GameStep::str(A::messageText), "<null>");
}

TEST_F(Missions, SimpleMessagesShowFor2500MsWithOneWaiting) {
  struct Step {
    int at;            // effect-clock time of the call, -1 a message-box step only
    const char* text;  // the message opened
    const char* shown;
    const char* waiting;
  };
  // A new text replaces the waiting one, so "third" drops "second". A text that starts like the
  // shown one replaces it at once and restarts its time: "first again" at 300 lasts until 2800,
  // when "third" moves up. "thi" replaces "third" the same way at 3000, so at 5500 its 2500 ms are
  // over and "fourth" is shown without waiting.
  const Step script[] = {
      {0, "first", "first", "<null>"},
      {100, "second", "first", "second"},
      {200, "third", "first", "third"},
      {300, "first again", "first again", "third"},
      {2799, nullptr, "first again", "third"},
      {2800, nullptr, "third", "<null>"},
      {3000, "thi", "thi", "<null>"},
      {5500, "fourth", "fourth", "<null>"},
  };
  A::simpleMsg = nullptr;
  A::nextSimpleMsg = nullptr;
  // A waiting speech could make handleMessageBox return true, and the script expects false from
  // it.
  A::messageWaiting = false;
  const int base = A::getEffectTime();
  for (const Step& s : script) {
    SCOPED_TRACE(s.at);
    A::effectClock->time = base + s.at;
    // Checks that setting the clock's time moves the effect time by the same amount, which the
    // script's times rely on.
    ASSERT_EQ(A::getEffectTime(), base + s.at);
    if (s.text) {
      A::openSimpleGameMessage(GameStep::text(s.text), 0);
    } else {
      EXPECT_FALSE(A::handleMessageBox());
    }
    EXPECT_EQ(shown(), s.shown);
    EXPECT_EQ(waiting(), s.waiting);
  }
}

}  // namespace
