/*
 * Satisfies thread calls without concurrency: start() returns at once and currentThread() yields
 * an empty holder.
 */
#include "java/lang/Thread.h"

namespace java::lang {

Thread::Thread(Reference<Runnable>) {}

Thread::~Thread() = default;

void Thread::start() {}

void Thread::setPriority(int) {}

void Thread::sleep(long long) {}

Reference<Thread> Thread::currentThread() { return Reference<Thread>(); }

}  // namespace java::lang
