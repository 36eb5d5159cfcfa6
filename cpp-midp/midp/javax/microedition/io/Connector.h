#pragma once
// Opens connections by URL; only sensor connections exist.
#include "java/lang/String.h"
#include "javax/microedition/io/Connection.h"

namespace javax::microedition::io {

class Connector {
 public:
  // A sensor connection for a URL starting with "sensor"; otherwise empty.
  static Reference<Connection> open(Reference<java::lang::String> url);
};

}  // namespace javax::microedition::io
