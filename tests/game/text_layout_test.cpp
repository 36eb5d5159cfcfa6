// Line breaking, paragraph fonts, alignment state and text heights, over
// fonts of fixed metrics (every character 10 pixels, no spacing).
#include <gtest/gtest.h>

#include "TextFixtures.h"
#include "defaultpkg/AppQELplim.h"
#include "support/GameHarness.h"

namespace {

using defaultpkg::AppQELplim;
using namespace texttest;

constexpr int NORMAL = 3;   // 10 high
constexpr int HEADING = 4;  // 20 high
constexpr int EMPTY = 5;    // measures nothing

// Each test gets its own GameHarness and a newly parsed set of 13 fonts, so expected widths can be
// worked out by hand: ten pixels per visible character.
class Layout : public ::testing::Test {
 protected:
  testsupport::GameHarness game;
  void SetUp() override {
    FontFile f;
    f.fonts.resize(13);
    // All entries get the ordinary record first, because the next two lines overwrite single
    // entries and would be lost if they ran before this loop.
    for (auto& e : f.fonts) e.record = fixed(10, 8, 10, 10);
    f.fonts[HEADING].record = fixed(20, 16, 10, 10);
    f.fonts[EMPTY].record = {2, 2, 0, 10, 8, 0, 0};
    // A null result means the font file was accepted. A failure here is fatal, so no test body
    // runs on half-prepared fonts.
    ASSERT_EQ(parse(f.bytes()), nullptr);
  }
  // The result is a length counted from start, not an end position, and it includes tags, bars and
  // swallowed spaces.
  static int next(const char16_t* s, int width, int start = 0, int font = NORMAL) {
    return AppQELplim::nextLine(font, width, str(s), start);
  }
};

// A line must stay narrower than the width, not just reach it: ten b's make 100, so a box of 100
// takes nine. With the indent, 32 + 6 * 10 = 92 fits and a seventh would reach 102. The tab case
// ends at 64 + 10 = 74, which is why 70 cuts before the x and 75 does not.
TEST_F(Layout, LinesBreakByTheRules) {
  struct Case {
    const char16_t* text;
    int width, start, length;
    const char* why;
  } cases[] = {
      {u"a b", 25, 0, 2, "a letter and its space"},
      {u"a b", 25, 2, 1, "then the last letter"},
      {u"ab  cd", 30, 0, 4, "a full line swallows its run of spaces"},
      {u"ab  cd", 30, 4, 2, "the next line starts at the next letter"},
      {u"ab 1 2", 55, 0, 3, "no break at a space between digits"},
      {u"x ab ?", 55, 0, 2, "no break before a question mark"},
      {u"x ab :", 55, 0, 2, "nor before a colon"},
      {u"x ab !", 55, 0, 2, "nor before an exclamation mark"},
      {u"ab-cd", 35, 0, 3, "a hyphen between letters is a break"},
      {u"ab -cd", 45, 0, 3, "a hyphen after a space is not"},
      {u"-abcd", 25, 0, 2, "nor a hyphen that starts the text"},
      {u"abcdef", 35, 0, 3, "a word wider than the line is cut where it overflows"},
      {u"in_cre_di_ble", 61, 0, 7, "a line may end after a soft hyphen"},
      {u"in_cre_di_ble", 101, 0, 13, "soft hyphens take no room: as wide as incredible"},
      {u"incredible", 101, 0, 10, ""},
      {u"ab|cd", 1000, 0, 3, "a paragraph ends with its '|'"},
      {u"ab|cd", 1000, 3, 2, ""},
      {u"{i}a|bbbbbbbbbbbb", 100, 5, 6, "a hanging indent starts the width at 32"},
      {u"a|bbbbbbbbbbbb", 100, 2, 9, "without it"},
      {u"abcd{t}x", 70, 0, 7, "a tab at 40 moves to 64"},
      {u"abcd{t}x", 75, 0, 8, ""},
      {u"abc", 100, 3, 0, "at the end of the text"},
  };
  // The reference matters: the case number in the message comes from the address of c inside the
  // array, which a copy would not have.
  for (const Case& c : cases) {
    EXPECT_EQ(next(c.text, c.width, c.start), c.length) << (&c - cases) << ": " << c.why;
  }
}

// A caller that steps forward by the returned length would never finish if it got 0 while text
// remained, so 0 is expected only for a missing or used-up text.
TEST_F(Layout, EveryLineMakesProgress) {
  // Characters of no width at all, and an indent wider than the box.
  EXPECT_EQ(next(u"abc", 100, 0, EMPTY), 3);
  // Position 5 is the first letter after the bar. The indent of 32 already exceeds the width of
  // 20, yet one character is still taken.
  EXPECT_EQ(next(u"{i}x|abc", 20, 5), 1);
  EXPECT_EQ(AppQELplim::nextLine(NORMAL, 100, Reference<java::lang::String>(), 0), 0);
  EXPECT_EQ(AppQELplim::getTextHeight(100, 100, Reference<java::lang::String>(), HEADING, NORMAL), 0);
}

TEST_F(Layout, HeadingParagraphsUseTheHeadingFontForAllTheirLines) {
  // The heading paragraph wraps into two lines of 20; the next paragraph
  // returns to the normal font.
  int h = AppQELplim::getTextHeight(45, 1000, str(u"{h}aaa aa|bb|cc"), HEADING, NORMAL);
  // "{h}aaa " is 40 wide and "aa|" wraps, both at 20 high; "bb|" and "cc" add 10 each.
  EXPECT_EQ(h, 20 + 20 + 10 + 10);
  std::vector<int> lengths;
  for (int k = 0; k < 20; ++k) lengths.push_back(AppQELplim::_noScrollLineLengths[k]);
  // Tags and bars count in the stored lengths, and -1 marks the first unused entry.
  EXPECT_EQ(std::vector<int>(lengths.begin(), lengths.begin() + 5), (std::vector<int>{7, 3, 3, 2, -1}));
  // The first line drawn looks back to its paragraph's start; a text
  // starting with '|' has its {h} in the second paragraph.
  Reference<java::lang::String> s = str(u"|{h}xy");
  // A font of -1 asks for a look back through the text; a real font, as in the last check, is kept
  // while inside a paragraph.
  EXPECT_EQ(AppQELplim::_getFontForLine(-1, s, 0, HEADING, NORMAL), NORMAL);
  EXPECT_EQ(AppQELplim::_getFontForLine(-1, s, 1, HEADING, NORMAL), HEADING);
  EXPECT_EQ(AppQELplim::_getFontForLine(-1, str(u"{h}abc def"), 4, HEADING, NORMAL), HEADING);
  EXPECT_EQ(AppQELplim::_getFontForLine(NORMAL, str(u"{h}abc def"), 4, HEADING, NORMAL), NORMAL);
}

TEST_F(Layout, TwentyLinesOrMoreReportTheLimitPlusOne) {
  std::u16string many;
  for (int k = 0; k < 25; ++k) many += u"a|";
  // The 25 lines need only 250 of the 1000 pixels, so it is the line count that produces the 1001.
  EXPECT_EQ(AppQELplim::getTextHeight(100, 1000, str(many.c_str()), HEADING, NORMAL), 1001);
  for (int k = 0; k < 20; ++k) EXPECT_EQ(AppQELplim::_noScrollLineLengths[k], 2) << k;
  // A height limit stops the layout early and marks the rest unused.
  EXPECT_EQ(AppQELplim::getTextHeight(100, 30, str(many.c_str()), HEADING, NORMAL), 30);
  // The previous layout left a 2 in this entry, so the check also proves that old lengths are
  // cleared.
  EXPECT_EQ(AppQELplim::_noScrollLineLengths[3], -1);
  EXPECT_EQ(AppQELplim::getTextHeight(100, 0, str(u"a"), HEADING, NORMAL), 0);
}

TEST_F(Layout, AlignmentIsTheLastTagOfTheParagraphBeforeThePosition) {
  struct Case {
    const char16_t* text;
    int p;
    char16_t alignment;
  } cases[] = {
      {u"{c}abc", 5, u'c'}, {u"{c}a{l}bc", 7, u'l'}, {u"{i}a|b", 3, u'i'},
      {u"{c}a|bc", 5, u'\\'}, {u"{c}abc", -2, u'\\'}, {u"{x}abc", 4, u'\\'},
  };
  for (const Case& c : cases) {
    // The answer is left in a static field that carries over between cases, so those expecting a
    // backslash also prove that an earlier tag is reset.
    AppQELplim::_updateCurrentAlignment(str(c.text), c.p);
    EXPECT_EQ(AppQELplim::_currentAlignment, c.alignment) << (&c - cases);
  }
}

TEST_F(Layout, TheStringCheckFindsUnbreakableAndOverlongLayouts) {
  EXPECT_EQ(AppQELplim::_isValidTextBoxContent(str(u"ab cd"), 35, NORMAL, NORMAL, false), 0);
  // The word is 60 wide in a box of 35 and has no place to break, unlike "ab cd", whose first line
  // "ab " takes 30.
  EXPECT_EQ(AppQELplim::_isValidTextBoxContent(str(u"abcdef"), 35, NORMAL, NORMAL, false), 3);
  std::u16string lines;
  for (int k = 0; k < 21; ++k) lines += u"a|";
  EXPECT_EQ(AppQELplim::_isValidTextBoxContent(str(lines.c_str()), 100, NORMAL, NORMAL, false), 6);
  // The same 21 lines pass once the last argument is true, so that flag lifts the line limit.
  EXPECT_EQ(AppQELplim::_isValidTextBoxContent(str(lines.c_str()), 100, NORMAL, NORMAL, true), 0);
}

}  // namespace
