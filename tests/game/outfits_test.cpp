// Outfits: reading "/outfits" and "/images", the image phase over the PNG
// blocks, and drawing an outfit for a time or a frame number.
#include <gtest/gtest.h>

#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/formats/OutfitFormat.h"
#include "java/io/InputStream.h"
#include "java/lang/Class.h"
#include "support/GameHarness.h"
#include "support/OutfitFixture.h"

using defaultpkg::AppQELplim;
using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::Image;
using testsupport::GameHarness;
namespace of = defaultpkg::outfitformat;

namespace {

// A game over the art, with the outfits parsed and no image loaded yet.
struct OutfitGame {
  // The harness has to exist before anything is written, since it supplies the bundle directory.
  // The two files then go in ahead of the start-up calls, so that the outfit support finds this
  // art when it is set up. Loading is left to load(), which lets a test put its own stream in
  // place first.
  explicit OutfitGame(const std::string& artText)
      : art(testsupport::compileFixtureArt(artText)), game(testsupport::tablesWithOutfitGroups(art)) {
    testsupport::writeOutfitFiles(game.host.files.bundleDir(), art);
    AppQELplim::_loadDatabaseTables();
    AppQELplim::_initOutfitSupport();
  }
  // Prepares a run of the groups and runs its image phase to the end; the
  // count prepare gave.
  int load(int groups) {
    // The groups are a bit mask that the prepare step reads, so it is set first. In the fixtures
    // basic is 1, menu 2, game 4 and outro 8; load(2 | 4) therefore wants the menu and game
    // outfits together.
    AppQELplim::_resourceGroupsToLoad = groups;
    int count = AppQELplim::_prepareOutfitResourceLoading();
    // _loadNextImage() returns true once the phase is over. The limit of 1000 calls keeps a phase
    // that never finishes from hanging the test run.
    for (int i = 0; i < 1000 && !AppQELplim::_loadNextImage(); ++i) {
    }
    return count;
  }
  // Must stay declared before game: members are initialised in declaration order, and the
  // harness's tables are built from this art.
  contentc::CompiledArt art;
  GameHarness game;
};

// Counts what the image phase takes from "/images"; set up as the phase's
// open stream, so the phase reads through it.
class CountingStream : public java::io::InputStream {
 public:
  explicit CountingStream(Reference<java::io::InputStream> in) : in_(in) {}
  int read() override {
    int v = in_->read();
    // The end of the stream comes back as a negative value and is not a byte, so it stays out of
    // the count.
    if (v >= 0) ++bytesRead;
    return v;
  }
  // Bytes are added only when some were delivered, but each call counts as a block read. A block's
  // two length bytes arrive through the single-byte read(), so blockReads counts the fetches of
  // PNG data alone.
  int read(com::kestrovane::memory::ArrayReference<char> b, int off, int len) override {
    int n = in_->read(b, off, len);
    if (n > 0) bytesRead += n;
    ++blockReads;
    return n;
  }
  long long skip(long long n) override {
    long long k = in_->skip(n);
    // Adds what the inner stream reports as skipped rather than what was asked for, so a short
    // skip shows up in the total.
    skipped += k;
    return k;
  }
  void close() override { in_->close(); }
  long long bytesRead = 0, skipped = 0;
  int blockReads = 0;

 private:
  Reference<java::io::InputStream> in_;
};

// Call it after the OutfitGame is built and before load(): it replaces the static stream that the
// image phase reads from. The returned reference lets the test read the counters after the phase
// has dropped the stream.
Reference<CountingStream> countImageReads() {
  Reference<java::lang::Class> c(new java::lang::Class());
  Reference<CountingStream> counting(new CountingStream(c->getResourceAsStream(AppQELplim::_DEFAULT_OUTFIT_PIXEL_DATA_RESOURCE)));
  // Opened as the phase opens it: past the header, nothing cached.
  AppQELplim::_resourceStream = new java::io::DataInputStream(counting);
  AppQELplim::_resourceStream->skipBytes(of::IMAGES_HEADER_SIZE);
  // Without this the phase could take its first block from data cached by an earlier run, and the
  // counters would miss it.
  AppQELplim::_hasCachedImageData = false;
  // The header was skipped through this same wrapper, so its bytes are cleared here; from now on
  // the total holds skipped blocks only.
  counting->skipped = 0;
  return counting;
}

// Two outfits share picture "a"; outfit 2 has picture "b" alone.
const char* kSharedArt = R"(
picture a size 4 4
  draw swatch color=0xFF0000
picture b size 4 4
  draw swatch color=0x00FF00
outfit 0 first
  groups menu
  size 4 4
  refs a
outfit 1 second
  groups game
  size 4 4
  refs a
outfit 2 third
  groups outro
  size 4 4
  refs b
)";

// The compiler gives each outfit its own specification but stores picture "a" once, so
// specifications 0 and 1 both name block 0 and specification 2 names block 1.
TEST(OutfitImages, ABlockSharedByTwoSpecificationsIsReadOnceAndDecodedForBoth) {
  OutfitGame g(kSharedArt);
  ASSERT_EQ(AppQELplim::_outfitImageSpecCount, 3);
  ASSERT_EQ(AppQELplim::_outfitImageDataIndex(0), 0);
  ASSERT_EQ(AppQELplim::_outfitImageDataIndex(1), 0);
  ASSERT_EQ(AppQELplim::_outfitImageDataIndex(2), 1);
  Reference<CountingStream> counting = countImageReads();
  // The count is of images, not blocks: two specifications are wanted although one block serves
  // both.
  EXPECT_EQ(g.load(2 | 4), 2);
  long long blockA = g.art.pictures[0].png.size();
  EXPECT_EQ(counting->blockReads, 1);
  // Two length bytes plus the PNG of "a". Not even the length of "b" is read, so the phase stops
  // after the last block it needs.
  EXPECT_EQ(counting->bytesRead, 2 + blockA);
  ASSERT_TRUE(AppQELplim::_outfitImages[0]);
  ASSERT_TRUE(AppQELplim::_outfitImages[1]);
  // Each specification gets an Image object of its own, which is what allows one to be freed while
  // the other stays.
  EXPECT_NE(AppQELplim::_outfitImages[0].object, AppQELplim::_outfitImages[1].object);
  EXPECT_EQ(AppQELplim::_outfitImages[1]->pixels[0] & 0xFFFFFF, 0xFF0000u);
  EXPECT_FALSE(AppQELplim::_outfitImages[2]);
  EXPECT_FALSE(AppQELplim::_resourceStream) << "the phase closes its stream";
}

TEST(OutfitImages, AnUnwantedBlockIsSkippedByItsLength) {
  OutfitGame g(kSharedArt);
  Reference<CountingStream> counting = countImageReads();
  EXPECT_EQ(g.load(8), 1);
  long long blockA = g.art.pictures[0].png.size();
  long long blockB = g.art.pictures[1].png.size();
  EXPECT_EQ(counting->skipped, blockA);
  // Both blocks' lengths are read, two bytes each, because the length of "a" is needed to skip
  // over it; only the PNG of "b" is read in full.
  EXPECT_EQ(counting->bytesRead, 2 + 2 + blockB);
  EXPECT_FALSE(AppQELplim::_outfitImages[0]);
  ASSERT_TRUE(AppQELplim::_outfitImages[2]);
  EXPECT_EQ(AppQELplim::_outfitImages[2]->pixels[0] & 0xFFFFFF, 0x00FF00u);
}

TEST(OutfitImages, PreparingCountsWhatIsMissingAndFreesWhatIsNotWanted) {
  OutfitGame g(kSharedArt);
  EXPECT_EQ(g.load(2), 1);
  Image* first = AppQELplim::_outfitImages[0].object;
  // The same groups again: nothing to load, nothing freed.
  EXPECT_EQ(g.load(2), 0);
  // The same object, not merely an equal picture: an image that is already loaded and still wanted
  // is kept rather than decoded again.
  EXPECT_EQ(AppQELplim::_outfitImages[0].object, first);
  // Groups that want only the second outfit of the shared block: the first
  // specification's image goes.
  EXPECT_EQ(g.load(4), 1);
  EXPECT_FALSE(AppQELplim::_outfitImages[0]);
  EXPECT_TRUE(AppQELplim::_outfitImages[1]);
  // A run that covers nothing new yields 0.
  EXPECT_EQ(g.load(4), 0);
}

TEST(OutfitImages, ThePaletteIndexIsCopiedIntoTheSpecifications) {
  OutfitGame g(kSharedArt);
  for (int s = 0; s < AppQELplim::_outfitImageSpecCount; ++s) {
    auto spec = AppQELplim::_outfitImageSpecs[s];
    // The palette index is the first two bytes of a specification, high byte first. The casts stop
    // a byte of 0x80 or more from being sign-extended where char is signed.
    EXPECT_EQ((static_cast<unsigned char>(spec[0]) << 8 | static_cast<unsigned char>(spec[1])), of::PALETTE_NONE);
  }
  EXPECT_FALSE(AppQELplim::_outfits[3]) << "slots past the file's outfits stay empty";
}

// ---------------------------------------------------------------------------
// Reading damaged files

std::vector<std::uint8_t> compiledOutfits() { return testsupport::compileFixtureArt(kSharedArt).outfitsFile; }

TEST(OutfitFiles, DamagedFilesAreRefusedWithWhatIsWrong) {
  std::vector<std::uint8_t> good = compiledOutfits();
  of::OutfitTables tables;
  // The reader returns null for a good file and a description of the fault otherwise. The
  // undamaged file is checked first, so that each case below fails through its own damage alone.
  ASSERT_EQ(of::readOutfits(good.data(), static_cast<long long>(good.size()), tables), nullptr);
  EXPECT_EQ(tables.records.size(), 3u);
  // Blocks, not specifications: the three specifications name blocks 0, 0 and 1, which makes two.
  EXPECT_EQ(tables.pixelIndexCount, 2);

  auto with = [&](auto change) {
    std::vector<std::uint8_t> b = good;
    change(b);
    return b;
  };
  // Layout: 3 header bytes, u16 S = 3 at 3, specs at 5 (3 bytes each), u16 T
  // at 14, the ignored byte at 16, records from 17.
  struct Case {
    const char* what;
    // The third byte of a specification is its block number, so byte 7 belongs to the first and
    // byte 13 to the third. Setting byte 13 to 2 makes the blocks run 0, 0, 2, which skips 1.
    // Bytes 14 and 15 are the outfit count, high byte first.
    std::vector<std::uint8_t> bytes;
    const char* fault;
  } cases[] = {
      {"empty", {}, "it is cut off in its header"},
      {"cut in the specifications", std::vector<std::uint8_t>(good.begin(), good.begin() + 9),
       "it is cut off in its image specifications"},
      {"cut in a record", std::vector<std::uint8_t>(good.begin(), good.begin() + 22),
       "an outfit record is cut off in its header"},
      {"cut before the palettes", std::vector<std::uint8_t>(good.end() - good.size(), good.end() - 2),
       "it is cut off before its palette count"},
      {"171 outfits", with([](auto& b) { b[14] = 0, b[15] = 171; }), "it has more than 170 outfits"},
      {"a spec skipping a block", with([](auto& b) { b[13] = 2; }), "an image specification skips a block or goes back"},
      {"a first spec not at block 0", with([](auto& b) { b[7] = 1; }),
       "its first image specification does not name block 0"},
      {"a reference past the specifications", with([](auto& b) { b[17 + 9 + 3] = 9; }),
       "an outfit names an image specification past the last"},
  };
  for (const Case& c : cases) {
    const char* fault = of::readOutfits(c.bytes.data(), static_cast<long long>(c.bytes.size()), tables);
    EXPECT_STREQ(fault, c.fault) << c.what;
  }
}

TEST(OutfitFiles, ImageBlocksMustLieInsideTheFile) {
  std::vector<std::uint8_t> images = testsupport::compileFixtureArt(kSharedArt).imagesFile;
  of::ImageBlocks blocks;
  ASSERT_EQ(of::readImageBlocks(images.data(), static_cast<long long>(images.size()), 2, blocks), nullptr);
  // An offset points at the PNG data itself, past the block's two length bytes.
  EXPECT_EQ(blocks.offset[0], of::IMAGES_HEADER_SIZE + 2);
  EXPECT_STREQ(of::readImageBlocks(images.data(), static_cast<long long>(images.size()), 3, blocks),
               "it has fewer blocks than the image specifications name");
  // The bytes are unchanged but the size given is one less, so the last block's length runs one
  // byte past the end.
  EXPECT_STREQ(of::readImageBlocks(images.data(), static_cast<long long>(images.size()) - 1, 2, blocks),
               "a block is longer than the file");
  // Zero blocks are asked for, so only the header check can refuse this.
  EXPECT_STREQ(of::readImageBlocks(images.data(), 3, 0, blocks), "it is cut off in its header");
}

TEST(OutfitFilesDeathTest, TheStartUpRefusesADamagedResourceNamingIt) {
  // In this style the child process runs the test binary afresh up to the death statement instead
  // of carrying on from a fork, so the child does not inherit the state of a running process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto startWith = [](std::vector<std::uint8_t> outfits, std::vector<std::uint8_t> images) {
    contentc::CompiledArt art = testsupport::compileFixtureArt(kSharedArt);
    GameHarness game(testsupport::tablesWithOutfitGroups(art));
    testsupport::writeFile(game.host.files.bundleDir(), "outfits", outfits);
    testsupport::writeFile(game.host.files.bundleDir(), "images", images);
    AppQELplim::_loadDatabaseTables();
    AppQELplim::_initOutfitSupport();
  };
  contentc::CompiledArt art = testsupport::compileFixtureArt(kSharedArt);
  std::vector<std::uint8_t> cut(art.imagesFile.begin(), art.imagesFile.end() - 10);
  EXPECT_EXIT(startWith(art.outfitsFile, cut), testing::ExitedWithCode(1),
              "cannot use the resource \"/images\": a block is longer than the file");
  std::vector<std::uint8_t> many = art.outfitsFile;
  // The low byte of the outfit count; the high byte is already 0 with three outfits.
  many[15] = 171;
  EXPECT_EXIT(startWith(many, art.imagesFile), testing::ExitedWithCode(1),
              "cannot use the resource \"/outfits\": it has more than 170 outfits");
}

// ---------------------------------------------------------------------------
// Drawing

// Draws into a fresh 64 x 64 image filled with black; the pixels.
struct Canvas {
  // The image must be declared before g, because g is obtained from it during initialisation.
  Canvas() : image(Image::createImage(64, 64)), g(image->getGraphics()) {}
  // Drops the alpha byte so that tests compare plain RGB. There is no range check: x and y must
  // lie in 0 to 63.
  std::uint32_t at(int x, int y) const { return image->pixels[y * 64 + x] & 0xFFFFFF; }
  Reference<Image> image;
  Reference<Graphics> g;
};

// Every swatch has its own base colour, in steps of 0x100000, and a cell adds only 0x10 times its
// number. One pixel thus tells both the picture and the cell: 0x100030 is cell 3 of outfit 0.
// Outfits are looked up by the id written here, not by their place in the text.
const char* kDrawArt = R"(
# 0: animated, 4 frames of 50 ms (0x85) over a sheet of four cells.
outfit 0 anim
  groups basic
  anchor top-left
  size 4 4
  frames 4 tens 5
  draw swatch color=0x100000
# 1: 40 ms frames, bit 7 clear.
outfit 1 forty
  groups basic
  anchor top-left
  size 4 4
  frames 2 time 40
  draw swatch color=0x200000
# 2: still, three references.
picture p0 size 4 4
  draw swatch color=0x300000
picture p1 size 4 4
  draw swatch color=0x400000
picture p2 size 4 4
  draw swatch color=0x500000
outfit 2 three
  groups basic
  anchor top-left
  size 4 4
  refs p0 p1 p2
# 3: a 16 x 16 sheet of 4 columns and 2 rows (64 x 32).
outfit 3 sheet
  groups basic
  anchor top-left
  size 16 16
  cells 8 columns 4
  draw swatch color=0x600000
# 4: the probe picture, for the transforms.
outfit 4 probe
  groups basic
  anchor top-left
  size 8 6
  cells 1
  draw probe
# 6: one picture narrower than its cells: no whole cell to cut.
picture narrow size 8 32
  draw swatch color=0x800000
outfit 6 narrow
  groups basic
  anchor top-left
  size 16 16
  refs narrow
# 7: one picture of the cell size turned (H x W): drawn whole, anchored.
picture turned size 6 8
  draw swatch color=0x900000
outfit 7 turned
  groups basic
  anchor bottom-right
  size 8 6
  refs turned
# 8: a sheet of 8 x 4 cells shown turned a quarter (transform 5).
outfit 8 turnedcell
  groups basic
  anchor center
  size 8 4
  cells 2
  frame 1 5 0 0
  time 10
  draw swatch color=0xA00000
# 5: a sheet drawn by its centre anchor.
outfit 5 centred
  groups basic
  anchor center
  size 4 4
  cells 2
  draw swatch color=0x700000
)";

// swatch: colour + 0x10 per cell.
std::uint32_t cellColour(std::uint32_t base, int cell) { return base + 0x10u * static_cast<unsigned>(cell); }

TEST(DrawOutfit, FramesFollowTheTime) {
  OutfitGame g(kDrawArt);
  g.load(1);
  // With bit 7 set the low seven bits count tens of milliseconds, so 0x85 is 5 tens, or 50 ms;
  // with it clear the byte is milliseconds. For outfit 0, t = 150 gives 150 / 50 = frame 3, and t
  // = 200 gives 4, which wraps to frame 0.
  ASSERT_EQ(static_cast<unsigned char>(AppQELplim::_outfits[0][of::REC_FRAME_TIME]), 0x85);
  ASSERT_EQ(static_cast<unsigned char>(AppQELplim::_outfits[1][of::REC_FRAME_TIME]), 40);
  struct Case {
    int id, t, cell;
    std::uint32_t base;
  } cases[] = {
      {0, 0, 0, 0x100000},  {0, 49, 0, 0x100000},  {0, 50, 1, 0x100000}, {0, 99, 1, 0x100000},
      {0, 150, 3, 0x100000}, {0, 200, 0, 0x100000}, {1, 39, 0, 0x200000}, {1, 40, 1, 0x200000},
      {1, 80, 0, 0x200000},
      // A still outfit takes t as its reference, modulo the count.
      {2, 0, 0, 0x300000}, {2, 4, 1, 0x400000}, {2, 2, 2, 0x500000},
      // Sheet cells row by row; past the last row they wrap to the top.
      {3, 5, 5, 0x600000}, {3, 9, 1, 0x600000}, {3, 3, 3, 0x600000},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    AppQELplim::drawOutfit(canvas.g, c.id, 10, 10, c.t);
    // Outfit 2 refers to three separate pictures, each with a base colour of its own, so no cell
    // offset is added.
    std::uint32_t expected = c.id == 2 ? c.base : cellColour(c.base, c.cell);
    EXPECT_EQ(canvas.at(10, 10), expected) << "outfit " << c.id << " at t " << c.t;
    EXPECT_EQ(canvas.at(9, 9), 0u);
  }
}

TEST(DrawOutfit, ASheetCellIsCutFromItsRowAndColumn) {
  OutfitGame g(kDrawArt);
  g.load(1);
  const auto& sheet = AppQELplim::_outfitImages[AppQELplim::_imageSpecIndex(3, 0)];
  ASSERT_EQ(sheet->getWidth(), 64);
  ASSERT_EQ(sheet->getHeight(), 32);
  // Cell 5 comes from (16, 16), cell 9 from (16, 0): both are cell 1's or
  // cell 5's colour over exactly 16 x 16 pixels.
  for (int cell : {5, 9}) {
    Canvas canvas;
    AppQELplim::drawOutfit(canvas.g, 3, 20, 20, cell);
    // With 4 columns and 2 rows, cell 5 is column 1 of row 1. Cell 9 is column 1 of row 2, which
    // wraps to row 0 and so shows cell 1.
    std::uint32_t want = cellColour(0x600000, cell == 5 ? 5 : 1);
    EXPECT_EQ(canvas.at(20, 20), want);
    EXPECT_EQ(canvas.at(35, 35), want);
    EXPECT_EQ(canvas.at(36, 35), 0u);
    EXPECT_EQ(canvas.at(35, 36), 0u);
  }
}

TEST(DrawOutfit, ASheetsAnchorOnlyMovesThePoint) {
  OutfitGame g(kDrawArt);
  g.load(1);
  Canvas canvas;
  AppQELplim::drawOutfit(canvas.g, 5, 20, 20, 1);
  // Centre anchor: the 4 x 4 cell spans 18..21.
  EXPECT_EQ(canvas.at(18, 18), cellColour(0x700000, 1));
  EXPECT_EQ(canvas.at(21, 21), cellColour(0x700000, 1));
  EXPECT_EQ(canvas.at(17, 18), 0u);
  EXPECT_EQ(canvas.at(22, 21), 0u);
  // In a box, by the outfit's own anchor: the box's centre.
  Canvas boxed;
  // The box is 40 x 40 from the origin, so its centre is (20, 20) and the 4 x 4 cell again starts
  // at 18.
  AppQELplim::drawOutfit(boxed.g, 5, 0, 0, 40, 40, 0);
  EXPECT_EQ(boxed.at(18, 18), cellColour(0x700000, 0));
  EXPECT_EQ(boxed.at(17, 17), 0u);
}

TEST(DrawOutfit, ATurnedSheetCellIsPlacedByTheUnturnedCellSize) {
  OutfitGame g(kDrawArt);
  g.load(1);
  // The centre anchor moves the point by half of 8 x 4, and the turned
  // 4 x 8 region is placed by its top-left corner there.
  Canvas canvas;
  // The point becomes (20 - 4, 20 - 2) = (16, 18), and the turned region covers x 16 to 19 and y
  // 18 to 25. Placing it by the turned size would start it at (18, 16) instead. Its single frame
  // names reference 1, hence the colour of cell 1 at t = 0.
  AppQELplim::drawOutfit(canvas.g, 8, 20, 20, 0);
  EXPECT_EQ(canvas.at(16, 18), cellColour(0xA00000, 1));
  EXPECT_EQ(canvas.at(19, 25), cellColour(0xA00000, 1));
  EXPECT_EQ(canvas.at(20, 18), 0u);
  EXPECT_EQ(canvas.at(16, 26), 0u);
  EXPECT_EQ(canvas.at(15, 18), 0u);
}

TEST(DrawOutfit, EveryTransformDrawsAsTheRegionDrawWould) {
  OutfitGame g(kDrawArt);
  g.load(1);
  Reference<Image> probe = AppQELplim::_outfitImages[AppQELplim::_imageSpecIndex(4, 0)];
  ASSERT_TRUE(probe);
  auto record = AppQELplim::_outfits[4];
  for (int transform = 0; transform < 8; ++transform) {
    // The same outfit as one animated frame with this transform.
    com::kestrovane::memory::ArrayReference<char> frame(new com::kestrovane::memory::Array<char>(record->length + 4));
    // The probe outfit is still and has no frames, so one four-byte frame is inserted at
    // REC_FRAMES: the header is copied, the time and count are set, and the rest of the record
    // moves up by four.
    for (int i = 0; i < of::REC_FRAMES; ++i) frame[i] = record[i];
    frame[of::REC_FRAME_TIME] = 10;
    frame[of::REC_FRAME_COUNT] = 1;
    frame[of::REC_FRAMES + of::FRAME_REFERENCE] = 0;
    frame[of::REC_FRAMES + of::FRAME_TRANSFORM] = static_cast<char>(transform);
    frame[of::REC_FRAMES + of::FRAME_DX] = 0;
    frame[of::REC_FRAMES + of::FRAME_DY] = 0;
    for (int i = of::REC_FRAMES; i < record->length; ++i) frame[i + 4] = record[i];
    Canvas drawn, expected;
    AppQELplim::_drawOutfit(drawn.g, 4, frame, 7, 9, 0);
    expected.g->drawRegion(probe, 0, 0, 8, 6, transform, 7, 9, Graphics::TOP | Graphics::LEFT);
    // Compares whole pixels, alpha included, over the entire canvas, so anything drawn outside the
    // region fails as well.
    for (int i = 0; i < 64 * 64; ++i) {
      ASSERT_EQ(drawn.image->pixels[i], expected.image->pixels[i]) << "transform " << transform << " pixel " << i;
    }
  }
}

TEST(DrawOutfit, WhatCannotBeDrawnDrawsNothing) {
  OutfitGame g(kDrawArt);
  // Nothing loaded yet: the images are null.
  Canvas canvas;
  AppQELplim::drawOutfit(canvas.g, 3, 0, 0, 0);
  AppQELplim::drawOutfit(canvas.g, 2, 0, 0, 1);
  AppQELplim::drawOutfit(canvas.g, 120, 0, 0, 0);  // no record
  g.load(1);
  auto record = AppQELplim::_outfits[0];
  // A frame time of 0 holds frame 0 rather than dividing by zero.
  record[of::REC_FRAME_TIME] = 0;
  // Drawn at row 30 on purpose: the loop at the end requires rows 0 to 29 to be black, and this
  // cell must stay out of them.
  AppQELplim::drawOutfit(canvas.g, 0, 30, 30, 500);
  EXPECT_EQ(canvas.at(30, 30), cellColour(0x100000, 0));
  // The picture is 8 wide and a cell 16, so 8 / 16 leaves no whole column. The loop after it also
  // covers the draws made before loading, which were aimed at the same corner.
  AppQELplim::drawOutfit(canvas.g, 6, 0, 0, 0);
  for (int i = 0; i < 64 * 30; ++i) ASSERT_EQ(canvas.image->pixels[i] & 0xFFFFFF, 0u) << i;
}

TEST(DrawOutfit, APictureOfTheCellSizeOrWithoutACellSizeIsDrawnWhole) {
  OutfitGame g(kDrawArt);
  g.load(1);
  // 6 x 8 for an 8 x 6 outfit: the whole picture, by the bottom-right anchor.
  Canvas turned;
  AppQELplim::drawOutfit(turned.g, 7, 30, 30, 0);
  // Anchored by the picture's own 6 x 8 size, it covers x 24 to 29 and y 22 to 29. The outfit's 8
  // x 6 would have given x 22 to 29 and y 24 to 29, which these corners rule out.
  EXPECT_EQ(turned.at(24, 22), 0x900000u);
  EXPECT_EQ(turned.at(29, 29), 0x900000u);
  EXPECT_EQ(turned.at(23, 22), 0u);
  EXPECT_EQ(turned.at(30, 29), 0u);
  // A height of 0: never a sheet, so the whole 64 x 32 picture.
  AppQELplim::_outfits[3][of::REC_HEIGHT] = 0;
  Canvas whole;
  AppQELplim::drawOutfit(whole.g, 3, 0, 0, 5);
  EXPECT_EQ(whole.at(0, 0), cellColour(0x600000, 0));
  // The far corner belongs to cell 7, the last of the sheet, so the 5 passed as t chose no cell.
  EXPECT_EQ(whole.at(63, 31), cellColour(0x600000, 7));
}

}  // namespace
