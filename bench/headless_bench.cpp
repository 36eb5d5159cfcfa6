// The headless game on virtual time, from the built bundle, as plim runs
// it: the whole revolution replay with its frame checksums (checked against
// the stored ones), a real level's ticks with and without every frame written
// as PNG, and the frame path's pieces (one frame copy, its checksum, its PNG)
// beside a plain copy of the same bytes. Real time is the whole game's peer:
// "x real time" is virtual time over wall time (higher is faster).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchRatio.h"
#include "HostedGame.h"
#include "PlimProgram.h"
#include "host/PngWriter.h"
#include "host/Screen.h"

namespace {

using hostedgame::fail;
using hostedgame::Game;
using hostedgame::kTick;

std::filesystem::path scratch(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("plim-bench-" + std::to_string(::getpid()) + "-" + name);
}

// The stored replay as plim runs it: its ticks, its chosen frames and their
// checksums.
struct Replay {
  long long ticks = -1;
  std::vector<std::pair<long long, std::string>> frames;
};

Replay loadReplay(const std::string& path) {
  Replay r;
  for (const auto& [name, rest] : hostedgame::replayChecks(path)) {
    std::istringstream in(rest);
    if (name == "ticks") in >> r.ticks;
    if (name == "frame") {
      long long t = 0;
      std::string crc;
      in >> t >> crc;
      r.frames.emplace_back(t, crc);
    }
  }
  if (r.ticks <= 0 || r.frames.empty()) fail(path + ": no \"#= ticks\" or \"#= frame\" lines");
  return r;
}

// The whole revolution, launch to credits, with the replay's frame
// checksums, exactly as `tools/replay.sh check` runs it: the program itself,
// in a process of its own as every run is (a game that ran before in this
// process would leave its state behind). A checksum that differs from the
// stored one fails the benchmark.
void BM_WholeGame(benchmark::State& state) {
  const std::string path = hostedgame::replayPath(hostedgame::kRevolution);
  const Replay replay = loadReplay(path);
  const std::filesystem::path sums = scratch("sums.txt");
  std::vector<std::string> args = {std::string(PLIM_BENCH_BUILD_DIR) + "/plim", "--headless", "--script", path,
                                   "--ticks", std::to_string(replay.ticks), "--checksums", sums.string()};
  for (const auto& f : replay.frames) {
    args.push_back("--frame-at");
    args.push_back(std::to_string(f.first));
  }
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) fail("cannot start " + args[0]);
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      fail("the whole-game replay did not run to its end (" + args[0] + ")");
    }
  }
  std::ifstream in(sums);
  std::map<long long, std::string> got;
  long long t;
  std::string crc;
  while (in >> t >> crc) got[t] = crc;
  for (const auto& [tick, want] : replay.frames) {
    if (want != "-" && got[tick] != want) {
      fail("the whole game's frame of tick " + std::to_string(tick) + " has checksum " + got[tick] + ", stored " +
           want + ": the benchmark does not run the game the replay checks");
    }
  }
  std::filesystem::remove(sums);
  state.counters["ticks"] = static_cast<double>(replay.ticks);
}

// The first level's ticks of its game view as the replay plays them
// (step, frame, flush), nothing observing the frames: kLevelTicks of them,
// or all the level has before its end where it has fewer.
constexpr int kLevelTicks = 240, kLeastLevelTicks = 60;
void BM_LevelTick(benchmark::State& state) {
  Game game;
  game.reachLevel(1);
  bool left = false;
  for (auto _ : state) hostedgame::timedGameTick(state, game, left);
  if (left) fail("level 1 ended within the timed ticks");
}

// The same with every frame written as PNG, as `--frames DIR` does.
constexpr int kWritingTicks = 60;
void BM_LevelTickWritingFrames(benchmark::State& state) {
  const std::filesystem::path dir = scratch("frames");
  PlimOptions o;
  o.framesDir = dir.string();
  FrameRecorder recorder(o);
  recorder.tickSource = theGame().tickNumber;
  Game game([&](host::headless::HeadlessHost& h) {
    h.screen.setFrameObserver([&](const host::FrameRef& f) { recorder.onPresent(f); },
                              [&] { return recorder.wantsNext(); });
  });
  game.reachLevel(1);
  const long long before = recorder.presented();
  bool left = false;
  for (auto _ : state) hostedgame::timedGameTick(state, game, left);
  if (left) fail("level 1 ended within the ticks timed writing its frames");
  if (recorder.failed() || recorder.presented() - before < state.iterations() / 2) {
    fail("the level's frames were not written");
  }
  game.host->screen.setFrameObserver(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_LevelTickWritingFrames)->Iterations(kWritingTicks)->Unit(benchmark::kMicrosecond);

// A frame of the first level, taken from the game's own back buffer.
const std::vector<std::uint32_t>& levelFrame() {
  static const std::vector<std::uint32_t> words = [] {
    Game game([](host::headless::HeadlessHost& h) { h.screen.setKeptFrames(1); });
    game.reachLevel(1, 30);
    host::FrameRef f = game.host->screen.lastFrame();
    if (!f || !f->taken()) fail("no frame of level 1");
    hostedgame::requireBusyFrame(f->pixels.data(), f->width, f->height, "level 1");
    return f->pixels;
  }();
  return words;
}

constexpr long long kFrameBytes = 4LL * host::Screen::kWidth * host::Screen::kHeight;

void BM_FrameCopy(benchmark::State& state) {
  const auto& words = levelFrame();
  host::FramePool pool;
  for (auto _ : state) {
    host::FrameRef f = pool.copy(words.data(), host::Screen::kWidth, host::Screen::kHeight);
    benchmark::DoNotOptimize(f->pixels.data());
  }
}

void BM_FrameChecksum(benchmark::State& state) {
  host::FramePool pool;
  host::FrameRef f = pool.copy(levelFrame().data(), host::Screen::kWidth, host::Screen::kHeight);
  for (auto _ : state) benchmark::DoNotOptimize(host::frameChecksum(*f));
}

// The frame written as PNG, as `--frames` writes it, and encoded alone.
void BM_FramePng(benchmark::State& state) {
  const auto& words = levelFrame();
  const std::string path = scratch("frame.png").string();
  for (auto _ : state) {
    if (!host::writePng(path, words.data(), host::Screen::kWidth, host::Screen::kHeight)) fail("cannot write " + path);
  }
  std::filesystem::remove(path);
}

void BM_FramePngEncode(benchmark::State& state) {
  const auto& words = levelFrame();
  for (auto _ : state) benchmark::DoNotOptimize(host::encodePng(words.data(), host::Screen::kWidth, host::Screen::kHeight));
}

// The processor time from launch to the first tick that shows the main
// menu, as the replay's answers to the start-up questions get there: the
// bundle read and every picture of it decoded, the start-up views drawn. In
// a forked process of its own each time, so that no game run before leaves
// its state (its decoded pictures) behind; its processor time, not the wall
// clock, which counts other processes too on a shared machine.
double startToMenuMs() {
  int fds[2];
  if (::pipe(fds) != 0) fail("cannot make a pipe");
  const pid_t pid = ::fork();
  if (pid < 0) fail("cannot fork");
  if (pid == 0) {
    ::close(fds[0]);
    timespec t0{}, t1{};
    double ms = -1;
    {
      // From the launch: the replay's script is read before it.
      Game game([&](host::headless::HeadlessHost&) { ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t0); });
      for (long long t = 0; t < 2000; ++t) {
        game.runThrough(t);
        if (hostedgame::AppQELplim::_currentView == defaultpkg::VIEW_MAIN_MENU) {
          ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t1);
          ms = (t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) / 1e6;
          break;
        }
      }
    }
    const ssize_t wrote = ::write(fds[1], &ms, sizeof ms);
    ::_exit(wrote == sizeof ms ? 0 : 1);
  }
  ::close(fds[1]);
  double ms = -1;
  const ssize_t got = ::read(fds[0], &ms, sizeof ms);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (got != sizeof ms || !WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("the start-up run did not finish");
  if (ms < 0) fail("the replay's input did not reach the main menu");
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  benchratio::takeShortForm(argc, argv);
  const bool once = benchratio::shortForm();
  // Before any game runs in this process, which the forked runs would see.
  std::vector<double> starts;
  for (int i = 0; i < (once ? 1 : 5); ++i) starts.push_back(startToMenuMs());
  std::sort(starts.begin(), starts.end());
  benchmark::RegisterBenchmark("BM_WholeGame", BM_WholeGame)
      ->Iterations(1)
      ->Repetitions(once ? 1 : 3)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  const long long levelTicks = hostedgame::ticksToTime(1, kLevelTicks, kLeastLevelTicks);
  benchmark::RegisterBenchmark("BM_LevelTick", BM_LevelTick)->Iterations(levelTicks)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_LevelTickWritingFrames", BM_LevelTickWritingFrames)
      ->Iterations(std::min<long long>(kWritingTicks, levelTicks))
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("frame_copy/ours", BM_FrameCopy);
  benchmark::RegisterBenchmark("frame_checksum/ours", BM_FrameChecksum);
  benchmark::RegisterBenchmark("frame_png/ours", BM_FramePng)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("frame_png_encode/ours", BM_FramePngEncode)->Unit(benchmark::kMicrosecond);
  for (const char* c : {"frame_copy", "frame_checksum", "frame_png", "frame_png_encode"})
    benchratio::registerCopy(c, kFrameBytes);
  std::map<std::string, double> medians;
  const int status = benchratio::runAndCompare(argc, argv, "peer", nullptr, &medians);
  // Virtual time over wall time, beside the goal.
  auto x = [&](const char* name, double virtualNs) {
    const double t = benchratio::medianOf(medians, name);
    return t <= 0 ? 0.0 : virtualNs / t;
  };
  const Replay replay = loadReplay(hostedgame::replayPath(hostedgame::kRevolution));
  std::printf("\n%-44s %14s %10s\n", "case (virtual time / wall time)", "x real time", "goal");
  std::printf("%-44s %14.0f %10s\n", "whole game with frame checksums", x("BM_WholeGame", replay.ticks * kTick * 1e3),
              ">= 1000");
  std::printf("%-44s %14.0f %10s\n", "level 1 ticks", x("BM_LevelTick", kTick * 1e3), "-");
  std::printf("%-44s %14.0f %10s\n", "level 1 ticks, every frame as PNG", x("BM_LevelTickWritingFrames", kTick * 1e3),
              "-");
  std::printf("\n%-44s %14s %10s\n", once ? "case" : "case (median of 5 runs)", "processor ms", "goal");
  std::printf("%-44s %14.1f %10s\n", (std::string("start to the main menu") + (once ? " (one run)" : "")).c_str(),
              starts[starts.size() / 2], "<= 60");
  return status;
}
