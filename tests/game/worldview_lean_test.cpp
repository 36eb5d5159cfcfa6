// The level compiler's view of the plim behind the roofs, against the
// game's own frame: a street under the top wall with a building facing it,
// the camera stopped at the level's top as the game stops it. Where the
// compiler refuses a street cell, the game's roofs cover every pixel of the
// smallest plim there; where it lets the cell be, some of the plim shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "contentc/Levels.h"
#include "game/GameStepFixture.h"
#include "game/IdentifiableArt.h"
#include "javax/microedition/lcdui/Image.h"

namespace {

using world_test::A;
using javax::microedition::lcdui::Image;

// 12 x 19: the top street on rows 1 and 2, a building of the given style
// on rows 3 and 4 from column 2 to 9; the plim's cell is (5, 2).
std::string source(int style) {
  std::vector<std::string> t(19, ",,,,,,,,,,,,"), m(19, "............");
  t[0] = t[16] = t[17] = t[18] = "xxxxxxxxxxxx";
  t[1] = t[2] = "xx,,,,,,,,xx";
  t[3] = t[4] = ",,,BBBBBB,,,";
  m[8][4] = 'S';
  m[15][1] = 'E';
  std::string s = "level 1\ndb time=6 exit=1 star_time=3 star_score=2\nsettings respawn=5 exit_gate=0\n"
                  "tile , = ground 1\ntile x = wall\ntile B = building " + std::to_string(style) +
                  "\nmarker S = start\nmarker E = exit\ntiles\n";
  for (const auto& r : t) s += r + "\n";
  s += "markers\n";
  for (const auto& r : m) s += r + "\n";
  return s;
}

bool refusesRow2(const std::vector<contentc::Diagnostic>& errors) {
  for (const auto& e : errors) {
    if (e.layout && e.message.find("hide the smallest plim") != std::string::npos && e.where.line == 12) return true;
  }
  return false;
}

// The game's viewport painted with the plim and without it, for the pixels
// the plim changes.
struct WithAndWithout {
  std::vector<std::uint32_t> with, without;
};

WithAndWithout paintWithAndWithoutThePlim() {
  Reference<Image> target = Image::createImage(320, 480);
  A::graphics = target->getGraphics();
  auto frame = [&]() {
    A::visualGameTick = 0;  // the phase that draws a landmark's ring
    A::_resetItemStack();
    A::paintViewport();
    return std::vector<std::uint32_t>(target->pixels, target->pixels + 320 * 480);
  };
  WithAndWithout f;
  f.with = frame();
  A::avatar->attached = false;
  f.without = frame();
  A::avatar->attached = true;
  A::graphics.release();
  return f;
}

// The pixels of the plim's cell that the plim changes in the game's frame.
int plimPixelsShown(const std::vector<std::uint8_t>& block) {
  world_test::GameStep g({block});
  identifiable_art::load(g.host.files.bundleDir());
  g.start();
  g.ticks(2);
  A::plimSize = 0;
  A::plimColor = A::COLOR_RED;
  A::avatar->setLocation(A::getCellCenter(5, 2));
  A::updateAnchor(A::avatar->location, true);
  A::updateViewportLocation();
  const auto [with, without] = paintWithAndWithoutThePlim();
  const int x0 = 5 * 32 - A::currentAnchorX, y0 = 2 * 32 - A::currentAnchorY;
  int shown = 0;
  for (int y = y0; y < y0 + 32; ++y) {
    for (int x = x0; x < x0 + 32; ++x) shown += with[y * 320 + x] != without[y * 320 + x];
  }
  return shown;
}

TEST(WorldViewLean, TheRoofsHideThePlimExactlyWhereTheCompilerRefusesTheCell) {
  // Styles 0 to 1 stand low, 2 to 3 middling, 4 to 7 tall.
  struct Case {
    int style;
    bool hidden;
  } cases[] = {{0, false}, {2, true}, {4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("building style " + std::to_string(c.style));
    std::vector<contentc::Diagnostic> errors, warnings;
    const contentc::CompiledLevel level = contentc::compileLevel("lean.level", source(c.style), errors, warnings);
    for (const auto& e : errors) {
      if (!e.layout) ADD_FAILURE() << e.text();
    }
    ASSERT_FALSE(level.bytes.empty());
    std::string all;
    for (const auto& e : errors) all += e.text() + "\n";
    EXPECT_EQ(refusesRow2(errors), c.hidden) << all;
    const int shown = plimPixelsShown(level.bytes);
    if (c.hidden) {
      EXPECT_EQ(shown, 0) << "the game shows the plim the compiler calls hidden";
    } else {
      EXPECT_GT(shown, 40) << "the game hides the plim the compiler lets be";
    }
  }
}

}  // namespace

namespace {

// 12 x 30: open streets, a landmark of the given style on rows 14 to 16
// from column 3 to 8, well inside the level so that the camera follows;
// the plim's cell (5, 13) above its north face. With a centre style, the
// landmark is stepped: a base of the given style on rows 14 to 17, and the
// centre's part on rows 15 and 16 from column 4 to 7, a cell of base
// around it.
std::string landmarkSource(int style, int centre = -1) {
  std::vector<std::string> t(30, ",,,,,,,,,,,,"), m(30, "............");
  t[0] = t[27] = t[28] = t[29] = "xxxxxxxxxxxx";
  t[14] = t[15] = t[16] = ",,,LLLLLL,,,";
  if (centre >= 0) t[15] = t[16] = ",,,LTTTTL,,,", t[17] = t[14];
  m[14][3] = 'M';
  m[8][4] = 'S';
  m[24][1] = 'E';
  std::string s = "level 1\ndb time=6 exit=1 star_time=3 star_score=2\nsettings respawn=5 exit_gate=0\n"
                  "tile , = ground 1\ntile x = wall\ntile L = building " + std::to_string(style) +
                  "\nmarker S = start\nmarker E = exit\nmarker M = landmark 1\nlandmark 1 name=1 colour=red size=1 "
                  "reward=4 parts=" + std::to_string(style) + ":red" +
                  (centre >= 0 ? "," + std::to_string(centre) + ":red\ntile T = building " + std::to_string(centre)
                               : std::string()) +
                  "\ntiles\n";
  for (const auto& r : t) s += r + "\n";
  s += "markers\n";
  for (const auto& r : m) s += r + "\n";
  return s;
}

// The plim's pixels in the game's frame, the plim pressed into the face
// below it as a finger pushing into the landmark holds it, the camera
// leading into the face as it does then.
struct Pressed {
  int plimShown;   // pixels the plim changes
  int borderShown; // pixels of the landmark's red border, the plim away
};

Pressed pressedPlimPixelsShown(const std::vector<std::uint8_t>& block) {
  world_test::GameStep g({block});
  identifiable_art::load(g.host.files.bundleDir());
  g.start();
  g.ticks(2);
  A::plimSize = 0;
  A::plimColor = A::COLOR_BLUE;
  const long long at = A::add(A::getCellCenter(5, 13), A::vector(0, 7 * A::PIXEL_SIZE_FP));
  A::avatar->setLocation(at);
  A::updateAnchor(A::add(at, A::vector(0, 14 * A::PIXEL_SIZE_FP)), true);
  A::updateViewportLocation();
  const auto [with, without] = paintWithAndWithoutThePlim();
  Pressed p{0, 0};
  const std::uint32_t red = 0xFF000000u | static_cast<std::uint32_t>(A::GAME_COLORS[A::COLOR_RED]);
  for (size_t i = 0; i < with.size(); ++i) {
    p.plimShown += with[i] != without[i];
    p.borderShown += (without[i] | 0xFF000000u) == red;
  }
  return p;
}

}  // namespace

// A landmark refuses a plim without its colour or size, and the player
// pushes on into it: a tall landmark's roof then covers the whole plim
// pressed into its face, where a low one leaves a good part of it. Its
// border, on the ground, hides under the roof of a tall one there too. A
// stepped landmark's centre has its ring on the landmark's own base: its
// border shows in the rings round the base.
TEST(WorldViewLean, TheCompilerRefusesTheStreetWhereALandmarksRoofHidesThePlimPressedIntoIt) {
  struct Case {
    int style;
    int centre;  // the stepped landmark's centre style, or -1
    bool hidden;
    bool borderHidden;
    int borderAtPressed;  // at that camera: 1 shows, 0 hides, -1 (hidden elsewhere) not looked at
  } cases[] = {{1, -1, false, false, 1}, {3, -1, false, true, -1}, {6, -1, true, true, 0}, {1, 3, false, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("landmark style " + std::to_string(c.style) + " centre " + std::to_string(c.centre));
    std::vector<contentc::Diagnostic> errors, warnings;
    const contentc::CompiledLevel level =
        contentc::compileLevel("lean.level", landmarkSource(c.style, c.centre), errors, warnings);
    // The stepped landmark's source has one line more, its centre's tile.
    const int pressedLine = 25 + (c.centre >= 0);
    std::string all;
    for (const auto& e : errors) {
      if (!e.layout) ADD_FAILURE() << e.text();
      all += e.text() + "\n";
    }
    ASSERT_FALSE(level.bytes.empty());
    bool refused = false, borderRefused = false;
    for (const auto& e : errors) {
      refused = refused || (e.message.find("hide the smallest plim") != std::string::npos && e.where.line == pressedLine);
      borderRefused = borderRefused || e.message.find("the border of the landmark at column 3, row 14") != std::string::npos;
    }
    EXPECT_EQ(refused, c.hidden) << all;
    EXPECT_EQ(borderRefused, c.borderHidden) << all;
    const Pressed p = pressedPlimPixelsShown(level.bytes);
    const int shown = p.plimShown;
    if (c.borderAtPressed == 0) {
      EXPECT_LT(p.borderShown, 32) << "the game shows the border the compiler calls hidden";
    } else if (c.borderAtPressed == 1) {
      EXPECT_GE(p.borderShown, 32) << "the game hides the border the compiler lets be";
    }
    if (c.hidden) {
      EXPECT_LT(shown, 600 / 8) << "the game shows the plim the compiler calls hidden";
    } else {
      EXPECT_GT(shown, 600 / 8) << "the game hides the plim the compiler lets be";
    }
  }
}

namespace {

// The same street with an ordinary building of the given style where the
// landmark stood, and a pool of three by two on the plim's cell and the
// cells beside and above it when `pool` is set.
std::string poolSource(int style, bool pool) {
  std::vector<std::string> t(30, ",,,,,,,,,,,,"), m(30, "............");
  t[0] = t[27] = t[28] = t[29] = "xxxxxxxxxxxx";
  t[14] = t[15] = t[16] = ",,,LLLLLL,,,";
  if (pool) t[12] = t[13] = ",,,,www,,,,,";
  m[8][4] = 'S';
  m[24][1] = 'E';
  std::string s = "level 1\ndb time=6 exit=1 star_time=3 star_score=2\nsettings respawn=5 exit_gate=0\n"
                  "tile , = ground 1\ntile x = wall\ntile w = water\ntile L = building " + std::to_string(style) +
                  "\nmarker S = start\nmarker E = exit\ntiles\n";
  for (const auto& r : t) s += r + "\n";
  s += "markers\n";
  for (const auto& r : m) s += r + "\n";
  return s;
}

}  // namespace

// Water holds the plim back, so a finger pushing it out of a pool against
// a building's face keeps it pressed there for a good part of a second: a
// tall roof then covers it wholly, where a low one leaves part of it. On
// dry ground the plim bounces off the face at once and rolls on, and the
// street before an ordinary building is judged as the plim rolls.
TEST(WorldViewLean, TheCompilerRefusesAPoolWhereARoofHidesThePlimPressedOutOfIt) {
  struct Case {
    int style;
    bool pool;
    bool refused;
  } cases[] = {{6, true, true}, {1, true, false}, {6, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("building style " + std::to_string(c.style) + (c.pool ? " by a pool" : " on dry ground"));
    std::vector<contentc::Diagnostic> errors, warnings;
    const contentc::CompiledLevel level = contentc::compileLevel("pool.level", poolSource(c.style, c.pool), errors, warnings);
    std::string all;
    bool refused = false;
    for (const auto& e : errors) {
      if (!e.layout) ADD_FAILURE() << e.text();
      all += e.text() + "\n";
      refused = refused || (e.message.find("hide the smallest plim") != std::string::npos && e.where.line == 24);
    }
    ASSERT_FALSE(level.bytes.empty());
    EXPECT_EQ(refused, c.refused) << all;
    if (!c.pool) continue;
    const int shown = pressedPlimPixelsShown(level.bytes).plimShown;
    if (c.refused) {
      EXPECT_LT(shown, 600 / 8) << "the game shows the plim the compiler calls hidden";
    } else {
      EXPECT_GT(shown, 600 / 8) << "the game hides the plim the compiler lets be";
    }
  }
}
