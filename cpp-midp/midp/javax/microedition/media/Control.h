#pragma once
// Base of the controls a player hands out; it adds no operations.
#include "java/lang/Object.h"

namespace javax::microedition::media {

class Control : public java::lang::Object {
 public:
  ~Control() override;
};

}  // namespace javax::microedition::media
