#pragma once
// Writes the player's input of a run as a headless script (the format of
// host/headless/HeadlessScript.h), so that a played game becomes a replay.
//
// Each event is timed "t<N>", N the main-loop tick the game had reached when
// it arrived: played back, it lands between the same two ticks. Tilt samples
// are all kept, since the game filters them one by one. The recording is
// written to a fresh file beside the target and moved over it only when it
// is finished, so a run that fails leaves an earlier file whole.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/Accelerometer.h"
#include "host/Application.h"
#include "host/Clock.h"
#include "Outputs.h"

class InputRecorder : public host::ApplicationObserver {
 public:
  // `tick` gives the main-loop tick the game has reached.
  InputRecorder(std::string path, std::function<long long()> tick);
  ~InputRecorder() override;
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // False (with error()) when the recording cannot be written.
  bool ok() const { return out_.begun() && !failed_; }
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }

  // Starts and stops seeing what the application and the accelerometer
  // deliver.
  void attach(host::Application& app, host::Accelerometer& sensor);
  void detach();

  // Writes the closing lines (the run's length and its last frame, ready
  // for tools/replay.sh update) and puts the file in place.
  bool finish();

  void touched(host::TouchPhase phase, const std::vector<host::TouchPoint>& touches) override;
  void becameActive() override;
  void resignedActive() override;
  void terminated() override;
  void delivering() override;
  void sampled(const host::Acceleration& a);

  // What the game reads of the time: `origin` is the clock at the launch,
  // written first; each reading after it is kept with the tick it followed
  // (host/RecordingClock.h gives them), so that a replay gives them back.
  void startClock(host::Micros origin);
  void clockRead(host::Micros t);
  // When the sound device finished each piece of a sound, as the runtime
  // was handed it back (host/AudioQueue.h tells it): `startSounds` writes
  // that the recording holds them, each `soundPlayed` a line in its place
  // among the readings, so a replay ends the sounds where the device did.
  void startSounds();
  void soundPlayed(std::uint64_t queueOrdinal);
  bool recordsSounds() const { return soundsStarted_; }
  // A step of the sounds' fade ran (com/kestrovane/platform/media's
  // AudioPlayer tells it): its time comes from the machine's clock.
  void soundFaded();
  // Readings a clock line holds: a line stays short (Outputs.h reads lines).
  static constexpr size_t kReadingsPerLine = 16;

  // The first line of every recording: a file that begins with it, and
  // holds nothing but lines a recording holds, is one that --record may
  // write over (Outputs.h).
  static constexpr const char* kHeader = "# The player's input, recorded by plim --record: one event a line, timed";
  // Its second line.
  static constexpr const char* kNote = "# t<N> for the main-loop tick N it followed.";

  // A number as the script reads it back to the same double.
  static std::string number(double v);

 private:
  void line(const std::string& text);
  void fail(const std::string& what);
  void flush();
  void flushReadings();
  // An event's line: the readings its delivery made follow it.
  void eventLine(const std::string& text);
  void releaseHeld();
  void soundLine(const std::string& what);  // " played Q", " fade"

  std::string path_;
  std::function<long long()> tick_;
  OutputWriter out_;
  std::string pending_;  // written out in large pieces
  bool failed_ = false;
  std::string error_;
  long long lastTick_ = 0;
  host::Application* app_ = nullptr;
  host::Accelerometer* sensor_ = nullptr;
  bool clockStarted_ = false;
  host::Micros origin_ = 0;
  long long readingsTick_ = -1;
  std::vector<host::Micros> readings_;  // of readingsTick_, not yet written
  bool holding_ = false;  // an event is being delivered
  // What its delivery made meanwhile: readings by tick, and lines (a sound
  // handed back), in order.
  struct Held {
    long long tick = 0;
    host::Micros reading = 0;
    std::string line;  // not empty: a line, not a reading
  };
  std::vector<Held> held_;
  bool soundsStarted_ = false;
};
