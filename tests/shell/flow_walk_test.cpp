// The real bundle walked end to end on the headless host: from launch through
// the splash into the main menu and along menu paths, by touches on the soft
// keys and list entries the widgets paint, checking the current view after
// each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/MIDletEnvironment.h"
#include "defaultpkg/TextBox.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/StringFormat.h"
#include "host/headless/HeadlessHost.h"
#include "host/headless/HeadlessScript.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"
#include "plimAppDelegate.h"
#include "support/Contrast.h"

using defaultpkg::AppQELplim;
using host::headless::HeadlessScript;
using host::headless::ScriptEvent;
using namespace defaultpkg;

namespace {

constexpr host::Micros kTick = HeadlessScript::kTick;
// Ticks from launch to the sound question: the splash (6 s), the two
// loading views (at least 1 s each) and the blank intro (1 s).
constexpr int kToSoundQuestion = 170;

// Where a player touches: inside the two soft keys (the narrowest key, 46
// points, from the primary area's left and the secondary area's right), and
// the middle of a list entry, placed as the list box places it: the main and
// play menus list below the title picture, the other menus in the larger
// area, the block of all entries centred.
constexpr int kSoftKeyMinWidth = 46;
int primaryX() { return CItem::BUTTON_PRIMARY_X + kSoftKeyMinWidth / 2; }
int secondaryX() { return CItem::BUTTON_SECONDARY_X + CItem::BUTTON_SECONDARY_WIDTH - kSoftKeyMinWidth / 2; }
int softKeyY() { return CItem::BUTTON_PRIMARY_Y + CItem::BUTTON_PRIMARY_HEIGHT / 2; }

int listEntryY(int view, int index) {
  bool small = view == VIEW_MAIN_MENU || view == VIEW_PLAY_MENU;
  int areaY = small ? CItem::LIST_ITEMS_Y : CItem::BIGGER_LIST_ITEMS_Y;
  int areaHeight = small ? CItem::LIST_ITEMS_HEIGHT : CItem::BIGGER_LIST_ITEMS_HEIGHT;
  int count = AppQELplim::getListItemCount();
  return areaY + ((areaHeight - count * CItem::LIST_ITEM_HEIGHT) >> 1) + index * CItem::LIST_ITEM_HEIGHT +
         CItem::LIST_ITEM_HEIGHT / 2;
}

// One step of a walk: touch a soft key or the entry of a command, then check
// the view reached.
struct Step {
  enum Kind { Primary, Secondary, Entry, Wait, Slide } kind;
  int command;  // Entry: the command of the list entry; Wait: milliseconds
  int view;     // expected afterwards
};

class FlowWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bundle = std::string(PLIM_BUILD_DIR) + "/bundle";
    if (!std::filesystem::exists(bundle + "/db")) GTEST_SKIP() << "the bundle is not built";
    environment.initialize = [] { return MIDletEnvironment::initializeMIDletEnvironment(); };
    environment.finalize = [](plimAppDelegate::MIDletRef m) { MIDletEnvironment::finalizeMIDletEnvironment(m); };
    AppQELplim::tickNumber = 0;
    AppQELplim::_applicationSuperState = 0;
    host = std::make_unique<host::headless::HeadlessHost>(bundle);
    delegate = std::make_unique<plimAppDelegate>(environment);
    host->application.setDelegate(delegate.get());
    host->application.launch();
    host->application.becomeActive();
    // Every event from here on falls in the middle of a tick's interval.
    host->runLoop.runFor(kTick / 2);
  }

  void TearDown() override {
    if (!host) return;
    host->application.terminate();
    host->application.setDelegate(nullptr);
    delegate.reset();
    host.reset();
  }

  void ticks(int n) { host->runLoop.runFor(n * kTick); }

  void deliver(ScriptEvent::Kind kind, int x, int y) {
    ScriptEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    HeadlessScript::deliver(e, *host);
  }

  // A touch as a finger makes it: down for two ticks, then up; then time for
  // the view flow to settle, past any loading view it enters (each runs at
  // least a second).
  void touch(int x, int y) {
    deliver(ScriptEvent::Press, x, y);
    ticks(2);
    deliver(ScriptEvent::Release, x, y);
    ticks(6);
    for (int i = 0; i < 40 && isLoadingView(AppQELplim::_currentView); ++i) ticks(1);
  }

  static bool isLoadingView(int view) {
    switch (view) {
      case VIEW_LOAD_MENU_RESOURCES_AFTER_GAME:
      case VIEW_FROM_MENU_TO_OUTRO:
      case VIEW_FROM_MENU_TO_LOAD_GAME:
      case VIEW_SAVE_RESULTS_AND_LOAD_MENU:
      case VIEW_RESET_GAME:
      case VIEW_EXIT_OPTIONS:
      case VIEW_SAVE_REVOLUTION:
      case VIEW_GET_MORE_GAMES_ACTION:
      case VIEW_LOAD_BASIC_RESOURCES:
      case VIEW_LOAD_MENU_RESOURCES:
      case VIEW_FROM_MENU_TO_LOCAL_HIGH_SCORES:
        return true;
      default:
        return false;
    }
  }

  // Touches the list entry that carries the command; false when the current
  // view lists no such entry.
  bool touchEntry(int command) {
    for (int i = 0; i < AppQELplim::_menuItemCount; ++i) {
      if (AppQELplim::_menuItems[i] == command) {
        touch(CItem::LIST_ITEM_WIDTH / 2, listEntryY(AppQELplim::_currentView, i));
        return true;
      }
    }
    return false;
  }

  // A touch on the selected zone of the district or level map, at the
  // centre the maps paint it around (raised while selected): it fires the
  // map's Select.
  void touchSelectedZone() {
    const int zone = AppQELplim::_currentView == VIEW_SELECT_DISTRICT ? AppQELplim::currentDistrict
                                                                        : AppQELplim::currentLevel;
    const int dx[] = {-48, 0, 48, 0}, rise[] = {34, 61, 34, 8};
    touch(CItem::PANEL_TOP_WIDTH / 2 + dx[zone], AppQELplim::ZONE_BASE_Y - rise[zone] - AppQELplim::ZONE_SELECTED_RISE - 34);
  }

  // The locked-zone notice: its own one-page text under OK, not More, and
  // one touch of the left soft key leaves it.
  void readNoticeAndOk() {
    ASSERT_EQ(AppQELplim::_currentView, VIEW_SAVE_OPTIONS_AFTER_GAME_FAILED);
    ASSERT_TRUE(AppQELplim::_textBox);
    EXPECT_TRUE(AppQELplim::_loadedStrings[123]->equals(AppQELplim::_textBox->_getText()));
    EXPECT_EQ(AppQELplim::_textBox->_getMoreCommand(), TextBox::NO_MORE_COMMAND) << "the whole notice shows";
    EXPECT_EQ(AppQELplim::_currentCommands[COMMAND_SLOT_PRIMARY], CMD_OK);
    touch(primaryX(), softKeyY());
  }

  std::vector<int> menuItems() {
    return std::vector<int>(AppQELplim::_menuItems->data, AppQELplim::_menuItems->data + AppQELplim::_menuItemCount);
  }

  // The views the flow passes through while the virtual time runs, each
  // once, in order.
  std::vector<int> viewsDuring(int n) {
    std::vector<int> seen{AppQELplim::_currentView};
    for (int i = 0; i < n; ++i) {
      ticks(1);
      if (AppQELplim::_currentView != seen.back()) seen.push_back(AppQELplim::_currentView);
    }
    return seen;
  }

  enum class StartUp { Touch, Tilt, CalibrationSkipped };

  // Yes to sound; no to tilt control, or yes and calibrated.
  void reachMainMenu(bool tilt = false) { reachMainMenu(tilt ? StartUp::Tilt : StartUp::Touch); }

  // Yes to sound, then the tilt question answered as asked: No, Yes and
  // calibrated, or Yes and the calibration skipped.
  void reachMainMenu(StartUp answer) {
    ticks(kToSoundQuestion);
    ASSERT_EQ(AppQELplim::_currentView, VIEW_ENABLE_SOUNDS);
    touch(primaryX(), softKeyY());
    ASSERT_EQ(AppQELplim::_currentView, VIEW_ENABLE_TILT_CONTROLS_PROMPT);
    if (answer == StartUp::CalibrationSkipped) {
      touch(primaryX(), softKeyY());
      ASSERT_EQ(AppQELplim::_currentView, VIEW_CALIBRATE_TILT_CONTROLS);
      touch(secondaryX(), softKeyY());
      ASSERT_FALSE(AppQELplim::accelerometerEnabled);
    } else if (answer == StartUp::Tilt) {
      touch(primaryX(), softKeyY());
      ASSERT_EQ(AppQELplim::_currentView, VIEW_CALIBRATE_TILT_CONTROLS);
      touch(primaryX(), softKeyY());
      ASSERT_EQ(AppQELplim::_currentView, VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM);
      touch(primaryX(), softKeyY());
      ASSERT_TRUE(AppQELplim::accelerometerEnabled);
    } else {
      touch(secondaryX(), softKeyY());
    }
    ASSERT_EQ(AppQELplim::_currentView, VIEW_MAIN_MENU);
  }

  // From the main menu into the training's game, past its goal.
  void playTraining() {
    walk({{Step::Entry, CMD_PLAY, VIEW_PLAY_MENU},
          {Step::Entry, CMD_TRAINING, VIEW_TRAINING_INFO},
          {Step::Primary, 0, VIEW_TO_LEVEL_START_CONFIRM},
          {Step::Wait, 1300, VIEW_LEVEL_START_CONFIRM},
          {Step::Primary, 0, VIEW_GAME}});
  }

  // Takes the steps in turn, checking the view after each.
  void walk(const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& s = steps[i];
      SCOPED_TRACE("step " + std::to_string(i + 1));
      if (s.kind == Step::Primary) touch(primaryX(), softKeyY());
      if (s.kind == Step::Secondary) touch(secondaryX(), softKeyY());
      if (s.kind == Step::Entry && s.command >= 0) {
        ASSERT_TRUE(touchEntry(s.command)) << s.command;
      }
      if (s.kind == Step::Wait) host->runLoop.runFor(s.command * 1000LL);
      // The pause slider: pulled from the left edge of the bottom band
      // across to the right.
      if (s.kind == Step::Slide) {
        const int y = CItem::BACKGROUND_HEIGHT - 30;
        deliver(ScriptEvent::Press, 20, y);
        ticks(2);
        deliver(ScriptEvent::Move, CItem::BACKGROUND_WIDTH / 2, y);
        ticks(1);
        deliver(ScriptEvent::Move, CItem::BACKGROUND_WIDTH - 20, y);
        ticks(2);
        deliver(ScriptEvent::Release, CItem::BACKGROUND_WIDTH - 20, y);
        ticks(10);
      }
      // The help chapters are the list itself: the first one.
      if (s.kind == Step::Entry && s.command < 0) touch(CItem::LIST_ITEM_WIDTH / 2, listEntryY(AppQELplim::_currentView, 0));
      ASSERT_EQ(AppQELplim::_currentView, s.view);
    }
  }

  std::string bundle;
  plimAppDelegate::Environment environment;
  std::unique_ptr<host::headless::HeadlessHost> host;
  std::unique_ptr<plimAppDelegate> delegate;
};

TEST_F(FlowWalkTest, StartUpRunsThroughTheSplashToTheSoundQuestion) {
  // The splash lasts 6 s, the blank intro 1 s; the question then waits.
  std::vector<int> expected{VIEW_INITIAL_WAIT,         VIEW_PLATFORM_INITIALIZATION,
                            VIEW_LOAD_BASIC_RESOURCES, VIEW_LOAD_MENU_RESOURCES,
                            VIEW_INTRO,                VIEW_ENABLE_SOUNDS};
  EXPECT_EQ(viewsDuring(200), expected);
  // The question offers its two answers on the soft keys, no list.
  EXPECT_EQ(AppQELplim::_currentCommands[0], CMD_YES);
  EXPECT_EQ(AppQELplim::_currentCommands[1], CMD_NO);
  EXPECT_EQ(AppQELplim::_menuItemCount, 0);
}

// A touch during the splash screens leaves the sound question as it comes:
// its No key neither looks pressed under the pointer left there nor fires
// when a touch held from the splash is let go on it.
TEST_F(FlowWalkTest, ATouchOnTheSplashLeavesTheSoundQuestionsKeysAlone) {
  ticks(kToSoundQuestion);
  ASSERT_EQ(AppQELplim::_currentView, VIEW_ENABLE_SOUNDS);
  host::FrameRef untouched = host->screen.lastFrame();
  ASSERT_TRUE(untouched && untouched->taken());
  const std::vector<std::uint32_t> expected(untouched->pixels.begin(), untouched->pixels.end());
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "held from the splash" : "tapped on the splash");
    TearDown();
    SetUp();
    ticks(60);
    ASSERT_EQ(AppQELplim::_currentView, VIEW_PLATFORM_INITIALIZATION);
    deliver(ScriptEvent::Press, secondaryX(), softKeyY());
    if (!held) {
      ticks(2);
      deliver(ScriptEvent::Release, secondaryX(), softKeyY());
    }
    ticks(kToSoundQuestion - 60 - (held ? 0 : 2));
    ASSERT_EQ(AppQELplim::_currentView, VIEW_ENABLE_SOUNDS);
    if (held) {
      deliver(ScriptEvent::Release, secondaryX(), softKeyY());
      ticks(6);
      EXPECT_EQ(AppQELplim::_currentView, VIEW_ENABLE_SOUNDS);
    } else {
      host::FrameRef frame = host->screen.lastFrame();
      ASSERT_TRUE(frame && frame->taken());
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), frame->pixels.begin()))
          << "the No key looks pressed";
    }
  }
}

TEST_F(FlowWalkTest, TheStartUpQuestionsLeadToTheMainMenu) {
  reachMainMenu();
  std::vector<int> entries{CMD_PLAY, CMD_OPTIONS, CMD_HELP, CMD_ABOUT, CMD_HIGH_SCORES_AND_TROPHIES};
  EXPECT_EQ(menuItems(), entries);
}

TEST_F(FlowWalkTest, TouchesAwayFromTheKeysChangeNothing) {
  ticks(kToSoundQuestion);
  ASSERT_EQ(AppQELplim::_currentView, VIEW_ENABLE_SOUNDS);
  // Mid-screen; above the keys beyond their margin; pressed on one key and
  // released on the other.
  touch(160, 240);
  touch(primaryX(), CItem::BUTTON_PRIMARY_Y - 20);
  deliver(ScriptEvent::Press, primaryX(), softKeyY());
  ticks(2);
  deliver(ScriptEvent::Release, secondaryX(), softKeyY());
  ticks(6);
  EXPECT_EQ(AppQELplim::_currentView, VIEW_ENABLE_SOUNDS);
  // Released 10 points beside the key, inside its margin: it fires.
  deliver(ScriptEvent::Press, primaryX(), softKeyY());
  ticks(2);
  deliver(ScriptEvent::Release, CItem::BUTTON_PRIMARY_X + kSoftKeyMinWidth + 10, softKeyY());
  ticks(6);
  EXPECT_EQ(AppQELplim::_currentView, VIEW_ENABLE_TILT_CONTROLS_PROMPT);
}

TEST_F(FlowWalkTest, AListEntryFiresOnlyWhenReleasedOnItself) {
  reachMainMenu();
  // Pressed on Options (entry 1), released on Help (entry 2): the press
  // selects, the release on an entry not selected fires nothing.
  deliver(ScriptEvent::Press, 160, listEntryY(VIEW_MAIN_MENU, 1));
  ticks(2);
  deliver(ScriptEvent::Release, 160, listEntryY(VIEW_MAIN_MENU, 2));
  ticks(6);
  EXPECT_EQ(AppQELplim::_currentView, VIEW_MAIN_MENU);
  EXPECT_EQ(AppQELplim::_selectedMenuItemIndices[VIEW_MAIN_MENU], 1);
  // Released on the soft-key bar below the list: nothing either.
  deliver(ScriptEvent::Press, 160, listEntryY(VIEW_MAIN_MENU, 2));
  ticks(2);
  deliver(ScriptEvent::Release, 160, softKeyY());
  ticks(6);
  EXPECT_EQ(AppQELplim::_currentView, VIEW_MAIN_MENU);
  EXPECT_EQ(AppQELplim::_selectedMenuItemIndices[VIEW_MAIN_MENU], 2);
  // A one-tick tap works here, since the menu repaints on every frame.
  ScriptEvent tap;
  tap.kind = ScriptEvent::Tap;
  tap.x = 160;
  tap.y = listEntryY(VIEW_MAIN_MENU, 2);
  HeadlessScript::deliver(tap, *host);
  ticks(6);
  EXPECT_EQ(AppQELplim::_currentView, VIEW_HELP_MENU);
}

TEST_F(FlowWalkTest, MenuPathsLeadWhereTheGraphSays) {
  struct Path {
    const char* name;
    std::vector<Step> steps;
  } paths[] = {
      {"options and back",
       {{Step::Entry, CMD_OPTIONS, VIEW_OPTION_MENU}, {Step::Secondary, 0, VIEW_MAIN_MENU}}},
      {"tilt control from the options, declined",
       {{Step::Entry, CMD_OPTIONS, VIEW_OPTION_MENU},
        {Step::Entry, CMD_TILT_CONTROL, VIEW_ENABLE_TILT_CONTROLS_PROMPT},
        {Step::Secondary, 0, VIEW_MAIN_MENU}}},
      {"tilt control accepted, calibration skipped",
       {{Step::Entry, CMD_OPTIONS, VIEW_OPTION_MENU},
        {Step::Entry, CMD_TILT_CONTROL, VIEW_ENABLE_TILT_CONTROLS_PROMPT},
        {Step::Primary, 0, VIEW_CALIBRATE_TILT_CONTROLS},
        {Step::Secondary, 0, VIEW_MAIN_MENU}}},
      {"tilt calibrated and tried",
       {{Step::Entry, CMD_OPTIONS, VIEW_OPTION_MENU},
        {Step::Entry, CMD_TILT_CONTROL, VIEW_ENABLE_TILT_CONTROLS_PROMPT},
        {Step::Primary, 0, VIEW_CALIBRATE_TILT_CONTROLS},
        {Step::Primary, 0, VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM},
        {Step::Secondary, 0, VIEW_CALIBRATE_TILT_CONTROLS},
        {Step::Primary, 0, VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM},
        {Step::Primary, 0, VIEW_MAIN_MENU}}},
      {"reset declined, then accepted",
       {{Step::Entry, CMD_OPTIONS, VIEW_OPTION_MENU},
        {Step::Entry, CMD_RESET_GAME, VIEW_CONFIRM_RESET_GAME},
        {Step::Secondary, 0, VIEW_OPTION_MENU},
        {Step::Entry, CMD_RESET_GAME, VIEW_CONFIRM_RESET_GAME},
        {Step::Primary, 0, VIEW_OPTION_MENU},
        {Step::Secondary, 0, VIEW_MAIN_MENU}}},
      {"help chapter and back",
       {{Step::Entry, CMD_HELP, VIEW_HELP_MENU},
        {Step::Entry, -1, VIEW_HELP},
        {Step::Secondary, 0, VIEW_HELP_MENU},
        {Step::Secondary, 0, VIEW_MAIN_MENU}}},
      {"about and back", {{Step::Entry, CMD_ABOUT, VIEW_ABOUT}, {Step::Secondary, 0, VIEW_MAIN_MENU}}},
      {"high scores and trophies",
       {{Step::Entry, CMD_HIGH_SCORES_AND_TROPHIES, VIEW_LOCAL_HIGH_SCORE_MENU},
        {Step::Entry, CMD_LOCAL_HIGH_SCORES, VIEW_LOCAL_HIGH_SCORES},
        {Step::Secondary, 0, VIEW_LOCAL_HIGH_SCORE_MENU},
        {Step::Entry, CMD_TROPHIES, VIEW_TROPHIES},
        {Step::Secondary, 0, VIEW_LOCAL_HIGH_SCORE_MENU},
        {Step::Secondary, 0, VIEW_MAIN_MENU}}},
      {"play menu: training briefing, free splash map",
       {{Step::Entry, CMD_PLAY, VIEW_PLAY_MENU},
        {Step::Entry, CMD_TRAINING, VIEW_TRAINING_INFO},
        {Step::Secondary, 0, VIEW_PLAY_MENU},
        {Step::Entry, CMD_FREE_SPLASH, VIEW_SELECT_DISTRICT},
        {Step::Secondary, 0, VIEW_PLAY_MENU},
        {Step::Secondary, 0, VIEW_MAIN_MENU}}},
      {"a new revolution's first level, paused, resumed and quit",
       {{Step::Entry, CMD_PLAY, VIEW_PLAY_MENU},
        // With no revolution to go on with it begins at once; the first
        // level of a district tells the district's story, then its goal.
        {Step::Entry, CMD_REVOLUTION, VIEW_FIRST_BLOCK_IN_DISTRICT_TEXT},
        {Step::Primary, 0, VIEW_TO_LEVEL_START_CONFIRM},
        // The fade's 1200 ms, counted from the story's end, and a tick.
        {Step::Wait, 1300, VIEW_LEVEL_START_CONFIRM},
        {Step::Primary, 0, VIEW_GAME},
        {Step::Slide, 0, VIEW_IN_GAME_PAUSE},
        // Every way out of the pause menu that comes back to it.
        {Step::Entry, CMD_HELP, VIEW_IN_GAME_HELP_MENU},
        {Step::Entry, -1, VIEW_IN_GAME_HELP_VIEW},
        {Step::Secondary, 0, VIEW_IN_GAME_HELP_MENU},
        {Step::Secondary, 0, VIEW_IN_GAME_PAUSE},
        {Step::Entry, CMD_SOUND_ON_OFF, VIEW_IN_GAME_PAUSE},
        {Step::Entry, CMD_TILT_ON, VIEW_CALIBRATE_TILT_CONTROLS},
        {Step::Secondary, 0, VIEW_IN_GAME_PAUSE},
        {Step::Entry, CMD_RESTART_LEVEL, VIEW_CONFIRM_LEVEL_RESTART},
        {Step::Secondary, 0, VIEW_IN_GAME_PAUSE},
        {Step::Entry, CMD_RESUME_GAME, VIEW_GAME},
        {Step::Slide, 0, VIEW_IN_GAME_PAUSE},
        {Step::Entry, CMD_QUIT_GAME, VIEW_CONFIRM_QUIT_GAME},
        {Step::Secondary, 0, VIEW_IN_GAME_PAUSE},
        {Step::Entry, CMD_QUIT_GAME, VIEW_CONFIRM_QUIT_GAME},
        {Step::Primary, 0, VIEW_MAIN_MENU}}},
      {"tilt switched on from the pause menu and calibrated; a level restarted",
       {{Step::Entry, CMD_PLAY, VIEW_PLAY_MENU},
        {Step::Entry, CMD_TRAINING, VIEW_TRAINING_INFO},
        {Step::Primary, 0, VIEW_TO_LEVEL_START_CONFIRM},
        {Step::Wait, 1300, VIEW_LEVEL_START_CONFIRM},
        {Step::Primary, 0, VIEW_GAME},
        {Step::Slide, 0, VIEW_IN_GAME_PAUSE},
        {Step::Entry, CMD_TILT_ON, VIEW_CALIBRATE_TILT_CONTROLS},
        {Step::Primary, 0, VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM},
        {Step::Primary, 0, VIEW_GAME},
        {Step::Slide, 0, VIEW_IN_GAME_PAUSE},
        {Step::Entry, CMD_CALIBRATE, VIEW_CALIBRATE_TILT_CONTROLS},
        {Step::Primary, 0, VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM},
        {Step::Primary, 0, VIEW_GAME},
        {Step::Slide, 0, VIEW_IN_GAME_PAUSE},
        {Step::Entry, CMD_TILT_OFF, VIEW_IN_GAME_PAUSE},
        {Step::Entry, CMD_RESTART_LEVEL, VIEW_CONFIRM_LEVEL_RESTART},
        {Step::Primary, 0, VIEW_TO_LEVEL_START_CONFIRM}}},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    TearDown();
    SetUp();
    reachMainMenu();
    walk(path.steps);
  }
}

// Every tilt path that starts in a level ends in its pause menu or the level
// itself, whichever way the start-up question was answered: the calibration
// was first reached from the start-up then, which leaves it linked back to
// the start-up question.
TEST_F(FlowWalkTest, TiltPathsFromALevelEndInThePauseMenuOrTheLevel) {
  const std::vector<Step> toTheTraining{{Step::Entry, CMD_PLAY, VIEW_PLAY_MENU},
                                        {Step::Entry, CMD_TRAINING, VIEW_TRAINING_INFO},
                                        {Step::Primary, 0, VIEW_TO_LEVEL_START_CONFIRM}};
  const std::vector<Step> toTheGame{{Step::Wait, 1300, VIEW_LEVEL_START_CONFIRM}, {Step::Primary, 0, VIEW_GAME}};
  // Calibrated, tried, calibrated again and kept: the view after the last OK
  // is the caller's to check.
  const std::vector<Step> calibrated{{Step::Primary, 0, VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM},
                                     {Step::Secondary, 0, VIEW_CALIBRATE_TILT_CONTROLS},
                                     {Step::Primary, 0, VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM}};
  const std::vector<Step> quitToTheMainMenuAndBack{{Step::Slide, 0, VIEW_IN_GAME_PAUSE},
                                                   {Step::Entry, CMD_QUIT_GAME, VIEW_CONFIRM_QUIT_GAME},
                                                   {Step::Primary, 0, VIEW_MAIN_MENU},
                                                   {Step::Entry, CMD_PLAY, VIEW_PLAY_MENU},
                                                   {Step::Secondary, 0, VIEW_MAIN_MENU}};
  const std::vector<int> withTilt{CMD_RESUME_GAME, CMD_TILT_OFF,  CMD_CALIBRATE,     CMD_SOUND_ON_OFF,
                                  CMD_VOLUME,      CMD_HELP,      CMD_RESTART_LEVEL, CMD_QUIT_GAME};
  const std::vector<int> byTouch{CMD_RESUME_GAME, CMD_TILT_ON,       CMD_SOUND_ON_OFF, CMD_VOLUME,
                                 CMD_HELP,        CMD_RESTART_LEVEL, CMD_QUIT_GAME};
  for (bool startUpTilt : {true, false}) {
    SCOPED_TRACE(startUpTilt ? "tilt at the start-up" : "touch at the start-up");
    TearDown();
    SetUp();
    reachMainMenu(startUpTilt);
    walk(toTheTraining);
    walk(toTheGame);
    EXPECT_EQ(AppQELplim::accelerometerEnabled, startUpTilt);
    if (startUpTilt) {
      // Off by the pause menu, then back on: calibrated, tried, kept.
      walk({{Step::Slide, 0, VIEW_IN_GAME_PAUSE}, {Step::Entry, CMD_TILT_OFF, VIEW_IN_GAME_PAUSE}});
      EXPECT_FALSE(AppQELplim::accelerometerEnabled);
      walk({{Step::Entry, CMD_TILT_ON, VIEW_CALIBRATE_TILT_CONTROLS}});
      walk(calibrated);
      walk({{Step::Primary, 0, VIEW_GAME}});
    } else {
      // On by the pause menu: Back returns to it with touch still on, and
      // the second time it is calibrated.
      walk({{Step::Slide, 0, VIEW_IN_GAME_PAUSE},
            {Step::Entry, CMD_TILT_ON, VIEW_CALIBRATE_TILT_CONTROLS},
            {Step::Secondary, 0, VIEW_IN_GAME_PAUSE}});
      EXPECT_FALSE(AppQELplim::accelerometerEnabled);
      walk({{Step::Entry, CMD_TILT_ON, VIEW_CALIBRATE_TILT_CONTROLS}});
      walk(calibrated);
      walk({{Step::Primary, 0, VIEW_GAME}});
    }
    ASSERT_TRUE(AppQELplim::accelerometerEnabled);
    walk({{Step::Slide, 0, VIEW_IN_GAME_PAUSE}});
    EXPECT_EQ(menuItems(), withTilt);
    // A new calibration left by Back keeps tilt control as it was.
    walk({{Step::Entry, CMD_CALIBRATE, VIEW_CALIBRATE_TILT_CONTROLS}, {Step::Secondary, 0, VIEW_IN_GAME_PAUSE}});
    EXPECT_TRUE(AppQELplim::accelerometerEnabled);
    // Off: the menu comes back with each entry once.
    walk({{Step::Entry, CMD_TILT_OFF, VIEW_IN_GAME_PAUSE}});
    EXPECT_FALSE(AppQELplim::accelerometerEnabled);
    EXPECT_EQ(menuItems(), byTouch);
    // On, left by Back: still touch, back in the pause menu.
    walk({{Step::Entry, CMD_TILT_ON, VIEW_CALIBRATE_TILT_CONTROLS}, {Step::Secondary, 0, VIEW_IN_GAME_PAUSE}});
    EXPECT_FALSE(AppQELplim::accelerometerEnabled);
    EXPECT_EQ(menuItems(), byTouch);
    // On and calibrated: the level plays on by tilt, nothing asked.
    walk({{Step::Entry, CMD_TILT_ON, VIEW_CALIBRATE_TILT_CONTROLS}});
    walk(calibrated);
    walk({{Step::Primary, 0, VIEW_GAME}});
    EXPECT_TRUE(AppQELplim::accelerometerEnabled);
    walk({{Step::Slide, 0, VIEW_IN_GAME_PAUSE}, {Step::Entry, CMD_RESUME_GAME, VIEW_GAME}});
    // The menus' own way back is whole after all this.
    walk(quitToTheMainMenuAndBack);
  }
}

// The control is asked once a run, at the start-up, and that answer stands:
// no level asks again (the first after a launch, a revolution's, a
// restarted one), and the training's first lesson speaks of the control
// chosen; a choice made in the pause menu is not questioned either. Each
// case is a launch of its own, as a second launch is.
TEST_F(FlowWalkTest, TheStartUpAnswerStandsForTheRunAndNoLevelAsksAgain) {
  struct Case {
    const char* name;
    StartUp answer;
    bool tilt;
  } cases[] = {
      {"no to tilt", StartUp::Touch, false},
      {"tilt calibrated", StartUp::Tilt, true},
      {"calibration skipped", StartUp::CalibrationSkipped, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    reachMainMenu(c.answer);
    walk({{Step::Entry, CMD_PLAY, VIEW_PLAY_MENU}, {Step::Entry, CMD_TRAINING, VIEW_TRAINING_INFO}});
    // From the briefing through the loading: the lesson's speaker comes in.
    walk({{Step::Primary, 0, VIEW_TO_LEVEL_START_CONFIRM}, {Step::Wait, 1300, VIEW_LEVEL_START_CONFIRM}});
    ASSERT_EQ(AppQELplim::accelerometerEnabled, c.tilt);
    const int lesson = c.tilt ? stringformat::TUTORIAL_MESSAGE_1_TILT : stringformat::TUTORIAL_MESSAGE_1_TOUCH;
    EXPECT_TRUE(AppQELplim::Instance->getTextForView_LevelStartConfirm()->equals(AppQELplim::_loadedStrings[lesson]));
    walk({{Step::Primary, 0, VIEW_GAME}});
    EXPECT_FALSE(AppQELplim::firstLevelLaunch);
    // Tilt switched on (or calibrated again) from the pause menu and kept:
    // the level goes on at once.
    walk({{Step::Slide, 0, VIEW_IN_GAME_PAUSE},
          {Step::Entry, c.tilt ? CMD_CALIBRATE : CMD_TILT_ON, VIEW_CALIBRATE_TILT_CONTROLS},
          {Step::Primary, 0, VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM},
          {Step::Primary, 0, VIEW_GAME}});
    EXPECT_TRUE(AppQELplim::accelerometerEnabled);
    // A restarted level is not asked either.
    walk({{Step::Slide, 0, VIEW_IN_GAME_PAUSE},
          {Step::Entry, CMD_RESTART_LEVEL, VIEW_CONFIRM_LEVEL_RESTART},
          {Step::Primary, 0, VIEW_TO_LEVEL_START_CONFIRM}});
    // Nor the revolution's first level after the training: its district's
    // story, then its goal.
    walk({{Step::Wait, 1300, VIEW_LEVEL_START_CONFIRM},
          {Step::Primary, 0, VIEW_GAME},
          {Step::Slide, 0, VIEW_IN_GAME_PAUSE},
          {Step::Entry, CMD_QUIT_GAME, VIEW_CONFIRM_QUIT_GAME},
          {Step::Primary, 0, VIEW_MAIN_MENU},
          {Step::Entry, CMD_PLAY, VIEW_PLAY_MENU}});
    walk({{Step::Entry, CMD_REVOLUTION, VIEW_FIRST_BLOCK_IN_DISTRICT_TEXT},
          {Step::Primary, 0, VIEW_TO_LEVEL_START_CONFIRM}});
    EXPECT_TRUE(AppQELplim::accelerometerEnabled);
  }
}

// Calibrated and tried with the device lying still: the ball of the try
// screen rests on the crosshair of its target, to the pixel.
TEST_F(FlowWalkTest, TheCalibrationBallRestsOnTheCrosshairWhileTheDeviceLiesStill) {
  ticks(kToSoundQuestion);
  auto lyingStill = [&](int n) {
    for (int i = 0; i < n; ++i) {
      ScriptEvent e;
      e.kind = ScriptEvent::Tilt;
      e.z = -1.0;
      HeadlessScript::deliver(e, *host);
      ticks(1);
    }
  };
  lyingStill(4);
  touch(primaryX(), softKeyY());
  walk({{Step::Primary, 0, VIEW_CALIBRATE_TILT_CONTROLS}});
  lyingStill(10);
  // The calibration screen shows the target alone, the try screen the ball
  // over it: where the two differ within the target is the ball.
  host::FrameRef target = host->screen.lastFrame();
  walk({{Step::Primary, 0, VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM}});
  lyingStill(10);
  host::FrameRef frame = host->screen.lastFrame();
  ASSERT_TRUE(target && target->taken() && frame && frame->taken());
  auto at = [](const host::FrameRef& f, int x, int y) { return f->pixels[static_cast<size_t>(y) * f->width + x]; };
  auto dark = [](std::uint32_t c) { return ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255) < 200; };
  // The crosshair: the row and the column of the target with the most ink.
  const int x0 = 60, x1 = 260, y0 = 180, y1 = 400;
  int crossX = -1, crossY = -1, best = 0;
  for (int y = y0; y < y1; ++y) {
    int n = 0;
    for (int x = x0; x < x1; ++x) n += dark(at(target, x, y));
    if (n > best) best = n, crossY = y;
  }
  best = 0;
  for (int x = x0; x < x1; ++x) {
    int n = 0;
    for (int y = y0; y < y1; ++y) n += dark(at(target, x, y));
    if (n > best) best = n, crossX = x;
  }
  // The ball's extent; its middle, in half pixels, is left + right.
  int left = x1, right = -1, top = y1, bottom = -1;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (at(frame, x, y) != at(target, x, y))
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  ASSERT_GE(right, left) << "no ball on the screen";
  EXPECT_EQ(left + right, 2 * crossX) << "ball " << left << ".." << right << ", crosshair column " << crossX;
  EXPECT_EQ(top + bottom, 2 * crossY) << "ball " << top << ".." << bottom << ", crosshair row " << crossY;
}

// A tap whose press and release fall between the same two ticks, as a quick
// click makes it, works on the screens that repaint only on demand too: the
// speech bubble of a level's start.
TEST_F(FlowWalkTest, AOneTickTapWorksOnTheScreensThatRepaintOnDemand) {
  reachMainMenu();
  walk({{Step::Entry, CMD_PLAY, VIEW_PLAY_MENU},
        {Step::Entry, CMD_TRAINING, VIEW_TRAINING_INFO},
        {Step::Primary, 0, VIEW_TO_LEVEL_START_CONFIRM},
        {Step::Wait, 1300, VIEW_LEVEL_START_CONFIRM}});
  ScriptEvent tap;
  tap.kind = ScriptEvent::Tap;
  tap.x = primaryX();
  tap.y = softKeyY();
  HeadlessScript::deliver(tap, *host);
  ticks(6);
  EXPECT_EQ(AppQELplim::_currentView, VIEW_GAME);
}

// After the tilt paths of a level, the level's end still returns to the
// menus it was started from, and their Back still leads up.
TEST_F(FlowWalkTest, AfterTheTiltPathsTheTrainingsEndLeadsBackToThePlayMenu) {
  for (bool startUpTilt : {true, false}) {
    SCOPED_TRACE(startUpTilt ? "tilt at the start-up" : "touch at the start-up");
    TearDown();
    SetUp();
    reachMainMenu(startUpTilt);
    playTraining();
    walk({{Step::Slide, 0, VIEW_IN_GAME_PAUSE}});
    walk({{Step::Entry, startUpTilt ? CMD_CALIBRATE : CMD_TILT_ON, VIEW_CALIBRATE_TILT_CONTROLS},
          {Step::Secondary, 0, VIEW_IN_GAME_PAUSE},
          {Step::Entry, CMD_HELP, VIEW_IN_GAME_HELP_MENU},
          {Step::Secondary, 0, VIEW_IN_GAME_PAUSE},
          {Step::Entry, CMD_RESUME_GAME, VIEW_GAME}});
    // The level is won as the cheats end it.
    AppQELplim::levelEnded = AppQELplim::levelCompleted = true;
    AppQELplim::_lastTrigger = TRIGGER_LEVEL_ENDED;
    walk({{Step::Wait, 1300, VIEW_LEVEL_END_CONFIRM},
          {Step::Entry, CMD_CONTINUE, VIEW_TRAINING_LEVEL_SUMMARY},
          {Step::Primary, 0, VIEW_PLAY_MENU},
          {Step::Secondary, 0, VIEW_MAIN_MENU}});
  }
}

// A training ends with the level's end list, won or lost: after a loss the
// player tries again at once with Restart block. Continue shows the summary,
// and only a win opens the first block. It has no score to count, so End
// game only asks to quit, and no Quit beside it asks the same.
TEST_F(FlowWalkTest, ATrainingWonOrLostOffersTheEndListAndOnlyAWinOpensTheFirstBlock) {
  const std::vector<int> entries{CMD_CONTINUE, CMD_RESTART_LEVEL, CMD_END_GAME};
  for (bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "lost on time");
    TearDown();
    SetUp();
    reachMainMenu();
    playTraining();
    AppQELplim::levelEnded = true;
    AppQELplim::levelCompleted = won;
    AppQELplim::_lastTrigger = TRIGGER_LEVEL_ENDED;
    walk({{Step::Wait, 1300, VIEW_LEVEL_END_CONFIRM}});
    EXPECT_EQ(menuItems(), entries);
    walk({{Step::Entry, CMD_END_GAME, VIEW_CONFIRM_QUIT_GAME}, {Step::Secondary, 0, VIEW_LEVEL_END_CONFIRM}});
    if (!won) {
      // Restart block, declined and then taken: the training begins again.
      walk({{Step::Entry, CMD_RESTART_LEVEL, VIEW_CONFIRM_LEVEL_RESTART},
            {Step::Secondary, 0, VIEW_LEVEL_END_CONFIRM},
            {Step::Entry, CMD_RESTART_LEVEL, VIEW_CONFIRM_LEVEL_RESTART},
            {Step::Primary, 0, VIEW_TO_LEVEL_START_CONFIRM},
            {Step::Wait, 1300, VIEW_LEVEL_START_CONFIRM},
            {Step::Primary, 0, VIEW_GAME}});
      AppQELplim::levelEnded = true;
      AppQELplim::levelCompleted = false;
      AppQELplim::_lastTrigger = TRIGGER_LEVEL_ENDED;
      walk({{Step::Wait, 1300, VIEW_LEVEL_END_CONFIRM}});
    }
    walk({{Step::Entry, CMD_CONTINUE, VIEW_TRAINING_LEVEL_SUMMARY}});
    EXPECT_EQ(AppQELplim::unlockedFreeSplashLevels[0], won);
    EXPECT_EQ(AppQELplim::unlockedRevolutionLevels[0], won);
    walk({{Step::Primary, 0, VIEW_PLAY_MENU}});
  }
}

// A touch that began before the level's end list was shown is the player's
// steering, not a choice: held across the fade and released on the chosen
// entry, or tapped on and on while the list came up, it fires nothing. A
// touch begun on the list works.
TEST_F(FlowWalkTest, TheLevelsEndListIgnoresATouchBegunBeforeItShowed) {
  // The training's end list holds three entries in the larger list area.
  auto entryY = [](int index) {
    return CItem::BIGGER_LIST_ITEMS_Y + ((CItem::BIGGER_LIST_ITEMS_HEIGHT - 3 * CItem::LIST_ITEM_HEIGHT) >> 1) +
           index * CItem::LIST_ITEM_HEIGHT + CItem::LIST_ITEM_HEIGHT / 2;
  };
  const int x = CItem::LIST_ITEM_WIDTH / 2;
  for (bool held : {true, false}) {
    SCOPED_TRACE(held ? "held across the fade" : "tapped on while the list came up");
    TearDown();
    SetUp();
    reachMainMenu();
    playTraining();
    AppQELplim::levelEnded = AppQELplim::levelCompleted = true;
    AppQELplim::_lastTrigger = TRIGGER_LEVEL_ENDED;
    if (held) {
      // Down on the spot of Continue, the entry the list has chosen.
      deliver(ScriptEvent::Press, x, entryY(0));
      for (int i = 0; i < 40 && AppQELplim::_currentView != VIEW_LEVEL_END_CONFIRM; ++i) ticks(1);
      ticks(3);
      deliver(ScriptEvent::Release, x, entryY(0));
    } else {
      // A tap on the spot of End game before every frame, the last one seen
      // only by the list's first frame.
      for (int i = 0; i < 40 && AppQELplim::_currentView != VIEW_LEVEL_END_CONFIRM; ++i) {
        ScriptEvent tap;
        tap.kind = ScriptEvent::Tap;
        tap.x = x;
        tap.y = entryY(2);
        HeadlessScript::deliver(tap, *host);
        ticks(1);
      }
    }
    ticks(6);
    EXPECT_EQ(AppQELplim::_selectedMenuItemIndices[VIEW_LEVEL_END_CONFIRM], 0);
    EXPECT_EQ(AppQELplim::_currentView, VIEW_LEVEL_END_CONFIRM);
    if (AppQELplim::_currentView != VIEW_LEVEL_END_CONFIRM) continue;
    walk({{Step::Entry, CMD_END_GAME, VIEW_CONFIRM_QUIT_GAME}});
  }
}

// The district's music comes in with the level's first words (the
// district's story, the goal), not only once the clock runs: reading them
// took 20 s of silence.
TEST_F(FlowWalkTest, TheDistrictMusicPlaysFromTheLevelsFirstWords) {
  reachMainMenu();  // sounds on
  auto districtMusicPlays = [] {
    const int music = AppQELplim::_currentSound[AppQELplim::CHANNEL_MUSIC];
    return music >= 6 && music <= 9 && music == AppQELplim::currentGameMusic;
  };
  touchEntry(CMD_PLAY);
  ASSERT_TRUE(touchEntry(CMD_REVOLUTION));
  ASSERT_EQ(AppQELplim::_currentView, VIEW_FIRST_BLOCK_IN_DISTRICT_TEXT);
  ticks(2);
  EXPECT_TRUE(districtMusicPlays()) << "the district's story";
  touch(primaryX(), softKeyY());
  ASSERT_EQ(AppQELplim::_currentView, VIEW_TO_LEVEL_START_CONFIRM);
  ticks(1300 / 60 + 1);
  ASSERT_EQ(AppQELplim::_currentView, VIEW_LEVEL_START_CONFIRM);
  EXPECT_TRUE(districtMusicPlays()) << "the level's goal";
  // The training, from the menu: its first lesson is read to music too.
  TearDown();
  SetUp();
  reachMainMenu();
  touchEntry(CMD_PLAY);
  ASSERT_TRUE(touchEntry(CMD_TRAINING));
  touch(primaryX(), softKeyY());
  ASSERT_EQ(AppQELplim::_currentView, VIEW_TO_LEVEL_START_CONFIRM);
  ticks(1300 / 60 + 1);
  ASSERT_EQ(AppQELplim::_currentView, VIEW_LEVEL_START_CONFIRM);
  EXPECT_TRUE(districtMusicPlays()) << "the training's first lesson";
}

// The menu theme starts once the sound question is answered: the tilt
// question and the calibration that follow it at a first start were read
// in silence.
TEST_F(FlowWalkTest, TheMenuMusicPlaysFromTheSoundAnswerThroughTheTiltQuestionAndTheCalibration) {
  auto menuMusic = [] { return AppQELplim::_currentSound[AppQELplim::CHANNEL_MUSIC] == AppQELplim::MENU_MUSIC; };
  ticks(kToSoundQuestion);
  ASSERT_EQ(AppQELplim::_currentView, VIEW_ENABLE_SOUNDS);
  EXPECT_FALSE(menuMusic()) << "before the answer";
  touch(primaryX(), softKeyY());
  ASSERT_EQ(AppQELplim::_currentView, VIEW_ENABLE_TILT_CONTROLS_PROMPT);
  EXPECT_TRUE(menuMusic()) << "the tilt question";
  touch(primaryX(), softKeyY());
  ASSERT_EQ(AppQELplim::_currentView, VIEW_CALIBRATE_TILT_CONTROLS);
  EXPECT_TRUE(menuMusic()) << "the calibration";
  touch(primaryX(), softKeyY());
  ASSERT_EQ(AppQELplim::_currentView, VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM);
  EXPECT_TRUE(menuMusic()) << "the calibration's try";
  touch(primaryX(), softKeyY());
  ASSERT_EQ(AppQELplim::_currentView, VIEW_MAIN_MENU);
  ticks(2);
  EXPECT_TRUE(menuMusic()) << "the main menu";
}

// A locked district or block, picked on its map, offers Select like an open
// one; Select tells what opens it on one page under "Oops!", and OK returns
// to the same map at once. An open one leads on as before.
TEST_F(FlowWalkTest, ALockedZoneOnTheMapsSaysWhatOpensItAndReturnsToTheMap) {
  reachMainMenu();
  walk({{Step::Entry, CMD_PLAY, VIEW_PLAY_MENU}, {Step::Entry, CMD_FREE_SPLASH, VIEW_SELECT_DISTRICT}});
  // Nothing is open before the training is won.
  ASSERT_FALSE(AppQELplim::unlockedFreeSplashLevels[AppQELplim::currentDistrict * 4]);
  EXPECT_NE(AppQELplim::_currentCommands[COMMAND_SLOT_PRIMARY_ALT], NO_COMMAND) << "Select is offered";
  touchSelectedZone();
  readNoticeAndOk();
  ASSERT_EQ(AppQELplim::_currentView, VIEW_SELECT_DISTRICT);

  // The first block open: the Old Harbour leads to its blocks, where the
  // second is still locked.
  AppQELplim::unlockedFreeSplashLevels[0] = true;
  AppQELplim::currentDistrict = 0;
  AppQELplim::currentLevel = 0;
  touchSelectedZone();
  ASSERT_EQ(AppQELplim::_currentView, VIEW_SELECT_LEVEL);
  AppQELplim::currentLevel = 1;
  AppQELplim::refreshCommands();
  EXPECT_NE(AppQELplim::_currentCommands[COMMAND_SLOT_PRIMARY_ALT], NO_COMMAND) << "Select is offered";
  touchSelectedZone();
  readNoticeAndOk();
  ASSERT_EQ(AppQELplim::_currentView, VIEW_SELECT_LEVEL);
  EXPECT_EQ(AppQELplim::currentLevel, 1);
  AppQELplim::currentLevel = 0;
  AppQELplim::refreshCommands();
  touchSelectedZone();
  walk({{Step::Wait, 0, VIEW_LEVEL_INFO},
        {Step::Secondary, 0, VIEW_SELECT_LEVEL},
        {Step::Secondary, 0, VIEW_SELECT_DISTRICT}});
}

// A won revolution level is saved and painted on the district map, which
// waits for the player's OK: music plays there. The saving screen stops the
// level's music and frees the district's song, so what plays is the menu
// theme; it fades as the next level loads.
TEST_F(FlowWalkTest, TheDistrictMapPlaysMusicWhileTheWonLevelIsPaintedOnIt) {
  reachMainMenu();  // sounds on
  touchEntry(CMD_PLAY);
  ASSERT_TRUE(touchEntry(CMD_REVOLUTION));  // none saved: a new one begins
  ASSERT_EQ(AppQELplim::_currentView, VIEW_FIRST_BLOCK_IN_DISTRICT_TEXT);
  touch(primaryX(), softKeyY());
  ticks(1300 / 60 + 1);
  ASSERT_EQ(AppQELplim::_currentView, VIEW_LEVEL_START_CONFIRM);
  touch(primaryX(), softKeyY());
  ASSERT_EQ(AppQELplim::_currentView, VIEW_GAME);
  // Won, as the game step ends a won level.
  AppQELplim::levelCompleted = true;
  AppQELplim::_lastTrigger = AppQELplim::TRIGGER_LEVEL_ENDED;
  ticks(1000 / 60 + 4);
  ASSERT_EQ(AppQELplim::_currentView, VIEW_LEVEL_END_CONFIRM);
  ASSERT_TRUE(touchEntry(CMD_CONTINUE));
  ASSERT_EQ(AppQELplim::_currentView, VIEW_REVOLUTION_LEVEL_SUMMARY);
  for (int i = 0; i < 10 && AppQELplim::_currentView == VIEW_REVOLUTION_LEVEL_SUMMARY; ++i)
    touch(primaryX(), softKeyY());
  if (AppQELplim::_currentView == VIEW_DISPLAY_LEVEL_TROPHIES) touch(primaryX(), softKeyY());
  for (int i = 0; i < 100 && AppQELplim::_currentView != VIEW_LEVEL_PROGRESS_ANIMATION; ++i) ticks(1);
  ASSERT_EQ(AppQELplim::_currentView, VIEW_LEVEL_PROGRESS_ANIMATION);
  // Through the animation and on while the map waits for OK.
  for (int ms : {500, 4000, 8000, 15000}) {
    while (AppQELplim::_currentView == VIEW_LEVEL_PROGRESS_ANIMATION &&
           AppQELplim::_clock->getTime() - AppQELplim::_entryTime < ms)
      ticks(1);
    ASSERT_EQ(AppQELplim::_currentView, VIEW_LEVEL_PROGRESS_ANIMATION);
    EXPECT_EQ(AppQELplim::_currentSound[AppQELplim::CHANNEL_MUSIC], AppQELplim::MENU_MUSIC) << ms << " ms in";
  }
  touch(primaryX(), softKeyY());
  ticks(2);  // a request plays on the tick after it
  EXPECT_EQ(AppQELplim::_currentSound[AppQELplim::CHANNEL_MUSIC], AppQELplim::currentGameMusic)
      << "the next level's music";
}

// The menus' paint splatters fall anywhere in the upper two thirds of the
// page and behind the soft keys, in six colours; the texts are drawn over
// them. On real frames of every menu view, with both page splatters grown
// in turn at places over the whole band, every pixel of a text's ink (the
// fill of the running-text and small-box fonts, the outline that edges the
// white title font) keeps a contrast of at least 4.5 to each splatter pixel
// within two pixels of it.
// The outline of the title font (content/fonts/fonts.txt).
constexpr std::uint32_t kTitleOutline = 0x120424;

using test_support::contrast;
using test_support::luminance;

TEST_F(FlowWalkTest, EveryMenuTextStandsOutFromTheSplattersUnderIt) {
  const std::uint32_t inks[] = {0x1A2A8C, 0x262630, kTitleOutline};
  const std::vector<std::uint32_t> splatters(std::begin(AppQELplim::MENU_SPLASH_COLORS),
                                             std::end(AppQELplim::MENU_SPLASH_COLORS));
  struct Worst {
    double ratio = 100;
    std::uint32_t ink = 0, under = 0;
    int view = 0, x = 0, y = 0;
  } worst;
  std::vector<int> measured;
  int pairs = 0;
  auto measure = [&] {
    const int view = AppQELplim::_currentView;
    measured.push_back(view);
    for (int sx = 20; sx < CItem::BACKGROUND_WIDTH; sx += 50) {
      for (int sy = 30; sy < CItem::BACKGROUND_HEIGHT * 2 / 3; sy += 45) {
        const int past = AppQELplim::getGlobalTime() - 5000;
        AppQELplim::splatter1X = sx;
        AppQELplim::splatter1Y = sy;
        AppQELplim::splatter2X = (sx + 135) % CItem::BACKGROUND_WIDTH;
        AppQELplim::splatter2Y = (sy + 160) % (CItem::BACKGROUND_HEIGHT * 2 / 3);
        AppQELplim::splatter1DelayTime = AppQELplim::splatter2DelayTime = past;
        AppQELplim::buttonSplatter1DelayTime = AppQELplim::buttonSplatter2DelayTime = past;
        AppQELplim::refreshSplatters = false;
        AppQELplim::_repaintRequested = true;
        AppQELplim::_fullRepaintInternal = true;
        ticks(1);
        ASSERT_EQ(AppQELplim::_currentView, view);
        host::FrameRef frame = host->screen.lastFrame();
        ASSERT_TRUE(frame);
        const int w = frame->width, h = frame->height;
        auto at = [&](int x, int y) { return frame->pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFF; };
        for (int y = 2; y < h - 2; ++y) {
          for (int x = 2; x < w - 2; ++x) {
            const std::uint32_t p = at(x, y);
            if (std::find(std::begin(inks), std::end(inks), p) == std::end(inks)) continue;
            for (int dy = -2; dy <= 2; ++dy) {
              for (int dx = -2; dx <= 2; ++dx) {
                const std::uint32_t q = at(x + dx, y + dy);
                if (std::find(splatters.begin(), splatters.end(), q) == splatters.end()) continue;
                ++pairs;
                const double r = contrast(p, q);
                if (r < worst.ratio) worst = {r, p, q, view, x, y};
              }
            }
          }
        }
      }
    }
  };
  reachMainMenu();
  // A saved revolution, so that its menu shows Continue and New game.
  AppQELplim::revolutionExist = true;
  measure();
  const std::vector<std::vector<Step>> visits = {
      {{Step::Entry, CMD_PLAY, VIEW_PLAY_MENU}},
      {{Step::Entry, CMD_TRAINING, VIEW_TRAINING_INFO}},
      {{Step::Secondary, 0, VIEW_PLAY_MENU}, {Step::Entry, CMD_REVOLUTION, VIEW_REVOLUTION_MENU}},
      {{Step::Secondary, 0, VIEW_PLAY_MENU}, {Step::Entry, CMD_FREE_SPLASH, VIEW_SELECT_DISTRICT}},
      {{Step::Secondary, 0, VIEW_PLAY_MENU}, {Step::Secondary, 0, VIEW_MAIN_MENU},
       {Step::Entry, CMD_OPTIONS, VIEW_OPTION_MENU}},
      {{Step::Entry, CMD_RESET_GAME, VIEW_CONFIRM_RESET_GAME}},
      {{Step::Secondary, 0, VIEW_OPTION_MENU}, {Step::Secondary, 0, VIEW_MAIN_MENU},
       {Step::Entry, CMD_HELP, VIEW_HELP_MENU}},
      {{Step::Entry, -1, VIEW_HELP}},
      {{Step::Secondary, 0, VIEW_HELP_MENU}, {Step::Secondary, 0, VIEW_MAIN_MENU},
       {Step::Entry, CMD_HIGH_SCORES_AND_TROPHIES, VIEW_LOCAL_HIGH_SCORE_MENU}},
      {{Step::Entry, CMD_LOCAL_HIGH_SCORES, VIEW_LOCAL_HIGH_SCORES}},
      {{Step::Secondary, 0, VIEW_LOCAL_HIGH_SCORE_MENU}, {Step::Entry, CMD_TROPHIES, VIEW_TROPHIES}},
      {{Step::Secondary, 0, VIEW_LOCAL_HIGH_SCORE_MENU}, {Step::Secondary, 0, VIEW_MAIN_MENU},
       {Step::Entry, CMD_ABOUT, VIEW_ABOUT}},
  };
  for (const std::vector<Step>& v : visits) {
    walk(v);
    if (HasFatalFailure()) return;
    measure();
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(pairs, 1000) << "few text pixels met a splatter";
  EXPECT_GE(worst.ratio, 4.5) << "view " << worst.view << " at " << worst.x << "," << worst.y << ": ink " << std::hex
                              << worst.ink << " over " << worst.under;
  std::printf("menu texts over splatters: %d pixel pairs in %zu views, lowest contrast %.2f (ink %06x over %06x)\n",
              pairs, measured.size(), worst.ratio, worst.ink, worst.under);
}

// The loading screens grow splatters in the game's paint colours at random
// places over the whole page, the caption at its centre in the title font:
// white letters edged by a dark outline. With each loading splatter grown in
// turn at places all over the caption, wherever the splatter meets the
// outline, the letters keep a contrast of 4.5 to it by their fill or their
// edge.
TEST_F(FlowWalkTest, TheLoadingCaptionStandsOutFromTheLoadingSplattersUnderIt) {
  using javax::microedition::lcdui::Graphics;
  using javax::microedition::lcdui::Image;
  reachMainMenu();
  const std::uint32_t fill = 0xFFFFFF;
  const std::uint32_t outline = kTitleOutline;
  Reference<Image> target = Image::createImage(CItem::BACKGROUND_WIDTH, CItem::BACKGROUND_HEIGHT);
  Reference<Graphics> kept = AppQELplim::graphics;
  AppQELplim::graphics = target->getGraphics();
  Reference<java::lang::String> label = AppQELplim::_loadedStrings[1];
  ASSERT_TRUE(label);
  const int w = CItem::BACKGROUND_WIDTH;
  auto at = [&](int x, int y) { return target->pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFF; };
  // Every splatter waits far ahead but the one grown, so only it is drawn
  // and none is recycled.
  auto paint = [&](int grown, int x, int y) {
    AppQELplim::initLoadingSplashes();
    const int now = AppQELplim::getGlobalTime();
    for (int i = 0; i < AppQELplim::LOADING_SPLASH_COUNT; ++i) AppQELplim::loadingSplashStartTimes[i] = now + 100000;
    if (grown >= 0) {
      AppQELplim::loadingSplashXLocations[grown] = static_cast<char>(x / 4);
      AppQELplim::loadingSplashYLocations[grown] = static_cast<char>(y / 4);
      AppQELplim::loadingSplashStartTimes[grown] = now - 5000;
    }
    AppQELplim::_resetItemStack();
    AppQELplim::graphics->setClip(0, 0, w, CItem::BACKGROUND_HEIGHT);
    AppQELplim::graphics->setColor(0xFFFFFF);
    AppQELplim::graphics->fillRect(0, 0, w, CItem::BACKGROUND_HEIGHT);
    AppQELplim::paintProgressBar(label, false);
  };
  // The caption's box, from a page without splatters.
  paint(-1, 0, 0);
  int x0 = w, x1 = -1, y0 = CItem::BACKGROUND_HEIGHT, y1 = -1;
  for (int y = 0; y < CItem::BACKGROUND_HEIGHT; ++y) {
    for (int x = 0; x < w; ++x) {
      if (at(x, y) == 0xFFFFFF) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  ASSERT_LT(x0, x1) << "no caption drawn";
  double lowest = 100;
  std::uint32_t lowestUnder = 0;
  int pairs = 0;
  // Splatter 0 is recycled first and takes the menus' colours; the others
  // run through the seven paint colours.
  for (int grown = 0; grown < 8; ++grown) {
    for (int x = x0 - 40; x <= x1 + 40; x += 12) {
      for (int y = y0 - 40; y <= y1 + 40; y += 12) {
        paint(grown, std::max(0, x), std::max(0, y));
        for (int py = std::max(2, y0); py <= std::min(CItem::BACKGROUND_HEIGHT - 3, y1); ++py) {
          for (int px = std::max(2, x0); px <= std::min(w - 3, x1); ++px) {
            if (at(px, py) != outline) continue;
            for (int dy = -2; dy <= 2; ++dy) {
              for (int dx = -2; dx <= 2; ++dx) {
                const std::uint32_t q = at(px + dx, py + dy);
                if (q == fill || q == outline) continue;
                const bool splatter =
                    std::find(std::begin(AppQELplim::GAME_COLORS), std::end(AppQELplim::GAME_COLORS),
                              static_cast<int>(q)) != std::end(AppQELplim::GAME_COLORS) ||
                    std::find(std::begin(AppQELplim::MENU_SPLASH_COLORS), std::end(AppQELplim::MENU_SPLASH_COLORS),
                              static_cast<int>(q)) != std::end(AppQELplim::MENU_SPLASH_COLORS);
                if (!splatter) continue;
                ++pairs;
                const double r = std::max(contrast(outline, q), contrast(fill, q));
                if (r < lowest) lowest = r, lowestUnder = q;
              }
            }
          }
        }
      }
    }
  }
  AppQELplim::graphics = kept;
  AppQELplim::initLoadingSplashes();
  EXPECT_GT(pairs, 1000) << "few caption pixels met a splatter";
  EXPECT_GE(lowest, 4.5) << "the caption over " << std::hex << lowestUnder;
}

}  // namespace
