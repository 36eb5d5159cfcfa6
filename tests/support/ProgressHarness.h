#pragma once
// A started game over "/db" tables that hold the level and high-score tables,
// with the progress, results and scores reset as the start-up resets them.
#include <string>
#include <vector>

#include "support/DatabaseFixture.h"
#include "support/GameHarness.h"

namespace testsupport {

struct LevelRow {
  int timeLimit10s;
  int exitScore1000;
  int starTime10s;
  int starScore1000;
};

// The view-flow tables, group tables of zeros, 17 level rows and 20 rows of
// default high scores (list 0 and list 1, in thousands, descending).
std::vector<DbTableSpec> progressTables(const std::vector<LevelRow>& levels = {},
                                        const std::vector<std::vector<int>>& highScores = {});

// Every level row the same unless given; high scores 20..1 and 40..2 (x1000)
// unless given.
std::vector<LevelRow> uniformLevels(LevelRow row = {18, 8, 12, 14});

class ProgressHarness {
 public:
  // properties: the application property file, written before the game
  // object reads it.
  explicit ProgressHarness(const std::vector<DbTableSpec>& tables = progressTables(),
                           const std::string& properties = "MIDlet-Data-Size: 4096\n");
  GameHarness game;

  // The path of a file in the saved-data folder.
  std::string documentsPath(const std::string& name) const;
};

}  // namespace testsupport
