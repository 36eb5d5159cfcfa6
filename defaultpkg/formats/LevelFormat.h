#pragma once
// The level resource "/levels": one level block per piece, piece k = block
// k. The codes, sizes and record layouts of a block, shared by the game's
// reader and the content compiler's writer. Depends on nothing but the
// language.
//
// A block, one byte a field, signed unless noted:
//   colCount, rowCount                     1 to MAX_GRID_SIZE
//   tiles[colCount * rowCount]             row 0 first, each row from column 0
//   markers[colCount * rowCount]           same order
//   areasX, areasY                         at least 1
//   buildingCount (unsigned)               then BUILDING_RECORD_BYTES each:
//     minCol minRow maxCol maxRow type(u) walls(u)
//   areasX * areasY area lists, row of areas by row: k (0 to 127), k indices (u)
//   borderCount (0 to MAX_BORDERS)         then BORDER_RECORD_BYTES each:
//     minCol minRow maxCol maxRow type (a paint-target or landmark marker)
//   waterCount (0 to MAX_WATER_INDICATORS) then col row each
//   commandLength (0 to 127)               then the commands
// Bytes after the commands are ignored.

namespace defaultpkg::levelformat {

constexpr int MAX_GRID_SIZE = 70;
constexpr int LEVEL_BLOCK_COUNT = 17;  // 0 the training, 1 to 16 the districts
constexpr int MAX_PIECE_BYTES = 65535;

// Table sizes of the world that a block fills.
constexpr int MAX_SPRITES = 127;
constexpr int MAX_BORDERS = 20;
constexpr int MAX_WATER_INDICATORS = 8;
constexpr int MAX_INDICATORS = 12;
constexpr int MAX_LETTER_SPOTS = 12;
constexpr int LETTER_COUNT = 4;
constexpr int MAX_MISSIONS = 8;
constexpr int MAX_RACE_WAYPOINTS = 8;
constexpr int WAYPOINT_COUNT = 16;
constexpr int SPAWN_GROUP_COUNT = 4;
constexpr int LANDMARK_COUNT = 4;
constexpr int LANDMARK_PART_COUNT = 8;
constexpr int MAX_COMMAND_BYTES = 127;
constexpr int MAX_AREA_LIST = 127;
constexpr int MAX_BUILDING_RECORDS = 255;

constexpr int BUILDING_RECORD_BYTES = 6;
constexpr int BORDER_RECORD_BYTES = 5;
constexpr int WATER_RECORD_BYTES = 2;

// Building record type: bit 7 a building, clear a prop. Walls to draw.
constexpr int OBJECT_BUILDING = 0x80;
constexpr int WALL_NORTH = 1;
constexpr int WALL_EAST = 2;
constexpr int WALL_SOUTH = 4;
constexpr int WALL_WEST = 8;

// Tile byte.
constexpr int TILE_BUILDING = 0x40;
constexpr int TILE_STYLE_MASK = 0x38;
constexpr int TILE_STYLE_SHIFT = 3;
constexpr int TILE_COLOR_MASK = 0x07;
constexpr int TILE_TYPE_MASK = 0x1F;
constexpr int TILE_VARIANT = 0x20;
constexpr int BUILDING_STYLE_COUNT = 8;

constexpr int GROUND_VOID = 0;
constexpr int GROUND_GREY_GRASS = 10;
constexpr int GROUND_WATER = 12;
constexpr int GROUND_ANY = 13;
constexpr int GROUND_PAINTED_GRASS = 14;
// The exit's look, which the level compiler gives every exit cell on
// ground: a piece that joins east and west for an exit the won plim leaves
// sideways, north and south for one it leaves up or down; the variant
// points west or up.
constexpr int GROUND_EXIT_ACROSS = 4;
constexpr int GROUND_EXIT_ALONG = 7;
// Ground types above this one roll but enemies do not walk on them.
constexpr int GROUND_LAST_WALKABLE = 14;

// Colour indices of buildings and of the plim.
constexpr int COLOR_BLUE = 0;
constexpr int COLOR_PURPLE = 1;
constexpr int COLOR_RED = 2;
constexpr int COLOR_ORANGE = 3;
constexpr int COLOR_YELLOW = 4;
constexpr int COLOR_GREEN = 5;
constexpr int COLOR_BROWN = 6;
constexpr int COLOR_NONE = 7;
constexpr int COLOR_DARK = 8;
constexpr int PAINT_COLOR_COUNT = 7;

// Marker byte: code in bits 0-6, used up when bit 7 is set.
constexpr int MARKER_DONE = 0x80;
constexpr int MARKER_SMALL_OBSTACLE = 1;  // and 2
constexpr int MARKER_BARE_DECOR = 3;
constexpr int MARKER_LEECH_BOT_YELLOW = 4;
constexpr int MARKER_LEECH_BOT_RED = 5;
constexpr int MARKER_LEECH_BOT_BLUE = 6;
constexpr int MARKER_CIVILIAN_SPAWN = 7;
constexpr int MARKER_BIG_OBSTACLE = 8;  // and 9
constexpr int MARKER_BLOCK = 10;        // and 12, 94
constexpr int MARKER_PAINTED_DECOR = 11;
constexpr int MARKER_LEECH_BOT_PAD = 13;
constexpr int MARKER_GRIX_PATROL = 16;
constexpr int MARKER_GRIX_TROOP = 17;
constexpr int MARKER_VEHICLE = 18;
constexpr int MARKER_BIG_VEHICLE = 19;
constexpr int MARKER_GATE = 21;  // gate number n at 20 + n, 1 to 8
constexpr int MARKER_GATE_LAST = 28;
constexpr int MARKER_PAINT_TARGET = 29;  // to 32
constexpr int MARKER_PAINT_TARGET_LAST = 32;
constexpr int MARKER_LANDMARK = 33;  // to 36
constexpr int MARKER_LANDMARK_LAST = 36;
constexpr int MARKER_REVOLUTIONARY = 37;  // giver of mission m at 36 + m
constexpr int MARKER_REVOLUTIONARY_LAST = 44;
constexpr int MARKER_WAYPOINT = 69;  // waypoint w (1 to 16) at 68 + w
constexpr int MARKER_WAYPOINT_LAST = 84;
constexpr int MARKER_BATTLE_SPAWN = 85;  // to 88
constexpr int MARKER_BATTLE_SPAWN_LAST = 88;
constexpr int MARKER_LETTER_SPOT = 89;
constexpr int MARKER_AVATAR_START = 90;
constexpr int MARKER_EXIT = 91;
constexpr int MARKER_CONNECTOR = 92;
constexpr int MARKER_NARROW = 93;
constexpr int MARKER_BLOCK_2 = 94;
constexpr int MARKER_PAINTED_PROP = 95;
constexpr int MARKER_BARE_PROP = 96;

// Sprite kinds.
constexpr int KIND_AVATAR = 0;
constexpr int KIND_LEECH_BOT_YELLOW = 2;
constexpr int KIND_LEECH_BOT_RED = 3;
constexpr int KIND_LEECH_BOT_BLUE = 4;
constexpr int KIND_GATE_A = 5;
constexpr int KIND_GATE_B = 6;
constexpr int KIND_REVOLUTIONARY = 7;
constexpr int KIND_RACE_WAYPOINT = 8;
constexpr int KIND_GRIX_PATROL = 9;
constexpr int KIND_GRIX_TROOP = 10;
constexpr int KIND_VEHICLE = 11;
constexpr int KIND_BIG_VEHICLE = 12;
constexpr int KIND_LETTER = 13;
constexpr int KIND_CIVILIAN = 14;
constexpr int ENEMY_TYPE_COUNT = 4;  // enemy kind = type + KIND_GRIX_PATROL

// Level commands: opcode and the command's whole length in bytes.
constexpr int CMD_SKIP = 0x13;
constexpr int CMD_SKIP_LENGTH = 2;
constexpr int CMD_SETTINGS = 0x14;  // respawn s, exit gate, reserved
constexpr int CMD_SETTINGS_LENGTH = 4;
constexpr int CMD_LANDMARK = 0x15;  // landmark, name + 1, colour, size, reward / 1000, reserved, 8 part colours (u)
constexpr int CMD_LANDMARK_LENGTH = 15;
constexpr int CMD_RACE = 0x16;  // m, 8 waypoint numbers (-1 none), tail
constexpr int CMD_RACE_LENGTH = 18;
constexpr int CMD_PAINT = 0x17;  // m, target 1 to 4, tail
constexpr int CMD_PAINT_LENGTH = 11;
constexpr int CMD_COLOR = 0x18;  // m, count, colour, tail
constexpr int CMD_COLOR_LENGTH = 12;
constexpr int CMD_BATTLE = 0x19;  // m, spawn 1 to 4, enemy type, reserved, tail
constexpr int CMD_BATTLE_LENGTH = 13;
constexpr int CMD_OTHER_LENGTH = 1;
// The tail of a mission command: time s, reward / 100, reward time s, start
// text, failed text, success text, reserved, gate.
constexpr int MISSION_TAIL_BYTES = 8;

constexpr int MISSION_RACE = 0;
constexpr int MISSION_PAINT_TARGETS = 1;
constexpr int MISSION_COLOR_BUILDINGS = 2;
constexpr int MISSION_BATTLE = 3;

// Scales of the stored numbers.
constexpr int SECONDS_MS = 1000;
constexpr int MISSION_REWARD_UNIT = 100;
constexpr int LANDMARK_REWARD_UNIT = 1000;

// The length of the command with this opcode.
constexpr int commandLength(int opcode) {
  switch (opcode) {
    case CMD_SKIP: return CMD_SKIP_LENGTH;
    case CMD_SETTINGS: return CMD_SETTINGS_LENGTH;
    case CMD_LANDMARK: return CMD_LANDMARK_LENGTH;
    case CMD_RACE: return CMD_RACE_LENGTH;
    case CMD_PAINT: return CMD_PAINT_LENGTH;
    case CMD_COLOR: return CMD_COLOR_LENGTH;
    case CMD_BATTLE: return CMD_BATTLE_LENGTH;
    default: return CMD_OTHER_LENGTH;
  }
}

// Building height in storeys by style (drawn by the presentation).
constexpr int styleHeight(int style) { return style < 2 ? 1 : style < 4 ? 2 : 3; }

// The world's sizes in 20.12 fixed point: a grid cell, the plim's
// collision radius by size (0 to 3), and a mission giver's.
constexpr int CELL_SIZE_FP = 49152;  // 12.0, 32 pixels
constexpr int PLIM_RADIUS_FP[4] = {13680, 19620, 23560, 27500};
constexpr int GIVER_RADIUS_FP = 24576;  // 6.0

}  // namespace defaultpkg::levelformat
