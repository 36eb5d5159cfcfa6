// A real level of the game from the built bundle, played by the stored
// revolution replay's input: its main-loop ticks (step, frame, flush), its
// game-view frame painted whole, and the world's painters alone, each
// counted in plain copies of one 320x480 frame measured in the same run (the
// goal: a tick within ten copies). With PLIM_FRAME_PNG=file.png the frame it
// times is also written there, for a look.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "HostedGame.h"
#include "defaultpkg/Sprite.h"
#include "host/PngWriter.h"
#include "javax/microedition/lcdui/Image.h"

namespace {

using defaultpkg::AppQELplim;
using hostedgame::fail;
using hostedgame::Game;
using javax::microedition::lcdui::Image;
using A = defaultpkg::AppQELplim;

// Level 7 of the revolution: streets of buildings, bots, walkers and
// vehicles. kLevelTicks ticks of its game view are timed, or all it has
// before its end where it has fewer; the timed frame is taken kFrameAfter
// ticks into it, or half way through a shorter play.
constexpr int kLevel = 7;
constexpr long long kFrameAfter = 300;
constexpr long long kLevelTicks = 600, kLeastLevelTicks = 100;
long long frameAfter = kFrameAfter;

// One main-loop tick of the level's game view as the replay plays it.
void BM_LevelTick(benchmark::State& state) {
  Game game;
  game.reachLevel(kLevel);
  int sprites = 0;
  for (Reference<defaultpkg::Sprite> s = A::_firstSprite; s; s = s->getNextAttached()) ++sprites;
  bool left = false;
  for (auto _ : state) hostedgame::timedGameTick(state, game, left);
  if (left) fail("level " + std::to_string(kLevel) + " ended within the timed ticks");
  state.counters["sprites"] = sprites;
}

// The game view of the level painted whole into a 320x480 image, as the
// frame paints it after a full repaint request.
struct Painted {
  Game game;
  Reference<Image> target = Image::createImage(320, 480);
  Reference<javax::microedition::lcdui::Graphics> saved;
  Painted() {
    game.reachLevel(kLevel, frameAfter);
    saved = A::graphics;
    A::graphics = target->getGraphics();
  }
  ~Painted() {
    A::graphics = saved;
    saved.release();
  }
  void paint() {
    A::_resetItemStack();
    A::_fullRepaintPublic = true;
    A::Instance->paintView_Game();
  }
  // The sprites, the plim and the buildings in view, in world pixels.
  void paintWorld() {
    A::graphics->setClip(0, 0, 320, 480);
    A::graphics->translate(-A::ax, -A::ay);
    for (Reference<defaultpkg::Sprite> s = A::_firstSprite; s; s = s->getNextAttached())
      if (s->visible) s->paint();
    A::paintVisible3dObjects(A::firstVisibleCol - 1, A::firstVisibleRow - 1, A::lastVisibleCol + 1,
                             A::lastVisibleRow + 1);
    A::graphics->translate(A::ax, A::ay);
  }
};

void BM_GameFrame(benchmark::State& state) {
  Painted p;
  p.paint();
  hostedgame::requireBusyFrame(p.target->pixels, 320, 480, "the game view of level " + std::to_string(kLevel));
  for (auto _ : state) {
    p.paint();
    benchmark::DoNotOptimize(p.target->pixels);
    benchmark::ClobberMemory();
  }
}

void BM_WorldPainters(benchmark::State& state) {
  Painted p;
  for (auto _ : state) {
    p.paintWorld();
    benchmark::DoNotOptimize(p.target->pixels);
    benchmark::ClobberMemory();
  }
}

void BM_FrameCopy(benchmark::State& state) {
  std::vector<std::uint32_t> a(320 * 480, 0x123456), b(320 * 480);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}

void writeFramePng(const char* path) {
  Painted p;
  p.paint();
  if (!host::writePng(path, p.target->pixels, 320, 480)) fail(std::string("cannot write ") + path);
}

}  // namespace

int main(int argc, char** argv) {
  benchratio::takeShortForm(argc, argv);
  const long long levelTicks = hostedgame::ticksToTime(kLevel, kLevelTicks, kLeastLevelTicks);
  frameAfter = std::min(kFrameAfter, levelTicks / 2);
  if (const char* path = std::getenv("PLIM_FRAME_PNG")) writeFramePng(path);
  benchmark::RegisterBenchmark("level_tick", BM_LevelTick)->Iterations(levelTicks);
  benchmark::RegisterBenchmark("game_frame", BM_GameFrame);
  benchmark::RegisterBenchmark("world_painters", BM_WorldPainters);
  benchmark::RegisterBenchmark("frame_copy", BM_FrameCopy);
  benchratio::Recorder rec;
  const bool passed = benchratio::runCases(argc, argv, 7, "", rec);
  const double copy = benchratio::medianOf(rec.medians, "frame_copy");
  if (copy <= 0) fail("no frame copy was timed");
  std::printf("\nLevel %d of the revolution, counted in copies of one 320x480 frame (medians):\n", kLevel);
  std::printf("%-24s %12s %8s %s\n", "case", "median ns", "copies", "  goal");
  for (const char* name : {"level_tick", "game_frame", "world_painters", "frame_copy"}) {
    const double t = benchratio::medianOf(rec.medians, name);
    std::printf("%-24s %12.0f %8.2f %s\n", name, t, t / copy,
                std::strcmp(name, "level_tick") == 0 ? "  <= 10 (step, frame and flush)" : "");
  }
  benchmark::Shutdown();
  return passed ? 0 : 1;
}
