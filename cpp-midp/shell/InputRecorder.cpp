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
  sensor.setObserver([this](const host::Acceleration& a) { sampled(a); });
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
}

void InputRecorder::becameActive() {
  lastTick_ = tick_();
  line("t" + std::to_string(lastTick_) + " activate");
}

void InputRecorder::resignedActive() {
  lastTick_ = tick_();
  line("t" + std::to_string(lastTick_) + " resign");
}

void InputRecorder::terminated() {
  lastTick_ = tick_();
  line("t" + std::to_string(lastTick_) + " terminate");
}

void InputRecorder::sampled(const host::Acceleration& a) {
  lastTick_ = tick_();
  line("t" + std::to_string(lastTick_) + " tilt " + number(a.x) + " " + number(a.y) + " " + number(a.z));
}

bool InputRecorder::finish() {
  detach();
  if (!out_.begun()) return false;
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
