#pragma once
// The save record: everything the game keeps between runs, one byte record
// stored as record 1 of the game's record store.
//
// Shared by the game's writer and reader and by anything that writes a save
// record in tests or tools, so an offset is never written twice. Depends on
// nothing but the language.
//
// All multi-byte fields are big-endian signed 32-bit. Three flags are stored
// inverted (0 means set): a trophy gained, a level unlocked and a
// revolution game existing. Other flags are 1 set, 0 clear, and read as set
// when not 0.

namespace defaultpkg::save {

// A damaged save's file is copied into a store of the game store's name
// followed by this (then "-2", "-3"... while that name is taken), before
// anything can overwrite it.
constexpr const char16_t* DAMAGED_STORE_SUFFIX = u"-damaged";
constexpr int RECORD_ID = 1;

// Counts the record is laid out by.
constexpr int TROPHY_COUNT = 16;
constexpr int LEVEL_BLOCK_COUNT = 17;      // 0 the training, then 4 x district + level + 1
constexpr int LEVEL_INDEX_COUNT = 16;      // 4 x district + level, campaign levels only
constexpr int HIGH_SCORE_LIST_COUNT = 2;   // 0 free splash, 1 revolution
constexpr int HIGH_SCORE_ENTRY_COUNT = 20;
constexpr int FREE_SPLASH_HISTORY_COUNT = 5;

// Options block, at the start of the record.
constexpr int OPTIONS_OFFSET = 0;
constexpr int OPT_GAME_EXISTS = 0;
constexpr int OPT_CHEATS_USED = 1;
constexpr int OPT_MUSIC_VOLUME = 2;  // 0 to 4
constexpr int OPT_SENSITIVITY = 3;   // 0 to 4
constexpr int OPTIONS_SIZE = 4;

// Scores block, after the options.
constexpr int SCORES_OFFSET = OPTIONS_OFFSET + OPTIONS_SIZE;
constexpr int SC_TROPHIES = 0;         // one byte per trophy, 0 gained
constexpr int SC_LEVEL_RECORDS = 16;   // per level block: best score, record time in ms
constexpr int SC_LEVEL_RECORD_SIZE = 8;
constexpr int SC_HIGH_SCORES = SC_LEVEL_RECORDS + LEVEL_BLOCK_COUNT * SC_LEVEL_RECORD_SIZE;  // 152
constexpr int SC_HIGH_SCORE_ROW_SIZE = 8;  // per entry: list 0, then list 1; bit 31 kept
constexpr int SC_REVOLUTION_SCORE = SC_HIGH_SCORES + HIGH_SCORE_ENTRY_COUNT * SC_HIGH_SCORE_ROW_SIZE;  // 312
constexpr int SC_SQUASHED = SC_REVOLUTION_SCORE + 4;  // 316
constexpr int SCORES_SIZE = SC_SQUASHED + 4;           // 320

// Game-mode block, after the scores, present only while a game exists.
constexpr int GAME_MODE_OFFSET = SCORES_OFFSET + SCORES_SIZE;  // 324
constexpr int GM_UNLOCKED = 0;  // per level index: revolution, then free splash; 0 unlocked
constexpr int GM_UNLOCKED_ROW_SIZE = 2;
constexpr int GM_FREE_SPLASH_HISTORY = GM_UNLOCKED + LEVEL_INDEX_COUNT * GM_UNLOCKED_ROW_SIZE;  // 32
constexpr int GM_HISTORY_ROW_SIZE = 5;  // colour byte (NO_COLOR none), then the level score
constexpr int GM_LEVEL_STARS = GM_FREE_SPLASH_HISTORY + FREE_SPLASH_HISTORY_COUNT * GM_HISTORY_ROW_SIZE;  // 57
constexpr int GM_REVOLUTION_DISTRICT = GM_LEVEL_STARS + LEVEL_BLOCK_COUNT;  // 74, signed, -1 none
constexpr int GM_REVOLUTION_LEVEL = 75;                                      // signed, -1 none
constexpr int GM_REVOLUTION_EXISTS = 76;                                     // 0 yes
constexpr int GM_REVOLUTION_START_BLOCK = 77;                                // signed
constexpr int GAME_MODE_SIZE = 78;

constexpr int RECORD_SIZE_WITHOUT_GAME = GAME_MODE_OFFSET;                // 324
constexpr int RECORD_SIZE_WITH_GAME = GAME_MODE_OFFSET + GAME_MODE_SIZE;  // 402

// Ranges of the fields that something indexes by or steps through.
constexpr int MAX_VOLUME_LEVEL = 4;
constexpr int MAX_SENSITIVITY_LEVEL = 4;
constexpr int DISTRICT_COUNT = 4;
constexpr int LEVELS_PER_DISTRICT = 4;
constexpr int COLOR_COUNT = 7;        // a dominant colour is 0 to 6
constexpr int NO_COLOR = 255;

static_assert(SC_HIGH_SCORES == 152 && SC_REVOLUTION_SCORE == 312 && SCORES_SIZE == 320);
static_assert(GM_FREE_SPLASH_HISTORY == 32 && GM_LEVEL_STARS == 57 && GM_REVOLUTION_DISTRICT == 74);
static_assert(RECORD_SIZE_WITHOUT_GAME == 324 && RECORD_SIZE_WITH_GAME == 402);

inline int readInt(const unsigned char* p) {
  return static_cast<int>(static_cast<unsigned>(p[0]) << 24 | static_cast<unsigned>(p[1]) << 16 |
                          static_cast<unsigned>(p[2]) << 8 | static_cast<unsigned>(p[3]));
}

inline void writeInt(unsigned char* p, int v) {
  unsigned u = static_cast<unsigned>(v);
  p[0] = static_cast<unsigned char>(u >> 24);
  p[1] = static_cast<unsigned char>(u >> 16);
  p[2] = static_cast<unsigned char>(u >> 8);
  p[3] = static_cast<unsigned char>(u);
}

inline int readSignedByte(const unsigned char* p) { return static_cast<signed char>(*p); }

// The length of the blocks a record's game flag says it has (at least one
// byte given).
inline int blocksLength(const unsigned char* bytes) {
  return bytes[OPTIONS_OFFSET + OPT_GAME_EXISTS] != 0 ? RECORD_SIZE_WITH_GAME : RECORD_SIZE_WITHOUT_GAME;
}

// Null when the first `length` bytes are a record the game can take over
// whole; otherwise what is wrong with it. A record is whole when it holds
// every block its game flag says it has, and every field that the game
// indexes by or steps through is in its range. Longer records are read up
// to their last block (the game never writes one: the bytes after it are
// kept aside as damage).
inline const char* checkRecord(const unsigned char* bytes, int length) {
  if (length < RECORD_SIZE_WITHOUT_GAME) return "the record is shorter than its options and scores";
  const unsigned char* options = bytes + OPTIONS_OFFSET;
  int volume = readSignedByte(options + OPT_MUSIC_VOLUME);
  if (volume < 0 || volume > MAX_VOLUME_LEVEL) return "the music volume is out of range";
  int sensitivity = readSignedByte(options + OPT_SENSITIVITY);
  if (sensitivity < 0 || sensitivity > MAX_SENSITIVITY_LEVEL) return "the tilt sensitivity is out of range";
  if (options[OPT_GAME_EXISTS] == 0) return nullptr;

  if (length < RECORD_SIZE_WITH_GAME) return "the record is shorter than its game-mode block";
  const unsigned char* mode = bytes + GAME_MODE_OFFSET;
  for (int k = 0; k < FREE_SPLASH_HISTORY_COUNT; ++k) {
    int color = mode[GM_FREE_SPLASH_HISTORY + k * GM_HISTORY_ROW_SIZE];
    if (color >= COLOR_COUNT && color != NO_COLOR) return "a free splash colour is out of range";
  }
  // A revolution position is a level, or none at all after a reset.
  int district = readSignedByte(mode + GM_REVOLUTION_DISTRICT);
  int level = readSignedByte(mode + GM_REVOLUTION_LEVEL);
  bool none = district == -1 && level == -1;
  bool inside = district >= 0 && district < DISTRICT_COUNT && level >= 0 && level < LEVELS_PER_DISTRICT;
  if (!none && !inside) return "the revolution position is out of range";
  int startBlock = readSignedByte(mode + GM_REVOLUTION_START_BLOCK);
  if (startBlock < 0 || startBlock >= LEVEL_BLOCK_COUNT) return "the revolution start block is out of range";
  return nullptr;
}

}  // namespace defaultpkg::save
