#pragma once
// The "/db" resource: integer tables with per-column byte widths, all
// numbers big-endian.
#include <cstdint>
#include <vector>

#include "contentc/Model.h"
#include "defaultpkg/ViewFlowCodes.h"

namespace contentc {

struct DbTable {
  std::vector<int> widths;  // one per column; the column count is its size
  std::vector<std::vector<std::int64_t>> rows;
};

// Tables 0 to 4 from the views, commands and junctions, then the declared
// tables from 5 on; a gap is filled with an empty one-column table.
std::vector<DbTable> buildTables(const FlowModel& model);

// The narrowest width (1 to 4 bytes) whose sign-extended value gives back
// every value of the column as a 32-bit int.
int narrowestWidth(const std::vector<std::int64_t>& values);

// The file: three bytes nobody reads, the table count, then each table. A
// width of 0 or less stores no bytes; a width above 4 sign-extends.
std::vector<std::uint8_t> serialiseDatabase(const std::vector<DbTable>& tables);

// The packed words of the view flow, as the game unpacks them.
using defaultpkg::packTransition;
using defaultpkg::transitionKey;

}  // namespace contentc
