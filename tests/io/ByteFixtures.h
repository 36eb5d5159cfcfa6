#pragma once
// Small helpers shared by the stream tests: byte arrays from lists and a sink
// that records what reaches it.
#include <initializer_list>
#include <string>
#include <vector>

#include "com/kestrovane/memory/ArrayReference.h"
#include "java/io/InputStream.h"
#include "java/io/OutputStream.h"
#include "java/lang/String.h"

namespace iotest {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;

inline ArrayReference<char> bytes(const std::vector<int>& values) {
  ArrayReference<char> a(new Array<char>(static_cast<int>(values.size())));
  for (size_t i = 0; i < values.size(); ++i) a->data[i] = static_cast<char>(values[i]);
  return a;
}

inline std::vector<int> unsignedBytes(const ArrayReference<char>& a) {
  std::vector<int> v;
  for (int i = 0; i < a->length; ++i) v.push_back(static_cast<unsigned char>(a->data[i]));
  return v;
}

inline Reference<java::lang::String> text(const std::vector<unsigned short>& units) {
  std::vector<unsigned short> copy = units;
  return Reference<java::lang::String>(new java::lang::String(copy.data(), static_cast<int>(copy.size())));
}

inline std::vector<unsigned short> unitsOf(const Reference<java::lang::String>& s) {
  std::vector<unsigned short> v;
  for (int i = 0; i < s->length(); ++i) v.push_back(s->charAt(i));
  return v;
}

// Keeps every byte written as 0 to 255 and counts flushes and closes.
class RecordingSink : public java::io::OutputStream {
 public:
  std::vector<int> written;
  std::vector<std::string> calls;
  void write(int b) override { written.push_back(b & 0xFF); }
  void flush() override { calls.push_back("flush"); }
  void close() override { calls.push_back("close"); }
  using java::io::OutputStream::write;
};

// Gives the listed results of read() in turn, then -1; uses every default
// of InputStream otherwise.
class ScriptedSource : public java::io::InputStream {
 public:
  explicit ScriptedSource(std::vector<int> results) : results_(std::move(results)) {}
  int read() override { return next_ < results_.size() ? results_[next_++] : -1; }
  long long skip(long long) override { return 0; }
  void close() override { ++closes; }
  using java::io::InputStream::read;
  int closes = 0;

 private:
  std::vector<int> results_;
  size_t next_ = 0;
};

}  // namespace iotest
