#pragma once
// How a message names what kind of file a path holds and whose it is, the
// same way in the runtime, the shell and its options.
#include <sys/types.h>

#include <string>

namespace host {

// "a regular file", "a folder", "a FIFO", "a device", "a socket", "a link"
// or "a special file", from a stat mode (lstat's, for a link).
const char* fileKindName(mode_t mode);

// A user's or a group's name, or its number where the system has none.
std::string userName(uid_t uid);
std::string groupName(gid_t gid);

}  // namespace host
