// The built bundle's outfits read back with the game's own reader and
// decoder, and the art compiler's checks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "DbReader.h"
#include "content/ContentFiles.h"
#include "contentc/Outfits.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/OutfitFormat.h"
#include "javax/microedition/lcdui/Image.h"

namespace {

namespace fs = std::filesystem;
namespace of = defaultpkg::outfitformat;
using javax::microedition::lcdui::Image;

// The build passes its output folder in as PLIM_BUILD_DIR. Tests that read from here need the
// bundle to be built before they run.
const fs::path kBundle = fs::path(PLIM_BUILD_DIR) / "bundle";

// Going through a std::string keeps zero bytes, because the copy runs from begin to end and not to
// a terminator. Converting each char to uint8_t turns a negative one into 128 to 255, so the byte
// 0xFF arrives as 255 and not -1.
std::vector<std::uint8_t> readBytes(const fs::path& p) {
  std::string s = content_test::readText(p.string());
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

// The image reader takes a managed array, so the bytes are copied into one first. The caller must
// have at least length bytes readable at data.
Reference<Image> decode(const std::uint8_t* data, int length) {
  com::kestrovane::memory::ArrayReference<char> bytes(new com::kestrovane::memory::Array<char>(length));
  std::memcpy(bytes->data, data, static_cast<size_t>(length));
  return Image::createImage(bytes, 0, length);
}

// Reads two bytes with the high one first: 0x01 followed by 0x2C gives 300. Both at and at + 1
// must lie inside the record.
int u16(const std::vector<std::uint8_t>& r, int at) { return r[at] << 8 | r[at + 1]; }

TEST(ContentOutfits, EveryOutfitTheGameNamesDecodesWithItsCellsAndAGroup) {
  std::vector<std::uint8_t> outfits = readBytes(kBundle / "outfits");
  std::vector<std::uint8_t> images = readBytes(kBundle / "images");
  of::OutfitTables tables;
  // The reader returns null when it succeeds. The outfits have to be read before the images,
  // because readImageBlocks needs the pixelIndexCount found here.
  ASSERT_EQ(of::readOutfits(outfits.data(), static_cast<long long>(outfits.size()), tables), nullptr);
  ASSERT_EQ(tables.records.size(), 170u);
  of::ImageBlocks blocks;
  ASSERT_EQ(of::readImageBlocks(images.data(), static_cast<long long>(images.size()), tables.pixelIndexCount, blocks),
            nullptr);
  // Every block is a PNG our decoder reads.
  std::vector<Reference<Image>> decoded;
  for (size_t b = 0; b < blocks.length.size(); ++b) {
    Reference<Image> img = decode(images.data() + blocks.offset[b], blocks.length[b]);
    // Stopping at the first failure keeps decoded in step with the block numbers, so the lookups
    // below can index it by block and never meet a null image.
    ASSERT_TRUE(img) << "block " << b;
    decoded.push_back(img);
  }
  auto db = content_test::readDatabase(readBytes(kBundle / "db"));
  // Checked before the table is taken by its index. The table must then have 170 rows, one for
  // each outfit record, since both are indexed by outfit id below.
  ASSERT_GT(db.size(), static_cast<size_t>(defaultpkg::DB_OUTFIT_GROUPS));
  const auto& groups = db[defaultpkg::DB_OUTFIT_GROUPS];
  ASSERT_EQ(groups.rows(), 170);

  // An entry covers a run of ids: with id 5 and count 3 it would stand for 5, 6 and 7. The trace
  // names the exact outfit when a check inside the run fails.
  for (const of::NamedOutfit& n : of::NAMED_OUTFITS) {
    for (int id = n.id; id < n.id + n.count; ++id) {
      SCOPED_TRACE(testing::Message() << "outfit " << id << " (" << n.what << ")");
      const auto& r = tables.records[id];
      int w = r[of::REC_WIDTH], h = r[of::REC_HEIGHT];
      int frames = r[of::REC_FRAME_COUNT];
      EXPECT_EQ(frames, 0) << "drawn by frame number, so still";
      // The references come after the frames, so their position depends on the frame count. They
      // begin with a two-byte count, followed by two-byte spec indexes.
      int refsAt = of::REC_FRAMES + frames * of::FRAME_SIZE;
      int m = u16(r, refsAt);
      ASSERT_GE(m, 1);
      int cells = m;
      // With several references, each one counts as a cell. A single reference may be either one
      // picture or a sheet of cells, and only the picture's size can tell which.
      if (m == 1) {
        const auto& img = decoded[tables.specPixelIndex[u16(r, refsAt + 2)]];
        int iw = img->getWidth(), ih = img->getHeight();
        // The picture is a sheet unless the cell covers it, upright or turned by a quarter. A 4 x
        // 4 cell on an 8 x 4 picture covers it neither way, so it holds (8 / 4) * (4 / 4) = 2
        // cells. A picture that is no sheet must match its cell exactly, which the checks below
        // enforce.
        bool sheet = !(w >= iw && h >= ih) && !(w >= ih && h >= iw);
        cells = sheet ? (iw / w) * (ih / h) : 1;
        if (!sheet) {
          EXPECT_EQ(iw, w);
          EXPECT_EQ(ih, h);
        }
      }
      // More cells than the game asks for are accepted; fewer are not.
      EXPECT_GE(cells, n.cells);
      EXPECT_NE(groups.at(id, 0), 0) << "loads in no group";
      // Everything but the outro's pictures is kept outside the outro run,
      // so each loads in the menu and game runs.
      EXPECT_NE(groups.at(id, 0) & defaultpkg::AppQELplim::RESOURCE_GROUPS_KEPT, 0);
    }
  }
}

TEST(ContentOutfits, TheAttackButtonsAreEightPicturesOfOneSize) {
  Reference<Image> first;
  for (int i = 1; i <= 8; ++i) {
    std::vector<std::uint8_t> png = readBytes(kBundle / ("extra-content-attack-button-" + std::to_string(i)));
    Reference<Image> img = decode(png.data(), static_cast<int>(png.size()));
    ASSERT_TRUE(img) << i;
    // The first picture sets the size the other seven are compared with.
    if (!first) first = img;
    EXPECT_EQ(img->getWidth(), first->getWidth());
    EXPECT_EQ(img->getHeight(), first->getHeight());
  }
}

TEST(ContentOutfits, TheSameArtGivesTheSameBytes) {
  // Each call reads the sources from disk again and compiles them from scratch, so the two results
  // share no state.
  auto compile = [] {
    std::vector<contentc::SourceText> sources;
    std::vector<contentc::Diagnostic> diagnostics;
    contentc::readArtSources(content_test::kContentDir + "/art", sources, diagnostics);
    contentc::ArtOptions options;
    options.complete = true;
    options.baseDir = content_test::kContentDir + "/art";
    return contentc::compileArt(sources, options);
  };
  contentc::CompiledArt a = compile(), b = compile();
  // Checked before the bytes are compared, because two failed runs could also match each other.
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(a.outfitsFile, b.outfitsFile);
  EXPECT_EQ(a.imagesFile, b.imagesFile);
}

TEST(ContentOutfits, TheCompilerRefusesFaultyArt) {
  const std::string good = "outfit 5 x\n  groups menu\n  size 4 4\n  cells 2\n  draw swatch\n";
  // Each text has one fault to be found by part of its message. The last is well formed but fails
  // on size: 200 x 200 is 40000 pixels, and noise packs poorly, so the picture outgrows the 65535
  // limit of a block.
  struct Case {
    std::string text;
    std::string fault;  // part of the message
  } cases[] = {
      {good + "outfit 5 again\n  size 4 4\n  draw swatch\n", "outfit 5 is already defined"},
      {"outfit 170 x\n  size 4 4\n  draw swatch\n", "an outfit id is 0 to 169"},
      {"outfit 1 x\n  size 4 4\n  draw nothing-like-it\n", "no painter named"},
      {"outfit 1 x\n  size 4 4\n", "has no drawing"},
      {"outfit 1 x\n  size 4 4\n  refs missing\n", "names no picture"},
      {"outfit 1 x\n  size 4 4\n  frames 2 time 50\n  frame 3 0 0 0\n  draw swatch\n", "showing cell 3"},
      {"outfit 1 x\n  size 4 4\n  frames 2 time 1275\n  draw swatch\n", "a frame time is"},
      {"outfit 1 x\n  size 200 200\n  cells 1\n  draw probe noise=yes\n", "more than a block's 65535"},
  };
  for (const Case& c : cases) {
    contentc::CompiledArt art = contentc::compileArt({{"t.art", c.text}}, contentc::ArtOptions{});
    std::string all;
    for (const auto& d : art.diagnostics) all += d.text() + "\n";
    EXPECT_NE(all.find(c.fault), std::string::npos) << c.text << "gave:\n" << all;
  }
  // The real content must name every outfit the game draws, with its cells
  // and a group.
  contentc::ArtOptions complete;
  complete.complete = true;
  // The good source defines only outfit 5, so nearly everything the game draws is missing.
  // Neighbouring ids are folded into "16 to", and the newline in the second check makes sure that
  // 169 ends the list.
  contentc::CompiledArt art = contentc::compileArt({{"t.art", good}}, complete);
  std::string all;
  for (const auto& d : art.diagnostics) all += d.text() + "\n";
  EXPECT_NE(all.find("outfits the game draws are missing: 0, 16 to "), std::string::npos) << all;
  EXPECT_NE(all.find(", 168, 169\n"), std::string::npos) << all;
  // One source with two faults: three cells where seven are needed, and no groups line. Both must
  // be reported in the same run.
  contentc::CompiledArt few =
      contentc::compileArt({{"t.art", "outfit 102 s\n  size 4 4\n  cells 3\n  draw star\n"}}, complete);
  // Emptied so that messages from the previous compile cannot satisfy the checks below.
  all.clear();
  for (const auto& d : few.diagnostics) all += d.text() + "\n";
  EXPECT_NE(all.find("outfit 102 (stars) needs 7 cells, not 3"), std::string::npos) << all;
  EXPECT_NE(all.find("outfit 102 is used but loads in no group"), std::string::npos) << all;
}

}  // namespace

namespace {

TEST(ContentOutfits, SheetsDrawnElsewhereJoinTheOutfits) {
  // As the bitmap fonts bring their glyph sheets: two 4 x 4 cells.
  contentc::GeneratedOutfit glyphs;
  glyphs.outfit.id = 3;
  glyphs.outfit.name = "glyphs";
  glyphs.outfit.groups = 1;
  glyphs.outfit.anchor = 20;
  glyphs.outfit.width = 4;
  glyphs.outfit.height = 4;
  glyphs.outfit.sheet.cells = 2;
  glyphs.picture.width = 8;
  glyphs.picture.height = 4;
  // Fills the 8 x 4 picture row by row, 32 pixels in all. The left cell is opaque and the right
  // one half transparent, so the checks at the end can tell the cells apart and see whether alpha
  // survived.
  for (int i = 0; i < 32; ++i) glyphs.picture.argb.push_back(i % 8 < 4 ? 0xFF102030u : 0x80405060u);
  contentc::ArtOptions options;
  options.generated.push_back(glyphs);
  contentc::CompiledArt art = contentc::compileArt(
      {{"t.art", "outfit 1 drawn\n  groups menu\n  size 2 2\n  cells 1\n  draw swatch\n"}}, options);
  ASSERT_TRUE(art.ok());
  of::OutfitTables tables;
  ASSERT_EQ(of::readOutfits(art.outfitsFile.data(), static_cast<long long>(art.outfitsFile.size()), tables), nullptr);
  // The highest id is 3, so there are four records, 0 to 3, although only outfits 1 and 3 are
  // defined.
  ASSERT_EQ(tables.records.size(), 4u);
  EXPECT_EQ(tables.records[3][of::REC_WIDTH], 4);
  EXPECT_EQ(art.groups.rows[3][0], 1);
  of::ImageBlocks blocks;
  ASSERT_EQ(of::readImageBlocks(art.imagesFile.data(), static_cast<long long>(art.imagesFile.size()),
                                tables.pixelIndexCount, blocks),
            nullptr);
  // This outfit has no frames, so its references start right at REC_FRAMES: two bytes of count,
  // then the two-byte spec index. Offset 3 is the low byte of that index, which is enough for the
  // few specs here.
  int spec = tables.records[3][of::REC_FRAMES + 3];
  Reference<Image> img = decode(art.imagesFile.data() + blocks.offset[tables.specPixelIndex[spec]],
                                blocks.length[tables.specPixelIndex[spec]]);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->getWidth(), 8);
  EXPECT_EQ(img->pixels[0], 0xFF102030u);
  // Pixel 4 is the first one of the right cell. Only its alpha is compared, while pixel 0 must
  // match in full.
  EXPECT_EQ(img->pixels[4] >> 24, 0x80u);
}

}  // namespace
