#pragma once
// How a message names what kind of file a path holds, the same way in the
// runtime, the shell and its options.
#include <sys/types.h>

namespace host {

// "a regular file", "a folder", "a FIFO", "a device", "a socket", "a link"
// or "a special file", from a stat mode (lstat's, for a link).
const char* fileKindName(mode_t mode);

}  // namespace host
