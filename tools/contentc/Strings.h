#pragma once
// The string table: content/strings/en.txt, one text per string id with its
// markup, its resource groups and where it is drawn; compiled into "/en",
// the group masks of DB_STRING_GROUPS and the rules of "/$check".
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "contentc/Fonts.h"
#include "contentc/Model.h"

namespace contentc {

struct CheckRule {
  int type = 0;     // 0 single line, 1 text box, 2 scrolling text box
  int element = 0;  // screen element index
  int font = 0;     // used as both heading and normal font
  int headingFont = -1;  // for the glyph check only: the box's heading font
  bool operator==(const CheckRule& o) const {
    return type == o.type && element == o.element && font == o.font;
  }
};

struct StringEntry {
  Location where;
  int id = -1;
  std::u16string text;
  int groups = 0;
  std::set<int> fills;  // the numbered tags the code fills in
  std::map<int, std::u16string> widest;  // per filled tag: its widest plausible value
  std::vector<CheckRule> rules;
};

struct StringTable {
  std::map<int, StringEntry> entries;
};

// Reads en.txt. With complete set every id 0 to 303 must have a text.
bool parseStrings(const std::string& file, const std::string& text, bool complete, StringTable& table,
                  std::vector<Diagnostic>& diagnostics);

// DB_STRING_GROUPS, one row per id (0 for an id without a text).
TableDef stringGroupsTable(const StringTable& table, const std::string& file);

// Adds the rules that follow from the view flow (text boxes showing a
// string, command labels on soft keys and list entries) and checks every
// string against the fonts it is drawn with: well-formed tags, the
// numbered tags the code fills, every character present.
void checkStrings(const FlowModel& flow, const CompiledFonts& fonts, StringTable& table,
                  std::vector<Diagnostic>& diagnostics);

std::vector<std::uint8_t> encodeStrings(const std::map<int, std::u16string>& texts);
std::vector<std::uint8_t> encodeStrings(const StringTable& table);
std::vector<std::uint8_t> encodeCheckRules(const StringTable& table);

// The element index of a layout element's name, -1 when unknown.
int elementIndex(const std::string& name);

// An element's width and height on the 320 x 480 screen, as the fit check
// takes them.
std::pair<int, int> elementSize(int index);

// The lengths of the lines the game lays a text out in, in a place W wide,
// with the compiled fonts' metrics (the fit check's layout).
std::vector<std::size_t> lineLengths(const CompiledFonts& fonts, int width, const std::u16string& text, int heading,
                                     int normal);
// The heights of the same lines, each its font's line height.
std::vector<int> lineHeights(const CompiledFonts& fonts, int width, const std::u16string& text, int heading,
                             int normal);

}  // namespace contentc
