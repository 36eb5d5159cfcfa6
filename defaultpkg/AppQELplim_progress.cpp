// Game modes, level settings and progress; level results, stars, high scores
// and trophies.
//
// The modes choose which level is played and which unlock table the menus
// read; the count of a finished level adds its bonuses, earns stars and
// trophies, keeps records and high-score lists and applies the progress
// rules that unlock the next level.
#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/DbFormat.h"
#include "defaultpkg/formats/SaveFormat.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;

// Progress.
int AppQELplim::currentGameMode = 0;
int AppQELplim::currentDistrict = 0;
int AppQELplim::currentLevel = 0;
ArrayReference<bool> AppQELplim::unlockedRevolutionLevels;
ArrayReference<bool> AppQELplim::unlockedFreeSplashLevels;
bool AppQELplim::revolutionExist = false;
int AppQELplim::currentRevolutionDistrict = 0;
int AppQELplim::currentRevolutionLevel = 0;
int AppQELplim::revolutionGameScore = 0;
int AppQELplim::revolutionStartBlock = 0;
ArrayReference<char> AppQELplim::lastFreeSplashColors;
ArrayReference<int> AppQELplim::lastFreeSplahsLevelScores;
ArrayReference<char> AppQELplim::levelStars;
int AppQELplim::revolution80PercentScore = 0;
int AppQELplim::revolutionStatusAnimationTick = 0;
int AppQELplim::leechBotRespawnTime = 0;
int AppQELplim::exitGateNumber = 0;
int AppQELplim::scoreRequiredToExit = 0;

// Results.
int AppQELplim::newStarsEarned = 0;
ArrayReference<char> AppQELplim::resultType;
ArrayReference<int> AppQELplim::resultBonus;
ArrayReference<int> AppQELplim::resultShowStarTimes;
int AppQELplim::resultIndex = 0;
int AppQELplim::currentResultTotalScore = 0;
ArrayReference<int> AppQELplim::levelHighScores;
ArrayReference<int> AppQELplim::levelRecordTimes;
ArrayReference<ArrayReference<int>> AppQELplim::highScoresLists;
int AppQELplim::newHighScoreIndex = 0;
bool AppQELplim::newHighscoreToBeViewed = false;
ArrayReference<bool> AppQELplim::trophiesGained;
ArrayReference<bool> AppQELplim::newTrophiesEarned;
bool AppQELplim::newTrophiesToBeViewed = false;
int AppQELplim::totalGrixAgentsSquashed = 0;

namespace {

using App = AppQELplim;

constexpr int LEVEL_BLOCKS = save::LEVEL_BLOCK_COUNT;
constexpr int LEVEL_INDICES = save::LEVEL_INDEX_COUNT;
constexpr int TROPHIES = save::TROPHY_COUNT;
constexpr int LIST_ENTRIES = save::HIGH_SCORE_ENTRY_COUNT;
constexpr int HISTORY = save::FREE_SPLASH_HISTORY_COUNT;
constexpr int COLORS = save::COLOR_COUNT;
constexpr int NO_COLOR = save::NO_COLOR;
constexpr int EMPTY_ROW = 255;
constexpr int ALL_STARS = App::STAR_COMPLETED | App::STAR_ALL_PAINTED | App::STAR_ALL_MISSIONS | App::STAR_TIME |
                          App::STAR_SCORE;
constexpr int PLAYER_MARK = static_cast<int>(0x80000000u);
constexpr int SCORE_BITS = 0x7FFFFFFF;

constexpr int LEVEL_TIME = 0;        // 10 s
constexpr int LEVEL_EXIT_SCORE = 1;  // 1000 points
constexpr int LEVEL_STAR_TIME = 2;   // 10 s
constexpr int LEVEL_STAR_SCORE = 3;  // 1000 points
constexpr int TABLE_TIME_MS = 10000;
constexpr int TABLE_POINTS = 1000;

// The tables checked at start-up hold a row for every level block and every
// list entry the record keeps.
static_assert(dbformat::LEVEL_ROWS == LEVEL_BLOCKS && dbformat::LEVEL_COLUMNS == LEVEL_STAR_SCORE + 1);
static_assert(dbformat::HIGH_SCORE_ROWS == LIST_ENTRIES && dbformat::HIGH_SCORE_COLUMNS == save::HIGH_SCORE_LIST_COUNT);

constexpr int HIGH_SCORE_LIST_FREE_SPLASH = 0;
constexpr int HIGH_SCORE_LIST_REVOLUTION = 1;

// A value of the level or high-score table; 0 while "/db" has no such
// table, row or column, so progress can be reset before the tables are
// loaded.
int tableValue(int table, int row, int column) {
  if (!App::_dbTables || table >= App::_dbTables->length || !App::_dbTables[table]) return 0;
  if (column >= App::_dbRowSizes[table] || row >= App::_getRowCount(table)) return 0;
  return App::readDatabase(table, row, column);
}

int starCount(int stars) {
  int n = 0;
  for (int bits = stars & ALL_STARS; bits != 0; bits &= bits - 1) ++n;
  return n;
}

void selectHighestUnlocked(const ArrayReference<bool>& unlocked) {
  for (int district = 3; district >= 0; --district) {
    for (int level = 3; level >= 0; --level) {
      if (unlocked[district * 4 + level]) {
        App::currentDistrict = district;
        App::currentLevel = level;
        return;
      }
    }
  }
}

void unlockInBothModes(int index) {
  App::unlockedRevolutionLevels[index] = true;
  App::unlockedFreeSplashLevels[index] = true;
}

// Completed revolution level: the position moves to the next level, and the
// game ends after the last one.
void applyRevolutionProgress() {
  App::revolutionExist = true;
  if (App::currentRevolutionLevel < 3) {
    ++App::currentRevolutionLevel;
  } else if (App::currentRevolutionDistrict < 3) {
    ++App::currentRevolutionDistrict;
    App::currentRevolutionLevel = 0;
  } else {
    App::revolutionExist = false;
  }
  unlockInBothModes(App::currentRevolutionDistrict * 4 + App::currentRevolutionLevel);
}

// The block after the current level, when there is one.
void applyFreeSplashProgress() {
  int next = App::currentDistrict * 4 + App::currentLevel + 1;
  if (next <= LEVEL_INDICES - 1) App::unlockedFreeSplashLevels[next] = true;
}

void addResultRow(int type, int value) {
  for (int i = 0; i < App::RESULT_ROW_COUNT; ++i) {
    if ((App::resultType[i] & 0xFF) == EMPTY_ROW) {
      App::resultType[i] = static_cast<char>(type);
      App::resultBonus[i] = value;
      return;
    }
  }
}

void earnTrophy(int trophy) {
  if (App::trophiesGained[trophy]) return;
  App::newTrophiesEarned[trophy] = true;
  App::trophiesGained[trophy] = true;
  App::newTrophiesToBeViewed = true;
}

// Trophies earned by reaching each of three thresholds, highest first.
void earnByThresholds(int value, const int (&thresholds)[3], const int (&trophies)[3]) {
  for (int i = 0; i < 3; ++i) {
    if (value >= thresholds[i]) earnTrophy(trophies[i]);
  }
}

void earnStar(int block, int star, int row) {
  if (App::levelStars[block] & star) return;
  App::levelStars[block] = static_cast<char>(App::levelStars[block] | star);
  App::newStarsEarned |= star;
  addResultRow(row, 0);
}

// Counters may go below 0, so the bytes are signed. Before the first level
// is set up there are no counters (a view flow from a damaged "/db" may count
// a level that never ran): nothing was coloured.
int coloredBuildings(int color) {
  if (!App::buildingsColoredPerColor) return 0;
  return static_cast<signed char>(App::buildingsColoredPerColor[color]);
}

int paintedPercent() { return App::paintedBuildingTilesCount * 100 / App::totalBuildingTilesCount; }

}  // namespace

void AppQELplim::_initStatics_progress() {
  currentGameMode = 0;
  currentDistrict = 0;
  currentLevel = 0;
  // The menus read these before the first reset of the progress.
  unlockedRevolutionLevels = new Array<bool>(LEVEL_INDICES);
  unlockedFreeSplashLevels = new Array<bool>(LEVEL_INDICES);
  revolutionExist = false;
  currentRevolutionDistrict = 0;
  currentRevolutionLevel = 0;
  revolutionGameScore = 0;
  revolutionStartBlock = 0;
  revolution80PercentScore = 0;
  revolutionStatusAnimationTick = 0;
  leechBotRespawnTime = 0;
  exitGateNumber = 0;
  scoreRequiredToExit = 0;

  newStarsEarned = 0;
  resultType = new Array<char>(RESULT_ROW_COUNT);
  resultBonus = new Array<int>(RESULT_ROW_COUNT);
  resultShowStarTimes = new Array<int>(RESULT_ROW_COUNT);
  resultIndex = 0;
  currentResultTotalScore = 0;
  newHighScoreIndex = 0;
  newHighscoreToBeViewed = false;
  trophiesGained = new Array<bool>(TROPHIES);
  newTrophiesEarned = new Array<bool>(TROPHIES);
  newTrophiesToBeViewed = false;
  totalGrixAgentsSquashed = 0;
}

void AppQELplim::_releaseStatics_progress() {
  unlockedRevolutionLevels.release();
  unlockedFreeSplashLevels.release();
  lastFreeSplashColors.release();
  lastFreeSplahsLevelScores.release();
  levelStars.release();
  resultType.release();
  resultBonus.release();
  resultShowStarTimes.release();
  levelHighScores.release();
  levelRecordTimes.release();
  highScoresLists.release();
  trophiesGained.release();
  newTrophiesEarned.release();
}

// ---------------------------------------------------------------------------
// Game modes and level settings

void AppQELplim::initGameModes() {
  if (!unlockedRevolutionLevels) unlockedRevolutionLevels = new Array<bool>(LEVEL_INDICES);
  if (!unlockedFreeSplashLevels) unlockedFreeSplashLevels = new Array<bool>(LEVEL_INDICES);
  if (!levelStars) levelStars = new Array<char>(LEVEL_BLOCKS);
  if (!lastFreeSplashColors) lastFreeSplashColors = new Array<char>(HISTORY);
  if (!lastFreeSplahsLevelScores) lastFreeSplahsLevelScores = new Array<int>(HISTORY);

  for (int i = 0; i < LEVEL_INDICES; ++i) {
    unlockedRevolutionLevels[i] = false;
    unlockedFreeSplashLevels[i] = false;
  }
  revolution80PercentScore = 0;
  for (int block = 0; block < LEVEL_BLOCKS; ++block) {
    levelStars[block] = 0;
    revolution80PercentScore += tableValue(DB_LEVELS, block, LEVEL_STAR_SCORE) * TABLE_POINTS;
  }
  for (int k = 0; k < HISTORY; ++k) {
    lastFreeSplashColors[k] = static_cast<char>(NO_COLOR);
    lastFreeSplahsLevelScores[k] = 0;
  }
  currentDistrict = 0;
  currentLevel = 0;
  currentGameMode = GAME_MODE_TRAINING;
  currentRevolutionDistrict = -1;
  currentRevolutionLevel = -1;
  revolutionExist = false;
}

// The third value of the level's settings command has no effect.
void AppQELplim::setLevelSettings(int leechBotRespawnTimeMs, int exitGate, int) {
  leechBotRespawnTime = leechBotRespawnTimeMs;
  exitGateNumber = exitGate;
  int block = getLevelBlockNumber();
  updateTimeLeft(tableValue(DB_LEVELS, block, LEVEL_TIME) * TABLE_TIME_MS, false);
  scoreRequiredToExit = tableValue(DB_LEVELS, block, LEVEL_EXIT_SCORE) * TABLE_POINTS;
  resetLevelScore();
}

void AppQELplim::hook_resetRevolutionGame() {
  revolutionExist = false;
  currentRevolutionDistrict = 0;
  currentRevolutionLevel = 0;
  revolutionGameScore = 0;
  revolutionStartBlock = 0;
}

void AppQELplim::hook_setGameModeRevolution() {
  currentGameMode = GAME_MODE_REVOLUTION;
  selectHighestUnlocked(unlockedRevolutionLevels);
}

// A campaign that was never begun has no position (-1 after a reset of the
// modes); a view flow from a damaged "/db" may still continue it, and the
// selection then stays where it is rather than leave the levels.
void AppQELplim::hook_setNextRevolutionMission() {
  if (currentRevolutionDistrict < 0 || currentRevolutionDistrict > 3 || currentRevolutionLevel < 0 ||
      currentRevolutionLevel > 3) {
    return;
  }
  currentDistrict = currentRevolutionDistrict;
  currentLevel = currentRevolutionLevel;
}

void AppQELplim::hook_enterRevolutionStatus() { revolutionStatusAnimationTick = gameTick; }

void AppQELplim::hook_setGameModeFreeSplash() {
  currentGameMode = GAME_MODE_FREE_SPLASH;
  selectHighestUnlocked(unlockedFreeSplashLevels);
}

void AppQELplim::hook_setTrainingMission() { currentGameMode = GAME_MODE_TRAINING; }

void AppQELplim::hook_setGameModeTraining() {
  currentGameMode = GAME_MODE_TRAINING;
  currentDistrict = 0;
  currentLevel = 0;
}

// The training reads the revolution table for a district and the free
// splash table for a level.
bool AppQELplim::hook_isDistrictAvailable() {
  const ArrayReference<bool>& unlocked =
      currentGameMode == GAME_MODE_FREE_SPLASH ? unlockedFreeSplashLevels : unlockedRevolutionLevels;
  return unlocked[currentDistrict * 4];
}

bool AppQELplim::hook_isLevelAvailable() {
  const ArrayReference<bool>& unlocked =
      currentGameMode == GAME_MODE_REVOLUTION ? unlockedRevolutionLevels : unlockedFreeSplashLevels;
  return unlocked[currentDistrict * 4 + currentLevel];
}

bool AppQELplim::hook_isTrainingMode() { return currentGameMode == GAME_MODE_TRAINING; }

bool AppQELplim::hook_isLastLevel() { return currentDistrict == 3 && currentLevel == 3; }

bool AppQELplim::hook_isRevolutionSaved() { return revolutionExist; }

bool AppQELplim::hook_isFirstRevolutionMission() {
  return currentRevolutionDistrict == 0 && currentRevolutionLevel == 0;
}

bool AppQELplim::hook_isRevolutionFirstBlockInDistrict() {
  return currentGameMode == GAME_MODE_REVOLUTION && currentRevolutionLevel == 0;
}

bool AppQELplim::hook_isFreeSplash() { return currentGameMode == GAME_MODE_FREE_SPLASH; }

bool AppQELplim::hook_isLevelPassed() { return levelCompleted; }

bool AppQELplim::hook_isLevelFailedAndRevolutionMode() {
  return !levelCompleted && currentGameMode == GAME_MODE_REVOLUTION;
}

// ---------------------------------------------------------------------------
// Scores, records, lists and trophies

void AppQELplim::initLocalHighScoresAndTrophies() {
  revolutionGameScore = 0;
  if (!trophiesGained) trophiesGained = new Array<bool>(TROPHIES);
  if (!newTrophiesEarned) newTrophiesEarned = new Array<bool>(TROPHIES);
  if (!levelHighScores) levelHighScores = new Array<int>(LEVEL_BLOCKS);
  if (!levelRecordTimes) levelRecordTimes = new Array<int>(LEVEL_BLOCKS);
  if (!highScoresLists) {
    highScoresLists = new Array<ArrayReference<int>>(save::HIGH_SCORE_LIST_COUNT);
    for (int list = 0; list < save::HIGH_SCORE_LIST_COUNT; ++list) highScoresLists[list] = new Array<int>(LIST_ENTRIES);
  }
  for (int list = 0; list < save::HIGH_SCORE_LIST_COUNT; ++list) {
    for (int i = 0; i < LIST_ENTRIES; ++i) {
      highScoresLists[list][i] = tableValue(DB_DEFAULT_HIGH_SCORES, i, list) * TABLE_POINTS;
    }
  }
  for (int t = 0; t < TROPHIES; ++t) {
    trophiesGained[t] = false;
    newTrophiesEarned[t] = false;
  }
  newTrophiesToBeViewed = false;
  totalGrixAgentsSquashed = 0;
  for (int block = 0; block < LEVEL_BLOCKS; ++block) {
    levelHighScores[block] = 0;
    levelRecordTimes[block] = tableValue(DB_LEVELS, block, LEVEL_TIME) * TABLE_TIME_MS;
  }
  newHighscoreToBeViewed = false;
  resetLevelScore();
}

void AppQELplim::setHighScore(int list, int score) {
  ArrayReference<int> entries = highScoresLists[list];
  // Just below the lowest entry strictly greater: a new score goes above an
  // equal older one.
  int position = LIST_ENTRIES;
  while (position > 0 && score >= (entries[position - 1] & SCORE_BITS)) --position;
  if (position < LIST_ENTRIES) {
    for (int i = LIST_ENTRIES - 1; i > position; --i) entries[i] = entries[i - 1];
    entries[position] = score | PLAYER_MARK;
  }
  newHighscoreToBeViewed = true;
  if (list != HIGH_SCORE_LIST_REVOLUTION) return;
  bool allPlayers = true;
  for (int i = 0; i < 10; ++i) {
    if (entries[i] & PLAYER_MARK) {
      if (i == 0) earnTrophy(10);
      earnTrophy(11);
    } else {
      allPlayers = false;
    }
    if (i == 9 && allPlayers) earnTrophy(9);
  }
}

// ---------------------------------------------------------------------------
// The count of a finished level

void AppQELplim::initResultShowing() {
  int now = getGlobalTime();
  for (int i = 0; i < RESULT_ROW_COUNT; ++i) {
    resultType[i] = static_cast<char>(EMPTY_ROW);
    resultBonus[i] = 0;
    resultShowStarTimes[i] = now + 500 + 5000 * i;
  }
  resultIndex = -1;
  currentResultTotalScore = levelScore;
}

void AppQELplim::updateFreeSplashLevelData() {
  for (int k = HISTORY - 1; k > 0; --k) {
    lastFreeSplashColors[k] = lastFreeSplashColors[k - 1];
    lastFreeSplahsLevelScores[k] = lastFreeSplahsLevelScores[k - 1];
  }
  int dominant = 0;
  for (int c = 1; c < COLORS; ++c) {
    if (coloredBuildings(c) > coloredBuildings(dominant)) dominant = c;
  }
  lastFreeSplashColors[0] = static_cast<char>(dominant);
}

void AppQELplim::calculateLevelResults(bool endGame) {
  if (Instance) Instance->hook_stopGameLogic();
  if (currentGameMode == GAME_MODE_FREE_SPLASH && levelCompleted) updateFreeSplashLevelData();
  countLevelFinalScore(endGame);
  if (!levelCompleted && !endGame) return;

  if (currentGameMode == GAME_MODE_REVOLUTION) {
    revolutionGameScore += levelScore;
    // Only a game that goes on stops here; an ended game's total still
    // enters the list, although the game is marked ended only afterwards.
    if (!endGame) {
      applyRevolutionProgress();
      if (revolutionExist) return;
    }
    ArrayReference<int> list = highScoresLists[HIGH_SCORE_LIST_REVOLUTION];
    if (revolutionGameScore >= (list[LIST_ENTRIES - 1] & SCORE_BITS)) {
      setHighScore(HIGH_SCORE_LIST_REVOLUTION, revolutionGameScore);
      newHighScoreIndex |= NEW_HIGH_SCORE_REVOLUTION_SCORE;
    }
  } else if (currentGameMode == GAME_MODE_FREE_SPLASH) {
    lastFreeSplahsLevelScores[0] = levelScore;
    int sum = 0;
    for (int k = 0; k < HISTORY; ++k) sum += lastFreeSplahsLevelScores[k];
    ArrayReference<int> list = highScoresLists[HIGH_SCORE_LIST_FREE_SPLASH];
    if (sum >= (list[LIST_ENTRIES - 1] & SCORE_BITS)) {
      setHighScore(HIGH_SCORE_LIST_FREE_SPLASH, sum);
      newHighScoreIndex |= NEW_HIGH_SCORE_FREE_SPLASH_SCORE;
    }
    applyFreeSplashProgress();
  } else if (!endGame) {
    unlockInBothModes(0);
  }
}

void AppQELplim::countLevelFinalScore(bool endGame) {
  initResultShowing();
  newStarsEarned = 0;
  // The result texts tell this count's new high scores, not older ones.
  newHighScoreIndex = 0;
  if (currentGameMode == GAME_MODE_TRAINING || totalBuildingCount <= 0) return;
  int block = getLevelBlockNumber();

  int timeBonus = timeLeftMs / 100;
  levelScore += timeBonus;

  // How evenly the colours are spread, 0 to 100, in steps of 20 a tenth
  // more score once a fifth of the building tiles is painted.
  int most = 0;
  for (int c = 0; c < COLORS; ++c) most = max(most, coloredBuildings(c));
  int balance = 0;
  if (most > 0) {
    int sum = 0;
    for (int c = 0; c < COLORS; ++c) sum += coloredBuildings(c) * 100 / most;
    balance = sum / COLORS;
  }
  int k = 0;
  int colorBonus = 0;
  if (totalBuildingTilesCount > 0 && paintedPercent() > 19) {
    k = balance / 20;
    colorBonus = levelScore * k / 10;
    if (k > 0) levelScore += colorBonus;
  }

  int starBonus = 0;
  if (currentGameMode == GAME_MODE_REVOLUTION) {
    if (!endGame) {
      earnStar(block, STAR_COMPLETED, RESULT_STAR_COMPLETED);
      // No building tiles count as not all painted rather than a division
      // by zero.
      if (totalBuildingTilesCount > 0 && paintedPercent() > 99) {
        earnStar(block, STAR_ALL_PAINTED, RESULT_STAR_ALL_PAINTED);
      }
      if (revolutionaryMissionsUncompleted == 0) earnStar(block, STAR_ALL_MISSIONS, RESULT_STAR_ALL_MISSIONS);
      if (timeUsedMs < tableValue(DB_LEVELS, block, LEVEL_STAR_TIME) * TABLE_TIME_MS) {
        earnStar(block, STAR_TIME, RESULT_STAR_TIME);
      }
      if (levelScore >= tableValue(DB_LEVELS, block, LEVEL_STAR_SCORE) * TABLE_POINTS) {
        earnStar(block, STAR_SCORE, RESULT_STAR_SCORE);
      }
    }
    int stars = starCount(levelStars[block]);
    int multiplier = stars >= 2 ? stars + 10 : 10;
    int newScore = levelScore * multiplier / 10;
    starBonus = newScore - levelScore;
    levelScore = newScore;
  }

  int varietyColors = 0;
  int varietyBonus = 0;
  if (currentGameMode == GAME_MODE_FREE_SPLASH) {
    bool seen[COLORS] = {};
    for (int i = 0; i < HISTORY; ++i) {
      int color = lastFreeSplashColors[i] & 0xFF;
      if (color < COLORS && !seen[color]) {
        seen[color] = true;
        ++varietyColors;
      }
    }
    if (varietyColors >= 2) {
      varietyBonus = levelScore * (2 * varietyColors - 2) / 10;
      levelScore += varietyBonus;
    }
  }

  if (levelCompleted && timeUsedMs < levelRecordTimes[block]) {
    levelRecordTimes[block] = timeUsedMs;
    addResultRow(RESULT_RECORD_TIME, 0);
  }
  if (timeBonus > 0) addResultRow(RESULT_TIME_BONUS, timeBonus);
  if (k > 0 && colorBonus > 0) addResultRow(RESULT_COLOR_BALANCE_BONUS, colorBonus);
  if (varietyColors >= 2 && varietyBonus > 0) addResultRow(RESULT_VARIETY_BONUS, varietyBonus);
  if (starBonus > 0) addResultRow(RESULT_STAR_BONUS, starBonus);
  if (levelCompleted) {
    levelHighScores[block] = max(levelHighScores[block], levelScore);
    if (levelHighScores[block] == levelScore) addResultRow(RESULT_LEVEL_BEST, 0);
  }

  if (currentGameMode == GAME_MODE_REVOLUTION) {
    addResultRow(RESULT_REVOLUTION_TOTAL, levelScore);
    int total = 0;
    int fewest = 5;
    for (int b = 1; b < LEVEL_BLOCKS; ++b) {
      int stars = starCount(levelStars[b]);
      total += stars;
      fewest = min(fewest, stars);
    }
    earnByThresholds(total * 100 / 80, {80, 50, 30}, {3, 4, 5});
    if (total > 5) earnTrophy(15);
    if (fewest > 0) earnTrophy(2);
    if (fewest > 2) earnTrophy(1);
    if (fewest == 5) earnTrophy(0);
  } else {
    addResultRow(RESULT_FREE_SPLASH_TOTAL, levelScore);
    earnByThresholds(levelScore, {150000, 80000, 40000}, {12, 13, 14});
  }
  earnByThresholds(totalGrixAgentsSquashed, {100, 50, 20}, {6, 7, 8});
}

void AppQELplim::hook_calculateLevelResults() { calculateLevelResults(false); }

void AppQELplim::hook_calculateLevelResultsAndEndGame() {
  hook_stopGameLogic();
  calculateLevelResults(true);
  revolutionExist = false;
}

// ---------------------------------------------------------------------------
// Showing the rows

// The rows are read only between these two: a view flow from a damaged "/db"
// may tick the results before a row was prepared, or prepare one more than
// there are; the count then waits for the next row or stays on the last.
void AppQELplim::hook_prepareNextResult() {
  if (resultIndex + 1 >= RESULT_ROW_COUNT) return;
  if (resultIndex >= 0) currentResultTotalScore += resultBonus[resultIndex];
  ++resultIndex;
  resultShowStarTimes[resultIndex] = getGlobalTime();
  refreshCommands();
}

void AppQELplim::hook_tickLevelResult() {
  bool shown = resultIndex >= 0 && resultIndex < RESULT_ROW_COUNT;
  if ((!shown || getGlobalTime() - resultShowStarTimes[resultIndex] > 4999) && hook_isMoreResults()) {
    _lastTrigger = TRIGGER_NEXT_RESULT;
  }
}

bool AppQELplim::hook_isMoreResults() {
  return resultIndex >= -1 && resultIndex + 1 <= RESULT_ROW_COUNT - 1 &&
         (resultType[resultIndex + 1] & 0xFF) != EMPTY_ROW;
}

bool AppQELplim::hook_isTrophiesEarned() {
  for (int t = 0; t < TROPHIES; ++t) {
    if (newTrophiesEarned[t]) return true;
  }
  return false;
}

}  // namespace defaultpkg
