// The view flow's operations and predicates in any order: a damaged "/db"
// may run an operation before the one that sets what it reads (a campaign
// continued that was never begun, a level's count shown before the level
// ran). Each operation that needs no bundle file runs just after the
// start-up, and then every predicate and every such operation after it, so
// that a read outside an array (caught under ASan) or a selection left out
// of range is seen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "support/BundleOperations.h"
#include "support/ProgressHarness.h"

using defaultpkg::AppQELplim;
using testsupport::ProgressHarness;

namespace {

// Operations that read the bundle (the loaders, the platform set-up) or
// leave the program (the browser link) are walked by the whole-game runs.
bool needsNoBundle(int code) { return !testsupport::readsBundleOrLeaves(code); }

std::vector<int> operationCodes() {
  std::vector<int> codes;
#define PLIM_CODE(number, hook) \
  if (needsNoBundle(number)) codes.push_back(number);
  PLIM_OPERATIONS(PLIM_CODE)
#undef PLIM_CODE
  return codes;
}

std::vector<int> predicateCodes() {
  std::vector<int> codes;
#define PLIM_CODE(number, hook) codes.push_back(number);
  PLIM_PREDICATES(PLIM_CODE)
#undef PLIM_CODE
  return codes;
}

// The selection and the campaign position a level is loaded from.
void expectSelectionInRange(const std::string& after) {
  EXPECT_GE(AppQELplim::currentDistrict, 0) << after;
  EXPECT_LE(AppQELplim::currentDistrict, 3) << after;
  EXPECT_GE(AppQELplim::currentLevel, 0) << after;
  EXPECT_LE(AppQELplim::currentLevel, 3) << after;
}

TEST(ViewFlowOperations, AnyOperationAfterAnyOtherStaysInsideItsState) {
  const std::vector<int> operations = operationCodes();
  const std::vector<int> predicates = predicateCodes();
  for (int first : operations) {
    ProgressHarness h;
    // As in the game before its first level: the level set-up makes it.
    AppQELplim::buildingsColoredPerColor.release();
    const std::string after = "after operation " + std::to_string(first);
    AppQELplim::performOperation(first);
    for (int p : predicates) AppQELplim::invokePredicate(p);
    expectSelectionInRange(after);
    for (int next : operations) {
      AppQELplim::performOperation(next);
      for (int p : predicates) AppQELplim::invokePredicate(p);
      expectSelectionInRange(after + ", then " + std::to_string(next));
    }
  }
}

// A campaign continued when none was begun (the new game's reset skipped)
// keeps the selection: there is no position to take.
TEST(ViewFlowOperations, ContinuingACampaignThatWasNeverBegunKeepsTheSelection) {
  ProgressHarness h;
  ASSERT_FALSE(AppQELplim::revolutionExist);
  ASSERT_EQ(AppQELplim::currentRevolutionDistrict, -1);
  AppQELplim::currentDistrict = 1;
  AppQELplim::currentLevel = 2;
  h.game.app->hook_setNextRevolutionMission();
  EXPECT_EQ(AppQELplim::currentDistrict, 1);
  EXPECT_EQ(AppQELplim::currentLevel, 2);
  EXPECT_FALSE(h.game.app->hook_isLevelAvailable());
}

// The count that ends the game, run before any level was set up, finds no
// building coloured.
TEST(ViewFlowOperations, EndingTheGameBeforeAnyLevelCountsNoColours) {
  ProgressHarness h;
  AppQELplim::buildingsColoredPerColor.release();
  AppQELplim::currentGameMode = AppQELplim::GAME_MODE_FREE_SPLASH;
  AppQELplim::levelCompleted = true;
  h.game.app->hook_calculateLevelResultsAndEndGame();
  EXPECT_EQ(AppQELplim::lastFreeSplashColors[0], 0);
  EXPECT_FALSE(AppQELplim::revolutionExist);
}

}  // namespace
