#pragma once
// A world object that does not move: buildings, obstacles, landmarks.
//
// For now only its class statics' life is here; the world brings the rest.
#include "java/lang/Object.h"

namespace defaultpkg {

class StaticObject : public java::lang::Object {
 public:
  StaticObject() = default;
  ~StaticObject() override;

  static void __staticInitializer();
  static void __staticFinalizer();
};

}  // namespace defaultpkg
