#pragma once
// Outfit fixtures built by the content compiler from a few lines of art
// source: "/outfits" and "/images" for the bundle, and the outfits' group
// masks as table 6 of "/db".
#include <string>
#include <vector>

#include "contentc/Outfits.h"
#include "support/DatabaseFixture.h"

namespace testsupport {

// Compiles the art; a fault fails the calling test.
contentc::CompiledArt compileFixtureArt(const std::string& artText);

// The tables with the art's masks as table 6.
std::vector<DbTableSpec> tablesWithOutfitGroups(const contentc::CompiledArt& art,
                                                std::vector<DbTableSpec> tables = emptyFlowTables());

// Writes "outfits" and "images" into the bundle directory.
void writeOutfitFiles(const std::string& bundleDir, const contentc::CompiledArt& art);

}  // namespace testsupport
