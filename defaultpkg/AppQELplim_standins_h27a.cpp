// Stand-ins for what the district and level maps, the trophies, the view
// texts and the buildings' colour picker will provide: the least that lets
// the view painters run. The maps' views show the menu background with
// their selector or text box.
#include "defaultpkg/AppQELplim.h"

namespace defaultpkg {

using java::lang::String;

int AppQELplim::lastCreditsChapter = 0;
int AppQELplim::currentViewedHighScoreList = 0;

void AppQELplim::paintDistricts() {}

void AppQELplim::paintDistrictStarCount() {}

void AppQELplim::paintLevelColors(int) {}

void AppQELplim::paintTrophy(int, int) {}

void AppQELplim::paintTrophiesMedalRow() {}

Reference<String> AppQELplim::getCurrentHelpChapterTitle() { return _loadedStrings[110 + selectedHelpChapter]; }

void AppQELplim::paintView_LevelProgressAnimation() { paintMenuBackground(true, false); }

void AppQELplim::paintView_SelectLevel() { paintHorizontalSelectionScreen(_loadedStrings[75]); }

void AppQELplim::paintView_RevolutionLevelSummary() { paintTextBoxScreen(Reference<String>(), true, true); }

void AppQELplim::paintView_FreeSplashLevelSummary() { paintTextBoxScreen(Reference<String>(), true, true); }

}  // namespace defaultpkg
