#pragma once
// The game's fonts: glyph sheets rasterised with FreeType from free TTF
// faces, their width tables and the thirteen records of "/fnt".
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "contentc/Model.h"

namespace contentc {

struct GeneratedOutfit;

// One glyph outfit: a still outfit of one frame sheet whose cells are the
// glyphs, row by row; glyph g is cell g.
struct GlyphOutfit {
  int outfitId = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  int sheetWidth = 0;
  int sheetHeight = 0;
  int glyphCount = 0;
  std::vector<std::uint32_t> argb;  // 0xAARRGGBB, row by row
};

struct FontInfo {
  int type = 0;                  // record byte 0
  bool drawn = false;            // draws glyphs (bitmap, or the speech font)
  std::set<char16_t> available;  // characters it can show (glyph or blank)
  std::vector<int> drawnThrough; // the fonts that draw for it (itself, or 11 and 12)
  int lineHeight = 0;
  // Metrics of a font that measures (bitmap, or an alias of one): a
  // character's pen advance, the right edge of its drawn pixels from the pen
  // (outline and shadow included), and the span of the character tables
  // (outside it a character advances by outsideAdvance).
  std::map<char16_t, int> advance;
  std::map<char16_t, int> ink;
  int cellWidth = 0;
  int spanFirst = 0, spanLast = -1;
  int outsideAdvance = 0;
  // How far the widest glyph's ink runs past its advance: every character
  // of the span measures that much more, and the spacing after it takes it back.
  int overhang = 0;
};

struct CompiledFonts {
  std::vector<std::uint8_t> fnt;
  std::vector<GlyphOutfit> outfits;
  FontInfo fonts[13];
};

// Reads the font source (content/fonts/fonts.txt) and rasterises the faces
// found in faceDir. False with diagnostics on a fault.
bool compileFonts(const std::string& file, const std::string& text, const std::string& faceDir,
                  CompiledFonts& out, std::vector<Diagnostic>& diagnostics);

// Thirteen fixed-metric fonts without glyphs (height 10, every character 6
// wide): enough for a test bundle that lays text out but draws none.
std::vector<std::uint8_t> fixtureFonts();

// The glyph sheets as outfits for the outfit pipeline: still, anchored at
// the top left, one sheet of cells, loaded in every group.
std::vector<GeneratedOutfit> glyphOutfits(const CompiledFonts& fonts);

// Where the Debian fonts are installed.
constexpr const char* DEFAULT_FACE_DIR = "/usr/share/fonts/truetype/dejavu";

}  // namespace contentc
