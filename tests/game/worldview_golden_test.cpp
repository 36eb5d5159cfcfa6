// A golden frame of the game view over the identifiable art: a level in
// play after a few steps, with effects, a trail and arrows, stored as the
// CRC-32 of its pixels. A changed frame writes its picture for review; the
// stored value is rewritten only on purpose, with PLIM_UPDATE_GOLDEN=1.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "defaultpkg/Clock.h"
#include "game/GameStepFixture.h"
#include "game/IdentifiableArt.h"
#include "game/TileCanvasFixture.h"
#include "host/PngWriter.h"
#include "java/util/Random.h"

namespace golden_test {
namespace {

using world_test::A;

const std::string kStored = std::string(PLIM_TEST_DATA_DIR) + "/golden/game-view.crc";

// Builds a level of 24 columns and 30 rows from two layers, tiles in t and markers in m, both
// indexed row first. The top six rows are drawn by hand to bring many tile kinds into view; the
// rest is open ground inside a border of x.
std::vector<std::uint8_t> busyLevel() {
  std::vector<std::string> t(30, std::string(24, ','));
  std::vector<std::string> m(30, std::string(24, '.'));
  const char* rows[] = {"xxxxxxxxxxxxxxxxxxxxxxxx", "x,,,,,,gggg,,,,,,,,,,,,x", "x,,333,,ggpp,,,ww,,,,,,x",
                        "x,,666,,,,,,,,,www,,,,,x", "x,,,2,,,,44,,,,,,,,,,,,x", "x,,,2,,,,,,,,,,9,,oo,,,x"};
  for (int r = 0; r < 6; ++r) t[r] = rows[r];
  for (int r = 6; r < 30; ++r) t[r][0] = t[r][23] = 'x';
  t[29] = std::string(24, 'x');
  m[8][6] = 'S';
  m[27][21] = 'E';
  m[3][10] = 'o';
  m[4][12] = 'd';
  m[6][4] = 'y';
  m[9][9] = 'O';
  return world_test::compileOk(world_test::levelSource(
      0,
      std::string("settings respawn=5 exit_gate=0\nmarker o = small_obstacle\nmarker d = bare_decor\n"
                  "marker O = big_obstacle\n") +
          canvas_test::kTileKinds,
      t, m));
}

// The frame after the same play: the plim started, steps run, effects
// and trails added, one game-view paint.
struct Frame {
  std::uint32_t crc = 0;
  std::vector<std::uint32_t> pixels;
  // The two generator values are read after the paint, so a change in how many random numbers it
  // draws shows up even when the pixels agree.
  int effectSeed = 0;
  int nextShared = 0;
};

Frame play() {
  world_test::GameStep g({busyLevel()});
  identifiable_art::load(g.host.files.bundleDir());
  g.start();
  g.ticks(12);
  A::trailsOnCells[7 + 9 * A::colCount] = 0x42;
  A::trailsOnCells[8 + 9 * A::colCount] = 0x13;
  // The trails were written straight into the array, so both cells have to be invalidated for the
  // paint to draw them anew.
  A::invalidateCell(7, 9);
  A::invalidateCell(8, 9);
  A::createEffect(A::FX_REVITALIZE, 200, 300, 17, 0);
  A::createEffect(A::FX_BUILDING_HIT, 260, 260, 23, 2);
  A::createEffect(A::FX_SMASH_GREY, 150, 330, 31, 0);
  // The upper 16 bits of a slot hold the effect's age in milliseconds. Slots fill from 7
  // downwards, so with no other effect running slot 5 is the grey smash, now 300 ms old.
  A::_data[5] = (A::_data[5] & 0xFFFF) | 300 << 16;
  A::addIndicator(22, 28, 0x00C0C0, false, 0);
  A::visualGameTick = 4;
  Reference<javax::microedition::lcdui::Image> target = javax::microedition::lcdui::Image::createImage(320, 480);
  A::graphics = target->getGraphics();
  A::_resetItemStack();
  A::paintViewport();
  Frame r;
  r.pixels.assign(target->pixels, target->pixels + 320 * 480);
  // The top byte is dropped so that only the colours count in the checksum and the comparison.
  for (std::uint32_t& p : r.pixels) p &= 0xFFFFFF;
  r.crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(r.pixels.data()), static_cast<uInt>(r.pixels.size() * 4)));
  r.effectSeed = A::effect_randseed;
  r.nextShared = defaultpkg::Clock::nextRandomInt();
  // The static would otherwise keep this play's graphics beyond its end.
  A::graphics.release();
  return r;
}

TEST(GameViewGolden, TheBusyLevelPaintsItsStoredFrame) {
  Frame r = play();
  // Stays 0 when the stored file is missing or unreadable, so the test then fails and writes its
  // picture instead of passing unnoticed.
  std::uint32_t stored = 0;
  {
    std::ifstream in(kStored);
    in >> std::hex >> stored;
  }
  // Being set is enough, whatever the value. The new checksum is also taken as the stored one, so
  // an updating run passes.
  if (std::getenv("PLIM_UPDATE_GOLDEN")) {
    std::ofstream(kStored) << std::hex << r.crc << "\n";
    stored = r.crc;
  }
  if (r.crc != stored) {
    const std::string dir = std::string(PLIM_BUILD_DIR) + "/golden-failures";
    std::filesystem::create_directories(dir);
    // Written before the failure is reported, so the path in the message already leads to a
    // picture.
    host::writePng(dir + "/game-view.png", r.pixels.data(), 320, 480);
    ADD_FAILURE() << "the game view changed: CRC " << std::hex << r.crc << ", stored " << stored << "; picture in "
                  << dir << "/game-view.png";
  }
}

// Both plays run in one process, so state that the first leaves behind in statics and that alters
// the second shows up here, independently of the stored checksum.
TEST(GameViewGolden, TheSamePlayPaintsTheSamePixelsAndLeavesTheGeneratorsAlike) {
  Frame a = play();
  Frame b = play();
  EXPECT_EQ(a.crc, b.crc);
  EXPECT_EQ(a.effectSeed, b.effectSeed);
  EXPECT_EQ(a.nextShared, b.nextShared);
}

}  // namespace
}  // namespace golden_test
