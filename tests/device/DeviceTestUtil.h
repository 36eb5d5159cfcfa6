/*
 * Carries test data between the program's counted strings and byte arrays and the standard
 * containers that assertions can compare, and between byte vectors and files. The string and array
 * helpers copy element by element, so a result shares no storage with its source. The file helpers
 * open their stream by path and close it on return, so a written file can be read back at once.
 */
#pragma once
// Small helpers shared by the device tests.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "com/kestrovane/memory/Array.h"
#include "java/lang/String.h"

namespace device_test {

inline Reference<java::lang::String> S(const char16_t* text) {
  return Reference<java::lang::String>(new java::lang::String(text));
}

inline std::u16string U(const Reference<java::lang::String>& s) {
  std::u16string out;
  for (int i = 0; i < s->length(); ++i) out.push_back(static_cast<char16_t>(s->charAt(i)));
  return out;
}

inline com::kestrovane::memory::ArrayReference<char> bytes(const std::vector<unsigned char>& v) {
  com::kestrovane::memory::ArrayReference<char> a(new com::kestrovane::memory::Array<char>(static_cast<int>(v.size())));
  // The cast keeps the bit pattern: 0xFF is stored as -1 where char is signed, and contents()
  // turns it back into 255.
  for (size_t i = 0; i < v.size(); ++i) a[static_cast<int>(i)] = static_cast<char>(v[i]);
  return a;
}

inline std::vector<unsigned char> contents(const com::kestrovane::memory::ArrayReference<char>& a, int from = 0,
                                           int n = -1) {
  // A negative n means everything from "from" on: length 10 with from 4 gives 6 bytes. An explicit
  // 0 gives an empty vector.
  if (n < 0) n = a->length - from;
  std::vector<unsigned char> v;
  for (int i = from; i < from + n; ++i) v.push_back(static_cast<unsigned char>(a[i]));
  return v;
}

inline std::vector<unsigned char> readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, just as an empty file does; fileExists()
  // tells the two apart.
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::vector<unsigned char>& v) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(v.size()));
}

inline bool fileExists(const std::string& path) {
  std::ifstream f(path);
  return f.good();
}

}  // namespace device_test
