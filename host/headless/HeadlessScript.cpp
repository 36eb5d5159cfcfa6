#include "host/headless/HeadlessScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "host/FileKind.h"
#include "host/Folder.h"
#include "host/headless/HeadlessHost.h"

namespace host::headless {
namespace {

bool parseNumber(const std::string& word, double& out) {
  if (word.empty()) return false;
  std::istringstream in(word);
  in >> out;
  return !in.fail() && in.eof() && std::isfinite(out);
}

bool parseTime(const std::string& word, Micros& out, long long& tick) {
  double v = 0.0;
  tick = -1;
  if (word.size() > 1 && word[0] == 't') {
    if (!parseNumber(word.substr(1), v) || v < 0 || v != std::floor(v) || v > 1e9) return false;
    tick = static_cast<long long>(v);
    out = static_cast<Micros>(v) * HeadlessScript::kTick + HeadlessScript::kTick / 2;
    return true;
  }
  if (!parseNumber(word, v) || v < 0 || v > 1e12) return false;
  out = static_cast<Micros>(std::llround(v * 1000.0));
  return true;
}

// A word of the script in quotes, every byte outside printable ASCII (and
// the quote and backslash) written as \xNN, so a binary file's error stays
// readable and the terminal sees no control bytes.
std::string escapedWord(const std::string& word) {
  std::string out = "\"";
  for (unsigned char c : word) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char esc[5];
      std::snprintf(esc, sizeof esc, "\\x%02X", c);
      out += esc;
    }
  }
  return out + "\"";
}

struct Verb {
  const char* name;
  ScriptEvent::Kind kind;
  int numbers;
};

constexpr Verb kVerbs[] = {
    {"press", ScriptEvent::Press, 2},   {"move", ScriptEvent::Move, 2},         {"release", ScriptEvent::Release, 2},
    {"cancel", ScriptEvent::Cancel, 2}, {"tap", ScriptEvent::Tap, 2},           {"tilt", ScriptEvent::Tilt, 3},
    {"resign", ScriptEvent::Resign, 0}, {"activate", ScriptEvent::Activate, 0}, {"terminate", ScriptEvent::Terminate, 0},
};

}  // namespace

bool HeadlessScript::parse(const std::string& text, std::vector<ScriptEvent>& events, std::string& error,
                           ScriptClock* clockOut) {
  ScriptClock ownClock;
  ScriptClock& clock = clockOut ? *clockOut : ownClock;
  clock = ScriptClock{};
  int originLine = 0;
  int firstReadingLine = 0;
  int firstUntickedLine = 0;
  int soundsLine = 0;
  int firstPlayedLine = 0;
  // A byte-order mark at the start, as some editors write, is no part of the script.
  const bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
  std::istringstream lines(bom ? text.substr(3) : text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(lines, raw)) {
    ++lineNo;
    if (size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream in(raw);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    ScriptEvent e;
    e.line = lineNo;
    if (!parseTime(words[0], e.at, e.tick)) return fail("bad time " + escapedWord(words[0]));
    if (words.size() < 2) return fail("missing event");
    const std::string& verb = words[1];
    if (verb == "origin") {
      double seconds = 0.0;
      if (e.tick != 0) return fail("origin is timed t0");
      if (words.size() != 3) return fail("origin takes 1 number");
      // Seconds since 1970, to the microsecond, within the years a clock
      // shows; not before 2001, where the host's clock starts: the run
      // loop's dates are never negative, and one before it ends the run.
      if (!parseNumber(words[2], seconds) || seconds < static_cast<double>(kUnixTo2001Seconds) ||
          seconds >= static_cast<double>(kLatestClockSeconds)) {
        return fail("bad origin " + escapedWord(words[2]));
      }
      if (originLine != 0) return fail("a second origin (the first is on line " + std::to_string(originLine) + ")");
      // The readings are counted from the origin: none comes before it.
      if (firstReadingLine != 0) {
        error = "line " + std::to_string(firstReadingLine) + ": clock readings before the \"t0 origin\" line (line " +
                std::to_string(lineNo) + ")";
        return false;
      }
      originLine = lineNo;
      clock.hasOrigin = true;
      clock.origin = static_cast<Micros>(std::llround(seconds * 1e6)) - kUnixTo2001Seconds * 1000000LL;
      continue;
    }
    if (verb == "clock") {
      if (e.tick < 0) return fail("clock readings are timed t<N>");
      if (words.size() < 3 || words.size() > 2 + kMaxReadingsPerLine) {
        return fail("clock takes 1 to " + std::to_string(kMaxReadingsPerLine) + " numbers");
      }
      std::vector<Micros>& at = clock.readings[e.tick];
      for (size_t i = 2; i < words.size(); ++i) {
        double ms = 0.0;
        // Milliseconds since the launch; a clock set back may read before it.
        if (!parseNumber(words[i], ms) || std::fabs(ms) > 1e12) return fail("bad reading " + escapedWord(words[i]));
        const Micros reading = static_cast<Micros>(std::llround(ms * 1000.0));
        // The date it reads, within the years the origin may have.
        if (originLine != 0) {
          const Micros unix = clock.origin + kUnixTo2001Seconds * 1000000LL + reading;
          if (unix < 0) return fail("bad reading " + escapedWord(words[i]) + ": before 1970");
          if (unix >= kLatestClockSeconds * 1000000LL) {
            return fail("bad reading " + escapedWord(words[i]) + ": in 2100 or later");
          }
        }
        at.push_back(reading);
      }
      if (firstReadingLine == 0) firstReadingLine = lineNo;
      continue;
    }
    if (e.tick < 0 && firstUntickedLine == 0) firstUntickedLine = lineNo;
    if (e.tick >= 0) {
      auto it = clock.readings.find(e.tick);
      e.readsBefore = it == clock.readings.end() ? 0 : it->second.size();
    }
    if (verb == "sounds") {
      if (e.tick != 0) return fail("sounds is timed t0");
      if (words.size() != 2) return fail("sounds takes no numbers");
      if (soundsLine != 0) return fail("a second sounds line (the first is on line " + std::to_string(soundsLine) + ")");
      soundsLine = lineNo;
      clock.soundsRecorded = true;
      continue;
    }
    if (verb == "played") {
      if (e.tick < 0) return fail("played is timed t<N>");
      if (words.size() != 3) return fail("played takes 1 number");
      double q = 0.0;
      // Queues count from 1; no run makes a billion.
      if (!parseNumber(words[2], q) || q < 1 || q != std::floor(q) || q > 1e9) {
        return fail("bad sound queue " + escapedWord(words[2]));
      }
      e.kind = ScriptEvent::Played;
      e.queue = static_cast<std::uint64_t>(q);
      if (firstPlayedLine == 0) firstPlayedLine = lineNo;
      events.push_back(e);
      continue;
    }
    if (verb == "fade") {
      if (e.tick < 0) return fail("fade is timed t<N>");
      if (words.size() != 2) return fail("fade takes no numbers");
      e.kind = ScriptEvent::Fade;
      if (firstPlayedLine == 0) firstPlayedLine = lineNo;
      events.push_back(e);
      continue;
    }
    if (verb == "interrupt") {
      if (words.size() != 3 || (words[2] != "begin" && words[2] != "end")) {
        return fail("interrupt takes begin or end");
      }
      e.kind = words[2] == "begin" ? ScriptEvent::InterruptBegin : ScriptEvent::InterruptEnd;
      events.push_back(e);
      continue;
    }
    const Verb* found = nullptr;
    for (const Verb& v : kVerbs) {
      if (verb == v.name) found = &v;
    }
    if (!found) return fail("unknown event " + escapedWord(verb));
    if (static_cast<int>(words.size()) != 2 + found->numbers) {
      return fail(std::string(found->name) + " takes " + std::to_string(found->numbers) + " numbers");
    }
    e.kind = found->kind;
    double* slots[3] = {&e.x, &e.y, &e.z};
    for (int i = 0; i < found->numbers; ++i) {
      if (!parseNumber(words[2 + i], *slots[i])) return fail("bad number " + escapedWord(words[2 + i]));
    }
    events.push_back(e);
  }
  if (firstReadingLine != 0 && originLine == 0) {
    error = "line " + std::to_string(firstReadingLine) + ": clock readings without the \"t0 origin\" line";
    return false;
  }
  if (soundsLine != 0 && originLine == 0) {
    error = "line " + std::to_string(soundsLine) + ": the sounds line without the \"t0 origin\" line";
    return false;
  }
  if (firstPlayedLine != 0 && soundsLine == 0) {
    error = "line " + std::to_string(firstPlayedLine) + ": a sound's end or fade without the \"t0 sounds\" line";
    return false;
  }
  if (clock.recorded() && firstUntickedLine != 0) {
    // Such a script replays by ticks, whenever they come: an event in
    // milliseconds has no place in it.
    error = "line " + std::to_string(firstUntickedLine) + ": with the clock's readings, events are timed t<N>";
    return false;
  }
  return true;
}

bool HeadlessScript::load(const std::string& path, std::vector<ScriptEvent>& events, std::string& error,
                          ScriptClock* clock) {
  // Opened as the file layer opens files: without waiting (a FIFO would wait
  // for a writer for ever), then read only when it is a regular file.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    error = path + " is " + host::fileKindName(st.st_mode) + ", not a script";
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Read up to one byte past the limit: a file that grows while it is read
  // is still refused instead of filling memory.
  std::string all;
  char chunk[65536];
  while (all.size() <= kMaxScriptBytes) {
    ssize_t k = host::readThatMayWait(fd, chunk, sizeof chunk);
    // A read that waits (a file of the kernel's) ends once a stop is asked.
    if (k < 0 && errno == EINTR && !host::stopAsked()) continue;
    if (k < 0) {
      // A script read only in part must not run as a shorter one.
      error = "cannot read " + path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (k == 0) break;
    all.append(chunk, static_cast<size_t>(k));
  }
  ::close(fd);
  if (all.size() > kMaxScriptBytes) {
    error = path + " is longer than a script may be (" + std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MiB)";
    return false;
  }
  if (!parse(all, events, error, clock)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

void HeadlessScript::deliver(const ScriptEvent& e, HeadlessHost& host) {
  std::vector<TouchPoint> at{TouchPoint{e.x, e.y}};
  switch (e.kind) {
    case ScriptEvent::Press: host.application.touch(TouchPhase::Began, at); break;
    case ScriptEvent::Move: host.application.touch(TouchPhase::Moved, at); break;
    case ScriptEvent::Release: host.application.touch(TouchPhase::Ended, at); break;
    case ScriptEvent::Cancel: host.application.touch(TouchPhase::Cancelled, at); break;
    case ScriptEvent::Tap:
      host.application.touch(TouchPhase::Began, at);
      host.application.touch(TouchPhase::Ended, at);
      break;
    case ScriptEvent::Tilt: host.accelerometer.feed(e.x, e.y, e.z); break;
    case ScriptEvent::Resign: host.application.resignActive(); break;
    case ScriptEvent::Activate: host.application.becomeActive(); break;
    case ScriptEvent::InterruptBegin: host.audioSession.interrupt(kAudioSessionBeginInterruption); break;
    case ScriptEvent::InterruptEnd: host.audioSession.interrupt(kAudioSessionEndInterruption); break;
    case ScriptEvent::Terminate: host.application.terminate(); break;
    case ScriptEvent::Played: host.audioQueues.playedOut(e.queue); break;
    case ScriptEvent::Fade:
      if (host.soundFadeStep) host.soundFadeStep();
      break;
  }
}

bool HeadlessScript::eventDue(const ScriptEvent& e, const ScriptClock& clock, long long tick, size_t given,
                              bool idle, Micros nextFire) {
  if (e.tick > tick) return false;
  if (e.tick < tick || given >= e.readsBefore) return true;
  if (!idle) return false;
  if (nextFire < 0) return true;
  // The first reading after the event: its tick's next, else a later tick's first.
  auto it = clock.readings.find(e.tick);
  Micros after = 0;
  if (it != clock.readings.end() && it->second.size() > e.readsBefore) {
    after = it->second[e.readsBefore];
  } else {
    auto later = clock.readings.upper_bound(e.tick);
    while (later != clock.readings.end() && later->second.empty()) ++later;
    if (later == clock.readings.end()) return true;
    after = later->second.front();
  }
  return nextFire > clock.origin + after;
}

void HeadlessScript::schedule(const std::vector<ScriptEvent>& events, HeadlessHost& host, Micros origin) {
  for (const ScriptEvent& e : events) {
    host.runLoop.addTimer(origin + e.at, 0, [e, &host] { deliver(e, host); });
  }
}

}  // namespace host::headless
