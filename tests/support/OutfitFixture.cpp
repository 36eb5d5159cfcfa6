/*
 * Compiles art text and feeds the result to a test bundle in two parts, the group masks through
 * the tables and the rest as files. Both parts must come from the same compiled art to match.
 */
#include "support/OutfitFixture.h"

#include <gtest/gtest.h>

#include "defaultpkg/ViewFlowCodes.h"

namespace testsupport {

contentc::CompiledArt compileFixtureArt(const std::string& artText) {
  contentc::CompiledArt art = contentc::compileArt({{"fixture.art", artText}}, contentc::ArtOptions{});
  // ADD_FAILURE marks the test as failed but does not stop it, so the art is returned even after a
  // fault.
  for (const contentc::Diagnostic& d : art.diagnostics) ADD_FAILURE() << d.text();
  return art;
}

std::vector<DbTableSpec> tablesWithOutfitGroups(const contentc::CompiledArt& art, std::vector<DbTableSpec> tables) {
  while (static_cast<int>(tables.size()) <= defaultpkg::DB_OUTFIT_GROUPS) tables.push_back(DbTableSpec{{1}, {}});
  DbTableSpec groups{{2}, {}};
  for (const auto& row : art.groups.rows) groups.rows.push_back({row[0]});
  tables[defaultpkg::DB_OUTFIT_GROUPS] = groups;
  return tables;
}

void writeOutfitFiles(const std::string& bundleDir, const contentc::CompiledArt& art) {
  writeFile(bundleDir, "outfits", art.outfitsFile);
  writeFile(bundleDir, "images", art.imagesFile);
}

}  // namespace testsupport
