#pragma once
// The outfit pipeline: art sources (content/art/*.art) describe every
// outfit (id, name, groups, anchor, size, frames or image references and the
// drawing), the pictures are drawn with Cairo or rendered from SVG with
// librsvg, and the result is "/outfits", "/images" and the outfits' resource
// group masks (table DB_OUTFIT_GROUPS of "/db").
//
// An art source, one statement a line ('#' starts a comment):
//   outfit ID[-LAST] NAME        starts an outfit (a range: one per id,
//                                the painter sees the index from 0)
//     groups G[+G...]            basic menu game outro high-scores
//                                district0..3 district(the range's
//                                district: index & 3) training other-modes,
//                                or a number
//     anchor A                   center top-left top bottom left right
//                                bottom-left ... or a number
//     size W H                   cell size (also the box of alignment)
//     offset X Y
//     cells N [columns C]        a still outfit: one sheet of N cells
//     frames N time MS           an animated one: frame f shows cell f
//     frames N tens T            the same, the time written in tens of ms
//     frame CELL TRANSFORM DX DY an explicit frame (animated)
//     refs NAME...               still, one image reference per picture
//     draw PAINTER [key=value...] | svg FILE
//   picture NAME size W H        a picture for refs (then draw or svg)
//   file NAME size W H           a picture of its own in the bundle, a PNG
//                                 file of that name (then draw or svg)
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "contentc/Bundle.h"
#include "contentc/Model.h"

namespace contentc {

struct DrawSpec {
  Location where;
  std::string painter;  // empty with svg
  std::map<std::string, std::string> params;
  std::string svgFile;  // resolved path
};

struct PictureDef {
  Location where;
  std::string name;
  int width = 0;
  int height = 0;
  int cells = 1;
  int columns = 0;
  bool file = false;  // a bundle file of its own, not a block of "/images"
  DrawSpec draw;
};

struct OutfitFrame {
  int reference = 0;
  int transform = 0;
  int dx = 0;
  int dy = 0;
};

struct OutfitDef {
  Location where;
  int id = -1;
  int index = 0;  // within its range
  std::string name;
  std::int64_t groups = 0;
  int anchor = 3;
  int frameTimeMs = 0;
  bool frameTimeTens = false;  // written in tens of ms even when short
  int xOffset = 0;
  int yOffset = 0;
  int width = 0;
  int height = 0;
  std::vector<OutfitFrame> frames;
  // The pictures behind its image references, in order: one sheet, or one
  // per named picture.
  std::vector<std::string> refs;
  PictureDef sheet;  // when refs is empty
};

struct DrawnPicture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // 0xAARRGGBB
  std::vector<std::uint8_t> png;
};

struct CompiledArt {
  std::vector<OutfitDef> outfits;  // by id
  std::vector<DrawnPicture> pictures;  // in block order
  std::vector<std::uint8_t> outfitsFile;
  std::vector<std::uint8_t> imagesFile;
  std::vector<DrawnPicture> files;  // written as bundle files of their names
  TableDef groups;  // DB_OUTFIT_GROUPS, one row per slot
  std::vector<Diagnostic> diagnostics;
  bool ok() const { return diagnostics.empty(); }
};

// An outfit whose sheet another part of the compiler has drawn already (the
// bitmap fonts' glyph sheets): id, groups, anchor, size and cells in the
// outfit, the pixels in the picture.
struct GeneratedOutfit {
  OutfitDef outfit;
  DrawnPicture picture;
};

struct ArtOptions {
  // The real content: every outfit the game names must be there, with the
  // cells its painters need and a group mask.
  bool complete = false;
  std::string baseDir;  // where svg files are found
  std::vector<GeneratedOutfit> generated;
};

CompiledArt compileArt(const std::vector<SourceText>& sources, const ArtOptions& options);

// Every "*.art" file of dir, in name order; empty when there is none.
bool readArtSources(const std::string& dir, std::vector<SourceText>& sources, std::vector<Diagnostic>& diagnostics);

// One picture of every outfit's cells with their ids, for review.
std::vector<std::uint8_t> drawContactSheet(const CompiledArt& art);

}  // namespace contentc
