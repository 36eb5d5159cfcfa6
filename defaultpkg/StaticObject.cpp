#include "defaultpkg/StaticObject.h"

namespace defaultpkg {

StaticObject::~StaticObject() = default;

void StaticObject::__staticInitializer() {}

void StaticObject::__staticFinalizer() {}

}  // namespace defaultpkg
