#pragma once
// Runs TimerTasks without a thread of its own: every scheduled task gets its
// own timer on the host's main run loop, first after its delay, then (with a
// period) on the fixed grid first + k * period, missed runs dropped.
#include "host/RunLoop.h"
#include "java/lang/Object.h"
#include "java/util/TimerTask.h"

namespace java::util {

class Timer : public java::lang::Object {
 public:
  // What the run loop hands back to the callback: `info` is the node.
  struct TimerContext {
    long version = 0;
    void* info = nullptr;
  };

  class TimerNode {
   public:
    TimerNode() = default;
    virtual ~TimerNode();
    TimerNode(const TimerNode&) = delete;
    TimerNode& operator=(const TimerNode&) = delete;

    Reference<TimerTask> task;
    TimerNode* next = nullptr;
    host::RunLoop::TimerId runLoopTimer = 0;
    TimerContext* timerContext = nullptr;  // owned
  };

  // The scheduled tasks in the order in which they were scheduled.
  TimerNode* firstNode = nullptr;

  Timer();
  ~Timer() override;

  virtual void cancel();
  // Runs the task once, `delay` ms from now.
  virtual void schedule(Reference<TimerTask> task, long long delay);
  // Runs the task `delay` ms from now and then, for a period above 0, every
  // `period` ms. A task must be scheduled on one timer once at a time.
  virtual void schedule(Reference<TimerTask> task, long long delay, long long period);

  bool cancelTask(Reference<TimerTask> task);
  void removeTask(TimerNode* node);
};

// The callback of every node's run-loop timer; `info` is the node.
void timerExecuted(host::RunLoop::TimerId timer, void* info);

}  // namespace java::util
