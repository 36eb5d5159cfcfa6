// The headless run loop: fire dates on a fixed grid, missed runs dropped,
// invalidation from inside a callback, nested passes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/headless/HeadlessHost.h"

namespace {

using host::Micros;
// Drives the headless run loop on its host's own clock and compares when, and in what order,
// callbacks run. Timers are added at absolute dates counted from the clock's starting value, and
// kMs turns the tests' milliseconds into the loop's unit. The loop is then given time by runFor,
// runUntil or run, or single turns by runPass, and the recorded lists are checked. A callback that
// advances the clock itself plays the part of slow work.
constexpr Micros kMs = 1000;

class RunLoopTest : public ::testing::Test {
 protected:
  long long elapsedMs() { return (host.clock.now() - origin) / kMs; }

  // Members are initialised in the order they are declared, so host has to stay first: loop binds
  // to its run loop and origin reads its clock.
  host::headless::HeadlessHost host;
  host::headless::HeadlessRunLoop& loop = host.runLoop;
  const Micros origin = host.clock.now();
};

TEST_F(RunLoopTest, RepeatingTimerKeepsItsGridAndOneShotIsSpent) {
  std::vector<long long> repeating, once;
  auto r = loop.addTimer(origin + 60 * kMs, 60 * kMs, [&] { repeating.push_back(elapsedMs()); });
  // An interval of 0 makes a one-shot: it fires at 90 and its id is no longer valid afterwards.
  auto o = loop.addTimer(origin + 90 * kMs, 0, [&] { once.push_back(elapsedMs()); });
  EXPECT_NE(r, 0u);
  EXPECT_NE(o, 0u);
  EXPECT_TRUE(loop.isTimerValid(o));
  // The end of the span is included, so the date at exactly 300 still fires.
  loop.runFor(300 * kMs);
  EXPECT_EQ(repeating, (std::vector<long long>{60, 120, 180, 240, 300}));
  EXPECT_EQ(once, std::vector<long long>{90});
  EXPECT_FALSE(loop.isTimerValid(o));
  EXPECT_TRUE(loop.isTimerValid(r));
  EXPECT_EQ(host.clock.now(), origin + 300 * kMs);
}

TEST_F(RunLoopTest, LateFiringRunsOnceAndKeepsTheGrid) {
  struct Case {
    const char* name;
    long long stallAtMs;      // a one-shot event at this time holds the loop
    long long stallForMs;
    std::vector<long long> expected;  // fires of a 60 ms timer from 60
  };
  // A stall from 100 to 150 passes the date 120: the timer fires late at 150, then at 180, not at
  // 210. A stall from 50 to 200 passes 60, 120 and 180, which become one fire at 200. A stall from
  // 100 to 180 merges the missed 120 with the date 180 itself.
  const Case cases[] = {
      {"one date missed", 100, 50, {60, 150, 180, 240}},
      {"three dates missed", 50, 150, {200, 240}},
      {"ends exactly on a date", 100, 80, {60, 180, 240}},
  };
  for (const auto& c : cases) {
    host::headless::HeadlessHost h;
    const Micros start = h.clock.now();
    std::vector<long long> fires;
    h.runLoop.addTimer(start + c.stallAtMs * kMs, 0, [&] { h.clock.advance(c.stallForMs * kMs); });
    h.runLoop.addTimer(start + 60 * kMs, 60 * kMs, [&] { fires.push_back((h.clock.now() - start) / kMs); });
    h.runLoop.runFor(250 * kMs);
    EXPECT_EQ(fires, c.expected) << c.name;
  }
}

TEST_F(RunLoopTest, InvalidateFromInsideTheCallback) {
  auto alive = std::make_shared<int>(0);
  std::weak_ptr<int> watch = alive;
  int fires = 0;
  bool validInside = true;
  bool stateAliveAfterInvalidate = false;
  host::RunLoop::TimerId id = 0;
  // id is captured by reference because addTimer returns it only after the callback has been
  // built. alive is captured by value, so the callback owns a share of it.
  id = loop.addTimer(origin + 10 * kMs, 10 * kMs, [&, alive] {
    ++fires;
    loop.invalidateTimer(id);
    loop.invalidateTimer(id);  // already invalid: harmless
    validInside = loop.isTimerValid(id);
    stateAliveAfterInvalidate = !watch.expired() && *alive == 0;
  });
  // Leaves the callback's copy as the only owner, so watch shows exactly when the captures are
  // destroyed.
  alive.reset();
  loop.runFor(100 * kMs);
  EXPECT_EQ(fires, 1);
  EXPECT_FALSE(validInside);
  EXPECT_TRUE(stateAliveAfterInvalidate);  // the callback's captures outlive its invalidation
  EXPECT_TRUE(watch.expired());            // and go once it has returned
}

TEST_F(RunLoopTest, TimerInvalidatedByAnEarlierCallbackOfThePassDoesNotFire) {
  std::vector<std::string> order;
  host::RunLoop::TimerId second = 0;
  // second is read when this runs, by which time it holds the id assigned below. All three timers
  // are due at 10 ms, so the cancelled one is already due.
  loop.addTimer(origin + 10 * kMs, 0, [&] {
    order.push_back("first");
    loop.invalidateTimer(second);
  });
  second = loop.addTimer(origin + 10 * kMs, 0, [&] { order.push_back("second"); });
  loop.addTimer(origin + 10 * kMs, 0, [&] { order.push_back("third"); });
  loop.runFor(20 * kMs);
  // Timers due at the same date fire in the order they were added.
  EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
}

TEST_F(RunLoopTest, NestedPassesNeverReenterAndNeverMoveTime) {
  int depth = 0, maxDepth = 0, outerFires = 0;
  std::vector<std::string> nested;
  host::RunLoop::TimerId outer = loop.addTimer(origin + 10 * kMs, 10 * kMs, [&] {
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    ++outerFires;
    if (outerFires == 1) {
      // Due again (and long past its next date) while still running.
      host.clock.advance(35 * kMs);
      const Micros before = host.clock.now();
      loop.post([&] { nested.push_back("posted"); });
      // These passes run inside the outer callback with the clock at 45. They take the posted
      // event and the 30 ms timer, but neither the outer timer, which is still running, nor the
      // one due at 90.
      for (int i = 0; i < 4; ++i) loop.runPass();
      nested.push_back(host.clock.now() == before ? "time kept" : "time moved");
      nested.push_back(loop.isTimerValid(outer) ? "still valid" : "invalid");
    }
    --depth;
  });
  loop.addTimer(origin + 30 * kMs, 0, [&] { nested.push_back("other due timer"); });
  loop.addTimer(origin + 90 * kMs, 0, [&] { nested.push_back("future timer"); });
  loop.runFor(60 * kMs);
  EXPECT_EQ(maxDepth, 1);
  EXPECT_EQ(nested, (std::vector<std::string>{"posted", "other due timer", "time kept", "still valid"}));
  // 10 (to 45), 45 for the dates passed meanwhile, then 50 and 60.
  EXPECT_EQ(outerFires, 4);
}

// An event posted during a pass waits for the next one, so the first pass gives 1 and 2, and 3
// needs the second.
TEST_F(RunLoopTest, PostedEventsRunAfterTheCurrentOneInOrder) {
  std::vector<int> order;
  loop.post([&] {
    order.push_back(1);
    loop.post([&] { order.push_back(3); });
  });
  loop.post([&] { order.push_back(2); });
  loop.runPass();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  loop.runPass();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(RunLoopTest, RunUntilStopsAtTheConditionOrTheLimit) {
  int fires = 0;
  loop.addTimer(origin + 60 * kMs, 60 * kMs, [&] { ++fires; });
  EXPECT_TRUE(loop.runUntil([&] { return fires == 3; }, 1000 * kMs));
  EXPECT_EQ(host.clock.now(), origin + 180 * kMs);
  // The limit counts from the present 180 ms, so the loop runs to 280 and only the date 240 adds a
  // fire.
  EXPECT_FALSE(loop.runUntil([&] { return fires == 100; }, 100 * kMs));
  EXPECT_EQ(fires, 4);
}

TEST_F(RunLoopTest, StopEndsRun) {
  int fires = 0;
  // run takes no limit, so the callback has to end it; the fifth fire falls at 5 * 60 = 300 ms.
  loop.addTimer(origin + 60 * kMs, 60 * kMs, [&] {
    if (++fires == 5) loop.stop();
  });
  loop.run();
  EXPECT_EQ(fires, 5);
  EXPECT_EQ(host.clock.now(), origin + 300 * kMs);
}

}  // namespace
