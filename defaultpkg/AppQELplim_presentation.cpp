// Stand-ins of the presentation still to come: the view texts are empty and
// the mission giver is not drawn.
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

// Stand-ins until the mission giver and the view texts are built: no giver,
// and list labels are the commands'.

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
// What the world reports to the buildings. Until they are drawn, each
// report only reaches the seam.

namespace defaultpkg {

AppQELplim::PresentationSeam* AppQELplim::presentationSeam = nullptr;

void AppQELplim::setBuildingUnderColoring(int col, int row, int color) {
  if (presentationSeam) presentationSeam->setBuildingUnderColoring(col, row, color);
}

void AppQELplim::initBuildingColoring() {
  if (presentationSeam) presentationSeam->initBuildingColoring();
}

}  // namespace defaultpkg
