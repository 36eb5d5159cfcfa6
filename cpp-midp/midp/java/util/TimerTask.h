#pragma once
// A unit of work that a Timer runs once or periodically on the main run loop.
#include "java/lang/Object.h"
#include "java/lang/Runnable.h"

namespace java::util {

class Timer;

class TimerTask : public java::lang::Object, public java::lang::Runnable {
 public:
  // The timer the task is scheduled on; not counted, null when unscheduled.
  Timer* timer = nullptr;

  TimerTask();
  ~TimerTask() override;

  // True while the task's node was still listed (also for a one-shot task
  // that has already run); false when it was never scheduled or is cancelled.
  virtual bool cancel();
  void run() override = 0;

  // Used by Timer alone.
  void setTimer(Timer* t) { timer = t; }
};

}  // namespace java::util
