#pragma once
// A pausable millisecond clock. Its time source is the system clock, or the
// last computed time of a parent clock. The class also owns the game's one
// shared random generator.
#include "com/kestrovane/memory/Reference.h"
#include "java/lang/Object.h"
#include "java/util/Random.h"

namespace defaultpkg {

class Clock : public java::lang::Object {
 public:
  static constexpr int _STATE_STOPPED = 0;
  static constexpr int _STATE_RUNNING = 1;
  static constexpr int _STATE_PAUSED = 2;

  // Elapsed running time in ms, as of the last start, pause or update.
  int time = 0;
  // Total ms spent paused since the clock was started from stopped.
  long long pausedTotal = 0;
  // Time-source reading at the last pause.
  long long pauseStart = 0;
  // Time-source reading at the start from stopped.
  long long startTime = 0;
  int state = _STATE_STOPPED;
  // Empty for a root clock.
  Reference<Clock> parent;

  static Reference<java::util::Random> _Random;

  explicit Clock(Reference<Clock> parent);
  ~Clock() override;

  int getTime() { return time; }
  void update();
  void pause();
  void start();
  void stop();

  static long long getCurrentTime();
  static int nextRandomInt();
  static void __staticInitializer();
  static void __staticFinalizer();

 private:
  // The parent's last computed time, or the system clock for a root clock.
  long long now();
  void recompute(long long nowMs);
};

}  // namespace defaultpkg
