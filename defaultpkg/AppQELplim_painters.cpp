// One painter per view. Nearly all of them are one composer with a title;
// a painter draws the whole screen, since nothing is cleared before it,
// and one that draws nothing leaves the previous picture in place. Titles
// are string ids of the loaded string table.
#include <algorithm>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/CColors.h"
#include "defaultpkg/CFonts.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/Config.h"

namespace defaultpkg {

using java::lang::String;

namespace {

using A = AppQELplim;

constexpr int WHITE = 0xFFFFFF;
constexpr int GAME_MODE_REVOLUTION = 1;
// The sum of the lcdui anchor bits HCENTER (1) and VCENTER (2).
constexpr int ANCHOR_CENTRE = 3;
// Given to the fade in place of an elapsed time, so the layer gets the same value on every repaint
// instead of growing as in risingFade.
constexpr int FADE_FINAL = 501;
// The trophies are numbered 0 to 15; the last number is also where the carousel joins its start.
constexpr int TROPHY_COUNT = 16;

// String ids of the titles and texts.
constexpr int TITLE_IN_GAME_MENU = 0;
constexpr int LABEL_LOADING = 1;
constexpr int LABEL_SAVING = 3;
constexpr int LABEL_RESETTING = 4;
// Shared by the screens for a failed save and a failed reset.
constexpr int TITLE_FAILED = 5;
constexpr int TITLE_CONFIRM_EXIT = 10;
constexpr int TITLE_GAME_SUMMARY = 11;
constexpr int TITLE_ERASE_REVOLUTION = 12;
constexpr int TITLE_HIGH_SCORES_FIRST = 42;
constexpr int TITLE_HIGH_SCORES_OTHER = 43;
constexpr int TITLE_OPTIONS = 44;
constexpr int TITLE_HELP = 55;
constexpr int TITLE_ABOUT = 56;
constexpr int TITLE_HIGH_SCORES_AND_TROPHIES = 57;
constexpr int TITLE_CONFIRM_END_GAME = 69;
constexpr int TITLE_SELECT_DISTRICT = 74;
constexpr int TITLE_LEVEL_COMPLETED = 76;
constexpr int TITLE_LEVEL_FAILED = 78;
constexpr int TITLE_CONFIRM_QUIT = 79;
constexpr int TITLE_CONFIRM_RESTART = 80;
constexpr int TITLE_CONFIRM_RESET = 81;
constexpr int TITLE_TRAINING = 82;
constexpr int TITLE_GAME_COMPLETE = 83;
constexpr int TITLE_REVOLUTION_STATUS = 84;
constexpr int TITLE_LEVEL_TROPHIES = 85;
constexpr int TEXT_ENABLE_SOUNDS = 97;
// A template, not a finished title: paintView_LevelInfo puts the level number into it.
constexpr int TITLE_LEVEL_INFO = 241;
constexpr int TEXT_TEASER = 244;
constexpr int TITLE_TILT = 295;

// Looks the string up at each paint and does not check the id, so the string table must be loaded
// before a painter that uses it runs.
Reference<String> str(int id) { return A::_loadedStrings[id]; }

// A real string of length 0, not the null reference that titleImageMenu passes; the list screen is
// given the one or the other to tell the two layouts apart.
Reference<String> emptyTitle() { return Reference<String>(new String()); }

// Read from the level's outcome at paint time, so the training summary and the end of a normal
// level share it.
Reference<String> levelResultTitle() { return str(A::levelCompleted ? TITLE_LEVEL_COMPLETED : TITLE_LEVEL_FAILED); }

// While suspended, the in-game painters that otherwise save work redraw in full, and
// paintView_SoundSelected draws at all only in this state.
bool suspended() { return A::_applicationSuperState == A::SUPER_STATE_SUSPENDED; }

void menuBackground() { A::paintMenuBackground(true, false); }

void menuBackgroundWithoutSplatters() { A::paintMenuBackground(true, true); }

// The order is from back to front: the background covers the old picture, then come title and
// text. No text is passed to the text box here, so its content has to be in place before this is
// called.
void confirmScreen(int title) {
  menuBackground();
  A::paintTitle(str(title), true, CItem::PROGRESS_LABEL, CFonts::BIG, CColors::MENU_CYAN);
  A::paintTextBox(false, false, false);
}

void menuList(Reference<String> title) {
  menuBackground();
  A::paintListBoxScreen(title, true);
}

// The null title asks for the title image, which is why this background leaves the splatters out.
void titleImageMenu() {
  menuBackgroundWithoutSplatters();
  A::paintListBoxScreen(Reference<String>(), true);
}

// The loading screens: white, the splatter field and the caption.
void loadingScreen(Reference<String> label) {
  A::useItem(WHITE);
  A::paintProgressBar(label, false);
}

// The translucent layer over the game grows with the time in the view and
// stops at the view's timeout.
void risingFade() {
  const int now = A::getGlobalTime();
  // The timeout is a point in time, not a length. Entered at 1000 with the timeout at 1500, the
  // layer gets 200 at time 1200 and stays at 500 from time 1500 on, even if the view is left late.
  A::paintFade_FullTransparent_To_SemiTransparent(std::min(now, A::_timeout) - A::_entryTime);
}

}  // namespace

void AppQELplim::paintView_EnableTiltControlsPrompt() { paintCalibrationTextScreen(str(TITLE_TILT), false); }

void AppQELplim::paintView_CalibrateTiltControls() { paintCalibrationTextScreen(str(TITLE_TILT), true); }

// The text screen is painted first, since it is a whole screen; the sensitivity and position
// displays go on top of it.
void AppQELplim::paintView_CalibrateTiltControlsConfirm() {
  paintCalibrationTextScreen(str(TITLE_TILT), true);
  paintSensitivityAdjustment();
  paintAccelerometerPosition(true);
}

void AppQELplim::paintView_LevelStartConfirm() { paintInGameSpeechScreen(); }

void AppQELplim::paintView_InGamePause() { paintInGameListScreen(str(TITLE_IN_GAME_MENU)); }

void AppQELplim::paintView_InGameTiltConfirm() { paintTextBoxScreen(str(TITLE_TILT), false, true); }

void AppQELplim::paintView_Intro() {
  useItem(WHITE);
  paintButtons(WHITE, false);
}

void AppQELplim::paintView_LoadMenuResourcesAfterGame() { loadingScreen(str(LABEL_LOADING)); }

void AppQELplim::paintView_SaveOptionsAfterGameFailed() { paintTextBoxScreen(str(TITLE_FAILED), true, true); }

// Uses the loading screen without a caption; the empty string stands where the other loading views
// pass a label.
void AppQELplim::paintView_FromMenuToOutro() { loadingScreen(emptyTitle()); }

void AppQELplim::paintView_FromMenuToLoadGame() { loadingScreen(str(LABEL_LOADING)); }

void AppQELplim::paintView_SaveResultsAndLoadMenu() { loadingScreen(str(LABEL_SAVING)); }

void AppQELplim::paintView_SaveGameFailed() { paintTextBoxScreen(str(TITLE_FAILED), true, true); }

void AppQELplim::paintView_MainMenu() { titleImageMenu(); }

void AppQELplim::paintView_OptionMenu() { menuList(str(TITLE_OPTIONS)); }

void AppQELplim::paintView_ConfirmResetGame() { confirmScreen(TITLE_CONFIRM_RESET); }

void AppQELplim::paintView_ResetGame() { loadingScreen(str(LABEL_RESETTING)); }

void AppQELplim::paintView_ResetGameFailed() { paintTextBoxScreen(str(TITLE_FAILED), true, true); }

void AppQELplim::paintView_ExitOptions() { loadingScreen(str(LABEL_SAVING)); }

void AppQELplim::paintView_SaveOptionsFailed() { paintTextBoxScreen(str(TITLE_FAILED), true, true); }

void AppQELplim::paintView_SelectDistrict() {
  // Has to come before the districts and the panel, which are drawn over the screen it paints.
  paintHorizontalSelectionScreen(str(TITLE_SELECT_DISTRICT));
  paintDistricts();
  // In revolution mode the panel counts stars; in any other mode the level colours are shown at
  // the panel's height.
  if (currentGameMode == GAME_MODE_REVOLUTION) {
    paintDistrictStarCount();
  } else {
    paintLevelColors(STAR_PANEL_Y);
  }
}

void AppQELplim::paintView_PlayMenu() { titleImageMenu(); }

// An empty title: no title image, and the list takes the larger area.
void AppQELplim::paintView_RevolutionMenu() { menuList(emptyTitle()); }

void AppQELplim::paintView_RevolutionStatus() { paintRevolutionStatusScreen(str(TITLE_REVOLUTION_STATUS)); }

void AppQELplim::paintView_EraseRevolutionConfirm() { confirmScreen(TITLE_ERASE_REVOLUTION); }

void AppQELplim::paintView_FirstBlockInDistrictText() { paintInGameSpeechScreen(); }

void AppQELplim::paintView_GameSummary() { paintRevolutionStatusScreen(str(TITLE_GAME_SUMMARY)); }

void AppQELplim::paintView_GameComplete() { paintRevolutionStatusScreen(str(TITLE_GAME_COMPLETE)); }

void AppQELplim::paintView_SaveRevolution() { loadingScreen(str(LABEL_SAVING)); }

void AppQELplim::paintView_SaveRevolutionFailed() { paintTextBoxScreen(str(TITLE_FAILED), true, true); }

void AppQELplim::paintView_ConfirmExit() { confirmScreen(TITLE_CONFIRM_EXIT); }

void AppQELplim::paintView_Teaser() {
  useItem(WHITE);
  // Each _if needs its _endIf, and the text is placed inside that item. paintView_EnableSounds
  // draws its text without such a pair.
  _if(CItem::TEXT_BOX_CONTENT, 0, 0);
  drawMultiLineStringNoScroll(graphics, 0, 0, cw, ch, str(TEXT_TEASER), 0, 2, ANCHOR_CENTRE);
  _endIf();
}

void AppQELplim::paintView_Outro() {
  _if(CItem::BACKGROUND, 0, 0);
  useItem(WHITE);
  // Closed before the buttons, so that they are not painted as part of the background item.
  _endIf();
  paintButtons(WHITE, false);
}

void AppQELplim::paintView_LevelInfo() {
  // District and level both count from 0, with four levels to a district: district 2, level 1 is
  // shown as level 10.
  const int level = currentDistrict * 4 + currentLevel + 1;
  paintTextBoxScreen(expandStringWithString(TITLE_LEVEL_INFO, String::valueOf(level)), true, true);
}

void AppQELplim::paintView_GetMoreGamesAction() { loadingScreen(str(LABEL_LOADING)); }

// The background is painted twice, once here and once by the composer.
void AppQELplim::paintView_GetMoreGames() {
  menuBackground();
  // The label is a string held by the application, not an id of this file, and the same one is
  // given to the composer and to the title call after it.
  paintTextBoxScreen(moreGamesMenuItemLabel, true, true);
  paintTitle(moreGamesMenuItemLabel, true, true);
}

void AppQELplim::paintView_Credits() {
  // These titles are literals, so they do not change with the string table. Chapter 0 has its own
  // title; every other chapter gets the second one.
  Reference<String> title(new String(lastCreditsChapter == 0 ? u"Kestrovane" : u"QEL Wireless"));
  paintTextBoxScreenWithHorizontalSelection(title, true, true);
}

void AppQELplim::paintView_LoadBasicResources() { loadingScreen(str(LABEL_LOADING)); }

void AppQELplim::paintView_EnableSounds() {
  useItem(WHITE);
  // Painted before the text, so the text ends up on top where the two meet.
  paintButtons(WHITE, false);
  drawMultiLineStringNoScroll(graphics, 0, 0, cw, ch, str(TEXT_ENABLE_SOUNDS), 0, 0, ANCHOR_CENTRE);
}

void AppQELplim::paintView_LoadMenuResources() { loadingScreen(str(LABEL_LOADING)); }

// Only the suspended screen is painted here; while running the previous
// picture stays.
void AppQELplim::paintView_SoundSelected() {
  if (!suspended()) return;
  // A game state other than 0 selects the in-game list, and 0 the option menu, so the suspended
  // screen matches the place the sound was chosen from.
  if (gameState != 0) {
    paintInGameListScreen(str(TITLE_IN_GAME_MENU));
  } else {
    menuList(str(TITLE_OPTIONS));
  }
}

void AppQELplim::paintView_TrainingInfo() { paintTextBoxScreen(str(TITLE_TRAINING), true, true); }

void AppQELplim::paintView_TrainingLevelSummary() { paintTextBoxScreen(levelResultTitle(), true, true); }

void AppQELplim::paintView_HelpMenu() { menuList(str(TITLE_HELP)); }

// The title follows the chapter being read, so one view serves all help chapters.
void AppQELplim::paintView_Help() { paintTextBoxScreen(getCurrentHelpChapterTitle(), false, true); }

void AppQELplim::paintView_InGameHelpMenu() { paintInGameListScreen(str(TITLE_HELP)); }

// Repainted only on a full repaint or after a key press, so the game world
// under it is painted once, not every frame.
void AppQELplim::paintView_InGameHelpView() {
  // All three conditions must hold to keep the old picture. lastKeyTime is the key press already
  // painted for and _lastKeyPressTime the newest one; they differ after a new press until the
  // painter has run through.
  if (!_fullRepaintPublic && !suspended() && _lastKeyPressTime == lastKeyTime) return;
  // The game is painted anew before the layer, because laying a translucent fade over its own
  // earlier result would darken the picture with each repaint.
  paintGameScreen(false, true);
  paintFade_FullTransparent_To_SemiTransparent(FADE_FINAL);
  useItem(WHITE);
  paintButtons(WHITE, false);
  paintTextBox(false, true, false);
  paintTitle(getCurrentHelpChapterTitle(), true, true);
  // A second pass, which puts the buttons over whatever the text box and title drew in their
  // place.
  paintButtons(WHITE, false);
  // Noted last; from here on the painter returns early until another key press, a full repaint or
  // a suspension.
  lastKeyTime = _lastKeyPressTime;
}

// The second argument asks for the whole game screen; in normal play it is false, which leaves the
// extent of the repaint to paintGameScreen.
void AppQELplim::paintView_Game() { paintGameScreen(false, _fullRepaintPublic || suspended()); }

void AppQELplim::paintView_InGameSpeech() { paintInGameSpeechScreen(); }

void AppQELplim::paintView_ConfirmLevelRestart() { paintInGameConfirmScreen(str(TITLE_CONFIRM_RESTART)); }

void AppQELplim::paintView_ConfirmQuitGame() { paintInGameConfirmScreen(str(TITLE_CONFIRM_QUIT)); }

void AppQELplim::paintView_ToLevelEndConfirm() {
  // Painted in full on each call, since risingFade changes with time and must always be laid over
  // a fresh picture.
  paintGameScreen(false, true);
  risingFade();
}

void AppQELplim::paintView_LevelEndConfirm() { paintInGameListScreen(levelResultTitle()); }

void AppQELplim::paintView_ConfirmEndGame() { paintInGameConfirmScreen(str(TITLE_CONFIRM_END_GAME)); }

void AppQELplim::paintView_About() { paintTextBoxScreen(str(TITLE_ABOUT), true, true); }

void AppQELplim::paintView_ToLevelStartConfirm() {
  paintGameScreen(false, true);
  // The layer has its fixed strength at once here, while paintView_ToInGameSpeech lets it grow. In
  // both the figure is painted after the fade and so is not covered by it.
  paintFade_FullTransparent_To_SemiTransparent(FADE_FINAL);
  paintRevolutionary(true);
}

void AppQELplim::paintView_ToInGameSpeech() {
  paintGameScreen(false, true);
  risingFade();
  paintRevolutionary(true);
}

// Shows the same title as paintView_InGamePause while the layer is still growing, with the buttons
// and the list above the fade.
void AppQELplim::paintView_PauseGame() {
  paintGameScreen(false, true);
  risingFade();
  paintButtons(WHITE, false);
  paintListBoxScreen(str(TITLE_IN_GAME_MENU), true);
}

void AppQELplim::paintView_DisplayLevelTrophies() { paintTextBoxScreen(str(TITLE_LEVEL_TROPHIES), false, true); }

void AppQELplim::paintView_FromMenuToLocalHighScores() { loadingScreen(str(LABEL_LOADING)); }

void AppQELplim::paintView_LocalHighScoreMenu() { menuList(str(TITLE_HIGH_SCORES_AND_TROPHIES)); }

void AppQELplim::paintView_LocalHighScores() {
  // Only list 1 has its own title; any other value shows the second one.
  const int title = currentViewedHighScoreList == 1 ? TITLE_HIGH_SCORES_FIRST : TITLE_HIGH_SCORES_OTHER;
  paintTextBoxScreenWithHorizontalSelection(str(title), true, true);
}

// The carousel position is 20.12 fixed point; trophy 0 follows trophy 15
// one screen width on, so the carousel wraps. The background is painted
// twice, once here and once by the selection screen.
void AppQELplim::paintView_Trophies() {
  menuBackground();
  paintHorizontalSelectionScreen(emptyTitle());
  paintTrophiesMedalRow();
  for (int i = 0; i < TROPHY_COUNT; ++i) {
    // The centre of trophy i on the screen. The shift drops the 12 fraction bits, so a position of
    // 8192 is 2 pixels; trophy i is centred when the position reaches i screen widths.
    const int x = i * VIEWPORT_WIDTH + VIEWPORT_WIDTH / 2 - (trophyViewportX >> 12);
    // Passes over trophies too far off the screen to be seen. The left bound reaches further out
    // than the right one, so trophy 15 is still handled after sliding out on the left and can
    // bring its follower along.
    if (x < -404 || x > VIEWPORT_WIDTH + 202) continue;
    paintTrophy(i, x);
    // With a screen 240 wide and trophy 15 at -120, trophy 0 lands at 120, the middle of the
    // screen. That is the same picture as position 0, so the position can jump back there unseen.
    if (i == TROPHY_COUNT - 1) paintTrophy(0, x + VIEWPORT_WIDTH);
  }
  // Painted last, so the text lies above the carousel and the medal row.
  paintTextBox(false, false, false);
}

void AppQELplim::paintView_PlatformInitialization() { _paintSplashScreen(); }

void AppQELplim::paintView_InitialWait() {}

}  // namespace defaultpkg
