#pragma once
// Reads big-endian binary forms from a source stream. No typed read tests for
// the end of input: a missing byte arrives as -1 and enters the value as 0xFF.
#include "java/io/DataInput.h"
#include "java/io/InputStream.h"

namespace java::io {

class DataInputStream : public InputStream, public DataInput {
 public:
  Reference<InputStream> in;

  // The source must hold a stream before the first read.
  explicit DataInputStream(Reference<InputStream> source);
  // Closes the source, whatever other holders of it remain.
  ~DataInputStream() override;

  int available() override;
  void close() override;
  int read() override;
  int read(com::kestrovane::memory::ArrayReference<char> b) override;
  int read(com::kestrovane::memory::ArrayReference<char> b, int off, int len) override;
  long long skip(long long n) override;

  bool readBoolean() override;
  char readByte() override;
  unsigned short readChar() override;
  void readFully(com::kestrovane::memory::ArrayReference<char> b) override;
  // One read of the source for the whole range; a short read is not repeated.
  void readFully(com::kestrovane::memory::ArrayReference<char> b, int off, int len) override;
  int readInt() override;
  long long readLong() override;
  short readShort() override;
  int readUnsignedByte() override;
  int readUnsignedShort() override;
  // A 16-bit byte count, then one to three bytes per UTF-16 unit.
  Reference<java::lang::String> readUTF() override;
  int skipBytes(int n) override;
};

}  // namespace java::io
