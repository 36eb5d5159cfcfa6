// The two debug screens of the text: the string check, which lays each
// string named by "/$check" into the element it is shown in, and the font
// check, which shows every glyph of one bitmap font after the other.
#include <functional>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/formats/FontFormat.h"
#include "defaultpkg/formats/StringFormat.h"

namespace defaultpkg {

using com::kestrovane::memory::ArrayReference;
using java::lang::String;
using java::lang::StringBuffer;
namespace ff = fontformat;
namespace sf = stringformat;
using javax::microedition::lcdui::Graphics;

// Runs two debug checks on demand and keeps their outcome for the paint methods. _checkStrings
// walks the rule table, measures each named string against its screen element and writes the
// failures into _stringCheckResult; _checkBitmapFonts steps _fontToCheck on and collects that
// font's drawable characters in _fontCheckString. In both cases a null string means the screen is
// off, so the paint methods return at once. The table walker is shared with
// _parseStringCheckRules, which uses it purely to test the format.
Reference<String> AppQELplim::_STRING_CHECK_RESOURCE_NAME;
Reference<String> AppQELplim::_stringCheckResult;
int AppQELplim::_fontToCheck = -1;
Reference<String> AppQELplim::_fontCheckString;

namespace {

struct Rule {
  int type;
  int element;
  int font;
};

// Walks the entries of "/$check", handing each to visit with its rules.
const char* walkRules(const unsigned char* p, int n, const std::function<void(int, const std::vector<Rule>&)>& visit) {
  int pos = 0;
  while (true) {
    if (pos > n - 2) return "it is cut off before its end mark";
    // Ids are two bytes, high byte first: 0x01 0x02 is 258. The end mark is compared before the
    // range test, so it need not be a valid string id.
    int id = static_cast<short>(p[pos] << 8 | p[pos + 1]);
    pos += 2;
    if (id == sf::CHECK_END) return nullptr;
    if (id < 0 || id >= defaultpkg::STRING_COUNT) return "it names a string id past 303";
    if (pos > n - 1) return "it is cut off in an entry";
    int count = static_cast<signed char>(p[pos++]);
    std::vector<Rule> rules;
    for (int k = 0; k < count; ++k) {
      if (pos > n - 3) return "it is cut off in a rule";
      // The element is read unsigned but the font signed, so a font byte of 128 or more turns
      // negative and is refused below.
      Rule r{static_cast<signed char>(p[pos]), p[pos + 1], static_cast<signed char>(p[pos + 2])};
      // A single-line rule takes three bytes, the other types four. The fourth is skipped unread,
      // and the test after it catches a table ending just before it.
      pos += r.type == sf::RULE_SINGLE_LINE ? 3 : 4;
      if (pos > n) return "it is cut off in a rule";
      if (r.element >= CItem::ELEMENT_COUNT) return "a rule names a screen element past 61";
      if (r.font < 0 || r.font >= ff::FONT_COUNT) return "a rule names a font past 12";
      rules.push_back(r);
    }
    visit(id, rules);
  }
}

bool isBitmap(int font) { return AppQELplim::_fonts[font] && AppQELplim::_fonts[font][ff::R_TYPE] == ff::TYPE_BITMAP; }

bool firstImageLoaded(int outfit) {
  if (!AppQELplim::_outfits || !AppQELplim::_outfitImages || !AppQELplim::_outfits[outfit]) return false;
  int spec = AppQELplim::_imageSpecIndex(outfit, 0);
  return spec >= 0 && spec < AppQELplim::_outfitImages->length && AppQELplim::_outfitImages[spec];
}

void loadAllWantedStrings() {
  // A loader phase may have its own stream open; the string phase needs a
  // stream of its own, and the phase in progress gets its stream back.
  Reference<java::io::DataInputStream> interrupted = AppQELplim::_resourceStream;
  int cursor = AppQELplim::_nextResourceToLoad;
  // The local reference keeps the interrupted stream alive while the member is cleared for the
  // string phase.
  AppQELplim::_resourceStream.release();
  AppQELplim::_prepareStringResourceLoading();
  AppQELplim::_openStringDataStreamIfNeeded();
  while (!AppQELplim::_loadNextString()) {
  }
  AppQELplim::_resourceStream = interrupted;
  AppQELplim::_nextResourceToLoad = cursor;
}

}  // namespace

void AppQELplim::_initStatics_checks() {
  _STRING_CHECK_RESOURCE_NAME = new String(u"/$check");
  _stringCheckResult.release();
  _fontToCheck = -1;
  _fontCheckString.release();
}

void AppQELplim::_releaseStatics_checks() {
  _STRING_CHECK_RESOURCE_NAME.release();
  _stringCheckResult.release();
  _fontCheckString.release();
}

const char* AppQELplim::_parseStringCheckRules(const char* data, int length) {
  // The empty visitor makes this a pure format test: null means well formed.
  return walkRules(reinterpret_cast<const unsigned char*>(data), length, [](int, const std::vector<Rule>&) {});
}

int AppQELplim::_validateString(Reference<String> text, int headingFont, int normalFont, int element, bool textBox,
                                bool scrolling) {
  // The element's size is packed with the width in bits 16 to 31 and the height in bits 0 to 15:
  // 0x00B00014 is 176 wide and 20 high.
  long long rect = CItem::_getElementData(element);
  int width = static_cast<int>(rect >> 16 & 0xFFFF);
  int height = static_cast<int>(rect & 0xFFFF);
  // Glyphs are tested before sizes, so a string with both problems reports the undefined glyph.
  for (int font : {headingFont, normalFont}) {
    if (isBitmap(font) && _refersToUndefinedGlyphs(text, font)) return sf::CHECK_UNDEFINED_GLYPH;
  }
  if (!textBox) {
    // A width of 0 means no limit. At width 100, a text 100 wide passes and one of 101 fails.
    if (width < stringWidth(normalFont, text) && width > 0) return sf::CHECK_TOO_WIDE;
    return height == 0 || height >= getFontHeight(normalFont) ? sf::CHECK_OK : sf::CHECK_TOO_TALL;
  }
  if (!scrolling && height < getTextHeight(width, height, text, headingFont, normalFont)) return sf::CHECK_TOO_TALL;
  int code = _isValidTextBoxContent(text, width, headingFont, normalFont, scrolling);
  if (code != sf::CHECK_OK) return code;
  // The heading font's height matters only if the text really switches to it with "{h}".
  bool heading = text && text->indexOf(Reference<String>(new String(u"{h}"))) >= 0;
  int font = heading ? headingFont : normalFont;
  return height == 0 || height >= getFontHeight(font) ? sf::CHECK_OK : sf::CHECK_TOO_TALL;
}

void AppQELplim::_checkStrings() {
  // The check works as a toggle: a call while a result is held only drops it and repaints.
  if (_stringCheckResult) {
    _stringCheckResult.release();
    requestRepaint(true);
    return;
  }
  int groups = _resourceGroupsToLoad;
  // With every bit set, strings outside the groups currently wanted are loaded and checked too.
  // The saved value is put back at the end, followed by a second load under it.
  _resourceGroupsToLoad = -1;
  loadAllWantedStrings();

  Reference<StringBuffer> result(new StringBuffer(256));
  int length = loadResourceToResourceBuffer(_STRING_CHECK_RESOURCE_NAME);
  if (length > 0) {
    // Copied out: validating measures text, and nothing else may load
    // into the buffer meanwhile, but the copy keeps the walk independent.
    std::vector<unsigned char> bytes(resourceBuffer->data, resourceBuffer->data + length);
    walkRules(bytes.data(), length, [&](int id, const std::vector<Rule>& rules) {
      Reference<String> text = _loadedStrings[id];
      if (!text) return;
      Reference<StringBuffer> items(new StringBuffer(32));
      for (std::size_t k = 0; k < rules.size(); ++k) {
        const Rule& r = rules[k];
        int code = _validateString(text, r.font, r.font, r.element, r.type != sf::RULE_SINGLE_LINE,
                                   r.type == sf::RULE_SCROLLING);
        if (code == sf::CHECK_OK) continue;
        if (items->length() > 0) items->append(static_cast<unsigned short>(','));
        // Each failure is written as rule index, colon, code. String 17 failing rule 0 with code 2
        // and rule 3 with code 1 gives "17=0:2,3:1", and strings are parted by "; ".
        items->append(static_cast<int>(k));
        items->append(static_cast<unsigned short>(':'));
        items->append(code);
      }
      if (items->length() == 0) return;
      if (result->length() > 0) result->append(Reference<String>(new String(u"; ")));
      result->append(id);
      result->append(static_cast<unsigned short>('='));
      result->append(items);
    });
  }

  _resourceGroupsToLoad = groups;
  loadAllWantedStrings();
  _stringCheckResult = result->toString();
}

void AppQELplim::_paintStringCheckResults(Reference<Graphics> g, int width, int height) {
  if (!_stringCheckResult) return;
  // An empty result means no failure was recorded and paints the upper half green; anything else
  // fills the area red and lists the failures in white.
  if (_stringCheckResult->length() == 0) {
    g->setColor(0x00FF00);
    fillRect(g, 0, 0, width, height / 2);
    return;
  }
  g->setColor(0xFF0000);
  fillRect(g, 0, 0, width, height);
  g->setColor(0xFFFFFF);
  Reference<javax::microedition::lcdui::Font> font = g->getFont();
  int n = _stringCheckResult->length();
  for (int pos = 0, line = 0; pos < n; ++line) {
    int k = _nextLineLength(font, width, _stringCheckResult, pos);
    // A line that takes no characters would never move pos on, so the loop stops there.
    if (k <= 0) break;
    g->drawSubstring(_stringCheckResult, pos, k, 0, line * font->getHeight(), 0);
    pos += k;
  }
}

void AppQELplim::_checkBitmapFonts() {
  while (true) {
    // Starting from -1, each call moves to the next font that can be shown. Past the last one the
    // screen is switched off and the index returns to -1, so a further call starts over at font 0.
    if (++_fontToCheck > ff::FONT_COUNT - 1) {
      _fontToCheck = -1;
      _fontCheckString.release();
      requestRepaint(true);
      return;
    }
    int font = _fontToCheck;
    // Both the glyph and the accent outfit need their first image loaded; otherwise the font is
    // passed over.
    if (!isBitmap(font) || !firstImageLoaded(_glyphOutfit(font)) || !firstImageLoaded(_accentOutfit(font))) continue;
    ArrayReference<short> info = _characterInfo[_fonts[font][ff::R_CHAR_SET]];
    Reference<StringBuffer> chars(new StringBuffer(256));
    for (int r = 0; r < info[ff::INFO_RANGE_COUNT]; ++r) {
      // Ranges are stored three values apart, first and last character included: range 1 reads
      // info[3] and info[4].
      for (int c = info[3 * r]; c <= info[3 * r + 1]; ++c) {
        int glyph = _getGlyphForChar(font, static_cast<unsigned short>(c));
        if (glyph != ff::GLYPH_NONE && glyph != ff::GLYPH_UNDEFINED) chars->append(static_cast<unsigned short>(c));
      }
    }
    _fontCheckString = chars->toString();
    return;
  }
}

void AppQELplim::_paintFontCheckResults(Reference<Graphics> g, int width, int height) {
  if (!_fontCheckString) return;
  g->setColor(0x666666);
  fillRect(g, 0, 0, width, height);
  // _fontToCheck is a valid font here, because it is reset to -1 together with the string tested
  // above. It serves as both heading and normal font, so the whole text is drawn in the font being
  // checked.
  drawMultiLineStringNoScroll(g, 0, 0, width, height, _fontCheckString, _fontToCheck, _fontToCheck,
                              Graphics::VCENTER | Graphics::LEFT);
}

}  // namespace defaultpkg
