#include "java/util/Timer.h"

#include "host/Clock.h"

namespace java::util {

Timer::TimerNode::~TimerNode() {
  delete timerContext;
  timerContext = nullptr;
}

Timer::Timer() : firstNode(nullptr) {}

Timer::~Timer() { cancel(); }

void Timer::cancel() {
  while (firstNode) {
    TimerNode* node = firstNode;
    host::runLoop().invalidateTimer(node->runLoopTimer);
    removeTask(node);
  }
}

void Timer::schedule(Reference<TimerTask> task, long long delay) { schedule(task, delay, 0); }

void Timer::schedule(Reference<TimerTask> task, long long delay, long long period) {
  auto* node = new TimerNode();
  node->task = task;
  node->next = nullptr;
  node->timerContext = new TimerContext();
  node->timerContext->info = node;

  if (!firstNode) {
    firstNode = node;
  } else {
    TimerNode* last = firstNode;
    while (last->next) last = last->next;
    last->next = node;
  }

  // Fire dates stay in whole microseconds so a 60 ms grid never drifts.
  const host::Micros firstFire = host::clock().now() + delay * 1000;
  const host::Micros interval = period > 0 ? period * 1000 : 0;
  TimerContext* context = node->timerContext;
  node->runLoopTimer = host::runLoop().addTimer(firstFire, interval, [context] {
    auto* n = static_cast<TimerNode*>(context->info);
    timerExecuted(n->runLoopTimer, context->info);
  });

  task->setTimer(this);
}

bool Timer::cancelTask(Reference<TimerTask> task) {
  for (TimerNode* node = firstNode; node; node = node->next) {
    if (node->task.object == task.object) {
      host::runLoop().invalidateTimer(node->runLoopTimer);
      removeTask(node);
      return true;
    }
  }
  return false;
}

void Timer::removeTask(TimerNode* node) {
  TimerNode** link = &firstNode;
  while (*link && *link != node) link = &(*link)->next;
  if (!*link) return;  // not listed: nothing to unlink or free
  *link = node->next;
  node->next = nullptr;

  if (node->task) node->task->setTimer(nullptr);
  node->task.release();
  delete node;
}

void timerExecuted(host::RunLoop::TimerId, void* info) {
  auto* node = static_cast<Timer::TimerNode*>(info);
  // The task may cancel itself or its whole timer inside run(), which frees
  // the node and drops the node's count; this count keeps the task alive
  // until run() returns. Nothing of the node is read after the call.
  Reference<TimerTask> task = node->task;
  if (task) task->run();
}

}  // namespace java::util
