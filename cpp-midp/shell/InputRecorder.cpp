#include "InputRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "Outputs.h"

InputRecorder::InputRecorder(std::string path, std::function<long long()> tick)
    : path_(std::move(path)), tick_(std::move(tick)) {
  // mkstemp makes the file new (never through a link left in its place),
  // beside the target so that the final rename stays on one file system.
  std::string pattern = path_ + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) {
    fail("cannot write " + path_ + ": " + std::strerror(errno));
    return;
  }
  temp_ = name.data();
  // mkstemp leaves the file private; a script is an ordinary file.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  file_ = fdopen(fd, "w");
  if (!file_) {
    close(fd);
    std::remove(temp_.c_str());
    fail("cannot write " + path_ + ": " + std::strerror(errno));
    return;
  }
  line(kHeader);
  line("# t<N> for the main-loop tick N it followed.");
}

InputRecorder::~InputRecorder() {
  detach();
  if (file_) {
    std::fclose(file_);
    std::remove(temp_.c_str());
  }
}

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
  if (!file_ || failed_) return;
  if (std::fputs(text.c_str(), file_) < 0 || std::fputc('\n', file_) < 0) {
    fail("cannot write " + path_ + ": " + std::strerror(errno));
  }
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
  if (!file_) return false;
  // The run lasts one tick past its last event, as a headless script does,
  // and its last tick's frame is the one to check.
  const long long last = std::max(lastTick_, tick_());
  line("#= ticks " + std::to_string(last + 1));
  line("#= frame " + std::to_string(last) + " -");
  std::FILE* f = file_;
  file_ = nullptr;
  if (std::fclose(f) != 0) fail("cannot write " + path_ + ": " + std::strerror(errno));
  // Whatever took FILE's place during the run is not replaced either.
  if (!failed_) {
    const std::string problem = outputProblem(path_, OutputKind::Recording);
    if (!problem.empty()) fail("cannot write the recording: " + problem);
  }
  if (!failed_ && std::rename(temp_.c_str(), path_.c_str()) != 0) {
    fail("cannot write " + path_ + ": " + std::strerror(errno));
  }
  if (failed_) std::remove(temp_.c_str());
  return !failed_;
}
