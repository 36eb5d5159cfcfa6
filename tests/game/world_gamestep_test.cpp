// The game step: the game logic operations, catch-up of late ticks, the
// level timer and the exit, the level end, effect ageing, the stuck plim
// and the camera, on levels compiled by the content compiler.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/GameStepFixture.h"

namespace {

using namespace world_test;

// One step takes 60 ms, so a call leaves a drift of the carried time plus the interval minus 60.
// Up to 60 that drift is kept: 100 - 30 - 60 gives 10. Above 60 it buys one extra step per whole
// 60 ms, two at most, and is then cleared: 200 leaves 140, which makes three steps and a drift of
// 0, not 20.
TEST(GameStep, LateCallsCatchUpWithAtMostThreeSteps) {
  struct Case {
    const char* what;
    int interval;
    int carried;
    int steps;
    int driftAfter;
  };
  const Case cases[] = {
      {"on time", 60, 0, 1, 0},
      {"125 ms late", 125, 0, 2, 0},
      {"200 ms late", 200, 0, 3, 0},
      {"100 ms with -30 carried", 100, -30, 1, 10},
      {"early", 40, 0, 1, -20},
      {"a drift of exactly 60 is carried", 60, 60, 1, 60},
      {"far too late: the rest is dropped", 1000, 0, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameStep g({walledGround(12, 12, 5, 5)});
    g.start();
    g.tick(500);
    // Set after the first tick, so whatever that tick left over cannot reach the measured one.
    A::tickDriftTime = c.carried;
    const int tick0 = A::gameTick;
    const int clock0 = A::gameClock;
    const int visual0 = A::visualGameTick;
    g.tick(c.interval);
    EXPECT_EQ(A::gameTick - tick0, c.steps);
    EXPECT_EQ(A::gameClock - clock0, 60 * c.steps);
    // The visual tick counts calls, not steps, so catching up does not advance it further.
    EXPECT_EQ(A::visualGameTick - visual0, 1);
    EXPECT_EQ(A::tickDriftTime, c.driftAfter);
    EXPECT_EQ(A::lastGameTickTime, g.now);
  }
}

TEST(GameStep, TheGameLogicOperationsMoveTheStateAndTheEffectClock) {
  GameStep g({walledGround(12, 12, 5, 5)});
  EXPECT_FALSE(A::effectClock);
  g.start();
  EXPECT_EQ(A::gameState, 1);
  EXPECT_EQ(A::gameClock, 0);
  g.ticks(5);
  EXPECT_EQ(A::effectClock->getTime(), 300);
  A::performOperation(45);
  EXPECT_EQ(A::gameState, 2);
  // This second passes in state 2; the effect clock must resume from 300 and read 360 after one
  // more step.
  g.now += 1000;
  g.clockAt(g.now);
  A::_pState = A::POINTER_HELD;
  A::performOperation(46);
  EXPECT_EQ(A::gameState, 1);
  EXPECT_EQ(A::_pState, A::POINTER_IDLE) << "a touch held across the pause is forgotten";
  g.tick();
  EXPECT_EQ(A::effectClock->getTime(), 360) << "the pause does not count";
  A::performOperation(47);
  EXPECT_EQ(A::gameState, 0);
  EXPECT_EQ(A::effectClock->getTime(), 0);
  // Operation 47 must also be harmless when the game is already in state 0.
  A::performOperation(47);
  EXPECT_EQ(A::gameState, 0);
}

TEST(GameStep, TheTimerRunsEverySecondStepAndTheExitOpensOnTheScore) {
  GameStep g({walledGround(12, 12, 5, 5)});
  g.start();
  EXPECT_EQ(A::timeLeftMs, 60000) << "the level table's time";
  EXPECT_FALSE(A::hurried);
  // Parity follows gameTick, which other levels may have moved.
  A::gameTick = 0;
  // An odd gameTick takes the time of two steps at once, 120 ms, which gives 60000 - 120 = 59880.
  g.tick(60);
  EXPECT_EQ(A::gameTick, 1);
  EXPECT_EQ(A::timeLeftMs, 59880);
  EXPECT_EQ(A::timeUsedMs, 120);
  EXPECT_TRUE(A::hurried) << "less than a minute left shows the hurry message once";
  EXPECT_EQ(GameStep::str(A::simpleMsg), "S164");
  // The string drops the fraction: 59.88 seconds reads 0:59.
  EXPECT_EQ(GameStep::str(A::timeLeftString), "0:59");
  g.tick(60);
  EXPECT_EQ(A::timeLeftMs, 59880) << "even steps leave the timer";
  // Cleared so that a second hurry message could not hide behind the first.
  A::simpleMsg = nullptr;
  g.tick(60);
  EXPECT_EQ(A::timeLeftMs, 59760);
  EXPECT_FALSE(A::simpleMsg) << "the hurry message comes once per level";

  EXPECT_FALSE(A::exitGateOpened);
  // The score is reached after step 3; step 4 is even and does not look at it, so the gate opens
  // in step 5.
  A::addToLevelScore(A::scoreRequiredToExit, false);
  g.tick(60);
  EXPECT_EQ(A::gameTick, 4);
  EXPECT_FALSE(A::exitGateOpened) << "the exit is checked on timer steps";
  g.tick(60);
  EXPECT_TRUE(A::exitGateOpened);
}

TEST(GameStep, ALostLevelEndsInTheStepTheTimeRunsOutAWonOneAfterADelay) {
  {
  GameStep g({walledGround(12, 12, 5, 5)});
  g.start();
  A::gameTick = 0;
  // Leaves exactly one timer step's worth of time. With gameTick at 0 the next step is odd and
  // brings it to 0, which already counts as run out.
  A::updateTimeLeft(120, false);
  A::_lastTrigger = 0;
  g.tick(60);
  EXPECT_EQ(A::timeLeftMs, 0);
  EXPECT_TRUE(A::levelEnded);
  EXPECT_FALSE(A::levelCompleted);
  EXPECT_EQ(A::levelEndTime, g.now);
  EXPECT_EQ(A::_lastTrigger, A::TRIGGER_LEVEL_ENDED);
  }

  // The block above has ended the lost level's fixture before this one sets up the same static
  // state.
  GameStep won({walledGround(12, 12, 5, 5)});
  won.start();
  won.tick(60);
  A::levelEnded = A::levelCompleted = true;
  A::levelEndTime = won.now;
  A::_lastTrigger = 0;
  // The 25 ticks end at exactly 1500 ms, which is still too early; the limit has to be exceeded,
  // so the trigger comes at 1560.
  for (int t = 60; t <= 1500; t += 60) {
    won.tick(60);
    ASSERT_EQ(A::_lastTrigger, 0) << t;
  }
  won.tick(60);
  EXPECT_EQ(A::_lastTrigger, A::TRIGGER_LEVEL_ENDED) << "the first step more than 1500 ms later";
}

// While the time is out, every timer call queues sound 30 as an effect at
// full volume, provided the sound table makes it an effect; a won level
// plays nothing.
TEST(GameStep, TheTimeOutSoundIsQueuedAsAnEffect) {
  struct Case {
    const char* what;
    int channel;
    bool completed;
    int plays;
  };
  const Case cases[] = {
      {"an effect sound", A::CHANNEL_EFFECTS, false, 2},
      {"a music sound", A::CHANNEL_MUSIC, false, 0},
      {"a won level", A::CHANNEL_EFFECTS, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameStep g({walledGround(12, 12, 5, 5)});
    g.start();
    A::levelCompleted = c.completed;
    GameStep::soundOfChannel(30, c.channel);
    A::updateTimeLeft(1000, false);
    EXPECT_TRUE(GameStep::queuedSounds().empty()) << "time left";
    // Zero and a negative time both count as run out, hence two plays for an effect sound.
    A::updateTimeLeft(0, false);
    A::updateTimeLeft(-120, true);
    const std::vector<int> queued = GameStep::queuedSounds();
    EXPECT_EQ(std::count(queued.begin(), queued.end(), GameStep::effectWord(30, 100)), c.plays);
    // The total size is compared as well, so a sound queued under another word or volume would
    // also fail.
    EXPECT_EQ(queued.size(), static_cast<size_t>(c.plays));
    // The sound table is static and would carry this entry into later cases.
    A::_soundFiles[30].release();
  }
}

TEST(GameStep, EffectsAgeOnGameTimeAndAreFreedPastTheirLimit) {
  struct Case {
    int type;
    int freedInStep;
  };
  // Types 1 and 6 are still alive at 11 * 60 = 660 ms and gone at 720; types 3 and 8 live at 960
  // and are gone at 1020.
  for (const Case& c : {Case{1, 12}, Case{6, 12}, Case{3, 17}, Case{8, 17}}) {
    SCOPED_TRACE(c.type);
    GameStep g({walledGround(12, 12, 5, 5)});
    g.start();
    const int slot = A::createEffect(c.type, 100, 200, 0, 0);
    ASSERT_GE(slot, 0);
    const int count = A::effectCount;
    for (int step = 1; step < c.freedInStep; ++step) {
      g.tick(60);
      // A slot's first word holds the type in its low 16 bits and the age in ms in its high 16; -1
      // marks it free. The cast to unsigned keeps a large age from being read as negative.
      ASSERT_EQ(A::_data[slot] & 0xFFFF, c.type) << step;
      ASSERT_EQ(static_cast<unsigned>(A::_data[slot]) >> 16, 60u * step);
    }
    g.tick(60);
    EXPECT_EQ(A::_data[slot], -1);
    EXPECT_EQ(A::effectCount, count - 1);
  }
}

// The game time restarts at every game start: an effect of the next level's
// first step is as old as that step, not older than the game.
TEST(GameStep, AGameStartRestartsTheEffectAgeing) {
  GameStep g({walledGround(12, 12, 5, 5)});
  g.start();
  // 3000 ms of game time, far past the age at which type 3 is freed, so a clock that kept running
  // would show at once.
  g.ticks(50);
  A::performOperation(47);
  g.start();
  const int slot = A::createEffect(3, 0, 0, 0, 0);
  g.tick(60);
  EXPECT_EQ(static_cast<unsigned>(A::_data[slot]) >> 16, 60u);
}

// Before the first game start there is no effect clock: a message then
// reads time 0.
TEST(GameStep, MessagesBeforeTheFirstGameStartReadTimeZero) {
  GameStep g({walledGround(12, 12, 5, 5)});
  g.load();
  ASSERT_FALSE(A::effectClock);
  // Any value but 0 will do: it proves that the message writes its start time.
  A::simpleMsgStartTime = 77;
  A::updateTimeLeft(30000, false);
  EXPECT_TRUE(A::hurried);
  EXPECT_EQ(A::simpleMsgStartTime, 0);
  A::letterCollected(0);
  EXPECT_EQ(A::plimLetterCollectedTime, 0);
}

TEST(GameStep, AStuckPlimIsFreedAtTheTenthBlockedStep) {
  GameStep g({walledGround(12, 12, 5, 5)});
  g.start();
  // Inside the void: every probe is blocked and the plim cannot move.
  const long long stuck = A::getCellCenter(0, 5);
  A::avatar->setLocation(stuck);
  Unit::currentSpeed = 400000;
  for (int i = 1; i <= 9; ++i) {
    // The speed is renewed before each step, so that every one of them tries to move.
    Unit::currentSpeed = 400000;
    g.tick(60);
    ASSERT_TRUE(A::avatar->blocked) << i;
    ASSERT_EQ(A::avatarCollisionCount, i);
  }
  Unit::currentSpeed = 400000;
  g.tick(60);
  EXPECT_EQ(A::avatarCollisionCount, 10);
  EXPECT_EQ(A::avatar->location, stuck) << "the position the last move committed";
  EXPECT_EQ(Unit::currentSpeed, 0);
  // No speed is given this time: the release left it at 0, and a step without a blocked move
  // resets the count and the remembered heading.
  g.tick(60);
  EXPECT_EQ(A::avatarCollisionCount, 0);
  EXPECT_EQ(Unit::beforeCollisionHeading, -1);
}

TEST(Camera, TheAnchorStaysHalfAScreenFromTheEdges) {
  struct Case {
    const char* what;
    int w, h, col, row;
    int anchorX, anchorY;
  };
  // A cell is 49152 units, or 32 pixels of 1536 units. In the 10-cell level the x bounds coincide,
  // 491520 - 245760 = 245760. The y bounds cross: the high one, 122880, lies below the low one,
  // 368640, and the high one wins.
  const Case cases[] = {
      // 320 x 480: borders of 245760 and 368640 (five and 7.5 cells).
      {"a small level: x at the bound, y past the high bound", 10, 10, 7, 7, 245760, 10 * 49152 - 368640},
      {"the top-left corner", 40, 40, 1, 1, 245760, 368640},
      {"the bottom-right corner", 40, 40, 37, 37, 40 * 49152 - 245760, 40 * 49152 - 368640},
      {"the middle follows the plim", 40, 40, 20, 20, 20 * 49152 + 24576, 20 * 49152 + 24576},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameStep g({walledGround(c.w, c.h, c.col, c.row)});
    g.start();
    EXPECT_EQ(A::x(A::anchor), c.anchorX);
    EXPECT_EQ(A::y(A::anchor), c.anchorY);
    EXPECT_EQ(A::viewCenterX, c.anchorX / 1536);
    EXPECT_EQ(A::currentAnchorX, c.anchorX / 1536 - 160);
    EXPECT_EQ(A::currentAnchorY, c.anchorY / 1536 - 240);
    // The small level's y anchor is pixel 80, so its top edge would be 80 - 240 = -160; negative
    // edges count as 0 before the canvas offset is taken.
    EXPECT_EQ(A::canvasOffsetX, std::max(0, A::currentAnchorX) % 352);
    EXPECT_EQ(A::canvasOffsetY, std::max(0, A::currentAnchorY) % 512);
    EXPECT_EQ(A::firstVisibleCol, A::ax / 32);
    EXPECT_EQ(A::ax, std::max(0, A::viewCenterX - 160));
  }
}

TEST(Camera, VisibleCellsAndTheLookAhead) {
  GameStep g({walledGround(40, 40, 20, 20)});
  g.start();
  // Centre at pixel (656, 656): the viewport spans x 496..815, y 416..895.
  EXPECT_EQ(A::firstVisibleCol, 15);
  // The last column is that of the last pixel inside the viewport: 815 / 32 = 25, and for the rows
  // 895 / 32 = 27.
  EXPECT_EQ(A::lastVisibleCol, 25);
  EXPECT_EQ(A::firstVisibleRow, 13);
  EXPECT_EQ(A::lastVisibleRow, 27);
  // An aligned viewport touches exactly ten columns.
  A::setAnchor(A::vector(640 * 1536, 656 * 1536), true);
  // The left edge is now 640 - 160 = 480, a multiple of 32, and the last pixel, 799, falls in
  // column 24.
  A::updateViewportLocation();
  EXPECT_EQ(A::firstVisibleCol, 15);
  EXPECT_EQ(A::lastVisibleCol, 24);

  // The look-ahead: half of each new vector joins the running average.
  A::avatar->vector = A::vector(8000, 4000);
  A::lastMovement = A::vector(2000, 1000);
  A::_shouldPaintCanvas = false;
  A::moveAnchor();
  // (8000 + 2000) / 2 = 5000 and (4000 + 1000) / 2 = 2500.
  EXPECT_EQ(A::lastMovement, A::vector(5000, 2500));
  EXPECT_EQ(A::anchor, A::add(A::avatar->location, A::vector(5000, 2500)));
  EXPECT_FALSE(A::_shouldPaintCanvas) << "the same tile origin";
  // One cell to the right moves the left edge from pixel 496 to 528, from column 15 to 16, so the
  // canvas needs repainting.
  A::updateAnchor(A::add(A::avatar->location, A::vector(49152, 0)), false);
  EXPECT_TRUE(A::_shouldPaintCanvas) << "a new column of the canvas is exposed";

  // The same anchor twice without force changes nothing; with force the
  // derived values are recomputed.
  const long long same = A::anchor;
  // A marker that survives only if setAnchor returns without recomputing.
  A::currentAnchorX = -1;
  A::setAnchor(same, false);
  EXPECT_EQ(A::currentAnchorX, -1);
  A::setAnchor(same, true);
  EXPECT_EQ(A::currentAnchorX, A::viewCenterX - 160);
}

}  // namespace
