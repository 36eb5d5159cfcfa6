// Number text conversion, the lower-casing rule and Math::max: against the
// JDK's tables where Java agrees, and the cases where this library differs.
#include <gtest/gtest.h>

#include <climits>

#include "TextUtil.h"
#include "java/lang/Character.h"
#include "java/lang/Integer.h"
#include "java/lang/Math.h"
#include "java/lang/Short.h"

using java::lang::Character;
using java::lang::Integer;
using java::lang::Math;
using java::lang::Short;
using java::lang::String;
using langtest::S;
using langtest::text;
using langtest::unescape;

TEST(IntegerToString, MatchesJdkInEveryRadix) {
  auto rows = langtest::readTable("integer_tostring.tsv");
  ASSERT_GT(rows.size(), 1000u);
  for (const auto& r : rows) {
    int value = static_cast<int>(std::stoll(r[0]));
    int radix = std::stoi(r[1]);
    EXPECT_EQ(text(Integer::toString(value, radix)), unescape(r[2])) << value << " radix " << radix;
  }
}

TEST(IntegerToString, ListedCases) {
  struct Case { int value, radix; std::u16string expected; };
  const Case cases[] = {
      {0, 10, u"0"},    {-7, 10, u"-7"},   {INT_MIN, 10, u"-2147483648"}, {INT_MIN, 16, u"-80000000"},
      {INT_MIN, 2, u"-10000000000000000000000000000000"}, {INT_MAX, 36, u"zik0zj"},
      {255, 16, u"ff"}, {-255, 16, u"-ff"}, {5, 2, u"101"}, {42, 1, u"42"}, {42, 37, u"42"},
      {42, 0, u"42"},   {42, -16, u"42"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text(Integer::toString(c.value, c.radix)), c.expected) << c.value << " radix " << c.radix;
  }
  EXPECT_EQ(text(Integer::toString(-2147483647 - 1)), u"-2147483648");
  // The result is a proper terminated String.
  Reference<String> s = Integer::toString(-123);
  EXPECT_EQ(s->count, 4);
  EXPECT_EQ(s->data[4], 0);
}

TEST(IntegerParseInt, MatchesJdkOnWellFormedText) {
  auto rows = langtest::readTable("integer_parseint.tsv");
  ASSERT_GT(rows.size(), 1000u);
  for (const auto& r : rows) {
    int radix = std::stoi(r[1]);
    int expected = static_cast<int>(std::stoll(r[2]));
    EXPECT_EQ(Integer::parseInt(S(unescape(r[0])), radix), expected) << r[0] << " radix " << radix;
  }
}

TEST(IntegerParseInt, MalformedAndOverflowingTextStillGivesAValue) {
  struct Case { std::u16string text; int radix; int expected; };
  const Case cases[] = {
      {u"123", 10, 123},
      {u"-45", 10, -45},
      {u"", 10, 0},
      {u"-", 10, 0},
      {u"+7", 10, 7},
      {u"1 2", 10, 102},
      {u"2147483648", 10, INT_MIN},
      {u"4294967297", 10, 1},        // wraps
      {u"-2147483649", 10, INT_MAX},
      {u"00e9", 16, 233},
      {u"00E9", 16, 233},
      {u"12a", 10, 120},             // a letter beyond the radix counts as 0
      {u"1-2", 10, 102},             // only a leading '-' is a sign
      {u"--5", 10, -5},              // the second one is a non-digit
      {u" 5", 10, 5},
      {u"\u00c9", 36, 0},            // lowered to U+00E9, not a digit
      {u"ZZ", 36, 35 * 36 + 35},
      {u"19", 8, 8},                 // '9' is not an octal digit
      {std::u16string(u"1\0" u"2", 3), 10, 102},  // a zero unit inside the text is a non-digit
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Integer::parseInt(S(c.text), c.radix), c.expected) << "radix " << c.radix;
  }
  EXPECT_EQ(Integer::parseInt(S(u"987")), 987);
  // An empty String without block reads as empty text.
  EXPECT_EQ(Integer::parseInt(Reference<String>(new String())), 0);
}

TEST(ShortParseShort, KeepsTheLowSixteenBitsSigned) {
  struct Case { std::u16string text; int radix; short expected; };
  const Case cases[] = {
      {u"ffff", 16, -1}, {u"7fff", 16, 32767}, {u"8000", 16, -32768}, {u"10000", 16, 0},
      {u"-1", 10, -1},   {u"65537", 10, 1},    {u"123", 10, 123},
  };
  for (const auto& c : cases) EXPECT_EQ(Short::parseShort(S(c.text), c.radix), c.expected);
}

TEST(CharacterToLowerCase, AgreesWithJdkOnLatin1ExceptTheMultiplicationSign) {
  auto rows = langtest::readTable("character_lowercase.tsv");
  ASSERT_EQ(rows.size(), 256u);
  for (const auto& r : rows) {
    int unit = std::stoi(r[0]);
    if (unit == 0xD7) continue;
    EXPECT_EQ(Character::toLowerCase(static_cast<unsigned short>(unit)), std::stoi(r[1])) << unit;
  }
  // Our rule lowers the whole block U+00C0..U+00DE and nothing beyond Latin-1.
  EXPECT_EQ(Character::toLowerCase(0xD7), 0xF7);
  EXPECT_EQ(Character::toLowerCase(0xDF), 0xDF);
  EXPECT_EQ(Character::toLowerCase('Z'), 'z');
  EXPECT_EQ(Character::toLowerCase(0x40), 0x40);
  EXPECT_EQ(Character::toLowerCase(0x5B), 0x5B);
  for (unsigned short u : {0x100, 0x130, 0x391, 0x410, 0xFF21, 0xFFFF}) EXPECT_EQ(Character::toLowerCase(u), u);
}

TEST(CharacterDigits, LowerCaseTable) {
  const char16_t* expected = u"0123456789abcdefghijklmnopqrstuvwxyz";
  for (int i = 0; i < 36; ++i) EXPECT_EQ(Character::digits[i], expected[i]);
}

TEST(MathMax, GivesTheLargerArgument) {
  EXPECT_EQ(Math::max(-1, -1), -1);
  EXPECT_EQ(Math::max(3, -4), 3);
  EXPECT_EQ(Math::max(INT_MIN, INT_MAX), INT_MAX);
  EXPECT_EQ(Math::max(INT_MIN, INT_MIN + 1), INT_MIN + 1);
}
