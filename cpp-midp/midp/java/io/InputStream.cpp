/*
 * Defaults for streams that supply just read() and skip(): nothing waiting, no mark, and bulk
 * reads made of single ones.
 */
#include "java/io/InputStream.h"

namespace java::io {

using com::kestrovane::memory::ArrayReference;

InputStream::~InputStream() = default;

int InputStream::available() { return 0; }

void InputStream::close() {}

void InputStream::mark(int) {}

bool InputStream::markSupported() { return false; }

int InputStream::read(ArrayReference<char> b) { return read(b, 0, b->length); }

int InputStream::read(ArrayReference<char> b, int off, int len) {
  // A negative len passes this test, stores nothing and is returned as it is.
  if (len == 0) return 0;
  char* p = b->data + off;
  for (int i = 0; i < len; ++i) p[i] = static_cast<char>(read());
  return len;
}

void InputStream::reset() {}

}  // namespace java::io
