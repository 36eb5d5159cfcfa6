#include "InputRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

InputRecorder::InputRecorder(std::string path, std::function<long long()> tick)
    : path_(std::move(path)), tick_(std::move(tick)) {
  if (!out_.begin(path_, OutputKind::Recording)) {
    fail(out_.error());
    return;
  }
  line(kHeader);
  line(kNote);
}

InputRecorder::~InputRecorder() { detach(); }

void InputRecorder::fail(const std::string& what) {
  if (failed_) return;
  failed_ = true;
  error_ = what;
}

void InputRecorder::attach(host::Application& app, host::Accelerometer& sensor) {
  detach();
  app_ = &app;
  sensor_ = &sensor;
  app.setObserver(this);
  sensor.setObserver([this](const host::Acceleration& a) { sampled(a); }, [this] { delivering(); });
}

void InputRecorder::detach() {
  if (app_) app_->setObserver(nullptr);
  if (sensor_) sensor_->setObserver(nullptr);
  app_ = nullptr;
  sensor_ = nullptr;
}

std::string InputRecorder::number(double v) {
  char text[40];
  // The shortest form that reads back exactly: most points are whole.
  for (int digits : {6, 17}) {
    std::snprintf(text, sizeof text, "%.*g", digits, v);
    if (std::strtod(text, nullptr) == v) break;
  }
  return text;
}

void InputRecorder::line(const std::string& text) {
  if (!out_.begun() || failed_) return;
  // Readings go before what came after them.
  if (!readings_.empty()) flushReadings();
  pending_ += text;
  pending_ += '\n';
  if (pending_.size() >= 65536) flush();
}

void InputRecorder::flush() {
  if (!failed_ && !pending_.empty() && !out_.write(pending_.data(), pending_.size())) fail(out_.error());
  pending_.clear();
}

namespace {

const char* verb(host::TouchPhase phase) {
  switch (phase) {
    case host::TouchPhase::Began: return "press";
    case host::TouchPhase::Moved: return "move";
    case host::TouchPhase::Ended: return "release";
    case host::TouchPhase::Cancelled: return "cancel";
  }
  return "cancel";
}

}  // namespace

void InputRecorder::touched(host::TouchPhase phase, const std::vector<host::TouchPoint>& touches) {
  lastTick_ = tick_();
  for (const host::TouchPoint& t : touches) {
    line("t" + std::to_string(lastTick_) + " " + verb(phase) + " " + number(t.x) + " " + number(t.y));
  }
  // A cancel of no touch writes no line; what its delivery read still follows.
  releaseHeld();
}

void InputRecorder::becameActive() {
  lastTick_ = tick_();
  eventLine("t" + std::to_string(lastTick_) + " activate");
}

void InputRecorder::resignedActive() {
  lastTick_ = tick_();
  eventLine("t" + std::to_string(lastTick_) + " resign");
}

void InputRecorder::terminated() {
  lastTick_ = tick_();
  eventLine("t" + std::to_string(lastTick_) + " terminate");
}

void InputRecorder::sampled(const host::Acceleration& a) {
  lastTick_ = tick_();
  eventLine("t" + std::to_string(lastTick_) + " tilt " + number(a.x) + " " + number(a.y) + " " + number(a.z));
}

namespace {

// Microseconds as milliseconds with three decimals: exact, and read back
// by the script to the same microsecond.
std::string millis(host::Micros us) {
  const bool negative = us < 0;
  const unsigned long long a = negative ? 0ull - static_cast<unsigned long long>(us) : static_cast<unsigned long long>(us);
  char text[40];
  std::snprintf(text, sizeof text, "%s%llu.%03llu", negative ? "-" : "", a / 1000, a % 1000);
  return text;
}

}  // namespace

void InputRecorder::startClock(host::Micros origin) {
  if (clockStarted_) return;
  clockStarted_ = true;
  origin_ = origin;
  // Seconds since 1970, to the microsecond: the random seed and every date
  // the game takes come from the clock's whole value.
  const host::Micros unix = std::max<host::Micros>(0, origin + host::kUnixTo2001Seconds * 1000000LL);
  char seconds[40];
  std::snprintf(seconds, sizeof seconds, "%lld.%06lld", static_cast<long long>(unix / 1000000),
                static_cast<long long>(unix % 1000000));
  line(std::string("t0 origin ") + seconds);
}

void InputRecorder::delivering() {
  // What came before the event is written before it, what its delivery
  // reads after it: played back, the event comes between the two.
  flushReadings();
  holding_ = true;
}

void InputRecorder::eventLine(const std::string& text) {
  line(text);
  releaseHeld();
}

void InputRecorder::releaseHeld() {
  holding_ = false;
  std::vector<Held> held;
  held.swap(held_);
  for (const Held& h : held) {
    if (!h.line.empty()) {
      line(h.line);
      continue;
    }
    if (h.tick != readingsTick_ || readings_.size() >= kReadingsPerLine) flushReadings();
    readingsTick_ = h.tick;
    readings_.push_back(h.reading);
  }
}

void InputRecorder::startSounds() {
  if (soundsStarted_) return;
  soundsStarted_ = true;
  line("t0 sounds");
}

void InputRecorder::soundFaded() { soundLine(" fade"); }

void InputRecorder::soundPlayed(std::uint64_t queueOrdinal) { soundLine(" played " + std::to_string(queueOrdinal)); }

void InputRecorder::soundLine(const std::string& what) {
  if (!soundsStarted_ || !out_.begun() || failed_) return;
  const long long tick = tick_();
  lastTick_ = std::max(lastTick_, tick);
  std::string text = "t" + std::to_string(tick) + what;
  // Handed back while an event is delivered: after that event's line.
  if (holding_) {
    held_.push_back(Held{tick, 0, std::move(text)});
    return;
  }
  line(text);
}

void InputRecorder::clockRead(host::Micros t) {
  if (!clockStarted_ || !out_.begun() || failed_) return;
  const long long tick = tick_();
  if (holding_) {
    held_.push_back(Held{tick, t - origin_, {}});
    return;
  }
  if (tick != readingsTick_ || readings_.size() >= kReadingsPerLine) flushReadings();
  readingsTick_ = tick;
  readings_.push_back(t - origin_);
}

void InputRecorder::flushReadings() {
  if (readings_.empty()) return;
  std::string text = "t" + std::to_string(readingsTick_) + " clock";
  for (host::Micros r : readings_) text += " " + millis(r);
  readings_.clear();
  line(text);
}

bool InputRecorder::finish() {
  detach();
  if (!out_.begun()) return false;
  releaseHeld();
  flushReadings();
  // The run lasts one tick past its last event, as a headless script does,
  // and its last tick's frame is the one to check.
  const long long last = std::max(lastTick_, tick_());
  line("#= ticks " + std::to_string(last + 1));
  line("#= frame " + std::to_string(last) + " -");
  flush();
  // Whatever took FILE's place during the run is not replaced either.
  if (!failed_ && !out_.commit()) fail(out_.error());
  out_.abandon();
  return !failed_;
}
