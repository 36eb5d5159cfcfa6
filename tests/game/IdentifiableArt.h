#pragma once
// An identifiable-art bundle: every outfit the game names, each cell of it a
// flat colour that says which outfit and which frame it is (red = id, the
// low 16 bits = frame * 16). Ground outfits are 32 x 32 cells, the rest
// 16 x 16, all anchored at the top left so a drawn cell's corner is the
// point drawOutfit was given. Built by the content compiler and loaded
// into the running game's outfit tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/OutfitFormat.h"
#include "support/DatabaseFixture.h"
#include "support/OutfitFixture.h"

namespace identifiable_art {

using defaultpkg::AppQELplim;

inline std::uint32_t colorOf(int id, int frame) {
  return static_cast<std::uint32_t>(id) << 16 | static_cast<std::uint32_t>(frame) * 16;
}
inline int idOf(std::uint32_t rgb) { return static_cast<int>(rgb >> 16 & 0xFF); }
inline int frameOf(std::uint32_t rgb) { return static_cast<int>((rgb & 0xFFFF) / 16); }

inline bool isGround(int id) { return id >= 17 && id <= 96; }

inline std::string source() {
  std::string s;
  for (const auto& n : defaultpkg::outfitformat::NAMED_OUTFITS) {
    for (int id = n.id; id < n.id + n.count; ++id) {
      const int size = isGround(id) ? 32 : 16;
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%06X", static_cast<unsigned>(colorOf(id, 0)));
      s += "outfit " + std::to_string(id) + " art" + std::to_string(id) + "\n  groups game\n  anchor top-left\n";
      s += "  size " + std::to_string(size) + " " + std::to_string(size) + "\n";
      s += "  cells " + std::to_string(n.cells) + "\n  draw swatch color=" + hex + "\n";
    }
  }
  return s;
}

// Compiles the art, writes it into the bundle directory and loads every
// outfit's pictures into the game; the database must be in memory already.
inline const contentc::CompiledArt& compiled() {
  static const contentc::CompiledArt art = testsupport::compileFixtureArt(source());
  return art;
}

inline void load(const std::string& bundleDir) {
  const contentc::CompiledArt& art = compiled();
  testsupport::writeOutfitFiles(bundleDir, art);
  // Only the group table is new; the tables already read stay as they are.
  AppQELplim::_dbTables[defaultpkg::DB_OUTFIT_GROUPS].release();
  std::vector<std::uint8_t> db = testsupport::encodeDatabase(testsupport::tablesWithOutfitGroups(art));
  ASSERT_EQ(AppQELplim::_parseDatabaseTables(reinterpret_cast<const char*>(db.data()), static_cast<int>(db.size())),
            nullptr);
  AppQELplim::_initOutfitSupport();
  AppQELplim::_resourceGroupsToLoad = -1;
  AppQELplim::_prepareOutfitResourceLoading();
  for (int i = 0; i < 100000 && !AppQELplim::_loadNextImage(); ++i) {
  }
}

}  // namespace identifiable_art
