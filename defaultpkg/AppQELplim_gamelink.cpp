// The games-catalogue link: a menu entry, offered when the application
// property switches it on, that opens the publisher's catalogue page in the
// browser.
#include "defaultpkg/AppQELplim.h"

namespace defaultpkg {

using java::lang::String;

bool AppQELplim::useGetMoreGames = false;
Reference<String> AppQELplim::JAD_PROPERTY_VALUE_FOR_ENABLING_GET_MORE_GAMES;
Reference<String> AppQELplim::JAD_PROPERTY_GAME_LINK_ENABLED;
Reference<String> AppQELplim::JAD_PROPERTY_GAME_LINK_NAME;
Reference<String> AppQELplim::moreGamesMenuItemLabel;

void AppQELplim::_initStatics_gamelink() {
  JAD_PROPERTY_VALUE_FOR_ENABLING_GET_MORE_GAMES = new String(u"TRUE");
  JAD_PROPERTY_GAME_LINK_ENABLED = new String(u"GameLinkEnabled");
  JAD_PROPERTY_GAME_LINK_NAME = new String(u"GameLinkName-");
}

void AppQELplim::_releaseStatics_gamelink() {
  JAD_PROPERTY_VALUE_FOR_ENABLING_GET_MORE_GAMES.release();
  JAD_PROPERTY_GAME_LINK_ENABLED.release();
  JAD_PROPERTY_GAME_LINK_NAME.release();
  moreGamesMenuItemLabel.release();
}

void AppQELplim::initGetMoreGames() {
  // Unlike the cheats switch, the value is compared as it stands.
  Reference<String> enabled = Instance->getAppProperty(JAD_PROPERTY_GAME_LINK_ENABLED);
  if (!enabled || !enabled->equals(JAD_PROPERTY_VALUE_FOR_ENABLING_GET_MORE_GAMES)) {
    useGetMoreGames = false;
    return;
  }
  useGetMoreGames = true;
  Reference<String> name = Instance->getAppProperty(JAD_PROPERTY_GAME_LINK_NAME + Instance->getLanguageCode());
  // Without a label for the language the entry keeps the label it had.
  if (name) moreGamesMenuItemLabel = convertStringToUnicode(name);
}

bool AppQELplim::hook_isGetMoreGamesEnabled() { return useGetMoreGames; }

void AppQELplim::hook_openGetMoreGamesWapBrowser() {
  // The address is a setting of the build, never read from the bundle.
  platformRequest(Reference<String>(new String(u"" PLIM_CATALOGUE_URL)));
}

void AppQELplim::hook_enterGetMoreGames() { _controlSound(SOUND_STOP_ALL); }

Reference<String> AppQELplim::getTextForView_GetMoreGames() {
  return Reference<String>(
      new String(u"The application will now close, and the games catalog will open in the browser. Continue?"));
}

}  // namespace defaultpkg
