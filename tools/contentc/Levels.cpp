// Reading a level source: its statements, legends, grids, landmarks and
// missions, with the faults of each line.
#include "contentc/Levels.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

#include "contentc/LevelCompiler.h"
#include "contentc/Numbers.h"

namespace contentc {

namespace fs = std::filesystem;

namespace leveldetail {

namespace {

// Turns the text of one level into a CompiledLevel. parse reads it line by line into legends, grid
// rows, landmarks and missions, and run goes on to build when parse has added no fault. Faults are
// collected through fail and reading carries on, so one run can report many of them. Statements
// with KEY=VALUE words share a protocol: options makes a map, each reader erases the key it takes,
// and noMore reports what is left. The name tables turn words into format codes; a numbered name
// accepts 1 to count.
struct NamedCode {
  const char* name;
  int code;
  bool numbered;  // NAME N: code + N - 1
  int count;      // how many numbers
};

// Marker names of the legend.
const NamedCode kMarkers[] = {
    {"small_obstacle", lf::MARKER_SMALL_OBSTACLE, false, 0},
    {"small_obstacle_b", lf::MARKER_SMALL_OBSTACLE + 1, false, 0},
    {"bare_decor", lf::MARKER_BARE_DECOR, false, 0},
    {"leech_yellow", lf::MARKER_LEECH_BOT_YELLOW, false, 0},
    {"leech_red", lf::MARKER_LEECH_BOT_RED, false, 0},
    {"leech_blue", lf::MARKER_LEECH_BOT_BLUE, false, 0},
    {"civilian", lf::MARKER_CIVILIAN_SPAWN, false, 0},
    {"big_obstacle", lf::MARKER_BIG_OBSTACLE, false, 0},
    {"big_obstacle_b", lf::MARKER_BIG_OBSTACLE + 1, false, 0},
    {"block", lf::MARKER_BLOCK, false, 0},
    {"painted_decor", lf::MARKER_PAINTED_DECOR, false, 0},
    {"block_b", lf::MARKER_BLOCK + 2, false, 0},
    {"patrol", lf::MARKER_GRIX_PATROL, false, 0},
    {"troop", lf::MARKER_GRIX_TROOP, false, 0},
    {"vehicle", lf::MARKER_VEHICLE, false, 0},
    {"big_vehicle", lf::MARKER_BIG_VEHICLE, false, 0},
    {"gate", lf::MARKER_GATE, true, 8},
    {"target", lf::MARKER_PAINT_TARGET, true, 4},
    {"landmark", lf::MARKER_LANDMARK, true, 4},
    {"giver", lf::MARKER_REVOLUTIONARY, true, 8},
    {"waypoint", lf::MARKER_WAYPOINT, true, 16},
    {"spawn", lf::MARKER_BATTLE_SPAWN, true, 4},
    {"letter", lf::MARKER_LETTER_SPOT, false, 0},
    {"start", lf::MARKER_AVATAR_START, false, 0},
    {"exit", lf::MARKER_EXIT, false, 0},
    {"connector", lf::MARKER_CONNECTOR, false, 0},
    {"narrow", lf::MARKER_NARROW, false, 0},
    {"block_c", lf::MARKER_BLOCK_2, false, 0},
    {"painted_prop", lf::MARKER_PAINTED_PROP, false, 0},
    {"bare_prop", lf::MARKER_BARE_PROP, false, 0},
};

// By colour index.
const char* const kColors[] = {"blue", "purple", "red", "orange", "yellow", "green", "brown"};
// The position is the enemy number that a mission stores, and KIND_GRIX_PATROL is added to it to
// get a kind, so the order must follow those kinds.
const char* const kEnemies[] = {"patrol", "troop", "vehicle", "big_vehicle"};

// Splits at runs of white space, so an option's value cannot contain a space: the rest would be
// read as a further word.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Every caller checks the value against its own field.
std::optional<long long> number(const std::string& s) { return readWhole(s); }

// A separator at the end adds no empty part: "1,2," gives two parts and an empty text gives none.
// Two separators in a row do give an empty part, which the callers then have to judge.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) out.push_back(part);
  return out;
}

// The match is exact, including case. The loop runs to PAINT_COLOR_COUNT, so kColors needs a name
// for every index below it.
std::optional<int> colorNamed(const std::string& s) {
  for (int i = 0; i < lf::PAINT_COLOR_COUNT; ++i) {
    if (s == kColors[i]) return i;
  }
  return std::nullopt;
}

}  // namespace

CompiledLevel LevelCompiler::run(const std::string& text) {
  level_.where = {file_, 1};
  level_.name = fs::path(file_).filename().string();
  // The error list is shared with the levels compiled before this one, so faults are judged from
  // this mark on; an earlier level's fault must not stop this one.
  const size_t errorsBefore = errors_.size();
  parse(text);
  // build runs after a parse without faults, so it can count on both grids, the settings and the
  // table row being there.
  if (errors_.size() == errorsBefore) build();
  // A block whose only faults are of its layout on the screen is still
  // whole, and the rules can be tried on it; any fault still stops the
  // bundle's build.
  if (std::any_of(errors_.begin() + static_cast<long>(errorsBefore), errors_.end(),
                  [](const Diagnostic& d) { return !d.layout; })) {
    // Just the bytes go. The block number and table row stay in the result, and the directory
    // check still needs the block to know which numbers are held.
    level_.bytes.clear();
  }
  return level_;
}

// key=value words from index `from`; a key given twice is a fault.
std::map<std::string, std::string> LevelCompiler::options(const std::vector<std::string>& w, size_t from, int line) {
  std::map<std::string, std::string> out;
  for (size_t i = from; i < w.size(); ++i) {
    // The first "=" divides the word, so "a=b=c" is key "a" with value "b=c". A word such as "=5"
    // has no key and is refused.
    size_t eq = w[i].find('=');
    if (eq == std::string::npos || eq == 0) {
      fail(line, "expected KEY=VALUE, not \"" + w[i] + "\"");
      continue;
    }
    // emplace leaves an existing entry alone, so after a repeated key the first value is the one
    // that is kept.
    if (!out.emplace(w[i].substr(0, eq), w[i].substr(eq + 1)).second) {
      fail(line, "\"" + w[i].substr(0, eq) + "\" is given twice");
    }
  }
  return out;
}

// A whole number in lo..hi from the options, or the fallback when absent
// and not required.
int LevelCompiler::option(std::map<std::string, std::string>& o, const std::string& key, int lo, int hi, int line,
                          bool required, int fallback) {
  auto it = o.find(key);
  if (it == o.end()) {
    if (required) fail(line, "\"" + key + "\" is missing");
    return fallback;
  }
  std::string value = it->second;
  // The key is erased before its value is checked, so that a bad value is reported once here and
  // not again by noMore as an unknown option. The value had to be copied first, since erasing
  // destroys it.
  o.erase(it);
  auto n = number(value);
  if (!n || *n < lo || *n > hi) {
    fail(line, "\"" + key + "\" must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    // A bad value yields the fallback so that the remaining options are still checked; the fault
    // already recorded keeps the level from being built.
    return fallback;
  }
  // The range check was made on the wide number, so this narrowing cannot lose anything.
  return static_cast<int>(*n);
}

// Call this after every option of the statement has been read, because whatever is still in the
// map counts as unknown.
void LevelCompiler::noMore(const std::map<std::string, std::string>& o, int line) {
  for (const auto& [k, v] : o) fail(line, "unknown option \"" + k + "\"");
}

// Gives the colour index, or -1 with a fault recorded when the key is missing or the name is
// unknown. The erase comes last because the message still quotes the value.
int LevelCompiler::colorOption(std::map<std::string, std::string>& o, const std::string& key, int line) {
  auto it = o.find(key);
  if (it == o.end()) {
    fail(line, "\"" + key + "\" is missing");
    return -1;
  }
  auto c = colorNamed(it->second);
  if (!c) fail(line, "\"" + it->second + "\" is not a paint colour (blue purple red orange yellow green brown)");
  o.erase(it);
  return c.value_or(-1);
}

// Turns the words after "=" in a marker legend into a marker byte. No value means that the legend
// character stays undefined.
std::optional<int> LevelCompiler::markerCode(const std::vector<std::string>& spec, int line) {
  if (spec.empty()) {
    fail(line, "a marker needs a name");
    return std::nullopt;
  }
  if (spec[0] == "raw") {
    auto n = spec.size() == 2 ? number(spec[1]) : std::nullopt;
    if (!n || *n < 0 || *n > 255) {
      fail(line, "\"raw\" needs a byte 0 to 255");
      return std::nullopt;
    }
    return static_cast<int>(*n);
  }
  for (const NamedCode& m : kMarkers) {
    if (spec[0] != m.name) continue;
    if (!m.numbered) {
      // The surplus number is a fault, yet the code is still returned, so the character gets its
      // legend entry.
      if (spec.size() != 1) fail(line, std::string("marker \"") + m.name + "\" takes no number");
      return m.code;
    }
    auto n = spec.size() == 2 ? number(spec[1]) : std::nullopt;
    if (!n || *n < 1 || *n > m.count) {
      fail(line, std::string("marker \"") + m.name + "\" needs a number from 1 to " + std::to_string(m.count));
      return std::nullopt;
    }
    // Numbers in the source start at 1 and the codes at the base: "gate 3" becomes MARKER_GATE +
    // 2.
    return m.code + static_cast<int>(*n) - 1;
  }
  fail(line, "unknown marker \"" + spec[0] + "\"");
  return std::nullopt;
}

// Turns the words after "=" in a tile legend into a tile byte. A kind with the wrong number of
// words matches none of the cases and falls through to the general message at the end.
std::optional<int> LevelCompiler::tileCode(const std::vector<std::string>& spec, int line) {
  if (spec.empty()) {
    fail(line, "a tile needs a kind");
    return std::nullopt;
  }
  const std::string& k = spec[0];
  if (k == "void" && spec.size() == 1) return lf::GROUND_VOID;
  if (k == "wall" && spec.size() == 1) return kWallTile;
  if (k == "grass" && spec.size() == 1) return lf::GROUND_GREY_GRASS;
  if (k == "water" && spec.size() == 1) return lf::GROUND_WATER;
  if (k == "ground" && (spec.size() == 2 || (spec.size() == 3 && spec[2] == "variant"))) {
    auto n = number(spec[1]);
    if (!n || *n < 1 || *n > lf::TILE_TYPE_MASK) {
      fail(line, "a ground type is 1 to 31");
      return std::nullopt;
    }
    const int code = static_cast<int>(*n) | (spec.size() == 3 ? lf::TILE_VARIANT : 0);
    // Type 11 with the variant bit is the very byte that stands for a wall, so the tile could not
    // be told from one later on.
    if (code == kWallTile) {
      fail(line, "ground 11 variant is the look of walls; write \"wall\"");
      return std::nullopt;
    }
    return code;
  }
  if (k == "building" && spec.size() == 2) {
    auto n = number(spec[1]);
    if (!n || *n < 0 || *n >= lf::BUILDING_STYLE_COUNT) {
      fail(line, "a building style is 0 to 7");
      return std::nullopt;
    }
    // Every building starts grey.
    return lf::TILE_BUILDING | static_cast<int>(*n) << lf::TILE_STYLE_SHIFT | lf::COLOR_NONE;
  }
  if (k == "raw" && spec.size() == 2) {
    auto n = number(spec[1]);
    if (!n || *n < 0 || *n > 127) {
      fail(line, "a tile byte is 0 to 127");
      return std::nullopt;
    }
    return static_cast<int>(*n);
  }
  fail(line, "expected wall, void, grass, water, ground N [variant], building STYLE or raw N");
  return std::nullopt;
}

// Works as a small state machine: grid says whether a line may be a grid row or must be a
// statement. Legends are merely stored here, so a legend line may come after the grid that uses
// it.
void LevelCompiler::parse(const std::string& text) {
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  Grid grid = Grid::None;
  while (std::getline(in, raw)) {
    ++line;
    // "#" starts a comment anywhere in a line, grid rows included, so it cannot serve as a legend
    // character. Without one, find gives npos and the whole line is kept.
    std::string content = raw.substr(0, raw.find('#'));
    // A carriage return from a Windows line end, or a trailing blank, would otherwise end up in a
    // grid row.
    while (!content.empty() && (content.back() == ' ' || content.back() == '\r' || content.back() == '\t')) {
      content.pop_back();
    }
    if (grid != Grid::None) {
      // Grid rows are the lines that begin at the margin without a space.
      if (!content.empty() && content.find(' ') == std::string::npos && content != "tiles" &&
          content != "markers") {
        (grid == Grid::Tiles ? tileRows_ : markerRows_).push_back({line, content});
        // The line number is kept with the row so that later faults can point at it.
        continue;
      }
      // The line that ends a grid is not consumed: it goes on to be read as a statement below. A
      // statement of a single word other than the two grid names would be taken for a row.
      grid = Grid::None;
    }
    std::vector<std::string> w = words(content);
    if (w.empty()) continue;
    const std::string& key = w[0];
    if (key == "tiles" && w.size() == 1) {
      if (!tileRows_.empty()) fail(line, "the tile grid is given twice");
      grid = Grid::Tiles;
      tilesLine_ = line;
    } else if (key == "markers" && w.size() == 1) {
      if (!markerRows_.empty()) fail(line, "the marker grid is given twice");
      grid = Grid::Markers;
      markersLine_ = line;
    } else if (key == "level") {
      // A missing or unreadable number becomes -1, which the range check below refuses along with
      // real values out of range.
      const long long n = w.size() == 2 ? number(w[1]).value_or(-1) : -1;
      if (level_.block >= 0) fail(line, "the block is given twice");
      if (n < 0 || n >= lf::LEVEL_BLOCK_COUNT) {
        fail(line, "expected \"level N\" with a block from 0 to 16");
      } else {
        level_.block = static_cast<int>(n);
        level_.where.line = line;
      }
    } else if (key == "db") {
      // The line number doubles as the "seen" flag; lines count from 1, so 0 means not yet given.
      if (dbLine_) fail(line, "the level table row is given twice");
      dbLine_ = line;
      auto o = options(w, 1, line);
      // The lower bounds for time and exit are the ones applyLevelRows asks of the finished table,
      // so a bad value is reported here at its own line.
      level_.row.time = option(o, "time", 6, 0x7FFF, line);
      level_.row.exit = option(o, "exit", 1, 0x7FFF, line);
      level_.row.starTime = option(o, "star_time", 0, 0x7FFF, line);
      level_.row.starScore = option(o, "star_score", 0, 0x7FFF, line);
      noMore(o, line);
    } else if (key == "settings") {
      // The level needs its settings exactly once: they set its time and
      // exit score and reset its score.
      if (settingsLine_) fail(line, "the settings are given twice (first at line " + std::to_string(settingsLine_) + ")");
      settingsLine_ = line;
      auto o = options(w, 1, line);
      respawn_ = option(o, "respawn", 0, 127, line);
      exitGate_ = option(o, "exit_gate", 0, 8, line);
      noMore(o, line);
    } else if (key == "areas") {
      if (w.size() == 2 && w[1] == "auto") {
        // Zero by zero stands for "auto"; written sizes start at 1, so the two cannot be confused.
        areasX_ = areasY_ = 0;
      } else {
        auto parts = w.size() == 2 ? split(w[1], 'x') : std::vector<std::string>{};
        auto x = parts.size() == 2 ? number(parts[0]) : std::nullopt;
        auto y = parts.size() == 2 ? number(parts[1]) : std::nullopt;
        if (!x || !y || *x < 1 || *y < 1 || *x > 70 || *y > 70) {
          fail(line, "expected \"areas auto\" or \"areas XxY\" with 1 to 70 each");
        } else {
          areasX_ = static_cast<int>(*x);
          areasY_ = static_cast<int>(*y);
        }
      }
    } else if (key == "tile" || key == "marker") {
      // "tile g = ground 3 variant" splits into six words, of which the last three are the spec.
      // The character must be one byte, so one that UTF-8 writes in several is refused.
      if (w.size() < 4 || w[1].size() != 1 || w[2] != "=") {
        fail(line, "expected \"" + key + " C = ...\" with one character C");
        continue;
      }
      std::vector<std::string> spec(w.begin() + 3, w.end());
      auto& legend = key == "tile" ? tileLegend_ : markerLegend_;
      char c = w[1][0];
      if (legend.count(c)) fail(line, std::string("'") + c + "' is defined twice");
      auto code = key == "tile" ? tileCode(spec, line) : markerCode(spec, line);
      // A spec with no code leaves the legend as it was; a repeated character takes the later
      // code, besides its fault.
      if (code) legend[c] = *code;
    } else if (key == "landmark") {
      landmark(w, line);
    } else if (key == "mission") {
      mission(w, line);
    } else {
      fail(line, "unknown statement \"" + key + "\"");
    }
  }
  // In one line: a file cut short lacks all that its tail held.
  std::vector<std::string> lacking;
  // A "level" line with a bad number leaves the block negative, so it is listed here as well as at
  // its own line.
  if (level_.block < 0) lacking.push_back("\"level N\" line");
  if (!dbLine_) lacking.push_back("\"db\" line");
  if (!settingsLine_) lacking.push_back("\"settings\" line");
  if (tileRows_.empty()) lacking.push_back("tile grid");
  if (markerRows_.empty()) lacking.push_back("marker grid");
  std::string told;
  for (std::size_t i = 0; i < lacking.size(); ++i) {
    // The first item follows "has no" directly, middle ones get a comma and the last gets "and":
    // with both grids absent the text reads "the level has no tile grid and no marker grid".
    told += (i == 0 ? "" : i + 1 == lacking.size() ? " and no " : ", no ") + lacking[i];
  }
  if (!told.empty()) fail(1, "the level has no " + told);
}

void LevelCompiler::landmark(const std::vector<std::string>& w, int line) {
  Landmark l;
  l.where = {file_, line};
  auto n = w.size() >= 2 ? number(w[1]) : std::nullopt;
  // Without a valid number there is nothing to file the landmark under, so its options are not
  // looked at.
  if (!n || *n < 1 || *n > lf::LANDMARK_COUNT) return fail(line, "expected \"landmark L\" with L from 1 to 4");
  l.index = static_cast<int>(*n);
  for (const Landmark& other : landmarks_) {
    if (other.index == l.index) fail(line, "landmark " + std::to_string(l.index) + " is defined twice");
  }
  auto o = options(w, 2, line);
  l.name = option(o, "name", 1, 127, line);
  l.color = colorOption(o, "colour", line);
  l.size = option(o, "size", 1, 4, line);
  l.reward = option(o, "reward", 0, 127, line);
  auto parts = o.find("parts");
  if (parts == o.end()) {
    fail(line, "\"parts\" is missing");
  } else {
    for (const std::string& p : split(parts->second, ',')) {
      auto pair = split(p, ':');
      auto style = pair.size() == 2 ? number(pair[0]) : std::nullopt;
      auto color = pair.size() == 2 ? colorNamed(pair[1]) : std::nullopt;
      // "2:red,5:blue" stores colour 2 for style 2 and colour 0 for style 5. A bad part is
      // reported and skipped, and the others are still read.
      if (!style || *style < 0 || *style >= lf::BUILDING_STYLE_COUNT || !color) {
        fail(line, "a part is STYLE:COLOUR with a style 0 to 7, not \"" + p + "\"");
      } else {
        l.parts[static_cast<int>(*style)] = *color;
      }
    }
    // parts was read without option, so it has to be erased by hand or noMore would call it
    // unknown.
    o.erase(parts);
  }
  noMore(o, line);
  landmarks_.push_back(l);
}

// Reads what all missions share first, then the options of the given type. Apart from a bad number
// or type, faults do not end the reading.
void LevelCompiler::mission(const std::vector<std::string>& w, int line) {
  Mission m;
  m.where = {file_, line};
  auto n = w.size() >= 3 ? number(w[1]) : std::nullopt;
  if (!n || *n < 1 || *n > lf::MAX_MISSIONS) {
    return fail(line, "expected \"mission M TYPE ...\" with M from 1 to 8");
  }
  m.number = static_cast<int>(*n);
  for (const Mission& other : missions_) {
    if (other.number == m.number) fail(line, "mission " + std::to_string(m.number) + " is defined twice");
  }
  const std::string& type = w[2];
  if (type == "race") {
    m.type = lf::MISSION_RACE;
  } else if (type == "paint") {
    m.type = lf::MISSION_PAINT_TARGETS;
  } else if (type == "colour") {
    m.type = lf::MISSION_COLOR_BUILDINGS;
  } else if (type == "battle") {
    m.type = lf::MISSION_BATTLE;
  } else {
    // The type decides which options are allowed, so with an unknown one the rest of the line
    // cannot be checked.
    return fail(line, "a mission is race, paint, colour or battle, not \"" + type + "\"");
  }
  auto o = options(w, 3, line);
  m.time = option(o, "time", 1, 127, line);
  m.reward = option(o, "reward", 0, 127, line);
  m.rewardTime = option(o, "reward_time", 0, 127, line);
  // The one optional key here: -1 is the result when it is absent, and may also be written out.
  m.gate = option(o, "gate", -1, 8, line, false, -1);
  auto texts = o.find("texts");
  if (texts == o.end()) {
    fail(line, "\"texts\" is missing");
  } else {
    auto t = split(texts->second, ',');
    if (t.size() != 3) fail(line, "\"texts\" is START,FAILED,SUCCESS");
    // The limit of 3 keeps a list that is too long, already reported above, from writing past the
    // three texts.
    for (size_t i = 0; i < t.size() && i < 3; ++i) {
      auto v = number(t[i]);
      if (!v || *v < -1 || *v > 127) fail(line, "a text is -1 (none) or 0 to 127");
      else m.texts[i] = static_cast<int>(*v);
    }
    o.erase(texts);
  }
  if (m.type == lf::MISSION_RACE) {
    auto wp = o.find("waypoints");
    if (wp == o.end()) {
      fail(line, "a race needs \"waypoints\"");
    } else {
      for (const std::string& s : split(wp->second, ',')) {
        auto v = number(s);
        if (!v || *v < 1 || *v > lf::WAYPOINT_COUNT) fail(line, "a waypoint is 1 to 16, not \"" + s + "\"");
        else m.waypoints.push_back(static_cast<int>(*v));
      }
      // Counts the waypoints that were accepted, so a list with nothing but bad entries gets this
      // fault too.
      if (m.waypoints.empty() || m.waypoints.size() > static_cast<size_t>(lf::MAX_RACE_WAYPOINTS)) {
        fail(line, "a race has 1 to 8 waypoints");
      }
      o.erase(wp);
    }
  } else if (m.type == lf::MISSION_PAINT_TARGETS) {
    m.target = option(o, "target", 1, 4, line);
  } else if (m.type == lf::MISSION_COLOR_BUILDINGS) {
    m.count = option(o, "count", 1, 127, line);
    m.color = colorOption(o, "colour", line);
  } else {
    // Only a battle is left here, since an unknown type has already returned.
    m.spawn = option(o, "spawn", 1, lf::SPAWN_GROUP_COUNT, line);
    auto e = o.find("enemy");
    if (e == o.end()) {
      fail(line, "a battle needs \"enemy\"");
    } else {
      for (int i = 0; i < lf::ENEMY_TYPE_COUNT; ++i) {
        if (e->second == kEnemies[i]) m.enemy = i;
      }
      if (m.enemy < 0) fail(line, "an enemy is patrol, troop, vehicle or big_vehicle");
      // Only squashed walkers count for a battle.
      if (m.enemy + lf::KIND_GRIX_PATROL == lf::KIND_VEHICLE || m.enemy + lf::KIND_GRIX_PATROL == lf::KIND_BIG_VEHICLE) {
        fail(line, "a battle of " + e->second + "s can never be won: only squashed patrols and troops count");
      }
      o.erase(e);
    }
  }
  // Options of another type end up here: "waypoints" on a paint mission was read by nobody and is
  // reported as unknown.
  noMore(o, line);
  // Stored even when faulty, so that a later mission with the same number is still noticed.
  missions_.push_back(m);
}

}  // namespace leveldetail

// A fresh compiler for each call keeps legends, grids and missions from leaking between levels;
// what the calls share is the caller's two lists, to which faults and warnings are added.
CompiledLevel compileLevel(const std::string& file, const std::string& text, std::vector<Diagnostic>& errors,
                           std::vector<Diagnostic>& warnings) {
  return leveldetail::LevelCompiler(file, errors, warnings).run(text);
}

}  // namespace contentc
