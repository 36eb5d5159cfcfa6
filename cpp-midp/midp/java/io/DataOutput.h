/*
 * The writing side of the binary forms, as an abstract interface. Apart from writeLong, the
 * integer forms take an int, even where the form itself is narrower.
 */
#pragma once
// Writing the system's binary forms (see DataInput).
#include "com/kestrovane/memory/ArrayReference.h"
#include "java/lang/String.h"

namespace java::io {

class DataOutput {
 public:
  virtual ~DataOutput() = default;
  virtual void write(com::kestrovane::memory::ArrayReference<char> b) = 0;
  virtual void write(com::kestrovane::memory::ArrayReference<char> b, int off, int len) = 0;
  virtual void write(int b) = 0;
  virtual void writeBoolean(bool v) = 0;
  virtual void writeByte(int v) = 0;
  virtual void writeChar(int v) = 0;
  // DataOutputStream writes the units without a count, so a reader must know the length; writeUTF
  // carries its own.
  virtual void writeChars(Reference<java::lang::String> s) = 0;
  virtual void writeInt(int v) = 0;
  virtual void writeLong(long long v) = 0;
  virtual void writeShort(int v) = 0;
  virtual void writeUTF(Reference<java::lang::String> s) = 0;
};

}  // namespace java::io
