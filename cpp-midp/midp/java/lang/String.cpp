/*
 * Builds, searches, compares and joins UTF-16 text. The constructors that take units copy them
 * into a fresh block with a closing zero, and substring, trim and the + operators return new
 * Strings rather than sharing blocks. Two measures of length coexist: equality, startsWith and
 * trim go by count, while searches and the String operands of + stop at the first zero unit. A
 * String with a zero inside is therefore compared whole but searched and joined only up to that
 * zero.
 */
#include "java/lang/String.h"

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "java/lang/Integer.h"

namespace java::lang {

namespace {

int unitsBeforeZero(const unsigned short* units) {
  int n = 0;
  while (units[n] != 0) ++n;
  return n;
}

// A new String of a's units followed by b's, in one block.
Reference<String> joined(const unsigned short* a, int an, const unsigned short* b, int bn) {
  // Summed in 64 bits, because two large int lengths could overflow and slip past the check.
  if (static_cast<long long>(an) + bn > INT_MAX) {
    // As with exhausted memory: no length can count such a text.
    std::fprintf(stderr, "plim: a text of more than %d units was asked for\n", INT_MAX);
    std::abort();
  }
  String* s = new String();
  s->count = an + bn;
  s->data = new unsigned short[static_cast<std::size_t>(s->count) + 1];
  if (an > 0) std::memcpy(s->data, a, sizeof(unsigned short) * an);
  if (bn > 0) std::memcpy(s->data + an, b, sizeof(unsigned short) * bn);
  s->data[s->count] = 0;
  return Reference<String>(s);
}

// First index from `from` where the needle's n units occur, scanning no
// further than the haystack's next zero unit.
int findUnits(const unsigned short* hay, int from, const unsigned short* needle, int n) {
  // An empty needle is never found: indexOf of an empty text gives -1, not the start index.
  if (n <= 0) return -1;
  for (int i = from; hay[i] != 0; ++i) {
    // Needs no bound on i + k: the needle's n units are nonzero, so the haystack's terminator
    // always mismatches. With "ab" and needle "bc", i = 1 matches 'b', then 0 against 'c' ends the
    // comparison.
    int k = 0;
    while (k < n && hay[i + k] == needle[k]) ++k;
    if (k == n) return i;
  }
  return -1;
}

}  // namespace

String::String() = default;

String::String(unsigned short* units) : String(units, unitsBeforeZero(units)) {}

// Copies exactly n units, zeros included, so count can exceed textLength(). With n = 0 the units
// pointer is not read and may be null.
String::String(unsigned short* units, int n) : count(n) {
  data = new unsigned short[static_cast<std::size_t>(n) + 1];
  if (n > 0) std::memcpy(data, units, sizeof(unsigned short) * n);
  data[n] = 0;
}

String::String(const char16_t* units) {
  int n = 0;
  while (units[n] != 0) ++n;
  count = n;
  data = new unsigned short[static_cast<std::size_t>(n) + 1];
  for (int i = 0; i < n; ++i) data[i] = static_cast<unsigned short>(units[i]);
  data[n] = 0;
}

String::~String() {
  delete[] data;
  data = nullptr;
}

int String::wstrlen(unsigned short* units) { return unitsBeforeZero(units); }

// The char is taken as a number: 'A' gives the text of 65, not the letter.
Reference<String> String::valueOf(char value) { return Integer::toString(static_cast<int>(value)); }

Reference<String> String::valueOf(int value) { return Integer::toString(value); }

Reference<String> String::valueOf(unsigned short unit) { return Reference<String>(new String(&unit, 1)); }

int String::textLength() const { return data ? unitsBeforeZero(data) : 0; }

int String::indexOf(int unit) { return indexOf(unit, 0); }

int String::indexOf(int unit, int fromIndex) {
  if (fromIndex < 0) fromIndex = 0;
  // Must come before the scan, which stops only at a zero unit and would run outside the block
  // from a start beyond the terminator.
  if (fromIndex >= count || !data) return -1;
  // Zero, negative and out-of-range units can never match a unit before the terminator.
  if (unit <= 0 || unit > 0xFFFF) return -1;
  for (int i = fromIndex; data[i] != 0; ++i) {
    if (data[i] == unit) return i;
  }
  return -1;
}

int String::indexOf(Reference<String> str) { return indexOf(str, 0); }

int String::indexOf(Reference<String> str, int fromIndex) {
  if (fromIndex < 0) fromIndex = 0;
  if (fromIndex >= count || !data) return -1;
  if (!str->data) return -1;
  return findUnits(data, fromIndex, str->data, unitsBeforeZero(str->data));
}

int String::indexOf(unsigned short* units) {
  if (!data || count == 0) return -1;
  return findUnits(data, 0, units, unitsBeforeZero(units));
}

bool String::equals(Reference<Object> other) {
  if (!other.object) return false;
  // The class id has to be tested before the cast, since static_cast does not check the object's
  // type.
  if (!other->instanceof(2)) return false;
  String* s = static_cast<String*>(other.object);
  if (s->count != count) return false;
  // Either String may be blockless here, so memcmp is not handed a null pointer.
  if (count == 0) return true;
  return std::memcmp(s->data, data, sizeof(unsigned short) * count) == 0;
}

bool String::instanceof(int classId) { return classId == 2 || classId == 1; }

// Converting to an Object holder selects the overload above; passing other as it is would call
// this one again without end.
bool String::equals(Reference<String> other) { return equals(Reference<Object>(other)); }

bool String::equals(unsigned short* units) {
  int n = unitsBeforeZero(units);
  if (n != count) return false;
  if (n == 0) return true;
  return std::memcmp(units, data, sizeof(unsigned short) * n) == 0;
}

bool String::startsWith(Reference<String> prefix) {
  int n = prefix->count;
  if (n > count) return false;
  if (n == 0) return true;
  return std::memcmp(prefix->data, data, sizeof(unsigned short) * n) == 0;
}

Reference<String> String::substring(int beginIndex, int endIndex) {
  if (!data) return Reference<String>(new String(nullptr, 0));
  // Indices are not checked: callers keep 0 <= beginIndex <= endIndex <= count. The end is
  // exclusive, so (2, 5) copies the three units at 2, 3 and 4.
  return Reference<String>(new String(data + beginIndex, endIndex - beginIndex));
}

Reference<String> String::substring(int beginIndex) { return substring(beginIndex, count); }

// Strips every unit up to 0x20, control units as well as spaces. A blockless String has count 0,
// so neither loop reads data.
Reference<String> String::trim() {
  int begin = 0;
  int end = count;
  while (begin < end && data[begin] <= 0x20) ++begin;
  while (end > begin && data[end - 1] <= 0x20) --end;
  if (begin == end) return Reference<String>(new String());
  return Reference<String>(new String(data + begin, end - begin));
}

Reference<String> operator+(Reference<String> a, Reference<String> b) {
  return joined(a->data, a->textLength(), b->data, b->textLength());
}

Reference<String> operator+(int a, Reference<String> b) {
  Reference<String> n = Integer::toString(a);
  return joined(n->data, n->count, b->data, b->textLength());
}

Reference<String> operator+(Reference<String> a, int b) {
  Reference<String> n = Integer::toString(b);
  return joined(a->data, a->textLength(), n->data, n->count);
}

Reference<String> operator+(unsigned short a, Reference<String> b) {
  return joined(&a, 1, b->data, b->textLength());
}

Reference<String> operator+(Reference<String> a, bool b) {
  static const unsigned short kTrue[] = {'t', 'r', 'u', 'e'};
  static const unsigned short kFalse[] = {'f', 'a', 'l', 's', 'e'};
  return b ? joined(a->data, a->textLength(), kTrue, 4) : joined(a->data, a->textLength(), kFalse, 5);
}

}  // namespace java::lang
