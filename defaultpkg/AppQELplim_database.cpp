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

Reference<String> AppQELplim::_DATABASE_RESOURCE_NAME;
ArrayReference<ArrayReference<int>> AppQELplim::_dbTables;
ArrayReference<int> AppQELplim::_dbRowSizes;
std::string AppQELplim::_databaseError;

void AppQELplim::_initStatics_database() { _DATABASE_RESOURCE_NAME = new String(u"/db"); }

void AppQELplim::_releaseStatics_database() {
  _DATABASE_RESOURCE_NAME.release();
  _dbTables.release();
  _dbRowSizes.release();
}

namespace {

const char* fault(std::string text) {
  AppQELplim::_databaseError = std::move(text);
  return AppQELplim::_databaseError.c_str();
}

const char* tableFault(int table, const char* what) { return fault("table " + std::to_string(table) + " " + what); }

}  // namespace

void AppQELplim::_initializeDatabase() { _loadDatabaseTables(); }

void AppQELplim::_loadDatabaseTables() {
  int length = loadResourceToResourceBuffer(_DATABASE_RESOURCE_NAME);
  const char* error = nullptr;
  if (length < 0) {
    error = _resourceFault.c_str();
  } else {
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

const char* AppQELplim::_parseDatabaseTables(const char* data, int length) {
  DbTables tables;
  std::string error =
      parseDbTables(reinterpret_cast<const unsigned char*>(data), length > 0 ? static_cast<std::size_t>(length) : 0,
                    tables);
  if (!error.empty()) return fault(std::move(error));

  int tableCount = static_cast<int>(tables.columns.size());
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

const char* AppQELplim::_checkDatabaseTables() {
  // The columns and rows every reader of a table reads.
  for (const dbformat::TableShape& need : dbformat::TABLE_SHAPES) {
    if (!_dbTables || need.table >= _dbTables->length || !_dbTables[need.table]) {
      return tableFault(need.table, "is missing");
    }
    if (_dbRowSizes[need.table] < need.columns) return tableFault(need.table, "has too few columns");
    if (_getRowCount(need.table) < need.rows) return tableFault(need.table, "has too few rows");
  }
  // A slot outside the six would be written outside the command slots.
  for (int command = 0; command < _getRowCount(DB_COMMANDS); ++command) {
    int slot = readDatabase(DB_COMMANDS, command, COMMAND_SLOT_COLUMN);
    if (slot < 0 || slot >= COMMAND_SLOT_COUNT) {
      return fault("command " + std::to_string(command) + " has slot " + std::to_string(slot) + ", not one of 0 to " +
                   std::to_string(COMMAND_SLOT_COUNT - 1));
    }
  }
  // A view's thread slot is written into the three thread slots.
  for (int view = 0; view < VIEW_COUNT; ++view) {
    int slot = viewThreadSlot(readDatabase(DB_VIEWS, view, VIEW_TIMING_COLUMN));
    if (slot >= THREAD_COUNT && slot != THREAD_NONE) {
      return fault("view " + std::to_string(view) + " has thread slot " + std::to_string(slot) + ", not one of 0 to " +
                   std::to_string(THREAD_COUNT - 1) + " or " + std::to_string(THREAD_NONE));
    }
  }
  return nullptr;
}

int AppQELplim::_getRowCount(int table) {
  int columns = _dbRowSizes[table];
  if (columns == 0) return 0;
  return _dbTables[table]->length / columns;
}

}  // namespace defaultpkg
