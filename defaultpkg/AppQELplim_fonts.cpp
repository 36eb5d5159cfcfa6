// Fonts and metrics: the thirteen font records of "/fnt", their character
// sets and width tables, and every width, spacing, height and baseline.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/formats/FontFormat.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using java::lang::String;
using javax::microedition::lcdui::Font;
namespace ff = fontformat;

// Holder statics shared by every lookup below. _initStatics_fonts creates only the name, _fonts
// and _systemFonts. The table holders stay null until _parseFonts has accepted the whole resource.
Reference<String> AppQELplim::_FONTS_RESOURCE_NAME_PREFIX;
ArrayReference<ArrayReference<char>> AppQELplim::_fonts;
ArrayReference<Reference<Font>> AppQELplim::_systemFonts;
// Indexed by character set, like the three holders after it. The info array holds first, last and
// byte offset for each range, and the matching data array holds one byte per character. A null
// slot means that the set has no such table.
ArrayReference<ArrayReference<short>> AppQELplim::_characterInfo;
ArrayReference<ArrayReference<char>> AppQELplim::_characterData;
ArrayReference<ArrayReference<short>> AppQELplim::_accentedCharacterInfo;
ArrayReference<ArrayReference<char>> AppQELplim::_accentedCharacterData;
// Indexed by font, not by character set. Only a bitmap font whose width flag is 1 has an entry.
ArrayReference<ArrayReference<short>> AppQELplim::_adjustedCharSpacingInfo;
ArrayReference<ArrayReference<char>> AppQELplim::_adjustedCharSpacingData;

namespace {

// Bounded big-endian reads; a read past the end marks the reader cut off
// and yields 0.
struct Reader {
  const unsigned char* p;
  int n;
  int pos;
  bool cut = false;
  // Once cut is set it stays set, so callers may do several reads in a row and test cut once at
  // the end. Comparing pos with n - k rather than pos + k with n keeps a large k from overflowing.
  bool need(int k) {
    if (k < 0 || pos > n - k) cut = true;
    return !cut;
  }
  int s8() { return need(1) ? static_cast<signed char>(p[pos++]) : 0; }
  int u8() { return need(1) ? p[pos++] : 0; }
  int s16() {
    if (!need(2)) return 0;
    int v = static_cast<short>(p[pos] << 8 | p[pos + 1]);
    pos += 2;
    return v;
  }
  // Masking undoes the sign extension of s16, so character codes from 0x8000 up stay positive.
  int u16() { return s16() & 0xFFFF; }
};

struct Table {
  bool present = false;
  std::vector<short> info = std::vector<short>(ff::INFO_SIZE);
  std::vector<char> data;
};

// Reads one table and returns nullptr on success or the error text. A total of 5 with ranges 65-67
// and 97-98 gives the info entries 65, 67, 0, 97, 98, 3: the second range's bytes start after the
// three of the first.
const char* readTable(Reader& r, Table& t) {
  int total = r.s16();
  if (r.cut) return "it is cut off in a character table";
  // A total of 0 or less means no table. Only these two bytes are consumed, present stays false,
  // and that is not an error.
  if (total <= 0) return nullptr;
  int n = r.s8();
  if (r.cut) return "it is cut off in a character table";
  if (n < 1 || n > ff::MAX_RANGES) return "a character table has fewer than 1 or more than 8 ranges";
  t.present = true;
  t.data.assign(static_cast<std::size_t>(total), 0);
  int offset = 0;
  for (int k = 0; k < n; ++k) {
    int first = r.s16();
    int last = r.s16();
    if (r.cut) return "it is cut off in a character table";
    if (first < 0 || last < first) return "a character range runs backwards or below 0";
    int size = last - first + 1;
    // Keeps offset + size within total, so the copy below cannot write past t.data. As total comes
    // from a signed 16-bit read, each offset also fits the short it is stored in.
    if (size > total - offset) return "a character table's ranges hold more bytes than its total";
    if (!r.need(size)) return "it is cut off in a character table";
    for (int i = 0; i < size; ++i) t.data[offset + i] = static_cast<char>(r.p[r.pos + i]);
    r.pos += size;
    t.info[3 * k] = static_cast<short>(first);
    t.info[3 * k + 1] = static_cast<short>(last);
    t.info[3 * k + 2] = static_cast<short>(offset);
    offset += size;
  }
  t.info[ff::INFO_RANGE_COUNT] = static_cast<short>(n);
  // The span runs from the start of the first range to the end of the last. Characters in gaps
  // between ranges lie inside the span although findInTable returns -1 for them.
  t.info[ff::INFO_SPAN_FIRST] = t.info[0];
  t.info[ff::INFO_SPAN_LAST] = t.info[3 * (n - 1) + 1];
  return nullptr;
}

// Byte index of c in the table, -1 when no range holds it.
int findInTable(const std::vector<short>& info, int c) {
  // With the ranges 65-67 at offset 0 and 97-98 at offset 3, character 98 gives 98 - 97 + 3 = 4.
  int n = info[ff::INFO_RANGE_COUNT];
  for (int k = 0; k < n; ++k) {
    if (info[3 * k] <= c && c <= info[3 * k + 1]) return c - info[3 * k] + info[3 * k + 2];
  }
  return -1;
}

// Same search on the stored arrays. A null table holds no character, so fonts without a width
// table need no check by the caller.
int findInTable(ArrayReference<short> info, int c) {
  if (!info) return -1;
  int n = info[ff::INFO_RANGE_COUNT];
  for (int k = 0; k < n; ++k) {
    if (info[3 * k] <= c && c <= info[3 * k + 1]) return c - info[3 * k] + info[3 * k + 2];
  }
  return -1;
}

// Copies a parsed table into the managed arrays. An absent table leaves its slot untouched, which
// is null in a fresh array, and lookups take that as "no table".
void store(const Table& t, int slot, ArrayReference<ArrayReference<char>> data,
           ArrayReference<ArrayReference<short>> info) {
  if (!t.present) return;
  ArrayReference<short> i(new Array<short>(ff::INFO_SIZE));
  for (int k = 0; k < ff::INFO_SIZE; ++k) i[k] = t.info[k];
  ArrayReference<char> d(new Array<char>(static_cast<int>(t.data.size())));
  for (std::size_t k = 0; k < t.data.size(); ++k) d[static_cast<int>(k)] = t.data[k];
  info[slot] = i;
  data[slot] = d;
}

int rec(int font, int byte) { return AppQELplim::_fonts[font][byte]; }
// Masks to 0..255. Without it, a low outfit byte of 0x80 or more could be sign-extended and spoil
// the high byte when the two are joined.
int urec(int font, int byte) { return AppQELplim::_fonts[font][byte] & 0xFF; }
// A font with no record yet counts as custom, so the measuring methods fall into their default
// branch, which tests _fonts[font] before reading from it.
int fontType(int font) { return AppQELplim::_fonts[font] ? rec(font, ff::R_TYPE) : ff::TYPE_CUSTOM; }
int charSet(int font) { return rec(font, ff::R_CHAR_SET); }
bool isAlias(int font) {
  int t = fontType(font);
  return t != ff::TYPE_SYSTEM && t != ff::TYPE_BITMAP && AppQELplim::_fonts[font] &&
         rec(font, ff::R_CUSTOM_KIND) == ff::CUSTOM_ALIAS;
}

// Outfit numbers in font records must stay below this. _parseFonts enforces it, so
// _checkFontOutfits indexes _outfits without a range test.
constexpr int OUTFIT_SLOTS = 170;

}  // namespace

void AppQELplim::_initStatics_fonts() {
  _FONTS_RESOURCE_NAME_PREFIX = new String(u"/fnt");
  _fonts = new Array<ArrayReference<char>>(FONT_COUNT);
  _systemFonts = new Array<Reference<Font>>(FONT_COUNT);
}

void AppQELplim::_releaseStatics_fonts() {
  _FONTS_RESOURCE_NAME_PREFIX.release();
  _fonts.release();
  _systemFonts.release();
  _characterInfo.release();
  _characterData.release();
  _accentedCharacterInfo.release();
  _accentedCharacterData.release();
  _adjustedCharSpacingInfo.release();
  _adjustedCharSpacingData.release();
}

// Stage 0 of the platform initialisation. A negative length means the load failed and
// _resourceFault holds the reason; otherwise the parser's own error text is used.
void AppQELplim::_initFontSupport() {
  int length = loadResourceToResourceBuffer(_FONTS_RESOURCE_NAME_PREFIX);
  const char* error = length < 0 ? _resourceFault.c_str() : _parseFonts(resourceBuffer->data, length);
  if (error) {
    // Nothing can be read without the fonts.
    std::fprintf(stderr, "plim: cannot use the font resource \"/fnt\": %s\n", error);
    std::exit(EXIT_FAILURE);
  }
}

// Parses into local tables first and fills the statics only after every check has passed, so an
// error return leaves the statics as they were. The reading order is fixed by the data: character
// sets, then fonts, each with its optional width table.
const char* AppQELplim::_parseFonts(const char* bytes, int length) {
  Reader r{reinterpret_cast<const unsigned char*>(bytes), length, ff::HEADER_BYTES};
  int setCount = r.s8();
  if (r.cut) return "it is shorter than its header";
  if (setCount < 0) return "the character set count is negative";
  std::vector<Table> glyphs(static_cast<std::size_t>(setCount));
  std::vector<Table> accents(static_cast<std::size_t>(setCount));
  for (int s = 0; s < setCount; ++s) {
    // A cut here is not reported at once. It sticks in the reader, and the first read in readTable
    // returns the error.
    r.need(ff::SPARE_BYTES);
    r.pos += r.cut ? 0 : ff::SPARE_BYTES;
    if (const char* e = readTable(r, glyphs[s])) return e;
    if (const char* e = readTable(r, accents[s])) return e;
    for (int language = 0; language < ff::LANGUAGE_COUNT; ++language) {
      int k = r.s8();
      if (r.cut) return "it is cut off in the language overrides";
      if (k < 0) return "a language override count is negative";
      for (int e = 0; e < k; ++e) {
        // Each override takes four bytes, which must be read for every language, even those then
        // skipped, or the reader would lose its place.
        int c = r.u16();
        int glyph = r.u8();
        int accent = r.u8();
        if (r.cut) return "it is cut off in the language overrides";
        // The one language is language 0.
        if (language != 0) continue;
        // An override replaces both the glyph and the accent, so the character must be in both
        // tables of the set. A missing table counts as not found.
        int gi = glyphs[s].present ? findInTable(glyphs[s].info, c) : -1;
        int ai = accents[s].present ? findInTable(accents[s].info, c) : -1;
        if (gi < 0 || ai < 0) return "a language override names a character outside its tables";
        glyphs[s].data[gi] = static_cast<char>(glyph);
        accents[s].data[ai] = static_cast<char>(accent);
      }
    }
  }
  int fontCount = r.s8();
  if (r.cut) return "it is cut off before the fonts";
  if (fontCount != ff::FONT_COUNT) return "it does not hold 13 fonts";
  std::vector<std::vector<char>> records(ff::FONT_COUNT);
  std::vector<Table> widths(ff::FONT_COUNT);
  for (int f = 0; f < ff::FONT_COUNT; ++f) {
    r.need(ff::SPARE_BYTES);
    r.pos += r.cut ? 0 : ff::SPARE_BYTES;
    int n = r.s16();
    // A negative length is passed to need as 0, so it is reported as an empty record and not as a
    // cut-off one.
    if (r.cut || !r.need(n > 0 ? n : 0)) return "it is cut off in a font record";
    if (n <= 0) return "a font has an empty record";
    records[f].assign(r.p + r.pos, r.p + r.pos + n);
    r.pos += n;
    const std::vector<char>& b = records[f];
    int type = b[ff::R_TYPE];
    if (type == ff::TYPE_BITMAP) {
      if (n < ff::MIN_RECORD_BITMAP) return "a bitmap font record is shorter than 14 bytes";
      int set = b[ff::R_CHAR_SET];
      // The range test must come before glyphs[set] is indexed. Glyphs are required because the
      // bitmap width methods read the set's info array without a null check.
      if (set < 0 || set >= setCount || !glyphs[set].present) return "a bitmap font names a character set without glyphs";
      if (b[ff::R_ACCENT_FLAG] != 0 && !accents[set].present) return "a bitmap font draws accents from a set without them";
      // Outfit numbers are stored as separate low and high bytes: low 169 with high 0 gives 169
      // and passes, while low 0 with high 1 gives 256 and is refused.
      int glyphOutfit = (b[ff::R_GLYPH_OUTFIT_LO] & 0xFF) | (b[ff::R_GLYPH_OUTFIT_HI] & 0xFF) << 8;
      int accentOutfit = (b[ff::R_ACCENT_OUTFIT_LO] & 0xFF) | (b[ff::R_ACCENT_OUTFIT_HI] & 0xFF) << 8;
      if (glyphOutfit >= OUTFIT_SLOTS || accentOutfit >= OUTFIT_SLOTS) return "a bitmap font names an outfit past 169";
      int widthFlag = b[ff::R_WIDTH_TABLE];
      if (widthFlag != 0 && widthFlag != 1) return "a bitmap font's width table flag is neither 0 nor 1";
      if (widthFlag == 1) {
        // The width table follows its font record directly, so it has to be read here, before the
        // next record.
        if (const char* e = readTable(r, widths[f])) return e;
        if (!widths[f].present) return "a bitmap font's width table is missing";
      }
    } else if (n < ff::MIN_RECORD_OTHER) {
      return "a font record is shorter than 7 bytes";
    }
  }
  // Aliases may not lead round in a circle.
  for (int f = 0; f < ff::FONT_COUNT; ++f) {
    // Follows the aliases from each font. Among 13 fonts a chain without a circle has at most 12
    // hops, so still standing on an alias at step 13 proves a circle. The recursive measuring
    // methods rely on this to end.
    int g = f;
    for (int step = 0; step <= ff::FONT_COUNT; ++step) {
      int type = records[g][ff::R_TYPE];
      if (type == ff::TYPE_SYSTEM || type == ff::TYPE_BITMAP || records[g][ff::R_CUSTOM_KIND] != ff::CUSTOM_ALIAS) break;
      int target = records[g][ff::R_ALIAS_OF];
      if (target < 0 || target >= ff::FONT_COUNT) return "an alias font names a font past 12";
      if (step == ff::FONT_COUNT) return "alias fonts lead round in a circle";
      g = target;
    }
  }

  // Everything is valid from here on, so the statics may be replaced.
  _characterInfo = new Array<ArrayReference<short>>(setCount);
  _characterData = new Array<ArrayReference<char>>(setCount);
  _accentedCharacterInfo = new Array<ArrayReference<short>>(setCount);
  _accentedCharacterData = new Array<ArrayReference<char>>(setCount);
  for (int s = 0; s < setCount; ++s) {
    store(glyphs[s], s, _characterData, _characterInfo);
    store(accents[s], s, _accentedCharacterData, _accentedCharacterInfo);
  }
  _adjustedCharSpacingInfo = new Array<ArrayReference<short>>(ff::FONT_COUNT);
  _adjustedCharSpacingData = new Array<ArrayReference<char>>(ff::FONT_COUNT);
  for (int f = 0; f < ff::FONT_COUNT; ++f) {
    ArrayReference<char> record(new Array<char>(static_cast<int>(records[f].size())));
    for (std::size_t k = 0; k < records[f].size(); ++k) record[static_cast<int>(k)] = records[f][k];
    _fonts[f] = record;
    store(widths[f], f, _adjustedCharSpacingData, _adjustedCharSpacingInfo);
    // Clears the slot first, so a font that is not a system font ends with none even if the parser
    // runs again.
    _systemFonts[f].release();
    if (records[f][ff::R_TYPE] == ff::TYPE_SYSTEM) {
      // One byte packs the three Font arguments in separate bits. For example, 0x49 splits into
      // face 0x40 (proportional), style 0x01 (bold) and size 0x08 (small).
      int b = records[f][ff::R_SYS_FACE_STYLE_SIZE];
      _systemFonts[f] = Font::getFont(b & 0x60, b & 0x07, b & 0x18);
    }
  }
  return nullptr;
}

// Kept apart from _parseFonts because the fonts are loaded one stage before the outfits. The
// accent outfit is required only when the font's accent flag is set.
const char* AppQELplim::_checkFontOutfits() {
  // Nothing to check against before "/outfits" has been read.
  if (!_outfits) return nullptr;
  for (int f = 0; f < FONT_COUNT; ++f) {
    if (!_fonts[f] || fontType(f) != ff::TYPE_BITMAP) continue;
    if (!_outfits[_glyphOutfit(f)]) return "a bitmap font's glyph outfit is not in \"/outfits\"";
    if (rec(f, ff::R_ACCENT_FLAG) != 0 && !_outfits[_accentOutfit(f)]) {
      return "a bitmap font's accent outfit is not in \"/outfits\"";
    }
  }
  return nullptr;
}

// Reads one table from the resource buffer at pos and returns the position after it. On an error
// nothing is stored, and the result is where reading stopped.
int AppQELplim::_readTablePieces(int index, ArrayReference<ArrayReference<char>> data,
                                 ArrayReference<ArrayReference<short>> info, int pos) {
  Reader r{reinterpret_cast<const unsigned char*>(resourceBuffer->data), resourceBuffer->length, pos};
  Table t;
  if (readTable(r, t)) return r.pos;
  store(t, index, data, info);
  return r.pos;
}

int AppQELplim::_glyphOutfit(int font) { return urec(font, ff::R_GLYPH_OUTFIT_LO) | urec(font, ff::R_GLYPH_OUTFIT_HI) << 8; }

int AppQELplim::_accentOutfit(int font) {
  return urec(font, ff::R_ACCENT_OUTFIT_LO) | urec(font, ff::R_ACCENT_OUTFIT_HI) << 8;
}

// For bitmap fonts only, as it takes the character set from the record. A character in no range
// gives GLYPH_NONE; one in a range gives whatever its table byte says.
int AppQELplim::_getGlyphForChar(int font, unsigned short c) {
  int set = charSet(font);
  int i = findInTable(_characterInfo[set], c);
  return i < 0 ? ff::GLYPH_NONE : _characterData[set][i];
}

// Returns -1 both when the set has no accent table and when the character is outside it.
int AppQELplim::_getAccentForChar(int font, unsigned short c) {
  int set = charSet(font);
  if (!_accentedCharacterInfo[set]) return -1;
  int i = findInTable(_accentedCharacterInfo[set], c);
  return i < 0 ? -1 : _accentedCharacterData[set][i];
}

// Skips the markup characters themselves, but text between braces is still looked up.
bool AppQELplim::_refersToUndefinedGlyphs(Reference<String> text, int font) {
  if (!text) return false;
  for (int i = 0; i < text->length(); ++i) {
    unsigned short c = text->charAt(i);
    if (c == '{' || c == '}' || c == '|' || c == '_') continue;
    if (_getGlyphForChar(font, c) == ff::GLYPH_UNDEFINED) return true;
  }
  return false;
}

int AppQELplim::_charWidth_BitmapFont(int font, unsigned short c) {
  ArrayReference<short> info = _characterInfo[charSet(font)];
  if (c < info[ff::INFO_SPAN_FIRST] || c > info[ff::INFO_SPAN_LAST]) return 0;
  int cell = getOutfitWidth(_glyphOutfit(font));
  if (rec(font, ff::R_WIDTH_TABLE) != 0) {
    int i = findInTable(_adjustedCharSpacingInfo[font], c);
    // Subtracting the advance cancels the one that _charSpacing_BitmapFont adds. With cell 12,
    // advance 10 and adjustment 7, the width is 9 and the spacing -2, so the step to the next
    // character is 7. Without an adjustment it is 12 - 2 = 10, the advance.
    if (i >= 0) return cell + _adjustedCharSpacingData[font][i] - rec(font, ff::R_ADVANCE);
  }
  return cell;
}

int AppQELplim::_charSpacing_BitmapFont(int font, unsigned short c) {
  ArrayReference<short> info = _characterInfo[charSet(font)];
  int cell = getOutfitWidth(_glyphOutfit(font));
  // Outside the span the width is 0, so the whole step comes from this spacing. A negative setting
  // means one full cell.
  if (c < info[ff::INFO_SPAN_FIRST] || c > info[ff::INFO_SPAN_LAST]) {
    int outside = rec(font, ff::R_OUTSIDE_SPACING);
    return outside < 0 ? cell : outside;
  }
  return rec(font, ff::R_ADVANCE) - cell;
}

// Runs from right to left so that the first character it counts is the last visible one, which
// gets no spacing after it. Tags and '|' add nothing and do not use up that exception. offset and
// length must lie within the text.
int AppQELplim::_stringWidth_BitmapFont(int font, Reference<String> text, int offset, int length) {
  if (length <= 0 || !text) return 0;
  int sum = 0;
  bool last = true;
  for (int i = offset + length - 1; i >= offset; --i) {
    unsigned short c = text->charAt(i);
    if (c == '|') continue;
    if (c == '}') {
      // A markup tag, back to its '{'.
      while (i > offset && text->charAt(i) != '{') --i;
      continue;
    }
    sum += _charWidth_BitmapFont(font, c);
    if (!last) sum += _charSpacing_BitmapFont(font, c);
    last = false;
  }
  return sum;
}

int AppQELplim::_getFontHeight_BitmapFont(int font) {
  return getOutfitHeight(_glyphOutfit(font)) + rec(font, ff::R_TOP_PAD) + rec(font, ff::R_BOTTOM_PAD);
}

// Measured down from the top of the line; a negative R_BASELINE moves it up from the cell's bottom
// edge. Height 16, top pad 1 and -3 give 14.
int AppQELplim::_getBaselinePosition_BitmapFont(int font) {
  return getOutfitHeight(_glyphOutfit(font)) + rec(font, ff::R_TOP_PAD) + rec(font, ff::R_BASELINE);
}

int AppQELplim::charWidth(int font, unsigned short c) {
  switch (fontType(font)) {
    case ff::TYPE_SYSTEM:
      return _systemFonts[font]->charWidth(c);
    case ff::TYPE_BITMAP:
      return _charWidth_BitmapFont(font, c);
    default:
      // Aliases are resolved by recursion, so an alias may name another alias.
      if (isAlias(font)) return charWidth(rec(font, ff::R_ALIAS_OF), c);
      if (_fonts[font] && rec(font, ff::R_CUSTOM_KIND) == ff::CUSTOM_FIXED) return rec(font, ff::R_FIXED_FIRST_WIDTH);
      return Instance ? Instance->charWidth_CustomFont(font, c) : 0;
  }
}

// Gives 0 for system and fixed custom fonts even where substringWidth adds extra advance between
// characters. Whole texts should be measured with substringWidth, not by adding up single
// characters.
int AppQELplim::charSpacing(int font, unsigned short c) {
  switch (fontType(font)) {
    case ff::TYPE_SYSTEM:
      return 0;
    case ff::TYPE_BITMAP:
      return _charSpacing_BitmapFont(font, c);
    default:
      return isAlias(font) ? charSpacing(rec(font, ff::R_ALIAS_OF), c) : 0;
  }
}

int AppQELplim::substringWidth(int font, Reference<String> text, int offset, int length) {
  if (!text) return 0;
  switch (fontType(font)) {
    case ff::TYPE_SYSTEM: {
      if (length <= 0) return 0;
      int end = offset + length;
      // Only the tags at the very start are left out.
      while (offset < end && text->charAt(offset) == '{') {
        int close = text->indexOf('}', offset);
        // A tag not closed within the measured part is kept and measured as ordinary text.
        if (close < 0 || close >= end) break;
        offset = close + 1;
      }
      // Leaves out one trailing space. For "{b}Hi " the tag moves offset to 3 and this moves end
      // to 5, so n is 2 and the extra advance is added once, between the two letters.
      if (end > offset && text->charAt(end - 1) == ' ') --end;
      int n = end - offset;
      if (n <= 0) return 0;
      return _systemFonts[font]->substringWidth(text, offset, n) + rec(font, ff::R_SYS_EXTRA_ADVANCE) * (n - 1);
    }
    case ff::TYPE_BITMAP:
      return _stringWidth_BitmapFont(font, text, offset, length);
    default:
      if (isAlias(font)) return substringWidth(rec(font, ff::R_ALIAS_OF), text, offset, length);
      if (_fonts[font] && rec(font, ff::R_CUSTOM_KIND) == ff::CUSTOM_FIXED) {
        // Counts every character, markup included. With first width 8 and next advance 9, a length
        // of 3 gives 8 + 2 * 9 = 26.
        return length <= 0 ? 0 : rec(font, ff::R_FIXED_FIRST_WIDTH) + (length - 1) * rec(font, ff::R_FIXED_NEXT_ADVANCE);
      }
      return Instance ? Instance->stringWidth_CustomFont(font, text, offset, length) : 0;
  }
}

int AppQELplim::stringWidth(int font, Reference<String> text) {
  return text ? substringWidth(font, text, 0, text->length()) : 0;
}

int AppQELplim::getFontHeight(int font) {
  switch (fontType(font)) {
    case ff::TYPE_SYSTEM:
      return _systemFonts[font]->getHeight();
    case ff::TYPE_BITMAP:
      return _getFontHeight_BitmapFont(font);
    default:
      // Without a record there is nothing to read, so the height is 0 until the fonts are parsed.
      if (!_fonts[font]) return 0;
      return isAlias(font) ? getFontHeight(rec(font, ff::R_ALIAS_OF)) : rec(font, ff::R_CUSTOM_HEIGHT);
  }
}

int AppQELplim::getBaselinePosition(int font) {
  switch (fontType(font)) {
    case ff::TYPE_SYSTEM:
      // The record's y offset shifts the baseline only; getFontHeight does not include it.
      return _systemFonts[font]->getBaselinePosition() + rec(font, ff::R_SYS_Y_OFFSET);
    case ff::TYPE_BITMAP:
      return _getBaselinePosition_BitmapFont(font);
    default:
      if (!_fonts[font]) return 0;
      return isAlias(font) ? getBaselinePosition(rec(font, ff::R_ALIAS_OF)) : rec(font, ff::R_CUSTOM_BASELINE);
  }
}

// Custom fonts that are neither an alias nor fixed measure 0 here, as they do in
// stringWidth_CustomFont.
int AppQELplim::charWidth_CustomFont(int, unsigned short) { return 0; }

int AppQELplim::stringWidth_CustomFont(int, Reference<String>, int, int) { return 0; }

}  // namespace defaultpkg
