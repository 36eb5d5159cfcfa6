#pragma once
// The real game on the headless host, from the built bundle, driven by the
// input of the stored whole-revolution replay: it plays exactly as the
// replay does, so a benchmark can stop at any tick of any level and time
// what follows: the ticks of a level's game view up to the level's end,
// the speeches over it run untimed. What cannot be reached ends the
// benchmark program with a message and a non-zero status, rather than
// timing something else.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "host/headless/HeadlessHost.h"
#include "host/headless/HeadlessScript.h"
#include "plimAppDelegate.h"
#include "program/TheGame.h"

namespace hostedgame {

using defaultpkg::AppQELplim;
using host::headless::HeadlessScript;
constexpr host::Micros kTick = HeadlessScript::kTick;

inline std::string bundleDir() { return std::string(PLIM_BENCH_BUILD_DIR) + "/bundle"; }
inline std::string replayPath(const std::string& name) {
  return std::string(PLIM_BENCH_SOURCE_DIR) + "/tests/replays/" + name + ".replay";
}
inline const char* kRevolution = "revolution-to-the-credits";

[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "benchmark failed: %s\n", what.c_str());
  std::fflush(stdout);
  std::exit(1);
}

// The replay's lines "#= name value..." as (name, rest).
inline std::vector<std::pair<std::string, std::string>> replayChecks(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail("cannot read " + path);
  std::vector<std::pair<std::string, std::string>> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("#= ", 0) != 0) continue;
    const size_t sp = line.find(' ', 3);
    out.emplace_back(line.substr(3, sp - 3), sp == std::string::npos ? "" : line.substr(sp + 1));
  }
  return out;
}

// The first tick the replay acts on in level n (its "# level n" comment is
// followed by the level's first touch), so the game view of level n is up.
inline long long levelStartTick(const std::string& path, int level) {
  std::ifstream in(path);
  if (!in) fail("cannot read " + path);
  std::string line, mark = "# level " + std::to_string(level);
  while (std::getline(in, line)) {
    if (line != mark) continue;
    while (std::getline(in, line)) {
      if (!line.empty() && line[0] == 't') return std::atoll(line.c_str() + 1);
    }
  }
  fail(path + " has no \"" + mark + "\"");
}

// The game launched on the real bundle, the replay's input scheduled.
class Game {
 public:
  // `beforeLaunch` may set up the host first (an observer that must see the
  // launch frame too).
  explicit Game(const std::function<void(host::headless::HeadlessHost&)>& beforeLaunch = nullptr,
                const std::string& replay = replayPath(kRevolution)) {
    std::string error;
    if (!HeadlessScript::load(replay, events_, error)) fail(error);
    AppQELplim::tickNumber = 0;
    AppQELplim::_applicationSuperState = 0;
    host = std::make_unique<host::headless::HeadlessHost>(bundleDir(), "");
    // As a plim run that checksums some frames: none kept, only the
    // observed ones taken.
    host->screen.setKeptFrames(0);
    environment_ = theGame().environment;
    delegate_ = std::make_unique<plimAppDelegate>(environment_);
    host->application.setDelegate(delegate_.get());
    if (beforeLaunch) beforeLaunch(*host);
    origin_ = host->clock.now();
    host->application.launch();
    host->application.becomeActive();
    HeadlessScript::schedule(events_, *host, origin_);
  }
  ~Game() {
    host->application.terminate();
    host->application.setDelegate(nullptr);
    delegate_.reset();
    host.reset();
  }
  // Runs until just after main-loop tick t, before the input that follows it.
  void runThrough(long long t) {
    const host::Micros at = origin_ + t * kTick + kTick / 4;
    if (at > host->clock.now()) host->runLoop.runFor(at - host->clock.now());
  }
  void tick() { host->runLoop.runFor(kTick); }
  long long tickNumber() const { return AppQELplim::tickNumber; }
  bool inGame() const { return AppQELplim::_currentView == defaultpkg::VIEW_GAME; }
  // A level in play: its game view, or a speech that holds it a moment.
  bool inLevel() const {
    const int v = AppQELplim::_currentView;
    return v == defaultpkg::VIEW_GAME || v == defaultpkg::VIEW_TO_IN_GAME_SPEECH || v == defaultpkg::VIEW_IN_GAME_SPEECH;
  }
  // The revolution's block in play (1 to 16).
  int block() const { return AppQELplim::currentRevolutionDistrict * 4 + AppQELplim::currentRevolutionLevel + 1; }
  // Ticks on through a speech to the game view; false where the level's
  // play ended instead.
  bool toGameView() {
    for (int i = 0; i < 5000 && !inGame(); ++i) {
      if (!inLevel()) return false;
      tick();
    }
    return inGame();
  }
  // Level n of the revolution in play, at least `after` ticks past its first
  // touch, at a tick that shows the game view (not a message over it).
  void reachLevel(int level, long long after = 0) {
    long long t = levelStartTick(replayPath(kRevolution), level) + after;
    runThrough(t);
    for (int i = 0; i < 100 && !inGame(); ++i) runThrough(++t);
    if (!inGame() || block() != level) {
      fail("the replay's input did not reach the game view of level " + std::to_string(level) + " by tick " +
           std::to_string(t) + " (view " + std::to_string(AppQELplim::_currentView) + ", block " +
           std::to_string(block()) + ")");
    }
  }

  std::unique_ptr<host::headless::HeadlessHost> host;

 private:
  std::vector<host::headless::ScriptEvent> events_;
  plimAppDelegate::Environment environment_;
  std::unique_ptr<plimAppDelegate> delegate_;
  host::Micros origin_ = 0;
};

// How many ticks of the game view level n has from reachLevel(n) to its
// end as the replay plays it (at most `limit`; the speeches over it not
// counted): the play is the same at every run, so a case timing that many
// or fewer times the level's own play, however long the replay makes it.
inline long long gameTicksInPlay(int level, long long limit) {
  Game game;
  game.reachLevel(level);
  long long n = 0;
  while (n < limit && game.toGameView()) {
    game.tick();
    ++n;
  }
  return n;
}

// The ticks a case times in level n: `wanted`, or all the level has where
// it has fewer, and never fewer than `least`.
inline long long ticksToTime(int level, long long wanted, long long least) {
  const long long n = gameTicksInPlay(level, wanted);
  if (n < least) {
    fail("level " + std::to_string(level) + " has only " + std::to_string(n) +
         " ticks of its game view in the replay, too few to time (at least " + std::to_string(least) + ")");
  }
  return n;
}

// One timed tick of the game view in a benchmark's loop, a speech over it
// run through untimed first. `ended` is set where the level ended instead.
inline void timedGameTick(benchmark::State& state, Game& game, bool& ended) {
  if (!game.inGame()) {
    state.PauseTiming();
    ended = !game.toGameView() || ended;
    state.ResumeTiming();
  }
  game.tick();
}

// A frame worth timing: not nearly one colour (a black or blank screen).
inline void requireBusyFrame(const std::uint32_t* px, int w, int h, const std::string& what) {
  long long bright = 0;
  std::vector<std::uint32_t> seen;
  for (int i = 0; i < w * h; i += 7) {
    const std::uint32_t p = px[i] & 0x00FFFFFFu;
    bright += ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255);
    if (seen.size() < 64 && std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
  }
  const double mean = static_cast<double>(bright) / (3.0 * ((w * h + 6) / 7));
  if (mean < 24 || seen.size() < 32) {
    fail(what + ": the frame is almost " + (mean < 24 ? "black" : "one colour") + " (mean level " +
         std::to_string(static_cast<int>(mean)) + ", " + std::to_string(seen.size()) + " colours)");
  }
}

}  // namespace hostedgame
