#include "java/util/TimerTask.h"

#include "java/util/Timer.h"

namespace java::util {

TimerTask::TimerTask() : timer(nullptr) {}

TimerTask::~TimerTask() = default;

bool TimerTask::cancel() {
  if (!timer) return false;
  // Removing the node drops the timer's count of this task; this one keeps
  // the task alive until the call is over.
  Reference<TimerTask> self(this);
  const bool listed = timer->cancelTask(self);
  timer = nullptr;
  return listed;
}

}  // namespace java::util
