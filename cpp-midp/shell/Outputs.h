#pragma once
// The files the program's options write (the --record recording, the
// --checksums file, the pictures of --frames) and the one rule they follow:
// an option writes a new file, an empty one, or one that already holds what
// that option writes, and leaves anything else as it is. So a mistyped path
// never replaces a save, a bundle's file or whatever a link leads to.
#include <cstddef>
#include <string>

enum class OutputKind {
  Recording,  // starts with the recording's header; renamed into place
  Checksums,  // only "<tick> <crc32>" lines; also a FIFO or the null device
  Picture,    // a PNG
};

// Why FILE may not be written as `kind`, or "" when it may. Besides the
// content rule: a recording is only ever a regular file (it is renamed over
// FILE, so a link, a FIFO or a device would be replaced, never written
// through); the checksums and a picture are written through a link to what
// may be written, never through one to nothing. With a data folder, none of
// its save's files is ever an output: the same file as one of them or as
// the file a link of the save's leads to, a name of the save's there, or a
// temporary name beside the file such a link leads to. A path that cannot
// be looked at is left for the write to tell.
std::string outputProblem(const std::string& path, OutputKind kind, const std::string& dataDir = "",
                          const std::string& saveName = "");

// Opens FILE to be written as `kind` by the same rule, judged on what was
// opened, so that nothing put at the name since it was checked is written
// over: made new (`created`, to be removed again when the write fails), an
// existing file emptied, or for the checksums a FIFO someone reads (never
// waited on) or the null device. -1 with `error` ("cannot write FILE: ...")
// otherwise.
int openOutput(const std::string& path, OutputKind kind, bool& created, std::string& error);

// Judges the bytes already in a file, given in order in chunks of any size:
// whether they are what `kind` writes (nothing at all counts as such).
class OutputJudge {
 public:
  explicit OutputJudge(OutputKind kind);
  // False once the bytes can no longer be the kind's own.
  bool feed(const char* data, std::size_t size);
  // Whether the rest of the file can change the verdict no more.
  bool decided() const;
  // After the last chunk.
  bool own() const;

 private:
  std::string head_;  // the first bytes a recording or a picture begins with
  std::size_t seen_ = 0;
  bool other_ = false;
  enum { LineStart, Tick, Sum } state_ = LineStart;
  int hex_ = 0;
};
