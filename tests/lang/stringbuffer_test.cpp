// StringBuffer: the growth rule, the edits against a JDK script, zero units
// and the returned holders.
#include <gtest/gtest.h>

#include <climits>

#include "TextUtil.h"

using java::lang::String;
using java::lang::StringBuffer;
using langtest::S;
using langtest::text;
using langtest::unescape;

namespace {

Reference<StringBuffer> B(int capacity) { return Reference<StringBuffer>(new StringBuffer(capacity)); }

void appendUnits(const Reference<StringBuffer>& b, int n) {
  for (int i = 0; i < n; ++i) b->append(static_cast<unsigned short>('a' + i % 26));
}

}  // namespace

TEST(StringBufferGrowth, DoublesOrDoublesPlusNeeded) {
  struct Case { int capacity, before, added, expected; };
  const Case cases[] = {
      {16, 0, 20, 32},   // one unit at a time: 17 needs more than 16, doubled to 32
      {0, 0, 1, 1},      // 0 -> 1: the doubled 0 is not enough
      {0, 0, 2, 3},      // 0 -> 1 -> 3
      {1, 1, 1, 3},      // full 1 + 1: 2 is not more than 2 needed
      {4, 4, 1, 8},
      {3, 0, 3, 3},      // fits exactly
  };
  for (const auto& c : cases) {
    Reference<StringBuffer> b = B(c.capacity);
    appendUnits(b, c.before + c.added);
    EXPECT_EQ(b->capacity, c.expected) << c.capacity << " + " << c.before << " + " << c.added;
    EXPECT_EQ(b->length(), c.before + c.added);
  }
  // Whole blocks at once.
  struct Block { int capacity, filled, added, expected; };
  const Block blocks[] = {
      {16, 16, 16, 48},  // doubled 32 is not more than the 32 needed
      {16, 16, 15, 32},
      {16, 0, 33, 65},
      {10, 5, 6, 20},
      {0, 0, 0, 0},
  };
  for (const auto& c : blocks) {
    Reference<StringBuffer> b = B(c.capacity);
    std::vector<unsigned short> fill(c.filled + 1, 'f'), more(c.added + 1, 'm');
    b->append(fill.data(), c.filled);
    b->append(more.data(), c.added);
    EXPECT_EQ(b->capacity, c.expected) << c.capacity << " " << c.filled << " + " << c.added;
    EXPECT_EQ(b->length(), c.filled + c.added);
  }
  EXPECT_EQ((Reference<StringBuffer>(new StringBuffer(S(u"abc"))))->capacity, 19);
  EXPECT_EQ((Reference<StringBuffer>(new StringBuffer(Reference<String>(new String()))))->capacity, 16);
}

// Doubling never leaves the int range a capacity is counted in: past it the
// block takes the largest count, and a text no length can count ends the
// program with a message (as exhausted memory does), never a wrapped size.
TEST(StringBufferGrowth, StaysInsideTheIntRange) {
  struct Case { int capacity, length, added, expected; };
  const Case cases[] = {
      {16, 16, 16, 48},
      {0x40000000, 0x40000000, 1, INT_MAX},         // 2 x C is 2^31
      {0x30000000, 0x30000000, 0x30000000, INT_MAX},  // 2 x C + k past 2^31
      {0x50000000, 0x50000000, 0x10000000, INT_MAX},
      {0x3FFFFFFF, 0x3FFFFFFE, 2, 0x7FFFFFFE},      // just inside
      {INT_MAX, INT_MAX - 1, 1, INT_MAX},           // fits
      {INT_MAX, INT_MAX, 1, -1},                     // no length counts it
      {16, 0x7FFFFFF0, 0x20, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringBuffer::grownCapacity(c.capacity, c.length, c.added), c.expected)
        << c.capacity << " " << c.length << " + " << c.added;
  }
  EXPECT_DEATH(
      {
        Reference<StringBuffer> b = B(4);
        b->count = INT_MAX;  // as if full: the block is never touched
        b->capacity = INT_MAX;
        b->append(static_cast<unsigned short>('x'));
      },
      "a text of more than 2147483647 units");
}

TEST(StringBufferGrowth, KeepsTextAndZeroFillsTheNewBlock) {
  Reference<StringBuffer> b = B(2);
  b->append(S(u"xy"));
  b->append(static_cast<unsigned short>('z'));
  ASSERT_EQ(b->capacity, 4);
  EXPECT_EQ(text(b), u"xyz");
  EXPECT_EQ(b->data[3], 0);
  // setLength back to 0 keeps the block for the next text.
  unsigned short* block = b->data;
  b->setLength(0);
  EXPECT_EQ(b->length(), 0);
  EXPECT_EQ(b->capacity, 4);
  b->append(S(u"abc"));
  EXPECT_EQ(b->data, block);
  EXPECT_EQ(text(b), u"abc");
}

TEST(StringBufferScript, MatchesJdkText) {
  auto rows = langtest::readTable("stringbuffer_script.tsv");
  ASSERT_FALSE(rows.empty());
  Reference<StringBuffer> b;
  for (const auto& r : rows) {
    const std::string& op = r[0];
    SCOPED_TRACE(op);
    if (op == "new") {
      b = new StringBuffer(S(unescape(r[1])));
    } else if (op == "appendStr") {
      b->append(S(unescape(r[1])));
    } else if (op == "appendInt") {
      b->append(std::stoi(r[1]));
    } else if (op == "appendBool") {
      b->append(r[1] == "true");
    } else if (op == "appendUnit") {
      b->append(static_cast<unsigned short>(std::stoi(r[1])));
    } else if (op == "appendSelf") {
      b->append(b);
    } else if (op == "insertStr") {
      b->insert(std::stoi(r[1]), S(unescape(r[2])));
    } else if (op == "insertInt") {
      b->insert(std::stoi(r[1]), std::stoi(r[2]));
    } else if (op == "delete") {
      b->delete_kw(std::stoi(r[1]), std::stoi(r[2]));
    } else if (op == "setLength") {
      b->setLength(std::stoi(r[1]));
    } else {
      FAIL() << "unknown op " << op;
    }
    EXPECT_EQ(text(b), unescape(r.back()));
    EXPECT_EQ(text(b->toString()), unescape(r.back()));
  }
}

TEST(StringBufferEdits, ListedCases) {
  Reference<StringBuffer> b(new StringBuffer(S(u"ab")));
  b->setLength(5);
  EXPECT_EQ(text(b), std::u16string(u"ab\0\0\0", 5));
  b = new StringBuffer(S(u"abc"));
  b->setLength(1);
  b->append(S(u"x"));
  EXPECT_EQ(text(b), u"ax");
  // Growing again after shortening clears the old units.
  b->setLength(3);
  EXPECT_EQ(text(b), std::u16string(u"ax\0", 3));

  struct Del { int start, end; std::u16string expected; };
  for (const Del& d : {Del{1, 3, u"ad"}, Del{2, 4, u"ab"}, Del{2, 2, u"abcd"}, Del{0, 4, u""}, Del{0, 1, u"bcd"}}) {
    Reference<StringBuffer> x(new StringBuffer(S(u"abcd")));
    x->delete_kw(d.start, d.end);
    EXPECT_EQ(text(x), d.expected) << d.start << ".." << d.end;
  }

  Reference<StringBuffer> e = B(0);
  e->insert(0, S(u"x"));
  EXPECT_EQ(text(e), u"x");
  Reference<StringBuffer> ab(new StringBuffer(S(u"ab")));
  ab->insert(1, S(u"XY"));
  EXPECT_EQ(text(ab), u"aXYb");
  Reference<StringBuffer> neg(new StringBuffer(S(u"ab")));
  neg->insert(2, -5);
  EXPECT_EQ(text(neg), u"ab-5");
  unsigned short units[] = {'q', 'r'};
  neg->insert(0, units, 0);
  neg->insert(0, units, -3);
  EXPECT_EQ(text(neg), u"ab-5");
  // A String's zero units are inserted, all `length` of them.
  neg->insert(1, S(std::u16string(u"\0z", 2)));
  EXPECT_EQ(text(neg), std::u16string(u"a\0zb-5", 6));
}

TEST(StringBufferAppend, ZeroUnitsAndOtherBuffers) {
  Reference<StringBuffer> b = B(4);
  b->append(false);
  EXPECT_EQ(text(b), u"false");
  b->append(true);
  EXPECT_EQ(text(b), u"falsetrue");
  // A String counts up to its first zero unit, a buffer by its length.
  b->setLength(0);
  b->append(S(std::u16string(u"ab\0cd", 5)));
  EXPECT_EQ(text(b), u"ab");
  b->append(Reference<String>(new String()));
  b->append(S(u""));
  EXPECT_EQ(text(b), u"ab");
  unsigned short raw[] = {'m', 'n', 0, 'o'};
  b->append(raw);
  EXPECT_EQ(text(b), u"abmn");
  b->append(raw, 4);
  EXPECT_EQ(text(b), std::u16string(u"abmnmn\0o", 8));
  b->append(static_cast<unsigned short>(0));
  EXPECT_EQ(b->length(), 9);
  Reference<String> s = b->toString();
  EXPECT_EQ(s->count, 9);
  EXPECT_EQ(s->data[9], 0);
  EXPECT_EQ(s->data[6], 0);

  Reference<StringBuffer> other = B(16);
  other->append(S(u"abcdef"));
  other->setLength(0);
  other->append(S(u"xy"));
  Reference<StringBuffer> target = B(0);
  target->append(other);
  EXPECT_EQ(text(target), u"xy");
  // The buffer stays usable after toString.
  target->append(1);
  EXPECT_EQ(text(target->toString()), u"xy1");
}

TEST(StringBufferAppend, FromItsOwnBlock) {
  // A full buffer appended to itself must read its text after growing.
  Reference<StringBuffer> b(new StringBuffer(S(u"abc")));
  b->append(S(std::u16string(16, u'z')));
  ASSERT_EQ(b->length(), b->capacity);
  b->append(b);
  EXPECT_EQ(text(b), u"abc" + std::u16string(16, u'z') + u"abc" + std::u16string(16, u'z'));
  // Units taken from the buffer's own block, for insert and append alike.
  Reference<StringBuffer> c = B(4);
  c->append(S(u"wxyz"));
  c->insert(1, c->data + 2, 2);
  EXPECT_EQ(text(c), u"wyzxyz");
  c->append(c->data, 3);
  EXPECT_EQ(text(c), u"wyzxyzwyz");
}

TEST(StringBufferChaining, EveryFormReturnsThisBuffer) {
  Reference<StringBuffer> b = B(1);
  unsigned short u[] = {'u', 0};
  EXPECT_EQ(b->append(1).object, b.object);
  EXPECT_EQ(b->append(true).object, b.object);
  EXPECT_EQ(b->append(static_cast<unsigned short>('c')).object, b.object);
  EXPECT_EQ(b->append(S(u"s")).object, b.object);
  EXPECT_EQ(b->append(u).object, b.object);
  EXPECT_EQ(b->append(u, 1).object, b.object);
  EXPECT_EQ(b->append(B(0)).object, b.object);
  EXPECT_EQ(b->insert(0, 2).object, b.object);
  EXPECT_EQ(b->insert(0, S(u"i")).object, b.object);
  EXPECT_EQ(b->insert(0, u, 1).object, b.object);
  EXPECT_EQ(b->insert(0, u, 0).object, b.object);
  EXPECT_EQ(b->refCount, 1);
  b->append(S(u"x"))->append(7)->append(false);
  EXPECT_EQ(text(b), u"ui21truecsuux7false");
  EXPECT_EQ(b->charAt(0), 'u');
  // toString overrides Object's.
  Reference<java::lang::Object> o = b;
  EXPECT_EQ(text(o->toString()), u"ui21truecsuux7false");
}
