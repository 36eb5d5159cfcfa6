/*
 * Turns the flow model into integer tables and those into bytes. buildTables appends tables in id
 * order, because a table's position in the list is its id, and sizes columns through autoTable and
 * narrowestWidth. serialiseDatabase writes whatever widths the tables carry, so the DbTable list
 * is all that links the two steps. Neither reports errors: ids, row lengths and counts must
 * already be valid when the model arrives.
 */
#include "contentc/Database.h"

#include <algorithm>

#include "defaultpkg/ViewFlowCodes.h"

namespace contentc {

using namespace defaultpkg;

int narrowestWidth(const std::vector<std::int64_t>& values) {
  int width = 1;
  for (std::int64_t v : values) {
    std::int32_t value = static_cast<std::int32_t>(v);
    while (width < 4) {
      // Shifting up and back down keeps the low bytes and repeats their sign bit: 200 turns into
      // -56 at width 1 but survives at width 2, while -128 fits one byte. The width carries over
      // between values, so it only grows; an empty column stays at 1.
      std::int32_t low = value << (32 - 8 * width) >> (32 - 8 * width);
      if (low == value) break;
      ++width;
    }
  }
  return width;
}

namespace {

DbTable autoTable(int columns, std::vector<std::vector<std::int64_t>> rows) {
  DbTable table;
  table.rows = std::move(rows);
  for (int c = 0; c < columns; ++c) {
    std::vector<std::int64_t> column;
    for (const auto& row : table.rows) column.push_back(row[c]);
    table.widths.push_back(narrowestWidth(column));
  }
  return table;
}

}  // namespace

std::vector<DbTable> buildTables(const FlowModel& model) {
  std::vector<DbTable> tables;

  // Row v belongs to view v, so view 0 and undefined views keep a row of zeros instead of being
  // left out.
  std::vector<std::vector<std::int64_t>> views(VIEW_COUNT, std::vector<std::int64_t>(VIEW_COLUMNS, 0));
  for (int v = 1; v < VIEW_COUNT; ++v) {
    const ViewDef& d = model.views[v];
    if (!d.defined) continue;
    std::vector<std::int64_t>& row = views[v];
    row[VIEW_OPERATIONS_COLUMN] =
        packViewOperations(d.tickOperation, d.exitOperation, d.enterOperation, d.onceOperation);
    row[VIEW_TIMING_COLUMN] = packViewTiming(d.repaintEveryFrame, d.threadSlot, d.timeoutMs);
    row[VIEW_COMPONENT_COLUMN] = packViewComponent(d.componentKind, d.textBoxIndex, d.textStringId);
  }
  tables.push_back(autoTable(VIEW_COLUMNS, views));

  // Every id up to the last platform command has a slot; ids no view uses
  // are parked on the slot of keys without a game action.
  int lastCommand = CMD_PLATFORM_RESUME;
  for (const CommandDef& c : model.commands) lastCommand = std::max(lastCommand, c.id);
  std::vector<std::vector<std::int64_t>> commands(
      static_cast<std::size_t>(lastCommand + 1), {COMMAND_SLOT_NO_ACTION});
  for (const CommandDef& c : model.commands) commands[c.id] = {c.slot};
  tables.push_back(autoTable(1, commands));

  std::vector<std::vector<std::int64_t>> junctions, branches;
  for (const JunctionDef& j : model.junctions) {
    // A junction stores only the index of its first branch. Junctions with 2 and 3 branches give
    // the rows 0 and 2 and five rows in the branch table, so both lists must keep this order.
    junctions.push_back({static_cast<std::int64_t>(branches.size())});
    for (const Branch& b : j.branches) {
      branches.push_back({packTransition(b.predicate, b.operation, b.target)});
    }
  }
  tables.push_back(autoTable(1, junctions));
  tables.push_back(autoTable(1, branches));

  std::vector<std::vector<std::int64_t>> transitions;
  for (int v = 1; v < VIEW_COUNT; ++v) {
    for (const Transition& t : model.views[v].transitions) {
      std::vector<std::int64_t> row(TRANSITION_COLUMNS);
      row[TRANSITION_KEY_COLUMN] = transitionKey(v, t.trigger);
      row[TRANSITION_WORD_COLUMN] = packTransition(t.predicate, t.operation, t.target);
      transitions.push_back(row);
    }
  }
  tables.push_back(autoTable(TRANSITION_COLUMNS, transitions));

  int lastTable = DB_TRANSITIONS;
  for (const TableDef& t : model.tables) lastTable = std::max(lastTable, t.id);
  for (int id = DB_TRANSITIONS + 1; id <= lastTable; ++id) {
    const TableDef* def = nullptr;
    for (const TableDef& t : model.tables) {
      // The search runs on after a match, so the last definition of an id wins.
      if (t.id == id) def = &t;
    }
    if (!def) {
      tables.push_back(DbTable{{1}, {}});
      continue;
    }
    DbTable table = autoTable(def->columns, def->rows);
    if (!def->widths.empty()) table.widths = def->widths;
    tables.push_back(table);
  }
  return tables;
}

std::vector<std::uint8_t> serialiseDatabase(const std::vector<DbTable>& tables) {
  std::vector<std::uint8_t> out = {'P', 'D', 'B',
                                   static_cast<std::uint8_t>(tables.size())};
  for (const DbTable& table : tables) {
    out.push_back(static_cast<std::uint8_t>(table.widths.size()));
    for (int w : table.widths) out.push_back(static_cast<std::uint8_t>(w));
    out.push_back(static_cast<std::uint8_t>(table.rows.size() >> 8));
    out.push_back(static_cast<std::uint8_t>(table.rows.size()));
    for (const auto& row : table.rows) {
      for (std::size_t c = 0; c < table.widths.size(); ++c) {
        int w = table.widths[c];
        std::int64_t v = row[c];
        // High byte first: 300 at width 2 becomes 1, 44.
        for (int b = w - 1; b >= 0; --b) {
          // Bytes beyond the eighth repeat the sign.
          int shift = b < 8 ? 8 * b : 63;
          out.push_back(static_cast<std::uint8_t>(v >> shift));
        }
      }
    }
  }
  return out;
}

}  // namespace contentc
