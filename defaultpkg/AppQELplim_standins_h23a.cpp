// Stand-ins for the mission progress and the tutorial's events, which the
// colouring, the landmarks and the enemies report to. They do nothing yet.
#include "defaultpkg/AppQELplim.h"

namespace defaultpkg {

void AppQELplim::buildingColored(int, int, int) {}
void AppQELplim::targettedEnemyKilled() {}
void AppQELplim::tutorialAvatarOnMarker(int) {}
void AppQELplim::tutorialBuildingColored() {}
void AppQELplim::tutorialLeechBotCollected() {}
void AppQELplim::tutorialPlimShrunk() {}
void AppQELplim::tutorialAvatarDarkened() {}
void AppQELplim::tutorialEnemySquashed() {}
void AppQELplim::tutorialLandmarkColored() {}
void AppQELplim::tutorialLandmarkRecolored() {}

}  // namespace defaultpkg
