// The enemies on compiled fixture levels in play: the walking kinds chase
// the plim or a painted civilian one step a game step, slide along walls,
// stand when they cannot; their touch darkens the plim; the jump's target
// is the nearest enemy the plim is big enough for, within reach.
#include <gtest/gtest.h>

#include "defaultpkg/StaticObject.h"
#include "game/GameStepFixture.h"

namespace {

using namespace world_test;
using defaultpkg::StaticObject;

constexpr int UNIT = 4096;

// Runs ticks until exactly one more game step has passed.
void oneStep(GameStep& g) {
  const int clock = A::gameClock;
  g.tick();
  ASSERT_EQ(A::gameClock - clock, A::GAME_STEP_MS) << "one step per tick";
}

// An enemy five cells from the plim walks straight at it: one whole unit
// a step for a patrol, two for a troop, its vector the step taken.
TEST(Enemies, AWalkerStepsStraightAtThePlim) {
  struct Case {
    const char* marker;
    int step;
  };
  for (const Case& c : {Case{"patrol", 1}, Case{"troop", 2}}) {
    SCOPED_TRACE(c.marker);
    GameStep g({walledGround(20, 12, 5, 5, std::string("marker p = ") + c.marker + "\n", {{{10, 5}, 'p'}})});
    g.start();
    g.tick();
    Reference<Sprite> enemy = A::getFirstSpriteAt(10, 5);
    ASSERT_TRUE(enemy);
    for (int i = 0; i < 3; ++i) {
      const int x0 = enemy->x;
      oneStep(g);
      EXPECT_EQ(enemy->x, x0 - c.step * UNIT) << "step " << i;
      // angle() is approximate: a heading a step off level drifts a little.
      EXPECT_LT(A::abs(enemy->y - A::getCellCenter(5)), UNIT / 16);
      EXPECT_EQ(A::x(enemy->vector), -c.step * UNIT);
    }
    const int heading = static_cast<Unit*>(enemy.get())->heading;
    EXPECT_TRUE(heading > 192 && heading < 320) << heading << ": left, in angle()'s convention";
  }
}

// Out of range, on the target, or with a dark plim and no painted
// civilian, a walker stands; a painted civilian draws it instead.
TEST(Enemies, AWalkerStandsWithoutATargetInRange) {
  struct Case {
    const char* name;
    int enemyCol;
    int plimColour;
    bool paintedCivilian;
    int dx;  // the expected step along x
  };
  const Case cases[] = {
      {"out of a patrol's range", 15, A::COLOR_RED, false, 0},
      {"dark plim, no civilian", 8, A::COLOR_DARK, false, 0},
      {"dark plim, grey civilian", 8, A::COLOR_DARK, false, 0},
      {"dark plim, painted civilian", 8, A::COLOR_DARK, true, UNIT},
      // The plim five cells left, the civilian four cells right.
      {"red plim, nearer painted civilian", 8, A::COLOR_RED, true, UNIT},
      {"red plim, nearer grey civilian", 8, A::COLOR_RED, false, -UNIT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The plim at (3, 5), the civilian's spot right of the enemy.
    GameStep g({walledGround(24, 12, 3, 5, "marker p = patrol\nmarker c = civilian\n",
                            {{{c.enemyCol, 5}, 'p'}, {{c.enemyCol + 4, 5}, 'c'}})});
    g.start();
    g.tick();
    A::plimColor = c.plimColour;
    Reference<Sprite> enemy = A::getFirstSpriteAt(c.enemyCol, 5);
    ASSERT_TRUE(enemy && enemy->isEnemy());
    Reference<Sprite> civilian = A::getFirstSpriteAt(c.enemyCol + 4, 5);
    if (!civilian) {
      // The spot holds a civilian by chance; place one where it is missing.
      civilian = Reference<Sprite>(new StaticObject(A::Instance, A::KIND_CIVILIAN, 0, c.enemyCol + 4, 5));
    }
    civilian->parameter = c.paintedCivilian ? 1 : 0;
    const int x0 = enemy->x;
    oneStep(g);
    EXPECT_NEAR(enemy->x - x0, c.dx, 2);
  }
}

// On its target (4 squared units or less) a walker does not move; a dark
// plim is no target at all.
TEST(Enemies, AWalkerOnItsTargetStaysPut) {
  GameStep g({walledGround(20, 12, 5, 5, "marker p = patrol\n", {{{12, 5}, 'p'}})});
  g.start();
  g.tick();
  Unit* enemy = static_cast<Unit*>(A::getFirstSpriteAt(12, 5).get());
  ASSERT_TRUE(enemy);
  enemy->setLocation(A::add(A::avatar->location, A::vector(2 * UNIT, 0)));
  const long long at = enemy->location;
  A::plimColor = A::COLOR_DARK;
  EXPECT_EQ(enemy->findClosestTarget(), A::vector(-1, -1));
  A::plimColor = A::COLOR_RED;
  EXPECT_EQ(enemy->findClosestTarget(), A::vector(-2 * UNIT, 0));
  enemy->checkCondition();
  EXPECT_TRUE(enemy->nextLocation == at || enemy->nextLocation == A::vector(-1, -1));
  enemy->act();
  EXPECT_EQ(enemy->location, at);
}

// The chase range is strict: a patrol walks at 99 units and stands at 100,
// a troop at 129 and 130.
TEST(Enemies, TheChaseRangeEndsJustShortOfItsValue) {
  struct Case {
    const char* marker;
    int units;
    int step;
  };
  const Case cases[] = {
      {"patrol", 99, 1}, {"patrol", 100, 0}, {"troop", 129, 2}, {"troop", 130, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.marker << " at " << c.units);
    GameStep g({walledGround(24, 8, 2, 3, std::string("marker p = ") + c.marker + "\n", {{{20, 3}, 'p'}})});
    g.start();
    g.tick();
    Unit* enemy = static_cast<Unit*>(A::getFirstSpriteAt(20, 3).get());
    ASSERT_TRUE(enemy);
    A::plimColor = A::COLOR_RED;
    enemy->setLocation(A::add(A::avatar->location, A::vector(c.units * UNIT, 0)));
    const long long at = enemy->location;
    enemy->checkCondition();
    enemy->act();
    EXPECT_EQ(enemy->x - A::x(at), -c.step * UNIT);
  }
}

// A wall across the way: the walker slides along it towards the target's
// row or column while that is more than 4 units off; walls on two sides
// hold it.
TEST(Enemies, WallsMakeAWalkerSlideOrStand) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::pair<int, int>, char>> walls;
    int plimCol, plimRow;
    int dx, dy;
  };
  // The enemy at (10, 5).
  const Case cases[] = {
      {"wall to the left, target down-left", {{{9, 5}, 'x'}}, 5, 8, 0, UNIT},
      {"water to the left, target up-left", {{{9, 5}, 'w'}}, 5, 2, 0, -UNIT},
      {"wall below, target down-right", {{{10, 6}, 'x'}}, 14, 9, UNIT, 0},
      {"wall to the left, target in the row", {{{9, 5}, 'x'}}, 5, 5, 0, 0},
      {"walls left and below", {{{9, 5}, 'x'}, {{10, 6}, 'x'}}, 5, 8, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameStep g({walledGround(20, 12, c.plimCol, c.plimRow, "marker p = patrol\n", {{{10, 5}, 'p'}}, c.walls)});
    g.start();
    g.tick();
    Reference<Sprite> enemy = A::getFirstSpriteAt(10, 5);
    ASSERT_TRUE(enemy);
    enemy->setLocation(A::getCellCenter(10, 5));
    const long long at = enemy->location;
    oneStep(g);
    EXPECT_EQ(enemy->x - A::x(at), c.dx);
    EXPECT_EQ(enemy->y - A::y(at), c.dy);
  }
}

// The blocked sides of a cell by heading (angle()'s convention, 128 down).
TEST(Enemies, TheBlockedSidesFollowTheHeading) {
  GameStep g({walledGround(12, 10, 2, 2, "", {}, {{{4, 4}, 'x'}, {{5, 3}, 'x'}, {{6, 4}, 'x'}, {{5, 5}, 'w'}})});
  g.start();
  struct Case {
    int heading;
    int bits;
  };
  for (const Case& c : {Case{0, A::DIR_DOWN | A::DIR_RIGHT}, Case{128, A::DIR_DOWN | A::DIR_LEFT},
                        Case{256, A::DIR_DOWN | A::DIR_LEFT}, Case{300, A::DIR_UP | A::DIR_LEFT},
                        Case{385, A::DIR_UP | A::DIR_RIGHT}}) {
    EXPECT_EQ(Unit::getCollisionDirection(5, 4, c.heading), c.bits) << c.heading;
  }
  EXPECT_EQ(Unit::getCollisionDirection(8, 6, 0), 0) << "open ground";
}

// The touch of a walker darkens the plim, once with the sound and each
// time with the message; during the plim's jump nothing happens.
TEST(Enemies, ContactDarkensThePlimExceptDuringAJump) {
  GameStep g({walledGround(20, 12, 5, 5, "marker p = patrol\n", {{{12, 5}, 'p'}})});
  A::_loadedStrings[163] = GameStep::text("S163");
  g.start();
  g.tick();
  A::plimColor = A::COLOR_RED;
  Reference<Sprite> enemy = A::getFirstSpriteAt(12, 5);
  Unit::jumpTarget = enemy;
  enemy->setLocation(A::add(A::avatar->location, A::vector(3 * UNIT, 0)));
  A::gameClock += 60;
  static_cast<Unit*>(enemy.get())->checkCondition();
  EXPECT_EQ(A::plimColor, A::COLOR_RED) << "the jump's target waits";
  Reference<Sprite> plim = A::avatar;
  EXPECT_FALSE(enemy->handleCollisionWithSprite(plim));
  EXPECT_EQ(A::plimColor, A::COLOR_RED) << "no touch darkens during a jump";
  Unit::jumpTarget.release();
  A::simpleMsg = nullptr;
  oneStep(g);
  EXPECT_EQ(A::plimColor, A::COLOR_DARK);
  EXPECT_EQ(GameStep::str(A::simpleMsg), "S163");
  EXPECT_EQ(A::targettedSprite, nullptr) << "a dark plim targets nothing";
}

// Every enemy kind darkens the plim it touches, the standing vehicles too:
// their whole step is the contact test at their place, and the rule has no
// kind test. The message only when no mission is running or it has ended.
TEST(Enemies, EveryKindDarkensThePlimItTouches) {
  struct Case {
    const char* marker;
    bool missionRunning;
    bool message;
  };
  const Case cases[] = {
      {"patrol", false, true}, {"troop", false, true},     {"vehicle", false, true},
      {"big_vehicle", false, true}, {"vehicle", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.marker << (c.missionRunning ? ", mission running" : ""));
    GameStep g({walledGround(20, 12, 5, 5, std::string("marker e = ") + c.marker + "\n", {{{12, 5}, 'e'}})});
    A::_loadedStrings[163] = GameStep::text("S163");
    g.start();
    g.tick();
    A::plimColor = A::COLOR_BLUE;
    Reference<Sprite> enemy = A::getFirstSpriteAt(12, 5);
    ASSERT_TRUE(enemy && enemy->isEnemy());
    // The enemy laid over the standing plim.
    enemy->setLocation(A::add(A::avatar->location, A::vector(UNIT, 0)));
    A::simpleMsg = A::nextSimpleMsg = nullptr;
    if (c.missionRunning) {
      A::missionStartTime = A::gameClock;
      A::missionCompleted = A::missionFailed = false;
    }
    static_cast<Unit*>(enemy.get())->checkCondition();
    EXPECT_EQ(A::plimColor, A::COLOR_DARK);
    EXPECT_EQ(GameStep::str(A::simpleMsg), c.message ? "S163" : "<null>");
    A::missionStartTime = -1;
  }
}

// Squashed walkers count in the revolution mode and in the tutorial;
// vehicles count nothing.
TEST(Enemies, KillsAreCountedForWalkersOnly) {
  GameStep g({walledGround(20, 12, 2, 2, "marker p = patrol\nmarker t = troop\nmarker v = vehicle\n",
                           {{{8, 5}, 'p'}, {{11, 5}, 't'}, {{14, 5}, 'v'}})});
  g.start();
  A::currentGameMode = 1;
  A::tutorial = true;
  A::totalGrixAgentsSquashed = 0;
  A::currentLevelGrixAgentSquashed = 0;
  for (int c : {8, 11, 14}) A::getFirstSpriteAt(c, 5)->remove();
  EXPECT_EQ(A::totalGrixAgentsSquashed, 2);
  EXPECT_EQ(A::currentLevelGrixAgentSquashed, 2);
  EXPECT_EQ(A::_lastEnemy, 0);
}

// The target: the nearest enemy the plim is big enough for, from just over
// 5 to about 70.7 units off. Vehicles need size 2, big vehicles size 3.
TEST(Enemies, TheTargetIsTheNearestReachableEnemy) {
  GameStep g({walledGround(30, 20, 3, 3, "marker p = patrol\nmarker v = vehicle\nmarker V = big_vehicle\n",
                           {{{10, 10}, 'p'}, {{16, 10}, 'v'}, {{22, 10}, 'V'}})});
  g.start();
  A::plimColor = A::COLOR_RED;
  Reference<Sprite> patrol = A::getFirstSpriteAt(10, 10);
  Reference<Sprite> vehicle = A::getFirstSpriteAt(16, 10);
  Reference<Sprite> big = A::getFirstSpriteAt(22, 10);
  ASSERT_TRUE(patrol && vehicle && big);
  const long long plim = A::avatar->location;
  auto place = [&](Reference<Sprite> s, int dx64) { s->setLocation(A::add(plim, A::vector(dx64 * 64, 0))); };
  struct Case {
    const char* name;
    int size;
    int patrolAt, vehicleAt, bigAt;  // offsets in 1/64 units
    Sprite* target;
  };
  const Case cases[] = {
      {"exactly 5 units is too near", 0, 320, 4000, 4000, nullptr},
      {"just over 5 units", 0, 321, 4000, 4000, patrol.get()},
      {"the far end of the reach", 0, 4525, 6000, 6000, patrol.get()},
      {"beyond the reach", 0, 4526, 6000, 6000, nullptr},
      {"a nearer vehicle needs size 2", 1, 2000, 1000, 500, patrol.get()},
      {"size 2 takes the vehicle", 2, 2000, 1000, 500, vehicle.get()},
      {"size 3 takes the big vehicle", 3, 2000, 1000, 500, big.get()},
  };
  for (const Case& c : cases) {
    A::plimSize = c.size;
    place(patrol, c.patrolAt);
    place(vehicle, c.vehicleAt);
    place(big, c.bigAt);
    A::updateTargetedSprite();
    EXPECT_EQ(A::targettedSprite.get(), c.target) << c.name;
  }
}

// Far across a large grid the squared distance passes 2^31; the enemy there
// is out of reach, never brought near by a wrapped product.
TEST(Enemies, TargetingDistancesDoNotWrapOnLargeGrids) {
  GameStep g({walledGround(66, 66, 2, 2, "marker p = patrol\n", {{{30, 30}, 'p'}})});
  g.start();
  A::plimColor = A::COLOR_RED;
  Reference<Sprite> patrol = A::getFirstSpriteAt(30, 30);
  ASSERT_TRUE(patrol);
  // 46400/64 units along each axis: 2 * 46400^2 passes 2^32 by less than
  // the reach.
  constexpr int D = 46400;
  static_assert(2LL * D * D - (1LL << 32) >= 102401 && 2LL * D * D - (1LL << 32) <= 20479999);
  patrol->setLocation(A::add(A::avatar->location, A::vector(D * 64, D * 64)));
  A::updateTargetedSprite();
  EXPECT_EQ(A::targettedSprite, nullptr);
}

}  // namespace
