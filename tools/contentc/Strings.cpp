/*
 * Turns the string source into a table of entries, checks the texts against the fonts and places
 * they are drawn in, and packs the result into bytes. parseStrings fills the table, copying the
 * directives in force into each string. checkStrings then adds rules that follow from the views
 * and commands, and tests the texts with the layout functions, which break lines where nextLine
 * decides. As checkStrings changes the rules in the table, encodeCheckRules can write more after
 * it than before. Sizes, rules and names share one element index.
 */
#include "contentc/Groups.h"
#include "contentc/Numbers.h"
#include "contentc/Strings.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "defaultpkg/formats/LayoutElements.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/FontFormat.h"
#include "defaultpkg/formats/StringFormat.h"

namespace contentc {

namespace sf = defaultpkg::stringformat;
namespace ff = defaultpkg::fontformat;

namespace {

// High byte first: 303 (0x012F) becomes 01 2F. Bits above the low 16 are dropped, so ids and
// lengths must stay below 65536.
void put16(std::vector<std::uint8_t>& b, int v) {
  b.push_back(static_cast<std::uint8_t>(v >> 8 & 0xFF));
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

// Modified UTF-8, as the game's data stream reads it.
std::vector<std::uint8_t> modifiedUtf8(const std::u16string& s) {
  std::vector<std::uint8_t> out;
  for (char16_t c : s) {
    // Zero is kept out of the one-byte form and becomes C0 80, so the output holds no zero byte.
    // U+00E9 becomes C3 A9.
    if (c != 0 && c < 0x80) {
      out.push_back(static_cast<std::uint8_t>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<std::uint8_t>(0xC0 | c >> 6));
      out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<std::uint8_t>(0xE0 | c >> 12));
      out.push_back(static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// UTF-8 source text to UTF-16 of the basic plane; false on a fault.
bool decodeUtf8(const std::string& s, std::u16string& out) {
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // n is the number of bytes that follow the lead byte. Four-byte forms get -1 and are refused,
    // as their characters lie outside the basic plane and do not fit one char16_t.
    int n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : -1;
    if (n < 0 || i + n >= s.size() + (n == 0 ? 1 : 0)) return false;
    unsigned v = n == 0 ? c : n == 1 ? c & 0x1F : c & 0x0F;
    for (int k = 1; k <= n; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      // Each following byte adds six bits: C3 A9 starts with 3, then 3 << 6 | 0x29 gives 0xE9.
      v = v << 6 | (d & 0x3F);
    }
    out.push_back(static_cast<char16_t>(v));
    i += static_cast<std::size_t>(n) + 1;
  }
  return true;
}


// Reads type, element and font from the words at `at`, which must be the last three of the line.
// The heading font is not set here. On false the rule may be half filled, and the callers drop it.
bool parseRule(const std::vector<std::string>& w, std::size_t at, CheckRule& rule) {
  if (w.size() != at + 3) return false;
  if (w[at] == "line") {
    rule.type = sf::RULE_SINGLE_LINE;
  } else if (w[at] == "box") {
    rule.type = sf::RULE_TEXT_BOX;
  } else if (w[at] == "scroll") {
    rule.type = sf::RULE_SCROLLING;
  } else {
    return false;
  }
  rule.element = elementIndex(w[at + 1]);
  std::optional<long long> font = readWhole(w[at + 2]);
  if (!font || *font < 0 || *font >= ff::FONT_COUNT) return false;
  rule.font = static_cast<int>(*font);
  return rule.element >= 0;
}

// The tags of a text, as (position, contents); false when a '{' is left
// open or a '}' stands alone.
bool tagsOf(const std::u16string& s, std::vector<std::u16string>& tags) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'}') return false;
    if (s[i] != u'{') continue;
    std::size_t close = s.find(u'}', i);
    std::size_t reopen = s.find(u'{', i + 1);
    // A second '{' before the '}' is refused, as in "{a{b}", which would otherwise be read as one
    // tag "a{b".
    if (close == std::u16string::npos || (reopen != std::u16string::npos && reopen < close)) return false;
    tags.push_back(s.substr(i + 1, close - i - 1));
    // Goes on after the tag's own '}', which would otherwise be taken for one that stands alone.
    i = close;
  }
  return true;
}

// Used in messages: ASCII stays as it is, other characters show as their code in hex, such as
// U+e9.
std::string narrow(char16_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  std::ostringstream o;
  o << "U+" << std::hex << static_cast<int>(c);
  return o.str();
}

// ---- Text fit: the game's layout (line breaking, paragraph fonts) with the
// bundle's font metrics, over the element each painter draws a text in.

// The elements' sizes on the 320 x 480 screen, by element index (the layout
// table of the game; the suite compares the two).
const int ELEMENT_SIZES[62][2] = {
      {320, 480}, // EXAMPLE08
      {320, 480}, // EXAMPLE06
      {320, 480}, // EXAMPLE05
      {320, 34}, // PROGRESS_LABEL
      {43, 41}, // MENU_RIGHT_SELECTOR
      {84, 26}, // TIME_SECONDARY
      {320, 480}, // EXAMPLE03
      {320, 416}, // EXAMPLE_FONT_BACKGROUND
      {320, 416}, // EXAMPLE02
      {160, 34}, // STAR_COUNT
      {320, 416}, // EXAMPLE01
      {55, 31}, // TEXT_DOWN
      {320, 480}, // BACKGROUND
      {55, 31}, // SPEECH_BUBBLE_DOWN
      {258, 30}, // EXAMPLE_FONT_LARGE
      {276, 399}, // TEXT_BOX_PANEL
      {218, 147}, // SMALL_TEXT_BOX_PANEL
      {253, 208}, // SPEECH_TEXT
      {320, 18}, // MEDAL_BAR
      {320, 68}, // HIGHSCORE_TEXT
      {320, 44}, // LIST_ITEM
      {320, 480}, // VIEWPORT
      {293, 269}, // SPEECH_BUBBLE
      {139, 32}, // BUTTON_PRIMARY
      {43, 41}, // MENU_LEFT_SELECTOR
      {55, 31}, // LIST_UP
      {320, 382}, // BIGGER_LIST_ITEMS
      {55, 31}, // SPEECH_BUBBLE_UP
      {190, 18}, // EXAMPLE_FONT_SMALL
      {234, 38}, // LIST_ITEM_LABEL
      {316, 32}, // BUTTONS
      {320, 151}, // TROPHY_BAR
      {320, 159}, // TITLE_IMAGE
      {55, 31}, // SMALL_TEXT_UP
      {320, 32}, // SOFTKEY_BAR
      {320, 34}, // LABEL
      {283, 62}, // STAR_PANEL
      {320, 142}, // PANEL_BOTTOM
      {55, 31}, // TEXT_UP
      {320, 54}, // INDICATOR_BAR
      {320, 38}, // TEXT_BOX_LABEL
      {320, 416}, // EXAMPLE17
      {84, 26}, // TIME
      {254, 24}, // EXAMPLE_FONT_MEDIUM
      {320, 416}, // EXAMPLE13
      {320, 416}, // EXAMPLE12
      {320, 448}, // EXAMPLE10
      {55, 31}, // SMALL_TEXT_DOWN
      {160, 60}, // STAR
      {104, 26}, // SCORE
      {320, 208}, // PANEL_TOP
      {320, 342}, // LIST_PANEL
      {218, 86}, // SMALL_TEXT_BOX_CONTENT
      {320, 62}, // TIME_TEXT
      {139, 32}, // BUTTON_SECONDARY
      {55, 31}, // LIST_DOWN
      {96, 68}, // BOTTOM_BLOCK
      {320, 38}, // PANEL_TITLE
      {276, 353}, // TEXT_BOX_CONTENT
      {320, 271}, // LIST_ITEMS
      {28, 32}, // PLIM_SIZE
      {320, 416}, // EXAMPLE09
};

constexpr int SCREEN_WIDTH = 320;
// 32 pixels, both the step between tab stops and the indent of {i} text.
constexpr int TAB = SCREEN_WIDTH / 10;

// Measures with one font, which must outlive this object. width and spacing belong together: the
// width of a known glyph includes the overhang and its spacing takes it off again, so with advance
// 10 and overhang 2 two letters take 12 - 2 + 12 = 22 pixels.
struct FontMetrics {
  const FontInfo& f;
  int width(char16_t c) const {
    // Characters outside the span have no width and count only through spacing, by outsideAdvance.
    if (c < f.spanFirst || c > f.spanLast) return 0;
    auto a = f.advance.find(c);
    // A character inside the span but without an advance of its own takes the full cell.
    return a == f.advance.end() ? f.cellWidth : a->second + f.overhang;
  }
  int spacing(char16_t c) const {
    if (c < f.spanFirst || c > f.spanLast) return f.outsideAdvance;
    return -f.overhang;
  }
  // Width of text[from, to): markup tags and '|' add nothing; the last
  // character's spacing is left out.
  int substringWidth(const std::u16string& t, std::size_t from, std::size_t to) const {
    int w = 0;
    bool last = true;
    // Runs backwards, so the first character counted is the last of the range and the only one
    // without spacing.
    for (std::size_t i = to; i-- > from;) {
      char16_t c = t[i];
      if (c == u'|') continue;
      if (c == u'}') {
        std::size_t open = t.rfind(u'{', i);
        // A tag is skipped only when its '{' lies within the range; otherwise the '}' is measured
        // like any other character.
        if (open != std::u16string::npos && open >= from) {
          i = open;
          continue;
        }
      }
      w += width(c) + (last ? 0 : spacing(c));
      last = false;
    }
    return w;
  }
};

// Searches back from p for the nearest {c}, {l} or {i} and returns its letter. A '|' stops the
// search, so an alignment does not pass into the next paragraph; a backslash stands for none
// found. A negative p finds nothing, and one past the end is clamped.
char16_t alignmentAt(const std::u16string& t, long p) {
  for (long i = std::min<long>(p, static_cast<long>(t.size()) - 1); i >= 0; --i) {
    if (t[i] == u'|') return u'\\';
    if (t[i] == u'}' && i >= 2 && t[i - 2] == u'{' && (t[i - 1] == u'c' || t[i - 1] == u'l' || t[i - 1] == u'i')) {
      return t[i - 1];
    }
  }
  return u'\\';
}

// The length of the line that starts at s.
std::size_t nextLine(const FontMetrics& m, int W, const std::u16string& t, std::size_t s) {
  // Walks forward until the width reaches W, remembering the last place where a break is allowed,
  // and goes back to it if the text does not fit. The length includes the blanks, '|' or '_' the
  // line ends on, so the next line starts right after it. It is 0 at the end of the text, and can
  // be 0 when the first character is already too wide.
  const std::size_t L = t.size();
  if (s >= L || L == 0) return 0;
  int width = alignmentAt(t, static_cast<long>(s) - 2) == u'i' ? TAB : 0;
  // Spacing of the character before, added only once another follows, so the last one is measured
  // without it, as in substringWidth.
  int pending = 0;
  long breakAt = -1;
  std::size_t i = s;
  while (width < W && i < L) {
    char16_t c = t[i];
    if (c == u'{') {
      std::size_t close = t.find(u'}', i);
      std::size_t end = close == std::u16string::npos ? L : close + 1;
      for (std::size_t k = i; k < end; ++k) {
        // A 't' in the tag moves on to the next multiple of TAB: 40 becomes (40 / 32 + 1) * 32 =
        // 64, and exactly 32 also becomes 64. Other tags add no width.
        if (t[k] == u't') width = (width / TAB + 1) * TAB;
      }
      i = end;
      continue;
    }
    width += pending + m.width(c);
    pending = m.spacing(c);
    if (c == u' ' || c == u'\\') {
      ++i;
      // The break after a blank is held back where it would split a number such as "10 000" or put
      // ':', '?' or '!' at the start of a line. i already stands after the blank, so i - 2 is the
      // character before it.
      bool keep = false;
      if (i < L) {
        char16_t n = t[i];
        bool digitRule = n >= u'0' && n <= u'9' && (i - 1 == 0 || (t[i - 2] >= u'0' && t[i - 2] <= u'9'));
        keep = digitRule || n == u':' || n == u'?' || n == u'!';
      }
      if (!keep) breakAt = static_cast<long>(i);
    } else if (c == u'-' && i > 0 && width < W) {
      // A hyphen after a blank or a tag leads a word, as in "-5", so no break is allowed behind
      // it.
      bool after = t[i - 1] == u' ' || t[i - 1] == u'}';
      ++i;
      if (!after) breakAt = static_cast<long>(i);
    } else if (c == u'_' && width < W) {
      ++i;
      // An '_' marks where a word may be broken and takes no room inside the line. Its width is
      // taken back, and so is its spacing in advance, because pending still adds that spacing with
      // the next character.
      width -= pending + m.width(u'_');
      breakAt = static_cast<long>(i);
    } else if (c == u'|') {
      // A '|' ends the line whatever the width, and belongs to it.
      ++i;
      return i - s;
    } else if (width > 0 && width < W) {
      ++i;
    } else if (width == 0) {
      continue;
    } else {
      break;
    }
  }
  // Blanks at the stop are taken into this line, so the next one does not begin with them.
  // Otherwise the line goes back to the last break; without one, the word is cut at i.
  if (i < L) {
    if (t[i] == u' ' || t[i] == u'\\') {
      while (i < L && (t[i] == u' ' || t[i] == u'\\')) ++i;
      return i - s;
    }
    if (breakAt >= 0) return static_cast<std::size_t>(breakAt) - s;
  }
  return i - s;
}

// at must not lie beyond the end of t: the sizes are unsigned, and the difference would wrap.
bool startsHeading(const std::u16string& t, std::size_t at) {
  return t.size() - at > 2 && t.compare(at, 3, u"{h}") == 0;
}

// A range of the text, trailing blanks included, and the index of the font it is set in.
struct Line {
  std::size_t start, length;
  int font;
};

// Splits t by calling nextLine again from where the last line ended. A font holds for a whole
// paragraph: heading if it opens with {h}, normal if not. The limit of 200 lines lies above the
// 128 that misfit allows at most, so an overlong text is still seen as too long.
std::vector<Line> layOut(const CompiledFonts& fonts, int W, const std::u16string& t, int heading, int normal) {
  std::vector<Line> lines;
  std::size_t at = 0;
  int previous = -1;
  while (at < t.size() && lines.size() < 200) {
    int font;
    // Only a '|' at the end of the line before starts a new paragraph; a wrapped line keeps its
    // font.
    if (previous >= 0 && at > 0 && t[at - 1] != u'|') {
      font = previous;
    } else if (previous >= 0) {
      font = startsHeading(t, at) ? heading : normal;
    } else {
      std::size_t p = t.rfind(u'|', at == 0 ? 0 : at - 1);
      std::size_t para = p == std::u16string::npos || at == 0 ? 0 : p + 1;
      font = t.size() - at < 3 ? normal : startsHeading(t, para) ? heading : normal;
    }
    std::size_t n = nextLine(FontMetrics{fonts.fonts[font]}, W, t, at);
    // A line of no length would not move `at` forward and would be added again until the limit.
    if (n == 0) break;
    lines.push_back(Line{at, n, font});
    at += n;
    previous = font;
  }
  return lines;
}

// Where the drawn pixels of text[from, to) end, from the left edge of its
// place (outline and shadow included), and its measured width.
void drawnExtent(const FontMetrics& m, const std::u16string& t, std::size_t from, std::size_t to, int& width,
                 int& ink) {
  while (to > from && (t[to - 1] == u' ' || t[to - 1] == u'|' || t[to - 1] == u'\\')) --to;
  width = m.substringWidth(t, from, to);
  ink = width;
  for (std::size_t i = to; i-- > from;) {
    char16_t c = t[i];
    if (c == u'}') {
      std::size_t open = t.rfind(u'{', i);
      if (open != std::u16string::npos && open >= from) {
        i = open;
        continue;
      }
    }
    auto k = m.f.ink.find(c);
    int drawn = k == m.f.ink.end() ? 0 : k->second;
    // Only the last visible character is looked at. With a width of 100 and a last glyph measured
    // 10 but drawn 13 wide, ink is 100 - 10 + 13 = 103.
    ink = width - m.width(c) + std::max(drawn, m.width(c));
    break;
  }
}

// Why the text does not fit the rule's place; empty when it fits.
std::string misfit(const CompiledFonts& fonts, const CheckRule& r, const std::u16string& t) {
  const int W = ELEMENT_SIZES[r.element][0], H = ELEMENT_SIZES[r.element][1];
  // A negative heading font means the rule has none, so {h} paragraphs are set in the normal font.
  const int heading = r.headingFont >= 0 ? r.headingFont : r.font;
  const FontInfo& normal = fonts.fonts[r.font];
  if (normal.advance.empty()) return "";  // a font that only measures, drawing nothing
  // A place that is no wider than a line or the text's widest line.
  // The layout keeps every line narrower than its place; a place as wide as
  // the screen has nothing beside it, so there the outline and shadow of the
  // glyphs must stay inside too, or they are cut at the screen's edges.
  const bool screenWide = W >= SCREEN_WIDTH;
  auto lineMisfit = [&](const FontMetrics& m, std::size_t from, std::size_t to, int width) -> std::string {
    // Lines with {r} or {t} are passed unmeasured; drawnExtent gives tags no width and would miss
    // the room a tab takes. When there is no such tag, find returns npos, which is larger than
    // `to`.
    if (t.find(u"{r}", from) < to || t.find(u"{t}", from) < to) return "";
    int w = 0, ink = 0;
    drawnExtent(m, t, from, to, w, ink);
    if (!screenWide) ink = w;
    // from + 2 is where the '}' of a tag that opens the line stands, so "{l}Score" already counts
    // as {l}.
    char16_t a = alignmentAt(t, static_cast<long>(from) + 2);
    // {l} starts at 0, {i} at 32, the rest is centred. In a place 320 wide, a line measured 310
    // with ink 313 starts at 5 and ends at 318, which fits; one measured 318 with ink 323 starts
    // at 1 and ends at 324, which does not.
    int x = a == u'l' ? 0 : a == u'i' ? TAB : (width - w) >> 1;
    if (a == u'\\') x = std::max(0, (width - w) >> 1);
    if (x + ink > width || w > width) {
      std::string line;
      for (std::size_t i = from; i < to; ++i) line += narrow(t[i]);
      return "\"" + line + "\" is drawn " + std::to_string(std::max(x + ink, w)) + " pixels wide, its place " +
             std::to_string(width);
    }
    return "";
  };
  if (r.type == sf::RULE_SINGLE_LINE) {
    if (W <= 0) return "";
    FontMetrics m{normal};
    // This type is never broken into lines, so the whole text is measured as one range.
    std::string why = lineMisfit(m, 0, t.size(), W);
    if (!why.empty()) return why;
    if (H != 0 && H < normal.lineHeight) {
      return "a line of font " + std::to_string(r.font) + " is " + std::to_string(normal.lineHeight) +
             " pixels high, its place " + std::to_string(H);
    }
    return "";
  }
  std::vector<Line> lines = layOut(fonts, W, t, heading, r.font);
  int height = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const Line& l = lines[k];
    height += fonts.fonts[l.font].lineHeight;
    std::size_t end = l.start + l.length;
    char16_t last = t[end - 1];
    // More text follows although the line does not end in a blank, '-', '_' or '|', which is taken
    // as a cut word. t[end - 1] exists because layOut keeps no line of length 0.
    if (end < t.size() && last != u' ' && last != u'-' && last != u'_' && last != u'|') {
      std::string word;
      for (std::size_t i = l.start; i < end; ++i) word += narrow(t[i]);
      return "a word is wider than its place: \"" + word + "\"";
    }
    std::string why = lineMisfit(FontMetrics{fonts.fonts[l.font]}, l.start, end, W);
    if (!why.empty()) return why;
  }
  // A scrolling box limits only the number of lines; a text box must also stay within H.
  const std::size_t most = r.type == sf::RULE_SCROLLING ? 128 : 20;
  if (lines.size() > most) return std::to_string(lines.size()) + " lines, at most " + std::to_string(most);
  if (r.type != sf::RULE_SCROLLING && height > H) {
    return std::to_string(height) + " pixels high, its place " + std::to_string(H);
  }
  return "";
}

// The speech bubble takes the height of its text only when the text,
// laid out narrower than it is drawn (the bubble's margins counted twice),
// stays below the scrolling box's height less a line; a longer text gets the
// whole bubble and scrolls in the box. A text that goes to the whole bubble
// yet fills less than that at the width it is drawn shows a bubble far
// taller than its words. Empty when the bubble fits the text.
std::string bubbleMisfit(const CompiledFonts& fonts, const CheckRule& r, const std::u16string& t) {
  if (r.type != sf::RULE_SCROLLING || r.element != elementIndex("SPEECH_TEXT")) return "";
  const int W = ELEMENT_SIZES[r.element][0], H = ELEMENT_SIZES[r.element][1];
  const int heading = r.headingFont >= 0 ? r.headingFont : r.font;
  if (fonts.fonts[r.font].advance.empty() || fonts.fonts[heading].advance.empty()) return "";
  const int h1 = fonts.fonts[r.font].lineHeight;
  auto height = [&](int width, int most) {
    // Adds line heights until `most` is reached. Twenty lines give most + 1 whatever their height,
    // so such a text fails the first measure below and counts as filling the bubble in the second.
    int h = 0, n = 0;
    for (const Line& l : layOut(fonts, width, t, heading, r.font)) {
      h += fonts.fonts[l.font].lineHeight;
      // The game's measure stops at its height and at 20 lines.
      if (++n >= 20) return most + 1;
      if (h >= most) break;
    }
    return h;
  };
  // With a line height of 16 and the box of 253 by 208, the text is measured 253 - 32 = 221 wide
  // against a limit of 208 - 16 = 192. Twelve lines give 192 + 16 = 208, which is over it; if the
  // full width needs only eleven, 176 pixels, the text is reported.
  const int measured = height(W - 2 * h1, H) + h1;
  if (measured <= H - h1) return "";
  const int drawn = height(W, 1 << 20);
  if (drawn >= H - h1) return "";
  return "its speech bubble is drawn " + std::to_string(ELEMENT_SIZES[elementIndex("SPEECH_BUBBLE")][1]) +
         " pixels high for " + std::to_string(drawn) + " pixels of text (measured " + std::to_string(W - 2 * h1) +
         " pixels wide it is " + std::to_string(measured) + " high, the bubble's own height ends at " +
         std::to_string(H - h1) + ")";
}

}  // namespace

// The macro expands to one comparison for each element of the list. An unknown name gives -1,
// which is no valid index: parseRule refuses it and elementSize answers it with {0, 0}.
int elementIndex(const std::string& name) {
#define PLIM_ELEMENT_NAME(index, n) \
  if (name == #n) return index;
  PLIM_LAYOUT_ELEMENTS(PLIM_ELEMENT_NAME)
#undef PLIM_ELEMENT_NAME
  return -1;
}

std::pair<int, int> elementSize(int index) {
  if (index < 0 || index >= 62) return {0, 0};
  return {ELEMENT_SIZES[index][0], ELEMENT_SIZES[index][1]};
}

// The lengths include the blanks at line ends, so adding them up gives the start of each next
// line.
std::vector<std::size_t> lineLengths(const CompiledFonts& fonts, int width, const std::u16string& text, int heading,
                                     int normal) {
  std::vector<std::size_t> out;
  for (const Line& l : layOut(fonts, width, text, heading, normal)) out.push_back(l.length);
  return out;
}

// Uses the same layout as lineLengths, so with equal arguments entry k of both describes line k.
std::vector<int> lineHeights(const CompiledFonts& fonts, int width, const std::u16string& text, int heading,
                             int normal) {
  std::vector<int> out;
  for (const Line& l : layOut(fonts, width, text, heading, normal)) out.push_back(fonts.fonts[l.font].lineHeight);
  return out;
}

// Goes line by line. @groups, @fill and @check set what holds for the strings after them, and each
// string takes a copy. A faulty line is reported and reading goes on, so later faults are found in
// the same run. True means that this call added no diagnostics; those already in the list do not
// count.
bool parseStrings(const std::string& file, const std::string& text, bool complete, StringTable& table,
                  std::vector<Diagnostic>& diagnostics) {
  std::size_t before = diagnostics.size();
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  int groups = 0;
  std::vector<CheckRule> rules;
  std::map<int, std::u16string> widest;
  // The string whose text is still being gathered in body. It points into the table, and no entry
  // is added while it is set, since finish runs before a new definition is read.
  StringEntry* open = nullptr;
  std::string body;
  auto finish = [&]() {
    if (!open) return;
    // Decoding waits until the last continuation is joined, and a fault is placed at the line
    // where the string begins.
    if (!decodeUtf8(body, open->text)) diagnostics.push_back(Diagnostic{open->where, "the text is not UTF-8"});
    open = nullptr;
  };
  while (std::getline(lines, line)) {
    ++number;
    Location where{file, number};
    auto fail = [&](const std::string& m) { diagnostics.push_back(Diagnostic{where, m}); };
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Skipped without calling finish, so empty lines and comments may stand between a string and
    // its continuation.
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == ' ' || line[0] == '\t') {
      // A continuation: joined by a space, or directly after a '|'.
      std::size_t first = line.find_first_not_of(" \t");
      if (!open) {
        fail("a continuation line without a string before it");
        continue;
      }
      if (first == std::string::npos) continue;
      if (!body.empty() && body.back() != '|') body += ' ';
      body += line.substr(first);
      continue;
    }
    finish();
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    if (w[0] == "@groups") {
      // The groups named here replace the earlier ones and do not add to them.
      groups = 0;
      for (std::size_t i = 1; i < w.size(); ++i) {
        auto g = resourceGroupNames().find(w[i]);
        if (g == resourceGroupNames().end()) {
          fail("unknown resource group \"" + w[i] + "\"");
        } else {
          groups |= g->second;
        }
      }
      continue;
    }
    if (w[0] == "@fill") {
      // The new list replaces the old one whole. "@fill 0=99~999 1=W" gives tag 0 the widest value
      // "99 999" and tag 1 "W".
      widest.clear();
      if (w.size() == 2 && w[1] == "none") continue;
      for (std::size_t i = 1; i < w.size(); ++i) {
        std::size_t eq = w[i].find('=');
        const std::string name = eq == std::string::npos ? "" : w[i].substr(0, eq);
        const long long tag = readWhole(name).value_or(-1);
        std::u16string value;
        if (tag < 0 || tag > 99 || !decodeUtf8(w[i].substr(eq + 1), value) || value.empty()) {
          fail("expected \"@fill TAG=WIDEST ...\" or \"@fill none\"");
          continue;
        }
        for (char16_t& c : value) {
          if (c == u'~') c = u' ';  // a space inside a value
        }
        widest[static_cast<int>(tag)] = value;
      }
      continue;
    }
    if (w[0] == "@check") {
      // Cleared before parsing, so no rule is in force after a faulty @check, while a faulty
      // @check+ keeps the rules before it.
      rules.clear();
      if (w.size() == 2 && w[1] == "none") continue;
      CheckRule r;
      if (!parseRule(w, 1, r)) {
        fail("expected \"@check line|box|scroll ELEMENT FONT\" or \"@check none\"");
      } else {
        rules.push_back(r);
      }
      continue;
    }
    if (w[0] == "@check+") {
      CheckRule r;
      if (!parseRule(w, 1, r)) {
        fail("expected \"@check+ line|box|scroll ELEMENT FONT\"");
      } else {
        rules.push_back(r);
      }
      continue;
    }
    // ID [(N N ...)] = text
    std::size_t eq = line.find(" = ");
    // A line may end right after '=': "12 =" gives eq 2 and an empty text, which continuation
    // lines can fill. Above, the first " = " counts, so the text itself may hold another.
    if (eq == std::string::npos && line.size() >= 2 && line.compare(line.size() - 2, 2, " =") == 0) eq = line.size() - 2;
    if (eq == std::string::npos) {
      fail("expected \"ID = TEXT\", \"ID (TAGS) = TEXT\" or a directive");
      continue;
    }
    std::string head = line.substr(0, eq);
    std::set<int> fills;
    std::size_t paren = head.find('(');
    // In "12 (0 1) = ..." the list gives the tags 0 and 1 and is then cut off, leaving "12 " to be
    // read as the id.
    if (paren != std::string::npos) {
      std::size_t close = head.find(')', paren);
      if (close == std::string::npos) {
        fail("an unclosed list of filled tags");
        continue;
      }
      std::istringstream tags(head.substr(paren + 1, close - paren - 1));
      bool tagsOk = true;
      for (std::string t; tags >> t;) {
        // The same tags as "@fill TAG=WIDEST" names.
        std::string why;
        if (std::optional<long long> n = readWhole(t, 0, 99, "a filled tag", why)) {
          fills.insert(static_cast<int>(*n));
        } else {
          fail(why);
          tagsOk = false;
        }
      }
      // The string is dropped as a whole. As open stays null, continuation lines below it are
      // reported too; the same goes for the other refusals here.
      if (!tagsOk) continue;
      head.resize(paren);
    }
    const std::size_t idFrom = head.find_first_not_of(' ');
    const std::size_t idTo = head.find_last_not_of(' ');
    const std::optional<long long> parsedId =
        idFrom == std::string::npos ? std::nullopt : readWhole(head.substr(idFrom, idTo - idFrom + 1));
    if (!parsedId) {
      fail("bad string id \"" + head + "\"");
      continue;
    }
    const long long id = *parsedId;
    if (id < 0 || id >= defaultpkg::STRING_COUNT) {
      fail("a string id is 0 to 303");
      continue;
    }
    if (table.entries.count(static_cast<int>(id))) {
      fail("string " + std::to_string(id) + " is already defined at line " +
           std::to_string(table.entries[static_cast<int>(id)].where.line));
      continue;
    }
    // Reported but still stored, so the string is not listed as missing as well.
    if (groups == 0) fail("no @groups before the first string");
    StringEntry& e = table.entries[static_cast<int>(id)];
    e.where = where;
    e.id = static_cast<int>(id);
    e.groups = groups;
    e.fills = fills;
    e.rules = rules;
    // Only tags this string lists are copied. A listed tag without a widest value is no fault yet;
    // checkStrings reports it if the text uses the tag and has a rule.
    for (int f : fills) {
      if (widest.count(f)) e.widest[f] = widest[f];
    }
    open = &e;
    // When the line stops at " =", eq + 3 lies past its end and substr would throw.
    body = eq + 3 <= line.size() ? line.substr(eq + 3) : "";
  }
  finish();
  if (complete) {
    // In one line: a file cut short lacks all of its tail.
    std::vector<int> missing;
    for (int id = 0; id < defaultpkg::STRING_COUNT; ++id) {
      if (!table.entries.count(id)) missing.push_back(id);
    }
    if (missing.size() == 1) {
      diagnostics.push_back(Diagnostic{Location{file, 0}, "string " + idRuns(missing) + " has no text"});
    } else if (!missing.empty()) {
      diagnostics.push_back(Diagnostic{Location{file, 0}, std::to_string(missing.size()) + " of the " +
                                                              std::to_string(defaultpkg::STRING_COUNT) +
                                                              " strings have no text: " + idRuns(missing)});
    }
  }
  return diagnostics.size() == before;
}

// The row number is the string id, and an id without an entry keeps 0. Rows are indexed unchecked,
// so ids must lie below STRING_COUNT, as parseStrings sees to.
TableDef stringGroupsTable(const StringTable& table, const std::string& file) {
  TableDef t;
  t.where = Location{file, 0};
  t.id = defaultpkg::DB_STRING_GROUPS;
  t.columns = 1;
  t.rows.assign(defaultpkg::STRING_COUNT, {0});
  for (const auto& [id, e] : table.entries) t.rows[static_cast<std::size_t>(id)] = {e.groups};
  return t;
}

// Adds the rules that views and commands imply, tests that questions answered by Yes show whole,
// then tests the tags, characters and fit of each text. The first step must come before the last,
// which reads the rules. They stay in the table, so encodeCheckRules writes them as well.
void checkStrings(const FlowModel& flow, const CompiledFonts& fonts, StringTable& table,
                  std::vector<Diagnostic>& diagnostics) {
  // The five text boxes: element, normal font, heading font.
  struct Box {
    const char* element;
    int normal;
    int heading;
  };
  // Indexed by a view's textBoxIndex, which must lie below TEXT_BOX_COUNT.
  static const Box boxes[defaultpkg::TEXT_BOX_COUNT] = {{"TEXT_BOX_CONTENT", 2, 0},
                                                       {"SMALL_TEXT_BOX_CONTENT", 11, 2},
                                                       {"TEXT_BOX_CONTENT", 11, 2},
                                                       {"TEXT_BOX_CONTENT", 2, 0},
                                                       {"SPEECH_TEXT", 1, 0}};
  // Strings not in the table are passed over, and a rule already present is not added twice, so
  // checking the same table again adds nothing.
  auto addRule = [&](int id, CheckRule r) {
    auto e = table.entries.find(id);
    if (e == table.entries.end()) return;
    for (const CheckRule& have : e->second.rules) {
      if (have == r) return;
    }
    e->second.rules.push_back(r);
  };
  for (const ViewDef& v : flow.views) {
    if (!v.defined || v.componentKind != defaultpkg::COMPONENT_TEXT_BOX || v.textStringId == 0) continue;
    const Box& b = boxes[v.textBoxIndex];
    addRule(v.textStringId + defaultpkg::VIEW_TEXT_STRING_OFFSET,
            CheckRule{sf::RULE_SCROLLING, elementIndex(b.element), b.normal, b.heading});
  }
  for (const CommandDef& c : flow.commands) {
    if (c.id >= defaultpkg::CMD_PLATFORM_SELECT) continue;
    int id = c.id + defaultpkg::COMMAND_LABEL_STRING_OFFSET;
    if (c.slot == defaultpkg::COMMAND_SLOT_MENU_ITEM) {
      // A highlighted entry is drawn in the big font.
      addRule(id, CheckRule{sf::RULE_SINGLE_LINE, elementIndex("LIST_ITEM_LABEL"), ff::FONT_BIG});
    } else if (c.slot != defaultpkg::COMMAND_SLOT_NO_ACTION) {
      // The primary button stands for the secondary one too, as both are 139 by 32.
      addRule(id, CheckRule{sf::RULE_SINGLE_LINE, elementIndex("BUTTON_PRIMARY"), ff::FONT_BIG});
    }
  }

  // A question answered by Yes: while its text box can scroll further, the
  // box's More command takes the primary key and Yes is not offered, so the
  // whole question must show at once. The box counts a line whose bottom
  // reaches its bottom edge as cut off. A view with its own text shows one
  // of the texts the game picks for it (strings joined in order); the games
  // catalogue's text is not in the table.
  static const std::map<int, std::vector<std::vector<int>>> pickedTexts = {
      {defaultpkg::VIEW_ENABLE_TILT_CONTROLS_PROMPT, {{sf::TILT_PROMPT}}},
      {defaultpkg::VIEW_IN_GAME_TILT_CONFIRM,
       {{sf::TILT_CONFIRM_TOUCH},
        {sf::TILT_CONFIRM_TILT},
        {sf::TILT_CONFIRM_TOUCH, sf::TILT_CONFIRM_TRAINING},
        {sf::TILT_CONFIRM_TILT, sf::TILT_CONFIRM_TRAINING}}},
  };
  for (int view = 0; view < defaultpkg::VIEW_COUNT; ++view) {
    const ViewDef& v = flow.views[view];
    if (!v.defined || v.componentKind != defaultpkg::COMPONENT_TEXT_BOX) continue;
    bool asks = false;
    for (const Transition& t : v.transitions) asks = asks || t.trigger == defaultpkg::CMD_YES;
    if (!asks) continue;
    std::vector<std::vector<int>> shown;
    // A view with a fixed string shows that one; for others pickedTexts is asked. A view found in
    // neither leaves the list empty and is not checked.
    if (v.textStringId != 0) {
      shown.push_back({v.textStringId + defaultpkg::VIEW_TEXT_STRING_OFFSET});
    } else if (auto p = pickedTexts.find(view); p != pickedTexts.end()) {
      shown = p->second;
    }
    const Box& b = boxes[v.textBoxIndex];
    if (fonts.fonts[b.normal].advance.empty() || fonts.fonts[b.heading].advance.empty()) continue;
    const auto [width, boxHeight] = elementSize(elementIndex(b.element));
    for (const std::vector<int>& ids : shown) {
      std::u16string text;
      const StringEntry* first = nullptr;
      bool whole = true;
      for (int id : ids) {
        auto e = table.entries.find(id);
        // With a part missing the joined text would measure too low, so it is not judged at all.
        if (e == table.entries.end()) {
          whole = false;
          break;
        }
        if (!first) first = &e->second;
        text += e->second.text;
      }
      if (!whole || !first) continue;
      int height = 0;
      // The parts are laid out as one text, since a line may run from one string into the next.
      for (const Line& l : layOut(fonts, width, text, b.heading, b.normal)) {
        height += fonts.fonts[l.font].lineHeight;
      }
      if (height >= boxHeight) {
        std::string which;
        for (int id : ids) which += (which.empty() ? "" : " + ") + std::to_string(id);
        diagnostics.push_back(Diagnostic{
            first->where, "the question of view " + std::to_string(view) + " (string " + which + ") is " +
                              std::to_string(height) + " pixels high in a box of " + std::to_string(boxHeight) +
                              ": More would stand in for Yes until it is paged"});
      }
    }
  }

  static const std::set<std::u16string> markup = {u"h", u"c", u"l", u"i", u"r", u"t", u"p", u"u"};
  for (auto& [id, e] : table.entries) {
    // A copy of the location: a structured binding cannot be captured
    // everywhere (clang before 16).
    auto fail = [&diagnostics, where = e.where](const std::string& m) {
      diagnostics.push_back(Diagnostic{where, m});
    };
    std::vector<std::u16string> tags;
    // Such a text is not tested further, because the loops below count on a '}' for each '{'. In
    // the one that builds `shown`, find would give npos, ++i would turn that into 0, and the loop
    // would never end.
    if (!tagsOf(e.text, tags)) {
      fail("a '{' without its '}', or a '}' without its '{'");
      continue;
    }
    std::set<int> numbered;
    for (const std::u16string& t : tags) {
      // At most three digits keep stoi within range. {100} is read as a number, but a string can
      // list only tags up to 99, so it is reported below.
      bool digits = !t.empty() && t.size() <= 3;
      for (char16_t c : t) digits = digits && c >= u'0' && c <= u'9';
      if (digits) {
        numbered.insert(std::stoi(std::string(t.begin(), t.end())));
      } else if (!markup.count(t)) {
        fail("unknown tag {" + std::string(t.begin(), t.end()) + "}");
      }
    }
    // The game may fill a tag a text leaves out, never the other way round.
    for (int n : numbered) {
      if (!e.fills.count(n)) fail("tag {" + std::to_string(n) + "} is not one the game fills in");
    }
    // At three bytes a character, 4000 characters take 12000 bytes in encodeStrings, well inside
    // its 16-bit lengths.
    if (e.text.size() > 4000) fail("a string holds at most 4000 characters");
    // Every character drawn must be in every font it is drawn with.
    std::u16string shown;
    for (std::size_t i = 0; i < e.text.size(); ++i) {
      char16_t c = e.text[i];
      if (c == u'{') {
        i = e.text.find(u'}', i);
        continue;
      }
      if (c == u'|') continue;
      // An '_' is looked up as '-', so the font needs a hyphen for it and no underscore.
      shown += c == u'_' ? u'-' : c;
    }
    // Every text must fit where it is drawn, with its filled tags at their
    // widest.
    std::u16string filled;
    bool fillable = true;
    for (std::size_t i = 0; i < e.text.size(); ++i) {
      // Numbered tags give way to their widest values, while markup stays because the layout reads
      // it: "{c}{0} of {1}" with 9 and 99 becomes "{c}9 of 99".
      std::size_t close = e.text[i] == u'{' ? e.text.find(u'}', i) : std::u16string::npos;
      if (close != std::u16string::npos) {
        std::u16string tag = e.text.substr(i + 1, close - i - 1);
        bool digits = !tag.empty() && tag.size() <= 3;
        for (char16_t c : tag) digits = digits && c >= u'0' && c <= u'9';
        if (digits) {
          int n = std::stoi(std::string(tag.begin(), tag.end()));
          auto v = e.widest.find(n);
          if (v == e.widest.end()) {
            fillable = false;
          } else {
            filled += v->second;
          }
          i = close;
          continue;
        }
      }
      filled += e.text[i];
    }
    // A text without rules has no fit to test, so a missing value matters only when there is a
    // rule.
    if (!fillable && !e.rules.empty()) fail("a filled tag has no widest value (@fill TAG=WIDEST)");
    for (const CheckRule& r : e.rules) {
      if (!fillable) break;
      std::string why = misfit(fonts, r, filled);
      // The bubble is looked at only when the text itself fits, so a rule gives at most one report
      // of misfit.
      if (why.empty()) why = bubbleMisfit(fonts, r, filled);
      if (!why.empty()) {
        // The names stand in the order of the list, so that order must match the element index.
        static const char* const names[] = {
#define PLIM_ELEMENT_STRING(index, n) #n,
            PLIM_LAYOUT_ELEMENTS(PLIM_ELEMENT_STRING)
#undef PLIM_ELEMENT_STRING
        };
        fail("it does not fit " + std::string(names[r.element]) + " in font " + std::to_string(r.font) + ": " + why);
      }
    }
    for (const CheckRule& r : e.rules) {
      // Both fonts are tested with the whole text, not heading and body apart, so each shown
      // character must be in both. A negative heading font is passed over.
      for (int font : {r.font, r.headingFont}) {
        if (font < 0) continue;
        const FontInfo& info = fonts.fonts[font];
        if (!info.drawn) {
          fail("it is drawn in font " + std::to_string(font) + ", which draws nothing");
          continue;
        }
        for (char16_t c : shown) {
          if (!info.available.count(c)) {
            fail("font " + std::to_string(font) + " has no glyph for '" + narrow(c) + "'");
            // Stops at the first character missing, so a font with many gaps gives one report for
            // this rule.
            break;
          }
        }
      }
    }
  }
}

// Writes "STR" and the number of strings, then for each its id, the size of what follows, the byte
// count of its text and the text. The size is two more than the byte count, as it covers that
// field: string 5 with "Hi" becomes 00 05 00 04 00 02 48 69. The map puts the ids in ascending
// order.
std::vector<std::uint8_t> encodeStrings(const std::map<int, std::u16string>& texts) {
  std::vector<std::uint8_t> b = {'S', 'T', 'R'};
  put16(b, static_cast<int>(texts.size()));
  for (const auto& [id, text] : texts) {
    std::vector<std::uint8_t> utf = modifiedUtf8(text);
    put16(b, id);
    put16(b, static_cast<int>(utf.size()) + 2);
    put16(b, static_cast<int>(utf.size()));
    b.insert(b.end(), utf.begin(), utf.end());
  }
  return b;
}

std::vector<std::uint8_t> encodeStrings(const StringTable& table) {
  std::map<int, std::u16string> texts;
  for (const auto& [id, e] : table.entries) texts[id] = e.text;
  return encodeStrings(texts);
}

// Writes for each string with rules its id in two bytes, the number of rules in one, then type,
// element and font of each rule in one byte apiece. Rules other than single lines take one more
// byte, a 0, so a reader must look at the type to find the next rule. The heading font is not
// written.
std::vector<std::uint8_t> encodeCheckRules(const StringTable& table) {
  std::vector<std::uint8_t> b;
  for (const auto& [id, e] : table.entries) {
    if (e.rules.empty()) continue;
    put16(b, id);
    b.push_back(static_cast<std::uint8_t>(e.rules.size()));
    for (const CheckRule& r : e.rules) {
      b.push_back(static_cast<std::uint8_t>(r.type));
      b.push_back(static_cast<std::uint8_t>(r.element));
      b.push_back(static_cast<std::uint8_t>(r.font));
      if (r.type != sf::RULE_SINGLE_LINE) b.push_back(0);
    }
  }
  // Ends the list. It cannot be taken for an id, as parseStrings accepts none above 303. A table
  // without rules gives just FF FF.
  put16(b, 0xFFFF);
  return b;
}

}  // namespace contentc
