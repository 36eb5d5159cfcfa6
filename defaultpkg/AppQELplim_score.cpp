// The level score: every point earned or lost during a level passes through
// addToLevelScore, which multiplies quick chains of colourings, keeps the
// pop-up total of the last second and announces the score passing 10, 25,
// 50 and 75 per cent of the exit score. And the four letters.
#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"

namespace defaultpkg {

using com::kestrovane::memory::ArrayReference;
using java::lang::String;

// Keeps the level score with its display strings, the combo chain and the pop-up total, and turns
// changes into on-screen messages. resetLevelScore must run at level start, once
// scoreRequiredToExit is set, because it builds the strings from it. After that addToLevelScore
// updates everything together, and letterCollected pays its points through it too. Messages are
// built in the shared buffer sb, so each is finished before the next begins.
int AppQELplim::levelScore = 0;
Reference<String> AppQELplim::levelScoreString;
Reference<String> AppQELplim::levelScoreLeftString;
int AppQELplim::comboCount = 0;
// -1 means no chain has begun; lastScoreIncreaseTime uses the same mark.
int AppQELplim::lastComboIncreaseTime = -1;
int AppQELplim::lastScoresTotal = 0;
Reference<String> AppQELplim::lastScoresTotalString;
int AppQELplim::lastScoreIncreaseTime = -1;

namespace {

using StringRef = Reference<String>;

StringRef loadedString(int id) {
  // A null string when the table is not loaded.
  return AppQELplim::_loadedStrings ? AppQELplim::_loadedStrings[id] : StringRef();
}

// A table row without an exit score must not stop the game: it counts as
// no progress towards the exit.
int percentOfExit(int score) {
  const int exit = AppQELplim::scoreRequiredToExit;
  return exit > 0 ? static_cast<int>(static_cast<long long>(score) * 100 / exit) : 0;
}

}  // namespace

void AppQELplim::_initStatics_score() {
  levelScore = 0;
  comboCount = 0;
  lastComboIncreaseTime = -1;
  lastScoresTotal = 0;
  lastScoreIncreaseTime = -1;
}

void AppQELplim::_releaseStatics_score() {
  levelScoreString.release();
  levelScoreLeftString.release();
  lastScoresTotalString.release();
}

void AppQELplim::resetLevelScore() {
  levelScore = 0;
  levelScoreString = String::valueOf(0);
  levelScoreLeftString = String::valueOf(scoreRequiredToExit);
  for (int i = 0; i < newTrophiesEarned->length; ++i) newTrophiesEarned[i] = false;
  lastScoresTotal = 0;
  lastScoresTotalString = nullptr;
  lastScoreIncreaseTime = -1;
  comboCount = 0;
  lastComboIncreaseTime = -1;
}

void AppQELplim::addToLevelScore(int points, bool combo) {
  const int now = gameClock;
  if (combo) {
    // The first colouring, or one that comes too late, starts a chain and scores its plain points.
    if (lastComboIncreaseTime == -1 || now >= lastComboIncreaseTime + COMBO_WINDOW_MS) {
      lastComboIncreaseTime = now;
      comboCount = 0;
    } else {
      // The second to fifth colourings of a chain multiply by 2 to 5, the sixth to ninth by 5, and
      // from the tenth on by 10.
      int m = comboCount + 2;
      comboCount += 1;
      if (m >= 10) {
        m = 10;
      } else if (m >= 6) {
        m = 5;
      }
      initStringBuffer(loadedString(STRING_COMBO));
      expandTag(sb, 0, String::valueOf(m));
      openSimpleGameMessage(sb->toString(), 0);
      lastComboIncreaseTime = now;
      points *= m;
    }
  }
  // Each gain or loss restarts the pop-up's time, so a steady run of them keeps adding to one
  // total.
  if (lastScoreIncreaseTime == -1 || lastScoreIncreaseTime + SCORE_POPUP_MS < now) lastScoresTotal = 0;
  lastScoresTotal += points;
  lastScoresTotalString = String::valueOf(lastScoresTotal);
  lastScoreIncreaseTime = now;

  // Taken before the score changes, as the threshold check compares both sides of the change.
  const int oldPercent = percentOfExit(levelScore);
  levelScore += points;
  const int newPercent = percentOfExit(levelScore);
  levelScoreString = String::valueOf(levelScore);
  levelScoreLeftString = String::valueOf(exitGateOpened ? 0 : max(0, scoreRequiredToExit - levelScore));
  for (int t : {10, 25, 50, 75}) checkForLevelCompletionPercentage(oldPercent, newPercent, t);
}

void AppQELplim::checkForLevelCompletionPercentage(int oldPercent, int newPercent, int threshold) {
  // Only a rise can pass. A jump from 5 to 60 per cent opens three messages, for 10, 25 and 50,
  // and each shows 60.
  if (!(oldPercent < threshold && threshold < newPercent)) return;
  initStringBuffer(loadedString(newPercent > 99 ? STRING_SCORE_FULL : STRING_SCORE_PERCENT));
  expandTag(sb, 0, String::valueOf(levelScore));
  expandTag(sb, 1, String::valueOf(newPercent));
  openSimpleGameMessage(sb->toString(), 2);
}

void AppQELplim::letterCollected(int letter) {
  // letter must be 0 to 3. A repeat call once all four are held pays the bonus again.
  collectedLetters[letter] = true;
  // Passed as no combo, so letters neither extend nor break a chain.
  addToLevelScore(LETTER_POINTS, false);
  plimLetterCollectedTime = getEffectTime();
  playSoundEffect(SOUND_LETTER, 100);
  bool all = true;
  for (int i = 0; i < 4; ++i) all = all && collectedLetters[i];
  if (all) {
    openSimpleGameMessage(loadedString(STRING_ALL_LETTERS), 2);
    addToLevelScore(ALL_LETTERS_POINTS, false);
  } else {
    openSimpleGameMessage(loadedString(STRING_LETTER), 1);
  }
}

}  // namespace defaultpkg
