/*
 * Measures running time as the source's reading less the start reading and the total time paused.
 * The result is stored, so readers see the value of the last update, pause or start. The shared
 * random generator must be created by __staticInitializer before nextRandomInt is used.
 */
#include "defaultpkg/Clock.h"

#include <cstdint>

#include "java/lang/System.h"

namespace defaultpkg {

Reference<java::util::Random> Clock::_Random;

Clock::Clock(Reference<Clock> parentClock)
    : time(0), pausedTotal(0), pauseStart(0), startTime(0), state(_STATE_STOPPED), parent(parentClock) {}

Clock::~Clock() { parent.release(); }

long long Clock::now() {
  // Reading a parent never updates it: a child advances only as often as
  // its parent is updated.
  if (parent) return parent->time;
  return java::lang::System::currentTimeMillis();
}

void Clock::recompute(long long nowMs) {
  // Unsigned arithmetic wraps instead of overflowing, and time keeps the low 32 bits.
  const std::uint64_t elapsed = static_cast<std::uint64_t>(nowMs) - static_cast<std::uint64_t>(startTime) -
                                static_cast<std::uint64_t>(pausedTotal);
  time = static_cast<int>(static_cast<std::uint32_t>(elapsed));
}

void Clock::update() {
  if (state == _STATE_RUNNING) recompute(now());
}

void Clock::pause() {
  const long long n = now();
  // Time is brought up to date before the state changes, since update does nothing while paused.
  if (state == _STATE_RUNNING) recompute(n);
  pauseStart = n;
  state = _STATE_PAUSED;
}

void Clock::start() {
  const long long n = now();
  if (state == _STATE_STOPPED) {
    startTime = n;
  } else if (state == _STATE_PAUSED) {
    // Paused at 5000 and started again at 7000, the clock adds 2000 here, so time continues from
    // where it stood.
    pausedTotal = static_cast<long long>(static_cast<std::uint64_t>(pausedTotal) + static_cast<std::uint64_t>(n) -
                                         static_cast<std::uint64_t>(pauseStart));
  }
  state = _STATE_RUNNING;
  recompute(n);
}

void Clock::stop() {
  time = 0;
  pausedTotal = 0;
  pauseStart = 0;
  startTime = 0;
  state = _STATE_STOPPED;
}

long long Clock::getCurrentTime() { return java::lang::System::currentTimeMillis(); }

int Clock::nextRandomInt() { return _Random->nextInt(); }

void Clock::__staticInitializer() { _Random = new java::util::Random(); }

void Clock::__staticFinalizer() { _Random.release(); }

}  // namespace defaultpkg
