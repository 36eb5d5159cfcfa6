#pragma once
// The levels: one text source per level (content/levels/NN-name.level)
// compiled into one block of "/levels" and the level's row of the level
// table, with the checks that keep a block inside the world's tables and
// the level playable, and a map picture for review.
//
// Source lines ('#' starts a comment):
//   level N                         the block, 0 the training, 1 to 16
//   db time=T exit=E star_time=S star_score=P
//                                   the level table row (10 s, 1000 points)
//   settings respawn=S exit_gate=G  leech-bot respawn in s, gate opening with the exit
//   areas auto | areas XxY          building areas across and down
//   tile C = void | ground N [variant] | grass | water | building STYLE | raw N
//   marker C = NAME [N] | raw N     see kMarkers in Levels.cpp
//   tiles                           then one line per row, one character a cell
//   markers                         the same size; '.' no marker unless defined
//   landmark L name=N colour=C size=S reward=R parts=STYLE:C,...
//                                   its marker on any cell of a building marks all of it
//   mission M race|paint|colour|battle time=S reward=R reward_time=S
//           texts=START,FAILED,SUCCESS gate=G  and by type:
//           waypoints=W,...  target=T  count=N colour=C  spawn=G enemy=NAME
// Colours by name: blue purple red orange yellow green brown (indices 0 to 6).
#include <cstdint>
#include <string>
#include <vector>

#include "contentc/Model.h"

namespace contentc {

struct LevelRow {
  int time = 0;  // 10 s
  int exit = 0;  // 1000 points
  int starTime = 0;
  int starScore = 0;
};

struct CompiledLevel {
  Location where;
  int block = -1;
  std::string name;  // the source's file name without its directory
  LevelRow row;
  std::vector<std::uint8_t> bytes;  // the block; empty when faulty
  // Bumps that score building points when each grey building is bumped
  // once, row by row from the top (the score estimate's part).
  int scoringBumps = 0;
  // For the map picture.
  int cols = 0;
  int rows = 0;
  std::vector<std::uint8_t> tiles;
  std::vector<std::uint8_t> markers;
};

// Faults go to errors, doubtful cases to warnings; both as file:line.
CompiledLevel compileLevel(const std::string& file, const std::string& text,
                           std::vector<Diagnostic>& errors, std::vector<Diagnostic>& warnings);

// "/levels": the blocks in block order, each with its big-endian 16-bit
// length, then the end mark.
std::vector<std::uint8_t> levelsFile(const std::vector<std::vector<std::uint8_t>>& blocks);

// Every *.level file of dir, compiled; the blocks must run from 0 without a
// gap, each once.
std::vector<CompiledLevel> compileLevelDirectory(const std::string& dir, std::vector<Diagnostic>& errors,
                                                 std::vector<Diagnostic>& warnings);

// Writes the levels' rows into table DB_LEVELS of the model. The table must
// leave those rows 0 (a row is written in one place only), and afterwards
// every row must hold a usable time and exit score.
void applyLevelRows(const std::vector<CompiledLevel>& levels, FlowModel& model,
                    std::vector<Diagnostic>& errors);

// A picture of the level's map: cellSize pixels a cell, ARGB.
struct LevelMap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};
LevelMap drawLevelMap(const CompiledLevel& level, int cellSize = 12);

}  // namespace contentc
