#pragma once
// Reads the bytes of an array range. There is no mark.
#include "java/io/InputStream.h"

namespace java::io {

class ByteArrayInputStream : public InputStream {
 public:
  com::kestrovane::memory::ArrayReference<char> buf;
  int count = 0;  // end of the range (exclusive)
  int pos = 0;    // next byte

  explicit ByteArrayInputStream(com::kestrovane::memory::ArrayReference<char> b);
  // The range [offset, offset + length) must lie inside b.
  ByteArrayInputStream(com::kestrovane::memory::ArrayReference<char> b, int offset, int length);
  ~ByteArrayInputStream() override;

  int available() override;
  // Drops the array; the stream then reads as ended.
  void close() override;
  int read() override;
  int read(com::kestrovane::memory::ArrayReference<char> b) override;
  // -1 when no byte is left, else min(len, available()).
  int read(com::kestrovane::memory::ArrayReference<char> b, int off, int len) override;
  // Only the low 32 bits of n count; a count of 0 or less moves nothing.
  long long skip(long long n) override;
};

}  // namespace java::io
