#include "java/lang/Object.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "host/Folder.h"

#include "java/lang/Integer.h"
#include "java/lang/String.h"

namespace java::lang {

Object::~Object() = default;

bool Object::equals(Reference<Object> other) { return other.object == this; }

bool Object::instanceof(int classId) { return classId == 1; }

Reference<String> Object::toString() {
  // The identity number is the address taken as a signed 32-bit integer.
  return Integer::toString(static_cast<int>(reinterpret_cast<std::uintptr_t>(this)));
}

}  // namespace java::lang

namespace com::kestrovane::memory::detail {
void destroy(java::lang::Object* o) { delete o; }
}  // namespace com::kestrovane::memory::detail

// Every allocation of the program is zero-filled: constructors rely on fields
// they do not set reading as 0, false or null. They live here, in the file
// every program links, so that no other operator new (a sanitizer runtime's)
// is chosen instead.
namespace {
// No caller tests for exhausted memory, and the game's code is not made to
// be left half-way by an exception: the program ends here, saying why, with
// what the run made so far cleaned up and the save as last written.
void* zeroAlloc(std::size_t n) {
  void* p = std::calloc(n ? n : 1, 1);
  if (!p) host::endForWantOfMemory();
  return p;
}
}  // namespace

void* operator new(std::size_t n) { return zeroAlloc(n); }
void* operator new[](std::size_t n) { return zeroAlloc(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::calloc(n ? n : 1, 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return std::calloc(n ? n : 1, 1); }
void* operator new(std::size_t n, char*, int) { return zeroAlloc(n); }
void* operator new[](std::size_t n, char*, int) { return zeroAlloc(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, char*, int) noexcept { std::free(p); }
void operator delete[](void* p, char*, int) noexcept { std::free(p); }
