// One game step of a busy level (the plim steered by a held touch, 40
// enemies, 100+ sprites in all, buildings and decorations), one game-view
// frame of it at 320x480 through the game view's painter, and the two
// together, each beside a plain copy of one 320x480 frame in the same run:
// the step plus the frame should cost at most ten such copies. The world's
// own painters (sprites, plim, buildings) are also timed alone, as the world
// view would call them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

#include <cstdlib>

#include "BenchRatio.h"
#include "defaultpkg/Sprite.h"
#include "game/GameStepFixture.h"
#include "javax/microedition/lcdui/Image.h"
#include "support/OutfitFixture.h"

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

// Flat art the size of the game's: roof tiles and props a cell, sprites
// 24 px, the plim's pieces 8 px, the heads-up bar and its indicators.
std::string benchArt() {
  struct Def {
    int first, last, w, h, cells;
  } defs[] = {{16, 16, 32, 32, 2},    {109, 110, 24, 24, 4},  {112, 113, 24, 24, 8},   {116, 120, 24, 24, 24},
              {121, 121, 32, 32, 7},  {122, 122, 24, 24, 40}, {123, 140, 8, 8, 32},    {141, 141, 16, 8, 1},
              {145, 145, 12, 12, 12}, {146, 146, 250, 40, 1}, {150, 165, 24, 24, 1},   {168, 168, 24, 24, 1},
              {169, 169, 32, 16, 4}};
  std::string art;
  for (const Def& d : defs) {
    for (int id = d.first; id <= d.last; ++id) {
      art += "outfit " + std::to_string(id) + " b" + std::to_string(id) + "\n  groups game\n  anchor center\n  size " +
             std::to_string(d.w) + " " + std::to_string(d.h) + "\n  cells " + std::to_string(d.cells) +
             "\n  draw swatch color=0x" + std::to_string(100000 + id) + "\n";
    }
  }
  return art;
}

// A busy level started, its art loaded and a 320x480 frame to paint into.
struct Frame {
  GameStep g{{busyLevel()}};
  Reference<javax::microedition::lcdui::Image> target = javax::microedition::lcdui::Image::createImage(320, 480);
  Frame() {
    contentc::CompiledArt art = testsupport::compileFixtureArt(benchArt());
    testsupport::writeOutfitFiles(g.host.files.bundleDir(), art);
    // The world's tables plus the art's group masks.
    std::vector<testsupport::DbTableSpec> tables = testsupport::emptyFlowTables();
    tables.resize(std::max(tables.size(), static_cast<size_t>(defaultpkg::DB_LEVELS) + 1), {{1}, {}});
    tables[defaultpkg::DB_LEVELS] = {{1, 1, 1, 1}, {}};
    for (int b = 0; b < 17; ++b) tables[defaultpkg::DB_LEVELS].rows.push_back({6 + b, 1 + b, 3, 2});
    std::vector<std::uint8_t> db = testsupport::encodeDatabase(testsupport::tablesWithOutfitGroups(art, tables));
    // The reader keeps tables it already holds.
    A::_dbTables.release();
    A::_parseDatabaseTables(reinterpret_cast<const char*>(db.data()), static_cast<int>(db.size()));
    A::_initOutfitSupport();
    A::_resourceGroupsToLoad = -1;
    A::_resourceStream.release();
    A::_prepareOutfitResourceLoading();
    for (int i = 0; i < 10000 && !A::_loadNextImage(); ++i) {
    }
    g.start();
    A::plimColor = A::COLOR_RED;
    A::graphics = target->getGraphics();
    A::updateLayoutDependentValues();
    A::_currentView = defaultpkg::VIEW_GAME;
    g.press(GameStep::screenX() + 150, GameStep::screenY() + 60);
  }
  ~Frame() { A::graphics.release(); }
  int i = 0;
  void step() {
    const int dirs[4][2] = {{150, 60}, {-60, 150}, {-150, -60}, {60, -150}};
    const int* d = dirs[(i++ / 40) % 4];
    g.moveTo(GameStep::screenX() + d[0], GameStep::screenY() + d[1]);
    g.tick();
    if (A::timeLeftMs < 10000) A::updateTimeLeft(60000, false);
  }
  void paint() {
    A::_resetItemStack();
    A::_fullRepaintPublic = true;
    g.app->paintView_Game();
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
  Frame f;
  for (int k = 0; k < 20; ++k) f.step();
  for (auto _ : state) {
    f.paint();
    benchmark::DoNotOptimize(f.target->pixels);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GameFrame);

void BM_GameStepAndFrame(benchmark::State& state) {
  Frame f;
  for (auto _ : state) {
    f.step();
    f.paint();
    benchmark::DoNotOptimize(f.target->pixels);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GameStepAndFrame);

void BM_WorldPainters(benchmark::State& state) {
  Frame f;
  for (int k = 0; k < 20; ++k) f.step();
  int objects = 0;
  for (auto _ : state) {
    f.paintWorld();
    benchmark::DoNotOptimize(f.target->pixels);
    benchmark::ClobberMemory();
  }
  for (int k = 0; k < A::MAX_PAINTED_3D_OBJECTS; ++k) objects += A::painted3dObjects[k] != 255;
  state.counters["objects"] = objects;
}
BENCHMARK(BM_WorldPainters);

void BM_FrameCopy(benchmark::State& state) {
  std::vector<std::uint32_t> a(320 * 480, 0x123456), b(320 * 480);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameCopy);

// With PLIM_FRAME_PNG set: the frame (the game view, then the world's
// painters over it) as a PNG of that name, for a look at what was timed.
void writeFramePng(const char* path) {
  Frame f;
  for (int k = 0; k < 20; ++k) f.step();
  f.paint();
  f.paintWorld();
  FILE* out = std::fopen(path, "wb");
  if (!out) return;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, out);
  png_set_IHDR(png, info, 320, 480, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(320 * 3);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 320; ++x) {
      const std::uint32_t p = f.target->pixels[y * 320 + x];
      row[x * 3] = static_cast<png_byte>(p >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(out);
}

}  // namespace

// Medians of interleaved repetitions, each case as a number of frame copies.
int main(int argc, char** argv) {
  if (const char* path = std::getenv("PLIM_FRAME_PNG")) writeFramePng(path);
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::string reps = "--benchmark_repetitions=7";
  std::string aggregates = "--benchmark_display_aggregates_only=true";
  if (!benchratio::hasOption(argc, argv, "--benchmark_enable_random_interleaving")) args.push_back(interleave.data());
  if (!benchratio::hasOption(argc, argv, "--benchmark_repetitions")) args.push_back(reps.data());
  if (!benchratio::hasOption(argc, argv, "--benchmark_display_aggregates_only")) args.push_back(aggregates.data());
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  benchratio::Recorder rec;
  benchmark::RunSpecifiedBenchmarks(&rec);
  auto copy = rec.medians.find("BM_FrameCopy");
  if (copy != rec.medians.end() && copy->second > 0) {
    std::printf("\n%-24s %12s %8s   (goal: step + frame within 10 copies)\n", "case", "median ns", "copies");
    for (const auto& [name, t] : rec.medians) std::printf("%-24s %12.0f %8.2f\n", name.c_str(), t, t / copy->second);
  }
  benchmark::Shutdown();
  return 0;
}
