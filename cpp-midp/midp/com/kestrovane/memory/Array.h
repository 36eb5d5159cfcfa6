#pragma once
// Counted array objects: a length and a zero-filled element block. Element
// access is unchecked; callers keep indices inside [0, length).
#include <type_traits>

#include "java/lang/Object.h"

namespace com::kestrovane::memory {

template <class T>
class ArrayReference;

namespace detail {
template <class T>
struct IsHolder : std::false_type {};
template <class T>
struct IsHolder<Reference<T>> : std::true_type {};
template <class T>
struct IsHolder<ArrayReference<T>> : std::true_type {};
}  // namespace detail

template <class T>
class Array : public java::lang::Object {
 public:
  int length = 0;
  T* data = nullptr;

  explicit Array(int n) : length(n) {
    if (n >= 1) data = new T[n]();
  }
  // Without the elements' own zero fill: the block is as the program's
  // allocator hands it out, which zero-fills every allocation already. For
  // plain element types, where a second fill of a large block only costs.
  struct Unfilled {};
  Array(int n, Unfilled) : length(n) {
    if (n >= 1) data = new T[n];
  }
  ~Array() override {
    if (!data) return;
    if constexpr (detail::IsHolder<T>::value) {
      // Ascending order, each element emptied before its object goes.
      for (int i = 0; i < length; ++i) data[i].release();
    }
    delete[] data;
    data = nullptr;
  }
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;

  T& operator[](int i) { return data[i]; }
  const T& operator[](int i) const { return data[i]; }
};

template <class T>
class ArrayReference : public Reference<Array<T>> {
 public:
  using Base = Reference<Array<T>>;
  using Base::Base;
  ArrayReference() = default;
  ArrayReference(const Base& b) : Base(b) {}
  ArrayReference(const ArrayReference&) = default;
  ArrayReference(ArrayReference&&) noexcept = default;
  ArrayReference& operator=(const ArrayReference&) = default;
  ArrayReference& operator=(ArrayReference&&) noexcept = default;
  ArrayReference& operator=(Array<T>* p) { Base::operator=(p); return *this; }
  ArrayReference& operator=(std::nullptr_t) { Base::release(); return *this; }

  T& operator[](int i) const { return this->object->data[i]; }
  operator Reference<java::lang::Object>() const { return Reference<java::lang::Object>(this->object); }
};

}  // namespace com::kestrovane::memory
