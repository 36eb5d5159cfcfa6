#pragma once
// Writes big-endian binary forms to a target stream.
#include "java/io/DataOutput.h"
#include "java/io/OutputStream.h"

namespace java::io {

class DataOutputStream : public OutputStream, public DataOutput {
 public:
  Reference<OutputStream> out;

  explicit DataOutputStream(Reference<OutputStream> target);
  // Flushes and closes the target, whatever other holders of it remain.
  ~DataOutputStream() override;

  void close() override;
  void flush() override;
  void write(com::kestrovane::memory::ArrayReference<char> b) override;
  void write(com::kestrovane::memory::ArrayReference<char> b, int off, int len) override;
  void write(int b) override;

  void writeBoolean(bool v) override;
  void writeByte(int v) override;
  void writeChar(int v) override;
  void writeChars(Reference<java::lang::String> s) override;
  void writeInt(int v) override;
  void writeLong(long long v) override;
  void writeShort(int v) override;
  // A 16-bit byte count, then one to three bytes per UTF-16 unit; U+0000 is
  // the single byte 0. Only the low 16 bits of the count are written.
  void writeUTF(Reference<java::lang::String> s) override;
};

}  // namespace java::io
