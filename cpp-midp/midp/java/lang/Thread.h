#pragma once
// The system runs on one thread: a Thread keeps the shape of a thread class
// but starts nothing, never sleeps and never reports a current thread.
// Periodic work runs on run-loop timers instead.
#include "java/lang/Object.h"
#include "java/lang/Runnable.h"

namespace java::lang {

class Thread : public Object {
 public:
  Thread() = default;
  // The runnable is not kept: nothing would ever run it.
  explicit Thread(Reference<Runnable> target);
  ~Thread() override;

  void start();
  void setPriority(int priority);

  static void sleep(long long millis);
  static Reference<Thread> currentThread();
};

}  // namespace java::lang
