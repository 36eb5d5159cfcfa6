// The texts the views build: which strings they take, what fills each tag
// and how the pieces are joined. Every string used is given a short text
// that shows its id and its tags, so a built text spells out how it was made.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "java/lang/String.h"
#include "support/ProgressHarness.h"

namespace {

using defaultpkg::AppQELplim;
using java::lang::String;
using testsupport::LevelRow;
using testsupport::ProgressHarness;
namespace vf = defaultpkg;

constexpr int TRAINING = AppQELplim::GAME_MODE_TRAINING;
constexpr int REVOLUTION = AppQELplim::GAME_MODE_REVOLUTION;
constexpr int FREE_SPLASH = AppQELplim::GAME_MODE_FREE_SPLASH;
// An entry in a high score list keeps its score in the low 31 bits and the player's own mark in
// the sign bit, so PLAYER | 10000 is a marked score of 10000.
constexpr int PLAYER = INT_MIN;  // bit 31

// Narrows each UTF-16 unit to one char, which is exact only for ASCII, so the texts set up here
// must stay ASCII. A null reference reads "<null>", which keeps a builder that returned null apart
// from one that returned an empty string.
std::string text(Reference<String> s) {
  std::string out;
  if (!s) return "<null>";
  for (int i = 0; i < s->length(); ++i) out += static_cast<char>(s->charAt(i));
  return out;
}

// Widens byte by byte, so it too is for ASCII only; a multi-byte UTF-8 character would become
// several wrong units.
Reference<String> u16(const std::string& s) {
  std::u16string w(s.begin(), s.end());
  return Reference<String>(new String(w.c_str()));
}

// Level row s: time limit s + 10 (x 10 s), exit score s + 1, star time s + 20,
// star score s + 30, so a text shows which row it read.
std::vector<LevelRow> numberedLevels() {
  // One row for each of the 17 level slots: 0 is training, and the others are 1 + 4 * district +
  // level. Row 10, for example, is {20, 11, 30, 40}: 3:20 to play, 11000 to exit, a star at 5:00
  // or at 40000.
  std::vector<LevelRow> rows;
  for (int s = 0; s < 17; ++s) rows.push_back({s + 10, s + 1, s + 20, s + 30});
  return rows;
}

class ViewTexts : public ::testing::Test {
 protected:
  // The property lines feed the About text; the value with the spelled-out name and the version
  // are what its test looks for.
  ProgressHarness h{testsupport::progressTables(numberedLevels()),
                    "MIDlet-Data-Size: 4096\nMIDlet-Name: Plim\nMIDlet-Version: 1.4\n"};

  void SetUp() override {
    // Set for the text builders that are static and have no app of their own to call; TearDown
    // drops it while h still exists, because members are destroyed after TearDown.
    AppQELplim::Instance = h.game.app;
    // A text for every string: its id and any tags it may hold.
    for (int id = 0; id < AppQELplim::LOADED_STRING_COUNT; ++id) {
      // The plain "s<id>" goes in first and the tagged texts below replace it, so this loop has to
      // stay ahead of the set calls.
      AppQELplim::_loadedStrings[id] = u16("s" + std::to_string(id));
    }
    set(243, "{0}:{1}");
    set(238, "info {0} {1} {2} {3} {4} {5}");
    set(259, "{0}.{1}.{2}");
    set(263, "start {0} {1}");
    set(109, "about {0} {1}");
    set(241, "block {0}");
    set(245, "[{0}|{1}]");
    set(246, "run {0}");
    set(247, "rev {0}");
    set(248, "free {0}");
    set(249, "+{0}");
    set(280, "rec {0} {1}");
    set(285, "best {0} {1}");
    set(286, "total {0}");
    // The four trophy descriptions that take a threshold; the other descriptions have no tag and
    // keep their plain id.
    for (int id : {287, 289, 293, 294}) set(id, "s" + std::to_string(id) + " {0}");
  }
  void TearDown() override { AppQELplim::Instance.release(); }
  static void set(int id, const std::string& s) { AppQELplim::_loadedStrings[id] = u16(s); }
  // Only selects a level. Nothing is loaded, so a test sets the scores and times it reads by
  // itself.
  static void level(int mode, int district, int level) {
    AppQELplim::currentGameMode = mode;
    AppQELplim::currentDistrict = district;
    AppQELplim::currentLevel = level;
  }
  // Result row 0 of type t with its value, shown elapsedMs ago.
  static void row(int t, int bonus, int elapsedMs = 0) {
    // The start time is dated back from the global clock, so no test has to wait. Cases exact to
    // the millisecond rely on that clock standing still between this call and the read.
    AppQELplim::resultIndex = 0;
    AppQELplim::resultType[0] = static_cast<char>(t);
    AppQELplim::resultBonus[0] = bonus;
    AppQELplim::resultShowStarTimes[0] = AppQELplim::getGlobalTime() - elapsedMs;
  }
};

TEST_F(ViewTexts, HighScoreRowsMarkThePlayersOwnInTheHeadingFont) {
  // The row is the place (i + 1), the label and the score. PLAYER | 0x7FFFFFFF is -1 as an int yet
  // must show 2147483647: the mark has to be masked off, not negated away.
  struct Case {
    int entry, i;
    const char* row;
  } cases[] = {
      {PLAYER | 10000, 0, "{h}1.s260.10000"},
      {10000, 0, "1.s261.10000"},
      {PLAYER | 0x7FFFFFFF, 19, "{h}20.s260.2147483647"},
      {0, 7, "8.s261.0"},
  };
  for (const Case& c : cases) {
    AppQELplim::highScoresLists[1][c.i] = c.entry;
    EXPECT_EQ(text(AppQELplim::getHighScoreItemString(1, c.i)), c.row) << c.entry;
  }
}

TEST_F(ViewTexts, TheLocalHighScoresAreTwentyRowsOfTheListShown) {
  for (int list = 0; list < 2; ++list) {
    // List 0 runs from 100 down to 81 and list 1 from 200 down to 181, so no row of one list can
    // pass for a row of the other.
    for (int i = 0; i < 20; ++i) AppQELplim::highScoresLists[list][i] = (list + 1) * 100 - i;
  }
  // Marks the fourth row, whose score stays 197, so that the joined text also carries a row in the
  // heading font.
  AppQELplim::highScoresLists[1][3] |= PLAYER;
  for (int list = 0; list < 2; ++list) {
    AppQELplim::currentViewedHighScoreList = list;
    std::string expected;
    for (int i = 0; i < 20; ++i) {
      if (i > 0) expected += "|";
      // The rows come from the same function as the text under test, so this checks the choice of
      // list, the order and the separators; the row format itself is checked above.
      expected += text(AppQELplim::getHighScoreItemString(list, i));
    }
    std::string got = text(h.game.app->getTextForView_LocalHighScores());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(std::count(got.begin(), got.end(), '|'), 19);
  }
  // Its own buffer: the next builder in the shared one leaves it whole.
  Reference<String> scores = h.game.app->getTextForView_LocalHighScores();
  // The characters are copied out before getTimeString writes to the shared buffer; comparing
  // afterwards shows whether the scores were overwritten.
  std::string before = text(scores);
  AppQELplim::getTimeString(61000);
  EXPECT_EQ(text(scores), before);
}

TEST_F(ViewTexts, LevelInfoReadsTheRowOfTheLevelsSlot) {
  struct Case {
    int mode, district, level, slot;
  } cases[] = {{TRAINING, 0, 0, 0}, {REVOLUTION, 2, 1, 10}, {FREE_SPLASH, 2, 1, 10}, {REVOLUTION, 3, 3, 16}};
  // Slot 10 with its records set reads "info 11000 3:20 4321 1:15 40000 5:00". Revolution and free
  // splash share the slot of a level, while training has slot 0 to itself.
  for (const Case& c : cases) {
    level(c.mode, c.district, c.level);
    AppQELplim::levelHighScores[c.slot] = 4321;
    AppQELplim::levelRecordTimes[c.slot] = 75000;
    int s = c.slot;
    // Turns tens of seconds into m:ss independently of the game's own formatting: 30 gives 300000
    // ms, then 5 and 0, padded to "5:00".
    auto time = [](int tens) {
      int ms = tens * 10000;
      int sec = ms % 60000 / 1000;
      return std::to_string(ms / 60000) + ":" + (sec < 10 ? "0" : "") + std::to_string(sec);
    };
    std::string expected = "info " + std::to_string((s + 1) * 1000) + " " + time(s + 10) + " 4321 1:15 " +
                           std::to_string((s + 30) * 1000) + " " + time(s + 20);
    EXPECT_EQ(text(h.game.app->getTextForView_LevelInfo()), expected) << s;
    // Never won: the same string, with the 0 and the time limit its
    // records start with.
    AppQELplim::levelHighScores[c.slot] = 0;
    AppQELplim::levelRecordTimes[c.slot] = (s + 10) * 10000;
    EXPECT_EQ(text(h.game.app->getTextForView_LevelInfo()),
              "info " + std::to_string((s + 1) * 1000) + " " + time(s + 10) + " 0 " + time(s + 10) + " " +
                  std::to_string((s + 30) * 1000) + " " + time(s + 20))
        << s;
  }
}

TEST_F(ViewTexts, TrophyDescriptionsCarryTheirThresholds) {
  // Indexed by trophy, in groups of three that share a string and differ in the threshold, or have
  // three strings without one; the last trophy stands alone. The string ids do not follow the
  // trophy order.
  const char* expected[16] = {"s294 5",      "s294 3",     "s294 1",     "s287 80",     "s287 50",     "s287 30",
                              "s289 100",    "s289 50",    "s289 20",    "s290",        "s291",        "s292",
                              "s293 150000", "s293 80000", "s293 40000", "s288"};
  for (int t = 0; t < 16; ++t) {
    AppQELplim::selectedTrophiesList = t;
    EXPECT_EQ(text(h.game.app->getTextForView_Trophies()), expected[t]) << t;
  }
  // One step outside 0 to 15 on each side must give an empty text, not null and not a read beyond
  // the trophies.
  for (int t : {-1, 16}) {
    AppQELplim::selectedTrophiesList = t;
    EXPECT_EQ(text(h.game.app->getTextForView_Trophies()), "") << t;
  }
}

TEST_F(ViewTexts, LevelTrophiesListTheNewTrophiesByName) {
  // The flags are static, so all 16 are cleared before the text without new trophies is checked:
  // then the heading stands alone, with no separator after it.
  for (int t = 0; t < 16; ++t) AppQELplim::newTrophiesEarned[t] = false;
  EXPECT_EQ(text(h.game.app->getTextForView_DisplayLevelTrophies()), "s251");
  AppQELplim::newTrophiesEarned[3] = true;
  AppQELplim::newTrophiesEarned[15] = true;
  // A trophy's name is string 126 + t, so 3 gives s129 and 15 gives s141, in trophy order.
  EXPECT_EQ(text(h.game.app->getTextForView_DisplayLevelTrophies()), "s251|{h}{c}s129|{h}{c}s141");
}

TEST_F(ViewTexts, TheResultRowsFirstLineByRowType) {
  level(REVOLUTION, 1, 2);
  AppQELplim::levelScore = 777;
  // District 1, level 2 is slot 1 + 4 + 2 = 7; the record and level best rows below read their
  // 1:02 from here.
  AppQELplim::levelRecordTimes[7] = 62000;
  // Where a row has a label, its string is 275 + type: type 6 takes s281 and type 9 takes s284. An
  // unknown type such as 255 gives an empty line.
  struct Case {
    int type, bonus;
    const char* line;
  } cases[] = {
      {0, 0, "s262s275"},
      {4, 0, "s262s279"},
      {5, 0, "rec 777 1:02"},
      {6, 300, "[s281|+300]"},
      {9, 1250, "[s284|+1250]"},
      {10, 0, "best 777 1:02"},
      {11, 15450, "total 15450"},
      {12, 900, "total 900"},
      {255, 0, ""},
  };
  for (const Case& c : cases) {
    row(c.type, c.bonus);
    EXPECT_EQ(text(AppQELplim::getCurrentLevelResultBonusString()), c.line) << c.type;
  }
  // Before the first row is shown there is no row to describe.
  AppQELplim::resultIndex = -1;
  EXPECT_EQ(text(AppQELplim::getCurrentLevelResultBonusString()), "");
  EXPECT_EQ(text(AppQELplim::getCurrentLevelResultTotalScore()), "");
}

TEST_F(ViewTexts, TheRunningTotalCountsUpOverTwoSecondsAfterASecond) {
  level(REVOLUTION, 0, 0);
  AppQELplim::currentResultTotalScore = 10000;
  // The total shown is 10000 + 3000 * (elapsed - 1000) / 2000, with the time held between 0 and
  // 2000 ms and fractions cut off: at 2999 ms, 1999 * 1.5 = 2998.5 adds 2998.
  struct Case {
    int elapsed;
    const char* line;
  } cases[] = {
      {0, "[run 10000|]"},    {999, "[run 10000|]"},   {1000, "[run 10000|]"},  {1001, "[run 10001|]"},
      {2000, "[run 11500|]"}, {2999, "[run 12998|]"}, {3000, "[run 13000|]"}, {3001, "[run 13000|]"},
      {60000, "[run 13000|]"},
  };
  for (const Case& c : cases) {
    row(AppQELplim::RESULT_TIME_BONUS, 3000, c.elapsed);
    EXPECT_EQ(text(AppQELplim::getCurrentLevelResultTotalScore()), c.line) << c.elapsed;
  }
  // The star rows, the record time and the level best have no second line.
  for (int t : {0, 4, 5, 10}) {
    // At 5000 ms a count would long be over, so the empty text comes from the row's type and not
    // from the delay.
    row(t, 0, 5000);
    EXPECT_EQ(text(AppQELplim::getCurrentLevelResultTotalScore()), "") << t;
  }
}

TEST_F(ViewTexts, TheTotalLineCarriesTheNewHighScoreNoticeOnceTheCountReachesTheList) {
  // Entry 19 is the lowest in the list and so the score to reach; equalling it is enough, as the
  // case at 2100 ms shows.
  for (int i = 0; i < 20; ++i) AppQELplim::highScoresLists[1][i] = 50000 - i * 1000;  // entry 19: 31,000
  for (int i = 0; i < 20; ++i) AppQELplim::highScoresLists[0][i] = 9000 - i * 200;    // entry 19: 5,200
  struct Case {
    int mode;
    bool revolutionExist;
    int newHighScoreIndex, gameScore, total, elapsed;
    const char* line;
  } cases[] = {
      // An ended campaign of 40,000, the last level worth 20,000: it counts up
      // from 20,000 and reaches entry 19 (31,000) at 1000 + 1100 ms.
      {REVOLUTION, false, AppQELplim::NEW_HIGH_SCORE_REVOLUTION_SCORE, 40000, 20000, 2099, "[rev 30990|]"},
      {REVOLUTION, false, AppQELplim::NEW_HIGH_SCORE_REVOLUTION_SCORE, 40000, 20000, 2100, "[rev 31000|]s250"},
      // Below entry 19 at the end: never.
      {REVOLUTION, false, 0, 25000, 5000, 9000, "[rev 25000|]"},
      // A campaign still running: no notice.
      {REVOLUTION, true, AppQELplim::NEW_HIGH_SCORE_REVOLUTION_SCORE, 40000, 20000, 9000, "[rev 40000|]"},
      // Free splash: the four older results (1 to 4) are the base.
      {FREE_SPLASH, true, AppQELplim::NEW_HIGH_SCORE_FREE_SPLASH_SCORE, 0, 3000, 9000, "[free 7000|]s250"},
      {FREE_SPLASH, true, 0, 0, 3000, 9000, "[free 7000|]"},
  };
  for (const Case& c : cases) {
    AppQELplim::currentGameMode = c.mode;
    AppQELplim::revolutionExist = c.revolutionExist;
    AppQELplim::newHighScoreIndex = c.newHighScoreIndex;
    AppQELplim::revolutionGameScore = c.gameScore;
    AppQELplim::currentResultTotalScore = c.total;
    // Entry 0 is the result now being counted, so it stays out of the base: 4 * 1000 + 3000 =
    // 7000. Adding it to the base as well would show 10000.
    for (int i = 0; i < 5; ++i) AppQELplim::lastFreeSplahsLevelScores[i] = i == 0 ? 3000 : 1000;
    int type = c.mode == REVOLUTION ? AppQELplim::RESULT_REVOLUTION_TOTAL : AppQELplim::RESULT_FREE_SPLASH_TOTAL;
    // The level's worth is given both as the row's bonus and as the result total, so the count
    // ends at the full score.
    row(type, c.total, c.elapsed);
    EXPECT_EQ(text(AppQELplim::getCurrentLevelResultTotalScore()), c.line) << c.elapsed << " " << c.total;
  }
}

TEST_F(ViewTexts, TheHelpTitleIsBuiltAgainOnlyForAnotherChapter) {
  AppQELplim::selectedHelpChapter = 1;
  Reference<String> first = AppQELplim::getCurrentHelpChapterTitle();
  EXPECT_EQ(text(first), "{h}s111");
  // Compares the objects, not their characters: the same chapter must return the very string built
  // before. Holding it in first keeps its address from being reused by a new one.
  EXPECT_EQ(AppQELplim::getCurrentHelpChapterTitle().get(), first.get());
  AppQELplim::selectedHelpChapter = 0;
  EXPECT_EQ(text(AppQELplim::getCurrentHelpChapterTitle()), "{h}s110");
  // Going back to an earlier chapter must not bring up the title of the one between.
  AppQELplim::selectedHelpChapter = 1;
  EXPECT_EQ(text(AppQELplim::getCurrentHelpChapterTitle()), "{h}s111");
}

TEST_F(ViewTexts, FixedAndChoiceTexts) {
  auto& app = *h.game.app;
  AppQELplim::selectedHelpChapter = 2;
  // The chapter text is string 116 + chapter. The help opened from the menu adds s271 after an
  // empty line, and the in-game help does not.
  EXPECT_EQ(text(app.getTextForView_Help()), "s118||s271");
  AppQELplim::selectedHelpChapter = 3;
  EXPECT_EQ(text(app.getTextForView_InGameHelpView()), "s119");

  AppQELplim::lastCreditsChapter = 1;
  EXPECT_EQ(text(app.getTextForView_Credits()), "s108");
  app.hook_resetCreditsSetting();
  // The reset puts the credits back to their first chapter, s107.
  EXPECT_EQ(text(app.getTextForView_Credits()), "s107");

  AppQELplim::currentRevolutionDistrict = 3;
  EXPECT_EQ(text(app.getTextForView_FirstBlockInDistrictText()), "s237");

  // In the tutorial the start text depends only on the controls, tilt or touch; outside it, the
  // exit score and the time left are filled in, 185000 ms as 3:05.
  AppQELplim::tutorial = true;
  AppQELplim::accelerometerEnabled = true;
  EXPECT_EQ(text(app.getTextForView_LevelStartConfirm()), "s143");
  AppQELplim::accelerometerEnabled = false;
  EXPECT_EQ(text(app.getTextForView_LevelStartConfirm()), "s142");
  AppQELplim::tutorial = false;
  AppQELplim::scoreRequiredToExit = 8000;
  AppQELplim::timeLeftMs = 185000;
  EXPECT_EQ(text(app.getTextForView_LevelStartConfirm()), "start 8000 3:05");

  level(TRAINING, 0, 0);
  // Tilt control is still off here from the start texts above; the next case switches it on.
  EXPECT_EQ(text(app.getTextForView_InGameTiltConfirm()), "s299s301");
  AppQELplim::accelerometerEnabled = true;
  level(REVOLUTION, 0, 0);
  EXPECT_EQ(text(app.getTextForView_InGameTiltConfirm()), "s300");

  // Tag {0} takes the version and {1} the name, the reverse of their order in the property lines.
  EXPECT_EQ(text(app.getTextForView_About()), "about 1.4 Plim");
}

// Runs outside the fixture because it needs a harness made without property lines; it therefore
// sets its own string and releases Instance itself.
TEST(ViewTextsAbout, AMissingPropertyReadsNotAvailable) {
  ProgressHarness h;
  AppQELplim::Instance = h.game.app;
  AppQELplim::_loadedStrings[109] = new String(u"{0}/{1}");
  EXPECT_EQ(text(h.game.app->getTextForView_About()), "Not available/Not available");
  AppQELplim::Instance.release();
}

TEST_F(ViewTexts, SingleEntryListsLabelTheSelection) {
  auto& app = *h.game.app;
  // Slot 10, as the "block 10" label below shows. These lists show one entry at a time, so the
  // label follows the selection and the index passed in (0, 3 or 9) has no effect.
  level(REVOLUTION, 2, 1);
  AppQELplim::_currentView = vf::VIEW_SELECT_DISTRICT;
  EXPECT_EQ(text(AppQELplim::getGeneralListItemLabel(0)), "s88");
  AppQELplim::_currentView = vf::VIEW_SELECT_LEVEL;
  EXPECT_EQ(text(AppQELplim::getGeneralListItemLabel(3)), "block 10");
  AppQELplim::_currentView = vf::VIEW_TROPHIES;
  AppQELplim::selectedTrophiesList = 4;
  AppQELplim::trophiesGained[4] = false;
  // A trophy not yet gained shows the common s242 in place of its name; once gained it shows 126 +
  // 4 = s130.
  EXPECT_EQ(text(AppQELplim::getGeneralListItemLabel(0)), "s242");
  AppQELplim::trophiesGained[4] = true;
  EXPECT_EQ(text(AppQELplim::getGeneralListItemLabel(9)), "s130");
  EXPECT_EQ(app.getListItemCount_TrophiesList(), 16);
  EXPECT_EQ(app.getListItemCount_HelpChapter(), 6);
  EXPECT_EQ(text(app.getListItemLabel_HelpChapter(5)), "s115");
  // The current view is static and outlives the fixture, so it is put back for the tests that run
  // after this one.
  AppQELplim::_currentView = 0;
}

}  // namespace
