/*
 * Brackets the life of the game: the class statics are set up before the game object is built, and
 * are released again at the end.
 */
#include "defaultpkg/MIDletEnvironment.h"

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/StaticInitializationService.h"

namespace defaultpkg {

Reference<javax::microedition::midlet::MIDlet> MIDletEnvironment::initializeMIDletEnvironment() {
  StaticInitializationService::__initStaticData();
  return Reference<javax::microedition::midlet::MIDlet>(new AppQELplim());
}

void MIDletEnvironment::finalizeMIDletEnvironment(Reference<javax::microedition::midlet::MIDlet>) {
  StaticInitializationService::__finalizeStaticData();
}

}  // namespace defaultpkg
