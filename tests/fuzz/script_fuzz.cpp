// Any bytes as a headless input script: parsing either gives events, each
// from a line of the text, and the clock's readings a recording holds, or
// refuses the text with a message.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/headless/HeadlessScript.h"

using host::headless::HeadlessScript;
using host::headless::ScriptClock;
using host::headless::ScriptEvent;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptEvent> events;
  ScriptClock clock;
  std::string error;
  if (!HeadlessScript::parse(text, events, error, &clock)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  const long long lines = 1 + static_cast<long long>(std::count(text.begin(), text.end(), '\n'));
  for (const ScriptEvent& e : events) {
    if (e.line < 1 || e.line > lines || e.at < 0) __builtin_trap();
    if (e.kind < ScriptEvent::Press || e.kind > ScriptEvent::Fade) __builtin_trap();
    // A sound's end is told only in a recording that says it holds them,
    // and names a queue the run can have made.
    if (e.kind == ScriptEvent::Played && (!clock.soundsRecorded || e.queue < 1 || e.queue > 1000000000)) {
      __builtin_trap();
    }
    if (e.kind != ScriptEvent::Played && e.queue != 0) __builtin_trap();
    if (e.kind == ScriptEvent::Fade && !clock.soundsRecorded) __builtin_trap();
    // A script played by ticks holds only events timed by one.
    if (clock.recorded() && e.tick < 0) __builtin_trap();
  }
  if (!clock.readings.empty() && !clock.hasOrigin) __builtin_trap();
  if (clock.soundsRecorded && !clock.hasOrigin) __builtin_trap();
  for (const auto& [tick, readings] : clock.readings) {
    if (tick < 0 || readings.empty()) __builtin_trap();
    for (host::Micros r : readings) {
      if (r < -1000000000000000LL || r > 1000000000000000LL) __builtin_trap();
    }
  }
  return 0;
}
