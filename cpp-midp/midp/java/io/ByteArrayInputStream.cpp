/*
 * Serves bytes from an array by moving pos up to count; both are indexes into the whole array, not
 * into the range.
 */
#include "java/io/ByteArrayInputStream.h"

#include <cstring>

namespace java::io {

using com::kestrovane::memory::ArrayReference;

ByteArrayInputStream::ByteArrayInputStream(ArrayReference<char> b)
    : buf(b), count(b->length), pos(0) {}

// For offset 4 and length 10, pos starts at 4 and count is 14, so available() gives 10.
ByteArrayInputStream::ByteArrayInputStream(ArrayReference<char> b, int offset, int length)
    : buf(b), count(offset + length), pos(offset) {}

ByteArrayInputStream::~ByteArrayInputStream() = default;

int ByteArrayInputStream::available() { return count - pos; }

// pos and count stay as they are, so available() is no sign of a closed stream; the reads and skip
// test buf instead.
void ByteArrayInputStream::close() { buf.release(); }

int ByteArrayInputStream::read() {
  // A closed stream has no array left to read from.
  if (!buf || available() <= 0) return -1;
  // Through unsigned char, so a stored 0xFF comes back as 255 and not as -1, the end mark.
  return static_cast<unsigned char>(buf->data[pos++]);
}

int ByteArrayInputStream::read(ArrayReference<char> b) { return read(b, 0, b->length); }

int ByteArrayInputStream::read(ArrayReference<char> b, int off, int len) {
  int k = available();
  if (!buf || k <= 0) return -1;
  int m = len < k ? len : k;
  if (m <= 0) return 0;
  std::memcpy(b->data + off, buf->data + pos, static_cast<size_t>(m));
  pos += m;
  return m;
}

long long ByteArrayInputStream::skip(long long n) {
  int wanted = static_cast<int>(n);
  if (!buf || wanted <= 0) return 0;
  int k = available();
  int m = wanted < k ? wanted : k;
  if (m <= 0) return 0;
  pos += m;
  return m;
}

}  // namespace java::io
