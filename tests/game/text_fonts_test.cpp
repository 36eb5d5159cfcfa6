// Bitmap fonts and their metrics, and the piece drawers by font type, over
// hand-made "/fnt" bytes and glyph outfits of solid colours.
#include <gtest/gtest.h>

#include <map>

#include "TextFixtures.h"
#include "contentc/Strings.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "support/GameHarness.h"

namespace {

using defaultpkg::AppQELplim;
using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::Image;
using namespace texttest;

constexpr int CELL_W = 4;
constexpr int CELL_H = 6;
constexpr std::uint32_t RED = 0xFF0000, BLUE = 0x0000FF, GREEN = 0x00FF00, INK11 = 0x101080, INK12 = 0x20A020;

// Set 0: ' ' to 'D' (A = glyph 0, B = 1, C undefined, the rest blank) and
// 'a' to 'd' (glyphs 2 to 5); 'E' to '`' is a gap inside the span.
Set letters() {
  Set s;
  std::vector<int> upper(static_cast<std::size_t>('D' - ' ' + 1), -1);
  upper['A' - ' '] = 0;
  upper['B' - ' '] = 1;
  upper['C' - ' '] = -2;
  s.glyphs.ranges = {{' ', 'D', upper}, {'a', 'd', {2, 3, 4, 5}}};
  s.accents.present = true;
  s.accents.ranges = {{' ', 'D', {-1}}, {'a', 'd', {-1}}};
  return s;
}

FontFile standardFonts() {
  FontFile f;
  f.sets = {letters(), letters()};
  // Fonts 11 and 12 have a glyph for 'C'.
  f.sets[1].glyphs.ranges[0].values['C' - ' '] = 0;
  f.fonts.resize(13);
  // 0: advance 5 in a 4-wide cell, outside spacing "the cell", top pad 1,
  // bottom pad 2.
  f.fonts[0].record = bitmap(5, -1, 1, 2, 0, 1, 0, 0);
  f.fonts[1].record = alias(11);
  // 2: a width table: 'A' advances exactly the record's 5, 'B' 8.
  f.fonts[2].record = bitmap(5, 3, 0, 0, 0, 2, 1, 0);
  f.fonts[2].widths.present = true;
  f.fonts[2].widths.ranges = {{'A', 'B', {5, 8}}};
  f.fonts[3].record = fixed(10, 8, 7, 6);
  // 4: the platform font, colour 0x123456, 2 pixels between characters.
  f.fonts[4].record = {0, 0, 0x12, 0x34, 0x56, 2, 3};
  // 5: custom hooks.
  f.fonts[5].record = {2, 2, 0, 9, 7, 0, 0};
  for (int k = 6; k <= 10; ++k) f.fonts[k].record = fixed(10, 8, 6, 6);
  f.fonts[6].record = fixed(100, 8, 6, 6);  // taller than most elements
  f.fonts[11].record = bitmap(5, -1, 0, 0, 0, 11, 0, 1);
  f.fonts[12].record = bitmap(5, -1, 0, 0, 0, 12, 0, 1);
  return f;
}

class Fonts : public ::testing::Test {
 protected:
  testsupport::GameHarness game;
  void SetUp() override {
    ASSERT_EQ(parse(standardFonts().bytes()), nullptr);
    installGlyphOutfit(1, 0, CELL_W, CELL_H, {RED, BLUE, RED, RED, RED, RED});
    installGlyphOutfit(2, 1, CELL_W, CELL_H, {RED, BLUE});
    installGlyphOutfit(11, 2, CELL_W, CELL_H, std::vector<std::uint32_t>(6, INK11));
    installGlyphOutfit(12, 3, CELL_W, CELL_H, std::vector<std::uint32_t>(6, INK12));
    target = Image::createImage(320, 480);
    g = target->getGraphics();
    g->setColor(0xFFFFFF);
    g->fillRect(0, 0, 320, 480);
  }
  std::uint32_t at(int x, int y) { return target->pixels[y * 320 + x] & 0xFFFFFF; }
  Reference<Image> target;
  Reference<Graphics> g;
};

TEST_F(Fonts, WidthsInsideAGapAndOutsideTheSpan) {
  struct Case {
    char16_t c;
    int width, spacing, glyph;
  } cases[] = {
      {u'A', CELL_W, 1, 0},      // a glyph: the cell, then up to the advance
      {u'Z', CELL_W, 1, -1},     // between the ranges: advances like a space
      {u'~', 0, CELL_W, -1},     // past the span: nothing, then "the cell"
      {u'\n', 0, CELL_W, -1},    // below it
      {u'C', CELL_W, 1, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.c));
    EXPECT_EQ(AppQELplim::charWidth(0, c.c), c.width);
    EXPECT_EQ(AppQELplim::charSpacing(0, c.c), c.spacing);
    EXPECT_EQ(AppQELplim::_getGlyphForChar(0, c.c), c.glyph);
  }
  // An outside spacing of its own is used as it is.
  EXPECT_EQ(AppQELplim::charSpacing(2, u'~'), 3);
}

TEST_F(Fonts, PieceWidthsSkipTagsBarsAndTheLastSpacing) {
  struct Case {
    int font;
    const char16_t* text;
    int width;
  } cases[] = {
      {0, u"{c}AB|", CELL_W + 1 + CELL_W},
      {0, u"A", CELL_W},
      {0, u"", 0},
      {0, u"ab } ", CELL_W},       // a stray '}' hides what comes before it
      {2, u"AB", CELL_W + 8},      // 'A' exactly the cell, 'B' its table's 8
      {3, u"", 0},                 // fixed metrics: 7, then 6 a character
      {3, u"abc", 19},
      {5, u"abc", 0},              // custom hooks measure nothing
      {1, u"AB", CELL_W + 1 + CELL_W},  // an alias measures as its target
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    EXPECT_EQ(AppQELplim::stringWidth(c.font, str(c.text)), c.width);
  }
  EXPECT_EQ(AppQELplim::charWidth(2, u'A'), CELL_W);
  EXPECT_EQ(AppQELplim::charWidth(2, u'B'), CELL_W + 8 - 5);
}

TEST_F(Fonts, HeightsAndBaselinesByType) {
  EXPECT_EQ(AppQELplim::getFontHeight(0), CELL_H + 1 + 2);
  EXPECT_EQ(AppQELplim::getBaselinePosition(0), CELL_H + 1 + 0);
  EXPECT_EQ(AppQELplim::getFontHeight(3), 10);
  EXPECT_EQ(AppQELplim::getBaselinePosition(3), 8);
  EXPECT_EQ(AppQELplim::getFontHeight(1), AppQELplim::getFontHeight(11));
  EXPECT_EQ(AppQELplim::getFontHeight(5), 9);
  Reference<javax::microedition::lcdui::Font> platform = AppQELplim::_systemFonts[4];
  ASSERT_TRUE(platform);
  EXPECT_EQ(AppQELplim::getFontHeight(4), platform->getHeight());
  EXPECT_EQ(AppQELplim::getBaselinePosition(4), platform->getBaselinePosition() + 3);
  // Leading tags and one trailing space are left out, and every gap between
  // two characters gets the record's extra advance.
  EXPECT_EQ(AppQELplim::substringWidth(4, str(u"{h}plain "), 0, 9),
            platform->substringWidth(str(u"plain"), 0, 5) + 2 * 4);
}

TEST_F(Fonts, TheOneLanguagesOverridesReplaceAGlyphAndItsAccent) {
  FontFile f = standardFonts();
  f.sets[0].overrides = {{'a', 1, 7}};
  ASSERT_EQ(parse(f.bytes()), nullptr);
  EXPECT_EQ(AppQELplim::_getGlyphForChar(0, u'a'), 1);
  EXPECT_EQ(AppQELplim::_getAccentForChar(0, u'a'), 7);
  EXPECT_EQ(AppQELplim::_getAccentForChar(0, u'b'), -1);
}

TEST_F(Fonts, DamagedFontFilesAreRefusedWithTheirFault) {
  std::vector<std::uint8_t> good = standardFonts().bytes();
  // Cut anywhere before the end.
  for (std::size_t n = 0; n < good.size(); ++n) {
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
    EXPECT_NE(parse(cut), nullptr) << n;
  }
  struct Case {
    const char* what;
    FontFile file;
  };
  std::vector<Case> cases;
  {
    FontFile f = standardFonts();
    f.sets[0].glyphs.ranges.clear();
    for (int r = 0; r < 9; ++r) f.sets[0].glyphs.ranges.push_back({40 + 2 * r, 40 + 2 * r, {0}});
    cases.push_back({"nine ranges", f});
  }
  {
    FontFile f = standardFonts();
    f.fonts[0].record.pop_back();
    cases.push_back({"a short bitmap record", f});
  }
  {
    FontFile f = standardFonts();
    f.fonts.pop_back();
    cases.push_back({"twelve fonts", f});
  }
  {
    FontFile f = standardFonts();
    f.fonts[11].record = alias(1);
    cases.push_back({"aliases in a circle", f});
  }
  {
    FontFile f = standardFonts();
    f.sets[0].overrides = {{'z', 0, 0}};
    cases.push_back({"an override outside the tables", f});
  }
  {
    FontFile f = standardFonts();
    f.fonts[0].record[13] = 5;
    cases.push_back({"a set that is not there", f});
  }
  {
    FontFile f = standardFonts();
    f.fonts[0].record[7] = 200;
    cases.push_back({"an outfit past 169", f});
  }
  {
    FontFile f = standardFonts();
    f.fonts[6].record.clear();
    cases.push_back({"an empty record", f});
  }
  for (const Case& c : cases) EXPECT_NE(parse(c.file.bytes()), nullptr) << c.what;
}

TEST_F(Fonts, ABitmapPieceDrawsItsGlyphCellsAtTheAnchor) {
  struct Case {
    int anchor;
    int firstX;
  } cases[] = {
      {Graphics::TOP | Graphics::LEFT, 100},
      {Graphics::TOP | Graphics::RIGHT, 100 - 9},     // ends at 100
      {Graphics::TOP | Graphics::HCENTER, 100 - 4},   // width 9 halved by a shift
  };
  for (const Case& c : cases) {
    SetUp();
    int advance = AppQELplim::drawSubstring(0, g, str(u"AB"), 0, 2, 100, 50, c.anchor);
    EXPECT_EQ(advance, 9);
    int top = 50 + 1;  // the top pad
    EXPECT_EQ(at(c.firstX, top), RED) << c.anchor;
    EXPECT_EQ(at(c.firstX - 1, top), 0xFFFFFFu) << c.anchor;
    EXPECT_EQ(at(c.firstX + 5 + CELL_W - 1, top + CELL_H - 1), BLUE) << c.anchor;
    EXPECT_EQ(at(c.firstX + 5 + CELL_W, top), 0xFFFFFFu) << c.anchor;
    EXPECT_EQ(at(c.firstX, top - 1), 0xFFFFFFu) << c.anchor;
  }
  // BASELINE puts the cells' bottom edge on y.
  SetUp();
  AppQELplim::drawSubstring(0, g, str(u"A"), 0, 1, 10, 100, Graphics::BASELINE | Graphics::LEFT);
  EXPECT_EQ(at(10, 99), RED);
  EXPECT_EQ(at(10, 100), 0xFFFFFFu);
}

TEST_F(Fonts, AnUndefinedGlyphIsARedBoxAndLeavesTheColourRed) {
  g->setColor(0x123456);
  AppQELplim::drawSubstring(0, g, str(u"C"), 0, 1, 20, 20, Graphics::TOP | Graphics::LEFT);
  EXPECT_EQ(at(20, 20 + 1), RED);
  EXPECT_EQ(at(20 + CELL_W - 1, 20 + AppQELplim::getFontHeight(0) - 1), RED);
  EXPECT_EQ(g->getColor() & 0xFFFFFF, 0xFF0000);
}

TEST_F(Fonts, APlatformPieceTakesTheRecordsColourAndSpacing) {
  Reference<javax::microedition::lcdui::Font> platform = AppQELplim::_systemFonts[4];
  int advance = AppQELplim::drawSubstring(4, g, str(u"abc"), 0, 3, 0, 0, Graphics::TOP | Graphics::LEFT);
  EXPECT_EQ(advance, platform->charWidth('a') + platform->charWidth('b') + platform->charWidth('c') + 2 * 2);
  EXPECT_EQ(g->getColor() & 0xFFFFFF, 0x123456);
}

TEST_F(Fonts, TheSpeechFontDrawsItsHighlightedWordInFontTwelve) {
  // The speech font is the application's own.
  AppQELplim::Instance = game.app;
  AppQELplim::_currentAlignment = '\\';
  Reference<java::lang::String> s = str(u"{u}ab cd");
  AppQELplim::_drawSingleLine(g, 1, s, 0, s->length(), -1, 10, 10, Graphics::TOP | Graphics::LEFT, false, 320);
  // "ab" in 12, then " cd" in 11: ' ' is blank, so 'c' starts two advances
  // and a blank's width on.
  EXPECT_EQ(at(10, 10), INK12);
  EXPECT_EQ(at(15, 10), INK12);
  int c = 10 + AppQELplim::stringWidth(12, str(u"ab")) + AppQELplim::stringWidth(11, str(u" c")) - CELL_W;
  EXPECT_EQ(at(c, 10), INK11);
  // Without the tag everything is plain.
  SetUp();
  AppQELplim::_drawSingleLine(g, 1, str(u"ab"), 0, 2, -1, 10, 10, Graphics::TOP | Graphics::LEFT, false, 320);
  EXPECT_EQ(at(10, 10), INK11);
}

TEST_F(Fonts, TheFontCheckStepsThroughTheBitmapFontsWithTheirGlyphs) {
  AppQELplim::_checkBitmapFonts();
  EXPECT_EQ(AppQELplim::_fontToCheck, 0);
  EXPECT_EQ(text(AppQELplim::_fontCheckString), u"ABabcd");
  AppQELplim::_checkBitmapFonts();
  EXPECT_EQ(AppQELplim::_fontToCheck, 2);
  AppQELplim::_checkBitmapFonts();
  EXPECT_EQ(AppQELplim::_fontToCheck, 11);
  AppQELplim::_checkBitmapFonts();
  EXPECT_EQ(AppQELplim::_fontToCheck, 12);
  AppQELplim::_checkBitmapFonts();
  EXPECT_EQ(AppQELplim::_fontToCheck, -1);
  EXPECT_FALSE(AppQELplim::_fontCheckString);
  // With no glyph image loaded one code runs through every font and off.
  AppQELplim::_outfitImages = nullptr;
  AppQELplim::_checkBitmapFonts();
  EXPECT_EQ(AppQELplim::_fontToCheck, -1);
}

TEST_F(Fonts, LinesDrawTabsRightTailsAndCentredParagraphs) {
  using G = Graphics;
  AppQELplim::_currentAlignment = '\\';
  // Eight advances of 5 put the pen at 40; the tab moves it to 64.
  AppQELplim::_drawSingleLine(g, 0, str(u"AAAAAAAA{t}B"), 0, 12, -1, 0, 0, G::TOP | G::LEFT, false, 320);
  EXPECT_EQ(at(64, 1), BLUE);
  EXPECT_EQ(at(63, 1), 0xFFFFFFu);
  // The tail after {r} ends at the box's right edge.
  SetUp();
  AppQELplim::_drawSingleLine(g, 0, str(u"A{r}B"), 0, 5, -1, 0, 0, G::TOP | G::LEFT, false, 100);
  EXPECT_EQ(at(0, 1), RED);
  EXPECT_EQ(at(99, 1), BLUE);
  EXPECT_EQ(at(100, 1), 0xFFFFFFu);
  // A centred paragraph: the line is centred in the box.
  SetUp();
  Reference<java::lang::String> centred = str(u"{c}A");
  AppQELplim::_updateCurrentAlignment(centred, 2);
  AppQELplim::_drawSingleLine(g, 0, centred, 0, 4, -1, 0, 0, G::TOP | G::LEFT, false, 100);
  EXPECT_EQ(at((100 - CELL_W) >> 1, 1), RED);
  EXPECT_EQ(at(((100 - CELL_W) >> 1) - 1, 1), 0xFFFFFFu);
  // A block centred vertically in its box.
  SetUp();
  AppQELplim::drawMultiLineStringNoScroll(g, 0, 0, 100, 41, str(u"A"), 0, 0, G::VCENTER | G::LEFT);
  int lineHeight = AppQELplim::getFontHeight(0);
  EXPECT_EQ(at(0, ((41 - lineHeight) >> 1) + 1), RED);
  EXPECT_EQ(at(0, ((41 - lineHeight) >> 1)), 0xFFFFFFu);
}

std::vector<testsupport::DbTableSpec> tablesWithAllStrings() {
  std::vector<testsupport::DbTableSpec> tables = testsupport::emptyFlowTables();
  tables[defaultpkg::DB_STRING_GROUPS].widths = {1};
  tables[defaultpkg::DB_STRING_GROUPS].rows.assign(304, {1});
  return tables;
}

std::vector<std::uint8_t> rules(std::vector<std::vector<int>> entries) {
  std::vector<std::uint8_t> b;
  for (const auto& e : entries) {
    for (int v : e) b.push_back(static_cast<std::uint8_t>(v));
  }
  b.push_back(0xFF);
  b.push_back(0xFF);
  return b;
}

TEST_F(Fonts, TheStringCheckReportsEachFailedRuleByNumberAndCode) {
  std::string dir = game.host.files.bundleDir();
  testsupport::writeFile(dir, "db", testsupport::encodeDatabase(tablesWithAllStrings()));
  std::u16string lines;
  for (int k = 0; k < 25; ++k) lines += u"A|";
  testsupport::writeFile(dir, "en", contentc::encodeStrings({{12, u"AAAAAAAAAC"}, {40, u"A"}, {41, lines}, {50, u"A"}}));
  AppQELplim::_loadDatabaseTables();
  AppQELplim::_initStringSupport();
  // Element 4 is 43 x 41, element 58 the text box content, 52 the small one.
  testsupport::writeFile(dir, "$check",
                         rules({{0, 12, 2, 0, 4, 11, 1, 58, 0, 0},   // too wide; undefined glyph
                                {0, 40, 1, 0, 4, 6},                // taller than the element
                                {0, 41, 2, 2, 52, 11, 0, 1, 52, 11, 0},  // scrolling fits; a box does not
                                {0, 50, 1, 0, 4, 0},                // fits
                                {0, 99, 1, 0, 4, 0}}));             // no such string: skipped
  AppQELplim::_resourceGroupsToLoad = 1;
  AppQELplim::_checkStrings();
  EXPECT_EQ(text(AppQELplim::_stringCheckResult), u"12=0:4,1:2; 40=0:5; 41=1:5");
  EXPECT_EQ(text(AppQELplim::_loadedStrings[12]), u"AAAAAAAAAC") << "the groups' strings are back";
  AppQELplim::_paintStringCheckResults(g, 320, 480);
  EXPECT_EQ(at(0, 479), RED);
  // The code again turns it off.
  AppQELplim::_checkStrings();
  EXPECT_FALSE(AppQELplim::_stringCheckResult);

  // No rules at all: an empty result and the green upper half.
  testsupport::writeFile(dir, "$check", rules({}));
  AppQELplim::_checkStrings();
  EXPECT_EQ(text(AppQELplim::_stringCheckResult), u"");
  SetUp();
  AppQELplim::_paintStringCheckResults(g, 320, 480);
  EXPECT_EQ(at(0, 239), GREEN);
  EXPECT_EQ(at(0, 240), 0xFFFFFFu);
}

TEST_F(Fonts, StringCheckRulesOutsideTheTablesAreRefused) {
  auto parseRules = [](const std::vector<std::uint8_t>& b) {
    return AppQELplim::_parseStringCheckRules(reinterpret_cast<const char*>(b.data()), static_cast<int>(b.size()));
  };
  std::vector<std::uint8_t> good = rules({{0, 12, 2, 0, 4, 11, 1, 58, 0, 0}});
  EXPECT_EQ(parseRules(good), nullptr);
  for (std::size_t n = 0; n < good.size(); ++n) {
    EXPECT_NE(parseRules(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(n))), nullptr) << n;
  }
  EXPECT_NE(parseRules(rules({{1, 48, 1, 0, 4, 0}})), nullptr) << "id 304";
  EXPECT_NE(parseRules(rules({{0, 1, 1, 0, 62, 0}})), nullptr) << "element 62";
  EXPECT_NE(parseRules(rules({{0, 1, 1, 0, 4, 13}})), nullptr) << "font 13";
  // A single-line rule in an element of width 0 never reports a width: on
  // a screen 40 wide the text box content has none.
  defaultpkg::CItem::scaleLayout(40, 480);
  EXPECT_EQ(defaultpkg::CItem::TEXT_BOX_CONTENT_WIDTH, 0);
  EXPECT_EQ(AppQELplim::_validateString(str(u"AAAAAAAAAAAAAAAAAAAAAAAA"), 0, 0, 58, false, false), 0);
  defaultpkg::CItem::scaleLayout(320, 480);
  EXPECT_EQ(AppQELplim::_validateString(str(u"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"), 0, 0, 58,
                                        false, false),
            4);
}

}  // namespace
