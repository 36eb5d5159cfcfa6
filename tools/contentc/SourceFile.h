#pragma once
// Reading a content source whole, every kind of fault told as what it is.
#include <filesystem>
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

// Whether a folder's entry is a source of the given extension (".level"):
// a name that begins with a dot is none, whatever it ends with, as an
// editor's lock link (".#07-bell-arch.level") and a hidden copy are no
// part of the content. The build's list of sources leaves them out too.
bool isSourceNamed(const std::filesystem::path& path, const char* extension);

}  // namespace contentc
