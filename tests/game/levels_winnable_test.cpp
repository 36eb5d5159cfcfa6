// The shipped levels can be won: every battle sends walkers and is won by
// squashing them, and wherever walking enemies
// can darken the plim before the way on is open, water to wash in can be
// reached.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "defaultpkg/Unit.h"
#include "game/GameStepFixture.h"
#include "game/ShippedLevels.h"

namespace {

using namespace world_test;
namespace lf = defaultpkg::levelformat;



constexpr int kRevolutionBlocks = 16;

void startRevolutionBlock(GameStep& g, int block) {
  g.start(1, (block - 1) / 4, (block - 1) % 4);
  g.tick();
}

bool walks(int kind) { return kind == lf::KIND_GRIX_PATROL || kind == lf::KIND_GRIX_TROOP; }

TEST(WinnableLevels, EveryBattleIsWonBySquashingWhatItSends) {
  GameStep g(shippedBlocks());
  int battles = 0;
  for (int block = 1; block <= kRevolutionBlocks; ++block) {
    SCOPED_TRACE("block " + std::to_string(block));
    startRevolutionBlock(g, block);
    for (int m = 0; m < lf::MAX_MISSIONS; ++m) {
      if (A::missionTypes[m] != lf::MISSION_BATTLE) continue;
      ++battles;
      long long giver = -1;
      for (Sprite* s : World::list()) {
        if (s->kind == lf::KIND_REVOLUTIONARY && s->parameter == lf::MARKER_REVOLUTIONARY + m) giver = s->location;
      }
      ASSERT_NE(giver, -1);
      A::currentMissionId = m;
      g.app->hook_acceptMission();
      const int group = A::battleSpawningMarkers[m] - lf::MARKER_BATTLE_SPAWN;
      std::vector<Sprite*> sent;
      for (Sprite* s : World::list()) {
        if (s->isEnemy() && s->parameter == group) sent.push_back(s);
      }
      ASSERT_FALSE(sent.empty());
      // Squashed as the landing of the jump attack removes its target;
      // only walkers count, for the battle and for the revolution's tally.
      const int tally = A::totalGrixAgentsSquashed;
      for (Sprite* s : sent) {
        EXPECT_TRUE(walks(s->kind)) << "a battle sends kind " << int(s->kind);
        Reference<Sprite>(s)->remove();
      }
      EXPECT_TRUE(A::missionCompleted) << "mission " << m + 1 << " of enemy kind " << A::battleGrixTypes[m] + 9;
      EXPECT_EQ(A::totalGrixAgentsSquashed, tally + static_cast<int>(sent.size()));
      // The next battle of the level starts from a clean clock.
      A::missionStartTime = -1;
      A::missionCompleted = false;
    }
  }
  EXPECT_GT(battles, 0);
}

// The cells reachable from the plim's start, gates other than `open`
// standing; true in `water` when one of them is water.
struct Region {
  std::vector<bool> in;
  bool water = false;
  bool holds(int c, int r) const { return c >= 0 && r >= 0 && c < A::colCount && r < A::rowCount && in[c + r * A::colCount]; }
};

bool gateStands(int c, int r, const std::set<int>& open) {
  const int m = A::getMarkerInsideGrid(c, r) & 0x7F;
  if (m < lf::MARKER_GATE || m >= lf::MARKER_GATE + 8 || open.count(m - lf::MARKER_GATE + 1)) return false;
  for (Sprite* s : World::cell(c, r)) {
    if (s->kind == lf::KIND_GATE_A || s->kind == lf::KIND_GATE_B) return true;
  }
  return false;
}

Region reachable(const std::set<int>& open) {
  Region out;
  const int w = A::colCount;
  out.in.assign(static_cast<size_t>(w * A::rowCount), false);
  const auto passes = [&](int c, int r) { return !A::isCollidingCell(c, r) && !gateStands(c, r, open); };
  for (const int u : cellsReached(passes)) {
    out.in[static_cast<size_t>(u)] = true;
    if ((A::getTile(u % w, u / w) & lf::TILE_TYPE_MASK) == lf::GROUND_WATER) out.water = true;
  }
  return out;
}

// A dark plim takes no paint until water washes it, so before the exit
// opens every stretch that walking enemies can reach needs water, unless
// a race (won dark) opens the way on from there.
TEST(WinnableLevels, WalkersNeverDarkenThePlimWhereNoWaterCanBeReached) {
  GameStep g(shippedBlocks());
  for (int block = 1; block <= kRevolutionBlocks; ++block) {
    SCOPED_TRACE("block " + std::to_string(block));
    startRevolutionBlock(g, block);
    std::set<int> open;
    for (;;) {
      const Region region = reachable(open);
      bool walkers = false;
      for (Sprite* s : World::list()) walkers = walkers || (walks(s->kind) && region.holds(s->getCol(), s->getRow()));
      // The missions whose givers stand in reach, and the gates they open.
      std::set<int> gates;
      bool race = false;
      for (Sprite* s : World::list()) {
        if (s->kind != lf::KIND_REVOLUTIONARY || !region.holds(s->getCol(), s->getRow())) continue;
        const int m = s->parameter - lf::MARKER_REVOLUTIONARY;
        const int type = A::missionTypes[m];
        if (type == lf::MISSION_BATTLE) walkers = true;
        const int gate = A::afterMissionOpenGates[m];
        if (gate >= 1 && !open.count(gate)) {
          gates.insert(gate);
          race = race || type == lf::MISSION_RACE;
        }
      }
      EXPECT_TRUE(region.water || !walkers || race)
          << "walkers reach the plim with the gates open so far (" << open.size() << ") and no water does";
      if (gates.empty()) break;
      open.insert(gates.begin(), gates.end());
    }
  }
}

}  // namespace
