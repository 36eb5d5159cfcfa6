// java::util::Timer and TimerTask on the headless run loop's virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/headless/HeadlessHost.h"
#include "java/util/Timer.h"
#include "java/util/TimerTask.h"

namespace {

using host::Micros;
using java::util::Timer;
using java::util::TimerTask;

constexpr Micros kMs = 1000;

// Records the virtual time of every run (ms after the test's start) and runs
// an optional body; logs its own destruction.
class Probe : public TimerTask {
 public:
  Probe(Micros origin, std::vector<std::string>* log = nullptr) : origin_(origin), log_(log) {}
  ~Probe() override {
    if (log_) log_->push_back("destroyed");
  }
  void run() override {
    ++depth;
    if (depth > maxDepth) maxDepth = depth;
    runs.push_back((host::clock().now() - origin_) / kMs);
    if (body) body();
    if (log_) log_->push_back("run end");
    --depth;
  }

  std::vector<long long> runs;
  std::function<void()> body;
  int depth = 0;
  int maxDepth = 0;

 private:
  Micros origin_;
  std::vector<std::string>* log_;
};

class TimerTest : public ::testing::Test {
 protected:
  Reference<Probe> probe(std::vector<std::string>* log = nullptr) {
    return Reference<Probe>(new Probe(origin, log));
  }
  void runForMs(long long ms) { host.runLoop.runFor(ms * kMs); }

  host::headless::HeadlessHost host;
  Micros origin = host.clock.now();
  Reference<Timer> timer{new Timer()};
};

std::vector<long long> grid(long long first, long long step, long long last) {
  std::vector<long long> v;
  for (long long t = first; t <= last; t += step) v.push_back(t);
  return v;
}

TEST_F(TimerTest, FixedRateRunsOnTheGridFromTheCall) {
  auto task = probe();
  runForMs(7);  // the grid starts at the call, not at a round time
  timer->schedule(task, 60, 60);
  runForMs(600);
  EXPECT_EQ(task->runs, grid(67, 60, 607));
  EXPECT_EQ(task->timer, timer.object);
}

TEST_F(TimerTest, GridStaysExactOverHoursOfVirtualTime) {
  auto task = probe();
  timer->schedule(task, 60, 60);
  runForMs(3 * 3600 * 1000);
  ASSERT_EQ(task->runs.size(), 3u * 3600 * 1000 / 60);
  EXPECT_EQ(task->runs.back(), 3LL * 3600 * 1000);
  for (size_t i = 0; i < task->runs.size(); ++i) ASSERT_EQ(task->runs[i], 60LL * (long long)(i + 1)) << i;
}

TEST_F(TimerTest, LateRunsAreDroppedAndTheGridStays) {
  struct Case {
    const char* name;
    bool stallInsideTask;  // the task itself runs long, or another event does
    std::vector<long long> expected;
  };
  const Case cases[] = {
      // 150 ms run at 60: of 120 and 180, one run as soon as the loop is free.
      {"own long run", true, {60, 210, 240, 300}},
      // Another event holds the loop from 50 to 200: 60, 120 and 180 pass.
      {"loop held by another event", false, {200, 240, 300}},
  };
  for (const auto& c : cases) {
    host::headless::HeadlessHost h;
    const Micros start = h.clock.now();
    Reference<Timer> t(new Timer());
    Reference<Probe> task(new Probe(start));
    bool stalled = false;
    if (c.stallInsideTask) {
      task->body = [&] {
        if (!stalled) h.clock.advance(150 * kMs);
        stalled = true;
      };
    } else {
      h.runLoop.addTimer(start + 50 * kMs, 0, [&] { h.clock.advance(150 * kMs); });
    }
    t->schedule(task, 60, 60);
    h.runLoop.runFor(300 * kMs);
    EXPECT_EQ(task->runs, c.expected) << c.name;
    t->cancel();
  }
}

TEST_F(TimerTest, ZeroDelayOneShotRunsAtTheNextPassAndStaysListed) {
  auto task = probe();
  timer->schedule(task, 0);
  EXPECT_TRUE(task->runs.empty());
  host.runLoop.runPass();
  EXPECT_EQ(task->runs, std::vector<long long>{0});
  runForMs(1000);
  EXPECT_EQ(task->runs.size(), 1u);
  // Spent, but listed until cancelled.
  ASSERT_NE(timer->firstNode, nullptr);
  EXPECT_EQ(timer->firstNode->task.object, task.object);
  EXPECT_EQ(task->timer, timer.object);
  EXPECT_TRUE(task->cancel());
  EXPECT_FALSE(task->cancel());
  EXPECT_EQ(task->timer, nullptr);
  EXPECT_EQ(timer->firstNode, nullptr);
}

TEST_F(TimerTest, CancelOfUnscheduledTaskChangesNothing) {
  auto task = probe();
  auto other = probe();
  timer->schedule(other, 10, 10);
  EXPECT_FALSE(task->cancel());
  EXPECT_FALSE(timer->cancelTask(task));
  EXPECT_EQ(task->timer, nullptr);
  EXPECT_EQ(task->refCount, 1);
  runForMs(30);
  EXPECT_EQ(other->runs.size(), 3u);
}

TEST_F(TimerTest, TasksKeepTheirOwnSchedulesAndCancelAlone) {
  auto a = probe();
  auto b = probe();
  auto c = probe();
  timer->schedule(a, 60, 60);
  timer->schedule(b, 25, 100);
  timer->schedule(c, 5, 50);
  // Listed in scheduling order.
  ASSERT_NE(timer->firstNode, nullptr);
  EXPECT_EQ(timer->firstNode->task.object, a.object);
  EXPECT_EQ(timer->firstNode->next->task.object, b.object);
  EXPECT_EQ(timer->firstNode->next->next->task.object, c.object);
  runForMs(250);
  EXPECT_EQ(a->runs, grid(60, 60, 250));
  EXPECT_EQ(b->runs, grid(25, 100, 250));
  EXPECT_EQ(c->runs, grid(5, 50, 250));

  EXPECT_TRUE(b->cancel());  // the middle node
  EXPECT_EQ(timer->firstNode->task.object, a.object);
  EXPECT_EQ(timer->firstNode->next->task.object, c.object);
  EXPECT_EQ(timer->firstNode->next->next, nullptr);
  runForMs(250);
  EXPECT_EQ(a->runs, grid(60, 60, 500));
  EXPECT_EQ(b->runs, grid(25, 100, 250));
  EXPECT_EQ(c->runs, grid(5, 50, 500));
}

TEST_F(TimerTest, TimerCancelAndDestructionStopEveryTask) {
  for (bool destroy : {false, true}) {
    Reference<Timer> t(new Timer());
    Reference<Probe> tasks[] = {probe(), probe(), probe()};
    for (int i = 0; i < 3; ++i) t->schedule(tasks[i], 10 * (i + 1), 30);
    const int refsWhileListed = tasks[0]->refCount;
    runForMs(40);
    if (destroy) {
      t.release();
    } else {
      t->cancel();
      EXPECT_EQ(t->firstNode, nullptr);
    }
    std::vector<size_t> before;
    for (auto& task : tasks) before.push_back(task->runs.size());
    runForMs(500);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(tasks[i]->runs.size(), before[i]) << "destroy " << destroy << " task " << i;
      EXPECT_EQ(tasks[i]->timer, nullptr);
      EXPECT_EQ(tasks[i]->refCount, refsWhileListed - 1);  // the node's count is gone
      EXPECT_FALSE(tasks[i]->cancel());
    }
  }
}

TEST_F(TimerTest, CancelledTaskRescheduledRunsOnTheNewScheduleOnly) {
  auto task = probe();
  timer->schedule(task, 60, 60);
  runForMs(130);
  EXPECT_TRUE(task->cancel());
  timer->schedule(task, 100, 200);  // from 130: 230, 430, ...
  runForMs(500);
  EXPECT_EQ(task->runs, (std::vector<long long>{60, 120, 230, 430, 630}));
  // Rescheduled on another timer too.
  EXPECT_TRUE(task->cancel());
  Reference<Timer> second(new Timer());
  second->schedule(task, 10);
  runForMs(20);
  EXPECT_EQ(task->runs.back(), 640);
  EXPECT_EQ(task->timer, second.object);
}

TEST_F(TimerTest, TaskHeldOnlyByTheTimerOutlivesItsOwnCancel) {
  // Both ways out of run: the task cancels itself, or the whole timer.
  for (bool wholeTimer : {false, true}) {
    std::vector<std::string> log;
    Reference<Timer> t(new Timer());
    Reference<Probe> other(new Probe(origin));
    {
      Reference<Probe> task(new Probe(origin, &log));
      Probe* self = task.object;
      task->body = [&log, self, wholeTimer, &t] {
        if (wholeTimer) {
          t->cancel();
        } else {
          EXPECT_TRUE(self->cancel());
        }
        // Still alive: its fields are usable until run returns.
        log.push_back("after cancel " + std::to_string(self->runs.size()));
      };
      t->schedule(task, 10, 10);
    }
    t->schedule(other, 10, 10);
    runForMs(100);
    EXPECT_EQ(log, (std::vector<std::string>{"after cancel 1", "run end", "destroyed"})) << wholeTimer;
    EXPECT_EQ(other->runs.size(), wholeTimer ? 0u : 10u) << wholeTimer;
  }
}

TEST_F(TimerTest, RunningTaskIsNotReenteredByANestedPass) {
  auto task = probe();
  auto neighbour = probe();
  task->body = [&] {
    if (task->runs.size() > 1) return;
    // Stay past the next grid date and turn the loop meanwhile, as a player
    // that waits for its queue does.
    host.clock.advance(130 * kMs);
    for (int i = 0; i < 3; ++i) host.runLoop.runPass();
  };
  timer->schedule(task, 60, 60);
  timer->schedule(neighbour, 100);
  runForMs(400);
  EXPECT_EQ(task->maxDepth, 1);
  // The neighbour fell due during the long run and ran in its nested pass.
  EXPECT_EQ(neighbour->runs, std::vector<long long>{190});
  // One run for the dates passed during the long run, then the grid again.
  EXPECT_EQ(task->runs, (std::vector<long long>{60, 190, 240, 300, 360}));
}

}  // namespace
