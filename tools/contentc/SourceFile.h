#pragma once
// Reading a content source whole, every kind of fault told as what it is.
#include <string>

namespace contentc {

// Reads the file at path into out and returns "", or returns why it could
// not: "the source is a folder, not a file", "... a FIFO, not a regular
// file", "cannot read the file: Permission denied". Only a regular file is
// read; nothing else is waited on (a FIFO would wait for a writer for ever).
// A text source that starts with a byte-order mark is refused by name: the
// mark is invisible in an editor, and the game would read its bytes as
// characters of the first line.
std::string readSource(const std::string& path, std::string& out, bool text = true);

}  // namespace contentc
