// The attack where a player first meets it: in the training's squash
// lesson and in the first district level, a press on a marked unit from
// any cell where the button lights squashes it and leaves the plim clean,
// three times in four or more. Clean means still bright a whole second
// after the landing: a neighbour that walks in on the plim a moment later
// spoils the squash as surely as one waiting where it lands. The plim is
// set on each cell at rest with the units where the level puts them; the
// press comes with the first step that marks a unit, or after a player's
// half second of reaction while the units walk at the plim, and the hands
// stay off through that second, the time a player takes to steer on.
#include <gtest/gtest.h>

#include <sstream>

#include "defaultpkg/Unit.h"
#include "game/GameStepFixture.h"
#include "game/ShippedLevels.h"
#include "game/WorldFixture.h"

namespace {

using namespace world_test;
namespace lf = defaultpkg::levelformat;
using Bytes = std::vector<std::uint8_t>;




int markerAt(int c, int r) { return A::getMarkerInsideGrid(c, r) & 0x7F; }

// The rows of the training's squash lesson: below its trigger, above the
// gates that the third squash opens.
std::pair<int, int> lessonRows() {
  int first = -1, last = -1;
  for (int r = 0; r < A::rowCount; ++r) {
    for (int c = 0; c < A::colCount; ++c) {
      if (markerAt(c, r) == lf::MARKER_WAYPOINT + 3 && first < 0) first = r + 1;
      if (markerAt(c, r) == lf::MARKER_GATE + 5 && last < 0) last = r - 1;
    }
  }
  return {first, last};
}

enum Outcome { kNoMark, kCancelled, kDarkOnLanding, kClean };

// Game steps of 60 ms that make up a whole second after the landing.
constexpr int kStepsInASecond = (1000 + 59) / 60;

// One press from the cell (c, r), the level started afresh, `reaction`
// steps after the button lit.
Outcome pressFrom(GameStep& g, int block, int c, int r, int size, int reaction) {
  startBlock(g, block);
  if (block == 0) A::currentTutorialStep = 7;  // darkened and washed: squash them
  A::plimColor = lf::COLOR_RED;
  A::plimSize = size;
  A::avatar->setLocation(A::getCellCenter(c, r));
  Unit::lastKnownCollisionFreePosition = A::avatar->location;
  A::avatar->stopInstantly();
  g.tick();
  if (!A::targettedSprite) return kNoMark;
  g.ticks(reaction);
  if (A::plimColor == A::COLOR_DARK || !A::targettedSprite) return kNoMark;
  Reference<Sprite> target = A::targettedSprite;
  A::avatar->jumpToTarget();
  for (int t = 0; t < 60 && Unit::jumpTarget; ++t) g.tick();
  if (target->attached || A::plimColor == A::COLOR_DARK) return kCancelled;
  for (int t = 0; t < kStepsInASecond && A::plimColor != A::COLOR_DARK; ++t) g.tick();
  return A::plimColor == A::COLOR_DARK ? kDarkOnLanding : kClean;
}

struct Tally {
  int presses = 0, clean = 0;
  std::string map;  // '.' no mark, 'x' cancelled or missed, 'd' dark within a second of landing, 'o' clean
};

Tally measure(int block, int size, int reaction) {
  GameStep g(shippedBlocks());
  startBlock(g, block);
  int r0 = 0, r1 = A::rowCount - 1;
  if (block == 0) std::tie(r0, r1) = lessonRows();
  const int cols = A::colCount;
  std::vector<std::pair<int, int>> cells;
  for (int r = r0; r <= r1; ++r) {
    for (int c = 0; c < cols; ++c) {
      if (!A::isCollidingCell(c, r)) cells.push_back({c, r});
    }
  }
  Tally t;
  std::vector<std::string> rows(static_cast<size_t>(r1 - r0 + 1), std::string(static_cast<size_t>(cols), ' '));
  for (const auto& [c, r] : cells) {
    const Outcome o = pressFrom(g, block, c, r, size, reaction);
    rows[static_cast<size_t>(r - r0)][static_cast<size_t>(c)] = ".xdo"[o];
    if (o == kNoMark) continue;
    t.presses += 1;
    t.clean += o == kClean;
  }
  std::ostringstream out;
  for (size_t i = 0; i < rows.size(); ++i) out << (r0 + static_cast<int>(i)) << "\t" << rows[i] << "\n";
  t.map = out.str();
  return t;
}

TEST(AttackInShippedLevels, APressOnAMarkedUnitMostlySquashesAndLandsClean) {
  // The training's lesson at the size the pool leaves; the first district
  // level at the sizes a newcomer rolls it with; each at once and after
  // half a second (8 steps), in which a patrol walks most of a cell at the
  // plim and a troop more than one.
  struct Case {
    int block, size, reaction;
  };
  const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 8}, {1, 0, 8}, {1, 1, 8}};
  for (const auto& [block, size, reaction] : cases) {
    SCOPED_TRACE("block " + std::to_string(block) + ", size " + std::to_string(size) + ", pressed " +
                 std::to_string(reaction) + " steps after the button lit");
    const Tally t = measure(block, size, reaction);
    ASSERT_GT(t.presses, 0) << "the button lights somewhere";
    EXPECT_GE(4 * t.clean, 3 * t.presses) << t.clean << " clean landings in " << t.presses << " presses ('o' clean, "
                                          << "'d' darkened within a second of landing, 'x' no squash):\n"
                                          << t.map;
  }
}

}  // namespace
