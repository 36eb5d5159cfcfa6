// Game modes, level blocks and settings, unlocking and the revolution
// position: the predicates and operations the menus run, and the progress
// rules a finished level applies.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "support/ProgressHarness.h"

using defaultpkg::AppQELplim;
using defaultpkg::DB_LEVELS;
using testsupport::LevelRow;
using testsupport::ProgressHarness;

namespace {

constexpr int TRAINING = AppQELplim::GAME_MODE_TRAINING;
constexpr int REVOLUTION = AppQELplim::GAME_MODE_REVOLUTION;
constexpr int FREE_SPLASH = AppQELplim::GAME_MODE_FREE_SPLASH;

// Each level row tells its block: exit score = block + 1, time = block + 6.
std::vector<LevelRow> numberedLevels() {
  // Seventeen rows, for block 0, which training uses, and blocks 1 to 16, which the other modes
  // reach as four districts of four levels. No two rows share an exit score, so a score read from
  // the wrong row cannot pass for the right one.
  std::vector<LevelRow> rows;
  for (int b = 0; b < 17; ++b) rows.push_back({b + 6, b + 1, 3, 20 + b});
  return rows;
}

// Writes the selection straight into the game's statics, with no hook and no check of what is
// unlocked. The revolution position is a separate pair of fields and stays as it was, so a test
// that needs it must set it too.
void select(int mode, int district, int level) {
  AppQELplim::currentGameMode = mode;
  AppQELplim::currentDistrict = district;
  AppQELplim::currentLevel = level;
}

// Turns an unlock table into the set of its true indices, so one comparison catches a stray unlock
// as well as a missing one. An index is district * 4 + level: 9 is district 2, level 1, and 15 is
// the last level.
std::set<int> unlocked(const com::kestrovane::memory::ArrayReference<bool>& table) {
  std::set<int> s;
  for (int i = 0; i < 16; ++i) {
    if (table[i]) s.insert(i);
  }
  return s;
}

TEST(LevelSettings, TheLevelBlockSelectsTheRowAndTheSettingsAreApplied) {
  ProgressHarness h(testsupport::progressTables(numberedLevels()));
  struct Case {
    int mode, district, level, block;
  };
  // Training reads block 0. The other two modes share the blocks after it, at 1 + district * 4 +
  // level: district 2, level 1 gives 1 + 8 + 1 = 10, and district 3, level 3 gives 16.
  const Case cases[] = {
      {TRAINING, 0, 0, 0},    {REVOLUTION, 0, 0, 1},   {FREE_SPLASH, 0, 0, 1}, {REVOLUTION, 2, 1, 10},
      {FREE_SPLASH, 2, 1, 10}, {REVOLUTION, 3, 3, 16}, {FREE_SPLASH, 1, 3, 8},
  };
  for (const Case& c : cases) {
    select(c.mode, c.district, c.level);
    // A score left over from an earlier level, so that the zero expected below can only come from
    // setLevelSettings.
    AppQELplim::levelScore = 1234;
    AppQELplim::setLevelSettings(7000, 3, 99);
    EXPECT_EQ(AppQELplim::scoreRequiredToExit, AppQELplim::readDatabase(DB_LEVELS, c.block, 1) * 1000)
        << c.mode << " " << c.district << " " << c.level;
    // The check above compares against the table itself; this one pins the row by its own number.
    // Block 10, for instance, must give 11 * 1000 = 11000.
    EXPECT_EQ(AppQELplim::scoreRequiredToExit, (c.block + 1) * 1000);
    EXPECT_EQ(AppQELplim::leechBotRespawnTime, 7000);
    EXPECT_EQ(AppQELplim::exitGateNumber, 3);
    EXPECT_EQ(AppQELplim::levelScore, 0);
  }
}

TEST(GameModes, AResetLocksEverythingAndClearsTheHistory) {
  ProgressHarness h(testsupport::progressTables(numberedLevels()));
  // Every field the reset is expected to clear first gets a value it must not have afterwards;
  // otherwise the checks could pass on the state the harness starts with.
  for (int i = 0; i < 16; ++i) {
    AppQELplim::unlockedRevolutionLevels[i] = true;
    AppQELplim::unlockedFreeSplashLevels[i] = true;
  }
  for (int b = 0; b < 17; ++b) AppQELplim::levelStars[b] = 31;
  for (int k = 0; k < 5; ++k) {
    AppQELplim::lastFreeSplashColors[k] = 3;
    AppQELplim::lastFreeSplahsLevelScores[k] = 500;
  }
  select(FREE_SPLASH, 2, 3);
  AppQELplim::revolutionExist = true;
  AppQELplim::currentRevolutionDistrict = 1;
  AppQELplim::currentRevolutionLevel = 2;
  // Remembers which table object is in place, so the comparison after the reset tells clearing the
  // table from replacing it.
  auto firstUnlockTable = AppQELplim::unlockedRevolutionLevels.object;

  AppQELplim::initGameModes();
  EXPECT_EQ(AppQELplim::unlockedRevolutionLevels.object, firstUnlockTable);  // reused, not made again
  EXPECT_TRUE(unlocked(AppQELplim::unlockedRevolutionLevels).empty());
  EXPECT_TRUE(unlocked(AppQELplim::unlockedFreeSplashLevels).empty());
  // The reference score is the sum of column 3 over all seventeen blocks, block 0 included, with
  // the table holding thousands of points.
  int starScores = 0;
  for (int b = 0; b < 17; ++b) {
    EXPECT_EQ(AppQELplim::levelStars[b], 0);
    starScores += AppQELplim::readDatabase(DB_LEVELS, b, 3) * 1000;
  }
  EXPECT_EQ(AppQELplim::revolution80PercentScore, starScores);
  for (int k = 0; k < 5; ++k) {
    // The mask makes the check independent of the element's sign: a stored byte of 0xFF may read
    // back as 255 or as -1, and both give 255 here.
    EXPECT_EQ(AppQELplim::lastFreeSplashColors[k] & 0xFF, 255);
    EXPECT_EQ(AppQELplim::lastFreeSplahsLevelScores[k], 0);
  }
  EXPECT_EQ(AppQELplim::currentGameMode, TRAINING);
  EXPECT_EQ(AppQELplim::currentDistrict, 0);
  EXPECT_EQ(AppQELplim::currentLevel, 0);
  // -1 for both fields means there is no revolution position, which is distinct from district 0,
  // level 0, a real level.
  EXPECT_EQ(AppQELplim::currentRevolutionDistrict, -1);
  EXPECT_EQ(AppQELplim::currentRevolutionLevel, -1);
  EXPECT_FALSE(AppQELplim::revolutionExist);
}

TEST(GameModes, ChoosingAModeSelectsItsHighestUnlockedLevel) {
  ProgressHarness h;
  struct Case {
    bool revolution;       // which mode is chosen
    std::set<int> ownTable;    // unlocked indices of that mode's table
    std::set<int> otherTable;  // of the other mode's table
    int district, level;   // expected selection, from (1, 1) before
  };
  // The highest index decides and is split back into district and level: 6 is 4 + 2, so (1, 2),
  // and 9 is 2 * 4 + 1, so (2, 1). Lower unlocked indices make no difference.
  const Case cases[] = {
      {false, {6}, {}, 1, 2},
      {false, {}, {}, 1, 1},          // nothing unlocked: the selection stays
      {false, {}, {15}, 1, 1},        // the other mode's table does not count
      {true, {0, 6, 9}, {}, 2, 1},
      {true, {0, 3, 4}, {15}, 1, 0},  // district 1 beats district 0's level 3
      {true, {15}, {}, 3, 3},
  };
  for (const Case& c : cases) {
    // Locks both tables again, so that no case inherits the unlocks of the one before.
    AppQELplim::initGameModes();
    // These are references to the game's own tables, so the writes through them below are what the
    // hooks see.
    auto own = c.revolution ? AppQELplim::unlockedRevolutionLevels : AppQELplim::unlockedFreeSplashLevels;
    auto other = c.revolution ? AppQELplim::unlockedFreeSplashLevels : AppQELplim::unlockedRevolutionLevels;
    for (int i : c.ownTable) own[i] = true;
    for (int i : c.otherTable) other[i] = true;
    // Starting from (1, 1) rather than (0, 0) tells a selection that was kept from one that was
    // reset. The mode starts as training, which neither hook may leave in place.
    select(TRAINING, 1, 1);
    if (c.revolution) {
      h.game.app->hook_setGameModeRevolution();
    } else {
      h.game.app->hook_setGameModeFreeSplash();
    }
    EXPECT_EQ(AppQELplim::currentGameMode, c.revolution ? REVOLUTION : FREE_SPLASH);
    EXPECT_EQ(AppQELplim::currentDistrict, c.district) << c.revolution << " " << *c.ownTable.begin();
    EXPECT_EQ(AppQELplim::currentLevel, c.level);
  }
}

TEST(GameModes, AvailabilityReadsTheTableOfTheModeAndTheTrainingMixesThem) {
  ProgressHarness h;
  auto& app = *h.game.app;
  struct Case {
    int mode;
    bool revolutionUnlocked, freeSplashUnlocked;
    bool district, level;
  };
  // District 2, level 1: the district's first level (index 8) and the level
  // (index 9) unlocked together in the one table named.
  const Case cases[] = {
      {REVOLUTION, true, false, true, true},    {REVOLUTION, false, true, false, false},
      {FREE_SPLASH, true, false, false, false}, {FREE_SPLASH, false, true, true, true},
      {TRAINING, true, false, true, false},     {TRAINING, false, true, false, true},
  };
  for (const Case& c : cases) {
    AppQELplim::initGameModes();
    select(c.mode, 2, 1);
    AppQELplim::unlockedRevolutionLevels[8] = AppQELplim::unlockedRevolutionLevels[9] = c.revolutionUnlocked;
    AppQELplim::unlockedFreeSplashLevels[8] = AppQELplim::unlockedFreeSplashLevels[9] = c.freeSplashUnlocked;
    EXPECT_EQ(app.hook_isDistrictAvailable(), c.district) << c.mode << c.revolutionUnlocked;
    EXPECT_EQ(app.hook_isLevelAvailable(), c.level) << c.mode << c.revolutionUnlocked;
  }
  // The district is judged by its first level only.
  AppQELplim::initGameModes();
  // Index 9 is unlocked without index 8, the first of district 2, so the level is available inside
  // a district that is not.
  select(REVOLUTION, 2, 1);
  AppQELplim::unlockedRevolutionLevels[9] = true;
  EXPECT_FALSE(app.hook_isDistrictAvailable());
  EXPECT_TRUE(app.hook_isLevelAvailable());
}

TEST(GameModes, PredicatesAndOperationsOfTheMenus) {
  ProgressHarness h;
  auto& app = *h.game.app;
  select(FREE_SPLASH, 3, 3);
  EXPECT_TRUE(app.hook_isLastLevel());
  EXPECT_TRUE(app.hook_isFreeSplash());
  EXPECT_FALSE(app.hook_isTrainingMode());
  // The district is still the last one, so the level alone must make the answer false.
  AppQELplim::currentLevel = 2;
  EXPECT_FALSE(app.hook_isLastLevel());

  h.game.app->hook_setTrainingMission();  // the mode only
  EXPECT_TRUE(app.hook_isTrainingMode());
  EXPECT_EQ(AppQELplim::currentDistrict, 3);
  EXPECT_EQ(AppQELplim::currentLevel, 2);
  // Unlike the mission hook above, this one also moves the selection to the first level.
  h.game.app->hook_setGameModeTraining();
  EXPECT_EQ(AppQELplim::currentDistrict, 0);
  EXPECT_EQ(AppQELplim::currentLevel, 0);

  AppQELplim::revolutionExist = true;
  AppQELplim::revolutionGameScore = 5000;
  AppQELplim::revolutionStartBlock = 6;
  // A position different from the current selection of (0, 0), so the two checks after the hook
  // show that it copied the position over.
  AppQELplim::currentRevolutionDistrict = 2;
  AppQELplim::currentRevolutionLevel = 3;
  EXPECT_TRUE(app.hook_isRevolutionSaved());
  EXPECT_FALSE(app.hook_isFirstRevolutionMission());
  h.game.app->hook_setNextRevolutionMission();
  EXPECT_EQ(AppQELplim::currentDistrict, 2);
  EXPECT_EQ(AppQELplim::currentLevel, 3);

  h.game.app->hook_resetRevolutionGame();
  EXPECT_FALSE(app.hook_isRevolutionSaved());
  EXPECT_TRUE(app.hook_isFirstRevolutionMission());
  EXPECT_EQ(AppQELplim::revolutionGameScore, 0);
  EXPECT_EQ(AppQELplim::revolutionStartBlock, 0);
  // The first level of a district counts only in the revolution mode.
  EXPECT_FALSE(app.hook_isRevolutionFirstBlockInDistrict());
  // Only the mode changes between the two checks, so the position left by the reset already counts
  // as a district's first level and the mode alone was missing.
  AppQELplim::currentGameMode = REVOLUTION;
  EXPECT_TRUE(app.hook_isRevolutionFirstBlockInDistrict());
  AppQELplim::currentRevolutionLevel = 1;
  EXPECT_FALSE(app.hook_isRevolutionFirstBlockInDistrict());

  // A failed level satisfies the second predicate only while the mode is revolution; passing
  // depends on levelCompleted.
  AppQELplim::levelCompleted = false;
  EXPECT_FALSE(app.hook_isLevelPassed());
  EXPECT_TRUE(app.hook_isLevelFailedAndRevolutionMode());
  AppQELplim::currentGameMode = FREE_SPLASH;
  EXPECT_FALSE(app.hook_isLevelFailedAndRevolutionMode());
  AppQELplim::levelCompleted = true;
  EXPECT_TRUE(app.hook_isLevelPassed());

  // Entering the status screen must store the current tick as the start of its animation, so the
  // tick is given a recognisable value.
  AppQELplim::gameTick = 4321;
  h.game.app->hook_enterRevolutionStatus();
  EXPECT_EQ(AppQELplim::revolutionStatusAnimationTick, 4321);
}

// A finished level without buildings: the count adds nothing, so only the
// progress rules act.
void finishLevel(int mode, int district, int level, bool completed, bool endGame) {
  select(mode, district, level);
  // In a revolution game the position must match the level being played, because the next position
  // is expected one step on from it. The other modes leave it at the -1, -1 that initGameModes
  // sets.
  if (mode == REVOLUTION) {
    AppQELplim::currentRevolutionDistrict = district;
    AppQELplim::currentRevolutionLevel = level;
  }
  AppQELplim::totalBuildingCount = 0;
  AppQELplim::levelCompleted = completed;
  AppQELplim::calculateLevelResults(endGame);
}

TEST(Progress, FinishedLevelsUnlockTheNextOnes) {
  ProgressHarness h;
  struct Case {
    const char* what;
    int mode, district, level;
    bool completed, endGame;
    std::set<int> revolution, freeSplash;  // unlocked afterwards, from nothing
    bool revolutionExists;
    int nextDistrict, nextLevel;  // the revolution position afterwards
  };
  // A completed level unlocks index district * 4 + level + 1, so revolution (1, 3) unlocks 8,
  // which is (2, 0). Revolution unlocks in both tables, free splash only in its own. After the
  // last level there is no next index: revolution unlocks 15 itself, keeps its position and ends
  // the game, while free splash unlocks nothing. Ending the game early unlocks nothing even when
  // the level is completed.
  const Case cases[] = {
      {"training", TRAINING, 0, 0, true, false, {0}, {0}, false, -1, -1},
      {"training failed", TRAINING, 0, 0, false, false, {}, {}, false, -1, -1},
      {"revolution level", REVOLUTION, 0, 1, true, false, {2}, {2}, true, 0, 2},
      {"revolution district end", REVOLUTION, 1, 3, true, false, {8}, {8}, true, 2, 0},
      {"revolution last level", REVOLUTION, 3, 3, true, false, {15}, {15}, false, 3, 3},
      {"revolution failed", REVOLUTION, 1, 1, false, false, {}, {}, false, 1, 1},
      {"revolution ended", REVOLUTION, 1, 1, true, true, {}, {}, false, 1, 1},
      {"free splash level", FREE_SPLASH, 0, 1, true, false, {}, {2}, false, -1, -1},
      {"free splash district end", FREE_SPLASH, 2, 3, true, false, {}, {12}, false, -1, -1},
      {"free splash last level", FREE_SPLASH, 3, 3, true, false, {}, {}, false, -1, -1},
      {"free splash failed", FREE_SPLASH, 0, 1, false, false, {}, {}, false, -1, -1},
  };
  for (const Case& c : cases) {
    AppQELplim::initGameModes();
    finishLevel(c.mode, c.district, c.level, c.completed, c.endGame);
    EXPECT_EQ(unlocked(AppQELplim::unlockedRevolutionLevels), c.revolution) << c.what;
    EXPECT_EQ(unlocked(AppQELplim::unlockedFreeSplashLevels), c.freeSplash) << c.what;
    EXPECT_EQ(AppQELplim::revolutionExist, c.revolutionExists) << c.what;
    EXPECT_EQ(AppQELplim::currentRevolutionDistrict, c.nextDistrict) << c.what;
    EXPECT_EQ(AppQELplim::currentRevolutionLevel, c.nextLevel) << c.what;
  }
}

TEST(Progress, ARevolutionGameRunsFromItsFirstCompletedLevelToItsLast) {
  ProgressHarness h;
  // The score adds up over the whole game, so it has to start from zero for the running total
  // below to hold.
  AppQELplim::revolutionGameScore = 0;
  for (int i = 0; i < 16; ++i) {
    int district = i / 4;
    int level = i % 4;
    // The game does not exist while its first level is being played; completing that level creates
    // it. It then lasts until the sixteenth is completed, which the check after the loop covers.
    EXPECT_EQ(AppQELplim::revolutionExist, i > 0) << i;
    select(REVOLUTION, district, level);
    AppQELplim::currentRevolutionDistrict = district;
    AppQELplim::currentRevolutionLevel = level;
    AppQELplim::levelScore = 100;
    AppQELplim::levelCompleted = true;
    AppQELplim::totalBuildingCount = 0;
    h.game.app->hook_calculateLevelResults();
    EXPECT_EQ(AppQELplim::revolutionGameScore, 100 * (i + 1));
  }
  EXPECT_FALSE(AppQELplim::revolutionExist);
  // Levels 0 to 14 each unlock the one after them, and level 15 unlocks itself again, which gives
  // indices 1 to 15. Index 0 is opened by completing the training, which is not played here.
  EXPECT_EQ(unlocked(AppQELplim::unlockedRevolutionLevels).size(), 15u);  // all but the first
  EXPECT_FALSE(AppQELplim::unlockedRevolutionLevels[0]);
}

}  // namespace
