#pragma once
// Helpers shared by the view handler, the commands and the painters' lists
// (AppQELplim_viewhandler.cpp, _commands.cpp, _presentation.cpp): one copy
// of each rule they all follow. Private to the game's sources.
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/ViewFlowCodes.h"

namespace defaultpkg::viewflow {

// The two help-chapter lists, whose selection is the chapter.
inline bool isHelpList(int view) { return view == VIEW_HELP_MENU || view == VIEW_IN_GAME_HELP_MENU; }

// A soft key shows its slot's command, or the alternative slot's.
inline int primaryCommand() {
  int c = AppQELplim::_currentCommands[COMMAND_SLOT_PRIMARY];
  return c != NO_COMMAND ? c : AppQELplim::_currentCommands[COMMAND_SLOT_PRIMARY_ALT];
}

inline int secondaryCommand() {
  int c = AppQELplim::_currentCommands[COMMAND_SLOT_SECONDARY];
  return c != NO_COMMAND ? c : AppQELplim::_currentCommands[COMMAND_SLOT_SECONDARY_ALT];
}

// A selection stepped past either end of 0 to last comes in at the other.
inline int wrapSelection(int value, int last) {
  if (value < 0) return last;
  if (value > last) return 0;
  return value;
}

// Down steps a vertical list forward, up back; both or neither stay.
inline int verticalStep(int directions) {
  return ((directions & AppQELplim::DIR_DOWN) != 0 ? 1 : 0) - ((directions & AppQELplim::DIR_UP) != 0 ? 1 : 0);
}

// A step taken by a held key is taken once: the keys start over.
inline void clearKeysAndActions() {
  AppQELplim::_actions = 0;
  AppQELplim::_positiveKeys = 0;
  AppQELplim::_negativeKeys = 0;
}

}  // namespace defaultpkg::viewflow
