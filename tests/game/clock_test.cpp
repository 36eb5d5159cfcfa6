// defaultpkg::Clock through its whole state table, as a root clock on the
// virtual clock and as a child of another clock.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Clock.h"
#include "host/headless/HeadlessHost.h"

namespace {

using defaultpkg::AppQELplim;
using defaultpkg::Clock;

constexpr int S = Clock::_STATE_STOPPED;
constexpr int R = Clock::_STATE_RUNNING;
constexpr int P = Clock::_STATE_PAUSED;

enum class Op { Start, Pause, Update, Stop };

struct Step {
  Op op;
  int now;  // the parent's time when the operation runs
  int state, time;
  long long pausedTotal, pauseStart, startTime;
};

struct Script {
  const char* name;
  std::vector<Step> steps;
};

// Every cell of the state table: each of the four operations from each state.
const Script kScripts[] = {
    {"from stopped",
     {{Op::Update, 500, S, 0, 0, 0, 0},
      {Op::Stop, 600, S, 0, 0, 0, 0},
      {Op::Start, 1000, R, 0, 0, 0, 1000},  // reads 0 right after the start
      {Op::Update, 1500, R, 500, 0, 0, 1000},
      {Op::Pause, 1500, P, 500, 0, 1500, 1000},
      {Op::Update, 3000, P, 500, 0, 1500, 1000},  // paused: no effect
      {Op::Start, 4000, R, 500, 2500, 1500, 1000},
      {Op::Update, 4100, R, 600, 2500, 1500, 1000}}},
    {"from running",
     {{Op::Start, 100, R, 0, 0, 0, 100},
      {Op::Start, 400, R, 300, 0, 0, 100},  // a second start adds nothing
      {Op::Update, 450, R, 350, 0, 0, 100},
      {Op::Pause, 700, P, 600, 0, 700, 100},
      {Op::Start, 800, R, 600, 100, 700, 100},
      {Op::Stop, 900, S, 0, 0, 0, 0}}},
    {"from paused",
     {{Op::Start, 0, R, 0, 0, 0, 0},
      {Op::Pause, 1000, P, 1000, 0, 1000, 0},
      {Op::Pause, 1700, P, 1000, 0, 1700, 0},  // moves pauseStart; time unchanged
      {Op::Start, 2000, R, 1700, 300, 1700, 0},  // 1000..1700 counted as running
      {Op::Pause, 2100, P, 1800, 300, 2100, 0},
      {Op::Stop, 2200, S, 0, 0, 0, 0},
      {Op::Start, 5000, R, 0, 0, 0, 5000}}},  // stop then start: from scratch
    {"pause while stopped",
     {{Op::Pause, 1000, P, 0, 0, 1000, 0},
      {Op::Start, 1500, R, 1000, 500, 1000, 0},  // startTime stays 0
      {Op::Update, 1600, R, 1100, 500, 1000, 0}}},
    {"time is the low 32 bits",
     {{Op::Start, INT_MIN, R, 0, 0, 0, INT_MIN},
      {Op::Update, INT_MAX, R, -1, 0, 0, INT_MIN}}},
};

void apply(Clock& c, Op op) {
  switch (op) {
    case Op::Start: c.start(); break;
    case Op::Pause: c.pause(); break;
    case Op::Update: c.update(); break;
    case Op::Stop: c.stop(); break;
  }
}

TEST(Clock, StateTableAsAChildClock) {
  for (const auto& script : kScripts) {
    Reference<Clock> parent(new Clock(nullptr));
    Reference<Clock> clock(new Clock(parent));
    EXPECT_EQ(clock->getTime(), 0);
    EXPECT_EQ(clock->state, S);
    for (size_t i = 0; i < script.steps.size(); ++i) {
      const Step& s = script.steps[i];
      parent->time = s.now;
      apply(*clock, s.op);
      EXPECT_EQ(clock->state, s.state) << script.name << " step " << i;
      EXPECT_EQ(clock->getTime(), s.time) << script.name << " step " << i;
      EXPECT_EQ(clock->pausedTotal, s.pausedTotal) << script.name << " step " << i;
      EXPECT_EQ(clock->pauseStart, s.pauseStart) << script.name << " step " << i;
      EXPECT_EQ(clock->startTime, s.startTime) << script.name << " step " << i;
      EXPECT_EQ(clock->parent.object, parent.object) << "stop keeps the parent";
      EXPECT_EQ(parent->time, s.now) << "reading never updates the parent";
    }
  }
}

TEST(Clock, RootClockReadsTheMillisecondClock) {
  host::headless::HeadlessHost host;
  auto at = [&](long long ms) { host.clock.set(ms * 1000); };
  Reference<Clock> clock(new Clock(nullptr));
  at(1000);
  clock->start();
  EXPECT_EQ(clock->startTime, 1000);
  EXPECT_EQ(clock->getTime(), 0);
  at(1500);
  EXPECT_EQ(clock->getTime(), 0);  // not updated yet, however much time passed
  clock->update();
  EXPECT_EQ(clock->getTime(), 500);
  clock->pause();
  at(4000);
  clock->start();
  at(4100);
  clock->update();
  EXPECT_EQ(clock->getTime(), 600);
  EXPECT_EQ(Clock::getCurrentTime(), 4100);

  // Millisecond readings far from 2001 still give exact differences.
  const long long base = 788918400000LL;  // 2026-01-01 in ms since 2001
  Reference<Clock> late(new Clock(nullptr));
  at(base);
  late->start();
  at(base + 60);
  late->update();
  EXPECT_EQ(late->getTime(), 60);
  // Started through a pause while stopped, startTime stays 0, so time is the
  // low 32 bits of the whole reading.
  Reference<Clock> fromZero(new Clock(nullptr));
  fromZero->pause();
  fromZero->start();
  EXPECT_EQ(fromZero->startTime, 0);
  EXPECT_EQ(fromZero->getTime(), static_cast<int>(static_cast<unsigned>(base + 60)));
}

TEST(Clock, ChildAdvancesOnlyWithItsParentsUpdates) {
  host::headless::HeadlessHost host;
  host.clock.set(10'000'000);
  Reference<Clock> app(new Clock(nullptr));
  Reference<Clock> effect(new Clock(app));
  app->start();
  effect->start();
  host.clock.advance(250'000);
  for (int i = 0; i < 3; ++i) {
    effect->update();
    EXPECT_EQ(effect->getTime(), 0) << "parent not updated";
  }
  app->update();
  effect->update();
  EXPECT_EQ(app->getTime(), 250);
  EXPECT_EQ(effect->getTime(), 250);
  // A paused parent freezes the child's time source.
  app->pause();
  host.clock.advance(1'000'000);
  app->update();
  effect->update();
  EXPECT_EQ(effect->getTime(), 250);
  app->start();
  host.clock.advance(60'000);
  app->update();
  effect->update();
  EXPECT_EQ(app->getTime(), 310);
  EXPECT_EQ(effect->getTime(), 310);
}

TEST(Clock, HoldsItsParentUntilDestroyed) {
  Reference<Clock> parent(new Clock(nullptr));
  EXPECT_EQ(parent->refCount, 1);
  {
    Reference<Clock> child(new Clock(parent));
    EXPECT_EQ(parent->refCount, 2);
    child->stop();
    EXPECT_EQ(parent->refCount, 2);
  }
  EXPECT_EQ(parent->refCount, 1);
}

TEST(Clock, SharedGeneratorLivesBetweenInitialiserAndFinaliser) {
  host::headless::HeadlessHost host;
  host.clock.set(1500 * 1000);
  Clock::__staticInitializer();
  ASSERT_TRUE(Clock::_Random);
  java::util::Random sameSeed;
  sameSeed.setSeed(1500);  // seeded from the clock
  EXPECT_EQ(Clock::_Random->seed, sameSeed.seed);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Clock::nextRandomInt(), sameSeed.nextInt());
  Clock::__staticFinalizer();
  EXPECT_FALSE(Clock::_Random);
  Clock::__staticFinalizer();  // already empty: nothing happens
  EXPECT_FALSE(Clock::_Random);
}

TEST(Clock, ApplicationTimeAccessors) {
  AppQELplim::_clock = new Clock(nullptr);
  AppQELplim::_clock->time = 1234;
  EXPECT_EQ(AppQELplim::getGlobalTime(), 1234);
  AppQELplim::gameClock = 600;
  EXPECT_EQ(AppQELplim::getGameTime(), 600);
  AppQELplim::_clock = nullptr;
  AppQELplim::gameClock = 0;
}

}  // namespace
