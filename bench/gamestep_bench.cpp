// One game step of a busy level (the plim steered by a held touch, 40
// enemies, 100+ sprites in all, buildings and decorations), beside a plain
// copy of one 320x480 frame: the step plus a game-view frame should cost at
// most ten such copies.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "game/GameStepFixture.h"

namespace {

using namespace world_test;

std::vector<std::uint8_t> busyLevel() {
  const int w = 40, h = 40;
  std::vector<std::pair<std::pair<int, int>, char>> tiles, marks;
  for (int bc = 0; bc < 4; ++bc) {
    for (int br = 0; br < 4; ++br) {
      for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 2; ++r) tiles.push_back({{4 + 9 * bc + c, 4 + 9 * br + r}, bc % 2 ? 'A' : 'B'});
      }
    }
  }
  int enemies = 0, civilians = 0;
  for (int c = 2; c < w - 2; c += 3) {
    for (int r = 2; r < h - 2; r += 3) {
      const bool onBuilding = (c - 4) % 9 < 3 && (r - 4) % 9 < 2 && c >= 4 && r >= 4;
      if (onBuilding || (c == 20 && r == 20)) continue;
      if (enemies < 40) {
        marks.push_back({{c, r}, 'p'});
        ++enemies;
      } else if (civilians < 86) {
        marks.push_back({{c, r}, 'c'});
        ++civilians;
      } else {
        marks.push_back({{c, r}, '3'});
      }
    }
  }
  return walledGround(w, h, 20, 20, "marker p = patrol\nmarker c = civilian\nmarker 3 = bare_decor\n", marks, tiles);
}

void BM_GameStep(benchmark::State& state) {
  GameStep g({busyLevel()});
  g.start();
  A::plimColor = A::COLOR_RED;
  int sprites = 0;
  for (Reference<defaultpkg::Sprite> s = A::_firstSprite; s; s = s->getNextAttached()) ++sprites;
  g.press(GameStep::screenX() + 150, GameStep::screenY() + 60);
  int i = 0;
  for (auto _ : state) {
    // The touch circles round the plim so it keeps rolling and bouncing.
    const int dirs[4][2] = {{150, 60}, {-60, 150}, {-150, -60}, {60, -150}};
    const int* d = dirs[(i++ / 40) % 4];
    g.moveTo(GameStep::screenX() + d[0], GameStep::screenY() + d[1]);
    g.tick();
    if (A::timeLeftMs < 10000) A::updateTimeLeft(60000, false);
  }
  state.counters["sprites"] = sprites;
}
BENCHMARK(BM_GameStep);

void BM_FrameCopy(benchmark::State& state) {
  std::vector<std::uint32_t> a(320 * 480, 0x123456), b(320 * 480);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameCopy);

}  // namespace

BENCHMARK_MAIN();
