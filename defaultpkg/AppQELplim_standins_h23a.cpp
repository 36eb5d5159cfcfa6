// Stand-ins for the mission progress and the tutorial's events, which the
// colouring, the landmarks and the enemies report to. They do nothing yet.
#include "defaultpkg/AppQELplim.h"

namespace defaultpkg {

void AppQELplim::buildingColored(int, int, int) {}
void AppQELplim::targettedEnemyKilled() {}
void AppQELplim::tutorialAvatarOverMarker(int) {}
void AppQELplim::tutorialBuildingColored() {}
void AppQELplim::tutorialLeachBotCollected() {}
void AppQELplim::tutorialPlimShrunk() {}
void AppQELplim::tutorialAvatarDarkened() {}
void AppQELplim::tutorialGrixAgentSquashed() {}
void AppQELplim::tutorialLandmarkFirstColored() {}
void AppQELplim::tutorialLandmarkRecolored() {}

}  // namespace defaultpkg
