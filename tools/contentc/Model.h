#pragma once
// What the view-flow and table sources describe, before it becomes "/db".
// Every item remembers where it was written, so a fault can name the file
// and line.
#include <cstdint>
#include <string>
#include <vector>

#include "defaultpkg/ViewFlowCodes.h"

namespace contentc {

struct Location {
  std::string file;
  int line = 0;
};

struct Diagnostic {
  Location where;
  std::string message;
  // A fault of the screen's layout over the grid (what the bars hide, where
  // the plim wedges): a level's content, not its rules.
  bool layout = false;
  std::string text() const;  // "file:line: message", escaped as below
};

// The text with every byte that is no printable UTF-8 (controls, bytes of no
// whole character) written as \xNN.
std::string escapeForTerminal(const std::string& s);

struct Transition {
  Location where;
  int trigger = 0;
  int predicate = 0;  // bit 7 negates
  int operation = 0;
  int target = 0;
  std::string junctionName;  // set while the target is a junction by name
};

struct ViewDef {
  Location where;
  bool defined = false;
  int enterOperation = 0;
  int exitOperation = 0;
  int tickOperation = 0;
  int onceOperation = 0;  // run once after the first paint
  bool repaintEveryFrame = false;
  int threadSlot = 255;
  int timeoutMs = 0;
  int componentKind = 0;
  int textBoxIndex = 0;
  int textStringId = 0;  // loaded string textStringId + 96; 0: the view's own
  Location componentWhere;
  std::vector<Transition> transitions;
};

struct Branch {
  Location where;
  int predicate = 0;
  int operation = 0;
  int target = 0;
  std::string junctionName;
};

struct JunctionDef {
  Location where;
  std::string name;
  std::vector<Branch> branches;
};

struct CommandDef {
  Location where;
  int id = 0;
  int slot = 0;
};

struct TableDef {
  Location where;
  int id = 0;
  int columns = 0;
  std::vector<int> widths;  // empty: the narrowest widths that hold the values
  std::vector<std::vector<std::int64_t>> rows;
};

// Fixture extras: tiny images and property lines written from the source.
struct ImageDef {
  Location where;
  std::string file;
  int width = 0;
  int height = 0;
  bool alpha = false;
  std::vector<std::uint32_t> argb;
};

struct FlowModel {
  ViewDef views[defaultpkg::VIEW_COUNT];
  std::vector<CommandDef> commands;
  std::vector<JunctionDef> junctions;  // junction id = 70 + index
  std::vector<TableDef> tables;        // the tables from DB_STRING_GROUPS on
  std::vector<ImageDef> images;
  std::vector<std::string> propertyLines;
  bool hasProperties = false;
};

// Where a definition the game needs but the sources lack belongs: the file
// that holds the other views (tables), line 0; a bare name when there are none.
Location viewsFile(const FlowModel& model);
Location tablesFile(const FlowModel& model);

}  // namespace contentc
