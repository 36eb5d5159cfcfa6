#pragma once
// Reading the system's binary forms: big-endian integers, booleans, UTF-16
// units and the length-prefixed text form.
#include "com/kestrovane/memory/ArrayReference.h"
#include "java/lang/String.h"

namespace java::io {

class DataInput {
 public:
  virtual ~DataInput() = default;
  virtual bool readBoolean() = 0;
  virtual char readByte() = 0;
  virtual unsigned short readChar() = 0;
  virtual void readFully(com::kestrovane::memory::ArrayReference<char> b) = 0;
  virtual void readFully(com::kestrovane::memory::ArrayReference<char> b, int off, int len) = 0;
  virtual int readInt() = 0;
  virtual long long readLong() = 0;
  virtual short readShort() = 0;
  virtual int readUnsignedByte() = 0;
  virtual int readUnsignedShort() = 0;
  virtual Reference<java::lang::String> readUTF() = 0;
  virtual int skipBytes(int n) = 0;
};

}  // namespace java::io
