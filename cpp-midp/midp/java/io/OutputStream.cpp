/*
 * Base behaviour of a sink: closing and flushing do nothing, and array writes end in the
 * subclass's write(int).
 */
#include "java/io/OutputStream.h"

namespace java::io {

using com::kestrovane::memory::ArrayReference;

OutputStream::~OutputStream() = default;

void OutputStream::close() {}

void OutputStream::flush() {}

void OutputStream::write(ArrayReference<char> b) { write(b, 0, b->length); }

void OutputStream::write(ArrayReference<char> b, int off, int len) {
  for (int i = 0; i < len; ++i) write(static_cast<int>(b->data[off + i]));
}

}  // namespace java::io
