#pragma once
// Builds "/db" resources and small bundle files for game tests.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct DbTableSpec {
  // One per column; the column count is its size. A width of 0 or less
  // stores no bytes, a width above 4 repeats the sign in the extra bytes.
  std::vector<int> widths;
  std::vector<std::vector<long long>> rows;
};

// Three header bytes that the loader ignores, the table count, the tables.
std::vector<std::uint8_t> encodeDatabase(const std::vector<DbTableSpec>& tables,
                                         const std::string& header = "TDB");

// The five view-flow tables with every row the frame and the view flow
// read: 70 views with no operations, 73 commands in the slot of keys
// without a game action, no junctions and no transitions; then the five
// data tables with every row and column their readers read, all zeros.
std::vector<DbTableSpec> emptyFlowTables();

// Sets the three DB_VIEWS words of a view.
void setView(std::vector<DbTableSpec>& tables, int view, int tickOp, int exitOp, int enterOp, int onceOp,
             bool repaintEveryFrame, int timeoutMs);

void writeFile(const std::string& dir, const std::string& name, const std::vector<std::uint8_t>& bytes);

// A w x h PNG of one opaque colour; empty when zlib is not available.
std::vector<std::uint8_t> solidPng(int width, int height, std::uint32_t rgb);

}  // namespace testsupport
