// The level set: "/levels" from the compiled blocks, the level directory
// with its block order, and the levels' rows of the level table.
#include <algorithm>
#include <filesystem>

#include "contentc/Levels.h"
#include "contentc/Numbers.h"
#include "contentc/Source.h"
#include "contentc/SourceFile.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/LevelFormat.h"

namespace contentc {

namespace fs = std::filesystem;
namespace lf = defaultpkg::levelformat;

std::vector<std::uint8_t> levelsFile(const std::vector<std::vector<std::uint8_t>>& blocks) {
  std::vector<std::uint8_t> out;
  for (const auto& b : blocks) {
    out.push_back(static_cast<std::uint8_t>(b.size() >> 8));
    out.push_back(static_cast<std::uint8_t>(b.size()));
    out.insert(out.end(), b.begin(), b.end());
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

std::vector<CompiledLevel> compileLevelDirectory(const std::string& dir, std::vector<Diagnostic>& errors,
                                                 std::vector<Diagnostic>& warnings) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    if (isSourceNamed(entry.path(), ".level")) files.push_back(entry.path());
  }
  if (error) {
    errors.push_back({{dir, 0}, "cannot read the level directory"});
    return {};
  }
  std::sort(files.begin(), files.end());
  std::vector<CompiledLevel> levels;
  // A level without its block number leaves a gap that is its own fault,
  // not one of the files after it.
  bool numbered = true;
  for (const fs::path& path : files) {
    std::string text;
    if (const std::string why = readSource(path.string(), text); !why.empty()) {
      errors.push_back({{path.string(), 0}, why});
      numbered = false;
      continue;
    }
    if (isBlank(text)) {
      errors.push_back({{path.string(), 0}, "the file is empty (it holds a level)"});
      numbered = false;
      continue;
    }
    levels.push_back(compileLevel(path.string(), text, errors, warnings));
    numbered = numbered && levels.back().block >= 0;
  }
  std::sort(levels.begin(), levels.end(), [](const CompiledLevel& a, const CompiledLevel& b) { return a.block < b.block; });
  std::vector<bool> held(lf::LEVEL_BLOCK_COUNT, false);
  for (size_t i = 0; i < levels.size(); ++i) {
    if (levels[i].block < 0) continue;
    if (i > 0 && levels[i - 1].block == levels[i].block) {
      errors.push_back({levels[i].where, "block " + std::to_string(levels[i].block) + " is also " +
                                             levels[i - 1].where.file});
    }
    if (levels[i].block < lf::LEVEL_BLOCK_COUNT) held[static_cast<size_t>(levels[i].block)] = true;
  }
  // Pieces are found by position: a gap would shift every later block. The
  // gap is the missing file's, told once at the folder.
  std::vector<int> missing;
  for (int b = 0; b < lf::LEVEL_BLOCK_COUNT; ++b) {
    if (!held[static_cast<size_t>(b)]) missing.push_back(b);
  }
  if (numbered && !missing.empty()) {
    errors.push_back({{dir, 0}, std::string("no level file holds block") + (missing.size() > 1 ? "s " : " ") +
                                    idRuns(missing) + " (a file NN-name.level with \"level N\")"});
  }
  return levels;
}

void applyLevelRows(const std::vector<CompiledLevel>& levels, FlowModel& model, std::vector<Diagnostic>& errors) {
  TableDef* table = nullptr;
  for (TableDef& t : model.tables) {
    if (t.id == defaultpkg::DB_LEVELS) table = &t;
  }
  if (!table) {
    errors.push_back({tablesFile(model), "table DB_LEVELS is not defined"});
    return;
  }
  for (const CompiledLevel& l : levels) {
    if (l.block < 0) continue;
    if (static_cast<size_t>(l.block) >= table->rows.size()) {
      errors.push_back({l.where, "table DB_LEVELS has no row for block " + std::to_string(l.block)});
      continue;
    }
    auto& row = table->rows[static_cast<size_t>(l.block)];
    if (std::any_of(row.begin(), row.end(), [](std::int64_t v) { return v != 0; })) {
      errors.push_back({l.where, "row " + std::to_string(l.block) +
                                     " of DB_LEVELS is written in the tables too; the level file holds it"});
      continue;
    }
    row = {l.row.time, l.row.exit, l.row.starTime, l.row.starScore};
  }
  for (size_t b = 0; b < table->rows.size(); ++b) {
    const auto& row = table->rows[b];
    // Under 60 s the level would start hurried; an exit score of 0 divides
    // by zero in the score's per cent.
    if (row.size() >= 2 && (row[0] < 6 || row[1] < 1)) {
      errors.push_back({table->where, "block " + std::to_string(b) +
                                          " of DB_LEVELS needs a time of at least 6 (60 s) and an exit score of at least 1"});
    }
  }
}

}  // namespace contentc
