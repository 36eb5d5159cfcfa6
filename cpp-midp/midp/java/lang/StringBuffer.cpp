/*
 * Keeps editable text in an owned block that is replaced by a larger one when an edit no longer
 * fits. Growing edits go through ensureRoom, which takes the new size from grownCapacity, and then
 * write their units and raise count; shortening keeps the block. toString copies the text, so
 * later edits do not reach the String it returned.
 */
#include "java/lang/StringBuffer.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "java/lang/Integer.h"

namespace java::lang {

StringBuffer::StringBuffer(int capacity) : capacity(capacity) {
  if (capacity > 0) data = new unsigned short[capacity]();
}

StringBuffer::StringBuffer(Reference<String> str)
    : count(str->count), capacity(str->count > INT_MAX - 16 ? INT_MAX : str->count + 16) {
  data = new unsigned short[capacity]();
  if (count > 0) std::memcpy(data, str->data, sizeof(unsigned short) * count);
}

StringBuffer::~StringBuffer() {
  delete[] data;
  data = nullptr;
}

int StringBuffer::grownCapacity(int capacity, int length, int k) {
  const long long needed = static_cast<long long>(length) + k;
  if (needed > INT_MAX) return -1;
  if (needed <= capacity) return capacity;
  // A full block of 16 given 4 more needs 20, below 32, and grows to 32; given 40 more it needs
  // 56, so it grows to 2 * 16 + 40 = 72.
  long long grown = 2LL * capacity;
  if (needed >= grown) grown = 2LL * capacity + k;
  // Past the int range the block takes what a length can count.
  return grown > INT_MAX ? INT_MAX : static_cast<int>(grown);
}

void StringBuffer::ensureRoom(int k) {
  if (static_cast<long long>(count) + k <= capacity) return;
  const int newCapacity = grownCapacity(capacity, count, k);
  if (newCapacity < 0) {
    // As with exhausted memory: no caller can hold such a text.
    std::fprintf(stderr, "plim: a text of more than %d units was asked for\n", INT_MAX);
    std::abort();
  }
  unsigned short* block = new unsigned short[newCapacity]();
  if (count > 0) std::memcpy(block, data, sizeof(unsigned short) * count);
  // Freed only after the text has been copied out; pointers into the old block are invalid from
  // here on.
  delete[] data;
  data = block;
  capacity = newCapacity;
}

Reference<String> StringBuffer::toString() { return Reference<String>(new String(data, count)); }

void StringBuffer::setLength(int newLength) {
  if (newLength > count) {
    ensureRoom(newLength - count);
    // Units past the old text may still hold an earlier, longer text.
    for (int i = count; i < newLength; ++i) data[i] = 0;
  }
  count = newLength;
}

void StringBuffer::delete_kw(int start, int end) {
  if (start == end) return;
  int n = end - start;
  // Ascending order matters because the ranges can overlap. Deleting 2 to 5 from 8 units moves
  // units 5, 6, 7 to 2, 3, 4 and leaves a count of 5.
  for (int i = end; i < count; ++i) data[i - n] = data[i];
  count -= n;
}

Reference<StringBuffer> StringBuffer::insert(int index, unsigned short* units, int n) {
  // Returns before units is touched, so the null data of a blockless String is acceptable.
  if (n <= 0) return Reference<StringBuffer>(this);
  // Units taken from this buffer's own block would move or be freed below.
  std::vector<unsigned short> own;
  if (data && units >= data && units < data + capacity) {
    own.assign(units, units + n);
    units = own.data();
  }
  ensureRoom(n);
  // Runs from the end down, since going up would overwrite tail units not yet moved when the tail
  // is longer than n.
  for (int i = count - 1; i >= index; --i) data[i + n] = data[i];
  std::memcpy(data + index, units, sizeof(unsigned short) * n);
  count += n;
  return Reference<StringBuffer>(this);
}

Reference<StringBuffer> StringBuffer::insert(int index, Reference<String> str) {
  return insert(index, str->data, str->count);
}

Reference<StringBuffer> StringBuffer::insert(int index, int value) {
  Reference<String> text = Integer::toString(value);
  return insert(index, text->data, text->count);
}

Reference<StringBuffer> StringBuffer::append(unsigned short* units, int n) {
  if (n <= 0) return Reference<StringBuffer>(this);
  std::vector<unsigned short> own;
  if (data && units >= data && units < data + capacity) {
    own.assign(units, units + n);
    units = own.data();
  }
  ensureRoom(n);
  std::memcpy(data + count, units, sizeof(unsigned short) * n);
  count += n;
  return Reference<StringBuffer>(this);
}

Reference<StringBuffer> StringBuffer::append(unsigned short* units) { return append(units, String::wstrlen(units)); }

// Stops at the first zero unit, whereas insert of a String takes its full count.
Reference<StringBuffer> StringBuffer::append(Reference<String> str) { return append(str->data, str->textLength()); }

// A buffer can be appended to itself: its units lie in its own block, so they are copied aside
// before any growth.
Reference<StringBuffer> StringBuffer::append(Reference<StringBuffer> other) {
  return append(other->data, other->count);
}

Reference<StringBuffer> StringBuffer::append(int value) {
  Reference<String> text = Integer::toString(value);
  return append(text->data, text->count);
}

Reference<StringBuffer> StringBuffer::append(bool value) {
  static unsigned short kTrue[] = {'t', 'r', 'u', 'e'};
  static unsigned short kFalse[] = {'f', 'a', 'l', 's', 'e'};
  return value ? append(kTrue, 4) : append(kFalse, 5);
}

Reference<StringBuffer> StringBuffer::append(unsigned short unit) { return append(&unit, 1); }

}  // namespace java::lang
