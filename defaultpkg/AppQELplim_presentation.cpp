// Stand-ins of the presentation still to come: the view texts are empty,
// the world view is a grey ground and the mission giver is not drawn.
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

void AppQELplim::_initStatics_presentation() {}

void AppQELplim::_releaseStatics_presentation() {}

void AppQELplim::setCreditsSelection(int) {}

void AppQELplim::setHighScoreList(int) {}

void AppQELplim::setTrophyDirection(int) {}

// Stand-ins until the world view, the mission giver and the view texts are
// built: the world is a grey ground, no giver, and list labels are the
// commands'.
void AppQELplim::paintViewport() {
  graphics->setColor(0x9A9A9A);
  fillRect(graphics, VIEWPORT_REAL_X, VIEWPORT_REAL_Y, VIEWPORT_REAL_WIDTH, VIEWPORT_REAL_HEIGHT);
}

void AppQELplim::paintRevolutionary(bool) {}

Reference<String> AppQELplim::getGeneralListItemLabel(int index) { return getListItemLabel(index); }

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

void AppQELplim::setBuildingUnderColoring(int col, int row, int color) {
  if (presentationSeam) presentationSeam->setBuildingUnderColoring(col, row, color);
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

void AppQELplim::initBuildingColoring() {
  if (presentationSeam) presentationSeam->initBuildingColoring();
}

}  // namespace defaultpkg
