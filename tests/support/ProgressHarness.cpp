/*
 * Prepares level and high-score tables, then starts a game over them and resets its modes, scores
 * and results. The harness member writes the bundle and makes a first game object, which the
 * constructor replaces once the property file is in place.
 */
#include "support/ProgressHarness.h"

#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/ViewFlowCodes.h"

namespace testsupport {

using defaultpkg::AppQELplim;

std::vector<LevelRow> uniformLevels(LevelRow row) { return std::vector<LevelRow>(17, row); }

std::vector<DbTableSpec> progressTables(const std::vector<LevelRow>& levels,
                                        const std::vector<std::vector<int>>& highScores) {
  std::vector<DbTableSpec> tables = emptyFlowTables();
  std::vector<LevelRow> rows = levels.empty() ? uniformLevels() : levels;
  // This reference points into the vector, so no table may be added while it is in use.
  DbTableSpec& levelTable = tables[defaultpkg::DB_LEVELS];
  levelTable.widths = {2, 2, 2, 2};
  levelTable.rows.clear();
  for (const LevelRow& r : rows) levelTable.rows.push_back({r.timeLimit10s, r.exitScore1000, r.starTime10s, r.starScore1000});
  DbTableSpec& scoreTable = tables[defaultpkg::DB_DEFAULT_HIGH_SCORES];
  scoreTable.widths = {2, 2};
  scoreTable.rows.clear();
  for (int i = 0; i < 20; ++i) {
    if (highScores.empty()) {
      // Row 0 gets 20 and 40, row 19 gets 1 and 2, so both lists descend.
      scoreTable.rows.push_back({20 - i, 2 * (20 - i)});
    } else {
      // Scores given by the caller need at least 20 rows of two values; further rows are ignored.
      scoreTable.rows.push_back({highScores[i][0], highScores[i][1]});
    }
  }
  return tables;
}

ProgressHarness::ProgressHarness(const std::vector<DbTableSpec>& tables, const std::string& properties)
    : game(tables) {
  writeFile(game.host.files.bundleDir(), "plim.cfg", std::vector<std::uint8_t>(properties.begin(), properties.end()));
  // A new game object, so that it reads the property file just written.
  game.app = new RecordingApp();
  game.app->startApp();
  // The level set-up makes this table; these tests count levels without one.
  if (!AppQELplim::buildingsColoredPerColor) {
    AppQELplim::buildingsColoredPerColor = new com::kestrovane::memory::Array<char>(7);
  }
  AppQELplim::initGameModes();
  AppQELplim::initLocalHighScoresAndTrophies();
  AppQELplim::initResultShowing();
}

std::string ProgressHarness::documentsPath(const std::string& name) const {
  return game.host.files.documentsDir() + "/" + name;
}

}  // namespace testsupport
