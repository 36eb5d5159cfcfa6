// String: construction, the blockless empty String, the search family and
// its stop at the first zero unit, comparison, slicing, concatenation and
// the String holder's counting.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "TextUtil.h"
#include "com/kestrovane/memory/ArrayReference.h"
#include "java/lang/Integer.h"

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using langtest::S;
using langtest::text;
using langtest::unescape;
using java::lang::Object;
using java::lang::String;

namespace {

Reference<String> blockless() { return Reference<String>(new String()); }

// A String of exactly these units (zero units included).
Reference<String> Z(const std::u16string& t) { return S(t); }

}  // namespace

TEST(StringConstruction, CopiesAndTerminates) {
  unsigned short src[] = {'a', 'b', 0, 'c', 0};
  String upToZero(src);
  EXPECT_EQ(upToZero.count, 2);
  EXPECT_EQ(upToZero.length(), 2);
  EXPECT_NE(upToZero.data, src);
  EXPECT_EQ(upToZero.data[2], 0);

  String counted(src, 4);
  EXPECT_EQ(counted.count, 4);
  EXPECT_EQ(counted.data[2], 0);
  EXPECT_EQ(counted.data[3], 'c');
  EXPECT_EQ(counted.data[4], 0);

  String none(src, 0);
  ASSERT_NE(none.data, nullptr);  // a one-unit block
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.data[0], 0);

  String empty;
  EXPECT_EQ(empty.data, nullptr);
  EXPECT_EQ(empty.count, 0);

  src[0] = 'X';  // the copies are independent of the source
  EXPECT_EQ(counted.data[0], 'a');

  EXPECT_EQ(String::wstrlen(src), 2);
  unsigned short zero[] = {0};
  EXPECT_EQ(String::wstrlen(zero), 0);
}

TEST(StringValueOf, ByteIntAndUnit) {
  EXPECT_EQ(text(String::valueOf(static_cast<char>(-1))), u"-1");
  EXPECT_EQ(text(String::valueOf(static_cast<char>(-128))), u"-128");
  EXPECT_EQ(text(String::valueOf(static_cast<char>('A'))), u"65");
  EXPECT_EQ(text(String::valueOf(-2147483647 - 1)), u"-2147483648");
  EXPECT_EQ(text(String::valueOf(static_cast<unsigned short>('A'))), u"A");
  Reference<String> zero = String::valueOf(static_cast<unsigned short>(0));
  EXPECT_EQ(zero->count, 1);
  EXPECT_EQ(zero->data[0], 0);
}

TEST(StringCharAt, ReadsUnitsAndTheTerminator) {
  Reference<String> s = S(u"ab");
  EXPECT_EQ(s->charAt(0), 'a');
  EXPECT_EQ(s->charAt(1), 'b');
  EXPECT_EQ(s->charAt(2), 0);
  EXPECT_EQ(blockless()->charAt(0), 0);
}

// Every operation of the JDK table on texts without zero units.
TEST(StringOps, MatchJdkOnTextsWithoutZeroUnits) {
  auto rows = langtest::readTable("string_ops.tsv");
  ASSERT_GT(rows.size(), 1000u);
  for (const auto& r : rows) {
    const std::string& op = r[0];
    Reference<String> s = S(unescape(r[1]));
    SCOPED_TRACE(op + " " + r[1] + " " + r[2]);
    if (op == "trim") {
      EXPECT_EQ(text(s->trim()), unescape(r[2]));
    } else if (op == "substring1") {
      EXPECT_EQ(text(s->substring(std::stoi(r[2]))), unescape(r[3]));
    } else if (op == "substring2") {
      EXPECT_EQ(text(s->substring(std::stoi(r[2]), std::stoi(r[3]))), unescape(r[4]));
    } else if (op == "indexOfChar") {
      EXPECT_EQ(s->indexOf(std::stoi(r[2])), std::stoi(r[3]));
    } else if (op == "indexOfCharFrom") {
      EXPECT_EQ(s->indexOf(std::stoi(r[2]), std::stoi(r[3])), std::stoi(r[4]));
    } else if (op == "indexOfStr") {
      Reference<String> n = S(unescape(r[2]));
      EXPECT_EQ(s->indexOf(n), std::stoi(r[3]));
      std::vector<unsigned short> u = langtest::units(unescape(r[2]));
      u.push_back(0);
      EXPECT_EQ(s->indexOf(u.data()), std::stoi(r[3]));
    } else if (op == "indexOfStrFrom") {
      // The table's needles are never empty, so Java's answers hold here too.
      EXPECT_EQ(s->indexOf(S(unescape(r[2])), std::stoi(r[3])), std::stoi(r[4]));
    } else if (op == "startsWith") {
      EXPECT_EQ(s->startsWith(S(unescape(r[2]))), r[3] == "true");
    } else if (op == "equals") {
      Reference<String> t = S(unescape(r[2]));
      bool expected = r[3] == "true";
      EXPECT_EQ(s->equals(t), expected);
      EXPECT_EQ(s->equals(Reference<Object>(t)), expected);
      std::vector<unsigned short> u = langtest::units(unescape(r[2]));
      u.push_back(0);
      EXPECT_EQ(s->equals(u.data()), expected);
    } else {
      ADD_FAILURE() << "unknown op " << op;
    }
  }
}

TEST(StringIndexOf, DiffersFromJavaWhereTheRulesSay) {
  Reference<String> abc = S(u"abc");
  EXPECT_EQ(abc->indexOf(S(u"")), -1);  // Java gives 0
  EXPECT_EQ(abc->indexOf(blockless()), -1);
  EXPECT_EQ(abc->indexOf(S(u""), 1), -1);
  unsigned short none[] = {0};
  EXPECT_EQ(abc->indexOf(none), -1);
  EXPECT_EQ(abc->indexOf(S(u"c"), 3), -1);
  EXPECT_EQ(abc->indexOf(S(u"c"), -5), 2);
  EXPECT_EQ(S(u"abcbc")->indexOf(S(u"bc"), 2), 3);
  // Units that can never be found.
  for (int u : {0, -1, -97, 0x10000, 0x10061}) EXPECT_EQ(abc->indexOf(u), -1) << u;
  EXPECT_EQ(abc->indexOf('c', 3), -1);
  EXPECT_EQ(abc->indexOf('c', 4), -1);
  EXPECT_EQ(abc->indexOf('a', -5), 0);
}

TEST(StringIndexOf, StopsAtTheFirstZeroUnit) {
  Reference<String> s = Z(std::u16string(u"ab\0cd", 5));
  ASSERT_EQ(s->count, 5);
  EXPECT_EQ(s->indexOf('b'), 1);
  EXPECT_EQ(s->indexOf('c'), -1);
  EXPECT_EQ(s->indexOf(0), -1);
  EXPECT_EQ(s->indexOf(S(u"cd")), -1);
  EXPECT_EQ(s->indexOf(S(u"b")), 1);
  // A match must end before the zero unit.
  EXPECT_EQ(s->indexOf(S(std::u16string(u"b\0c", 3))), 1);  // the needle too ends at its zero unit
  EXPECT_EQ(Z(std::u16string(u"a\0a", 3))->indexOf(S(u"aa")), -1);
}

TEST(StringBlockless, BehavesAsEmptyEverywhere) {
  Reference<String> e = blockless();
  Reference<String> withBlock = S(u"");
  ASSERT_EQ(e->data, nullptr);
  ASSERT_NE(withBlock->data, nullptr);
  EXPECT_EQ(e->length(), 0);
  EXPECT_EQ(e->indexOf('a'), -1);
  EXPECT_EQ(e->indexOf('a', -1), -1);
  EXPECT_EQ(e->indexOf(S(u"a")), -1);
  unsigned short a[] = {'a', 0};
  EXPECT_EQ(e->indexOf(a), -1);
  EXPECT_TRUE(e->equals(withBlock));
  EXPECT_TRUE(withBlock->equals(e));
  EXPECT_TRUE(e->equals(blockless()));
  unsigned short none[] = {0};
  EXPECT_TRUE(e->equals(none));
  EXPECT_FALSE(e->equals(S(u"a")));
  EXPECT_FALSE(e->equals(a));
  EXPECT_TRUE(e->startsWith(withBlock));
  EXPECT_TRUE(S(u"abc")->startsWith(e));
  EXPECT_FALSE(e->startsWith(S(u"a")));
  EXPECT_EQ(text(e->substring(0)), u"");
  EXPECT_EQ(text(e->substring(0, 0)), u"");
  EXPECT_EQ(e->trim()->data, nullptr);
  EXPECT_EQ(text(e + S(u"x")), u"x");
  EXPECT_EQ(text(S(u"x") + e), u"x");
  EXPECT_EQ(text(e + e), u"");
  EXPECT_EQ(text(5 + e), u"5");
  EXPECT_EQ(text(e + true), u"true");
  EXPECT_EQ(langtest::text(java::lang::Integer::toString(java::lang::Integer::parseInt(e))), u"0");
}

TEST(StringEquals, TypeLengthAndZeroUnits) {
  Reference<String> abc = S(u"abc");
  EXPECT_FALSE(abc->equals(Reference<Object>()));
  EXPECT_FALSE(abc->equals(Reference<String>()));
  // An array of units holding the same text is not a String.
  ArrayReference<unsigned short> arr(new Array<unsigned short>(3));
  arr[0] = 'a';
  arr[1] = 'b';
  arr[2] = 'c';
  EXPECT_FALSE(abc->equals(Reference<Object>(arr)));
  Reference<Object> plain(new Object());
  EXPECT_FALSE(abc->equals(plain));
  EXPECT_TRUE(abc->equals(Reference<Object>(S(u"abc"))));
  EXPECT_FALSE(abc->equals(S(u"abd")));
  EXPECT_FALSE(abc->equals(S(u"ab")));
  // equals compares all `length` units, past zero units too.
  EXPECT_TRUE(Z(std::u16string(u"a\0b", 3))->equals(Z(std::u16string(u"a\0b", 3))));
  EXPECT_FALSE(Z(std::u16string(u"a\0b", 3))->equals(Z(std::u16string(u"a\0c", 3))));
  EXPECT_FALSE(Z(std::u16string(u"a\0", 2))->equals(S(u"a")));
  // The unit-block form reads up to the block's zero unit.
  unsigned short ab0c[] = {'a', 'b', 0, 'c', 0};
  EXPECT_TRUE(S(u"ab")->equals(ab0c));
  // Both equals forms dispatch through the virtual operation.
  Reference<Object> asObject = abc;
  EXPECT_TRUE(asObject->equals(Reference<Object>(S(u"abc"))));
}

TEST(StringInstanceof, StringAndObject) {
  Reference<String> s = S(u"x");
  EXPECT_TRUE(s->instanceof(2));
  EXPECT_TRUE(s->instanceof(1));
  for (int id : {0, 3, -1, 100}) EXPECT_FALSE(s->instanceof(id)) << id;
  Reference<Object> o(new Object());
  EXPECT_FALSE(o->instanceof(2));
}

TEST(StringStartsWith, UsesLengthNotZeroUnits) {
  EXPECT_TRUE(S(u"abc")->startsWith(S(u"")));
  EXPECT_FALSE(S(u"ab")->startsWith(S(u"abc")));
  EXPECT_TRUE(Z(std::u16string(u"a\0b", 3))->startsWith(Z(std::u16string(u"a\0", 2))));
  EXPECT_FALSE(Z(std::u16string(u"a\0b", 3))->startsWith(Z(std::u16string(u"a\0c", 3))));
}

TEST(StringSubstringAndTrim, OwnBlocksAndZeroUnits) {
  Reference<String> s = Z(std::u16string(u"x\0yz", 4));
  Reference<String> sub = s->substring(1);
  EXPECT_EQ(text(sub), std::u16string(u"\0yz", 3));
  EXPECT_NE(sub->data, s->data + 1);
  EXPECT_EQ(sub->data[sub->count], 0);
  EXPECT_EQ(text(s->substring(2, 2)), u"");

  struct Case { std::u16string in, out; };
  const Case cases[] = {
      {u"  ab  ", u"ab"}, {u" a ", u"a"}, {u"a", u"a"}, {u"   ", u""}, {u"", u""}, {u"\tx\n", u"x"},
      {std::u16string(u"\0 a\x1f\0", 5), u"a"}, {u"\x7f" u"a\x7f", u"\x7f" u"a\x7f"},
      {u"\u00a0a\u00a0", u"\u00a0a\u00a0"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(S(c.in)->trim()), c.out);
  EXPECT_EQ(S(u"   ")->trim()->data, nullptr);
  // Nothing to cut still gives a new, equal String.
  Reference<String> ab = S(u"ab");
  Reference<String> same = ab->trim();
  EXPECT_NE(same.object, ab.object);
  EXPECT_TRUE(same->equals(ab));
}

// A pointer operand must not slip through as a bool.
template <class T>
concept AddsToString = requires(Reference<String> s, T t) { s + t; };
static_assert(AddsToString<int> && AddsToString<bool> && AddsToString<Reference<String>>);
static_assert(!AddsToString<const char*> && !AddsToString<const char16_t*> && !AddsToString<unsigned short*>);

TEST(StringConcatenation, AllFormsAndZeroUnits) {
  EXPECT_EQ(text(S(u"x") + S(u"")), u"x");
  EXPECT_EQ(text(S(u"TST ") + true), u"TST true");
  EXPECT_EQ(text(S(u"TST ") + false), u"TST false");
  EXPECT_EQ(text(3 + S(u"a")), u"3a");
  EXPECT_EQ(text(S(u"a") + -3), u"a-3");
  EXPECT_EQ(text(S(u"a") + (-2147483647 - 1)), u"a-2147483648");
  EXPECT_EQ(text(static_cast<unsigned short>('q') + S(u"rs")), u"qrs");
  // Each operand counts only up to its first zero unit.
  EXPECT_EQ(text(Z(std::u16string(u"ab\0c", 4)) + Z(std::u16string(u"d\0e", 3))), u"abd");
  EXPECT_EQ(text(7 + Z(std::u16string(u"\0x", 2))), u"7");
  EXPECT_EQ(text(Z(std::u16string(u"a\0", 2)) + 1), u"a1");
  // The operands are unchanged and the result is terminated.
  Reference<String> a = S(u"left");
  Reference<String> b = S(u"right");
  Reference<String> r = a + b;
  EXPECT_EQ(text(a), u"left");
  EXPECT_EQ(text(b), u"right");
  EXPECT_EQ(r->count, 9);
  EXPECT_EQ(r->data[9], 0);
  EXPECT_EQ(a->refCount, 1);
  EXPECT_EQ(r->refCount, 1);
}

TEST(StringHolder, CountsLikeEveryHolder) {
  static_assert(sizeof(Reference<String>) == sizeof(void*), "the String holder is one pointer");
  String* raw = new String(u"abc");
  {
    Reference<String> a(raw);
    EXPECT_EQ(raw->refCount, 1);
    Reference<String> b = a;
    EXPECT_EQ(raw->refCount, 2);
    b = a;  // the same String: no change
    EXPECT_EQ(raw->refCount, 2);
    b = raw;
    EXPECT_EQ(raw->refCount, 2);
    b = std::move(a);
    EXPECT_EQ(a.object, nullptr);
    EXPECT_EQ(raw->refCount, 1);
    Reference<String> c(std::move(b));
    EXPECT_EQ(b.object, nullptr);
    EXPECT_EQ(raw->refCount, 1);
    Reference<Object> o = c;
    EXPECT_EQ(raw->refCount, 2);
    EXPECT_TRUE(o == c);
    o = nullptr;
    EXPECT_EQ(raw->refCount, 1);
    c = nullptr;
    EXPECT_EQ(c.object, nullptr);
  }
  // Assigning another String lets the old one go only when nobody else holds it.
  Reference<String> a = S(u"one");
  Reference<String> b = a;
  a = S(u"two");
  EXPECT_EQ(text(b), u"one");
  EXPECT_EQ(b->refCount, 1);
  EXPECT_EQ(a->refCount, 1);
  // Moving a holder onto one that already holds the same String keeps one count.
  Reference<String> c = b;
  EXPECT_EQ(b->refCount, 2);
  c = std::move(b);
  EXPECT_EQ(b.object, nullptr);
  EXPECT_EQ(c->refCount, 1);
}

namespace {

// A String over `units` units of 'x' and its zero, in little memory: one
// block of 2 MiB mapped again and again, then a zero page. Only for a child
// that never releases it (the block is no array of its own).
String* hugeString(long long units) {
  constexpr std::size_t kBlock = 2u << 20;
  const std::size_t bytes = static_cast<std::size_t>(units) * 2;
  if (bytes % kBlock != 0) std::abort();
  int fd = ::memfd_create("units", 0);
  if (fd < 0 || ::ftruncate(fd, kBlock) != 0) std::abort();
  auto* block = static_cast<unsigned short*>(::mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  for (std::size_t i = 0; i < kBlock / 2; ++i) block[i] = 'x';
  char* range = static_cast<char*>(
      ::mmap(nullptr, bytes + 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
  if (range == MAP_FAILED) std::abort();
  for (std::size_t at = 0; at < bytes; at += kBlock) {
    if (::mmap(range + at, kBlock, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0) == MAP_FAILED) std::abort();
  }
  auto* s = new String();
  s->data = reinterpret_cast<unsigned short*>(range);
  s->count = static_cast<int>(units);
  return s;
}

}  // namespace

// A text longer than any count can hold is never made with a wrapped
// length (a small block then written far past): the program stops, saying
// so. Two halves of 2^30 units make the first length past the largest.
TEST(StringConcatenationDeathTest, ATextPastTheLargestCountStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* said = "a text of more than 2147483647 units was asked for";
  EXPECT_DEATH(
      {
        Reference<String> half(hugeString(1LL << 30));
        Reference<String> joined = half + half;
      },
      said);
}
