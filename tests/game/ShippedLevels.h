// The shipped levels as the game loads them, compiled from content/levels
// with the tests, and a block started the way the player meets it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/GameStepFixture.h"
#include "game/WorldFixture.h"

namespace world_test {

inline const std::string kShippedLevels = std::string(PLIM_TEST_DATA_DIR) + "/../../content/levels";

// The game's level blocks by block number.
inline std::vector<std::vector<std::uint8_t>> shippedBlocks() {
  std::vector<contentc::Diagnostic> errors, warnings;
  const auto levels = contentc::compileLevelDirectory(kShippedLevels, errors, warnings);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front().text());
  std::vector<std::vector<std::uint8_t>> blocks(defaultpkg::levelformat::LEVEL_BLOCK_COUNT);
  for (const auto& l : levels) blocks.at(static_cast<size_t>(l.block)) = l.bytes;
  return blocks;
}

// The training in its own mode, the districts as revolution levels.
inline void startBlock(GameStep& g, int b) {
  if (b == 0) {
    g.start(0, 0, 0);
  } else {
    g.start(1, (b - 1) / 4, (b - 1) % 4);
  }
}

}  // namespace world_test
