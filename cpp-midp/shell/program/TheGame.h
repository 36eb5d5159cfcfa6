#pragma once
// The game the shell hosts: its environment's start and end, and its tick
// count. One definition for the program, the tools and the tests that run it.
#include "PlimProgram.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/MIDletEnvironment.h"
#include "plimAppDelegate.h"

inline PlimGame theGame() {
  PlimGame g;
  g.environment.initialize = [] { return defaultpkg::MIDletEnvironment::initializeMIDletEnvironment(); };
  g.environment.finalize = [](plimAppDelegate::MIDletRef m) {
    defaultpkg::MIDletEnvironment::finalizeMIDletEnvironment(m);
  };
  g.tickNumber = [] { return static_cast<long long>(defaultpkg::AppQELplim::tickNumber); };
  // The game data store's name: the project's name and "gd".
  g.saveName = "plimgd";
  return g;
}
