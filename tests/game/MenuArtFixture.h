#pragma once
// Painting the menu screens headless over identifiable art: every frame of
// the map, star, trophy, giver and colour outfits is a flat colour that names
// its outfit and frame (the outfit's base + 0x10 per frame), so a pixel shows
// what was drawn there. The trophy and high-score views carry a text box.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "game/PaintFixture.h"
#include "host/Checksum.h"
#include "host/PngWriter.h"
#include "defaultpkg/TextBox.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"
#include "support/GameHarness.h"
#include "support/OutfitFixture.h"
#include "support/ProgressHarness.h"

namespace menuart {

using defaultpkg::AppQELplim;
using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::Image;

// Zones stand on their base point; the rest are centred on theirs.
inline const char* kMenuArt = R"(
outfit 97 districtzone
  groups basic
  anchor bottom
  size 60 69
  cells 5
  draw swatch color=0x100000
outfit 98 levelzone
  groups basic
  anchor bottom
  size 60 101
  cells 11
  draw swatch color=0x200000
outfit 99 trophy
  groups basic
  anchor center
  size 40 40
  cells 16
  draw swatch color=0x300000
outfit 100 notwon
  groups basic
  anchor center
  size 40 40
  cells 1
  draw swatch color=0x400000
outfit 102 stars
  groups basic
  anchor center
  size 20 20
  cells 7
  draw swatch color=0x500000
outfit 103 giver
  groups basic
  anchor center
  size 20 20
  cells 5
  draw swatch color=0x600000
outfit 106 colours
  groups basic
  anchor center
  size 20 20
  cells 9
  draw swatch color=0x700000
)";

// The colour of frame k of an outfit of the art.
constexpr std::uint32_t colourOf(int outfit, int frame) {
  std::uint32_t base = outfit == 97    ? 0x100000u
                       : outfit == 98  ? 0x200000u
                       : outfit == 99  ? 0x300000u
                       : outfit == 100 ? 0x400000u
                       : outfit == 102 ? 0x500000u
                       : outfit == 103 ? 0x600000u
                                       : 0x700000u;
  return base + 0x10u * static_cast<unsigned>(frame);
}
constexpr std::uint32_t BACKDROP = 0x000000;

inline std::vector<testsupport::DbTableSpec> menuTables(const contentc::CompiledArt& art) {
  std::vector<testsupport::DbTableSpec> tables = testsupport::progressTables();
  for (int view : {defaultpkg::VIEW_TROPHIES, defaultpkg::VIEW_LOCAL_HIGH_SCORES, defaultpkg::VIEW_CREDITS}) {
    tables[defaultpkg::DB_VIEWS].rows[static_cast<std::size_t>(view)][defaultpkg::VIEW_COMPONENT_COLUMN] =
        defaultpkg::packViewComponent(defaultpkg::COMPONENT_TEXT_BOX, 1, 0);
  }
  return testsupport::tablesWithOutfitGroups(art, tables);
}

// Over the art of this file and the tables of the menus (the paint
// fixture's frame, clock and pointer).
inline const contentc::CompiledArt& menuArt() {
  static const contentc::CompiledArt art = testsupport::compileFixtureArt(kMenuArt);
  return art;
}

class MenuArtTest : public painttest::PaintTest {
 protected:
  MenuArtTest() : PaintTest(menuTables(menuArt())) {}
  const contentc::CompiledArt& art = menuArt();

  void SetUp() override {
    testsupport::writeOutfitFiles(game.host.files.bundleDir(), art);
    AppQELplim::_loadDatabaseTables();
    AppQELplim::_initOutfitSupport();
    AppQELplim::_resourceGroupsToLoad = 1;
    AppQELplim::_prepareOutfitResourceLoading();
    for (int i = 0; i < 1000 && !AppQELplim::_loadNextImage(); ++i) {
    }
    AppQELplim::initGameModes();
    AppQELplim::initLocalHighScoresAndTrophies();
    AppQELplim::initResultShowing();
    AppQELplim::_textBoxes[1] = new defaultpkg::TextBox();
    PaintTest::SetUp();
    clear(BACKDROP);
  }
  void TearDown() override {
    AppQELplim::_currentView = 0;
    PaintTest::TearDown();
  }

  // The frame's CRC-32 over its RGB words. A frame that differs from the
  // expected one is written as golden-failures/<name>.png for a look; the
  // expected value is changed by hand, on purpose.
  void expectGolden(const std::string& name, std::uint32_t expected) const {
    std::vector<std::uint32_t> rgb(target->pixels, target->pixels + 320 * 480);
    for (std::uint32_t& p : rgb) p &= 0xFFFFFFu;
    std::uint32_t crc = host::crc32Update(0, reinterpret_cast<const unsigned char*>(rgb.data()), rgb.size() * 4);
    if (crc == expected) return;
    std::string path = "golden-failures-" + name + ".png";
    host::writePng(path, rgb.data(), 320, 480);
    ADD_FAILURE() << name << ": frame checksum " << std::hex << crc << ", expected " << expected << "; frame in "
                  << path;
  }
  static std::string boxText() {
    Reference<java::lang::String> s = defaultpkg::TextBox::_text;
    std::string out;
    if (!s) return out;
    for (int i = 0; i < s->length(); ++i) out += static_cast<char>(s->charAt(i));
    return out;
  }
};

}  // namespace menuart
