// The headless frame path: how many times faster than real time the game
// runs on virtual time in the game view, with and without frames written,
// and the cost of one frame copy and one PNG beside a plain copy of the same
// bytes. "x_real_time" is virtual time over wall time (higher is faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PlimProgram.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/MIDletEnvironment.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "host/PngWriter.h"
#include "host/Screen.h"
#include "host/headless/HeadlessHost.h"
#include "host/headless/HeadlessScript.h"
#include "plimAppDelegate.h"

namespace {

using defaultpkg::AppQELplim;
using host::headless::HeadlessScript;
using host::headless::ScriptEvent;
using namespace defaultpkg;

constexpr host::Micros kTick = HeadlessScript::kTick;

// The game on the headless host, walked by touches from launch into the game
// view of a new revolution's first level.
class GameInView {
 public:
  explicit GameInView(const std::string& bundle) {
    environment_.initialize = [] { return MIDletEnvironment::initializeMIDletEnvironment(); };
    environment_.finalize = [](plimAppDelegate::MIDletRef m) { MIDletEnvironment::finalizeMIDletEnvironment(m); };
    AppQELplim::tickNumber = 0;
    AppQELplim::_applicationSuperState = 0;
    host = std::make_unique<host::headless::HeadlessHost>(bundle);
    // As a plim run: only the newest frame is kept.
    host->screen.setKeptFrames(1);
    delegate_ = std::make_unique<plimAppDelegate>(environment_);
    host->application.setDelegate(delegate_.get());
    host->application.launch();
    host->application.becomeActive();
    host->runLoop.runFor(kTick / 2);
    ticks(140);
    touch(20, 462);   // sound: yes
    touch(295, 462);  // tilt: no
    entry(CMD_PLAY);
    entry(CMD_REVOLUTION);
    entry(CMD_NEW_GAME);
    host->runLoop.runFor(1200 * 1000LL);
    touch(20, 462);
    touch(20, 462);
  }
  ~GameInView() {
    host->application.terminate();
    host->application.setDelegate(nullptr);
    delegate_.reset();
    host.reset();
  }
  bool inGame() const { return AppQELplim::_currentView == VIEW_GAME; }
  void ticks(int n) { host->runLoop.runFor(n * kTick); }

  std::unique_ptr<host::headless::HeadlessHost> host;

 private:
  void deliver(ScriptEvent::Kind kind, int x, int y) {
    ScriptEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    HeadlessScript::deliver(e, *host);
  }
  void touch(int x, int y) {
    deliver(ScriptEvent::Press, x, y);
    ticks(2);
    deliver(ScriptEvent::Release, x, y);
    ticks(6);
  }
  void entry(int command) {
    const int view = AppQELplim::_currentView;
    const bool small = view == VIEW_MAIN_MENU || view == VIEW_PLAY_MENU;
    const int areaY = small ? 165 : 65;
    const int areaHeight = small ? 271 : 382;
    const int count = AppQELplim::getListItemCount();
    for (int i = 0; i < AppQELplim::_menuItemCount; ++i) {
      if (AppQELplim::_menuItems[i] == command) touch(160, areaY + ((areaHeight - count * 44) >> 1) + i * 44 + 22);
    }
  }

  plimAppDelegate::Environment environment_;
  std::unique_ptr<plimAppDelegate> delegate_;
};

std::string bundleDir() { return std::string(PLIM_BENCH_BUILD_DIR) + "/bundle"; }

// Runs the game view for as long as the benchmark asks, one tick an
// iteration, and reports virtual time over wall time.
void runTicks(benchmark::State& state, GameInView& game) {
  if (!game.inGame()) {
    state.SkipWithError("the walk did not reach the game view");
    return;
  }
  auto start = std::chrono::steady_clock::now();
  long long n = 0;
  for (auto _ : state) {
    game.ticks(1);
    ++n;
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["x_real_time"] = wall > 0 ? n * (kTick / 1e6) / wall : 0;
}

void BM_GameViewTicks(benchmark::State& state) {
  GameInView game(bundleDir());
  runTicks(state, game);
}
BENCHMARK(BM_GameViewTicks)->MinTime(2.0)->Unit(benchmark::kMicrosecond);

// The same with every frame written as PNG, as `--frames DIR` does.
void BM_GameViewTicksWritingFrames(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "plim-bench-frames").string();
  PlimOptions o;
  o.framesDir = dir;
  FrameRecorder recorder(o);
  GameInView game(bundleDir());
  game.host->screen.setFrameObserver([&](const host::FrameRef& f) { recorder.onPresent(f); });
  runTicks(state, game);
  game.host->screen.setFrameObserver(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_GameViewTicksWritingFrames)->MinTime(1.0)->Unit(benchmark::kMicrosecond);

std::vector<std::uint32_t> gameFrameWords() {
  std::vector<std::uint32_t> words(host::Screen::kWidth * host::Screen::kHeight);
  for (size_t i = 0; i < words.size(); ++i) words[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
  return words;
}

// One frame taken from the back buffer, beside a plain copy of its bytes.
void BM_FrameCopy(benchmark::State& state) {
  auto words = gameFrameWords();
  host::FramePool pool;
  for (auto _ : state) {
    host::FrameRef f = pool.copy(words.data(), host::Screen::kWidth, host::Screen::kHeight);
    benchmark::DoNotOptimize(f->pixels.data());
  }
}
BENCHMARK(BM_FrameCopy);

void BM_FrameCopyMemcpyFloor(benchmark::State& state) {
  auto words = gameFrameWords();
  std::vector<std::uint32_t> out(words.size());
  for (auto _ : state) {
    std::memcpy(out.data(), words.data(), words.size() * 4);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameCopyMemcpyFloor);

void BM_FrameChecksum(benchmark::State& state) {
  auto words = gameFrameWords();
  host::FramePool pool;
  host::FrameRef f = pool.copy(words.data(), host::Screen::kWidth, host::Screen::kHeight);
  for (auto _ : state) benchmark::DoNotOptimize(host::frameChecksum(*f));
}
BENCHMARK(BM_FrameChecksum);

// One frame of the game view written as PNG, as `--frames` writes it.
void BM_FramePng(benchmark::State& state) {
  GameInView game(bundleDir());
  host::FrameRef f = game.host->screen.lastFrame();
  if (!game.inGame() || !f) {
    state.SkipWithError("no frame of the game view");
    return;
  }
  std::string path = (std::filesystem::temp_directory_path() / "plim-bench-frame.png").string();
  for (auto _ : state) benchmark::DoNotOptimize(host::writePng(path, f->pixels.data(), f->width, f->height));
  std::filesystem::remove(path);
}
BENCHMARK(BM_FramePng)->Unit(benchmark::kMicrosecond);

// The same frame encoded without the file.
void BM_FramePngEncode(benchmark::State& state) {
  GameInView game(bundleDir());
  host::FrameRef f = game.host->screen.lastFrame();
  if (!game.inGame() || !f) {
    state.SkipWithError("no frame of the game view");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(host::encodePng(f->pixels.data(), f->width, f->height));
}
BENCHMARK(BM_FramePngEncode)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
