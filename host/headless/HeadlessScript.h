#pragma once
// Timed input for headless runs: touches, tilt samples, lifecycle events and
// audio-session interruptions, read from a small text format.
//
// One event per line; "#" starts a comment; blank lines are ignored.
//
//   <time> <event> [arguments]
//
// <time> is virtual time since launch: milliseconds ("1500", "12.5"), or
// "t<N>" for the middle of the interval after main-loop tick N (N x 60 + 30
// ms), so "t3 tap 10 20" lands between ticks 3 and 4. Events at the same time
// happen in file order.
//
//   press X Y           a touch begins at view point (X, Y)
//   move X Y            the touch moves
//   release X Y         the touch ends
//   cancel X Y          the platform cancels the touch
//   tap X Y             press and release at the same instant
//   tilt X Y Z          an accelerometer sample, in g
//   resign              the application resigns active (focus lost)
//   activate            the application becomes active (focus regained)
//   interrupt begin     an audio-session interruption begins
//   interrupt end       ... and ends
//   terminate           the platform ends the application
//
// A recording of a window run also holds what the game read of the clock:
//
//   t0 origin S         the clock at the launch: S seconds since 1970 UTC
//   tN clock MS...      the clock's readings the game and the runtime's
//                       timers made while tick N was the last to have run,
//                       in ms since the launch, in the order they were made
//
// and, from a run whose sounds were heard through a device, when the device
// finished each piece of a sound (a playing sound holds the game back, and
// a device runs at its own pace):
//
//   t0 sounds           the run's sounds end only where its played lines
//                       say, and their fades step only where its fade lines do
//   tN played Q         the device finished the playing piece of sound queue
//                       Q (the Q-th queue the run made, from 1), handed back
//                       after the readings above it
//   tN fade             a step of the sounds' fade (out as the focus goes,
//                       in as it comes back) ran here
//
// A script with readings replays by ticks: its events (all timed t<N>) land
// after tick N, whenever that tick comes, once the readings written before
// them have been made, and each read of the clock gives back the reading
// made at that place of the window run.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/Clock.h"

namespace host::headless {

class HeadlessHost;

struct ScriptEvent {
  enum Kind {
    Press, Move, Release, Cancel, Tap, Tilt, Resign, Activate, InterruptBegin, InterruptEnd, Terminate, Played, Fade
  };
  Micros at = 0;  // since launch
  Kind kind = Tap;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  int line = 0;
  long long tick = -1;  // N of a "t<N>" time, else -1
  std::uint64_t queue = 0;  // Played: the queue's place among those made
  // With the clock's readings: how many of its tick's readings come before
  // it in the script (made before it was delivered).
  size_t readsBefore = 0;
};

// The clock's readings of a recorded run, by the tick they followed.
struct ScriptClock {
  bool recorded() const { return hasOrigin || !readings.empty(); }
  bool hasOrigin = false;
  // A "t0 sounds" line: sounds end only on the played lines.
  bool soundsRecorded = false;
  Micros origin = 0;  // since 2001, as host::Clock counts
  std::map<long long, std::vector<Micros>> readings;  // since the origin
};

class HeadlessScript {
 public:
  static constexpr Micros kTick = 60000;

  // False with a message naming the line when the text is not a script.
  static bool parse(const std::string& text, std::vector<ScriptEvent>& events, std::string& error,
                    ScriptClock* clock = nullptr);
  // The end of the years a recorded clock may show, in seconds since 1970
  // (2100-01-01 00:00 UTC): a later origin or reading is a damaged or edited
  // recording, not a clock.
  static constexpr std::int64_t kLatestClockSeconds = 4102444800;
  // Readings a clock line may hold (a line stays short enough to edit).
  static constexpr size_t kMaxReadingsPerLine = 64;
  // The longest script load reads (a whole revolution's is far below it).
  static constexpr size_t kMaxScriptBytes = 16u * 1024 * 1024;
  // Reads a regular file only (a FIFO, device or folder is refused at once);
  // false with the reason when it cannot be read whole or is no script.
  static bool load(const std::string& path, std::vector<ScriptEvent>& events, std::string& error,
                   ScriptClock* clock = nullptr);

  // Puts every event on the host's run loop at origin + its time, delivered
  // through the host's application, accelerometer and audio session.
  static void schedule(const std::vector<ScriptEvent>& events, HeadlessHost& host, Micros origin);
  // Delivers one event now.
  static void deliver(const ScriptEvent& event, HeadlessHost& host);

  // Played by ticks: whether `event` is to be delivered now, tick `tick`
  // being the last to have run and `given` of its readings given back. An
  // event of an earlier tick is late: at once. One of this tick waits for
  // the readings before it; should they not come (the run went otherwise),
  // it is delivered once nothing is due (`idle`) before the time of the
  // reading after it, `nextFire` being the next timer's date (-1: none).
  static bool eventDue(const ScriptEvent& event, const ScriptClock& clock, long long tick, size_t given,
                       bool idle, Micros nextFire);
};

}  // namespace host::headless
