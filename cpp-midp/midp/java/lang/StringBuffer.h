#pragma once
// Growable UTF-16 text. The text is exactly the first `count` units of the
// block; there is no terminator. Every append and insert returns this buffer.
#include "java/lang/String.h"

namespace java::lang {

class StringBuffer : public Object {
 public:
  // Units in use (named count: length() is the operation).
  int count = 0;
  // Units in the block.
  int capacity = 0;
  unsigned short* data = nullptr;

  explicit StringBuffer(int capacity);
  explicit StringBuffer(Reference<String> str);
  ~StringBuffer() override;

  int length() { return count; }
  unsigned short charAt(int index) { return data[index]; }
  Reference<String> toString() override;
  void setLength(int newLength);
  void delete_kw(int start, int end);

  Reference<StringBuffer> insert(int index, unsigned short* units, int n);
  Reference<StringBuffer> insert(int index, Reference<String> str);
  Reference<StringBuffer> insert(int index, int value);

  Reference<StringBuffer> append(unsigned short* units, int n);
  Reference<StringBuffer> append(unsigned short* units);
  Reference<StringBuffer> append(Reference<String> str);
  Reference<StringBuffer> append(Reference<StringBuffer> other);
  Reference<StringBuffer> append(int value);
  Reference<StringBuffer> append(bool value);
  Reference<StringBuffer> append(unsigned short unit);

  // The capacity the doubling rule gives a block of `capacity` units holding
  // `length` when k more are added: at most what an int counts, and -1 when
  // length + k is past that.
  static int grownCapacity(int capacity, int length, int k);

 private:
  // Makes room for k more units by the doubling rule.
  void ensureRoom(int k);
};

}  // namespace java::lang
