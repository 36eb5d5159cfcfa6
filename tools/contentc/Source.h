#pragma once
// The readable source of the view flow and the tables.
//
//   command CMD_OK COMMAND_SLOT_PRIMARY
//   view VIEW_MAIN_MENU
//     enter hook_setMainMenuSplatterLocations
//     repaint
//     on CMD_OPTIONS do hook_setOtherMenuSplatterLocations -> VIEW_OPTION_MENU
//     on CMD_GET_MORE_GAMES if hook_isGetMoreGamesEnabled -> VIEW_GET_MORE_GAMES
//   junction AFTER_CALIBRATION
//     if hook_isTiltControlAccessedFromPause -> VIEW_IN_GAME_TILT_CONFIRM
//     else -> VIEW_EXIT_OPTIONS
//   table DB_LEVELS columns 4 rows 17 fill 12 10 9 20
//     row 0: 30 5 20 10
//
// "#" starts a comment. A predicate written "!name" is negated. The fixture
// form also takes "image", "pixel" and "property" lines.
#include <string>
#include <vector>

#include "contentc/Model.h"

namespace contentc {

// Adds what the text holds to the model; faults go to diagnostics.
void parseSource(const std::string& file, const std::string& text,
                 FlowModel& model, std::vector<Diagnostic>& diagnostics);

// Whether a source holds nothing: only spaces and line ends, and lines
// that start with '#' when `comments` (every source kind but the property
// file).
bool isBlank(const std::string& text, bool comments = true);

// Turns junction names into ids; call once after all sources are parsed.
void resolveJunctionTargets(FlowModel& model,
                            std::vector<Diagnostic>& diagnostics);

}  // namespace contentc
