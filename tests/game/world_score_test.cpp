// The level score: combo chains on game time, the pop-up total, the per-cent
// messages, the points-left text and the letters.
#include <gtest/gtest.h>

#include "game/GameStepFixture.h"

namespace {

using namespace world_test;

// Checks the scoring rules by calling the score code directly, with most tests choosing the game
// times themselves instead of running steps. The fixture starts a level on a small walled ground
// and empties both message slots, so a message left by the start isn't taken for one about points.
// The score state is static in A, which is why tests set the exit score and then reset: the reset
// derives the points-left text from it. Points then go in, and the score, its texts and the latest
// message are read back.
struct Score : ::testing::Test {
  Score() : g({walledGround(12, 12, 5, 5)}) {
    g.start();
    A::simpleMsg = nullptr;
    A::nextSimpleMsg = nullptr;
  }
  // A points addition at game time t.
  static void at(int t, int points, bool combo) {
    // The clock is set first because the addition measures its combo and pop-up windows from it.
    A::gameClock = t;
    A::addToLevelScore(points, combo);
  }
  // The latest message: the one waiting behind the shown one, if any.
  static std::string msg() { return GameStep::str(A::nextSimpleMsg ? A::nextSimpleMsg : A::simpleMsg); }
  GameStep g;
};

TEST_F(Score, ComboChainsMultiplyHitsLessThan750MsApart) {
  struct Hit {
    int t;
    bool combo;
    // The gain in score with the multiplier applied; the points passed in are 100 for each hit.
    int added;
    const char* message;
  };
  struct Case {
    const char* what;
    std::vector<Hit> hits;
  };
  // In the third case 1200 is 600 ms after the second hit, so it triples although the first lies
  // 1200 ms back; 1950 is exactly 750 ms later and starts afresh, leaving the old message in
  // place. In the last case 700 still counts from 0 and doubles.
  const Case cases[] = {
      {"749 ms apart: doubled", {{0, true, 100, "<null>"}, {749, true, 200, "S166 2"}}},
      {"750 ms apart: a new chain", {{0, true, 100, "<null>"}, {750, true, 100, "<null>"}}},
      {"the chain continues from its last hit",
       {{0, true, 100, "<null>"}, {600, true, 200, "S166 2"}, {1200, true, 300, "S166 3"},
        {1950, true, 100, "S166 3"}}},
      {"a hit without the combo flag neither breaks nor extends the chain",
       {{0, true, 100, "<null>"}, {500, false, 100, "<null>"}, {700, true, 200, "S166 2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    A::scoreRequiredToExit = 1000000;
    // Each case begins again at time 0, so the reset must also forget the previous chain.
    A::resetLevelScore();
    A::simpleMsg = nullptr;
    A::nextSimpleMsg = nullptr;
    for (const Hit& h : c.hits) {
      const int before = A::levelScore;
      at(h.t, 100, h.combo);
      EXPECT_EQ(A::levelScore - before, h.added) << h.t;
      EXPECT_EQ(msg(), h.message) << h.t;
    }
  }
}

TEST_F(Score, TenQuickHitsGiveTheMultiplierTable) {
  A::scoreRequiredToExit = 1000000;
  A::resetLevelScore();
  // The multiplier stays at 5 from the fifth hit to the ninth, then is 10 from the tenth.
  const int expected[] = {1, 2, 3, 4, 5, 5, 5, 5, 5, 10, 10};
  for (int i = 0; i < 11; ++i) {
    const int before = A::levelScore;
    at(100 * i, 100, true);
    EXPECT_EQ(A::levelScore - before, 100 * expected[i]) << i;
  }
  EXPECT_EQ(msg(), "S166 10");
}

TEST_F(Score, ThePopUpTotalAddsPointsWithinASecond) {
  A::scoreRequiredToExit = 1000000;
  A::resetLevelScore();
  EXPECT_EQ(msg(), "<null>");
  EXPECT_FALSE(A::lastScoresTotalString);
  at(1000, 50, false);
  at(2000, -20, false);
  // The limit of 1000 ms is inclusive, unlike the combo's 750, and losses count too: 50 - 20 = 30.
  EXPECT_EQ(A::lastScoresTotal, 30) << "1000 ms apart: one total";
  EXPECT_EQ(GameStep::str(A::lastScoresTotalString), "30");
  at(3001, 7, false);
  EXPECT_EQ(A::lastScoresTotal, 7) << "1001 ms apart: a new total";
  EXPECT_EQ(A::levelScore, 37);
}

TEST_F(Score, PerCentMessagesPassTheirThresholdsStrictly) {
  struct Case {
    const char* what;
    int start;
    int add;
    const char* message;
  };
  // With an exit score of 10000, 100 points are one per cent. A threshold speaks when the score
  // goes from below it to above it, so both landing on 10 and leaving from it are silent.
  const Case cases[] = {
      {"9 % to 11 %", 900, 200, "S264 1100 11"},
      {"9 % to exactly 10 %", 900, 100, "<null>"},
      {"from exactly 10 %", 1000, 200, "<null>"},
      {"20 % to 80 %: the last is 75", 2000, 6000, "S264 8000 80"},
      {"74 % to 100 %: the full text", 7400, 2600, "S265 10000 100"},
      {"points lost announce nothing", 3000, -2500, "<null>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    A::scoreRequiredToExit = 10000;
    A::resetLevelScore();
    at(0, c.start, false);
    // Drops whatever the starting points announced, leaving just the second addition to be judged.
    A::simpleMsg = nullptr;
    A::nextSimpleMsg = nullptr;
    at(5000, c.add, false);
    EXPECT_EQ(msg(), c.message);
    EXPECT_EQ(A::levelScore, c.start + c.add);
    EXPECT_EQ(GameStep::str(A::levelScoreString), std::to_string(c.start + c.add));
  }
}

// Each per cent passed over in one addition of 2 per cent, from 0 to 100:
// exactly the announced thresholds speak, each with the score and the new
// per cent, so a threshold moved by one is noticed.
TEST_F(Score, ThePerCentsAnnouncedAreTenTwentyFiveFiftyAndSeventyFive) {
  std::vector<int> announced;
  // A step from p to p + 2 strictly passes p + 1 alone: 900 to 1100 points passes 10. The last
  // step, 98 to 100, must stay silent.
  for (int p = 0; p + 2 <= 100; ++p) {
    SCOPED_TRACE("from " + std::to_string(p) + " %");
    A::scoreRequiredToExit = 10000;
    A::resetLevelScore();
    at(0, p * 100, false);
    A::simpleMsg = nullptr;
    A::nextSimpleMsg = nullptr;
    at(5000, 200, false);
    if (msg() == "<null>") continue;
    announced.push_back(p + 1);
    EXPECT_EQ(msg(), "S264 " + std::to_string((p + 2) * 100) + " " + std::to_string(p + 2));
  }
  EXPECT_EQ(announced, (std::vector<int>{10, 25, 50, 75}));
}

TEST_F(Score, ThePointsLeftTextIsZeroOnceTheExitIsOpen) {
  A::scoreRequiredToExit = 3000;
  A::resetLevelScore();
  EXPECT_EQ(GameStep::str(A::levelScoreLeftString), "3000");
  at(0, 1200, false);
  EXPECT_EQ(GameStep::str(A::levelScoreLeftString), "1800");
  // 6200 points exceed the 3000 needed, and the text stops at 0 instead of going negative.
  at(0, 5000, false);
  EXPECT_EQ(GameStep::str(A::levelScoreLeftString), "0");
  // Set by hand, since no game step runs here to open the gate. The score then falls to 200, below
  // the exit score, yet the text stays 0.
  A::exitGateOpened = true;
  at(0, -6000, false);
  EXPECT_EQ(A::levelScore, 200);
  EXPECT_EQ(GameStep::str(A::levelScoreLeftString), "0");
}

TEST_F(Score, AnExitScoreOfZeroCountsAsNoProgress) {
  A::scoreRequiredToExit = 0;
  A::resetLevelScore();
  at(0, 500, false);
  EXPECT_EQ(A::levelScore, 500);
  EXPECT_EQ(msg(), "<null>");
}

TEST_F(Score, TheFourthLetterGivesTheBonus) {
  A::scoreRequiredToExit = 1000000;
  A::resetLevelScore();
  g.ticks(3);
  for (int letter : {2, 0, 3}) {
    GameStep::soundOfChannel(28, A::CHANNEL_EFFECTS);
    const int before = A::levelScore;
    A::letterCollected(letter);
    EXPECT_EQ(A::levelScore - before, 250);
    EXPECT_EQ(msg(), "S161");
    EXPECT_TRUE(A::collectedLetters[letter]);
    EXPECT_EQ(GameStep::queuedSounds(), std::vector<int>{GameStep::effectWord(28, 100)}) << "the letter's sound";
  }
  A::_soundFiles[28].release();
  EXPECT_EQ(A::plimLetterCollectedTime, A::effectClock->getTime());
  const int before = A::levelScore;
  A::letterCollected(1);
  // The usual 250 for a letter plus 5000 for completing the set, whatever the order of collection.
  EXPECT_EQ(A::levelScore - before, 5250);
  EXPECT_EQ(msg(), "S162");
}

TEST_F(Score, TheLevelSettingsResetTheScore) {
  // The combo flag makes this addition set both times, so the -1 values below prove a reset. Zero
  // couldn't mean "no hit yet", being a valid game time.
  A::addToLevelScore(700, true);
  g.start();
  EXPECT_EQ(A::levelScore, 0);
  EXPECT_EQ(A::lastComboIncreaseTime, -1);
  EXPECT_EQ(A::lastScoreIncreaseTime, -1);
  EXPECT_EQ(GameStep::str(A::levelScoreLeftString), std::to_string(A::scoreRequiredToExit));
}

}  // namespace
