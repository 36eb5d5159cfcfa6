#pragma once
// Names and paths pass between the system's UTF-16 Strings and the host's
// byte strings (UTF-8). Bytes of a host path that are not UTF-8 survive the
// round trip as the units U+DC80 to U+DCFF.
#include <string>

#include "java/lang/String.h"

namespace com::kestrovane::platform::io {

// An empty holder gives "".
std::string toPlatformString(const Reference<java::lang::String>& s);
Reference<java::lang::String> fromPlatformString(const std::string& s);

}  // namespace com::kestrovane::platform::io
