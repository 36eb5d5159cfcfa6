#pragma once
// Immutable UTF-16 text: a unit count and an owned, zero-terminated block.
// Only an empty String may be without a block; every operation treats it
// like an empty String with one.
#include "java/lang/Object.h"

namespace java::lang {

class String : public Object {
 public:
  // Number of UTF-16 units (named count: length() is the operation).
  int count = 0;
  // count + 1 units, the last one 0; null only for a blockless empty String.
  unsigned short* data = nullptr;

  String();
  explicit String(unsigned short* units);
  String(unsigned short* units, int n);
  // Text written in the source as a u"..." literal (units before the first zero).
  explicit String(const char16_t* units);
  ~String() override;

  static int wstrlen(unsigned short* units);
  static Reference<String> valueOf(char value);
  static Reference<String> valueOf(int value);
  static Reference<String> valueOf(unsigned short unit);

  int length() { return count; }
  unsigned short charAt(int index) { return data ? data[index] : 0; }

  int indexOf(int unit);
  int indexOf(int unit, int fromIndex);
  int indexOf(Reference<String> str);
  int indexOf(Reference<String> str, int fromIndex);
  int indexOf(unsigned short* units);

  bool equals(Reference<Object> other) override;
  bool instanceof(int classId) override;
  virtual bool equals(Reference<String> other);
  virtual bool equals(unsigned short* units);

  bool startsWith(Reference<String> prefix);
  Reference<String> substring(int beginIndex, int endIndex);
  Reference<String> substring(int beginIndex);
  Reference<String> trim();

  // Units before the first zero unit (0 for a blockless String).
  int textLength() const;
};

Reference<String> operator+(Reference<String> a, Reference<String> b);
Reference<String> operator+(int a, Reference<String> b);
Reference<String> operator+(Reference<String> a, int b);
Reference<String> operator+(unsigned short a, Reference<String> b);
Reference<String> operator+(Reference<String> a, bool b);
// A pointer operand would otherwise convert to bool and append "true".
template <class T>
Reference<String> operator+(Reference<String> a, T* b) = delete;

}  // namespace java::lang

// The String holder's operations: the same rules as every other holder.
namespace com::kestrovane::memory {

inline Reference<java::lang::String>::Reference(java::lang::String* p) : object(p) {
  if (p) ++p->refCount;
}

inline Reference<java::lang::String>::Reference(const Reference& r) : object(r.object) {
  if (object) ++object->refCount;
}

inline Reference<java::lang::String>::~Reference() { release(); }

inline void Reference<java::lang::String>::release() {
  java::lang::String* p = object;
  if (!p) return;
  object = nullptr;
  if (--p->refCount == 0) delete p;
}

inline Reference<java::lang::String>& Reference<java::lang::String>::operator=(java::lang::String* p) {
  if (p == object) return *this;
  if (p) ++p->refCount;  // before the old String goes, in case p lives only through it
  release();
  object = p;
  return *this;
}

inline Reference<java::lang::String>& Reference<java::lang::String>::operator=(std::nullptr_t) {
  release();
  return *this;
}

inline Reference<java::lang::String>& Reference<java::lang::String>::operator=(const Reference& r) {
  return *this = r.object;
}

inline Reference<java::lang::String>& Reference<java::lang::String>::operator=(Reference&& r) noexcept {
  java::lang::String* p = r.object;
  r.object = nullptr;
  if (p == object) {
    if (p) --p->refCount;  // we hold it too, so this never reaches 0
    return *this;
  }
  release();
  object = p;
  return *this;
}

inline Reference<java::lang::String>::operator Reference<java::lang::Object>() const {
  return Reference<java::lang::Object>(object);
}

}  // namespace com::kestrovane::memory
