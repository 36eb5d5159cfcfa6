/*
 * Reads the line-based source language into a FlowModel, reporting faults as diagnostics and going
 * on with the next line. parseSource hands the lines in order to a Parser, which remembers the
 * open view, junction or table, so a line's meaning depends on the lines before it. Targets that
 * name junctions stay as text until resolveJunctionTargets turns them into ids, which has to wait
 * until all sources are parsed, because a junction may be used before it is defined. The remaining
 * functions prepare locations and messages for display.
 */
#include "contentc/Source.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "contentc/Codes.h"
#include "contentc/Numbers.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/DbFormat.h"

namespace contentc {

namespace {

// The length of the UTF-8 sequence of a printable character at i (none of
// the C0 or C1 controls, no overlong form, surrogate or code past U+10FFFF),
// or 0.
std::size_t printableAt(const std::string& s, std::size_t i) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  if (b >= 0x20 && b < 0x7F) return 1;
  std::size_t n = 0;
  std::uint32_t cp = 0;
  // The lead byte fixes the length and gives the top bits. 0xC0 and 0xC1 are left out because they
  // could only begin overlong forms.
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    cp = b & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the string is not printable, and the loop below may not read
  // past it.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const unsigned char c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (c & 0x3F);
  }
  // The smallest code that needs n bytes, indexed by n. E0 80 80 decodes to 0, below 0x800, and is
  // refused as overlong; C2 85 decodes to 0x85, a C1 control, and is refused by the last test.
  const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0x80 && cp <= 0x9F)) return 0;
  return n;
}

}  // namespace

// Copies printable sequences whole and writes any other byte as \xHH, so a newline becomes \x0A.
// After a bad byte the scan resumes at the very next one, so a broken sequence costs no valid text
// behind it. A backslash is printable and stays single: the result is for reading, not for
// decoding back.
std::string escapeForTerminal(const std::string& s) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    if (std::size_t n = printableAt(s, i)) {
      out.append(s, i, n);
      i += n;
      continue;
    }
    const unsigned char b = static_cast<unsigned char>(s[i++]);
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// The finished line is escaped as a whole, so odd bytes in the file name are shown in the same way
// as those in the message.
std::string Diagnostic::text() const {
  std::ostringstream out;
  // Line 0: the fault is the file's (or folder's) as a whole.
  out << where.file;
  if (where.line > 0) out << ":" << where.line;
  out << ": " << message;
  // Source bytes quoted in a message reach a terminal: they are shown, never
  // sent raw.
  return escapeForTerminal(out.str());
}

// True when the text has only spaces, tabs and line ends, and, if comments is set, lines starting
// with #. Any other character returns at once, so a # that is reached has only blanks before it on
// its line. Empty text is blank.
bool isBlank(const std::string& text, bool comments) {
  bool lineStart = true, inComment = false;
  for (char c : text) {
    if (c == '\n') {
      lineStart = true;
      inComment = false;
    } else if (inComment || c == ' ' || c == '\t' || c == '\r') {
      continue;
    } else if (comments && lineStart && c == '#') {
      inComment = true;
    } else {
      return false;
    }
  }
  return true;
}

Location viewsFile(const FlowModel& model) {
  for (const ViewDef& v : model.views) {
    if (v.defined && v.where.line > 0) return Location{v.where.file, 0};
  }
  return Location{"the view flow sources", 0};
}

// The counterpart of viewsFile for the tables, in the order they stand in the model.
Location tablesFile(const FlowModel& model) {
  // Only declared tables: a built one's location is the file it is built from.
  for (const TableDef& t : model.tables) {
    if (t.where.line > 0) return Location{t.where.file, 0};
  }
  return Location{"the table sources", 0};
}

namespace {

std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// Decimal, or hexadecimal after 0x; a leading 0 is not octal here.
std::optional<std::int64_t> parseNumber(const std::string& word) {
  return readWhole(word, NumberForm::Prefixed);
}

// The length includes the 0x, so 8 characters are six digits and 10 are eight. 0xFF8000 becomes
// 0xFFFF8000, while 0x00FF8000 keeps its alpha of 0. Other lengths are refused, so a dropped digit
// cannot turn into a different colour.
std::optional<std::uint32_t> parseColour(const std::string& word) {
  if (word.size() != 8 && word.size() != 10) return std::nullopt;
  if (word[0] != '0' || (word[1] != 'x' && word[1] != 'X')) return std::nullopt;
  std::optional<long long> value = readWhole(word.substr(2), NumberForm::Hex);
  if (!value) return std::nullopt;
  if (word.size() == 8) *value |= 0xFF000000LL;  // 0xRRGGBB is opaque
  return static_cast<std::uint32_t>(*value);
}

// Letters, digits and underscores, not starting with a digit. This keeps "->" and numbers from
// passing as junction names.
bool isIdentifier(const std::string& word) {
  if (word.empty()) return false;
  for (char c : word) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
              (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return !(word[0] >= '0' && word[0] <= '9');
}

// Parses one file, a line at a time. The model and the diagnostics belong to the caller and must
// outlive the parser. A statement checks its words before it stores its result, and a fault ends
// only the current line.
class Parser {
 public:
  Parser(const std::string& file, FlowModel& model,
         std::vector<Diagnostic>& diagnostics)
      : file_(file), model_(model), diagnostics_(diagnostics) {}

  // Statements that start with a top-level keyword are tried first, whatever block is open; any
  // other line belongs to the open block. where_ is set before anything else because fail and the
  // stored definitions take their location from it.
  void line(int number, const std::string& raw) {
    where_ = Location{file_, number};
    std::string text = raw;
    // Files with CR LF line ends leave the CR here, and a property line would otherwise carry it
    // into the stored text.
    if (!text.empty() && text.back() == '\r') text.pop_back();

    // A property line is taken as it stands, "#" included.
    std::vector<std::string> head = splitWords(text);
    if (!head.empty() && head[0] == "property") {
      // The first word is "property", so find can only hit that word; 8 is its length. Blanks
      // after it are skipped, those at the end of the line are kept.
      std::size_t at = text.find("property") + 8;
      while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
      model_.propertyLines.push_back(text.substr(at));
      model_.hasProperties = true;
      return;
    }

    // From here on a # starts a comment wherever it stands, even inside a word.
    std::size_t hash = text.find('#');
    if (hash != std::string::npos) text.erase(hash);
    words_ = splitWords(text);
    if (words_.empty()) return;
    const std::string& keyword = words_[0];

    if (keyword == "command") return commandStatement();
    if (keyword == "view") return viewStatement();
    if (keyword == "junction") return junctionStatement();
    if (keyword == "table") return tableStatement();
    if (keyword == "image") return imageStatement();
    if (keyword == "pixel") return pixelStatement();

    switch (block_) {
      case Block::View: return viewProperty();
      case Block::Junction: return branchStatement();
      case Block::Table: return rowStatement();
      case Block::None: break;
    }
    fail("unexpected \"" + keyword + "\" outside a view, junction or table");
  }

 private:
  // What the following lines belong to. A top-level statement first sets None and opens its own
  // block only when it succeeds, so lines under a refused header are reported instead of landing
  // in the previous block. A property line leaves the block open.
  enum class Block { None, View, Junction, Table };

  void fail(const std::string& message) {
    diagnostics_.push_back(Diagnostic{where_, message});
  }

  // The count includes the keyword itself: "command NAME SLOT" is 3.
  bool expectCount(std::size_t count, const char* form) {
    if (words_.size() == count) return true;
    fail(std::string("expected \"") + form + "\"");
    return false;
  }

  std::optional<int> operation(const std::string& word) {
    auto code = operationCode(word);
    if (!code) fail("unknown operation \"" + word + "\"");
    return code;
  }

  // A leading ! is not part of the name; it sets the PREDICATE_NEGATE bit on top of the code. An
  // unknown name is reported without it.
  std::optional<int> predicate(const std::string& word) {
    bool negate = !word.empty() && word[0] == '!';
    std::string name = negate ? word.substr(1) : word;
    auto code = predicateCode(name);
    if (!code) {
      fail("unknown predicate \"" + name + "\"");
      return std::nullopt;
    }
    return negate ? (*code | defaultpkg::PREDICATE_NEGATE) : *code;
  }

  // Command names are looked up before event triggers, so a name known to both would mean the
  // command.
  std::optional<int> trigger(const std::string& word) {
    if (auto code = commandCode(word)) return code;
    if (auto code = eventTriggerCode(word)) return code;
    fail("unknown trigger \"" + word + "\"");
    return std::nullopt;
  }

  // A target is a view, a special target or a junction (resolved later).
  bool target(const std::string& word, int& code, std::string& junction) {
    if (auto view = viewCode(word)) {
      code = *view;
      return true;
    }
    if (auto special = specialTargetCode(word)) {
      code = *special;
      return true;
    }
    // Any other well-formed word is taken for a junction, so a misspelt view name passes here and
    // is reported by resolveJunctionTargets. code is left untouched until then.
    if (isIdentifier(word)) {
      junction = word;
      return true;
    }
    fail("bad target \"" + word + "\"");
    return false;
  }

  // [if PRED] [do OP] -> TARGET, starting at word `at`.
  bool tail(std::size_t at, int& pred, int& op, int& targetCode,
            std::string& junction, bool allowIf) {
    // Optional parts that are absent leave pred and op as the caller set them. On failure some
    // outputs may already be written, so the caller has to drop the whole entry.
    if (allowIf && at + 1 < words_.size() && words_[at] == "if") {
      auto p = predicate(words_[at + 1]);
      if (!p) return false;
      pred = *p;
      at += 2;
    }
    if (at + 1 < words_.size() && words_[at] == "do") {
      auto o = operation(words_[at + 1]);
      if (!o) return false;
      op = *o;
      at += 2;
    }
    // Exactly the arrow and the target must be left, which also catches extra words. For "on T if
    // P do O -> V" at moves from 2 to 4 to 6, and 6 + 2 matches the 8 words.
    if (at + 2 != words_.size() || words_[at] != "->") {
      fail("expected \"[if PREDICATE] [do OPERATION] -> TARGET\"");
      return false;
    }
    return target(words_[at + 1], targetCode, junction);
  }

  // A command may be declared once per model; the check compares ids.
  void commandStatement() {
    block_ = Block::None;
    if (!expectCount(3, "command NAME SLOT")) return;
    auto id = commandCode(words_[1]);
    auto slot = commandSlotCode(words_[2]);
    if (!id) return fail("unknown command \"" + words_[1] + "\"");
    if (!slot) return fail("unknown command slot \"" + words_[2] + "\"");
    for (const CommandDef& c : model_.commands) {
      if (c.id == *id) {
        return fail("command " + words_[1] + " is already declared at line " +
                    std::to_string(c.where.line));
      }
    }
    model_.commands.push_back(CommandDef{where_, *id, *slot});
  }

  void viewStatement() {
    block_ = Block::None;
    if (!expectCount(2, "view NAME")) return;
    auto id = viewCode(words_[1]);
    if (!id) return fail("unknown view \"" + words_[1] + "\"");
    // The view's code is its index in model_.views, so defining a view fills an existing entry
    // rather than adding one.
    ViewDef& view = model_.views[*id];
    // The model may already hold views from another file, hence the file name in the message. The
    // block stays closed, so a second definition cannot alter the first.
    if (view.defined) {
      return fail("view " + words_[1] + " is already defined at " +
                  view.where.file + ":" + std::to_string(view.where.line));
    }
    view.defined = true;
    view.where = where_;
    view_ = *id;
    block_ = Block::View;
  }

  // Handles one line inside a view block. Single settings such as enter, timeout or thread simply
  // overwrite, so the last such line counts; only transitions are checked for repeats.
  void viewProperty() {
    ViewDef& view = model_.views[view_];
    const std::string& key = words_[0];
    if (key == "enter" || key == "exit" || key == "tick" || key == "once") {
      if (!expectCount(2, (key + " OPERATION").c_str())) return;
      auto op = operation(words_[1]);
      if (!op) return;
      // Binds to the one field the keyword selects, so the four operations share their parsing.
      int& slot = key == "enter"  ? view.enterOperation
                  : key == "exit" ? view.exitOperation
                  : key == "tick" ? view.tickOperation
                                  : view.onceOperation;
      slot = *op;
      return;
    }
    if (key == "repaint") {
      if (expectCount(1, "repaint")) view.repaintEveryFrame = true;
      return;
    }
    if (key == "timeout" || key == "thread") {
      if (!expectCount(2, (key + " NUMBER").c_str())) return;
      auto n = parseNumber(words_[1]);
      if (!n) return fail("bad number \"" + words_[1] + "\"");
      if (key == "timeout") {
        if (*n < 0 || *n > 65535) {
          return fail("timeout " + words_[1] + " is outside 0 to 65535 ms");
        }
        view.timeoutMs = static_cast<int>(*n);
      } else {
        if (*n < 0 || *n > 255) {
          return fail("thread slot " + words_[1] + " is outside 0 to 255");
        }
        view.threadSlot = static_cast<int>(*n);
      }
      return;
    }
    // list and textbox write the same componentKind: a view has one component, and the later line
    // decides it.
    if (key == "list") {
      if (!expectCount(1, "list")) return;
      view.componentKind = defaultpkg::COMPONENT_LIST;
      view.componentWhere = where_;
      return;
    }
    if (key == "textbox") {
      bool custom = words_.size() == 3 && words_[2] == "custom";
      bool byString = words_.size() == 4 && words_[2] == "string";
      if (!custom && !byString) {
        return fail("expected \"textbox BOX custom\" or \"textbox BOX string ID\"");
      }
      auto box = parseNumber(words_[1]);
      if (!box) return fail("bad text box index \"" + words_[1] + "\"");
      // Kept as an int: a value past it would wrap to a box that exists.
      if (*box < INT_MIN || *box > INT_MAX) return fail("text box " + words_[1] + " does not exist (0 to 4)");
      view.componentKind = defaultpkg::COMPONENT_TEXT_BOX;
      view.componentWhere = where_;
      view.textBoxIndex = static_cast<int>(*box);
      // Cleared first, so that a custom box does not keep the string of an earlier textbox line.
      view.textStringId = 0;
      if (byString) {
        auto id = parseNumber(words_[3]);
        if (!id) return fail("bad string id \"" + words_[3] + "\"");
        if (*id < 0 || *id >= defaultpkg::STRING_COUNT) {
          return fail("string " + words_[3] + " cannot be a view text (97 to 303)");
        }
        // The view table stores the loaded string's id less 96.
        view.textStringId = static_cast<int>(*id - 96);
      }
      return;
    }
    if (key == "on") {
      // The shortest form, "on TRIGGER -> TARGET", has four words.
      if (words_.size() < 4) {
        return fail("expected \"on TRIGGER [if PREDICATE] [do OPERATION] -> TARGET\"");
      }
      auto t = trigger(words_[1]);
      if (!t) return;
      Transition tr;
      tr.where = where_;
      tr.trigger = *t;
      if (!tail(2, tr.predicate, tr.operation, tr.target, tr.junctionName, true)) {
        return;
      }
      // Only the trigger is compared, not the predicate: two transitions on one trigger are
      // refused even if their conditions differ. A choice between several targets goes into a
      // junction instead.
      for (const Transition& other : view.transitions) {
        if (other.trigger == tr.trigger) {
          return fail(std::string("view ") + viewName(view_) +
                      " already has a transition for " + words_[1] +
                      " at line " + std::to_string(other.where.line) +
                      " (only the first would ever be used)");
        }
      }
      view.transitions.push_back(tr);
      return;
    }
    fail("unknown view property \"" + key + "\"");
  }

  void junctionStatement() {
    block_ = Block::None;
    if (!expectCount(2, "junction NAME")) return;
    const std::string& name = words_[1];
    // target looks for views and special targets first, so a junction with such a name could never
    // be reached.
    if (!isIdentifier(name) || viewCode(name) || specialTargetCode(name)) {
      return fail("bad junction name \"" + name + "\"");
    }
    for (const JunctionDef& j : model_.junctions) {
      if (j.name == name) {
        return fail("junction " + name + " is already defined at line " +
                    std::to_string(j.where.line));
      }
    }
    model_.junctions.push_back(JunctionDef{where_, name, {}});
    // An index rather than a pointer, because adding junctions may move the vector's elements.
    junction_ = model_.junctions.size() - 1;
    block_ = Block::Junction;
  }

  // Adds one branch to the open junction, keeping the order of the source. An "if" line needs at
  // least four words, "if PREDICATE -> TARGET"; a shorter one gets the general message at the end.
  void branchStatement() {
    Branch b;
    b.where = where_;
    bool ok = false;
    if (words_[0] == "if" && words_.size() >= 4) {
      auto p = predicate(words_[1]);
      if (!p) return;
      b.predicate = *p;
      // The predicate is already read, so tail starts at word 2 and may not accept another "if".
      // For "else" the predicate keeps the default of a new Branch.
      ok = tail(2, b.predicate, b.operation, b.target, b.junctionName, false);
    } else if (words_[0] == "else") {
      ok = tail(1, b.predicate, b.operation, b.target, b.junctionName, false);
    } else {
      return fail("expected a branch: \"if PREDICATE [do OPERATION] -> TARGET\" or \"else [do OPERATION] -> TARGET\"");
    }
    if (ok) model_.junctions[junction_].branches.push_back(b);
  }

  // Reads the options in any order, checks them together afterwards and only then adds the table.
  // "table T columns 2 rows 3 fill 0 7" gives three rows of 0 and 7, which later row lines may
  // replace.
  void tableStatement() {
    block_ = Block::None;
    if (words_.size() < 4) {
      return fail("expected \"table NAME columns N [rows N fill V...] [widths W...]\"");
    }
    auto id = tableCode(words_[1]);
    if (!id) return fail("unknown table \"" + words_[1] + "\"");
    if (*id <= defaultpkg::DB_TRANSITIONS) {
      return fail("table " + words_[1] + " is built from the views, commands and junctions");
    }
    for (const TableDef& t : model_.tables) {
      if (t.id == *id) {
        return fail("table " + words_[1] + " is already defined at line " +
                    std::to_string(t.where.line));
      }
    }
    TableDef table;
    table.where = where_;
    table.id = *id;
    std::int64_t rows = 0;
    std::vector<std::int64_t> fill;
    std::size_t i = 2;
    // Takes numbers up to the first word that is none; that word is then read as the next option.
    // This is how fill and widths can have any number of values.
    auto numbersFrom = [&](std::size_t& at, std::vector<std::int64_t>& out) {
      while (at < words_.size()) {
        auto n = parseNumber(words_[at]);
        if (!n) break;
        out.push_back(*n);
        ++at;
      }
    };
    while (i < words_.size()) {
      const std::string& key = words_[i++];
      std::vector<std::int64_t> values;
      numbersFrom(i, values);
      if (key == "columns" && values.size() == 1) {
        // Out of range reads as 0, refused below, never wrapped into range.
        const bool fits = values[0] >= 1 && values[0] <= defaultpkg::dbformat::MAX_COLUMNS;
        table.columns = fits ? static_cast<int>(values[0]) : 0;
      } else if (key == "rows" && values.size() == 1) {
        rows = values[0];
      } else if (key == "fill") {
        fill = values;
      } else if (key == "widths") {
        // Clamped, so that a huge width is refused rather than wrapped.
        for (std::int64_t w : values) {
          table.widths.push_back(static_cast<int>(std::clamp<std::int64_t>(w, INT_MIN, INT_MAX)));
        }
      } else {
        // Also reached when columns or rows does not have exactly one number after it.
        return fail("bad table option \"" + key + "\"");
      }
    }
    if (table.columns < 1 || table.columns > defaultpkg::dbformat::MAX_COLUMNS) {
      return fail("a table needs 1 to " + std::to_string(defaultpkg::dbformat::MAX_COLUMNS) + " columns");
    }
    if (rows < 0 || rows > defaultpkg::dbformat::MAX_ROWS) {
      return fail("a table holds 0 to " + std::to_string(defaultpkg::dbformat::MAX_ROWS) + " rows");
    }
    if (!table.widths.empty() &&
        table.widths.size() != static_cast<std::size_t>(table.columns)) {
      return fail("widths must give one width per column");
    }
    // A width is one signed byte in the file.
    for (int w : table.widths) {
      if (w < defaultpkg::dbformat::MIN_WIDTH || w > defaultpkg::dbformat::MAX_WIDTH) {
        return fail("width " + std::to_string(w) + " is outside " +
                    std::to_string(defaultpkg::dbformat::MIN_WIDTH) + " to " +
                    std::to_string(defaultpkg::dbformat::MAX_WIDTH));
      }
    }
    // The fill is required only when there are rows to fill; without rows it has no effect.
    if (rows > 0 && fill.size() != static_cast<std::size_t>(table.columns)) {
      return fail("rows needs a fill value for each column");
    }
    // Checking the fill once covers all the rows, as each starts as a copy of it.
    if (rows > 0 && !valuesFit(table, fill)) return;
    table.rows.assign(static_cast<std::size_t>(rows), fill);
    model_.tables.push_back(table);
    // Kept as an index for the same reason as junction_. Unindexed row lines start at row 0 and so
    // overwrite the filled rows.
    table_ = model_.tables.size() - 1;
    nextRow_ = 0;
    block_ = Block::Table;
  }

  // Whether the game reads back every value of the row as written: in its
  // column's declared width, or as a 32-bit int where the compiler chooses
  // the width. Reports the first that does not fit.
  bool valuesFit(const TableDef& table, const std::vector<std::int64_t>& values) {
    for (std::size_t c = 0; c < values.size(); ++c) {
      bool declared = c < table.widths.size();
      // The widths are either absent or one per column, so this default of 4 bytes applies to the
      // whole table or to none of it.
      int width = declared ? table.widths[c] : 4;
      if (defaultpkg::dbformat::valueFits(values[c], width)) continue;
      std::string value = std::to_string(values[c]);
      std::string column = std::to_string(c + 1);
      if (!declared) {
        fail("value " + value + " in column " + column + " does not fit 32 bits");
      } else if (width <= 0) {
        fail("value " + value + " in column " + column + " is stored in no bytes (width " +
             std::to_string(width) + ") and would read 0");
      } else {
        fail("value " + value + " in column " + column + " does not fit its width of " +
             std::to_string(width) + (width == 1 ? " byte" : " bytes") + " (it would read " +
             std::to_string(defaultpkg::dbformat::valueAsRead(values[c], width)) + ")");
      }
      return false;
    }
    return true;
  }

  // Stores one row of the open table, either at the given index or after the row stored last.
  // Nothing is changed unless all the values are accepted.
  void rowStatement() {
    if (words_[0] != "row") return fail("expected \"row [INDEX:] VALUES\"");
    TableDef& table = model_.tables[table_];
    std::size_t at = 1;
    std::size_t index = nextRow_;
    // back() needs a non-empty word, which splitWords guarantees. The colon must touch the number,
    // as in "5:".
    if (words_.size() > 1 && words_[1].back() == ':') {
      auto n = parseNumber(words_[1].substr(0, words_[1].size() - 1));
      if (!n || *n < 0 || *n >= defaultpkg::dbformat::MAX_ROWS) {
        return fail("bad row index \"" + words_[1] + "\"");
      }
      index = static_cast<std::size_t>(*n);
      at = 2;
    }
    std::vector<std::int64_t> values;
    for (; at < words_.size(); ++at) {
      auto n = parseNumber(words_[at]);
      if (!n) return fail("bad value \"" + words_[at] + "\"");
      values.push_back(*n);
    }
    if (values.size() != static_cast<std::size_t>(table.columns)) {
      return fail("a row of this table has " + std::to_string(table.columns) +
                  " values");
    }
    if (!valuesFit(table, values)) return;
    // Scores are never negative; the game cannot mean such an entry.
    if (table.id == defaultpkg::DB_DEFAULT_HIGH_SCORES) {
      for (std::int64_t v : values) {
        if (v < 0) return fail("a default high score below 0");
      }
    }
    // A jump past the end fills the gap with copies of this row. In a table of two rows "row 4: 7"
    // grows it to five, and rows 2, 3 and 4 all hold 7.
    if (index >= table.rows.size()) table.rows.resize(index + 1, values);
    table.rows[index] = values;
    // Numbering goes on from an explicit index: the line after "row 4:" is row 5.
    nextRow_ = index + 1;
  }

  // Defines an image filled with one colour, which pixel lines can then change. Without a sixth
  // word the image has no alpha.
  void imageStatement() {
    block_ = Block::None;
    bool alpha = words_.size() == 6 && words_[5] == "rgba";
    if (words_.size() != 5 && !(words_.size() == 6 && (alpha || words_[5] == "rgb"))) {
      return fail("expected \"image FILE WIDTH HEIGHT 0xCOLOUR [rgb|rgba]\"");
    }
    auto w = parseNumber(words_[2]);
    auto h = parseNumber(words_[3]);
    auto colour = parseColour(words_[4]);
    // This limit also keeps the int product below in range: 4096 x 4096 is 16777216.
    if (!w || !h || *w < 1 || *h < 1 || *w > 4096 || *h > 4096) {
      return fail("an image is 1 to 4096 pixels wide and high");
    }
    if (!colour) return fail("bad colour \"" + words_[4] + "\" (0xRRGGBB or 0xAARRGGBB)");
    ImageDef image;
    image.where = where_;
    image.file = words_[1];
    image.width = static_cast<int>(*w);
    image.height = static_cast<int>(*h);
    image.alpha = alpha;
    image.argb.assign(static_cast<std::size_t>(image.width * image.height), *colour);
    model_.images.push_back(image);
  }

  // Sets one pixel of an image that is already defined. Later lines for the same pixel win.
  void pixelStatement() {
    block_ = Block::None;
    if (!expectCount(5, "pixel FILE X Y 0xCOLOUR")) return;
    ImageDef* image = nullptr;
    for (ImageDef& candidate : model_.images) {
      // The search does not stop at a match, so the image defined last under that name is the one
      // changed.
      if (candidate.file == words_[1]) image = &candidate;
    }
    if (!image) return fail("no image \"" + words_[1] + "\" is defined above");
    auto x = parseNumber(words_[2]);
    auto y = parseNumber(words_[3]);
    auto colour = parseColour(words_[4]);
    if (!x || !y || *x < 0 || *y < 0 || *x >= image->width || *y >= image->height) {
      return fail("pixel outside the image");
    }
    if (!colour) return fail("bad colour \"" + words_[4] + "\"");
    // Rows follow one another: in an image 10 wide, x = 3 and y = 2 is entry 23. The old value is
    // replaced, not blended.
    image->argb[static_cast<std::size_t>(*y * image->width + *x)] = *colour;
  }

  std::string file_;
  FlowModel& model_;
  std::vector<Diagnostic>& diagnostics_;
  // Location of the line being parsed, copied into what that line defines.
  Location where_;
  std::vector<std::string> words_;
  Block block_ = Block::None;
  // view_, junction_ and table_ have a meaning only while block_ is the matching kind.
  int view_ = 0;
  std::size_t junction_ = 0;
  std::size_t table_ = 0;
  // Where a row line without an index goes; set back to 0 by each new table.
  std::size_t nextRow_ = 0;
};

}  // namespace

// Adds one file's definitions to the model, which may already hold those of others. Each call has
// its own Parser, so a block never stays open across files. Lines are numbered from 1.
void parseSource(const std::string& file, const std::string& text,
                 FlowModel& model, std::vector<Diagnostic>& diagnostics) {
  Parser parser(file, model, diagnostics);
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) parser.line(++number, line);
}

// Run this once all the sources are in the model. A junction's id is FIRST_JUNCTION_ID plus its
// index, so the third one gets FIRST_JUNCTION_ID + 2, and model.junctions must not be reordered
// afterwards.
void resolveJunctionTargets(FlowModel& model,
                            std::vector<Diagnostic>& diagnostics) {
  auto resolve = [&](const Location& where, const std::string& name, int& target) {
    // No name means that parsing already stored a view or special target code.
    if (name.empty()) return;
    for (std::size_t i = 0; i < model.junctions.size(); ++i) {
      if (model.junctions[i].name == name) {
        target = defaultpkg::FIRST_JUNCTION_ID + static_cast<int>(i);
        return;
      }
    }
    // The target keeps its earlier value here, so the diagnostic is the only sign that it was not
    // resolved.
    diagnostics.push_back(
        Diagnostic{where, "target \"" + name + "\" is no view, special target or defined junction"});
  };
  for (ViewDef& view : model.views) {
    for (Transition& t : view.transitions) resolve(t.where, t.junctionName, t.target);
  }
  // Branches may lead to further junctions, so they are resolved in the same way as transitions.
  for (JunctionDef& j : model.junctions) {
    for (Branch& b : j.branches) resolve(b.where, b.junctionName, b.target);
  }
}

}  // namespace contentc
