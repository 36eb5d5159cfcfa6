// The view flow's operations that a walk of the flow outside the whole game
// cannot run: they read the bundle (the loaders, the platform set-up) or
// leave the program (the browser link). Shared by the view-flow tests and
// the "/db" fuzz target, so that both pass over the same ones.
#pragma once

#include "defaultpkg/ViewFlowCodes.h"

namespace testsupport {

inline bool readsBundleOrLeaves(int code) {
  namespace operation = defaultpkg::operation;
  switch (code) {
    case operation::hook_tickLoadOutro:
    case operation::hook_tickLoadMenuAndSave:
    case operation::hook_tickLoadGame:
    case operation::hook_tickResetGame:
    case operation::hook_tickExitOptions:
    case operation::hook_tickLoadBasicResources:
    case operation::hook_tickLoadMenuResources:
    case operation::hook_tickLoadLocalHighScore:
    case operation::hook_tickPlatformInitialization:
    case operation::hook_openGetMoreGamesWapBrowser:
      return true;
    default:
      return false;
  }
}

}  // namespace testsupport
