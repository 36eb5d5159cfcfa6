#pragma once
// Reference-counting holders. An object dies when the release that brings its
// count to 0 happens; the holder is always empty while that object is destroyed.
#include <cstddef>
#include <type_traits>

namespace java::lang {
class Object;
class String;
}  // namespace java::lang

namespace com::kestrovane::memory {

namespace detail {
// Classes reach their count directly; interfaces (not derived from Object)
// reach it through a cross-cast to the object that implements them.
// Deletes an object whose count reached 0. Out of line: a virtual delete
// inlined here let g++ guess some other class's destructor (an array's) for
// the object and then warn that its fields lie outside the object.
void destroy(java::lang::Object* o);

template <class T>
inline java::lang::Object* asObject(T* p) {
  if constexpr (std::is_base_of_v<java::lang::Object, T>) {
    return static_cast<java::lang::Object*>(p);
  } else {
    return dynamic_cast<java::lang::Object*>(p);
  }
}
}  // namespace detail

template <class T>
class Reference {
 public:
  T* object = nullptr;

  Reference() = default;
  Reference(std::nullptr_t) {}
  Reference(T* p) : object(p) { retain(p); }
  Reference(const Reference& r) : object(r.object) { retain(object); }
  Reference(Reference&& r) noexcept : object(r.object) { r.object = nullptr; }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Reference(const Reference<U>& r) : object(r.object) { retain(object); }
  // Not virtual: holders of classes only declared so far must stay usable
  // as members; nothing deletes a holder through a base pointer.
  ~Reference() { release(); }

  Reference& operator=(const Reference& r) { return assign(r.object); }
  Reference& operator=(Reference&& r) noexcept {
    T* p = r.object;
    r.object = nullptr;
    if (p == object) {
      if (p) drop(p);  // we hold it too, so this never reaches 0
      return *this;
    }
    T* old = object;
    object = nullptr;
    if (old) drop(old);
    object = p;
    return *this;
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Reference& operator=(const Reference<U>& r) { return assign(r.object); }
  Reference& operator=(T* p) { return assign(p); }
  Reference& operator=(std::nullptr_t) { release(); return *this; }

  // Lets go of the object: the holder is empty first, then the count drops.
  void release() {
    T* p = object;
    if (!p) return;
    object = nullptr;
    drop(p);
  }

  T* operator->() const { return object; }
  T& operator*() const { return *object; }
  T* get() const { return object; }
  explicit operator bool() const { return object != nullptr; }

 private:
  // `auto` keeps these dependent, so Object need only be complete at use.
  static void retain(T* p) {
    if (p) {
      auto* o = detail::asObject(p);
      ++o->refCount;
    }
  }
  static void drop(T* p) {
    auto* o = detail::asObject(p);
    if (--o->refCount == 0) detail::destroy(o);
  }
  Reference& assign(T* p) {
    if (p == object) return *this;
    retain(p);  // before the old object goes, in case p lives only through it
    T* old = object;
    object = nullptr;
    if (old) drop(old);
    object = p;
    return *this;
  }
};

// The String holder: one bare pointer, no virtual operations. Its operations
// are defined in java/lang/String.h, which every user of them includes.
template <>
class Reference<java::lang::String> {
 public:
  java::lang::String* object = nullptr;

  Reference() = default;
  Reference(std::nullptr_t) {}
  inline Reference(java::lang::String* p);
  inline Reference(const Reference& r);
  Reference(Reference&& r) noexcept : object(r.object) { r.object = nullptr; }
  inline ~Reference();
  inline Reference& operator=(const Reference& r);
  inline Reference& operator=(Reference&& r) noexcept;
  inline Reference& operator=(java::lang::String* p);
  inline Reference& operator=(std::nullptr_t);
  inline void release();

  java::lang::String* operator->() const { return object; }
  java::lang::String& operator*() const { return *object; }
  java::lang::String* get() const { return object; }
  explicit operator bool() const { return object != nullptr; }
  inline operator Reference<java::lang::Object>() const;
};

template <class A, class B>
inline bool operator==(const Reference<A>& a, const Reference<B>& b) {
  if (!a.object || !b.object) return !a.object && !b.object;
  return detail::asObject(a.object) == detail::asObject(b.object);
}
template <class A>
inline bool operator==(const Reference<A>& a, std::nullptr_t) { return a.object == nullptr; }

// Holder conversions the game needs after an instanceof test.
template <class T, class U>
inline Reference<T> reference_cast(const Reference<U>& r) {
  if constexpr (std::is_base_of_v<U, T>) {
    return Reference<T>(static_cast<T*>(r.object));
  } else {
    return Reference<T>(dynamic_cast<T*>(r.object));
  }
}

}  // namespace com::kestrovane::memory
