#pragma once
// Build configuration of the game: design screen size, project name,
// language and the frame's own labels. Statics only; never instantiated.
#include "java/lang/String.h"

namespace defaultpkg {

class Config {
 public:
  static Reference<java::lang::String> LANGUAGE_NAMES;
  static Reference<java::lang::String> DEFAULT_LANGUAGE;
  // The design size until the canvas applies its layout, then the canvas size.
  static int SCREEN_HEIGHT;
  static int SCREEN_WIDTH;
  static Reference<java::lang::String> LANDSCAPE_NOT_SUPPORTED_LABEL;
  static Reference<java::lang::String> PROJECT_NAME;
  static Reference<java::lang::String> EXIT_BUTTON_LABEL;
  static Reference<java::lang::String> SPLASH_RESOURCE_NAME;
  static Reference<java::lang::String> PAUSE_LABEL;
  static Reference<java::lang::String> SPLASH_RESOURCE_SUFFIX;
  static Reference<java::lang::String> RESUME_BUTTON_LABEL;
  static Reference<java::lang::String> SELECT_BUTTON_LABEL;

  static void __staticInitializer();
  // Empties the text members; the screen size keeps its last value.
  static void __staticFinalizer();

  Config() = delete;
};

}  // namespace defaultpkg
