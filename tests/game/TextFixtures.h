#pragma once
// Hand-made text resources for the text tests: "/fnt" bytes built from a
// small description, and glyph outfits whose cells are solid colours.
#include <cstdint>
#include <string>
#include <vector>

#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "javax/microedition/lcdui/Image.h"

namespace texttest {

struct Range {
  int first;
  int last;
  std::vector<int> values;  // one per character; padded with the last value
};

struct Table {
  bool present = true;
  std::vector<Range> ranges;
};

struct Override {
  int c, glyph, accent;
};

struct Set {
  Table glyphs;
  Table accents{false, {}};
  std::vector<Override> overrides;  // language 0
};

struct FontEntry {
  std::vector<int> record;
  Table widths{false, {}};  // written when record[0] == 1 and record[12] == 1
};

struct FontFile {
  std::vector<Set> sets;
  std::vector<FontEntry> fonts;
  int fontCount = -1;  // -1: the number of fonts

  std::vector<std::uint8_t> bytes() const {
    std::vector<std::uint8_t> b = {'F', 'N', 'T', static_cast<std::uint8_t>(sets.size())};
    auto s16 = [&](int v) {
      b.push_back(static_cast<std::uint8_t>(v >> 8));
      b.push_back(static_cast<std::uint8_t>(v));
    };
    auto table = [&](const Table& t) {
      if (!t.present) return s16(0);
      int total = 0;
      for (const Range& r : t.ranges) total += r.last - r.first + 1;
      s16(total);
      b.push_back(static_cast<std::uint8_t>(t.ranges.size()));
      for (const Range& r : t.ranges) {
        s16(r.first);
        s16(r.last);
        for (int c = r.first; c <= r.last; ++c) {
          std::size_t i = static_cast<std::size_t>(c - r.first);
          b.push_back(static_cast<std::uint8_t>(i < r.values.size() ? r.values[i] : r.values.back()));
        }
      }
    };
    for (const Set& s : sets) {
      s16(0);
      table(s.glyphs);
      table(s.accents);
      b.push_back(static_cast<std::uint8_t>(s.overrides.size()));
      for (const Override& o : s.overrides) {
        s16(o.c);
        b.push_back(static_cast<std::uint8_t>(o.glyph));
        b.push_back(static_cast<std::uint8_t>(o.accent));
      }
    }
    b.push_back(static_cast<std::uint8_t>(fontCount < 0 ? static_cast<int>(fonts.size()) : fontCount));
    for (const FontEntry& f : fonts) {
      s16(0);
      s16(static_cast<int>(f.record.size()));
      for (int v : f.record) b.push_back(static_cast<std::uint8_t>(v));
      if (f.record.size() > 12 && f.record[0] == 1 && f.record[12] == 1) table(f.widths);
    }
    return b;
  }
};

// A bitmap record: advance, outside spacing, pads, baseline, glyph outfit,
// width-table flag, character set.
inline std::vector<int> bitmap(int advance, int outside, int top, int bottom, int baseline, int outfit, int widths,
                               int set) {
  return {1, advance, outside, top, bottom, baseline, 0, outfit & 0xFF, outfit >> 8, 0, outfit & 0xFF, outfit >> 8,
          widths, set};
}
inline std::vector<int> fixed(int height, int baseline, int first, int next) {
  return {2, 1, 0, height, baseline, first, next};
}
inline std::vector<int> alias(int target) { return {2, 0, target, 0, 0, 0, 0}; }

inline const char* parse(const std::vector<std::uint8_t>& b) {
  return defaultpkg::AppQELplim::_parseFonts(reinterpret_cast<const char*>(b.data()), static_cast<int>(b.size()));
}

// Outfit `id` as a still sheet of `count` cells of w x h, cell k filled with
// colours[k]; its image is image spec `spec`.
inline void installGlyphOutfit(int id, int spec, int w, int h, const std::vector<std::uint32_t>& colours) {
  using defaultpkg::AppQELplim;
  using com::kestrovane::memory::Array;
  int count = static_cast<int>(colours.size());
  Reference<javax::microedition::lcdui::Image> image = javax::microedition::lcdui::Image::createImage(w * count, h);
  Reference<javax::microedition::lcdui::Graphics> g = image->getGraphics();
  for (int k = 0; k < count; ++k) {
    g->setColor(static_cast<int>(colours[k] & 0xFFFFFF));
    g->fillRect(k * w, 0, w, h);
  }
  com::kestrovane::memory::ArrayReference<char> record(new Array<char>(13));
  const int bytes[13] = {0x7F, 0xFF, 20, 0, 0, 0, w, h, 0, 0, 1, spec >> 8, spec & 0xFF};
  for (int i = 0; i < 13; ++i) record[i] = static_cast<char>(bytes[i]);
  AppQELplim::_outfits[id] = record;
  if (!AppQELplim::_outfitImages || AppQELplim::_outfitImages->length <= spec) {
    com::kestrovane::memory::ArrayReference<Reference<javax::microedition::lcdui::Image>> images(
        new Array<Reference<javax::microedition::lcdui::Image>>(spec + 1));
    for (int i = 0; AppQELplim::_outfitImages && i < AppQELplim::_outfitImages->length; ++i) {
      images[i] = AppQELplim::_outfitImages[i];
    }
    AppQELplim::_outfitImages = images;
  }
  AppQELplim::_outfitImages[spec] = image;
}

inline Reference<java::lang::String> str(const char16_t* s) { return Reference<java::lang::String>(new java::lang::String(s)); }

inline std::u16string text(Reference<java::lang::String> s) {
  std::u16string out;
  for (int i = 0; s && i < s->length(); ++i) out += static_cast<char16_t>(s->charAt(i));
  return out;
}

// Fonts that draw: each of the thirteen a bitmap font over glyph outfit
// 1 + f, ' ' to '~' each a 5 x 8 cell of a colour of its own (font f, glyph
// k: red 0x40 + 8 f, green 2 k), advancing 6 pixels, so that a text's
// letters, font and place all show in the frame. Outfits 1 to 13 must be
// free; the glyph images take image specs after those already loaded.
inline std::uint32_t drawingFontInk(int font, int glyph) {
  return static_cast<std::uint32_t>(0x40 + 8 * font) << 16 | static_cast<std::uint32_t>(2 * glyph) << 8 | 0xA0u;
}
inline const char* installDrawingFonts() {
  constexpr int GLYPHS = '~' - ' ' + 1;
  FontFile f;
  Set set;
  std::vector<int> glyphs;
  for (int k = 0; k < GLYPHS; ++k) glyphs.push_back(k);
  set.glyphs.ranges = {{' ', '~', glyphs}};
  f.sets = {set};
  f.fonts.resize(13);
  for (int k = 0; k < 13; ++k) f.fonts[static_cast<std::size_t>(k)].record = bitmap(6, 1, 0, 1, 7, 1 + k, 0, 0);
  if (const char* error = parse(f.bytes())) return error;
  for (int k = 0; k < 13; ++k) {
    std::vector<std::uint32_t> inks;
    for (int g = 0; g < GLYPHS; ++g) inks.push_back(drawingFontInk(k, g));
    const int spec = defaultpkg::AppQELplim::_outfitImages ? defaultpkg::AppQELplim::_outfitImages->length : 0;
    installGlyphOutfit(1 + k, spec, 5, 8, inks);
  }
  return nullptr;
}

}  // namespace texttest
