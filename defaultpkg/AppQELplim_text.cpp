// Text layout, markup and drawing: lines broken to a width, paragraph fonts
// and alignment, and the pieces drawn by font type. Measuring comes first,
// drawing after it.
#include <vector>

#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Config.h"
#include "defaultpkg/formats/FontFormat.h"
#include "defaultpkg/formats/StringFormat.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using java::lang::String;
using javax::microedition::lcdui::Font;
using javax::microedition::lcdui::Graphics;
namespace ff = fontformat;

// Breaks marked-up text into lines that fit a width, then draws those lines in the right font,
// place and colour. The measuring functions call nextLine repeatedly, advancing by the length it
// returns, and getTextHeight stores the lengths in _noScrollLineLengths for the no-scroll drawing
// to read back. _drawSingleLine cuts a line at its tags and hands the plain pieces to
// drawSubstring, where the font type picks the painter. Both halves share _currentAlignment:
// nextLine and _drawMultiLineString set it, and _drawSingleLine uses whatever was set last.
unsigned short AppQELplim::_currentAlignment = '\\';
// Line lengths, in characters, of the text last measured by getTextHeight; -1 ends the list unless
// the table is full.
ArrayReference<short> AppQELplim::_noScrollLineLengths;
int AppQELplim::currentColorIdx = 7;

namespace {

constexpr int H = Graphics::HCENTER;
constexpr int V = Graphics::VCENTER;
constexpr int L = Graphics::LEFT;
constexpr int R = Graphics::RIGHT;
constexpr int T = Graphics::TOP;
constexpr int B = Graphics::BOTTOM;
constexpr int BASE = Graphics::BASELINE;
// These two values only choose between the speech fonts in drawColoredString; neither is used
// there as a colour.
constexpr int COLOR_PLAIN = 7;
constexpr int COLOR_HIGHLIGHT = 3;

// Must stay above zero, since nextLine and _drawSingleLine divide by it; a screen 240 wide gives
// steps of 24.
int tabStep() { return Config::SCREEN_WIDTH / 10; }
bool isDigit(unsigned short c) { return c >= '0' && c <= '9'; }
bool isSpace(unsigned short c) { return c == ' ' || c == '\\'; }
// A font without a record counts as custom, so drawSubstring passes it to the instance instead of
// reading a null record.
int typeOf(int font) { return AppQELplim::_fonts[font] ? AppQELplim::_fonts[font][ff::R_TYPE] : ff::TYPE_CUSTOM; }

}  // namespace

void AppQELplim::_initStatics_text() {
  _currentAlignment = '\\';
  // Has to exist before getTextHeight runs, which writes to it without a check.
  _noScrollLineLengths = new Array<short>(stringformat::NO_SCROLL_LINES);
  currentColorIdx = COLOR_PLAIN;
}

void AppQELplim::_releaseStatics_text() { _noScrollLineLengths.release(); }

// ---------------------------------------------------------------------------
// Measuring

void AppQELplim::_updateCurrentAlignment(Reference<String> text, int p) {
  // Searches backwards from p for the nearest {c}, {l} or {i}; a '|' ends the search and other
  // tags are passed over. The backslash set first means that no alignment was found, and
  // _drawSingleLine then keeps the caller's anchor. A negative p skips the loop and leaves this
  // default.
  _currentAlignment = '\\';
  if (!text) return;
  if (p >= text->length()) p = text->length() - 1;
  for (int i = p; i >= 0; --i) {
    unsigned short c = text->charAt(i);
    if (c == '|') return;
    if (c == '}' && i >= 2 && text->charAt(i - 2) == '{') {
      unsigned short a = text->charAt(i - 1);
      if (a == 'c' || a == 'l' || a == 'i') {
        _currentAlignment = a;
        return;
      }
    }
  }
}

// Returns the index of the opening brace, or -1. The tag must close before the end of the range,
// so one that is cut off there is not found.
int AppQELplim::_findTag(Reference<String> text, unsigned short letter, int from, int to) {
  if (!text) return -1;
  if (to > text->length()) to = text->length();
  for (int p = from < 0 ? 0 : from; p < to - 2; ++p) {
    if (text->charAt(p) == '{' && text->charAt(p + 1) == letter && text->charAt(p + 2) == '}') return p;
  }
  return -1;
}

bool AppQELplim::_isSoftHyphenedString(Reference<String> text) { return text && text->indexOf('_') >= 0; }

// A paragraph is a heading when it opens with {h}. Given the previous line's font, only a
// paragraph start can change it, so a walk from line to line needs no search; -1 asks for a fresh
// look, which walks back to the paragraph's first character.
int AppQELplim::_getFontForLine(int previousFont, Reference<String> text, int s, int headingFont, int normalFont) {
  int n = text ? text->length() : 0;
  auto headingAt = [&](int p) {
    return n - p > 2 && text->charAt(p) == '{' && text->charAt(p + 1) == 'h' && text->charAt(p + 2) == '}';
  };
  if (previousFont >= 0) {
    if (s > 0 && text->charAt(s - 1) != '|') return previousFont;
    return headingAt(s) ? headingFont : normalFont;
  }
  if (n - s < 3) return normalFont;
  int p = s;
  while (p > 0 && text->charAt(p - 1) != '|') --p;
  return headingAt(p) ? headingFont : normalFont;
}

// Returns how many characters the line starting at s takes, tags and trailing spaces included, and
// 0 only when no text is left. With characters 10 wide, no spacing and a width of 65, "one two
// three" passes "one " at 40 and stops at the 'o' of "two" at 70, so it falls back to the break
// after the space and returns 4.
int AppQELplim::nextLine(int font, int maxWidth, Reference<String> text, int s) {
  int n = text ? text->length() : 0;
  if (s >= n || n == 0) return 0;
  int tab = tabStep();
  _updateCurrentAlignment(text, s - 2);
  // Lines after an {i} are drawn one tab further in, so that part of the width is already spent.
  int width = _currentAlignment == 'i' ? tab : 0;
  // Spacing owed by the last character, added only when another one follows, so that a line's
  // final spacing cannot push it over the limit.
  int pending = 0;
  // Position just after the latest character where the line may be broken; -1 while there is none.
  int breakAfter = -1;
  int i = s;
  int lookedAtEmpty = -1;
  bool paragraphEnd = false;
  while (width < maxWidth && i < n) {
    unsigned short c = text->charAt(i);
    if (c == '{') {
      for (++i; i < n && text->charAt(i) != '}'; ++i) {
        // Moves to the next tab stop, even from a stop: with a step of 24, a width of 30 becomes
        // 48, and so does 24.
        if (text->charAt(i) == 't') width = (width / tab + 1) * tab;
      }
      if (i < n) ++i;
      continue;
    }
    width += pending + charWidth(font, c);
    pending = charSpacing(font, c);
    if (isSpace(c)) {
      bool keep = false;
      if (i + 1 < n) {
        unsigned short next = text->charAt(i + 1);
        // Keeps the groups of a number such as "10 000" together, and a space with the ':', '?' or
        // '!' after it.
        keep = (isDigit(next) && (i == 0 || isDigit(text->charAt(i - 1)))) || next == ':' || next == '?' || next == '!';
      }
      // A space is taken even when it passes the limit, so it can hang over the edge instead of
      // pulling its word down.
      ++i;
      if (!keep) breakAfter = i;
    } else if (c == '-' && i > 0 && width < maxWidth) {
      unsigned short before = text->charAt(i - 1);
      ++i;
      // A hyphen after a space or a tag is more like a bullet or a minus sign, and a break there
      // would part it from its text.
      if (before != ' ' && before != '}') breakAfter = i;
    } else if (c == '_' && width < maxWidth) {
      ++i;
      // The soft hyphen had to fit in case the line ends here, but inside a line it takes no room.
      // Its own spacing is subtracted too, because pending will add it again before the next
      // character.
      width -= pending + charWidth(font, '_');
      breakAfter = i;
    } else if (c == '|') {
      ++i;
      // The '|' belongs to the line it ends, and the flag keeps the fallback below from moving the
      // end back to an earlier space.
      paragraphEnd = true;
      break;
    } else if (0 < width && width < maxWidth) {
      ++i;
    } else if (width <= 0) {
      // Looked at again with its own spacing pending; a character that adds
      // nothing even then is taken, so that the line always advances.
      if (lookedAtEmpty == i) {
        ++i;
      } else {
        lookedAtEmpty = i;
      }
    }
  }
  // Unless the text or paragraph ended, i is now on the first character that did not fit. Further
  // spaces there are swallowed so that the next line does not begin with them; otherwise the line
  // goes back to its last break, or is cut inside the word if it has none.
  int end = i;
  if (!paragraphEnd && i < n) {
    if (isSpace(text->charAt(i))) {
      while (end < n && isSpace(text->charAt(end))) ++end;
    } else if (breakAfter >= 0) {
      end = breakAfter;
    }
  }
  // A line that holds nothing (an indent wider than the box) still takes
  // one character.
  if (end <= s) end = s + 1;
  return end - s;
}

// Measures line by line until the text, the table or the height runs out, so the lengths stored
// may cover only the beginning of the text. Empty text or a height below 1 clears the table and
// gives 0.
int AppQELplim::getTextHeight(int width, int maxHeight, Reference<String> text, int headingFont, int normalFont) {
  int n = text ? text->length() : 0;
  if (n == 0 || maxHeight < 1) {
    for (int k = 0; k < stringformat::NO_SCROLL_LINES; ++k) _noScrollLineLengths[k] = -1;
    return 0;
  }
  int pos = 0;
  int font = -1;
  int height = 0;
  int lines = 0;
  while (true) {
    font = _getFontForLine(font, text, pos, headingFont, normalFont);
    int len = nextLine(font, width, text, pos);
    _noScrollLineLengths[lines++] = static_cast<short>(len);
    pos += len;
    height += getFontHeight(font);
    if (pos >= n || lines == stringformat::NO_SCROLL_LINES || height >= maxHeight) break;
  }
  // A full table is reported as too high, even if the text ends exactly on its last line.
  if (lines == stringformat::NO_SCROLL_LINES) return maxHeight + 1;
  // Clears entries left by a longer text, which the drawing loop would otherwise take for further
  // lines.
  for (int k = lines; k < stringformat::NO_SCROLL_LINES; ++k) _noScrollLineLengths[k] = -1;
  return height;
}

// Plain word wrapping for a system font, without markup. Words are added while the text before the
// next space stays below maxWidth, and the space goes with the line before it. If not even the
// first word fits, the whole rest is returned as one line.
int AppQELplim::_nextLineLength(Reference<Font> font, int maxWidth, Reference<String> text, int s) {
  int n = text ? text->length() : 0;
  int space = text ? text->indexOf(' ', s) : -1;
  if (space < 0) return n - s;
  int end = s;
  while (space >= 0 && font->substringWidth(text, s, space - s) < maxWidth) {
    end = space + 1;
    space = text->indexOf(' ', space + 1);
  }
  // No space is left, so the last word still has to be measured.
  if (space < 0 && font->substringWidth(text, s, n - s) < maxWidth) end = n;
  return end == s ? n - s : end - s;
}

// Breaks the text as for drawing and checks where the lines end. A line cut inside a word is
// reported at once, so it takes precedence over too many lines.
int AppQELplim::_isValidTextBoxContent(Reference<String> text, int width, int headingFont, int normalFont,
                                       bool textBox) {
  int n = text ? text->length() : 0;
  int pos = 0;
  int font = -1;
  int lines = 0;
  while (pos < n) {
    font = _getFontForLine(font, text, pos, headingFont, normalFont);
    int len = nextLine(font, width, text, pos);
    if (len == 0) break;
    ++lines;
    int end = pos + len;
    // The last line ends with the text and needs no break character.
    if (end < n) {
      unsigned short last = text->charAt(end - 1);
      if (last != ' ' && last != '-' && last != '_' && last != '|') return stringformat::CHECK_UNBREAKABLE_LINE;
    }
    pos = end;
  }
  int allowed = textBox ? stringformat::SCROLLING_LINES : stringformat::NO_SCROLL_LINES;
  return lines > allowed ? stringformat::CHECK_TOO_MANY_LINES : stringformat::CHECK_OK;
}

// ---------------------------------------------------------------------------
// Drawing

void AppQELplim::_drawSingleLine(Reference<Graphics> g, int font, Reference<String> text, int s, int n, int shown,
                                 int x, int y, int anchor, bool softHyphens, int boxWidth) {
  if (!text) return;
  int tab = tabStep();
  // A negative shown means the whole line; otherwise it replaces n as the number of characters to
  // draw.
  int e = s + (shown >= 0 ? shown : n);
  if (e > text->length()) e = text->length();
  while (e > s) {
    unsigned short c = text->charAt(e - 1);
    if (c != ' ' && c != '\\' && c != '|') break;
    --e;
  }
  // Centring goes by the full line, so a partly shown line does not slide as more of it appears.
  // With soft hyphens it goes by the rebuilt string instead.
  int centring = n;
  if (softHyphens) {
    std::vector<unsigned short> units;
    for (int i = s; i < e; ++i) {
      unsigned short c = text->charAt(i);
      if (c != '_') {
        units.push_back(c);
      } else if (i == e - 1) {
        // Only a soft hyphen at the very end becomes visible: "ex_am_" is drawn as "exam-".
        units.push_back('-');
      }
    }
    text = new String(units.data(), static_cast<int>(units.size()));
    s = 0;
    e = text->length();
    centring = e;
  }
  // What follows {r} goes to the right edge. In "Gold{r}250" the tag is at 4 and split is 7, so
  // the loop below draws "Gold" and the recursive call draws "250".
  int split = _findTag(text, 'r', s, e);
  split = split >= 0 ? split + 3 : e;

  if (_currentAlignment == 'c') {
    anchor = (anchor | H) & ~(L | R);
  } else if (_currentAlignment == 'l' || _currentAlignment == 'i') {
    anchor = (anchor | L) & ~(H | R);
  }
  if (_currentAlignment == 'i') {
    // A line holding its own {i} (after a bullet) starts at x; the lines
    // after it hang at x + tab.
    bool ownIndent = false;
    // Starting at s + 1 leaves out an {i} that opens the line and keeps p - 1 inside it. An {i}
    // directly after another tag does not count either.
    for (int p = _findTag(text, 'i', s + 1, e); p >= 0; p = _findTag(text, 'i', p + 1, e)) {
      if (text->charAt(p - 1) != '}') {
        ownIndent = true;
        break;
      }
    }
    if (!ownIndent) x += tab;
  }
  if (anchor & H) {
    x += (boxWidth - substringWidth(font, text, s, centring)) >> 1;
    anchor = (anchor & ~H) | L;
  } else if (anchor & R) {
    x += boxWidth;
  }

  int pen = x;
  for (int i = s; i < split;) {
    int open = text->indexOf('{', i);
    if (open < 0 || open > split) open = split;
    if (open > i) pen += drawSubstring(font, g, text, i, open - i, pen, y, anchor);
    if (open >= split) break;
    int close = text->indexOf('}', open);
    // An unclosed tag ends the drawing of this part instead of showing its braces.
    if (close < 0 || close >= split) break;
    if (text->charAt(close - 1) == 't') pen = (pen / tab + 1) * tab;
    i = close + 1;
  }
  // x restarts at 0 because the right anchor adds boxWidth to it. The call always begins at least
  // three characters further on, so the recursion ends.
  if (split < e) _drawSingleLine(g, font, text, split, e - split, shown, 0, y, T | R, softHyphens, boxWidth);
}

// Draws up to lineCount lines from a table of lengths, where start must be the first character of
// firstLine. Stops early at a negative length or the table's end, and returns the height of the
// last line drawn, 0 if there was none.
int AppQELplim::_drawMultiLineString(Reference<Graphics> g, int x, int y, Reference<String> text, int start,
                                     ArrayReference<short> lineLengths, int shown, int firstLine, int lineCount,
                                     int headingFont, int normalFont, int anchor, bool softHyphens) {
  int font = -1;
  int last = 0;
  for (int k = 0; k < lineCount && firstLine + k < lineLengths->length; ++k) {
    int n = lineLengths[firstLine + k];
    if (n < 0) break;
    // Looks from the character before the line's last one, because a closing '|' would end the
    // search before it reached the line's own tags.
    _updateCurrentAlignment(text, start + n - 2);
    font = _getFontForLine(font, text, start, headingFont, normalFont);
    _drawSingleLine(g, font, text, start, n, shown, x, y, anchor, softHyphens, cw);
    last = getFontHeight(font);
    y += last;
    start += n;
  }
  return last;
}

void AppQELplim::drawMultiLineStringNoScroll(Reference<Graphics> g, int x, int y, int width, int height,
                                             Reference<String> text, int headingFont, int normalFont, int anchor,
                                             bool softHyphens) {
  if (!text) return;
  // Text without a soft hyphen is spared the rebuilding of each line.
  softHyphens = softHyphens && _isSoftHyphenedString(text);
  // Also fills _noScrollLineLengths, which the loop below reads, so it has to come first even for
  // a top anchor.
  int textHeight = getTextHeight(width, height, text, headingFont, normalFont);
  int font = -1;
  int pos = 0;
  for (int k = 0; k < stringformat::NO_SCROLL_LINES && _noScrollLineLengths[k] != -1; ++k) {
    font = _getFontForLine(font, text, pos, headingFont, normalFont);
    if (k == 0) {
      if (anchor & V) {
        // The block is placed as a whole, once: 40 high in a box of 100, it starts 30 lower. The
        // anchor then becomes TOP, so that single lines are not shifted again.
        y += (height - textHeight) >> 1;
        anchor = (anchor & ~V) | T;
      } else if (anchor & B) {
        y += height - textHeight;
        anchor = (anchor & ~B) | T;
      }
    }
    _drawSingleLine(g, font, text, pos, _noScrollLineLengths[k], -1, x, y, anchor, softHyphens, width);
    y += getFontHeight(font);
    pos += _noScrollLineLengths[k];
  }
}

void AppQELplim::drawMultiLineStringNoScroll(Reference<Graphics> g, int x, int y, int width, int height,
                                             Reference<String> text, int headingFont, int normalFont, int anchor) {
  drawMultiLineStringNoScroll(g, x, y, width, height, text, headingFont, normalFont, anchor, true);
}

int AppQELplim::drawSubstring(int font, Reference<Graphics> g, Reference<String> text, int offset, int count, int x,
                              int y, int anchor) {
  if (count <= 0 || !text) return 0;
  switch (typeOf(font)) {
    case ff::TYPE_SYSTEM:
      return _drawSubstring_SystemFont(font, g, text, offset, count, x, y, anchor);
    case ff::TYPE_BITMAP:
      return _drawSubstring_BitmapFont(font, g, text, offset, count, x, y, anchor);
    default:
      return Instance ? Instance->drawString_CustomFont(font, g, text, offset, count, x, y, anchor) : 0;
  }
}

int AppQELplim::drawSubstring(int font, Reference<Graphics> g, ArrayReference<unsigned short> text, int offset,
                              int count, int x, int y, int anchor) {
  if (count <= 0 || !text) return 0;
  Reference<String> s(new String(text->data + offset, count));
  // The copy starts at offset, so the painters cannot see what came before it, such as a {u} tag.
  // The caller must keep offset and count inside the array.
  return drawSubstring(font, g, s, 0, count, x, y, anchor);
}

// Turns the anchor into a top left corner first and then draws glyph by glyph. Returns the
// distance the pen moved, which _drawSingleLine uses to place the next piece.
int AppQELplim::_drawSubstring_BitmapFont(int font, Reference<Graphics> g, Reference<String> text, int offset,
                                          int count, int x, int y, int anchor) {
  if (count <= 0) return 0;
  ArrayReference<char> record = _fonts[font];
  int w = _stringWidth_BitmapFont(font, text, offset, count);
  if (anchor & R) {
    x -= w;
  } else if (anchor & H) {
    x -= w >> 1;
  }
  int lineHeight = getFontHeight(font);
  int top = y + record[ff::R_TOP_PAD];
  if (anchor & B) {
    top -= lineHeight;
  } else if (anchor & V) {
    top -= lineHeight >> 1;
  } else if (anchor & BASE) {
    top -= lineHeight - record[ff::R_BOTTOM_PAD];
  }
  int glyphs = _glyphOutfit(font);
  int accents = _accentOutfit(font);
  int cell = getOutfitWidth(glyphs);
  bool drawAccents = (record[ff::R_ACCENT_FLAG] & 0xFF) != 0;
  int pen = x;
  int end = offset + count;
  for (int i = offset; i < end; ++i) {
    unsigned short c = text->charAt(i);
    int glyph = _getGlyphForChar(font, c);
    // A character unknown to the font shows as a red box; other negative glyph values draw nothing
    // but still advance the pen.
    if (glyph == ff::GLYPH_UNDEFINED) {
      g->setColor(0xFF0000);
      fillRect(g, pen, top, cell, lineHeight);
    } else if (glyph >= 0) {
      drawOutfit(g, glyphs, pen, top, glyph);
      int accent = drawAccents ? _getAccentForChar(font, c) : -1;
      if (accent != -1) drawOutfit(g, accents, pen, top + record[ff::R_ACCENT_Y], accent);
    }
    pen += charWidth(font, c);
    if (i < end - 1 || glyph == ff::GLYPH_NONE) pen += charSpacing(font, c);
  }
  return pen - x;
}

int AppQELplim::_drawSubstring_SystemFont(int font, Reference<Graphics> g, Reference<String> text, int offset,
                                          int count, int x, int y, int anchor) {
  if (count <= 0) return 0;
  ArrayReference<char> record = _fonts[font];
  Reference<Font> f = _systemFonts[font];
  g->setColor(record[ff::R_SYS_RED] & 0xFF, record[ff::R_SYS_GREEN] & 0xFF, record[ff::R_SYS_BLUE] & 0xFF);
  g->setFont(f);
  if (anchor & V) {
    // Text cannot be anchored at VCENTER in MIDP, so y is moved up by half the height and TOP is
    // used.
    y -= f->getHeight() / 2;
    anchor = (anchor & ~V) | T;
  }
  y += record[ff::R_SYS_Y_OFFSET];
  int extra = record[ff::R_SYS_EXTRA_ADVANCE];
  if (extra != 0) {
    int pen = x;
    for (int i = offset; i < offset + count; ++i) {
      unsigned short c = text->charAt(i);
      g->drawChar(c, pen, y, anchor);
      pen += extra + f->charWidth(c);
    }
    // No extra advance counts after the last character: three characters 6 wide with an extra of 1
    // return 20.
    return pen - x - extra;
  }
  g->drawSubstring(text, offset, count, x, y, anchor);
  return f->substringWidth(text, offset, count);
}

int AppQELplim::drawString(int font, Reference<Graphics> g, Reference<String> text, int x, int y, int anchor) {
  return text ? drawSubstring(font, g, text, 0, text->length(), x, y, anchor) : 0;
}

int AppQELplim::drawString(int font, Reference<String> text, int x, int y, int anchor) {
  return drawString(font, graphics, text, x, y, anchor);
}

// The anchor also picks the point on the screen, so RIGHT with BOTTOM puts the text into the lower
// right corner.
int AppQELplim::drawItemName(int font, Reference<String> text, int anchor) {
  if (!text) return 0;
  int x = (anchor & R) ? cw : (anchor & H) ? cw >> 1 : 0;
  int y = (anchor & B) ? ch : (anchor & V) ? ch >> 1 : (anchor & BASE) ? getBaselinePosition(font) : 0;
  return drawString(font, text, x, y, anchor);
}

int AppQELplim::drawString_CustomFont(int font, Reference<Graphics> g, Reference<String> text, int offset, int count,
                                      int x, int y, int anchor) {
  if (font != ff::FONT_SPEECH || count <= 0) return 0;
  return drawString_coloredFont(g, text, offset, count, x, y, anchor);
}

// Looks at the first character and the two before it. _drawSingleLine cuts pieces at tags, so a
// piece following {u} has "u}" right before offset; text must therefore be the full line, not a
// copy cut at offset.
int AppQELplim::drawString_coloredFont(Reference<Graphics> g, Reference<String> text, int offset, int count, int x,
                                       int y, int anchor) {
  currentColorIdx = COLOR_PLAIN;
  for (int j = offset; j >= 0 && j >= offset - 2; --j) {
    unsigned short c = text->charAt(j);
    if (c == '}' && j > 0 && text->charAt(j - 1) == 'u') {
      currentColorIdx = COLOR_HIGHLIGHT;
      break;
    }
    if (c == '|' || c == '\\') {
      currentColorIdx = COLOR_PLAIN;
      break;
    }
  }
  return drawColoredString(g, text, offset, count, x, y, anchor);
}

// The highlight lasts to the next space. For "{u}Plim runs" with offset 3, "Plim" is drawn
// highlighted and " runs" in the plain font, moved right by the width of the first part.
int AppQELplim::drawColoredString(Reference<Graphics> g, Reference<String> text, int offset, int count, int x, int y,
                                  int anchor) {
  int end = offset + count;
  int w = 0;
  int i = offset;
  if (currentColorIdx == COLOR_HIGHLIGHT) {
    int space = text->indexOf(' ', i);
    if (space < 0 || space >= end) return drawSubstring(ff::FONT_SPEECH_HIGHLIGHT, g, text, i, end - i, x, y, anchor);
    w += drawString(ff::FONT_SPEECH_HIGHLIGHT, g, text->substring(i, space), x, y, anchor);
    i = space;
    currentColorIdx = COLOR_PLAIN;
  }
  w += drawSubstring(ff::FONT_SPEECH_PLAIN, g, text, i, end - i, x + w, y, anchor);
  return w;
}

}  // namespace defaultpkg
