// The rules met on the bundle's own training level, headless through the
// real game step: an enemy of the fourth room darkens the plim, the pool
// washes the dark off, and the landmark of the last room is coloured once.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "game/GameStepFixture.h"

namespace {

using namespace world_test;

std::vector<std::uint8_t> bundleLevels() {
  std::ifstream in(std::string(PLIM_BUILD_DIR) + "/bundle/levels", std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The first cell, row by row, whose marker byte is code.
std::pair<int, int> findMarker(int code) {
  for (int r = 0; r < A::rowCount; ++r) {
    for (int c = 0; c < A::colCount; ++c) {
      if (A::getMarkerInsideGrid(c, r) == code) return {c, r};
    }
  }
  return {-1, -1};
}

Reference<Sprite> nearestEnemy() {
  Reference<Sprite> best;
  long long bestD = 0;
  for (Reference<Sprite> s = A::_firstSprite; s; s = s->getNextAttached()) {
    if (s->kind != defaultpkg::levelformat::KIND_GRIX_PATROL && s->kind != defaultpkg::levelformat::KIND_GRIX_TROOP) {
      continue;
    }
    const long long dx = s->x - A::avatar->x;
    const long long dy = s->y - A::avatar->y;
    if (!best || dx * dx + dy * dy < bestD) {
      best = s;
      bestD = dx * dx + dy * dy;
    }
  }
  return best;
}

TEST(Training, EnemiesWaterAndTheLandmark) {
  const auto file = bundleLevels();
  ASSERT_GT(file.size(), 4u);
  GameStep g({});
  testsupport::writeFile(g.host.files.bundleDir(), "levels", file);
  g.start(0, 0, 0);
  A::scoreRequiredToExit = 1000000;
  g.tick();
  ASSERT_GT(A::_lastEnemy, 0);

  // Put the red plim two cells above the first patrol of the squash
  // lesson: the nearest walker comes and darkens the plim.
  A::plimColor = A::COLOR_RED;
  A::avatar->initializePlim(2, 49, 0);
  Reference<Sprite> enemy = nearestEnemy();
  ASSERT_TRUE(enemy);
  const long long start = enemy->location;
  for (int i = 0; i < 60 && A::plimColor != A::COLOR_DARK; ++i) g.tick();
  EXPECT_EQ(A::plimColor, A::COLOR_DARK);
  EXPECT_NE(enemy->location, start) << "it walked";

  // The pool washes the dark off after two seconds.
  int c = -1, r = -1;
  for (int row = 0; row < A::rowCount && c < 0; ++row) {
    for (int col = 0; col < A::colCount; ++col) {
      if ((A::getTile(col, row) & 0xDF) == A::GROUND_WATER && row > 30) {
        c = col;
        r = row;
        break;
      }
    }
  }
  ASSERT_GE(c, 0);
  A::avatar->initializePlim(c, r, 0);
  for (int i = 0; i < 40 && A::plimColor == A::COLOR_DARK; ++i) {
    A::avatar->initializePlim(c, r, 0);  // held in the pool
    g.tick();
  }
  EXPECT_EQ(A::plimColor, A::COLOR_NONE);

  // The landmark: a red plim of any size colours it once, for its reward.
  const auto [lc, lr] = findMarker(defaultpkg::levelformat::MARKER_LANDMARK);
  ASSERT_GE(lc, 0);
  A::plimColor = A::COLOR_RED;
  const int before = A::levelScore;
  A::tickNumber += 1;
  A::plimCollidedToBuilding(lc, lr, A::getTile(lc, lr), true);
  EXPECT_TRUE(A::landmarkColored[0]);
  EXPECT_EQ(A::levelScore - before, 5000);
  EXPECT_EQ(A::getTile(lc, lr) & A::TILE_COLOR_MASK, A::COLOR_RED);
  A::tickNumber += 1;
  A::plimCollidedToBuilding(lc, lr, A::getTile(lc, lr), true);
  EXPECT_EQ(A::levelScore - before, 5000) << "paid once";
}

}  // namespace
