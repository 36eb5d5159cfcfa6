// The "/db" tables in memory: loading the resource at start-up, storing what
// the reader returns, and checking that the tables hold what is read.
#include <cstdio>
#include <cstdlib>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/DatabaseReader.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/DbFormat.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using java::lang::String;

// Reads the "/db" resource into integer tables and checks them before the game runs on them. Data
// goes from the resource buffer through the parser into flat arrays, then through a shape check
// and a chain of value checks, and a failure at any step ends the process. The shape check has to
// come first, because the value checks read fixed rows and columns without asking whether they
// exist. Faults travel as C strings, null meaning none, and their text sits in one shared string
// that the next fault overwrites.
Reference<String> AppQELplim::_DATABASE_RESOURCE_NAME;
ArrayReference<ArrayReference<int>> AppQELplim::_dbTables;
// Columns per row of the table with the same index in _dbTables. The values themselves lie in one
// flat array without row marks, so the two must be filled together.
ArrayReference<int> AppQELplim::_dbRowSizes;
// Owns the text behind the pointers that fault returns.
std::string AppQELplim::_databaseError;

void AppQELplim::_initStatics_database() { _DATABASE_RESOURCE_NAME = new String(u"/db"); }

void AppQELplim::_releaseStatics_database() {
  _DATABASE_RESOURCE_NAME.release();
  _dbTables.release();
  _dbRowSizes.release();
}

namespace {

// Moves the text into the shared string and returns a pointer into it, which holds only until the
// next fault is recorded. The checks return at their first fault, so the pointer is still good
// when the message is printed.
const char* fault(std::string text) {
  AppQELplim::_databaseError = std::move(text);
  return AppQELplim::_databaseError.c_str();
}

const char* tableFault(int table, const char* what) { return fault("table " + std::to_string(table) + " " + what); }

// Indexed directly by table number, so the order must follow those numbers, and a table whose
// values can be reported needs an entry here.
const char* const TABLE_NAMES[] = {"views",         "commands",      "junctions",    "junction branches",
                                   "transitions",   "string groups", "outfit groups", "sound groups",
                                   "levels",        "default high scores"};

const char* cellFault(int table, int row, int column, const std::string& what) {
  return AppQELplim::_tableValueFault(table, row, column, what);
}

// The macro turns each entry of the operation list into a case label, so an operation added to the
// list is accepted here without an edit. Two entries with one number, or an entry numbered 0,
// would not compile. Code 0 is accepted on its own.
bool isOperation(int code) {
  switch (code) {
    case 0:
#define PLIM_OPERATION_CODE(number, hook) case number:
      PLIM_OPERATIONS(PLIM_OPERATION_CODE)
#undef PLIM_OPERATION_CODE
      return true;
    default:
      return false;
  }
}

// A predicate code, bit 7 negating it; 0 always holds.
bool isPredicate(int code) {
  // The mask keeps the seven bits below the negating one: 0x85 is judged as predicate 5. 0x80
  // passes too, as predicate 0 negated.
  switch (code & (PREDICATE_NEGATE - 1)) {
    case 0:
    case PREDICATE_NEVER:
#define PLIM_PREDICATE_CODE(number, hook) case number:
      PLIM_PREDICATES(PLIM_PREDICATE_CODE)
#undef PLIM_PREDICATE_CODE
      return true;
    default:
      return false;
  }
}

// Three lists share one switch, so a number used both by an event and by a command would be a
// duplicate label and fail to compile. That keeps a trigger number unambiguous. The variadic macro
// ignores whatever else an entry carries.
bool isTrigger(int code) {
  switch (code) {
#define PLIM_TRIGGER_CODE(number, ...) case number:
    PLIM_EVENT_TRIGGERS(PLIM_TRIGGER_CODE)
    PLIM_LOADING_EVENTS(PLIM_TRIGGER_CODE)
    PLIM_COMMANDS(PLIM_TRIGGER_CODE)
#undef PLIM_TRIGGER_CODE
    return true;
    default:
      return false;
  }
}

// The phrase in which completes the sentence, as in "the operation on leaving it, 70, is none of 1
// to 62". The range is fixed text and does not follow the operation list.
std::string operationFault(const char* which, int code) {
  return std::string("the operation ") + which + ", " + std::to_string(code) + ", is none of 1 to 62";
}

// The steps of a loading run, of the game and of the start-up's platform
// stages, and the result rows' count: each is a view's tick, run again and
// again in the view that prepared it on entering; run once anywhere else it
// works on nothing prepared.
bool isTickOnly(int code) {
  return operationKind(code) != OperationKind::PLAIN || code == operation::hook_tickPlatformInitialization ||
         code == operation::hook_tickLevelResult;
}

std::string tickOnlyFault(const char* which, int code) {
  return std::string("the operation ") + which + ", " + std::to_string(code) + ", is a view's tick only";
}

// A target the view handler can go to: a view, a junction with a row, or
// (for a transition) one of the special targets.
bool isTarget(int target, bool special) {
  // Subtracting the first id gives the junction's row: with 3 junctions, the first id plus 2
  // passes and plus 3 does not. The answer depends on the loaded junction table.
  if (target >= FIRST_JUNCTION_ID) return target - FIRST_JUNCTION_ID < AppQELplim::_getRowCount(DB_JUNCTIONS);
  if (target > VIEW_NONE) return true;
  // What is left is VIEW_NONE and the negative targets. A transition may use them down to
  // TARGET_BACK; a branch may not, so it has to name a view or a junction.
  return special && target >= TARGET_BACK;
}

std::string targetFault(int target, bool special) {
  return "the target " + std::to_string(target) + " is " + (special ? "no special target (-4 to 0), " : "neither ") +
         "a view (1 to " + std::to_string(VIEW_COUNT - 1) + ") nor a junction (" + std::to_string(FIRST_JUNCTION_ID) +
         " to " + std::to_string(FIRST_JUNCTION_ID + AppQELplim::_getRowCount(DB_JUNCTIONS) - 1) + ")";
}

// Predicate, operation and target of a transition or branch word.
const char* wordFault(int table, int row, int column, int word, bool specialTargets) {
  if (!isPredicate(transitionPredicate(word))) {
    return cellFault(table, row, column,
                     "the predicate " + std::to_string(transitionPredicate(word)) + " is no predicate");
  }
  if (!isOperation(transitionOperation(word))) {
    return cellFault(table, row, column, operationFault("of the way", transitionOperation(word)));
  }
  if (isTickOnly(transitionOperation(word))) {
    return cellFault(table, row, column, tickOnlyFault("of the way", transitionOperation(word)));
  }
  // The flag picks both how the target is unpacked and which targets are allowed, so it must match
  // the table the word came from.
  int target = specialTargets ? transitionTarget(word) : branchTarget(word);
  if (!isTarget(target, specialTargets)) return cellFault(table, row, column, targetFault(target, specialTargets));
  return nullptr;
}

// The level columns are scaled to milliseconds and points and summed over
// the levels; these bounds keep every sum inside an int.
constexpr int MAX_LEVEL_VALUE = 100000;
constexpr int MAX_DEFAULT_HIGH_SCORE = 2000000;

// Checks each view's packed cells and stops at the first bad one, so several faults in a resource
// show up one run at a time. It reads VIEW_COUNT rows without asking for the table's length; rows
// beyond them are not looked at.
const char* checkViewRows() {
  for (int view = 0; view < VIEW_COUNT; ++view) {
    int operations = AppQELplim::readDatabase(DB_VIEWS, view, VIEW_OPERATIONS_COLUMN);
    // One cell packs four operation codes. The phrase beside each ends up in the fault text. The
    // tick must stay the first entry, since the loop below tells it apart by position.
    const struct {
      const char* which;
      int code;
    } ops[] = {{"of its tick", viewTickOperation(operations)},
               {"on leaving it", viewExitOperation(operations)},
               {"on entering it", viewEnterOperation(operations)},
               {"once it is shown", viewOnceOperation(operations)}};
    for (const auto& op : ops) {
      if (!isOperation(op.code)) return cellFault(DB_VIEWS, view, VIEW_OPERATIONS_COLUMN, operationFault(op.which, op.code));
      // Only the tick may hold a tick-only operation. The address comparison works because op
      // refers to the array element itself; with a copy it would never match, and each loading
      // view would be refused.
      if (&op != &ops[0] && isTickOnly(op.code)) {
        return cellFault(DB_VIEWS, view, VIEW_OPERATIONS_COLUMN, tickOnlyFault(op.which, op.code));
      }
    }
    int timing = AppQELplim::readDatabase(DB_VIEWS, view, VIEW_TIMING_COLUMN);
    if (packing::byteOf(timing, 0) > 1) {
      return cellFault(DB_VIEWS, view, VIEW_TIMING_COLUMN,
                       "the repaint flag " + std::to_string(packing::byteOf(timing, 0)) + " is neither 0 nor 1");
    }
    int slot = viewThreadSlot(timing);
    // THREAD_NONE is exempted by name because it may lie above the range of real slots.
    if (slot >= AppQELplim::THREAD_COUNT && slot != THREAD_NONE) {
      return cellFault(DB_VIEWS, view, VIEW_TIMING_COLUMN,
                       "the thread slot " + std::to_string(slot) + " is none of 0 to " +
                           std::to_string(AppQELplim::THREAD_COUNT - 1) + " or " + std::to_string(THREAD_NONE));
    }
    int component = AppQELplim::readDatabase(DB_VIEWS, view, VIEW_COMPONENT_COLUMN);
    int kind = viewComponentKind(component);
    // COMPONENT_LIST is the highest kind, so a kind added after it needs this bound and the
    // message changed.
    if (kind > COMPONENT_LIST) {
      return cellFault(DB_VIEWS, view, VIEW_COMPONENT_COLUMN,
                       "the component kind " + std::to_string(kind) + " is none of 0 to 2");
    }
    // The text box number is judged for text box views alone; for the other kinds this field goes
    // unchecked.
    if (kind == COMPONENT_TEXT_BOX && viewTextBox(component) >= TEXT_BOX_COUNT) {
      return cellFault(DB_VIEWS, view, VIEW_COMPONENT_COLUMN,
                       "the text box " + std::to_string(viewTextBox(component)) + " is none of 0 to " +
                           std::to_string(TEXT_BOX_COUNT - 1));
    }
    // The stored id is relative, and the sum with the offset is what must stay below the string
    // count. With an offset of 10 and 50 strings, say, id 39 gives 49 and passes, while id 40 is
    // refused. This applies to each component kind.
    if (viewTextStringId(component) + VIEW_TEXT_STRING_OFFSET >= STRING_COUNT) {
      return cellFault(DB_VIEWS, view, VIEW_COMPONENT_COLUMN,
                       "the text " + std::to_string(viewTextStringId(component)) + " lies past the " +
                           std::to_string(STRING_COUNT) + " strings");
    }
  }
  return nullptr;
}

// Goes through commands, branches, junctions and transitions in turn. Branch words come before
// junctions so that the scan for a closing branch reads predicates already known to be valid.
const char* checkWays() {
  for (int command = 0; command < AppQELplim::_getRowCount(DB_COMMANDS); ++command) {
    int slot = AppQELplim::readDatabase(DB_COMMANDS, command, COMMAND_SLOT_COLUMN);
    if (slot < 0 || slot >= AppQELplim::COMMAND_SLOT_COUNT) {
      return cellFault(DB_COMMANDS, command, COMMAND_SLOT_COLUMN,
                       "the slot " + std::to_string(slot) + " is none of 0 to " + std::to_string(AppQELplim::COMMAND_SLOT_COUNT - 1));
    }
  }
  const int branches = AppQELplim::_getRowCount(DB_JUNCTION_BRANCHES);
  for (int row = 0; row < branches; ++row) {
    const char* f = wordFault(DB_JUNCTION_BRANCHES, row, BRANCH_WORD_COLUMN,
                              AppQELplim::readDatabase(DB_JUNCTION_BRANCHES, row, BRANCH_WORD_COLUMN), false);
    if (f) return f;
  }
  for (int junction = 0; junction < AppQELplim::_getRowCount(DB_JUNCTIONS); ++junction) {
    int first = AppQELplim::readDatabase(DB_JUNCTIONS, junction, JUNCTION_FIRST_BRANCH_COLUMN);
    // Tested before the scan below, which would otherwise start reading outside the branch table.
    if (first < 0 || first >= branches) {
      return cellFault(DB_JUNCTIONS, junction, JUNCTION_FIRST_BRANCH_COLUMN,
                       "the first branch " + std::to_string(first) + " is none of the " + std::to_string(branches) +
                           " branches");
    }
    // Its branches are tried in turn: one that always holds must end them,
    // or the junction could lead nowhere and leave a loading view to load
    // again and again.
    int row = first;
    // Only a predicate of exactly 0 ends the scan. With predicates 5, 130 and 0 it stops at the
    // third row; 128, which is 0 negated, would not count. A junction stores no end, so the scan
    // may run on into rows where another junction begins.
    while (row < branches &&
           transitionPredicate(AppQELplim::readDatabase(DB_JUNCTION_BRANCHES, row, BRANCH_WORD_COLUMN)) != 0) {
      ++row;
    }
    if (row == branches) {
      return cellFault(DB_JUNCTIONS, junction, JUNCTION_FIRST_BRANCH_COLUMN,
                       "no branch from " + std::to_string(first) + " on always holds");
    }
  }
  const int transitions = AppQELplim::_getRowCount(DB_TRANSITIONS);
  for (int row = 0; row < transitions; ++row) {
    // The key packs the view in its low 16 bits and the trigger above them: 0x00050003 is view 3
    // with trigger 5.
    int key = AppQELplim::readDatabase(DB_TRANSITIONS, row, TRANSITION_KEY_COLUMN);
    int view = key & 0xFFFF;
    int trigger = key >> 16;
    // The mask has already ruled out a negative view, so the upper bound is enough.
    if (view >= VIEW_COUNT) {
      return cellFault(DB_TRANSITIONS, row, TRANSITION_KEY_COLUMN,
                       "the view " + std::to_string(view) + " is none of 0 to " + std::to_string(VIEW_COUNT - 1));
    }
    if (!isTrigger(trigger)) {
      return cellFault(DB_TRANSITIONS, row, TRANSITION_KEY_COLUMN,
                       "the trigger " + std::to_string(trigger) + " is neither a command nor an event");
    }
    // Compares the key with that of each earlier row. A lookup takes the first match, so a second
    // row with the same key would be silently ignored.
    for (int earlier = 0; earlier < row; ++earlier) {
      if (AppQELplim::readDatabase(DB_TRANSITIONS, earlier, TRANSITION_KEY_COLUMN) == key) {
        return cellFault(DB_TRANSITIONS, row, TRANSITION_KEY_COLUMN,
                         "view " + std::to_string(view) + " and trigger " + std::to_string(trigger) +
                             " have a way already in row " + std::to_string(earlier));
      }
    }
    const char* f =
        wordFault(DB_TRANSITIONS, row, TRANSITION_WORD_COLUMN,
                  AppQELplim::readDatabase(DB_TRANSITIONS, row, TRANSITION_WORD_COLUMN), true);
    if (f) return f;
  }
  return nullptr;
}

// The row of the view's way for the trigger, -1 when it has none.
int transitionRow(int view, int trigger) {
  const int key = transitionKey(view, trigger);
  // Once checkWays has passed, keys are unique and the first match is the only one.
  for (int row = 0; row < AppQELplim::_getRowCount(DB_TRANSITIONS); ++row) {
    if (AppQELplim::readDatabase(DB_TRANSITIONS, row, TRANSITION_KEY_COLUMN) == key) return row;
  }
  return -1;
}

// Checks rules that span the view and transition tables: a loading view must be left when its run
// ends, and a flow that initialises the game must do so in time. It relies on checkWays having
// passed, since it takes keys and words as valid.
const char* checkFlow() {
  for (int view = 0; view < VIEW_COUNT; ++view) {
    int tick = viewTickOperation(AppQELplim::readDatabase(DB_VIEWS, view, VIEW_OPERATIONS_COLUMN));
    if (!isLoadingOperation(tick)) continue;
    // A loading run that ends without leaving its view starts over at the
    // next tick, for ever; so each of its endings must always lead away.
    int endings[] = {CEvents::COMPLETE, CEvents::SAVE_FAILED};
    // Each loading view needs a way for COMPLETE, and a saving one also needs a way for
    // SAVE_FAILED. The loop count selects them by position, so COMPLETE must stay first in the
    // array.
    for (int k = 0; k < (operationKind(tick) == OperationKind::SAVING ? 2 : 1); ++k) {
      int row = transitionRow(view, endings[k]);
      if (row < 0) {
        return cellFault(DB_VIEWS, view, VIEW_OPERATIONS_COLUMN,
                         "the view loads, but has no way for its trigger " + std::to_string(endings[k]));
      }
      int word = AppQELplim::readDatabase(DB_TRANSITIONS, row, TRANSITION_WORD_COLUMN);
      int target = transitionTarget(word);
      // Quitting, going back and any id above VIEW_NONE except the view's own count as leaving. A
      // junction id therefore counts as well, while the other special targets do not.
      bool away = target == TARGET_QUIT || target == TARGET_BACK || (target > VIEW_NONE && target != view);
      // A way with a condition could be refused when the run ends, so only predicate 0 is
      // accepted, even if the target itself would do.
      if (transitionPredicate(word) != 0 || !away) {
        return cellFault(DB_TRANSITIONS, row, TRANSITION_WORD_COLUMN,
                         "the end of view " + std::to_string(view) + "'s loading does not always lead to another view");
      }
    }
  }
  // The views paint, and their operations run, over what the game's
  // initialisation makes: a flow that initialises the game must do it
  // first, on entering the first view or the view each of its ways out
  // leads into.
  auto initialises = [](int view) {
    return viewEnterOperation(AppQELplim::readDatabase(DB_VIEWS, view, VIEW_OPERATIONS_COLUMN)) ==
           operation::hook_initialize;
  };
  bool flowInitialises = false;
  for (int view = 0; view < VIEW_COUNT; ++view) flowInitialises = flowInitialises || initialises(view);
  // Nothing is asked of the ways out when no view initialises the game, or when the first view
  // does it on entering.
  const bool waysOutMustInitialise = flowInitialises && !initialises(FIRST_VIEW);
  for (int row = 0; waysOutMustInitialise && row < AppQELplim::_getRowCount(DB_TRANSITIONS); ++row) {
    if ((AppQELplim::readDatabase(DB_TRANSITIONS, row, TRANSITION_KEY_COLUMN) & 0xFFFF) != FIRST_VIEW) continue;
    int target = transitionTarget(AppQELplim::readDatabase(DB_TRANSITIONS, row, TRANSITION_WORD_COLUMN));
    // TARGET_NONE and TARGET_CONSUME are not treated as ways out. The range test must stand before
    // initialises, which reads the target's view row: a target past the views, such as a junction,
    // is refused without being looked up.
    if (target != TARGET_NONE && target != TARGET_CONSUME && !(target > VIEW_NONE && target < VIEW_COUNT && initialises(target))) {
      return cellFault(DB_TRANSITIONS, row, TRANSITION_WORD_COLUMN,
                       "the first view's way out leads to " + std::to_string(target) +
                           ", not into a view that initialises the game");
    }
  }
  return nullptr;
}

// Checks the numbers that later go into sums, the level values and the default scores. The row and
// column counts come from dbformat, so extra rows in the resource are not examined.
const char* checkDataRows() {
  for (int level = 0; level < dbformat::LEVEL_ROWS; ++level) {
    for (int column = 0; column < dbformat::LEVEL_COLUMNS; ++column) {
      int v = AppQELplim::readDatabase(DB_LEVELS, level, column);
      // The bound itself is allowed. If a column is scaled by 1000, the largest value becomes
      // 100,000,000, and 21 such levels still fit in an int.
      if (v < 0 || v > MAX_LEVEL_VALUE) {
        return cellFault(DB_LEVELS, level, column,
                         "the value " + std::to_string(v) + " is outside 0 to " + std::to_string(MAX_LEVEL_VALUE));
      }
    }
  }
  for (int rank = 0; rank < dbformat::HIGH_SCORE_ROWS; ++rank) {
    for (int list = 0; list < dbformat::HIGH_SCORE_COLUMNS; ++list) {
      int v = AppQELplim::readDatabase(DB_DEFAULT_HIGH_SCORES, rank, list);
      if (v < 0 || v > MAX_DEFAULT_HIGH_SCORE) {
        return cellFault(DB_DEFAULT_HIGH_SCORES, rank, list,
                         "the score " + std::to_string(v) + " is outside 0 to " + std::to_string(MAX_DEFAULT_HIGH_SCORE));
      }
    }
  }
  return nullptr;
}

}  // namespace

void AppQELplim::_initializeDatabase() { _loadDatabaseTables(); }

// Each step runs only while no error is set, so a later check never sees tables an earlier one
// refused. Any error ends in std::exit; returning at all means the tables passed, and callers need
// no result to test.
void AppQELplim::_loadDatabaseTables() {
  int length = loadResourceToResourceBuffer(_DATABASE_RESOURCE_NAME);
  const char* error = nullptr;
  // A negative length is the loader's sign of failure, with its reason in _resourceFault.
  if (length < 0) {
    error = _resourceFault.c_str();
  } else {
    // The parser reads straight from the shared resource buffer, so no other resource may be
    // loaded into it until the values have been copied out.
    error = _parseDatabaseTables(resourceBuffer->data, length);
    if (!error) error = _checkDatabaseTables();
    if (!error) error = _checkViewFlowTables();
  }
  if (error) {
    // The view flow cannot run without its tables.
    std::fprintf(stderr, "plim: cannot use the database resource \"/db\": %s\n", error);
    std::exit(EXIT_FAILURE);
  }
}

// Parses into a local DbTables first, so a parse fault leaves the tables in memory untouched, then
// copies each table into an array that outlives the buffer. A length of 0 or less is passed on as
// 0, as a negative one would turn into a huge unsigned size.
const char* AppQELplim::_parseDatabaseTables(const char* data, int length) {
  DbTables tables;
  std::string error =
      parseDbTables(reinterpret_cast<const unsigned char*>(data), length > 0 ? static_cast<std::size_t>(length) : 0,
                    tables);
  if (!error.empty()) return fault(std::move(error));

  int tableCount = static_cast<int>(tables.columns.size());
  // Both arrays are made together, sized by the first file parsed, and keep that size on later
  // calls.
  if (!_dbTables) {
    _dbTables = new Array<ArrayReference<int>>(tableCount);
    _dbRowSizes = new Array<int>(tableCount);
  }
  // A table already in memory is kept, and one beyond the first file's
  // count has no place.
  for (int i = 0; i < tableCount && i < _dbTables->length; ++i) {
    if (_dbTables[i]) continue;
    const std::vector<int>& read = tables.values[static_cast<std::size_t>(i)];
    ArrayReference<int> values(new Array<int>(static_cast<int>(read.size())));
    for (int k = 0; k < values->length; ++k) values[k] = read[static_cast<std::size_t>(k)];
    _dbTables[i] = values;
    _dbRowSizes[i] = tables.columns[static_cast<std::size_t>(i)];
  }
  return nullptr;
}

// The shapes are minimums: a table with more columns or rows than needed passes, and one not
// listed in TABLE_SHAPES is not looked at in the first loop.
const char* AppQELplim::_checkDatabaseTables() {
  // The columns and rows every reader of a table reads.
  for (const dbformat::TableShape& need : dbformat::TABLE_SHAPES) {
    // Tested from the outside in: no tables at all, an index past the end, an empty place. Each
    // test makes the next one's access possible.
    if (!_dbTables || need.table >= _dbTables->length || !_dbTables[need.table]) {
      return tableFault(need.table, "is missing");
    }
    // Columns come before rows because the row count is found by dividing by them.
    if (_dbRowSizes[need.table] < need.columns) return tableFault(need.table, "has too few columns");
    if (_getRowCount(need.table) < need.rows) return tableFault(need.table, "has too few rows");
  }
  // Then every value, against what the code that reads it can take.
  if (const char* f = checkViewRows()) return f;
  if (const char* f = checkWays()) return f;
  if (const char* f = checkFlow()) return f;
  if (const char* f = checkDataRows()) return f;
  return nullptr;
}

// Builds text such as "table 0 (views) row 3 column 1: " followed by the reason. The table number
// must have an entry in TABLE_NAMES.
const char* AppQELplim::_tableValueFault(int table, int row, int column, const std::string& what) {
  return fault("table " + std::to_string(table) + " (" + TABLE_NAMES[table] + ") row " + std::to_string(row) +
               " column " + std::to_string(column) + ": " + what);
}

// Derives the rows from the flat length: 12 values at 3 columns are 4 rows, and an incomplete last
// row would be dropped by the division.
int AppQELplim::_getRowCount(int table) {
  int columns = _dbRowSizes[table];
  // A table without columns has no rows, and the division below must not see 0.
  if (columns == 0) return 0;
  return _dbTables[table]->length / columns;
}

}  // namespace defaultpkg
