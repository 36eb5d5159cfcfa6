/*
 * Storage for the game's configuration statics and the pair of functions that fill and empty them.
 * Until __staticInitializer has run, the text members are empty holders and both sizes are 0, so
 * it has to come before anything that reads them.
 */
#include "Config.h"

using java::lang::String;

namespace defaultpkg {

// Empty at load; whatever they still hold is released at process exit.
Reference<String> Config::LANGUAGE_NAMES;
Reference<String> Config::DEFAULT_LANGUAGE;
int Config::SCREEN_HEIGHT = 0;
int Config::SCREEN_WIDTH = 0;
Reference<String> Config::LANDSCAPE_NOT_SUPPORTED_LABEL;
Reference<String> Config::PROJECT_NAME;
Reference<String> Config::EXIT_BUTTON_LABEL;
Reference<String> Config::SPLASH_RESOURCE_NAME;
Reference<String> Config::PAUSE_LABEL;
Reference<String> Config::SPLASH_RESOURCE_SUFFIX;
Reference<String> Config::RESUME_BUTTON_LABEL;
Reference<String> Config::SELECT_BUTTON_LABEL;

void Config::__staticInitializer() {
  LANGUAGE_NAMES = new String(u"English");
  DEFAULT_LANGUAGE = new String(u"en");
  // Portrait, 480 high by 320 wide. Running the initializer again puts these values back over
  // whatever size was stored since.
  SCREEN_HEIGHT = 480;
  SCREEN_WIDTH = 320;
  LANDSCAPE_NOT_SUPPORTED_LABEL = new String(u"The game is not playable in this mode. Please rotate your display.");
  PROJECT_NAME = new String(u"plim");
  EXIT_BUTTON_LABEL = new String(u"Exit");
  SPLASH_RESOURCE_NAME = new String(u"splash");
  PAUSE_LABEL = new String(u"Paused");
  SPLASH_RESOURCE_SUFFIX = new String(u".image");
  RESUME_BUTTON_LABEL = new String(u"Resume");
  SELECT_BUTTON_LABEL = new String(u"Select");
}

// Leaves the text members as empty as they were at load; the initializer can fill them again.
void Config::__staticFinalizer() {
  LANGUAGE_NAMES.release();
  DEFAULT_LANGUAGE.release();
  LANDSCAPE_NOT_SUPPORTED_LABEL.release();
  PROJECT_NAME.release();
  EXIT_BUTTON_LABEL.release();
  SPLASH_RESOURCE_NAME.release();
  PAUSE_LABEL.release();
  SPLASH_RESOURCE_SUFFIX.release();
  RESUME_BUTTON_LABEL.release();
  SELECT_BUTTON_LABEL.release();
}

}  // namespace defaultpkg
