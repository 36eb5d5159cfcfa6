#pragma once
// The bridge the native shell launches and ends the game through.
#include "javax/microedition/midlet/MIDlet.h"

namespace defaultpkg {

class MIDletEnvironment {
 public:
  // Sets up every class static, then creates the one game object.
  static Reference<javax::microedition::midlet::MIDlet> initializeMIDletEnvironment();
  // Releases the class statics; the argument is not used.
  static void finalizeMIDletEnvironment(Reference<javax::microedition::midlet::MIDlet> midlet);

  MIDletEnvironment() = delete;
};

}  // namespace defaultpkg
