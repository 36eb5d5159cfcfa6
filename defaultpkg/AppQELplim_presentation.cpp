// The game's painters and view texts.
//
// The start-up, loading, intro, outro and game views have their real
// painters; every view on the placeholder list fills the screen with a
// colour of that view, so a frame shows which view is current, under the
// real widgets it carries (text box, list, soft keys), which answer touches;
// view texts are empty.
#include <algorithm>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/AppQELplim_viewflow.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/Config.h"

namespace defaultpkg {

using com::kestrovane::memory::ArrayReference;

using java::lang::String;
using javax::microedition::lcdui::Graphics;

int AppQELplim::vewportWidth = 0;
int AppQELplim::trophyViewportX = 0;
int AppQELplim::trophyViewportTargetX = 0;
int AppQELplim::selectedTrophiesList = 0;
bool AppQELplim::textSet = false;
int AppQELplim::_lastSplashScreenIndex = 0;
int AppQELplim::_lastSplashScreenChangeTime = 0;

void AppQELplim::_initStatics_presentation() {}

void AppQELplim::_releaseStatics_presentation() {}

int AppQELplim::placeholderViewColor(int view) {
  // Spread the ids over the colour cube; never black, which the suspended
  // screen uses.
  unsigned h = static_cast<unsigned>(view) * 2654435761u;
  return static_cast<int>((h >> 8 & 0xFFFFFF) | 0x202020);
}

void AppQELplim::paintAccelerometerPosition(bool) {}

void AppQELplim::paintSensitivityAdjustment() {}

void AppQELplim::setCreditsSelection(int) {}

void AppQELplim::setHighScoreList(int) {}

void AppQELplim::setTrophyDirection(int) {}

namespace {

using A = AppQELplim;

bool isSingleEntryList(int view) {
  return view == VIEW_SELECT_DISTRICT || view == VIEW_SELECT_LEVEL || view == VIEW_TROPHIES;
}

// A view without its real painter yet shows its placeholder colour under the
// real widgets it will carry: its text box, its list (below the title
// picture in the main and play menus) and the soft keys.
void paintPlaceholder(int view) {
  A::graphics->setColor(A::placeholderViewColor(view));
  A::fillRect(A::graphics, 0, 0, Config::SCREEN_WIDTH, Config::SCREEN_HEIGHT);
  if (A::_applicationSuperState == A::SUPER_STATE_SUSPENDED) return;
  A::paintTextBox(false, true, false);
  if (A::getListItemCount() > 0) {
    bool underTitleImage = view == VIEW_MAIN_MENU || view == VIEW_PLAY_MENU;
    A::paintedTitle = underTitleImage ? Reference<String>() : Reference<String>(new String());
    A::paintListBox(isSingleEntryList(view));
  }
  A::paintButtons(0xFFFFFF, false);
}

// The loading screens: white, the splatter field and the caption.
void paintLoadingScreen(Reference<String> label) {
  A::useItem(0xFFFFFF);
  A::paintProgressBar(label, false);
}

Reference<String> loadingLabel(int stringId) { return A::_loadedStrings[stringId]; }

}  // namespace

void AppQELplim::_clearSplashScreenBackground() {
  graphics->setClip(0, 0, Config::SCREEN_WIDTH, Config::SCREEN_HEIGHT);
  graphics->setColor(0xFFFFFF);
  graphics->fillRect(0, 0, Config::SCREEN_WIDTH, Config::SCREEN_HEIGHT);
}

// The first splash from the view's start, the second from the first frame
// more than 3000 ms later; the first is released when the second shows.
void AppQELplim::_paintSplashScreen() {
  int now = _clock->getTime();
  int elapsed = std::min(now - _entryTime, _timeout - _entryTime);
  bool advance = _lastSplashScreenIndex <= 0 && elapsed - _lastSplashScreenChangeTime > 3000;
  int index = _lastSplashScreenIndex + (advance ? 1 : 0);
  if (_fullRepaintPublic || _applicationSuperState == SUPER_STATE_SUSPENDED || advance) {
    _clearSplashScreenBackground();
    if (_splashScreens && index < _splashScreens->length) {
      Reference<Image> splash = _splashScreens->data[index];
      if (splash) graphics->drawImage(splash, Config::SCREEN_WIDTH / 2, Config::SCREEN_HEIGHT / 2, 3);
    }
  }
  if (index != _lastSplashScreenIndex) {
    _lastSplashScreenIndex = index;
    _lastSplashScreenChangeTime = elapsed;
    if (_splashScreens) _splashScreens->data[index - 1].release();
  }
}

// The real painters so far: the start-up views paint nothing, then the
// splash sequence.
void AppQELplim::paintView_InitialWait() {}

void AppQELplim::paintView_PlatformInitialization() { _paintSplashScreen(); }

void AppQELplim::paintView_Intro() {
  useItem(0xFFFFFF);
  paintButtons(0xFFFFFF, false);
}

void AppQELplim::paintView_Outro() {
  _if(CItem::BACKGROUND, 0, 0);
  useItem(0xFFFFFF);
  _endIf();
  paintButtons(0xFFFFFF, false);
}

void AppQELplim::paintView_Game() {
  paintGameScreen(false, _fullRepaintPublic || _applicationSuperState == SUPER_STATE_SUSPENDED);
}

void AppQELplim::paintView_LoadMenuResourcesAfterGame() { paintLoadingScreen(loadingLabel(1)); }
void AppQELplim::paintView_FromMenuToOutro() { paintLoadingScreen(Reference<String>(new String())); }
void AppQELplim::paintView_FromMenuToLoadGame() { paintLoadingScreen(loadingLabel(1)); }
void AppQELplim::paintView_SaveResultsAndLoadMenu() { paintLoadingScreen(loadingLabel(3)); }
void AppQELplim::paintView_ResetGame() { paintLoadingScreen(loadingLabel(4)); }
void AppQELplim::paintView_ExitOptions() { paintLoadingScreen(loadingLabel(3)); }
void AppQELplim::paintView_SaveRevolution() { paintLoadingScreen(loadingLabel(3)); }
void AppQELplim::paintView_GetMoreGamesAction() { paintLoadingScreen(loadingLabel(1)); }
void AppQELplim::paintView_LoadBasicResources() { paintLoadingScreen(loadingLabel(1)); }
void AppQELplim::paintView_LoadMenuResources() { paintLoadingScreen(loadingLabel(1)); }
void AppQELplim::paintView_FromMenuToLocalHighScores() { paintLoadingScreen(loadingLabel(1)); }

// Stand-ins until the world view, the mission giver and the view texts are
// built: the world is a grey ground, no giver, and list labels are the
// commands'.
void AppQELplim::paintViewport() {
  graphics->setColor(0x9A9A9A);
  fillRect(graphics, VIEWPORT_REAL_X, VIEWPORT_REAL_Y, VIEWPORT_REAL_WIDTH, VIEWPORT_REAL_HEIGHT);
}

void AppQELplim::paintRevolutionary(bool) {}

Reference<String> AppQELplim::getGeneralListItemLabel(int index) { return getListItemLabel(index); }

// X(view, PainterSuffix): the views whose painter is still the placeholder.
// A real painter takes its view off this list; one left on both is defined
// twice and does not link.
#define PLIM_PLACEHOLDER_PAINTERS(X) \
  X(VIEW_ENABLE_TILT_CONTROLS_PROMPT, EnableTiltControlsPrompt)          \
  X(VIEW_CALIBRATE_TILT_CONTROLS, CalibrateTiltControls)                 \
  X(VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM, CalibrateTiltControlsConfirm)  \
  X(VIEW_LEVEL_START_CONFIRM, LevelStartConfirm)                         \
  X(VIEW_IN_GAME_PAUSE, InGamePause)                                     \
  X(VIEW_IN_GAME_TILT_CONFIRM, InGameTiltConfirm)                        \
  X(VIEW_LEVEL_PROGRESS_ANIMATION, LevelProgressAnimation)               \
  X(VIEW_SAVE_OPTIONS_AFTER_GAME_FAILED, SaveOptionsAfterGameFailed)     \
  X(VIEW_SAVE_GAME_FAILED, SaveGameFailed)                               \
  X(VIEW_MAIN_MENU, MainMenu)                                            \
  X(VIEW_OPTION_MENU, OptionMenu)                                        \
  X(VIEW_CONFIRM_RESET_GAME, ConfirmResetGame)                           \
  X(VIEW_RESET_GAME_FAILED, ResetGameFailed)                             \
  X(VIEW_SAVE_OPTIONS_FAILED, SaveOptionsFailed)                         \
  X(VIEW_SELECT_DISTRICT, SelectDistrict)                                \
  X(VIEW_SELECT_LEVEL, SelectLevel)                                      \
  X(VIEW_PLAY_MENU, PlayMenu)                                            \
  X(VIEW_REVOLUTION_MENU, RevolutionMenu)                                \
  X(VIEW_REVOLUTION_STATUS, RevolutionStatus)                            \
  X(VIEW_ERASE_REVOLUTION_CONFIRM, EraseRevolutionConfirm)               \
  X(VIEW_FIRST_BLOCK_IN_DISTRICT_TEXT, FirstBlockInDistrictText)         \
  X(VIEW_REVOLUTION_LEVEL_SUMMARY, RevolutionLevelSummary)               \
  X(VIEW_GAME_SUMMARY, GameSummary)                                      \
  X(VIEW_GAME_COMPLETE, GameComplete)                                    \
  X(VIEW_SAVE_REVOLUTION_FAILED, SaveRevolutionFailed)                   \
  X(VIEW_CONFIRM_EXIT, ConfirmExit)                                      \
  X(VIEW_TEASER, Teaser)                                                 \
  X(VIEW_LEVEL_INFO, LevelInfo)                                          \
  X(VIEW_FREE_SPLASH_LEVEL_SUMMARY, FreeSplashLevelSummary)              \
  X(VIEW_GET_MORE_GAMES, GetMoreGames)                                   \
  X(VIEW_CREDITS, Credits)                                               \
  X(VIEW_ENABLE_SOUNDS, EnableSounds)                                    \
  X(VIEW_SOUND_SELECTED, SoundSelected)                                  \
  X(VIEW_TRAINING_INFO, TrainingInfo)                                    \
  X(VIEW_TRAINING_LEVEL_SUMMARY, TrainingLevelSummary)                   \
  X(VIEW_HELP_MENU, HelpMenu)                                            \
  X(VIEW_HELP, Help)                                                     \
  X(VIEW_IN_GAME_HELP_MENU, InGameHelpMenu)                              \
  X(VIEW_IN_GAME_HELP_VIEW, InGameHelpView)                              \
  X(VIEW_IN_GAME_SPEECH, InGameSpeech)                                   \
  X(VIEW_CONFIRM_LEVEL_RESTART, ConfirmLevelRestart)                     \
  X(VIEW_CONFIRM_QUIT_GAME, ConfirmQuitGame)                             \
  X(VIEW_TO_LEVEL_END_CONFIRM, ToLevelEndConfirm)                        \
  X(VIEW_LEVEL_END_CONFIRM, LevelEndConfirm)                             \
  X(VIEW_CONFIRM_END_GAME, ConfirmEndGame)                               \
  X(VIEW_ABOUT, About)                                                   \
  X(VIEW_TO_LEVEL_START_CONFIRM, ToLevelStartConfirm)                    \
  X(VIEW_TO_IN_GAME_SPEECH, ToInGameSpeech)                              \
  X(VIEW_PAUSE_GAME, PauseGame)                                          \
  X(VIEW_DISPLAY_LEVEL_TROPHIES, DisplayLevelTrophies)                   \
  X(VIEW_LOCAL_HIGH_SCORE_MENU, LocalHighScoreMenu)                      \
  X(VIEW_LOCAL_HIGH_SCORES, LocalHighScores)                             \
  X(VIEW_TROPHIES, Trophies)

#define PLIM_DEFINE_PLACEHOLDER(view, suffix) \
  void AppQELplim::paintView_##suffix() { paintPlaceholder(view); }
PLIM_PLACEHOLDER_PAINTERS(PLIM_DEFINE_PLACEHOLDER)
#undef PLIM_DEFINE_PLACEHOLDER

// The texts the presentation will write; the catalogue confirmation's text is
// the game link's own (AppQELplim_gamelink.cpp).
#define PLIM_PRESENTATION_TEXTS(X)                                             \
  X(EnableTiltControlsPrompt) X(CalibrateTiltControls)                         \
  X(CalibrateTiltControlsConfirm) X(LevelStartConfirm) X(InGameTiltConfirm)    \
  X(FirstBlockInDistrictText) X(LevelInfo) X(Credits) X(Help)                  \
  X(InGameHelpView) X(InGameSpeech) X(About) X(DisplayLevelTrophies)           \
  X(LocalHighScores) X(Trophies)
#define PLIM_DEFINE_TEXT(suffix) \
  Reference<String> AppQELplim::getTextForView_##suffix() { return Reference<String>(new String()); }
PLIM_PRESENTATION_TEXTS(PLIM_DEFINE_TEXT)
#undef PLIM_DEFINE_TEXT
#undef PLIM_PRESENTATION_TEXTS

Reference<String> AppQELplim::getTextForView_ShowCredits() { return Reference<String>(new String()); }

Reference<String> AppQELplim::getTextForView_ShowCreditsQelEMEA() { return Reference<String>(new String()); }

Reference<String> AppQELplim::getTextForView_ShowCreditsQelUS() { return Reference<String>(new String()); }

int AppQELplim::getListItemCount_HelpChapter() { return 6; }

Reference<String> AppQELplim::getListItemLabel_HelpChapter(int i) { return _loadedStrings[110 + i]; }

int AppQELplim::getListItemCount_TrophiesList() { return 16; }

Reference<String> AppQELplim::getListItemLabel_TrophiesList(int) { return Reference<String>(); }

void AppQELplim::paintCustomLanguageSelection(Reference<Graphics>, int, int) {}

void AppQELplim::hook_tickCreditsSelection() {}

void AppQELplim::hook_resetCreditsSetting() {}

void AppQELplim::hook_tickTrophiesList() {}

void AppQELplim::hook_resetTrophyLocation() {}

void AppQELplim::hook_tickLocalHighScoreList() {}

void AppQELplim::hook_enterHighScoreLists() {}

}  // namespace defaultpkg

// ---------------------------------------------------------------------------
// What the world reports to the presentation. Until the tile canvas, the
// buildings and the effects are drawn, each report only reaches the seam;
// the effect slots are the world's, so createEffect fills them already.

namespace defaultpkg {

AppQELplim::PresentationSeam* AppQELplim::presentationSeam = nullptr;

void AppQELplim::invalidateCell(int col, int row) {
  if (presentationSeam) presentationSeam->invalidateCell(col, row);
}

int AppQELplim::createEffect(int type, int x, int y, int seed, int param1) {
  if (effectCount > EFFECT_SLOT_COUNT - 1 || !_data) return -1;
  int slot = EFFECT_SLOT_COUNT - 1;
  while (slot >= 0 && _data[slot] != -1) --slot;
  if (slot < 0) return -1;
  _data[slot] = type & 0xFF;
  effectX[slot] = x;
  effectY[slot] = y;
  effParam0[slot] = seed;
  effParam1[slot] = param1;
  ++effectCount;
  if (presentationSeam) presentationSeam->effectCreated(slot, type, x, y, seed, param1);
  return slot;
}

namespace {

int effectSeed() {
  int r = Clock::nextRandomInt();
  int magnitude = r < 0 ? static_cast<int>(0u - static_cast<unsigned>(r)) : r;
  int seed = magnitude % 9999;
  return seed < 0 ? -seed : seed;
}

}  // namespace

int AppQELplim::createEffect(int type, long long location) {
  return createEffect(type, x(location) / PIXEL_SIZE_FP, y(location) / PIXEL_SIZE_FP, effectSeed(), 0);
}

int AppQELplim::createSmashBot(long long location, int colorIndex) {
  return createEffect(7, x(location) / PIXEL_SIZE_FP, y(location) / PIXEL_SIZE_FP, effectSeed(), colorIndex);
}

void AppQELplim::resolveSurroundings() {
  if (presentationSeam) presentationSeam->resolveSurroundings();
}

void AppQELplim::makeTileCanvas() {
  if (presentationSeam) presentationSeam->makeTileCanvas();
}

}  // namespace defaultpkg
