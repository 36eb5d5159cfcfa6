/*
 * Compiles the text description of the game's fonts into the binary font file, the glyph sheets
 * and the metrics used for measuring text. compileFonts parses and cross-checks the lines, has
 * rasterise draw a sheet for each bitmap font through FreeType, then writes the character sets
 * followed by the font records. The parts are tied together by position: the per-character lists
 * follow the sorted character list, and the byte tables follow one shared list of ranges. Problems
 * are collected as diagnostics, and the drawing starts only if parsing added none. glyphOutfits
 * later wraps the finished sheets as outfits with pictures.
 */
#include "contentc/Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <map>
#include <sstream>

#include "contentc/Numbers.h"
#include "contentc/Outfits.h"
#include "defaultpkg/formats/FontFormat.h"

namespace contentc {

namespace ff = defaultpkg::fontformat;

namespace {

// Sheets have this many columns even when fewer glyphs are drawn. The placing of cells in
// rasterise and the column count given out by glyphOutfits both rely on it.
constexpr int SHEET_COLUMNS = 16;

// Serves outline and shadow alike: an outline uses the radius, a shadow the offsets. The flag is
// set only once the whole setting has parsed, so a layer that was not given stays off.
struct Layer {
  std::uint32_t colour = 0;
  int radius = 0;  // outline thickness
  int dx = 0, dy = 0;  // shadow offset
  bool on = false;
};

// One parsed "font" line. The -1 defaults stand for "not given"; for the outfit that value fails
// the free-id check, so a bitmap font has to name one.
struct Spec {
  Location where;
  int id = -1;
  std::string kind;  // bitmap, alias, fixed
  std::string face;
  int size = 0;
  std::uint32_t fill = 0xFFFFFF;
  Layer outline, shadow;
  int outfit = -1;
  int gap = 0;  // bottom pad: extra line spacing
  int alias = -1;
  int fixed[4] = {0, 0, 0, 0};
};

// A copy of what FreeType rendered, needed because the face's glyph slot is reused by the next
// load. Not present means the face lacks the character; present with no pixels is a blank such as
// the space, which still advances.
struct Glyph {
  int left = 0, top = 0, width = 0, rows = 0, advance = 0;
  bool present = false;
  std::vector<std::uint8_t> alpha;
};

void put16(std::vector<std::uint8_t>& b, int v) {
  b.push_back(static_cast<std::uint8_t>(v >> 8 & 0xFF));
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

// One range table: the given ranges, one byte per character from `value`.
template <class F>
void putTable(std::vector<std::uint8_t>& b, const std::vector<std::pair<int, int>>& ranges, F value) {
  // The total comes first, then the number of ranges, then each range with its bytes. Ranges
  // 32-126 and 160-255 give a total of 95 + 96 = 191. Tables written from the same ranges
  // therefore line up byte for byte.
  int total = 0;
  for (auto [first, last] : ranges) total += last - first + 1;
  put16(b, total);
  b.push_back(static_cast<std::uint8_t>(ranges.size()));
  for (auto [first, last] : ranges) {
    put16(b, first);
    put16(b, last);
    for (int c = first; c <= last; ++c) b.push_back(static_cast<std::uint8_t>(value(c)));
  }
}

bool parseColour(const std::string& s, std::uint32_t& out) {
  // The length test insists on exactly six digits, so a short form is refused. The output is left
  // alone on failure, which keeps the default fill.
  std::optional<long long> v = s.size() == 6 ? readWhole(s, NumberForm::Hex) : std::nullopt;
  if (!v) return false;
  out = static_cast<std::uint32_t>(*v);
  return true;
}

// "RRGGBB:R" or "RRGGBB:R,DX,DY"
bool parseLayer(const std::string& s, Layer& layer, bool shadow) {
  std::size_t colon = s.find(':');
  if (colon == std::string::npos || !parseColour(s.substr(0, colon), layer.colour)) return false;
  const std::string rest = s.substr(colon + 1);
  // A shadow takes two offsets after the colon, so "202020:1,2" means one pixel right and two
  // down. An outline takes one number, its radius. The limit of 4 bounds how much either can
  // enlarge the cells.
  if (shadow) {
    std::size_t comma = rest.find(',');
    if (comma == std::string::npos) return false;
    std::optional<long long> dx = readWhole(rest.substr(0, comma)), dy = readWhole(rest.substr(comma + 1));
    if (!dx || !dy || std::abs(*dx) > 4 || std::abs(*dy) > 4) return false;
    layer.dx = static_cast<int>(*dx);
    layer.dy = static_cast<int>(*dy);
  } else {
    std::optional<long long> radius = readWhole(rest);
    if (!radius || *radius < 0 || *radius > 4) return false;
    layer.radius = static_cast<int>(*radius);
  }
  layer.on = true;
  return true;
}

// Source-over of a straight-alpha colour onto a straight-alpha pixel.
void blend(std::uint32_t& dst, std::uint32_t colour, int a) {
  if (a <= 0) return;
  int da = static_cast<int>(dst >> 24);
  // The new coverage plus what the old pixel still shows through it: 128 over 128 gives 128 + 63 =
  // 191.
  int oa = a + da * (255 - a) / 255;
  if (oa == 0) return;
  auto mix = [&](int shift) {
    int s = static_cast<int>(colour >> shift & 0xFF);
    int d = static_cast<int>(dst >> shift & 0xFF);
    // Colours are stored without alpha multiplied in, so both sides are weighted by their alpha
    // and the sum is divided by the resulting one. White at alpha 128 over opaque black gives 255
    // * 128 / 255 = 128.
    return (s * a + d * da * (255 - a) / 255) / oa;
  };
  dst = static_cast<std::uint32_t>(oa) << 24 | static_cast<std::uint32_t>(mix(16)) << 16 |
        static_cast<std::uint32_t>(mix(8)) << 8 | static_cast<std::uint32_t>(mix(0));
}

// Grows a coverage mask by taking, for each pixel, the strongest weighted neighbour within the
// radius. It reads the input and writes a separate buffer, so the growth does not feed on itself.
// Nothing is drawn outside the cell, so the caller must have left the margin already. Radius 0
// gives the mask back unchanged.
std::vector<std::uint8_t> dilate(const std::vector<std::uint8_t>& a, int w, int h, int r) {
  if (r == 0) return a;
  std::vector<std::uint8_t> out(a.size(), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int best = 0;
      for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
          int yy = y + dy, xx = x + dx;
          if (yy < 0 || yy >= h || xx < 0 || xx >= w) continue;
          // A round pen: corners of the square count by how near they are.
          double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
          // Full weight up to half a pixel inside the radius, fading to nothing half a pixel
          // beyond it. With radius 2, the offset (2,0) weighs 0.5, (2,1) about 0.26 and (2,2)
          // nothing.
          double k = std::clamp(r + 0.5 - d, 0.0, 1.0);
          best = std::max(best, static_cast<int>(a[yy * w + xx] * k));
        }
      }
      out[y * w + x] = static_cast<std::uint8_t>(best);
    }
  }
  return out;
}

// The drawing of one bitmap font. The three lists have one entry per character, in the order of
// the character list given to rasterise, including characters the face lacks; compileFonts indexes
// them by that position.
struct Rasterised {
  int cellWidth = 0, cellHeight = 0, baseline = 0;
  // How far the widest-reaching glyph's ink (outline and shadow included)
  // runs past its pen advance.
  int overhang = 0;
  std::vector<int> glyphOf;  // per character of the set: glyph value
  std::vector<int> advance;  // per character of the set
  std::vector<int> ink;      // per character: right edge of its drawn pixels from the pen
  GlyphOutfit sheet;
};

// Works in two passes: the first renders the characters and finds their extents, the second
// composes them into cells of one common size. The size must be known before any cell is drawn,
// which is why the glyphs are kept in between. Returns false after adding a diagnostic.
bool rasterise(FT_Library library, const Spec& spec, const std::string& faceDir,
               const std::vector<int>& chars, Rasterised& out, std::vector<Diagnostic>& d) {
  FT_Face face = nullptr;
  std::string path = faceDir + "/" + spec.face;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    d.push_back(Diagnostic{spec.where, "cannot open the face " + path});
    return false;
  }
  // A width of 0 tells FreeType to use the height for both. The metrics then come in 64ths of a
  // pixel, and the descender is negative below the baseline: -250 shifts down to -4 and is turned
  // into 4 rows.
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(spec.size));
  int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  int descender = static_cast<int>(-(face->size->metrics.descender >> 6));
  std::vector<Glyph> glyphs(chars.size());
  int minLeft = 0, maxRight = 0, maxAdvance = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    Glyph& g = glyphs[i];
    FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(chars[i]));
    // Index 0 is FreeType's answer for a character the face does not have. The glyph stays not
    // present and is marked undefined below, without stopping the font.
    if (index == 0) continue;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
      continue;
    }
    FT_GlyphSlot slot = face->glyph;
    g.present = true;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(slot->bitmap.width);
    g.rows = static_cast<int>(slot->bitmap.rows);
    // Adding half a pixel rounds to the nearest whole one: 500 / 64 is about 7.8 and becomes 8.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.alpha.resize(static_cast<std::size_t>(g.width * g.rows));
    for (int y = 0; y < g.rows; ++y) {
      // Copied pixel by pixel because a FreeType row can be longer than the glyph is wide; the
      // pitch, not the width, leads to the next row.
      for (int x = 0; x < g.width; ++x) g.alpha[y * g.width + x] = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
    }
    minLeft = std::min(minLeft, g.left);
    maxRight = std::max(maxRight, g.left + g.width);
    maxAdvance = std::max(maxAdvance, g.advance);
  }
  FT_Done_Face(face);

  // Cell geometry. The pen origin is moved right by the outline and by the furthest reach to the
  // left. With radius 2, least left -1, greatest right 10 and shadow 1, the origin is 3 and the
  // width 3 + 10 + 2 + 1 = 16, or the widest advance if that is larger.
  int r = spec.outline.on ? spec.outline.radius : 0;
  int sx = spec.shadow.on ? std::max(spec.shadow.dx, 0) : 0;
  int sy = spec.shadow.on ? std::max(spec.shadow.dy, 0) : 0;
  int originX = r + (-minLeft);
  out.cellWidth = std::max(originX + maxRight + r + sx, maxAdvance);
  out.baseline = r + ascender;
  out.cellHeight = r + ascender + descender + r + sy;
  if (out.cellWidth > 255 || out.cellHeight > 255) {
    d.push_back(Diagnostic{spec.where, "the glyph cells are larger than 255 pixels"});
    return false;
  }
  // Only glyphs with pixels take a cell, so blanks and missing characters do not count towards the
  // limit.
  int drawnCount = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (glyphs[i].present && glyphs[i].width > 0 && glyphs[i].rows > 0) ++drawnCount;
  }
  if (drawnCount > ff::MAX_GLYPHS) {
    d.push_back(Diagnostic{spec.where, "a font holds at most 128 glyphs"});
    return false;
  }
  // Rounds up: 17 glyphs need two rows. The sheet below keeps at least one row, so a font that
  // draws nothing still has a picture with a size.
  int rows = (drawnCount + SHEET_COLUMNS - 1) / SHEET_COLUMNS;
  GlyphOutfit& sheet = out.sheet;
  sheet.outfitId = spec.outfit;
  sheet.cellWidth = out.cellWidth;
  sheet.cellHeight = out.cellHeight;
  sheet.sheetWidth = out.cellWidth * SHEET_COLUMNS;
  sheet.sheetHeight = out.cellHeight * std::max(rows, 1);
  sheet.argb.assign(static_cast<std::size_t>(sheet.sheetWidth * sheet.sheetHeight), 0);

  int cw = out.cellWidth, chh = out.cellHeight;
  // The next free cell, which is also the glyph value stored for the character, so the two cannot
  // drift apart.
  int next = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const Glyph& g = glyphs[i];
    // Outline thickness widens the pen step a little, so outlines of
    // neighbours touch without covering each other.
    int advance = g.present ? g.advance + (r >= 2 ? 1 : 0) : 0;
    // Pushed before the early exits below, so that missing and blank characters keep their place
    // in the lists.
    out.advance.push_back(advance);
    out.ink.push_back(g.present && g.width > 0 && g.rows > 0 ? originX + g.left + g.width + r + sx : 0);
    if (!g.present) {
      out.glyphOf.push_back(ff::GLYPH_UNDEFINED);
      continue;
    }
    if (g.width == 0 || g.rows == 0) {
      out.glyphOf.push_back(ff::GLYPH_NONE);  // a blank: advances, draws nothing
      continue;
    }
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(cw * chh), 0);
    // FreeType counts the top upwards from the baseline, while cell rows count down: baseline 14
    // and top 10 start the glyph at row 4.
    int ox = originX + g.left, oy = out.baseline - g.top;
    for (int y = 0; y < g.rows; ++y) {
      for (int x = 0; x < g.width; ++x) {
        int xx = ox + x, yy = oy + y;
        // The cell height comes from the face's ascender and descender, not from the glyphs
        // themselves, so a glyph reaching past them is clipped here instead of being written
        // outside the mask.
        if (xx >= 0 && xx < cw && yy >= 0 && yy < chh) mask[yy * cw + xx] = g.alpha[y * g.width + x];
      }
    }
    std::vector<std::uint8_t> edge = dilate(mask, cw, chh, r);
    std::vector<std::uint32_t> cell(static_cast<std::size_t>(cw * chh), 0);
    // The shadow goes down first for the whole cell, since blend lays each colour over what is
    // there. It is cast from the widened mask, so it follows the outline too, at three quarters
    // strength: 255 becomes 191.
    if (spec.shadow.on) {
      for (int y = 0; y < chh; ++y) {
        for (int x = 0; x < cw; ++x) {
          int xx = x - spec.shadow.dx, yy = y - spec.shadow.dy;
          if (xx >= 0 && xx < cw && yy >= 0 && yy < chh) {
            blend(cell[y * cw + x], spec.shadow.colour, edge[yy * cw + xx] * 3 / 4);
          }
        }
      }
    }
    for (int k = 0; k < cw * chh; ++k) {
      // The outline covers the glyph's inside as well; the fill then goes on top with the original
      // mask, which leaves the outline visible around it and under its soft edges.
      if (r > 0) blend(cell[k], spec.outline.colour, edge[k]);
      blend(cell[k], spec.fill, mask[k]);
    }
    // Searches from the right edge back to the advance for the last column with any ink. Advance
    // 10 and ink in column 12 give an overhang of 12 + 1 - 10 = 3. A glyph that ends within its
    // advance adds nothing, and the font keeps the largest value found.
    for (int x = cw - 1; x >= advance; --x) {
      bool inked = false;
      for (int y = 0; y < chh && !inked; ++y) inked = (cell[y * cw + x] >> 24) != 0;
      if (inked) {
        out.overhang = std::max(out.overhang, x + 1 - advance);
        break;
      }
    }
    // Cells fill the sheet row by row: with cells of 16 by 20, glyph 18 lands in column 2 of row
    // 1, at pixel 32, 20.
    int cx = next % SHEET_COLUMNS * cw, cy = next / SHEET_COLUMNS * chh;
    for (int y = 0; y < chh; ++y) {
      for (int x = 0; x < cw; ++x) sheet.argb[(cy + y) * sheet.sheetWidth + cx + x] = cell[y * cw + x];
    }
    out.glyphOf.push_back(next++);
  }
  sheet.glyphCount = next;
  return true;
}

// Joins neighbouring characters into ranges: 65, 66, 67, 97 become 65-67 and 97-97. The input must
// be sorted and free of duplicates, as a repeated character would open a range of its own.
std::vector<std::pair<int, int>> rangesOf(const std::vector<int>& chars) {
  std::vector<std::pair<int, int>> ranges;
  for (int c : chars) {
    if (!ranges.empty() && ranges.back().second + 1 == c) {
      ranges.back().second = c;
    } else {
      ranges.push_back({c, c});
    }
  }
  return ranges;
}

}  // namespace

std::vector<GeneratedOutfit> glyphOutfits(const CompiledFonts& fonts) {
  std::vector<GeneratedOutfit> out;
  for (const GlyphOutfit& g : fonts.outfits) {
    GeneratedOutfit p;
    p.outfit.where = Location{"content/fonts/fonts.txt", 0};
    p.outfit.id = g.outfitId;
    p.outfit.name = "glyphs " + std::to_string(g.outfitId);
    // Text is shown in every run, the closing screens included.
    p.outfit.groups = 1 | 8;
    p.outfit.anchor = 20;
    p.outfit.width = g.cellWidth;
    p.outfit.height = g.cellHeight;
    p.outfit.sheet.where = p.outfit.where;
    p.outfit.sheet.name = "glyph sheet " + std::to_string(g.outfitId);
    p.outfit.sheet.width = g.cellWidth;
    p.outfit.sheet.height = g.cellHeight;
    // At least one cell, to match the single row rasterise keeps for a font without drawn glyphs.
    p.outfit.sheet.cells = std::max(g.glyphCount, 1);
    p.outfit.sheet.columns = SHEET_COLUMNS;
    // Picture and sheet carry the same name, which holds the outfit id, so keep both derived from
    // one place.
    p.picture.name = p.outfit.sheet.name;
    p.picture.width = g.sheetWidth;
    p.picture.height = g.sheetHeight;
    p.picture.argb = g.argb;
    out.push_back(std::move(p));
  }
  return out;
}

// Builds a small font file without drawing anything: every font is a fixed one with height 10,
// baseline 8 and advances of 6, so neither character sets nor glyph sheets are needed.
std::vector<std::uint8_t> fixtureFonts() {
  std::vector<std::uint8_t> b = {0, 0, 0, 0};  // header, no character sets
  b.push_back(ff::FONT_COUNT);
  for (int f = 0; f < ff::FONT_COUNT; ++f) {
    b.push_back(0);
    b.push_back(0);
    // The record length, equal to the number of values in the list below; the two must change
    // together.
    put16(b, 7);
    for (int v : {ff::TYPE_CUSTOM, ff::CUSTOM_FIXED, 0, 10, 8, 6, 6}) b.push_back(static_cast<std::uint8_t>(v));
  }
  return b;
}

// On failure the diagnostics tell why, and the output may be partly filled, because some checks
// run while the records are being written. Callers should use it only when this returns true.
bool compileFonts(const std::string& file, const std::string& text, const std::string& faceDir,
                  CompiledFonts& out, std::vector<Diagnostic>& d) {
  // The list may already hold messages from earlier work, so success is judged by whether it grew,
  // not by whether it is empty.
  std::size_t before = d.size();
  std::vector<int> chars;
  std::vector<int> undefinedChars;  // in the tables, marked as having no glyph
  std::map<int, Spec> specs;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    Location where{file, number};
    std::size_t hash = line.find('#');
    // Everything from "#" on is a comment, which is also why colours are written without that
    // sign.
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    // Only records the message; each caller decides whether to go on. That way one run can report
    // several mistakes.
    auto fail = [&](const std::string& m) { d.push_back(Diagnostic{where, m}); };
    if (w[0] == "chars" || w[0] == "undefined") {
      std::vector<int>& into = w[0] == "chars" ? chars : undefinedChars;
      for (std::size_t i = 1; i < w.size(); ++i) {
        // A character never takes a sign, so "-" only joins a range.
        const std::size_t dash = w[i].find('-');
        std::optional<long long> a = readWhole(w[i].substr(0, dash));
        // "48-57" gives 48 and 57; a word without a dash, such as "65", is a range of one.
        std::optional<long long> z = dash == std::string::npos ? a : readWhole(w[i].substr(dash + 1));
        if (!a) {
          fail("bad character \"" + w[i] + "\"");
          continue;
        }
        // Catches "65--70", where the second part would otherwise read as a signed number. For a
        // word ending in a dash the index is the string's length, where std::string yields a null
        // character.
        if (!z || (dash != std::string::npos && w[i][dash + 1] == '-')) {
          fail("bad range \"" + w[i] + "\"");
          continue;
        }
        if (*a < 32 || *z < *a || *z > ff::MAX_CHAR) {
          fail("characters lie between 32 and 32767");
          continue;
        }
        for (int c = static_cast<int>(*a); c <= *z; ++c) into.push_back(c);
      }
      continue;
    }
    if (w[0] != "font" || w.size() < 3) {
      fail("expected \"font ID KIND ...\", \"chars ...\" or \"undefined ...\"");
      continue;
    }
    Spec s;
    s.where = where;
    std::optional<long long> id = readWhole(w[1]);
    s.id = id && *id >= 0 && *id < ff::FONT_COUNT ? static_cast<int>(*id) : -1;
    s.kind = w[2];
    // A repeated id is reported and skipped, so the first definition stays.
    if (s.id < 0 || specs.count(s.id)) {
      fail("a font id is 0 to 12 and given once");
      continue;
    }
    if (s.kind == "alias" && w.size() == 4) {
      std::optional<long long> alias = readWhole(w[3]);
      s.alias = alias && *alias >= 0 && *alias < ff::FONT_COUNT ? static_cast<int>(*alias) : -1;
      if (s.alias < 0 || s.alias >= ff::FONT_COUNT || s.alias == s.id) fail("an alias names another font 0 to 12");
    } else if (s.kind == "fixed" && w.size() == 7) {
      // Each metric is one byte of the font record.
      static const char* const kMetric[] = {"a fixed height", "a fixed baseline", "a fixed first advance",
                                            "a fixed next advance"};
      for (int k = 0; k < 4; ++k) {
        std::string error;
        if (std::optional<long long> v = readWhole(w[3 + k], 0, 255, kMetric[k], error)) {
          s.fixed[k] = static_cast<int>(*v);
        } else {
          fail(error);
        }
      }
    } else if (s.kind == "bitmap" && w.size() >= 5) {
      s.face = w[3];
      std::optional<long long> size = readWhole(w[4]);
      // 0 lies outside the accepted sizes and so marks a bad one.
      s.size = size && *size >= 6 && *size <= 64 ? static_cast<int>(*size) : 0;
      if (s.size == 0) fail("a face size is 6 to 64 pixels");
      for (std::size_t i = 5; i < w.size(); ++i) {
        std::size_t eq = w[i].find('=');
        std::string key = w[i].substr(0, eq), value = eq == std::string::npos ? "" : w[i].substr(eq + 1);
        bool ok = true;
        if (key == "fill") {
          ok = parseColour(value, s.fill);
        } else if (key == "outline") {
          ok = parseLayer(value, s.outline, false);
        } else if (key == "shadow") {
          ok = parseLayer(value, s.shadow, true);
        } else if (key == "outfit") {
          // Which ids are free is checked below; here only that it is an id.
          std::optional<long long> outfit = readWhole(value);
          ok = outfit && *outfit >= 0 && *outfit <= 255;
          if (ok) s.outfit = static_cast<int>(*outfit);
        } else if (key == "gap") {
          std::optional<long long> gap = readWhole(value);
          ok = gap && *gap >= 0 && *gap <= 20;
          if (ok) s.gap = static_cast<int>(*gap);
        } else {
          ok = false;
        }
        if (!ok) fail("bad font setting \"" + w[i] + "\"");
      }
      // A line without an outfit setting still has -1 here and is reported by the same test.
      static const std::set<int> freeIds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 101, 111, 142, 143, 166, 167};
      if (!freeIds.count(s.outfit)) fail("a glyph outfit takes one of the free outfit ids");
    } else {
      fail("expected \"font ID bitmap FACE SIZE ...\", \"font ID alias TARGET\" or \"font ID fixed H B W A\"");
      continue;
    }
    // Stored even if a setting was bad, so the check for undefined fonts does not add a second,
    // misleading message. The recorded diagnostic still stops the compile.
    specs[s.id] = s;
  }
  // Ranges given in the source may overlap or come in any order; rangesOf and the position-based
  // lists need them sorted and unique.
  std::sort(chars.begin(), chars.end());
  chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
  // The tables also hold the characters marked undefined, so that a text
  // using one is drawn as red boxes and reported by the string check
  // instead of passing as a blank.
  std::set<int> drawnChars(chars.begin(), chars.end());
  std::vector<int> tableChars = chars;
  for (int c : undefinedChars) {
    // A character listed both ways counts as drawn.
    if (!drawnChars.count(c)) tableChars.push_back(c);
  }
  std::sort(tableChars.begin(), tableChars.end());
  tableChars.erase(std::unique(tableChars.begin(), tableChars.end()), tableChars.end());
  std::vector<std::pair<int, int>> ranges = rangesOf(tableChars);
  if (chars.empty()) d.push_back(Diagnostic{Location{file, 0}, "no \"chars\" line"});
  if (ranges.size() > static_cast<std::size_t>(ff::MAX_RANGES)) {
    d.push_back(Diagnostic{Location{file, 0}, "the character set needs more than 8 ranges"});
  }
  std::set<int> outfitIds;
  std::vector<int> undefined;
  for (int f = 0; f < ff::FONT_COUNT; ++f) {
    if (!specs.count(f)) undefined.push_back(f);
  }
  if (!undefined.empty()) {
    d.push_back(Diagnostic{Location{file, 0}, (undefined.size() == 1 ? "font " : "fonts ") + idRuns(undefined) +
                                                  (undefined.size() == 1 ? " is" : " are") + " not defined"});
  }
  for (int f = 0; f < ff::FONT_COUNT; ++f) {
    if (!specs.count(f)) continue;
    const Spec& s = specs[f];
    // Since the target must be a bitmap font, aliases cannot form chains or loops, and the metrics
    // can be copied in one step later. The test for existence comes first because indexing the map
    // would create the missing font.
    if (s.kind == "alias" && specs.count(s.alias) && specs[s.alias].kind != "bitmap") {
      d.push_back(Diagnostic{s.where, "an alias names a bitmap font"});
    }
    if (s.kind == "bitmap" && !outfitIds.insert(s.outfit).second) {
      d.push_back(Diagnostic{s.where, "two fonts share a glyph outfit"});
    }
  }
  // Past this point every font id has a definition and the ranges are not empty; the indexing by
  // id and the use of the first and last range below depend on that.
  if (d.size() != before) return false;

  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    d.push_back(Diagnostic{Location{file, 0}, "FreeType does not start"});
    return false;
  }
  std::map<int, Rasterised> raster;
  for (auto& [f, s] : specs) {
    if (s.kind != "bitmap") continue;
    if (!rasterise(library, s, faceDir, chars, raster[f], d)) {
      FT_Done_FreeType(library);
      return false;
    }
  }
  FT_Done_FreeType(library);

  std::vector<std::uint8_t>& b = out.fnt;
  b = {'F', 'N', 'T'};
  // One set per bitmap font, so each keeps its own glyph numbers.
  std::vector<int> bitmapFonts;
  // The map is ordered by id, so a font's set number is its rank among the bitmap fonts. If fonts
  // 2, 5 and 11 are bitmaps, font 11 uses set 2.
  for (auto& [f, s] : specs) {
    if (s.kind == "bitmap") bitmapFonts.push_back(f);
  }
  b.push_back(static_cast<std::uint8_t>(bitmapFonts.size()));
  std::map<int, int> setOf;
  for (std::size_t k = 0; k < bitmapFonts.size(); ++k) {
    const Rasterised& r = raster[bitmapFonts[k]];
    setOf[bitmapFonts[k]] = static_cast<int>(k);
    b.push_back(0);
    b.push_back(0);
    std::map<int, int> glyphOf;
    // The whole table starts as undefined and the drawn characters then overwrite their entries.
    // In the reverse order every glyph would be lost.
    for (int c : tableChars) glyphOf[c] = ff::GLYPH_UNDEFINED;
    for (std::size_t i = 0; i < chars.size(); ++i) glyphOf[chars[i]] = r.glyphOf[i];
    putTable(b, ranges, [&](int c) { return glyphOf[c]; });
    // Accents: the same ranges, none drawn.
    putTable(b, ranges, [](int) { return -1; });
    b.push_back(0);  // no language overrides
  }
  b.push_back(ff::FONT_COUNT);
  for (int f = 0; f < ff::FONT_COUNT; ++f) {
    const Spec& s = specs[f];
    std::vector<std::uint8_t> rec;
    FontInfo& info = out.fonts[f];
    if (s.kind == "bitmap") {
      const Rasterised& r = raster[f];
      // The position found in the character list also indexes the advances. Without a space in the
      // set, the full cell width takes its place.
      auto blank = std::find(chars.begin(), chars.end(), ' ');
      int space = blank == chars.end() ? r.cellWidth : r.advance[blank - chars.begin()];
      // A character measures its advance plus the overhang, and the
      // spacing after it takes the overhang back: the pen moves by the
      // advance, while the last character of a text counts its whole ink,
      // so text placed by its width (right-aligned, centred) is not cut.
      // The highlight font is measured by nobody (the speech font measures
      // as 11) and draws each highlighted word as a piece of its own, after
      // which the plain text starts at the piece's pen: the word must end at
      // its last advance, or the space after it grows by the overhang.
      int base = r.cellWidth - (f == ff::FONT_SPEECH_HIGHLIGHT ? 0 : r.overhang);
      // With a cell of 16 and an overhang of 3, an ordinary font records 13 and the highlight font
      // 16.
      if (base < 0 || base > 127) {
        d.push_back(Diagnostic{s.where, "the glyph cells are wider than 127 pixels"});
        return false;
      }
      // The outfit id is stored low byte first, unlike the numbers written by put16. The baseline
      // minus the cell height is negative and goes in as a signed byte: 14 - 20 = -6 is stored as
      // 250.
      rec = {ff::TYPE_BITMAP,
             static_cast<std::uint8_t>(base),
             static_cast<std::uint8_t>(space),
             0,
             static_cast<std::uint8_t>(s.gap),
             static_cast<std::uint8_t>(static_cast<std::int8_t>(r.baseline - r.cellHeight)),
             0,
             static_cast<std::uint8_t>(s.outfit & 0xFF),
             static_cast<std::uint8_t>(s.outfit >> 8),
             0,
             static_cast<std::uint8_t>(s.outfit & 0xFF),
             static_cast<std::uint8_t>(s.outfit >> 8),
             1,
             static_cast<std::uint8_t>(setOf[f])};
      info.type = ff::TYPE_BITMAP;
      info.drawn = true;
      info.drawnThrough = {f};
      info.lineHeight = r.cellHeight + s.gap;
      info.cellWidth = r.cellWidth;
      info.spanFirst = ranges.front().first;
      info.spanLast = ranges.back().second;
      info.outsideAdvance = space;
      info.overhang = r.cellWidth - base;  // as the record measures it
      // Characters marked undefined are measured by the full cell; the loop below then puts the
      // real advances over the others, so this one must come first.
      for (int c : tableChars) info.advance[static_cast<char16_t>(c)] = r.cellWidth;
      for (std::size_t i = 0; i < chars.size(); ++i) {
        info.advance[static_cast<char16_t>(chars[i])] = r.advance[i];
        info.ink[static_cast<char16_t>(chars[i])] = r.ink[i];
        // Blanks count as available, since they have an advance; characters the face lacks do not.
        if (r.glyphOf[i] != ff::GLYPH_UNDEFINED) info.available.insert(static_cast<char16_t>(chars[i]));
        if (r.advance[i] > 127) {
          d.push_back(Diagnostic{s.where, "a character advances more than 127 pixels"});
          return false;
        }
      }
      GlyphOutfit o = r.sheet;
      out.outfits.push_back(o);
    } else if (s.kind == "alias") {
      rec = {ff::TYPE_CUSTOM, ff::CUSTOM_ALIAS, static_cast<std::uint8_t>(s.alias), 0, 0, 0, 0};
      info.type = ff::TYPE_CUSTOM;
    } else {
      rec = {ff::TYPE_CUSTOM, ff::CUSTOM_FIXED, 0};
      for (int k = 0; k < 4; ++k) rec.push_back(static_cast<std::uint8_t>(s.fixed[k]));
      info.type = ff::TYPE_CUSTOM;
      info.lineHeight = s.fixed[0];
    }
    b.push_back(0);
    b.push_back(0);
    // The length covers the record alone. For a bitmap font the advance table follows after it and
    // is not included.
    put16(b, static_cast<int>(rec.size()));
    b.insert(b.end(), rec.begin(), rec.end());
    if (s.kind == "bitmap") {
      const Rasterised& r = raster[f];
      std::map<int, int> adv;
      for (int c : tableChars) adv[c] = r.cellWidth;  // an undefined one: its red box
      for (std::size_t i = 0; i < chars.size(); ++i) adv[chars[i]] = r.advance[i];
      putTable(b, ranges, [&](int c) { return adv[c]; });
    }
  }
  // Aliases take their target's metrics; the speech font draws through 11
  // and, for its highlighted words, 12.
  for (int f = 0; f < ff::FONT_COUNT; ++f) {
    const Spec& s = specs[f];
    // A pass of its own, because an alias may have a lower id than its target, whose metrics would
    // not be filled in yet during the loop above.
    if (s.kind != "alias") continue;
    FontInfo& info = out.fonts[f];
    const FontInfo& target = out.fonts[s.alias];
    info.lineHeight = target.lineHeight;
    info.cellWidth = target.cellWidth;
    info.spanFirst = target.spanFirst;
    info.spanLast = target.spanLast;
    info.outsideAdvance = target.outsideAdvance;
    info.overhang = target.overhang;
    info.advance = target.advance;
    info.ink = target.ink;
    if (f == ff::FONT_SPEECH) {
      info.drawn = true;
      info.drawnThrough = {ff::FONT_SPEECH_PLAIN, ff::FONT_SPEECH_HIGHLIGHT};
      // A speech text can switch between the two fonts, so a character counts as available only if
      // both have it.
      for (char16_t c : out.fonts[ff::FONT_SPEECH_PLAIN].available) {
        if (out.fonts[ff::FONT_SPEECH_HIGHLIGHT].available.count(c)) info.available.insert(c);
      }
    }
  }
  // The speech font measures with 11 and draws its highlights with 12, so
  // the two must agree on every width.
  if (specs[ff::FONT_SPEECH_PLAIN].kind == "bitmap" && specs[ff::FONT_SPEECH_HIGHLIGHT].kind == "bitmap") {
    const Rasterised& a = raster[ff::FONT_SPEECH_PLAIN];
    const Rasterised& c = raster[ff::FONT_SPEECH_HIGHLIGHT];
    // The advances compare entry by entry because both fonts were drawn from the same character
    // list. An outline of 1 in one font and 2 in the other already fails, as the thicker one adds
    // a pixel to each advance and two rows to the cell.
    if (a.advance != c.advance || a.overhang != c.overhang || a.cellWidth != c.cellWidth ||
        a.cellHeight != c.cellHeight ||
        specs[ff::FONT_SPEECH_PLAIN].gap != specs[ff::FONT_SPEECH_HIGHLIGHT].gap) {
      d.push_back(Diagnostic{specs[ff::FONT_SPEECH_HIGHLIGHT].where, "fonts 11 and 12 must share their metrics"});
      return false;
    }
  }
  return true;
}

}  // namespace contentc
