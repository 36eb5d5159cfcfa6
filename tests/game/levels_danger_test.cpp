// Danger the player can do nothing about, in the shipped levels played for
// real: a battle started at its giver by a plim that then stands still,
// the training's wash in the pool beside its corridor, done by a held
// finger, and every pool rolled into and let go in.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "defaultpkg/Unit.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "game/GameStepFixture.h"
#include "game/ShippedLevels.h"
#include "game/WorldFixture.h"

namespace {

using namespace world_test;
namespace lf = defaultpkg::levelformat;
using Bytes = std::vector<std::uint8_t>;




// Game steps of 60 ms in two seconds.
constexpr int kTwoSeconds = (2000 + 59) / 60;

// A world point's place on the screen, with the camera where it is now.
int screenX(long long at) { return A::x(at) / A::PIXEL_SIZE_FP - A::currentAnchorX; }
int screenY(long long at) { return A::y(at) / A::PIXEL_SIZE_FP - A::currentAnchorY; }

// The finger held toward a world point: where a player presses to roll
// there, kept on the screen.
void holdToward(GameStep& g, long long at, bool first) {
  const int x = std::clamp(screenX(at), 4, 315), y = std::clamp(screenY(at), 40, 420);
  if (first) {
    g.press(x, y);
  } else {
    g.moveTo(x, y);
  }
}

struct Start {
  bool reached = false;   // the giver's offer came up
  bool darkened = false;  // darkened in the battle's first two seconds
  std::string unit;       // where the unit that darkened it spawned
};

// The plim of `size`, bright, on the cell beside the giver of mission m
// at (dc, dr) from it, rolled into the giver by a finger held on it; the
// offer accepted (the finger lifted to tap it), then two seconds standing
// still. Without civilians (the world's random numbers may place none)
// no one stands in a walker's way.
Start battleFrom(GameStep& g, int block, int m, Sprite* giverAtStart, int dc, int dr, int size, bool civilians) {
  Start out;
  startBlock(g, block);
  A::hurried = true;  // the level's own hurry message stays out of the way
  for (Sprite* s : World::list()) {
    if (!civilians && s->kind == lf::KIND_CIVILIAN) s->remove();
  }
  Sprite* giver = nullptr;
  for (Sprite* s : World::list()) {
    if (s->kind == lf::KIND_REVOLUTIONARY && s->parameter == lf::MARKER_REVOLUTIONARY + m) giver = s;
  }
  EXPECT_TRUE(giver && giverAtStart);
  if (!giver) return out;
  A::plimColor = lf::COLOR_RED;
  A::plimSize = size;
  A::avatar->setLocation(A::getCellCenter(giver->getCol() + dc, giver->getRow() + dr));
  Unit::lastKnownCollisionFreePosition = A::avatar->location;
  A::avatar->stopInstantly();
  g.tick();
  for (int t = 0; t < 40 && !A::messageWaiting; ++t) {
    holdToward(g, giver->location, t == 0);
    g.tick();
  }
  g.release();
  if (!A::messageWaiting || !g.app->hook_isMissionSpeech() || A::currentMissionId != m) return out;
  for (int t = 0; t < 3 && A::_lastTrigger != defaultpkg::TRIGGER_SPEECH; ++t) g.tick();
  if (A::_lastTrigger != defaultpkg::TRIGGER_SPEECH) return out;
  A::_lastTrigger = -1;
  A::performOperation(51);
  out.reached = A::missionStartTime == A::gameClock && A::plimColor != A::COLOR_DARK;
  if (!out.reached) return out;
  std::map<Sprite*, std::pair<int, int>> from;
  for (Sprite* s : World::list()) {
    if (s->isEnemy()) from[s] = {s->getCol(), s->getRow()};
  }
  for (int t = 0; t < kTwoSeconds && !out.darkened; ++t) {
    g.tick();
    out.darkened = A::plimColor == A::COLOR_DARK;
  }
  if (out.darkened) {
    Sprite* nearest = nullptr;
    long long best = 0;
    for (const auto& [s, at] : from) {
      const long long dx = (A::x(s->location) - A::x(A::avatar->location)) >> 12;
      const long long dy = (A::y(s->location) - A::y(A::avatar->location)) >> 12;
      if (!nearest || dx * dx + dy * dy < best) nearest = s, best = dx * dx + dy * dy;
    }
    if (nearest) out.unit = std::to_string(from[nearest].first) + "," + std::to_string(from[nearest].second);
  }
  return out;
}

// Every battle the levels offer, started at its giver from each side a
// plim can touch it from, at the smallest and the largest size: standing
// still, the plim stays bright through the battle's first two seconds, so
// the player sees the walkers come before they touch it.
TEST(DangerInShippedLevels, ABattleStartedAtItsGiverLeavesAStillPlimBrightForTwoSeconds) {
  GameStep g(shippedBlocks());
  int battles = 0;
  for (int b = 1; b < lf::LEVEL_BLOCK_COUNT; ++b) {
    startBlock(g, b);
    for (int m = 0; m < lf::MAX_MISSIONS; ++m) {
      if (A::missionTypes[m] != lf::MISSION_BATTLE) continue;
      ++battles;
      Sprite* giver = nullptr;
      for (Sprite* s : World::list()) {
        if (s->kind == lf::KIND_REVOLUTIONARY && s->parameter == lf::MARKER_REVOLUTIONARY + m) giver = s;
      }
      ASSERT_NE(giver, nullptr) << "block " << b << ", mission " << m + 1;
      const int gc = giver->getCol(), gr = giver->getRow();
      int started = 0;
      for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
          if ((dc == 0 && dr == 0) || A::isCollidingCell(gc + dc, gr + dr) || !World::cell(gc + dc, gr + dr).empty()) {
            continue;
          }
          for (int size : {0, 3}) {
            for (bool civilians : {true, false}) {
              startBlock(g, b);
              Sprite* again = nullptr;
              for (Sprite* s : World::list()) {
                if (s->kind == lf::KIND_REVOLUTIONARY && s->parameter == lf::MARKER_REVOLUTIONARY + m) again = s;
              }
              const Start s = battleFrom(g, b, m, again, dc, dr, size, civilians);
              started += s.reached;
              EXPECT_FALSE(s.darkened) << "block " << b << ", mission " << m + 1 << ": the plim of size " << size
                                       << " that started the battle from " << gc + dc << "," << gr + dr
                                       << (civilians ? "" : ", no civilians,")
                                       << " is darkened within two seconds by the unit that spawned on " << s.unit;
            }
          }
        }
      }
      EXPECT_GT(started, 0) << "block " << b << ", mission " << m + 1 << ": no side of the giver at " << gc << "," << gr
                            << " starts the battle";
    }
  }
  EXPECT_GE(battles, 7);
}

// The training's washing step, where its words send the player ("Roll back
// to the pool by the corridor"): darkened by a unit in the squash room, the
// plim is rolled back up across the moat into the corridor by a finger held
// up the corridor, and a finger held on the pool beside it (where the
// training's pointer shows) rolls it in: it stops in the water, is washed
// within the time the water takes, and rolled back out by a finger held on
// the corridor it stays clean for two seconds there. The same from every
// corridor cell beside the pool.
TEST(DangerInShippedLevels, TheTrainingsWashIsDoneFromTheCorridorByAHeldFinger) {
  GameStep g(shippedBlocks());
  // The corridor: the open cells between the moat and the jump lesson's
  // trigger; the pool: the water beside it, where giver spot 7 lies.
  startBlock(g, 0);
  int spotC = -1, spotR = -1, triggerR = -1;
  for (int r = 0; r < A::rowCount; ++r) {
    for (int c = 0; c < A::colCount; ++c) {
      const int m = A::getMarkerInsideGrid(c, r) & 0x7F;
      if (m == lf::MARKER_REVOLUTIONARY + 6) spotC = c, spotR = r;
      if (m == lf::MARKER_WAYPOINT + 3 && triggerR < 0) triggerR = r;
    }
  }
  ASSERT_GE(spotC, 0);
  ASSERT_GE(triggerR, 0);
  auto water = [](int c, int r) { return (A::getTile(c, r) & 0xDF) == A::GROUND_WATER; };
  ASSERT_TRUE(water(spotC, spotR)) << "the pointer shows the pool";
  // Every corridor cell on the pool's row, beside the water or further.
  std::vector<int> corridor;
  for (int c = spotC + 1; c < A::colCount; ++c) {
    if (!A::isCollidingCell(c, spotR) && !water(c, spotR)) corridor.push_back(c);
  }
  ASSERT_FALSE(corridor.empty());
  // The moat between the corridor and the squash room: the water rows below
  // the corridor; the room begins under it.
  int moatTop = spotR + 1;
  while (moatTop < A::rowCount && !water(corridor.front(), moatTop)) ++moatTop;
  int roomTop = moatTop;
  while (roomTop < A::rowCount && water(corridor.front(), roomTop)) ++roomTop;
  ASSERT_LT(roomTop, A::rowCount) << "no moat below the corridor";
  ASSERT_GE(roomTop - moatTop, 2) << "the moat is " << roomTop - moatTop << " row deep";
  // Where the plim starts: the squash room's two rows under the moat, and
  // the corridor's cells on the pool's row.
  std::vector<std::pair<int, int>> starts;
  for (int r : {roomTop, roomTop + 1}) {
    for (int c = 0; c < A::colCount; ++c) {
      if (water(c, moatTop) && !A::isCollidingCell(c, r) && !water(c, r)) starts.push_back({c, r});
    }
  }
  ASSERT_FALSE(starts.empty()) << "no squash room under the moat";
  for (int c : corridor) starts.push_back({c, spotR});
  for (int size : {0, 1}) {
    for (auto [c, r] : starts) {
      SCOPED_TRACE("the plim of size " + std::to_string(size) + " from column " + std::to_string(c) + ", row " +
                   std::to_string(r));
      startBlock(g, 0);
      A::currentTutorialStep = 7;  // the jump lesson begun, the plim darkened
      A::plimColor = A::COLOR_DARK;
      A::plimSize = size;
      A::avatar->setLocation(A::getCellCenter(c, r));
      Unit::lastKnownCollisionFreePosition = A::avatar->location;
      A::avatar->stopInstantly();
      g.tick();
      if (r >= roomTop) {
        // Back across the moat: the finger held up the corridor, above the
        // plim, until the plim is in the corridor.
        holdToward(g, A::getCellCenter(c, spotR), true);
        int t = 0;
        for (; t < 60 && A::avatar->getRow() >= moatTop; ++t) g.tick();
        ASSERT_LT(A::avatar->getRow(), moatTop) << "the held finger does not bring the plim back across the moat";
        EXPECT_EQ(A::plimColor, A::COLOR_DARK) << "the crossing alone does not wash";
      }
      const long long spot = A::getCellCenter(spotC, spotR);
      // The finger goes down on the pool (or moves onto it) and stays there.
      holdToward(g, spot, r < roomTop);
      int t = 0;
      for (; t < 60 && !A::isAvatarOnWater(); ++t) g.tick();
      ASSERT_TRUE(A::isAvatarOnWater()) << "the held finger rolls the plim into the pool";
      // It stays in the water, held, until it is washed.
      int wet = 0;
      for (t = 0; t < 60 && A::plimColor == A::COLOR_DARK; ++t) {
        g.tick();
        wet += A::isAvatarOnWater();
        ASSERT_TRUE(A::isAvatarOnWater())
            << "the plim rolls out of the pool before it is washed, on " << A::avatar->getCol() << ","
            << A::avatar->getRow() << " after " << (t + 1) * 60 << " ms";
      }
      EXPECT_NE(A::plimColor, A::COLOR_DARK) << "washed in the pool";
      EXPECT_GT(wet, 0);
      g.release();
      g.tick();
      // Out again by a finger held on the corridor, and clean there.
      const long long back = A::getCellCenter(corridor.back(), spotR);
      holdToward(g, back, true);
      for (t = 0; t < 40 && A::isAvatarOnWater(); ++t) g.tick();
      EXPECT_FALSE(A::isAvatarOnWater()) << "the plim rolls back out";
      g.release();
      for (t = 0; t < kTwoSeconds; ++t) {
        g.tick();
        ASSERT_NE(A::plimColor, A::COLOR_DARK) << "darkened again on " << A::avatar->getCol() << ","
                                               << A::avatar->getRow() << " " << (t + 1) * 60 << " ms after it came out";
      }
      EXPECT_GE(A::avatar->getRow(), triggerR + 1);
    }
  }
}

// Every pool the plim reaches in the shipped levels, rolled into from the
// street by a finger held toward it from three cells back, the finger
// lifted as the plim touches the water (as a player does who wants to
// wash): the water brakes it to a stop inside the pool, where it is washed,
// and no unit of the level, walking up to the pool's edge meanwhile,
// darkens it again in the two seconds after. A pool one cell deep is
// rolled through and the plim stops beyond it; a unit at the edge of a
// small pool reaches the plim in it. The civilians, who stop a walking
// unit they stand in the way of, are left out.
TEST(DangerInShippedLevels, APlimRolledIntoAnyPoolAndLetGoStopsInTheWaterAndComesOutClean) {
  GameStep g(shippedBlocks());
  int entries = 0;
  for (int b = 0; b < lf::LEVEL_BLOCK_COUNT; ++b) {
    startBlock(g, b);
    const int w = A::colCount, h = A::rowCount;
    auto water = [](int c, int r) { return (A::getTile(c, r) & 0xDF) == A::GROUND_WATER; };
    const std::vector<int> reached = cellsReached([](int c, int r) { return !A::isCollidingCell(c, r); });
    std::vector<bool> rolled(static_cast<size_t>(w * h), false);
    for (const int u : reached) rolled[static_cast<size_t>(u)] = true;
    // Each way into the water: a dry street cell and the water cell beside
    // it, with two more street cells behind in a line to roll up on.
    struct Entry {
      int c, r, dc, dr;
    };
    std::vector<Entry> ways;
    for (const int u : reached) {
      const int c = u % w, r = u / w;
      if (water(c, r)) continue;
      for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        if (!water(c + dc, r + dr)) continue;
        // No gate, bot, unit or giver in the way.
        bool room = true;
        for (int k = 0; k <= 2; ++k) {
          const int x = c - k * dc, y = r - k * dr;
          room = room && x >= 0 && y >= 0 && x < w && y < h && rolled[static_cast<size_t>(x + y * w)] && !water(x, y);
          for (Sprite* s : room ? World::cell(x, y) : std::vector<Sprite*>{}) {
            room = room && (s->kind == lf::KIND_CIVILIAN || s->kind == lf::KIND_LETTER);
          }
          // A giver's touch reaches beside it and stops the plim dead, and
          // a unit or a vehicle beside the way is run into.
          for (int gy = y - 1; gy <= y + 1 && room; ++gy) {
            for (int gx = x - 1; gx <= x + 1 && room; ++gx) {
              for (Sprite* s : World::cell(gx, gy)) room = room && s->kind != lf::KIND_REVOLUTIONARY && !s->isEnemy();
            }
          }
        }
        if (room) ways.push_back({c, r, dc, dr});
      }
    }
    for (const Entry& e : ways) {
      for (int size : {0, 3}) {
        startBlock(g, b);
        for (Sprite* s : World::list()) {
          if (s->kind == lf::KIND_CIVILIAN) s->remove();
        }
        A::plimColor = A::COLOR_DARK;
        A::plimSize = size;
        A::avatar->setLocation(A::getCellCenter(e.c - 2 * e.dc, e.r - 2 * e.dr));
        Unit::lastKnownCollisionFreePosition = A::avatar->location;
        A::avatar->stopInstantly();
        g.tick();
        ++entries;
        g.press(GameStep::screenX() + 100 * e.dc, GameStep::screenY() + 100 * e.dr);
        int t = 0;
        for (; t < 40 && !A::isAvatarOnWater(); ++t) g.tick();
        g.release();
        if (!A::isAvatarOnWater()) {
          ADD_FAILURE() << "block " << b << ": the plim of size " << size << " rolled from " << e.c - 2 * e.dc << ","
                        << e.r - 2 * e.dr << " does not reach the water beside " << e.c << "," << e.r;
          continue;
        }
        for (t = 0; t < 3 * kTwoSeconds / 2 && A::plimColor == A::COLOR_DARK && A::isAvatarOnWater(); ++t) g.tick();
        EXPECT_TRUE(A::isAvatarOnWater() && A::plimColor != A::COLOR_DARK)
            << "block " << b << ": the plim of size " << size << " rolled into the water from " << e.c << "," << e.r
            << " and let go " << (A::isAvatarOnWater() ? "is not washed" : "rolls out of it") << ", on "
            << A::avatar->getCol() << "," << A::avatar->getRow();
        if (A::plimColor == A::COLOR_DARK) continue;
        for (t = 0; t < kTwoSeconds && A::plimColor != A::COLOR_DARK; ++t) g.tick();
        EXPECT_NE(A::plimColor, A::COLOR_DARK)
            << "block " << b << ": the plim of size " << size << " washed in the water it rolled into from " << e.c
            << "," << e.r << " is darkened again on " << A::avatar->getCol() << "," << A::avatar->getRow() << " after "
            << t * 60 << " ms";
      }
    }
  }
  EXPECT_GT(entries, 0);
}

}  // namespace
