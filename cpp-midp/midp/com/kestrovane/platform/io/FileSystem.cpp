/*
 * Asks the host for the free space and returns it as a signed count.
 */
#include "com/kestrovane/platform/io/FileSystem.h"

#include "host/Files.h"

namespace com::kestrovane::platform::io {

long long FileSystem::getFreeSpace() { return static_cast<long long>(host::files().freeSpace()); }

}  // namespace com::kestrovane::platform::io
