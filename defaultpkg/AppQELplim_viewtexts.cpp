// The texts the views build beyond their fixed strings: the custom texts of
// the text boxes, the list labels with a content of their own, the high-score
// and level-result rows and the help chapter titles. Nearly all are built in
// the shared buffer `sb`, so a built text holds only until the next builder
// runs; time strings are built there too, so they are taken before the
// string they go into is put into the buffer.
#include <algorithm>
#include <initializer_list>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/StringFormat.h"

namespace defaultpkg {

using java::lang::String;
using java::lang::StringBuffer;

// Collects the rows of the high-score list. It is kept apart from sb because
// getHighScoreItemString builds its rows in sb, which would wipe a list gathered there.
Reference<StringBuffer> AppQELplim::sbHighScoreList;
// Help title kept between calls to getCurrentHelpChapterTitle, valid for the chapter number held
// in the next field.
Reference<String> AppQELplim::lastHelpChapterTitle;
int AppQELplim::lastHelpChapterTitleChapter = -1;
int AppQELplim::lastCreditsChapter = 0;

void AppQELplim::_initStatics_viewtexts() {
  lastHelpChapterTitleChapter = -1;
  lastCreditsChapter = 0;
}

// Leaves lastHelpChapterTitleChapter as it is. The null title alone makes the next
// getCurrentHelpChapterTitle build again.
void AppQELplim::_releaseStatics_viewtexts() {
  sbHighScoreList.release();
  lastHelpChapterTitle.release();
}

namespace {

using A = AppQELplim;
namespace sf = stringformat;

constexpr int STRING_ENABLE_TILT_PROMPT = sf::TILT_PROMPT;
constexpr int STRING_CALIBRATE_TILT = 297;
constexpr int STRING_CALIBRATE_TILT_CONFIRM = 298;
constexpr int STRING_LEVEL_START = 263;
constexpr int STRING_TILT_CONFIRM_TOUCH = sf::TILT_CONFIRM_TOUCH;
constexpr int STRING_TILT_CONFIRM_TILT = sf::TILT_CONFIRM_TILT;
constexpr int STRING_TILT_CONFIRM_TRAINING = sf::TILT_CONFIRM_TRAINING;
// Base id, to which the district index is added. Districts 0 to 3 give 234 to 237, and 238 already
// belongs to the level info.
constexpr int STRING_FIRST_BLOCK_IN_DISTRICT = 234;
constexpr int STRING_LEVEL_INFO = 238;
constexpr int STRING_CREDITS = 107;
constexpr int STRING_ABOUT = 109;
// Base ids for chapters 0 to 5: titles take 110 to 115 and texts 116 to 121. The two ranges touch,
// so a further chapter cannot be added without moving one of them.
constexpr int STRING_HELP_CHAPTER_TITLE = 110;
constexpr int STRING_HELP_CHAPTER = 116;
constexpr int STRING_HELP_EXTRA = 271;
constexpr int HELP_CHAPTER_WITH_EXTRA = 2;
constexpr int HELP_CHAPTER_COUNT = 6;
constexpr int STRING_TROPHY_NAME = 126;
constexpr int STRING_TROPHY_NOT_GAINED = 242;
constexpr int STRING_LEVEL_TROPHIES = 251;
constexpr int STRING_DISTRICT_NAME = 86;
constexpr int STRING_LEVEL_NUMBER = 241;
constexpr int STRING_HIGH_SCORE_ROW = 259;
constexpr int STRING_STAR_EARNED = 262;
constexpr int STRING_RESULT_ROW = 275;
constexpr int STRING_RESULT_LINE = 245;
constexpr int STRING_RUNNING_TOTAL_BONUS = 246;
constexpr int STRING_BONUS_VALUE = 249;
constexpr int STRING_NEW_HIGH_SCORE = 250;
constexpr int STRING_TOTAL_ROW = 286;
constexpr int TOTAL_STRING_OFFSET = 236;  // result type 11 or 12 -> 247 or 248

constexpr int TROPHY_COUNT = 16;
constexpr int HIGH_SCORE_ROWS = 20;
constexpr int HIGH_SCORE_LIST_FREE_SPLASH = 0;
constexpr int HIGH_SCORE_LIST_REVOLUTION = 1;
// A list entry packs two things into one int: the top bit marks the player's own row and the lower
// 31 bits hold the score. A marked entry is negative as an int, so it must be masked with
// SCORE_BITS before it is shown or compared.
constexpr int PLAYER_MARK = static_cast<int>(0x80000000u);
constexpr int SCORE_BITS = 0x7FFFFFFF;
constexpr int NO_ROW = 255;
// The running total starts a second after its row and counts for two.
constexpr int COUNT_DELAY_MS = 1000;
constexpr int COUNT_MS = 2000;

// The level table's columns and units.
constexpr int LEVEL_TIME = 0;
constexpr int LEVEL_EXIT_SCORE = 1;
constexpr int LEVEL_STAR_TIME = 2;
constexpr int LEVEL_STAR_SCORE = 3;
// Table cells hold small units that are scaled up for display: a time of 9 means 90000 ms and a
// score of 8 means 8000 points.
constexpr int TABLE_TIME_MS = 10000;
constexpr int TABLE_POINTS = 1000;

// Trophy descriptions: the string and the threshold that fills its tag
// (-1 where the string has none), by trophy.
struct TrophyText {
  int string;
  int threshold;
};
// The position in this table is the trophy index, the same one that is added to STRING_TROPHY_NAME
// and used for trophiesGained and newTrophiesEarned, so the order of the entries must not change.
constexpr TrophyText TROPHY_TEXTS[TROPHY_COUNT] = {
    {294, 5},      {294, 3},     {294, 1},     {287, 80}, {287, 50}, {287, 30}, {289, 100}, {289, 50},
    {289, 20},     {290, -1},    {291, -1},    {292, -1}, {293, 150000}, {293, 80000}, {293, 40000}, {288, -1}};

Reference<String> empty() { return Reference<String>(new String()); }

// A string of the table; empty when the id lies outside it or its text is
// not loaded.
Reference<String> str(int id) {
  if (id < 0 || id >= A::LOADED_STRING_COUNT || !A::_loadedStrings) return empty();
  Reference<String> s = A::_loadedStrings[id];
  return s ? s : empty();
}

Reference<String> num(int v) { return String::valueOf(v); }

// String id with tag k filled by values[k], built in sb. The values are
// built before the string enters sb.
Reference<String> fill(int id, std::initializer_list<Reference<String>> values) {
  A::initStringBuffer(str(id));
  int k = 0;
  // Tags are numbered by position in the list, so the order of the values at each call must follow
  // the tag numbers in the string.
  for (const Reference<String>& v : values) A::expandTag(A::sb, k++, v);
  return A::sb->toString();
}

Reference<String> concat(std::initializer_list<Reference<String>> parts) {
  // Uses a buffer of its own, so parts can be joined without disturbing whatever sb holds.
  Reference<StringBuffer> b(new StringBuffer(64));
  for (const Reference<String>& p : parts) b->append(p);
  return b->toString();
}

Reference<String> markup(const char16_t* s) { return Reference<String>(new String(s)); }

int tableValue(int row, int column) {
  int table = DB_LEVELS;
  // A missing table, or a row or column outside it, reads as 0, so the level info shows zeros
  // instead of failing. The table is checked first because the row size and row count are looked
  // up with its index.
  if (!A::_dbTables || table >= A::_dbTables->length || !A::_dbTables[table]) return 0;
  if (column >= A::_dbRowSizes[table] || row < 0 || row >= A::_getRowCount(table)) return 0;
  return A::readDatabase(table, row, column);
}

// The level slot of the current level: the row of the level table and the
// entry of the per-level records (0 is the training level).
int levelSlot() {
  // The added 1 keeps slot 0 free for training. District 2, level 3 gives 2 * 4 + 3 + 1 = 12,
  // while district 0, level 0 gives 1 in the other modes and 0 in training.
  return A::currentDistrict * 4 + A::currentLevel + (A::currentGameMode != A::GAME_MODE_TRAINING ? 1 : 0);
}

int slotRecordTime(int slot) {
  return A::levelRecordTimes && slot >= 0 && slot < A::levelRecordTimes->length ? A::levelRecordTimes[slot] : 0;
}

// The row on screen: its type (255 none) and value.
int currentRowType() {
  int i = A::resultIndex;
  if (!A::resultType || i < 0 || i >= A::RESULT_ROW_COUNT) return NO_ROW;
  // The mask reads the type as an unsigned byte, so a stored -1 also comes out as 255, which is
  // NO_ROW.
  return A::resultType[i] & 0xFF;
}

int currentRowBonus() {
  int i = A::resultIndex;
  return A::resultBonus && i >= 0 && i < A::RESULT_ROW_COUNT ? A::resultBonus[i] : 0;
}

// Masked because a marked entry is negative and any total would otherwise reach it.
int lastListEntry(int list) { return A::highScoresLists[list][HIGH_SCORE_ROWS - 1] & SCORE_BITS; }

Reference<String> property(const char16_t* key) {
  Reference<String> v;
  if (A::Instance) v = A::Instance->getAppProperty(Reference<String>(new String(key)));
  return v ? v : markup(u"Not available");
}

}  // namespace

// ---- The custom texts of the text boxes ----

Reference<String> AppQELplim::getTextForView_EnableTiltControlsPrompt() { return str(STRING_ENABLE_TILT_PROMPT); }

Reference<String> AppQELplim::getTextForView_CalibrateTiltControls() { return str(STRING_CALIBRATE_TILT); }

Reference<String> AppQELplim::getTextForView_CalibrateTiltControlsConfirm() {
  return str(STRING_CALIBRATE_TILT_CONFIRM);
}

Reference<String> AppQELplim::getTextForView_LevelStartConfirm() {
  // In the tutorial the first tutorial message takes the place of the goal text, in the wording
  // that fits the controls in use.
  if (tutorial) return str(accelerometerEnabled ? sf::TUTORIAL_MESSAGE_1_TILT : sf::TUTORIAL_MESSAGE_1_TOUCH);
  return fill(STRING_LEVEL_START, {num(scoreRequiredToExit), getTimeString(timeLeftMs)});
}

Reference<String> AppQELplim::getTextForView_InGameTiltConfirm() {
  Reference<String> text = str(accelerometerEnabled ? STRING_TILT_CONFIRM_TILT : STRING_TILT_CONFIRM_TOUCH);
  // The extra text belongs to the first training level alone, where both district and level are 0.
  if (currentGameMode == GAME_MODE_TRAINING && currentDistrict * 4 + currentLevel == 0) {
    text = concat({text, str(STRING_TILT_CONFIRM_TRAINING)});
  }
  return text;
}

Reference<String> AppQELplim::getTextForView_FirstBlockInDistrictText() {
  return str(STRING_FIRST_BLOCK_IN_DISTRICT + currentRevolutionDistrict);
}

Reference<String> AppQELplim::getTextForView_LevelInfo() {
  // One slot serves both the level table and the saved records. The tags run in this order: score
  // to exit, time limit, best score, record time, star score, star time.
  int s = levelSlot();
  int best = levelHighScores && s >= 0 && s < levelHighScores->length ? levelHighScores[s] : 0;
  // A block never won shows the 0 and the time limit its records start
  // with: the string's words are chosen so that reads true too.
  return fill(STRING_LEVEL_INFO, {num(tableValue(s, LEVEL_EXIT_SCORE) * TABLE_POINTS),
                                  getTimeString(tableValue(s, LEVEL_TIME) * TABLE_TIME_MS), num(best),
                                  getTimeString(slotRecordTime(s)),
                                  num(tableValue(s, LEVEL_STAR_SCORE) * TABLE_POINTS),
                                  getTimeString(tableValue(s, LEVEL_STAR_TIME) * TABLE_TIME_MS)});
}

Reference<String> AppQELplim::getTextForView_Credits() { return str(STRING_CREDITS + lastCreditsChapter); }

Reference<String> AppQELplim::getTextForView_Help() { return getHelpText(); }

Reference<String> AppQELplim::getTextForView_InGameHelpView() { return getHelpText(); }

Reference<String> AppQELplim::getTextForView_InGameSpeech() { return messageText ? messageText : empty(); }

Reference<String> AppQELplim::getTextForView_About() {
  // A buffer of its own: the About text outlives the builders that follow.
  Reference<String> version = property(u"MIDlet-Version");
  Reference<String> name = property(u"MIDlet-Name");
  Reference<StringBuffer> b(new StringBuffer(str(STRING_ABOUT)));
  // Tag 0 takes the version and tag 1 the name. Both were fetched above, with a fixed text
  // standing in for a property that has no value.
  expandTag(b, 0, version);
  expandTag(b, 1, name);
  return b->toString();
}

Reference<String> AppQELplim::getTextForView_DisplayLevelTrophies() {
  Reference<StringBuffer> b(new StringBuffer(str(STRING_LEVEL_TROPHIES)));
  for (int t = 0; t < TROPHY_COUNT; ++t) {
    // Without the array no trophy is listed and the text is just its heading string.
    if (!newTrophiesEarned || !newTrophiesEarned[t]) continue;
    b->append(markup(u"|{h}{c}"));
    b->append(str(STRING_TROPHY_NAME + t));
  }
  return b->toString();
}

Reference<String> AppQELplim::getTextForView_LocalHighScores() {
  if (!sbHighScoreList) sbHighScoreList = new StringBuffer(1000);
  // The buffer is kept between calls, so the rows of the previous list have to be cleared first.
  sbHighScoreList->setLength(0);
  for (int i = 0; i < HIGH_SCORE_ROWS; ++i) {
    // The separator goes before each row but the first, so the text neither starts nor ends with
    // one.
    if (i > 0) sbHighScoreList->append(static_cast<unsigned short>('|'));
    sbHighScoreList->append(getHighScoreItemString(currentViewedHighScoreList, i));
  }
  return sbHighScoreList->toString();
}

Reference<String> AppQELplim::getTextForView_Trophies() {
  int t = selectedTrophiesList;
  if (t < 0 || t >= TROPHY_COUNT) return empty();
  // Trophy 6, for example, takes string 289 with 100 in its tag, and trophy 7 the same string with
  // 50.
  return fill(TROPHY_TEXTS[t].string, {num(TROPHY_TEXTS[t].threshold)});
}

// ---- Other texts ----

Reference<String> AppQELplim::getHelpText() {
  Reference<String> text = str(STRING_HELP_CHAPTER + selectedHelpChapter);
  // Chapter 2 is string 118 followed by string 271, with the separator between them.
  if (selectedHelpChapter == HELP_CHAPTER_WITH_EXTRA) text = concat({text, markup(u"||"), str(STRING_HELP_EXTRA)});
  return text;
}

Reference<String> AppQELplim::getCurrentHelpChapterTitle() {
  // Rebuilt when the chapter has changed or the title was released; otherwise the stored string is
  // returned again.
  if (!lastHelpChapterTitle || lastHelpChapterTitleChapter != selectedHelpChapter) {
    lastHelpChapterTitle = concat({markup(u"{h}"), str(STRING_HELP_CHAPTER_TITLE + selectedHelpChapter)});
    lastHelpChapterTitleChapter = selectedHelpChapter;
  }
  return lastHelpChapterTitle;
}

Reference<String> AppQELplim::getHighScoreItemString(int list, int i) {
  // Neither index is checked here, so the lists must exist and i must lie from 0 to 19. The rank
  // shown is i + 1.
  int e = highScoresLists[list][i];
  bool own = (e & PLAYER_MARK) != 0;
  Reference<String> row =
      fill(STRING_HIGH_SCORE_ROW,
           {num(i + 1), str(own ? sf::HIGHSCORE_PLAYER_NAME : sf::HIGHSCORE_PREDEFINED_NAME), num(e & SCORE_BITS)});
  return own ? concat({markup(u"{h}"), row}) : row;
}

Reference<String> AppQELplim::getCurrentLevelResultBonusString() {
  int t = currentRowType();
  // Star rows come first in the numbering, so one comparison covers them. A missing row is 255,
  // matches none of the branches and ends as an empty text.
  if (t <= RESULT_STAR_SCORE) return concat({str(STRING_STAR_EARNED), str(STRING_RESULT_ROW + t)});
  if (t == RESULT_RECORD_TIME || t == RESULT_LEVEL_BEST) {
    return fill(STRING_RESULT_ROW + t, {num(levelScore), getTimeString(slotRecordTime(levelSlot()))});
  }
  if (t >= RESULT_TIME_BONUS && t <= RESULT_VARIETY_BONUS) {
    // The value is finished before the outer fill starts, because both are built in sb.
    Reference<String> value = fill(STRING_BONUS_VALUE, {num(currentRowBonus())});
    return fill(STRING_RESULT_LINE, {str(STRING_RESULT_ROW + t), value});
  }
  if (t == RESULT_REVOLUTION_TOTAL || t == RESULT_FREE_SPLASH_TOTAL) {
    // Both totals share string 286. Adding the type to STRING_RESULT_ROW would work for 11 but
    // give 287 for 12, which is a trophy description.
    return fill(STRING_TOTAL_ROW, {num(currentRowBonus())});
  }
  return empty();
}

// Gives the total as it counts up: a base that stands from the start plus the part of value
// counted so far. It depends on the clock, so the text has to be fetched again for the count to
// move.
Reference<String> AppQELplim::getCurrentLevelResultTotalScore() {
  int t = currentRowType();
  int value, base, id;
  if (t >= RESULT_TIME_BONUS && t <= RESULT_VARIETY_BONUS) {
    value = currentRowBonus();
    base = currentResultTotalScore;
    id = STRING_RUNNING_TOTAL_BONUS;
  } else if (t == RESULT_REVOLUTION_TOTAL || t == RESULT_FREE_SPLASH_TOTAL) {
    value = currentResultTotalScore;
    if (currentGameMode == GAME_MODE_REVOLUTION) {
      // Taking this level's total off makes the count end exactly at revolutionGameScore. With
      // 50000 in the game and 12000 from the level, it runs from 38000 to 50000.
      base = revolutionGameScore - value;
    } else {
      base = 0;
      // Reads entries 1 to 4; entry 0 is left out of the sum.
      for (int i = 1; i <= 4; ++i) base += lastFreeSplahsLevelScores[i];
    }
    id = t + TOTAL_STRING_OFFSET;
  } else {
    return empty();
  }
  // resultIndex is within range here, since currentRowType would have given NO_ROW otherwise. The
  // 64-bit type also keeps value * elapsed below from overflowing.
  long long elapsed = static_cast<long long>(getGlobalTime()) - resultShowStarTimes[resultIndex] - COUNT_DELAY_MS;
  // For a value of 3000, a row shown 2000 ms ago has elapsed at 1000 and counts 1500. In the first
  // second elapsed is negative and the count is held at 0; past the two seconds the full value is
  // used.
  int counted = elapsed > COUNT_MS ? value : static_cast<int>(std::max(0LL, value * elapsed / COUNT_MS));
  int total = base + counted;
  Reference<String> inner = fill(id, {num(total)});
  Reference<String> line = fill(STRING_RESULT_LINE, {inner, empty()});
  if (t == RESULT_REVOLUTION_TOTAL || t == RESULT_FREE_SPLASH_TOTAL) {
    // While a revolution still exists its total is not final, so it gets no high-score note.
    if (currentGameMode == GAME_MODE_FREE_SPLASH || !revolutionExist) {
      int list = -1;
      if (newHighScoreIndex == NEW_HIGH_SCORE_FREE_SPLASH_SCORE) {
        list = HIGH_SCORE_LIST_FREE_SPLASH;
      } else if (currentGameMode == GAME_MODE_REVOLUTION) {
        list = HIGH_SCORE_LIST_REVOLUTION;
      }
      // Compares the counted total, so the note appears during the count. With a base of 38000, a
      // value of 12000 and a last entry of 40000, it shows about a third of a second after
      // counting starts. Reaching the last entry exactly is enough.
      if (list >= 0 && total >= lastListEntry(list)) line = concat({line, str(STRING_NEW_HIGH_SCORE)});
    }
  }
  return line;
}

// ---- List labels and counts ----

Reference<String> AppQELplim::getGeneralListItemLabel(int index) {
  // The district and level selectors ignore index and name the current district or level, so those
  // fields must be up to date before the label is asked for. District 1, level 2 is shown as
  // number 7.
  switch (_currentView) {
    case VIEW_SELECT_DISTRICT:
      return str(STRING_DISTRICT_NAME + currentDistrict);
    case VIEW_SELECT_LEVEL:
      return fill(STRING_LEVEL_NUMBER, {num(currentDistrict * 4 + currentLevel + 1)});
    case VIEW_TROPHIES:
      return Instance->getListItemLabel_TrophiesList(index);
    default:
      return getListItemLabel(index);
  }
}

int AppQELplim::getListItemCount_HelpChapter() { return HELP_CHAPTER_COUNT; }

Reference<String> AppQELplim::getListItemLabel_HelpChapter(int i) { return str(STRING_HELP_CHAPTER_TITLE + i); }

int AppQELplim::getListItemCount_TrophiesList() { return TROPHY_COUNT; }

Reference<String> AppQELplim::getListItemLabel_TrophiesList(int) {
  // The label follows selectedTrophiesList, not the index passed in. A trophy not yet gained shows
  // one common text in place of its name.
  int t = selectedTrophiesList;
  bool gained = t >= 0 && t < TROPHY_COUNT && trophiesGained && trophiesGained[t];
  return gained ? str(STRING_TROPHY_NAME + t) : str(STRING_TROPHY_NOT_GAINED);
}

void AppQELplim::hook_resetCreditsSetting() { lastCreditsChapter = 0; }

}  // namespace defaultpkg
