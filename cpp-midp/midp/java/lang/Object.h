#pragma once
#include "com/kestrovane/memory/Reference.h"

namespace java::lang {

class Class;
class String;

class Object {
 public:
  int refCount = 0;

  Object() : refCount(0) {}
  virtual ~Object();
  virtual bool equals(com::kestrovane::memory::Reference<Object> other);
  virtual bool instanceof(int classId);
  virtual com::kestrovane::memory::Reference<String> toString();

  com::kestrovane::memory::Reference<Class> getClass();

  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
};

}  // namespace java::lang

// The runtime's and the game's classes keep every object in a holder; one
// short name for it, everywhere an object is held.
using com::kestrovane::memory::Reference;
