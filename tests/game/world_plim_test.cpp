// The plim: steering from touch and tilt, braking, bounces and the heading
// correction, decorations, the jump attack, the way out after a won level,
// determinism and the grid's walls, all through the real game step.
#include <gtest/gtest.h>

#include <algorithm>

#include "defaultpkg/Vector3D.h"
#include "game/GameStepFixture.h"

namespace {

using namespace world_test;

constexpr int SPEED_200 = 819200;
constexpr int SPEED_266 = 1089536;

// Steering at size 0 with tilt off: the touch in the first step's frame is
// locked out (game time 60 < 120), so no press time is recorded and the held
// touch steers ordinarily: 200.0, then capped at 266.0.
TEST(PlimSteering, AHeldTouchAcceleratesToTheOrdinaryCap) {
  GameStep g({walledGround(40, 12, 5, 5)});
  g.start();
  g.press(GameStep::screenX() + 200, GameStep::screenY());
  g.tick();
  EXPECT_EQ(Unit::currentSpeed, 0);
  EXPECT_EQ(Unit::lastKeyPressTime, -1);
  const int expected[] = {SPEED_200, SPEED_266, SPEED_266, SPEED_266};
  int lastX = A::avatar->x;
  for (int s : expected) {
    g.moveTo(GameStep::screenX() + 200, GameStep::screenY());
    g.tick();
    EXPECT_EQ(Unit::currentSpeed, s);
    EXPECT_EQ(Unit::nextMovementDirection, A::DIR_RIGHT);
    EXPECT_GE(A::avatar->x, lastX);
    lastX = A::avatar->x;
  }
  EXPECT_GT(A::avatar->x, A::getCellCenter(5)) << "it rolled right";

  // A new touch in the same direction is a boost.
  g.release();
  g.tick();
  g.press(GameStep::screenX() + 200, GameStep::screenY());
  g.tick();
  EXPECT_GT(Unit::currentSpeed, SPEED_266);
  EXPECT_LE(Unit::currentSpeed, Unit::MAX_SPEED_FP);
  EXPECT_FALSE(Unit::boostPressed);
}

// A touch that begins in an unlocked step and keeps the direction of the
// last update boosts for 124 ms: its own step and the next two. From rest
// the first update knows no earlier direction, so a held touch boosts in
// its second and third; afterwards ordinary steering never lifts the speed.
TEST(PlimSteering, ATouchBoostsForItsFirst124Ms) {
  struct Case {
    const char* what;
    int secondDx, secondDy;  // the touch's offset from the plim after its first step
    std::vector<int> speeds;
  };
  const Case cases[] = {
      {"held on to the right", 200, 0, {SPEED_200, 1181480, 1335502, 1297102, 1258702}},
      // The second update has a new direction; the third keeps it.
      {"turned up-right after its first step", 200, -200, {SPEED_200, SPEED_266, 1301270, 1262870, 1224470}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameStep g({walledGround(60, 12, 5, 5)});
    g.start();
    g.ticks(2);
    ASSERT_GE(A::gameClock, Unit::INPUT_LOCK_MS);
    g.press(GameStep::screenX() + 200, GameStep::screenY());
    std::vector<int> got;
    for (size_t i = 0; i < c.speeds.size(); ++i) {
      g.tick();
      if (i == 0) {
        EXPECT_EQ(Unit::lastKeyPressTime, A::gameClock);
      }
      got.push_back(Unit::currentSpeed);
      EXPECT_FALSE(Unit::boostPressed);
      g.moveTo(GameStep::screenX() + c.secondDx, GameStep::screenY() + c.secondDy);
    }
    EXPECT_EQ(got, c.speeds);
  }
}

TEST(PlimSteering, ATouchTooCloseKeepsTheAnalogVector) {
  GameStep g({walledGround(40, 12, 5, 5)});
  g.start();
  g.ticks(2);
  g.press(GameStep::screenX() + 20, GameStep::screenY());
  g.tick();
  g.tick();
  EXPECT_EQ(Unit::realX, 0);
  EXPECT_EQ(Unit::realY, 0);
  EXPECT_EQ(Unit::currentSpeed, 0) << "the analog factor of a first close touch is 0";
  EXPECT_EQ(Unit::nextMovementDirection, A::DIR_RIGHT);
}

// Reversing above 80.0 halves the speed on the old course; at 80.0 or less
// the same direction gets no acceleration for three updates, then the plim
// turns and accelerates (at half the push, below 80.0).
TEST(PlimSteering, ReversingBrakesThenHoldsThenTurns) {
  GameStep g({walledGround(40, 12, 20, 5)});
  g.start();
  g.press(GameStep::screenX() + 200, GameStep::screenY());
  g.ticks(4);
  ASSERT_EQ(Unit::currentSpeed, SPEED_266);
  const int expected[] = {534528, 257024, 236544, 216064, 195584, 234515};
  for (int s : expected) {
    g.moveTo(GameStep::screenX() - 200, GameStep::screenY());
    g.tick();
    EXPECT_EQ(Unit::currentSpeed, s);
  }
  EXPECT_TRUE(Unit::needsKeyReleaseBeforeNextAcceleration);
  EXPECT_EQ(Unit::lastBrakeDirection, A::DIR_LEFT);
  EXPECT_EQ(Unit::targetAngle, 256);
}

TEST(PlimSteering, TiltSteersWhenThePointerIsUp) {
  GameStep g({walledGround(40, 12, 5, 5)});
  g.start();
  A::accelerometerEnabled = true;
  A::defaultX->set(4096, 0, 0);
  A::defaultY->set(0, 4096, 0);
  A::defaultZ->set(0, 0, -4096);
  // Gravity leaning along +x, the direction channel past its dead zone.
  A::accelerometerZ->set(2000, 0, -3500);
  A::channels[0] = -300;
  A::channels[1] = 0;
  g.ticks(8);
  EXPECT_EQ(Unit::nextMovementDirection, A::DIR_RIGHT);
  EXPECT_GT(Unit::realX, 0);
  EXPECT_EQ(Unit::realY, 0);
  EXPECT_GT(Unit::currentSpeed, 0);
  EXPECT_GT(A::avatar->x, A::getCellCenter(5));
}

TEST(PlimCollision, TheHeadingCorrectionSlowsAndIgnoresAFlipBack) {
  struct Case {
    int speed, slowed;
  };
  for (const Case& c : {Case{2000000, 1599609}, Case{1000000, 319843}, Case{50000, 19995}, Case{81920, 32760}}) {
    GameStep g({walledGround(12, 12, 5, 5)});
    g.start();
    Unit::currentSpeed = c.speed;
    A::gameTick = 40;
    A::gameClock = 900;
    A::avatar->heading = 100;
    A::avatar->correctDirectionAfterCollision(200 + 512, true, true);
    EXPECT_EQ(A::avatar->heading, 200);
    EXPECT_EQ(Unit::targetAngle, 200);
    EXPECT_EQ(Unit::beforeCollisionHeading, 100);
    EXPECT_EQ(Unit::_lastCollisionTime, 900);
    EXPECT_EQ(Unit::currentSpeed, c.slowed) << c.speed;
  }
  GameStep g({walledGround(12, 12, 5, 5)});
  g.start();
  A::gameTick = 40;
  A::avatar->heading = 100;
  A::avatar->correctDirectionAfterCollision(200, false, false);
  A::gameTick = 41;
  A::avatar->correctDirectionAfterCollision(102, false, false);
  EXPECT_EQ(A::avatar->heading, 200) << "back within 2 of the heading before, in the next step";
  EXPECT_EQ(Unit::_lastCollisionTick, 41);
  A::gameTick = 42;
  A::avatar->correctDirectionAfterCollision(103, false, false);
  EXPECT_EQ(A::avatar->heading, 103) << "3 away is a real bounce";
  A::gameTick = 50;
  A::avatar->correctDirectionAfterCollision(200, false, false);
  EXPECT_EQ(A::avatar->heading, 200) << "two steps later is a real bounce";
}

// The plim rolled into a wall bounces back with the wobble kick, slowed,
// and its input is ignored for 120 ms.
TEST(PlimCollision, WallsReflectTheHeading) {
  struct Case {
    const char* what;
    int heading;
    int reflected;
    int axis;
  };
  for (const Case& c : {Case{"right wall", 0, 256, Unit::BOUNCE_AXIS_X}, Case{"left wall", 256, 0, Unit::BOUNCE_AXIS_X},
                        Case{"bottom wall", 384, 128, Unit::BOUNCE_AXIS_Y}, Case{"top wall", 128, 384, Unit::BOUNCE_AXIS_Y}}) {
    SCOPED_TRACE(c.what);
    GameStep g({walledGround(5, 5, 2, 2)});
    g.start();
    A::avatar->heading = Unit::targetAngle = Unit::newHeadingAngle = c.heading;
    int steps = 0;
    while (!A::avatar->blocked && steps < 20) {
      Unit::currentSpeed = 300000;  // below 96.0: no jitter
      g.tick();
      ++steps;
    }
    ASSERT_TRUE(A::avatar->blocked);
    EXPECT_EQ(A::avatar->heading, c.reflected);
    EXPECT_EQ(Unit::avatarWobbleDampening[c.axis], 192);
    EXPECT_EQ(Unit::_lastCollisionTime, A::gameClock);
    EXPECT_EQ(Unit::currentSpeed, (300000 - 20480) * 3276 / 4096 * 1638 / 4096) << "slowed by 0.8, then by 0.4";
    g.tick();
    EXPECT_EQ(Unit::nextMovementDirection, 0) << "input is ignored for 120 ms";
    EXPECT_FALSE(A::isCollidingCell(A::avatar->col, A::avatar->row));
  }
}

// A side probe in a blocking cell only turns the plim 45 degrees away from
// it: not blocked, not slowed, input locked for 120 ms.
TEST(PlimCollision, ASideProbeTurnsThePlimAway) {
  struct Case {
    const char* what;
    int y;  // a few units inside the ground next to the void ring
    int turned;
  };
  const Case cases[] = {
      {"void above: the left probe turns it right", 49152 + 8000, 448},
      {"void below: the right probe turns it left", 7 * 49152 - 8000, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameStep g({walledGround(14, 8, 3, 3)});
    g.start();
    g.ticks(3);
    A::avatar->setLocation(A::vector(4 * 49152, c.y));
    A::avatar->heading = Unit::targetAngle = Unit::newHeadingAngle = 0;
    Unit::currentSpeed = 300000;  // below 96.0: no jitter
    g.tick();
    EXPECT_FALSE(A::avatar->blocked);
    EXPECT_EQ(A::avatar->heading, c.turned);
    EXPECT_EQ(Unit::targetAngle, c.turned);
    EXPECT_EQ(Unit::currentSpeed, 300000 - 20480) << "only friction";
    EXPECT_EQ(Unit::_lastCollisionTime, A::gameClock);
    EXPECT_EQ(A::avatar->x, 4 * 49152 + A::divide(300000 - 20480, Unit::STEP_DIVISOR_FP)) << "this step's move keeps its course";
  }
}

TEST(PlimCollision, DecorationsArePaintedByAColourAndGreyedByTheDark) {
  struct Case {
    int color;
    char marker;
    int after;
    int points;
  };
  for (const Case& c : {Case{A::COLOR_RED, '3', 11, 100}, Case{A::COLOR_NONE, '3', 3, 0}, Case{A::COLOR_DARK, '4', 3, -100}}) {
    SCOPED_TRACE(c.after);
    GameStep g({walledGround(12, 8, 3, 3, "marker 3 = bare_decor\nmarker 4 = painted_decor\n", {{{6, 3}, c.marker}})});
    g.start();
    A::plimColor = c.color;
    A::avatar->heading = Unit::targetAngle = Unit::newHeadingAngle = 0;
    g.seam.calls.clear();
    for (int i = 0; i < 20 && !A::avatar->blocked; ++i) {
      Unit::currentSpeed = 300000;
      g.tick();
    }
    ASSERT_TRUE(A::avatar->blocked) << "a decoration blocks";
    EXPECT_EQ(A::getMarkerInsideGrid(6, 3), c.after);
    EXPECT_EQ(A::levelScore, c.points);
    const bool effect = std::find(g.seam.calls.begin(), g.seam.calls.end(), "effect 1 in 7") != g.seam.calls.end();
    EXPECT_EQ(effect, c.points > 0);
  }
}

// A small obstacle breaks under a plim of size 1 or more, a big one under
// size 2 or more; the plim then rolls on through the cell. A smaller plim
// bounces off it.
TEST(PlimCollision, ObstaclesBreakUnderABigEnoughPlim) {
  struct Case {
    const char* what;
    char marker;
    int size;
    bool breaks;
  };
  const Case cases[] = {
      {"small, size 0", '1', 0, false},
      {"small, size 1", '1', 1, true},
      {"big, size 1", '8', 1, false},
      {"big, size 2", '8', 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameStep g({walledGround(14, 8, 3, 3, "marker 1 = small_obstacle\nmarker 8 = big_obstacle\n", {{{6, 3}, c.marker}})});
    g.start();
    const int marker = A::getMarkerInsideGrid(6, 3);
    A::plimSize = c.size;
    A::avatar->heading = Unit::targetAngle = Unit::newHeadingAngle = 0;
    bool blocked = false;
    for (int i = 0; i < 60 && A::avatar->col < 8; ++i) {
      Unit::currentSpeed = 300000;  // below 96.0: no jitter
      g.tick();
      blocked = blocked || A::avatar->blocked;
    }
    EXPECT_EQ(blocked, !c.breaks);
    EXPECT_EQ(A::getMarkerInsideGrid(6, 3), c.breaks ? static_cast<char>(marker | A::MARKER_DONE) : marker);
    EXPECT_EQ(A::avatar->col >= 8, c.breaks) << "rolled on through the cell";
  }
}

TEST(PlimWobble, ABounceSpringsAndDiesAway) {
  GameStep g({walledGround(12, 12, 5, 5)});
  Unit::giveBouncingForceForAvatar(Unit::BOUNCE_AXIS_X, 192, 8);
  Unit::updateAvatarSpringModel();
  EXPECT_EQ(Unit::avatarWobbleAmplitude[0], A::cos(0, 192));
  EXPECT_EQ(Unit::avatarWobblePhase[0], 48);
  EXPECT_EQ(Unit::avatarWobbleDampening[0], 184);
  EXPECT_EQ(Unit::avatarWobbleDampening[1], 0) << "the other axis rests";
  Unit::giveBouncingForceForAvatar(Unit::BOUNCE_AXIS_X, 100, 92);
  EXPECT_EQ(Unit::avatarWobbleDampening[0], 184) << "a weaker kick keeps the stronger spring";
  A::plimSize = 1;
  Unit::updateAvatarSpringModel();
  EXPECT_EQ(Unit::avatarWobbleAmplitude[0], A::cos((48 << 2) / 2, 184)) << "a bigger plim wobbles more slowly";
  EXPECT_EQ(Unit::avatarWobbleDampening[0], 92);
  Unit::updateAvatarSpringModel();
  EXPECT_EQ(Unit::avatarWobbleDampening[0], 0);
  EXPECT_EQ(Unit::avatarWobbleAmplitude[0], 0);
  EXPECT_EQ(Unit::avatarWobblePhase[0], 0);
}

TEST(PlimJump, TheDurationIsAQuarterStepPerWorldUnit) {
  struct Case {
    int dx;  // world units
    int steps;
  };
  GameStep g({walledGround(40, 12, 5, 5, "marker p = patrol\n", {{{20, 5}, 'p'}})});
  g.start();
  Reference<Sprite> enemy = A::getFirstSpriteAt(20, 5);
  ASSERT_TRUE(enemy);
  EXPECT_EQ(A::avatar->getJumpAttackDuration(), 0) << "no target";
  Unit::jumpTarget = enemy;
  for (const Case& c : {Case{0, 1}, Case{7, 1}, Case{8, 2}, Case{40, 10}, Case{-40, 10}, Case{100, 25}}) {
    enemy->setLocation(A::add(A::avatar->location, A::vector(c.dx * 4096, 0)));
    EXPECT_EQ(A::avatar->getJumpAttackDuration(), c.steps) << c.dx;
  }
  Unit::jumpTarget.release();
}

TEST(PlimJump, AJumpLandsOnTheEnemyForPointsAndTime) {
  GameStep g({walledGround(20, 12, 5, 5, "marker p = patrol\n", {{{8, 5}, 'p'}})});
  g.start();
  Reference<Sprite> enemy = A::getFirstSpriteAt(8, 5);
  ASSERT_TRUE(enemy);
  A::targettedSprite = enemy;
  A::avatar->jumpToTarget();
  EXPECT_TRUE(A::avatar->isJumpAttack());
  EXPECT_EQ(Unit::jumpDuration, 9) << "three cells, 36 units";
  A::avatar->jumpToTarget();
  EXPECT_TRUE(Unit::jumpAgain) << "a second press during a jump asks for another";
  Unit::jumpAgain = false;
  const int time0 = A::timeLeftMs;
  g.seam.calls.clear();
  const int startX = A::avatar->x;
  int lastX = startX;
  for (int i = 1; i < 9; ++i) {
    g.tick();
    ASSERT_TRUE(A::avatar->isJumpAttack()) << i;
    // The first step interpolates the start itself.
    if (i > 1) {
      EXPECT_GT(A::avatar->x, lastX);
    }
    EXPECT_EQ(A::avatar->y, A::getCellCenter(5));
    lastX = A::avatar->x;
  }
  const int timerSteps = (A::timeLeftMs - time0) / -120;
  g.tick();
  EXPECT_FALSE(A::avatar->isJumpAttack());
  EXPECT_FALSE(enemy->attached);
  EXPECT_EQ(A::levelScore, 40);
  EXPECT_EQ(A::timeLeftMs, time0 - 120 * (timerSteps + (A::gameTick & 1)) + 5000);
  EXPECT_EQ(Unit::currentSpeed, Unit::SLOW_SPEED_FP) << "a jump ends at 80.0";
  EXPECT_TRUE(Unit::jumpLandingFlag);
  EXPECT_NE(std::find(g.seam.calls.begin(), g.seam.calls.end(), "effect 3 in 7"), g.seam.calls.end());
}

// A press on the attack button, a circle of the button image's width
// around its centre, jumps at the targeted enemy unless the plim is dark.
TEST(PlimJump, TheAttackButtonJumpsAtTheTarget) {
  struct Case {
    const char* what;
    int dx, dy;  // from the button's centre
    int color;
    bool jumps;
  };
  const Case cases[] = {
      {"on the centre", 0, 0, A::COLOR_RED, true},
      {"inside the width", -15, 0, A::COLOR_RED, true},
      {"at the width", 0, 16, A::COLOR_RED, false},
      {"a dark plim", 0, 0, A::COLOR_DARK, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameStep g({walledGround(20, 16, 5, 5, "marker p = patrol\n", {{{8, 5}, 'p'}})});
    g.start();
    g.ticks(2);
    Reference<Sprite> enemy = A::getFirstSpriteAt(8, 5);
    ASSERT_TRUE(enemy);
    A::targettedSprite = enemy;
    A::plimColor = c.color;
    A::EXTRACONTENT_ATTACK_BUTTON_1 = A::Image::createImage(16, 10);
    A::attackButtonYpos = 300;
    A::attackButtonPressed = 0;
    g.press((A::VIEWPORT_WIDTH - A::VIEWPORT_X) / 2 + c.dx, 305 + c.dy);
    g.tick();
    EXPECT_EQ(A::attackButtonPressed, 2);
    EXPECT_EQ(A::avatar->isJumpAttack(), c.jumps);
    if (c.jumps) {
      EXPECT_EQ(Unit::jumpTarget, enemy);
    }
    A::EXTRACONTENT_ATTACK_BUTTON_1.release();
    A::targettedSprite.release();
  }
}

TEST(PlimJump, TerrainOnTheWayCancelsTheJump) {
  GameStep g({walledGround(20, 12, 4, 5, "marker p = patrol\n", {{{9, 5}, 'p'}}, {{{6, 5}, 'x'}})});
  g.start();
  Reference<Sprite> enemy = A::getFirstSpriteAt(9, 5);
  A::targettedSprite = enemy;
  A::avatar->jumpToTarget();
  for (int i = 0; i < 15 && A::avatar->isJumpAttack(); ++i) g.tick();
  EXPECT_FALSE(A::avatar->isJumpAttack());
  EXPECT_TRUE(enemy->attached);
  EXPECT_EQ(A::levelScore, 0);
  EXPECT_LT(A::avatar->col, 6);
}

// After a won level the plim rolls out through the void, leaves the world
// with its splash, and the level ends 1.5 s after it was won.
TEST(PlimLevelEnd, AWonLevelRollsThePlimOffTheGrid) {
  GameStep g({walledGround(20, 12, 2, 5)});
  g.start();
  g.tick();
  A::levelEnded = A::levelCompleted = true;
  A::levelEndTime = g.now;
  A::_lastTrigger = 0;
  g.seam.calls.clear();
  int ticks = 0;
  while (A::avatar->attached && ticks < 100) {
    g.tick();
    ++ticks;
    ASSERT_EQ(Unit::nextMovementDirection, A::DIR_LEFT);
  }
  EXPECT_FALSE(A::avatar->attached);
  EXPECT_NE(std::find(g.seam.calls.begin(), g.seam.calls.end(), "effect 8 in 7"), g.seam.calls.end());
  while (A::_lastTrigger == 0 && ticks < 100) {
    g.tick();
    ++ticks;
  }
  EXPECT_EQ(A::_lastTrigger, A::TRIGGER_LEVEL_ENDED);
  EXPECT_EQ(ticks, 26);
}

// A script of random touches, drags and releases over a level of walls,
// buildings and decorations.
struct RunState {
  long long location;
  int heading, speed, score, realX, realY, gameClock, col, row;
  bool operator==(const RunState&) const = default;
};

std::vector<std::uint8_t> busyLevel() {
  std::vector<std::pair<std::pair<int, int>, char>> tiles, marks;
  for (int c = 4; c < 8; ++c) {
    for (int r = 3; r < 6; ++r) tiles.push_back({{c, r}, 'A'});
  }
  for (int c = 12; c < 14; ++c) {
    for (int r = 8; r < 12; ++r) tiles.push_back({{c, r}, 'B'});
  }
  tiles.push_back({{9, 9}, 'x'});
  tiles.push_back({{16, 3}, 'x'});
  tiles.push_back({{17, 3}, 'x'});
  marks.push_back({{10, 4}, '3'});
  marks.push_back({{3, 10}, '3'});
  marks.push_back({{15, 6}, '1'});
  return walledGround(22, 16, 2, 2, "marker 3 = bare_decor\nmarker 1 = small_obstacle\n", marks, tiles);
}

RunState randomRun(unsigned seed, int steps, bool checkWalls) {
  GameStep g({busyLevel()});
  g.start();
  A::plimColor = A::COLOR_BLUE;
  unsigned state = seed;
  auto next = [&](unsigned n) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 8) % n);
  };
  for (int i = 0; i < steps; ++i) {
    switch (next(8)) {
      case 0: g.press(next(320), next(400)); break;
      case 1: g.release(); break;
      default: g.moveTo(next(320), next(400)); break;
    }
    g.tick(next(4) == 0 ? 60 + next(150) : 60);
    if (checkWalls) {
      EXPECT_TRUE(A::isInsideGrid(A::avatar->location)) << "step " << i;
      // The three probes reach one radius ahead and aside, and a side
      // probe only turns the plim, so the centre may cut the corner of a
      // blocking cell, the void included, by less than that radius, but
      // never gets further in.
      const int c = A::avatar->col, r = A::avatar->row;
      if (A::isCollidingCell(c, r)) {
        const int reach = Unit::PLIM_SIZES[A::plimSize];
        const int inX = std::min(A::avatar->x - c * 49152, (c + 1) * 49152 - A::avatar->x);
        const int inY = std::min(A::avatar->y - r * 49152, (r + 1) * 49152 - A::avatar->y);
        EXPECT_LT(std::min(inX, inY), reach) << "step " << i << " cell " << c << "," << r;
      }
      if (::testing::Test::HasFailure()) break;
    }
  }
  return {A::avatar->location, A::avatar->heading, Unit::currentSpeed, A::levelScore, Unit::realX, Unit::realY,
          A::gameClock, A::avatar->col, A::avatar->row};
}

TEST(PlimProperties, TheSameInputsGiveTheSameWorld) {
  for (unsigned seed : {1u, 99u}) {
    const RunState a = randomRun(seed, 400, false);
    const RunState b = randomRun(seed, 400, false);
    EXPECT_TRUE(a == b) << seed;
    EXPECT_NE(a.location, A::getCellCenter(2, 2)) << "the script moved the plim";
  }
}

TEST(PlimProperties, ThePlimStaysOnTheGridAndOutOfBlockingCellsButTheirCorners) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    randomRun(seed, 500, true);
    if (HasFailure()) break;
  }
}

}  // namespace

// A plim pressed along a face of buildings slides past a flat face, but
// rolls into a pocket one cell deep and bounces between its sides for as
// long as the finger stays: one cell wide holds the two small sizes, two
// wide the third (wider, the third stops at the far side as at any step).
namespace {
struct NotchCase {
  const char* what;
  int width;  // of the pocket at column 7 of the face, 0 none
  int size;
  bool pinned;
};
}  // namespace

TEST(PlimCollision, APocketInAFacePinsAPlimSlidingAlongIt) {
  const NotchCase cases[] = {
      {"a flat face", 0, 0, false},       {"one wide, size 1", 1, 0, true}, {"one wide, size 2", 1, 1, true},
      {"two wide, size 1", 2, 0, false},  {"two wide, size 3", 2, 2, true}, {"three wide, size 2", 3, 1, false},
  };
  for (const NotchCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<std::pair<int, int>, char>> face;
    for (int col = 1; col < 15; ++col) {
      face.push_back({{col, 4}, 'A'});
      if (col < 7 || col >= 7 + c.width) face.push_back({{col, 5}, 'A'});
    }
    GameStep g({walledGround(16, 16, 2, 6, "", {}, face)});
    g.start();
    g.ticks(2);
    A::plimSize = c.size;
    // The finger up and right of the plim, kept there as it rolls.
    g.press(GameStep::screenX() + 106, GameStep::screenY() - 106);
    for (int t = 0; t < 100; ++t) {
      g.moveTo(GameStep::screenX() + 106, GameStep::screenY() - 106);
      g.tick();
    }
    const int col = A::avatar->getCol(), row = A::avatar->getRow();
    if (c.pinned) {
      EXPECT_EQ(row, 5) << "in the pocket";
      EXPECT_GE(col, 7);
      EXPECT_LT(col, 7 + c.width);
    } else {
      EXPECT_GE(col, 12) << "slid along the face";
    }
  }
}

// Between two blockers the largest plim touches both sides at every step,
// and each touch holds its steering for 120 ms: along a street one cell
// wide it rolls at half the pace or less (in a long one the steering is
// held so often that it crawls), where two cells let it roll.
TEST(PlimCollision, AStreetOneCellWideHoldsTheLargestPlim) {
  struct Case {
    const char* what;
    int width;
    int size;
    double atLeast, atMost;  // cells rolled up the street in 100 steps
  } cases[] = {
      {"one wide, the largest", 1, 3, 0, 8},
      {"two wide, the largest", 2, 3, 9, 20},
      {"one wide, the smallest", 1, 0, 9, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<std::pair<int, int>, char>> sides;
    for (int r = 3; r < 17; ++r) {
      sides.push_back({{1, r}, 'A'});
      for (int x = 2 + c.width; x < 5 + c.width; ++x) sides.push_back({{x, r}, 'A'});
    }
    GameStep g({walledGround(16, 20, 2, 17, "", {}, sides)});
    g.start();
    g.ticks(2);
    A::plimSize = c.size;
    const int y0 = A::y(A::avatar->location);
    g.press(GameStep::screenX() + 20, GameStep::screenY() - 150);
    for (int t = 0; t < 100 && A::avatar->getRow() > 3; ++t) {
      g.moveTo(GameStep::screenX() + 20, GameStep::screenY() - 150);
      g.tick();
    }
    const double rolled = (y0 - A::y(A::avatar->location)) / 49152.0;
    EXPECT_GE(rolled, c.atLeast);
    EXPECT_LE(rolled, c.atMost);
  }
}

// An exit opens the level's border beside it. A plim of any size pushed
// into an open border stops there as at the level's edge on every side,
// its centre inside the grid, and a finger then held straight along the
// edge, close below or beside it, rolls it along.
TEST(PlimCollision, AnOpenBorderIsAnEdgeThePlimRollsAlong) {
  struct Case {
    const char* what;
    int startCol, startRow;
    int pushX, pushY;    // the finger from the plim, into the border
    int alongX, alongY;  // then along the edge
    bool openLeft, openTop, openRight;
  } cases[] = {
      {"the left edge", 2, 5, -150, 0, 0, 40, true, false, false},
      {"the top edge", 5, 2, 0, -150, 40, 0, false, true, false},
      {"the right edge", 13, 5, 150, 0, 0, 40, false, false, true},
  };
  for (int size = 0; size < 4; ++size)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", size " + std::to_string(size));
      std::vector<std::pair<std::pair<int, int>, char>> open;
      for (int i = 3; i < 13; ++i) {
        if (c.openLeft) open.push_back({{0, i}, ','});
        if (c.openTop) open.push_back({{i, 0}, ','});
        if (c.openRight) open.push_back({{15, i}, ','});
      }
      GameStep g({walledGround(16, 16, c.startCol, c.startRow, "", {}, open)});
      g.start();
      g.ticks(2);
      A::plimSize = size;
      g.press(GameStep::screenX() + c.pushX, GameStep::screenY() + c.pushY);
      for (int t = 0; t < 30; ++t) {
        g.moveTo(GameStep::screenX() + c.pushX, GameStep::screenY() + c.pushY);
        g.tick();
      }
      const long long before = A::avatar->location;
      const int radius = Unit::PLIM_SIZES[size];
      const int edge = 16 * A::CELL_SIZE_FP;
      EXPECT_GE(std::min({A::x(before), A::y(before), edge - A::x(before), edge - A::y(before)}), radius / 2)
          << "the plim's centre came to the edge";
      for (int t = 0; t < 80; ++t) {
        g.moveTo(GameStep::screenX() + c.alongX, GameStep::screenY() + c.alongY);
        g.tick();
      }
      const long long after = A::avatar->location;
      const int rolled = (c.alongX != 0 ? A::x(after) - A::x(before) : A::y(after) - A::y(before)) / A::CELL_SIZE_FP;
      EXPECT_GE(rolled, 2) << "cells rolled along the edge in 80 steps";
    }
}
