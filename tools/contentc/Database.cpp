#include "contentc/Database.h"

#include <algorithm>

#include "defaultpkg/ViewFlowCodes.h"

namespace contentc {

using namespace defaultpkg;

std::int32_t packTransition(int predicate, int operation, int target) {
  std::uint32_t word = static_cast<std::uint32_t>(predicate & 0xFF) |
                       static_cast<std::uint32_t>(operation & 0xFF) << 8 |
                       static_cast<std::uint32_t>(target & 0xFFFF) << 16;
  return static_cast<std::int32_t>(word);
}

std::int32_t transitionKey(int view, int trigger) {
  std::uint32_t key = static_cast<std::uint32_t>(view) +
                      (static_cast<std::uint32_t>(trigger) << 16);
  return static_cast<std::int32_t>(key);
}

int narrowestWidth(const std::vector<std::int64_t>& values) {
  int width = 1;
  for (std::int64_t v : values) {
    std::int32_t value = static_cast<std::int32_t>(v);
    while (width < 4) {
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

  std::vector<std::vector<std::int64_t>> views(VIEW_COUNT, {0, 0, 0});
  for (int v = 1; v < VIEW_COUNT; ++v) {
    const ViewDef& d = model.views[v];
    if (!d.defined) continue;
    std::uint32_t ops = static_cast<std::uint32_t>(d.tickOperation & 0xFF) |
                        static_cast<std::uint32_t>(d.exitOperation & 0xFF) << 8 |
                        static_cast<std::uint32_t>(d.enterOperation & 0xFF) << 16 |
                        static_cast<std::uint32_t>(d.onceOperation & 0xFF) << 24;
    std::uint32_t timing = (d.repaintEveryFrame ? 1u : 0u) |
                           static_cast<std::uint32_t>(d.threadSlot & 0xFF) << 8 |
                           static_cast<std::uint32_t>(d.timeoutMs & 0xFFFF) << 16;
    std::uint32_t component = static_cast<std::uint32_t>(d.componentKind & 0xFF) |
                              static_cast<std::uint32_t>(d.textBoxIndex & 0xFF) << 8 |
                              static_cast<std::uint32_t>(d.textStringId & 0xFF) << 16;
    views[v] = {static_cast<std::int32_t>(ops), static_cast<std::int32_t>(timing),
                static_cast<std::int32_t>(component)};
  }
  tables.push_back(autoTable(3, views));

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
      transitions.push_back({transitionKey(v, t.trigger),
                             packTransition(t.predicate, t.operation, t.target)});
    }
  }
  tables.push_back(autoTable(2, transitions));

  int lastTable = DB_TRANSITIONS;
  for (const TableDef& t : model.tables) lastTable = std::max(lastTable, t.id);
  for (int id = DB_TRANSITIONS + 1; id <= lastTable; ++id) {
    const TableDef* def = nullptr;
    for (const TableDef& t : model.tables) {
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
