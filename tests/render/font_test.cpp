// System fonts: three stored codes, metrics from the host's text measure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless/HeadlessHost.h"
#include "host/FixedTextMeasure.h"
#include "java/lang/String.h"
#include "javax/microedition/lcdui/Font.h"
#include "javax/microedition/lcdui/FontUtils.h"

namespace {

using javax::microedition::lcdui::Font;
using javax::microedition::lcdui::FontUtils;

Reference<java::lang::String> str(const char16_t* text) {
  std::u16string s(text);
  // char16_t and unsigned short are distinct types, so the units are converted through a vector;
  // the length is passed along because no terminator is added.
  std::vector<unsigned short> units(s.begin(), s.end());
  return Reference<java::lang::String>(new java::lang::String(units.data(), static_cast<int>(units.size())));
}

TEST(Font, EveryCallMakesANewFont) {
  Reference<Font> a = Font::getDefaultFont();
  Reference<Font> b = Font::getDefaultFont();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.object, b.object);
  // Equality is identity: both fonts hold the same codes and still differ.
  EXPECT_FALSE(a->equals(Reference<java::lang::Object>(b.object)));
  EXPECT_EQ(a->face + a->style + a->size, 0);
  Reference<Font> c = Font::getFont(32, 1, 16);
  EXPECT_EQ(c->face, 32);
  EXPECT_EQ(c->style, 1);
  EXPECT_EQ(c->size, 16);
  Reference<Font> d = Font::getFont(-7, 999, 3);  // stored, never validated
  EXPECT_EQ(d->face, -7);
  EXPECT_EQ(d->style, 999);
}

TEST(Font, MetricsDoNotDependOnTheCodes) {
  // Stands before the metric calls because heights and widths are taken from the current host.
  host::headless::HeadlessHost host;
  Reference<Font> a = Font::getFont(32, 1, 16);
  Reference<Font> b = Font::getFont(0, 0, 0);
  Reference<java::lang::String> s = str(u"Splash 42!");
  EXPECT_EQ(a->getHeight(), b->getHeight());
  EXPECT_EQ(a->getHeight(), host::FixedTextMeasure::kHeight);
  EXPECT_EQ(a->substringWidth(s, 0, 10), b->substringWidth(s, 0, 10));
  // The helpers accept a null font and measure it like any other, since the codes play no part in
  // the result.
  EXPECT_EQ(FontUtils::getHeight(nullptr), a->getHeight());
  EXPECT_EQ(FontUtils::substringWidth(nullptr, s, 0, 10), a->substringWidth(s, 0, 10));
  EXPECT_EQ(a->getBaselinePosition(), 0);
  com::kestrovane::memory::ArrayReference<unsigned short> chars(new com::kestrovane::memory::Array<unsigned short>(4));
  // Single characters and character arrays report 0, unlike substringWidth, so a layout cannot add
  // up charWidth to get the width of a text.
  for (unsigned short ch : {u'W', u'i', u' ', u'\u00e9'}) EXPECT_EQ(a->charWidth(ch), 0);
  EXPECT_EQ(a->charsWidth(chars, 0, 4), 0);
  // The null array has a range that is not empty, so the result must come without reading it.
  EXPECT_EQ(a->charsWidth(nullptr, 3, 9), 0);
}

TEST(Font, SubstringWidths) {
  host::headless::HeadlessHost host;
  Reference<Font> f = Font::getDefaultFont();
  struct Case {
    const char16_t* text;
    int offset, length;
    int width;
  };
  // Widths from the headless table, summed in 1/64 pixel and truncated once.
  const Case cases[] = {
      {u"abc", 0, 0, 0},
      {u"", 0, 0, 0},
      {u"abc", 0, 3, 16},      // 3 x 5.5 = 16.5
      {u"xxabcxx", 2, 3, 16},  // units 2 to 4 as one string, not 5 + 5 + 5
      {u"a", 0, 1, 5},
      {u"Iil", 0, 3, 6},      // 3 x 2.25
      {u"MW", 0, 2, 17},
      {u"1 2", 0, 3, 13},     // 5.5625 + 2.78125 + 5.5625 = 13.90625
      {u"A\u00e9", 0, 2, 12}, // 6.6875 + 6
      // Ranges reaching outside the string measure only what lies inside it.
      {u"abc", 1, 50, 11},
      {u"abc", -2, 3, 5},
      {u"abc", 3, 2, 0},
      {u"abc", 9, 2, 0},
      {u"abc", 1, -4, 0},
  };
  for (const auto& c : cases) {
    Reference<java::lang::String> s = str(c.text);
    EXPECT_EQ(f->substringWidth(s, c.offset, c.length), c.width)
        << "offset " << c.offset << " length " << c.length;
  }
}

}  // namespace
