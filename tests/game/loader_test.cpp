// The resource loader on the virtual clock: one call per 60 ms tick over a
// small bundle of outfits built by the content compiler.
#include <gtest/gtest.h>

#include <climits>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "java/lang/Class.h"
#include "support/GameHarness.h"
#include "support/OutfitFixture.h"

using defaultpkg::AppQELplim;
using defaultpkg::CEvents;
using javax::microedition::lcdui::Image;
using testsupport::GameHarness;

namespace {

// Records the custom tasks as they run; can pretend a sound plays and a
// store of the save record fails.
class LoaderApp : public AppQELplim {
 public:
  std::vector<int> tasks;
  bool soundPlaying = false;
  bool storeFails = false;
  bool _isAnySoundPlaying() override { return soundPlaying; }
  void loadCustomResource(int task) override {
    tasks.push_back(task);
    if (task == CUSTOM_RESOURCE_STORE_GAME_DATA && storeFails) saveFailed = true;
    // The level load is the world's, with a bundle of its own; here only
    // its place among the tasks counts.
    if (task == CUSTOM_RESOURCE_LOAD_LEVEL) return;
    AppQELplim::loadCustomResource(task);
  }
};

// Outfit 0 for the menus, 1 for the game in district 0, 2 for the outro
// only, 3 in group 32 that no run keeps.
const char* kArt = R"(
outfit 0 menu
  groups menu
  size 2 2
  cells 1
  draw swatch color=0x112233
outfit 1 game
  groups game+district0
  size 2 2
  cells 1
  draw swatch color=0x223344
outfit 2 outro
  groups outro
  size 2 2
  cells 1
  draw swatch color=0x334455
outfit 3 odd
  groups 32
  size 2 2
  cells 1
  draw swatch color=0x445566
)";

struct LoaderGame {
  LoaderGame() : art(testsupport::compileFixtureArt(kArt)), game(testsupport::tablesWithOutfitGroups(art)) {
    testsupport::writeOutfitFiles(game.host.files.bundleDir(), art);
    app = new LoaderApp();
    AppQELplim::Instance = app;
    AppQELplim::_loadDatabaseTables();
    AppQELplim::_initOutfitSupport();
    // What the game's initialising operation sets up before any loading view:
    // the store task writes these tables.
    AppQELplim::initGameModes();
    AppQELplim::initLocalHighScoresAndTrophies();
    AppQELplim::_entryTime = 0;
    AppQELplim::_timeout = INT_MAX;
    AppQELplim::_clock->start();
  }
  ~LoaderGame() { AppQELplim::Instance.release(); }

  // One tick of a loading view: time passes, then the loader runs once.
  bool tick(int groups, int custom) {
    game.runMs(60);
    AppQELplim::_clock->update();
    AppQELplim::_lastTrigger = defaultpkg::NO_TRIGGER;
    return AppQELplim::tickLoading(groups, custom);
  }
  // Ticks until the run completes; the number of ticks it took.
  int run(int groups, int custom, int limit = 100) {
    for (int n = 1; n <= limit; ++n) {
      if (tick(groups, custom)) return n;
    }
    return -1;
  }
  bool loaded(int outfit) {
    return static_cast<bool>(AppQELplim::_outfitImages[AppQELplim::_imageSpecIndex(outfit, 0)]);
  }

  contentc::CompiledArt art;
  GameHarness game;
  Reference<LoaderApp> app;
};

TEST(Loader, ARunCompletesOneSecondAfterItsFirstTickWithTheCompleteTrigger) {
  LoaderGame g;
  // First tick: the start time is taken; then 1000 ms must pass.
  int ticks = g.run(defaultpkg::RESOURCE_GROUP_BASIC | defaultpkg::RESOURCE_GROUP_MENU, 0);
  EXPECT_EQ(ticks, 1 + (1000 + 59) / 60);
  EXPECT_EQ(AppQELplim::_lastTrigger, CEvents::COMPLETE);
  EXPECT_EQ(AppQELplim::customResources, 0);
  EXPECT_FALSE(AppQELplim::_isPrepareCustomResourceLoadingCalled);
  // Every group but the outro's and bit 32's is kept.
  EXPECT_EQ(AppQELplim::_resourceGroupsToLoad, 3 | AppQELplim::RESOURCE_GROUPS_KEPT);
  EXPECT_TRUE(g.loaded(0));
  EXPECT_TRUE(g.loaded(1));
  EXPECT_FALSE(g.loaded(2));
  EXPECT_FALSE(g.loaded(3));
}

TEST(Loader, TheSameGroupsAgainRunOnlyTheCustomTasks) {
  LoaderGame g;
  ASSERT_GT(g.run(3, 0), 0);
  // Were the request prepared again, the dropped image would come back.
  AppQELplim::_outfitImages[AppQELplim::_imageSpecIndex(0, 0)].release();
  ASSERT_GT(g.run(3, AppQELplim::CUSTOM_RESOURCE_LOAD_LEVEL), 0);
  EXPECT_EQ(g.app->tasks, std::vector<int>{AppQELplim::CUSTOM_RESOURCE_LOAD_LEVEL});
  EXPECT_FALSE(g.loaded(0));
  // Forced, the same groups are prepared afresh.
  AppQELplim::_forceTicker = true;
  ASSERT_GT(g.run(3, 0), 0);
  EXPECT_TRUE(g.loaded(0));
  EXPECT_FALSE(AppQELplim::_forceTicker);
}

TEST(Loader, CustomTasksRunLowestBitFirst) {
  struct Case {
    int request;
    std::vector<int> order;
  } cases[] = {
      {72, {8, 64}},
      {1 | 2 | 4 | 8 | 16 | 64, {1, 2, 4, 8, 16, 64}},
      // Other bits of the low 24 are taken and do nothing; higher ones are
      // not taken at all.
      {32 | 128 | (1 << 23) | (1 << 24) | 2, {2, 32, 128, 1 << 23}},
  };
  for (const Case& c : cases) {
    LoaderGame g;
    ASSERT_GT(g.run(3, c.request), 0);
    EXPECT_EQ(g.app->tasks, c.order) << c.request;
    EXPECT_EQ(AppQELplim::_customResourceTasks, 0);
  }
}

TEST(Loader, ANewRequestStartsEveryPhaseFromTheTopOfItsResource) {
  LoaderGame g;
  // A stream left open, as by a loading view left before its end.
  Reference<java::lang::Class> c(new java::lang::Class());
  AppQELplim::_resourceStream =
      new java::io::DataInputStream(c->getResourceAsStream(AppQELplim::_DEFAULT_OUTFIT_RESOURCE));
  ASSERT_GT(g.run(3, 0), 0);
  ASSERT_TRUE(g.loaded(0));
  EXPECT_EQ(AppQELplim::_outfitImages[AppQELplim::_imageSpecIndex(0, 0)]->pixels[0] & 0xFFFFFF, 0x112233u);
  EXPECT_EQ(AppQELplim::_outfitImages[AppQELplim::_imageSpecIndex(1, 0)]->pixels[0] & 0xFFFFFF, 0x223344u);
}

TEST(Loader, TheOutroRunFreesEverythingElse) {
  LoaderGame g;
  ASSERT_GT(g.run(3, 0), 0);
  ASSERT_TRUE(g.loaded(0));
  ASSERT_GT(g.run(defaultpkg::RESOURCE_GROUP_OUTRO, 0), 0);
  EXPECT_EQ(AppQELplim::_resourceGroupsToLoad, defaultpkg::RESOURCE_GROUP_OUTRO);
  EXPECT_FALSE(g.loaded(0));
  EXPECT_FALSE(g.loaded(1));
  EXPECT_TRUE(g.loaded(2));
  // The next menu run loads them again and lets the outro's go.
  ASSERT_GT(g.run(3, 0), 0);
  EXPECT_TRUE(g.loaded(0));
  EXPECT_TRUE(g.loaded(1));
  EXPECT_FALSE(g.loaded(2));
}

TEST(Loader, NothingLoadsWhileASoundPlays) {
  LoaderGame g;
  g.app->soundPlaying = true;
  EXPECT_EQ(g.run(3, AppQELplim::CUSTOM_RESOURCE_LOAD_LEVEL, 50), -1);
  EXPECT_FALSE(AppQELplim::_isPrepareCustomResourceLoadingCalled);
  EXPECT_EQ(AppQELplim::_resourceGroupsToLoad, 0);
  EXPECT_TRUE(g.app->tasks.empty());
  EXPECT_FALSE(g.loaded(0));
  // Once it stops, the run starts then and completes a second later.
  g.app->soundPlaying = false;
  EXPECT_EQ(g.run(3, AppQELplim::CUSTOM_RESOURCE_LOAD_LEVEL), 1 + (1000 + 59) / 60);
  EXPECT_TRUE(g.loaded(0));
}

TEST(Loader, AFailedStoreEndsTheRunWithTheSaveFailedTrigger) {
  LoaderGame g;
  g.app->storeFails = true;
  g.app->hook_prepareResourceLoading();
  bool done = false;
  for (int i = 0; i < 40 && !done; ++i) {
    g.game.runMs(60);
    AppQELplim::_clock->update();
    AppQELplim::_lastTrigger = defaultpkg::NO_TRIGGER;
    g.app->hook_tickLoadMenuAndSave();
    done = AppQELplim::_lastTrigger != defaultpkg::NO_TRIGGER;
  }
  EXPECT_EQ(AppQELplim::_lastTrigger, CEvents::SAVE_FAILED);
  EXPECT_TRUE(AppQELplim::gameExists);
  EXPECT_EQ(g.app->tasks, std::vector<int>{AppQELplim::CUSTOM_RESOURCE_STORE_GAME_DATA});
  // The next loading view starts with the flag clear.
  g.app->hook_prepareResourceLoading();
  EXPECT_FALSE(AppQELplim::saveFailed);
}

TEST(Loader, TheGameRunLoadsItsDistrictAndTheAttackButtonsOnce) {
  LoaderGame g;
  const std::string dir = g.game.host.files.bundleDir();
  for (int i = 1; i <= 8; ++i) {
    testsupport::writeFile(dir, "extra-content-attack-button-" + std::to_string(i),
                           testsupport::solidPng(3, 3, 0x010101u * static_cast<unsigned>(i)));
  }
  AppQELplim::currentGameMode = 1;
  AppQELplim::currentDistrict = 2;
  bool done = false;
  for (int i = 0; i < 40 && !done; ++i) {
    g.game.runMs(60);
    AppQELplim::_clock->update();
    AppQELplim::_lastTrigger = defaultpkg::NO_TRIGGER;
    g.app->hook_tickLoadGame();
    done = AppQELplim::_lastTrigger == CEvents::COMPLETE;
  }
  ASSERT_TRUE(done);
  EXPECT_EQ(AppQELplim::_resourceGroupsToLoad, 4096 | (128 << 2) | 5 | AppQELplim::RESOURCE_GROUPS_KEPT);
  EXPECT_EQ(g.app->tasks, (std::vector<int>{8, 64}));
#ifdef PLIM_HAVE_ZLIB
  ASSERT_TRUE(AppQELplim::EXTRACONTENT_ATTACK_BUTTON_1);
  ASSERT_TRUE(AppQELplim::EXTRACONTENT_ATTACK_BUTTON_8);
  EXPECT_EQ(AppQELplim::EXTRACONTENT_ATTACK_BUTTON_8->pixels[0] & 0xFFFFFF, 0x080808u);
  Image* first = AppQELplim::EXTRACONTENT_ATTACK_BUTTON_1.object;
  g.app->loadAttackButtons();
  EXPECT_EQ(AppQELplim::EXTRACONTENT_ATTACK_BUTTON_1.object, first) << "loaded once and kept";
#endif
  AppQELplim::currentGameMode = 0;
  AppQELplim::currentDistrict = 0;
}

// A missing picture is named once in a run; a game started again in the
// same process (its statics released and set up anew) names it again.
TEST(Loader, AMissingPictureIsNamedOncePerRun) {
  auto linesNaming = [](const std::string& said) {
    int n = 0;
    for (size_t at = said.find("/no-such-picture"); at != std::string::npos; at = said.find("/no-such-picture", at + 1)) ++n;
    return n;
  };
  for (int run = 0; run < 2; ++run) {
    GameHarness game;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(AppQELplim::loadImage(Reference<java::lang::String>(new java::lang::String(u"/no-such-picture"))));
    }
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(linesNaming(said), 1) << "run " << run << ": " << said;
  }
}

}  // namespace
