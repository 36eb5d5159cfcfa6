#pragma once
// How the game measures and moves its units, shared by the game's units,
// the content compiler's level checks (a battle's walkers reaching a plim
// at its giver, a giver leaving the largest plim a lane) and the measuring
// tools: world units in fixed point, a cell's size, the plim's radius at
// each size and the largest size a level's bots grow it to, the walkers'
// touch and their walk in a game step.
// Depends on nothing but the language.

namespace defaultpkg::unitformat {

// One world unit in fixed point; a grid cell (32 screen pixels) is 12.
constexpr int FP_ONE = 4096;
constexpr int CELL_SIZE_FP = 12 * FP_ONE;

// The plim's collision radius at sizes 0 to 3.
constexpr int PLIM_SIZE_COUNT = 4;
constexpr int PLIM_RADIUS_FP[PLIM_SIZE_COUNT] = {13680, 19620, 23560, 27500};

// The largest size the plim reaches in a level with `leechBots` bots: the
// first bot taken colours it, each after grows it a size, and a taken bot
// stands again once the level's respawn time has passed (at once, the next
// game step, when that time is 0), so one bot already grows it to the top.
// Without bots it stays the smallest.
constexpr int largestPlimSize(int leechBots) { return leechBots > 0 ? PLIM_SIZE_COUNT - 1 : 0; }

// A mission giver's collision radius (6.0).
constexpr int GIVER_RADIUS_FP = 6 * FP_ONE;

// Patrols, troops and vehicles touch at a cell's radius.
constexpr int WALKER_RADIUS_FP = CELL_SIZE_FP;

// World units a walker moves in one game step: a patrol, a troop.
constexpr int WALK_UNITS_PER_STEP[2] = {1, 2};

}  // namespace defaultpkg::unitformat
