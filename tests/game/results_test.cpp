// The count of a finished level: bonuses in their order, stars, records,
// result rows, high-score lists and trophies.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <utility>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "support/ProgressHarness.h"

using defaultpkg::AppQELplim;
using defaultpkg::DB_LEVELS;
using testsupport::LevelRow;
using testsupport::ProgressHarness;

namespace {

constexpr int REVOLUTION = AppQELplim::GAME_MODE_REVOLUTION;
constexpr int FREE_SPLASH = AppQELplim::GAME_MODE_FREE_SPLASH;
constexpr int PLAYER = INT_MIN;  // bit 31

using Rows = std::vector<std::pair<int, int>>;

Rows resultRows() {
  Rows rows;
  for (int i = 0; i < AppQELplim::RESULT_ROW_COUNT; ++i) {
    int type = AppQELplim::resultType[i] & 0xFF;
    if (type != 255) rows.push_back({type, AppQELplim::resultBonus[i]});
  }
  return rows;
}

std::set<int> newTrophies() {
  std::set<int> s;
  for (int t = 0; t < 16; ++t) {
    if (AppQELplim::newTrophiesEarned[t]) s.insert(t);
  }
  return s;
}

void clearTrophies() {
  for (int t = 0; t < 16; ++t) AppQELplim::trophiesGained[t] = AppQELplim::newTrophiesEarned[t] = false;
}

// The worked level: 30 s left, a quarter of 400 building tiles painted, four
// buildings of every colour, 10,000 points; the star time and score far out
// of reach and a mission left, so only the completion star can come.
struct Level {
  int mode = REVOLUTION;
  int district = 0;
  int level = 0;
  int score = 10000;
  int timeLeftMs = 30000;
  int timeUsedMs = 200000;
  int paintedTiles = 100;
  int buildingTiles = 400;
  int buildings = 28;
  std::vector<int> colored = {4, 4, 4, 4, 4, 4, 4};
  int missionsLeft = 1;
  bool completed = true;
};

void setUpLevel(const Level& l) {
  AppQELplim::currentGameMode = l.mode;
  AppQELplim::currentDistrict = l.district;
  AppQELplim::currentLevel = l.level;
  AppQELplim::currentRevolutionDistrict = l.district;
  AppQELplim::currentRevolutionLevel = l.level;
  AppQELplim::levelScore = l.score;
  AppQELplim::timeLeftMs = l.timeLeftMs;
  AppQELplim::timeUsedMs = l.timeUsedMs;
  AppQELplim::paintedBuildingTilesCount = l.paintedTiles;
  AppQELplim::totalBuildingTilesCount = l.buildingTiles;
  AppQELplim::totalBuildingCount = l.buildings;
  for (int c = 0; c < 7; ++c) AppQELplim::buildingsColoredPerColor[c] = static_cast<char>(l.colored[c]);
  AppQELplim::revolutionaryMissionsUncompleted = l.missionsLeft;
  AppQELplim::levelCompleted = l.completed;
}

// Star time 0 and star score 99,000 for every level unless changed.
std::vector<LevelRow> hardStars() { return testsupport::uniformLevels({30, 8, 0, 99}); }

TEST(LevelResults, TheWorkedLevelGetsItsTimeAndColourBonusesInOrder) {
  ProgressHarness h(testsupport::progressTables(hardStars()));
  setUpLevel(Level{});
  h.game.app->hook_calculateLevelResults();
  // 10,000 + 300 for the time; an even spread gives k = 5, half the score.
  EXPECT_EQ(AppQELplim::levelScore, 15450);
  EXPECT_EQ(resultRows(), (Rows{{AppQELplim::RESULT_STAR_COMPLETED, 0},
                                {AppQELplim::RESULT_RECORD_TIME, 0},
                                {AppQELplim::RESULT_TIME_BONUS, 300},
                                {AppQELplim::RESULT_COLOR_BALANCE_BONUS, 5150},
                                {AppQELplim::RESULT_LEVEL_BEST, 0},
                                {AppQELplim::RESULT_REVOLUTION_TOTAL, 15450}}));
  EXPECT_EQ(AppQELplim::newStarsEarned, AppQELplim::STAR_COMPLETED);
  EXPECT_EQ(AppQELplim::levelStars[1], AppQELplim::STAR_COMPLETED);
  EXPECT_EQ(AppQELplim::levelHighScores[1], 15450);
  EXPECT_EQ(AppQELplim::levelRecordTimes[1], 200000);
  EXPECT_EQ(AppQELplim::revolutionGameScore, 15450);
  // The rows start from the score before the bonuses.
  EXPECT_EQ(AppQELplim::currentResultTotalScore, 10000);
}

TEST(LevelResults, TheColourBalanceNeedsAFifthPaintedAndAnEvenSpread) {
  ProgressHarness h(testsupport::progressTables(hardStars()));
  struct Case {
    int painted;  // of 400 tiles
    std::vector<int> colored;
    int bonus;  // of 10,000 (no time left)
  };
  const Case cases[] = {
      {100, {4, 4, 4, 4, 4, 4, 4}, 5000},
      {79, {4, 4, 4, 4, 4, 4, 4}, 0},      // 19 %: too little painted
      {80, {4, 4, 4, 4, 4, 4, 4}, 5000},   // 20 %
      {399, {8, 0, 0, 0, 0, 0, 0}, 0},     // one colour: f = 14, k = 0
      {399, {3, 3, 3, 0, 0, 0, 0}, 2000},  // f = 42, k = 2
      // Each colour's share truncates on its own: 100 + 55 + 3 x 88 = 419,
      // f = 59, k = 2; dividing the sum once would give 422, 60 and 3.
      {399, {9, 0, 0, 5, 8, 8, 8}, 2000},
      {399, {0, 0, 0, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    Level l;
    l.timeLeftMs = 0;
    l.paintedTiles = c.painted;
    l.colored = c.colored;
    setUpLevel(l);
    AppQELplim::levelStars[1] = 0;
    AppQELplim::calculateLevelResults(false);
    EXPECT_EQ(AppQELplim::levelScore, 10000 + c.bonus) << c.painted << " " << c.colored[0] << c.colored[1];
  }
}

TEST(LevelResults, StarsAreEarnedOnceAndTwoOrMoreMultiplyTheScore) {
  // Star time 120 s, star score 14,000.
  ProgressHarness h(testsupport::progressTables(testsupport::uniformLevels({30, 8, 12, 14})));
  struct Case {
    const char* what;
    int heldBefore;
    int timeUsedMs, missionsLeft, paintedTiles;
    int newStars;
    int score;  // 15,450 before the stars
  };
  const int C = AppQELplim::STAR_COMPLETED, P = AppQELplim::STAR_ALL_PAINTED, M = AppQELplim::STAR_ALL_MISSIONS,
            T = AppQELplim::STAR_TIME, S = AppQELplim::STAR_SCORE;
  const Case cases[] = {
      // The score star is judged after the time and colour bonuses: 10,000
      // alone would not reach 14,000.
      {"completed and score: 12/10", 0, 200000, 1, 100, C | S, 15450 * 12 / 10},
      {"all five: 15/10", 0, 119999, 0, 400, C | P | M | T | S, 15450 * 15 / 10},
      {"time just missed", 0, 120000, 1, 100, C | S, 18540},
      {"painted needs all", 0, 200000, 1, 399, C | S, 18540},
      {"held stars count and are not earned again", C | T | S, 200000, 1, 100, 0, 15450 * 13 / 10},
  };
  for (const Case& c : cases) {
    Level l;
    l.timeUsedMs = c.timeUsedMs;
    l.missionsLeft = c.missionsLeft;
    l.paintedTiles = c.paintedTiles;
    setUpLevel(l);
    AppQELplim::levelStars[1] = static_cast<char>(c.heldBefore);
    AppQELplim::calculateLevelResults(false);
    EXPECT_EQ(AppQELplim::newStarsEarned, c.newStars) << c.what;
    EXPECT_EQ(AppQELplim::levelStars[1], c.heldBefore | c.newStars) << c.what;
    EXPECT_EQ(AppQELplim::levelScore, c.score) << c.what;
    int starRow = -1;
    for (auto [type, value] : resultRows()) {
      if (type == AppQELplim::RESULT_STAR_BONUS) starRow = value;
    }
    EXPECT_EQ(starRow, c.score - 15450) << c.what;
  }

}

TEST(LevelResults, EndingTheGameEarnsNoStarsButHeldOnesStillMultiply) {
  ProgressHarness h(testsupport::progressTables(testsupport::uniformLevels({30, 8, 12, 1})));
  setUpLevel(Level{});
  AppQELplim::levelStars[1] = AppQELplim::STAR_COMPLETED | AppQELplim::STAR_TIME;
  AppQELplim::revolutionExist = true;
  h.game.app->hook_calculateLevelResultsAndEndGame();
  EXPECT_EQ(AppQELplim::newStarsEarned, 0);
  EXPECT_EQ(AppQELplim::levelScore, 15450 * 12 / 10);
  EXPECT_FALSE(AppQELplim::revolutionExist);
}

TEST(LevelResults, FreeSplashVarietyCountsTheDistinctColoursOfTheLastFive) {
  ProgressHarness h(testsupport::progressTables(hardStars()));
  struct Case {
    std::vector<int> before;  // the history before this level, newest first
    std::vector<int> after;
    int bonus;                // of 10,000
  };
  // This level's dominant colour is 2.
  const Case cases[] = {
      {{2, 255, 255, 255, 255}, {2, 2, 255, 255, 255}, 0},
      {{5, 0, 255, 255, 255}, {2, 5, 0, 255, 255}, 4000},
      {{0, 1, 3, 4, 5}, {2, 0, 1, 3, 4}, 8000},
      {{255, 255, 255, 255, 255}, {2, 255, 255, 255, 255}, 0},
  };
  for (const Case& c : cases) {
    AppQELplim::initGameModes();
    for (int k = 0; k < 5; ++k) {
      AppQELplim::lastFreeSplashColors[k] = static_cast<char>(c.before[k]);
      AppQELplim::lastFreeSplahsLevelScores[k] = k + 1;
    }
    Level l;
    l.mode = FREE_SPLASH;
    l.timeLeftMs = 0;
    l.paintedTiles = 10;  // no colour bonus
    l.colored = {1, 3, 5, 5, 0, 0, 0};  // a tie: the lower colour wins
    l.timeUsedMs = 300000;              // no record time
    setUpLevel(l);
    AppQELplim::levelHighScores[1] = 0;
    h.game.app->hook_calculateLevelResults();
    std::vector<int> history;
    for (int k = 0; k < 5; ++k) history.push_back(AppQELplim::lastFreeSplashColors[k] & 0xFF);
    EXPECT_EQ(history, c.after);
    EXPECT_EQ(AppQELplim::levelScore, 10000 + c.bonus) << c.before[0];
    // The scores moved along with the colours, the new one in front.
    EXPECT_EQ(AppQELplim::lastFreeSplahsLevelScores[0], 10000 + c.bonus);
    EXPECT_EQ(AppQELplim::lastFreeSplahsLevelScores[1], 1);
    EXPECT_EQ(AppQELplim::lastFreeSplahsLevelScores[4], 4);
    Rows expected;
    if (c.bonus > 0) expected.push_back({AppQELplim::RESULT_VARIETY_BONUS, c.bonus});
    expected.push_back({AppQELplim::RESULT_LEVEL_BEST, 0});
    expected.push_back({AppQELplim::RESULT_FREE_SPLASH_TOTAL, 10000 + c.bonus});
    EXPECT_EQ(resultRows(), expected);
  }
}

TEST(LevelResults, AnEndedFreeSplashLevelReplacesTheNewestScoreWithoutShifting) {
  ProgressHarness h(testsupport::progressTables(hardStars()));
  for (int k = 0; k < 5; ++k) {
    AppQELplim::lastFreeSplashColors[k] = static_cast<char>(k);
    AppQELplim::lastFreeSplahsLevelScores[k] = 100 * (k + 1);
  }
  Level l;
  l.mode = FREE_SPLASH;
  l.completed = false;
  l.timeLeftMs = 0;
  l.paintedTiles = 0;
  setUpLevel(l);
  AppQELplim::calculateLevelResults(true);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(AppQELplim::lastFreeSplashColors[k], k);
  EXPECT_EQ(AppQELplim::lastFreeSplahsLevelScores[0], AppQELplim::levelScore);
  EXPECT_EQ(AppQELplim::lastFreeSplahsLevelScores[1], 200);
  // Not completed: no record and no best.
  EXPECT_EQ(AppQELplim::levelHighScores[1], 0);
}

TEST(LevelResults, ALevelWithoutBuildingsCountsNothingButItsScore) {
  ProgressHarness h(testsupport::progressTables(testsupport::uniformLevels({30, 8, 12, 0})));
  Level l;
  l.buildings = 0;
  l.buildingTiles = 0;
  l.paintedTiles = 0;
  setUpLevel(l);
  AppQELplim::totalGrixAgentsSquashed = 500;
  AppQELplim::calculateLevelResults(false);
  EXPECT_TRUE(resultRows().empty());
  EXPECT_EQ(AppQELplim::levelStars[1], 0);
  EXPECT_TRUE(newTrophies().empty());
  EXPECT_EQ(AppQELplim::levelScore, 10000);
  EXPECT_EQ(AppQELplim::revolutionGameScore, 10000);
  EXPECT_TRUE(AppQELplim::revolutionExist);

  // Buildings without building tiles: neither the colour bonus nor the
  // all-painted star divides by zero.
  l.buildings = 3;
  setUpLevel(l);
  AppQELplim::levelStars[1] = 0;
  AppQELplim::calculateLevelResults(false);
  EXPECT_EQ(AppQELplim::levelStars[1] & AppQELplim::STAR_ALL_PAINTED, 0);
}

TEST(LevelResults, RecordTimesAndLevelBests) {
  ProgressHarness h(testsupport::progressTables(hardStars()));
  // Initially the record is the time limit.
  EXPECT_EQ(AppQELplim::levelRecordTimes[5], AppQELplim::readDatabase(DB_LEVELS, 5, 0) * 10000);
  struct Case {
    int timeUsedMs, score;
    bool recordRow, bestRow;
    int record, best;
  };
  const Case cases[] = {
      {250000, 5000, true, true, 250000, 5000},
      {250000, 5000, false, true, 250000, 5000},   // equal time is no record; equal score is the best
      {249999, 4000, true, false, 249999, 5000},
      {300000, 6000, false, true, 249999, 6000},
  };
  for (const Case& c : cases) {
    Level l;
    l.mode = FREE_SPLASH;
    l.district = 1;
    l.level = 0;  // block 5
    l.timeLeftMs = 0;
    l.paintedTiles = 0;
    l.timeUsedMs = c.timeUsedMs;
    l.score = c.score;
    setUpLevel(l);
    AppQELplim::calculateLevelResults(false);
    bool recordRow = false, bestRow = false;
    for (auto [type, value] : resultRows()) {
      recordRow |= type == AppQELplim::RESULT_RECORD_TIME;
      bestRow |= type == AppQELplim::RESULT_LEVEL_BEST;
    }
    EXPECT_EQ(recordRow, c.recordRow) << c.timeUsedMs << " " << c.score;
    EXPECT_EQ(bestRow, c.bestRow) << c.timeUsedMs << " " << c.score;
    EXPECT_EQ(AppQELplim::levelRecordTimes[5], c.record);
    EXPECT_EQ(AppQELplim::levelHighScores[5], c.best);
  }
}

// ---------------------------------------------------------------------------
// High-score lists

void setList(int list, const std::vector<int>& entries) {
  for (int i = 0; i < 20; ++i) AppQELplim::highScoresLists[list][i] = entries[i];
}

std::vector<int> list(int n) {
  std::vector<int> v;
  for (int i = 0; i < 20; ++i) v.push_back(AppQELplim::highScoresLists[n][i]);
  return v;
}

std::vector<int> descending(int top, int step) {
  std::vector<int> v;
  for (int i = 0; i < 20; ++i) v.push_back(top - step * i);
  return v;
}

TEST(HighScores, ANewScoreGoesAboveEqualOnesAndTheLastDropsOut) {
  ProgressHarness h;
  // The defaults come from the table, in thousands.
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(AppQELplim::highScoresLists[0][i], AppQELplim::readDatabase(defaultpkg::DB_DEFAULT_HIGH_SCORES, i, 0) * 1000);
    EXPECT_EQ(AppQELplim::highScoresLists[1][i], AppQELplim::readDatabase(defaultpkg::DB_DEFAULT_HIGH_SCORES, i, 1) * 1000);
  }
  struct Case {
    int score;
    int position;  // -1: not stored
  };
  const Case cases[] = {{17000, 3}, {17001, 3}, {16999, 4}, {99999, 0}, {1000, 19}, {999, -1}, {5000, 15}};
  for (const Case& c : cases) {
    std::vector<int> before = descending(20000, 1000);  // 20,000 .. 1,000
    before[1] |= PLAYER;                                // the player's own compare by their score
    setList(0, before);
    AppQELplim::newHighscoreToBeViewed = false;
    AppQELplim::setHighScore(0, c.score);
    EXPECT_TRUE(AppQELplim::newHighscoreToBeViewed);
    std::vector<int> expected = before;
    if (c.position >= 0) {
      expected.insert(expected.begin() + c.position, c.score | PLAYER);
      expected.pop_back();
    }
    EXPECT_EQ(list(0), expected) << c.score;
  }
  // A score under every entry changes nothing.
  setList(0, descending(100000, 1000));
  AppQELplim::newHighscoreToBeViewed = false;
  AppQELplim::setHighScore(0, 5000);
  EXPECT_EQ(list(0), descending(100000, 1000));
  EXPECT_TRUE(AppQELplim::newHighscoreToBeViewed);
}

TEST(HighScores, RevolutionListTrophiesLookAtTheTopTen) {
  ProgressHarness h;
  struct Case {
    std::vector<int> playersBefore;  // entries marked as the player's
    int score;
    std::set<int> trophies;
  };
  const Case cases[] = {
      {{}, 100, {}},                              // not stored, no entry of the player's
      {{}, 31000, {11}},                          // entry 9
      {{}, 45000, {10, 11}},                      // entry 0
      {{0, 1, 2, 3, 4, 5, 6, 7, 8}, 31000, {9, 10, 11}},
      {{0, 1, 2, 3, 4, 5, 6, 7}, 31000, {10, 11}},  // entry 8 is not the player's
      {{12}, 100, {}},                            // below the top ten
      {{3}, 100, {11}},                           // an older entry still counts
  };
  for (const Case& c : cases) {
    clearTrophies();
    std::vector<int> before = descending(40000, 1000);
    for (int i : c.playersBefore) before[i] |= PLAYER;
    setList(1, before);
    AppQELplim::setHighScore(1, c.score);
    EXPECT_EQ(newTrophies(), c.trophies) << c.score << " " << c.playersBefore.size();
  }
  // List 0 earns none of them.
  clearTrophies();
  AppQELplim::setHighScore(0, 999999);
  EXPECT_TRUE(newTrophies().empty());
}

TEST(HighScores, TheRevolutionTotalEntersWhenTheGameEndsEitherWay) {
  ProgressHarness h(testsupport::progressTables(hardStars()));
  struct Case {
    const char* what;
    int district, level;
    bool end;
    bool entered;
  };
  const Case cases[] = {
      {"a level in the middle", 1, 2, false, false},
      {"the last level", 3, 3, false, true},
      {"ending the game", 1, 2, true, true},
  };
  for (const Case& c : cases) {
    AppQELplim::initLocalHighScoresAndTrophies();
    AppQELplim::revolutionExist = true;
    AppQELplim::revolutionGameScore = 500000;
    Level l;
    l.district = c.district;
    l.level = c.level;
    setUpLevel(l);
    if (c.end) {
      h.game.app->hook_calculateLevelResultsAndEndGame();
    } else {
      h.game.app->hook_calculateLevelResults();
    }
    int total = 500000 + AppQELplim::levelScore;
    EXPECT_EQ(AppQELplim::revolutionGameScore, total) << c.what;
    EXPECT_EQ(AppQELplim::highScoresLists[1][0] == (total | PLAYER), c.entered) << c.what;
    EXPECT_EQ(AppQELplim::newHighScoreIndex, c.entered ? AppQELplim::NEW_HIGH_SCORE_REVOLUTION_SCORE : 0) << c.what;
    EXPECT_EQ(AppQELplim::revolutionExist, !c.entered) << c.what;
  }
}

TEST(HighScores, EachCountReportsOnlyItsOwnNewHighScores) {
  ProgressHarness h(testsupport::progressTables(hardStars()));
  Level l;
  l.mode = FREE_SPLASH;
  setUpLevel(l);
  AppQELplim::calculateLevelResults(false);
  EXPECT_EQ(AppQELplim::newHighScoreIndex, AppQELplim::NEW_HIGH_SCORE_FREE_SPLASH_SCORE);
  // The sum of the last five free splash levels is what is offered.
  int sum = 0;
  for (int k = 0; k < 5; ++k) sum += AppQELplim::lastFreeSplahsLevelScores[k];
  std::vector<int> entries = list(0);
  EXPECT_NE(std::find(entries.begin(), entries.end(), sum | PLAYER), entries.end());

  l.mode = REVOLUTION;
  l.district = 3;
  l.level = 3;
  setUpLevel(l);
  AppQELplim::revolutionGameScore = 900000;
  AppQELplim::calculateLevelResults(false);
  EXPECT_EQ(AppQELplim::newHighScoreIndex, AppQELplim::NEW_HIGH_SCORE_REVOLUTION_SCORE);

  // A free splash sum under the list's last entry is not offered.
  l.mode = FREE_SPLASH;
  l.score = -100000;
  setUpLevel(l);
  for (int k = 0; k < 5; ++k) AppQELplim::lastFreeSplahsLevelScores[k] = 0;
  AppQELplim::newHighscoreToBeViewed = false;
  AppQELplim::calculateLevelResults(false);
  EXPECT_EQ(AppQELplim::newHighScoreIndex, 0);
  EXPECT_FALSE(AppQELplim::newHighscoreToBeViewed);
}

// ---------------------------------------------------------------------------
// Trophies

TEST(Trophies, StarTrophiesLookAtEveryCampaignLevel) {
  ProgressHarness h(testsupport::progressTables(hardStars()));
  const int ALL = 31, THREE = 1 | 2 | 4, ONE = 1;
  struct Case {
    const char* what;
    std::vector<int> stars;  // blocks 1-16, cycled
    std::set<int> trophies;
  };
  const Case cases[] = {
      {"five everywhere", {ALL}, {0, 1, 2, 3, 4, 5, 15}},
      {"three everywhere: 60 %", {THREE}, {1, 2, 4, 5, 15}},
      {"one everywhere: 20 %", {ONE}, {2, 15}},
      {"one level empty", {ALL, ALL, ALL, ALL, ALL, ALL, ALL, ALL, ALL, ALL, ALL, ALL, ALL, ALL, ALL, 0},
       {3, 4, 5, 15}},
      {"24 of 80: 30 %", {THREE, THREE, THREE, THREE, THREE, THREE, THREE, THREE, 0, 0, 0, 0, 0, 0, 0, 0}, {5, 15}},
      {"23 of 80", {THREE, THREE, THREE, THREE, THREE, THREE, THREE, 1 | 2, 0, 0, 0, 0, 0, 0, 0, 0}, {15}},
      {"five in all", {ALL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    // The ended game's total stays out of the list, so it earns no list
    // trophy.
    AppQELplim::initLocalHighScoresAndTrophies();
    setList(1, descending(10000000, 1000));
    for (int b = 1; b <= 16; ++b) AppQELplim::levelStars[b] = static_cast<char>(c.stars[(b - 1) % c.stars.size()]);
    Level l;
    l.district = 3;
    l.level = 3;  // block 16
    setUpLevel(l);
    // Ending the game earns no new star, so the stars are as set.
    AppQELplim::calculateLevelResults(true);
    EXPECT_EQ(newTrophies(), c.trophies) << c.what;
  }
}

TEST(Trophies, ScoreAndSquashTrophiesAndTrophiesGainedBefore) {
  ProgressHarness h(testsupport::progressTables(hardStars()));
  struct Case {
    int mode;
    int score;     // level score before the count (no bonuses apply)
    int squashed;
    std::set<int> trophies;
  };
  const Case cases[] = {
      {FREE_SPLASH, 150000, 0, {12, 13, 14}}, {FREE_SPLASH, 149999, 19, {13, 14}},
      {FREE_SPLASH, 40000, 20, {8, 14}},      {FREE_SPLASH, 39999, 50, {7, 8}},
      {REVOLUTION, 500000, 100, {6, 7, 8}},   // the revolution count earns no score trophy
  };
  for (const Case& c : cases) {
    AppQELplim::initGameModes();
    clearTrophies();
    Level l;
    l.mode = c.mode;
    l.score = c.score;
    l.timeLeftMs = 0;
    l.paintedTiles = 0;
    setUpLevel(l);
    AppQELplim::totalGrixAgentsSquashed = c.squashed;
    AppQELplim::calculateLevelResults(false);
    EXPECT_EQ(newTrophies(), c.trophies) << c.score;
    EXPECT_EQ(h.game.app->hook_isTrophiesEarned(), !c.trophies.empty());
    EXPECT_EQ(AppQELplim::newTrophiesToBeViewed, !c.trophies.empty());
  }
  // A trophy gained in an earlier level is not earned again.
  clearTrophies();
  AppQELplim::newTrophiesToBeViewed = false;
  AppQELplim::trophiesGained[7] = true;
  AppQELplim::totalGrixAgentsSquashed = 50;
  setUpLevel(Level{});
  AppQELplim::calculateLevelResults(false);
  EXPECT_EQ(newTrophies(), (std::set<int>{8}));
  EXPECT_TRUE(AppQELplim::trophiesGained[7]);
}

// ---------------------------------------------------------------------------
// Showing the rows

TEST(ResultRows, RowsFollowEachOtherEveryFiveSecondsWithARunningTotal) {
  ProgressHarness h(testsupport::progressTables(hardStars()));
  auto& app = *h.game.app;
  setUpLevel(Level{});
  app.hook_calculateLevelResults();
  Rows rows = resultRows();
  ASSERT_EQ(rows.size(), 6u);
  int start = AppQELplim::getGlobalTime();
  for (int i = 0; i < AppQELplim::RESULT_ROW_COUNT; ++i) {
    EXPECT_EQ(AppQELplim::resultShowStarTimes[i], start + 500 + 5000 * i);
  }
  EXPECT_EQ(AppQELplim::resultIndex, -1);
  EXPECT_TRUE(app.hook_isMoreResults());

  int total = 10000;
  for (size_t i = 0; i < rows.size(); ++i) {
    app.hook_prepareNextResult();
    EXPECT_EQ(AppQELplim::resultIndex, static_cast<int>(i));
    EXPECT_EQ(AppQELplim::currentResultTotalScore, total) << i;
    EXPECT_EQ(AppQELplim::resultShowStarTimes[i], AppQELplim::getGlobalTime());
    total += rows[i].second;
    EXPECT_EQ(app.hook_isMoreResults(), i + 1 < rows.size()) << i;
  }
  // The last row's value (the total itself) is never added.
  EXPECT_EQ(AppQELplim::currentResultTotalScore, 10000 + 300 + 5150);

  // The tick asks for the next row only after 5 s, and only while one exists.
  AppQELplim::resultIndex = 1;
  AppQELplim::_lastTrigger = -1;
  AppQELplim::resultShowStarTimes[1] = AppQELplim::getGlobalTime() - 4999;
  app.hook_tickLevelResult();
  EXPECT_EQ(AppQELplim::_lastTrigger, -1);
  AppQELplim::resultShowStarTimes[1] = AppQELplim::getGlobalTime() - 5000;
  app.hook_tickLevelResult();
  EXPECT_EQ(AppQELplim::_lastTrigger, defaultpkg::TRIGGER_NEXT_RESULT);
  AppQELplim::_lastTrigger = -1;
  AppQELplim::resultIndex = 5;
  AppQELplim::resultShowStarTimes[5] = AppQELplim::getGlobalTime() - 9000;
  app.hook_tickLevelResult();
  EXPECT_EQ(AppQELplim::_lastTrigger, -1);
}

// A view flow out of step (a damaged "/db": the count ticked before a row
// was prepared, or more rows prepared than there are) reads no row outside
// the rows; the count asks for the first row, and stays on the last.
TEST(ResultRows, ACountOutOfStepWithTheRowsStaysInsideThem) {
  ProgressHarness h(testsupport::progressTables(hardStars()));
  auto& app = *h.game.app;
  setUpLevel(Level{});
  app.hook_calculateLevelResults();
  ASSERT_EQ(AppQELplim::resultIndex, -1);
  AppQELplim::_lastTrigger = -1;
  app.hook_tickLevelResult();
  EXPECT_EQ(AppQELplim::_lastTrigger, defaultpkg::TRIGGER_NEXT_RESULT);
  for (int i = 0; i < AppQELplim::RESULT_ROW_COUNT + 3; ++i) app.hook_prepareNextResult();
  EXPECT_EQ(AppQELplim::resultIndex, AppQELplim::RESULT_ROW_COUNT - 1);
  EXPECT_FALSE(app.hook_isMoreResults());
  AppQELplim::_lastTrigger = -1;
  app.hook_tickLevelResult();
  EXPECT_EQ(AppQELplim::_lastTrigger, -1);
}

}  // namespace
