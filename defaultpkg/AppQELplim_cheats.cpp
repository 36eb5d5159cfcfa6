// Cheats, test mode and the games-catalogue link.
//
// Only what the frame needs to run: the statics, no cheat that applies and
// no catalogue link.
#include "defaultpkg/AppQELplim.h"

namespace defaultpkg {

using com::kestrovane::memory::ArrayReference;

ArrayReference<char> AppQELplim::_testModeOverHead;
int AppQELplim::_testModeToggleTime = 0;
int AppQELplim::_cheatCode = 0;
Reference<java::lang::String> AppQELplim::JAD_PROPERTY_ENABLE_CHEATS;
Reference<java::lang::String> AppQELplim::JAD_VALUE_ENABLE_CHEATS_TRUE;
Reference<java::lang::String> AppQELplim::JAD_PROPERTY_VALUE_FOR_ENABLING_GET_MORE_GAMES;
Reference<java::lang::String> AppQELplim::JAD_PROPERTY_GAME_LINK_ENABLED;
Reference<java::lang::String> AppQELplim::JAD_PROPERTY_GAME_LINK_NAME;
Reference<java::lang::String> AppQELplim::moreGamesMenuItemLabel;

void AppQELplim::initCheats() {}

void AppQELplim::initGetMoreGames() {}

void AppQELplim::cheat(int) {}

void AppQELplim::hook_openGetMoreGamesWapBrowser() {}

void AppQELplim::hook_enterGetMoreGames() {}

bool AppQELplim::hook_isGetMoreGamesEnabled() { return false; }

}  // namespace defaultpkg
