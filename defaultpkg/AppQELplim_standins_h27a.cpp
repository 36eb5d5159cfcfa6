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

int AppQELplim::getNextBuildingColor(int previous, bool gameColors) {
  effect_randseed = static_cast<int>(static_cast<unsigned>(effect_randseed) + 1u);
  const unsigned k = 0xDEECE66Du;
  const int n = static_cast<int>(((static_cast<unsigned>(effect_randseed) ^ k) * k + 11u) & 0x7FFFFFFFu);
  int i = (n % 28) >> 2;
  const int* table = gameColors ? GAME_COLORS : CITY_SCAPE_COLORS;
  if (table[i] == previous) i = (i + 1) % 7;
  return table[i];
}

void AppQELplim::paintView_LevelProgressAnimation() { paintMenuBackground(true, false); }

void AppQELplim::paintView_SelectLevel() { paintHorizontalSelectionScreen(_loadedStrings[75]); }

void AppQELplim::paintView_RevolutionLevelSummary() { paintTextBoxScreen(Reference<String>(), true, true); }

void AppQELplim::paintView_FreeSplashLevelSummary() { paintTextBoxScreen(Reference<String>(), true, true); }

}  // namespace defaultpkg
