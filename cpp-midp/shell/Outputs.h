#pragma once
// The files the program's options write (the --record recording, the
// --checksums file, the pictures of --frames) and the one rule they follow:
// an option writes a new file, an empty one, or one that wholly holds what
// that option writes, and leaves anything else as it is. So a mistyped path
// never replaces a save, a bundle's file or whatever a link leads to.
//
// Each file is written aside, as a temporary beside it, and put in place
// whole when it is done: a run that fails or is stopped leaves what was at
// the name before, byte for byte, and the final step never replaces a file
// it did not judge. Only the checksums' FIFO or the null device is written
// to directly: those are streams, not files to replace.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <sys/stat.h>

#include "host/Folder.h"

enum class OutputKind {
  Recording,  // the recorder's header line, then only lines it writes
  Checksums,  // only "<tick> <crc32>" lines; also a FIFO or the null device
  Picture,    // a whole PNG, through its IEND chunk and nothing after
};

// Why FILE may not be written as `kind`, or "" when it may. Besides the
// content rule: a link at the name is never followed to a file (only the
// checksums follow one to a FIFO or the null device, which replaces
// nothing), and what is no regular file is refused (but for those two).
// With a data folder, none of its save's files is ever an output: the same
// file as one of them or as the file a link of the save's leads to, a name
// of the save's there, or a temporary name beside the file such a link
// leads to. With a bundle, nothing in its folder is. A path that cannot be
// looked at is left for the write to tell.
std::string outputProblem(const std::string& path, OutputKind kind, const std::string& dataDir = "",
                          const std::string& saveName = "", const std::string& bundleDir = "");

// Why the folder lies in the bundle (is it, or one of its folders), or "".
std::string bundleProblem(const std::string& folder, const std::string& bundleDir);

// One output being written: begun (a temporary `.NAME.plim-tmp.PID.XXXXXX`
// in FILE's folder, or the stream), written, then flushed to disk and put
// in place, the folder flushed after. Every step is made on FILE's folder
// as opened at the beginning, by descriptor, and (for root in another
// user's folder) with that folder's owner's rights. Dropped unfinished, it
// removes its temporary, and only while the name still holds that file.
class OutputWriter {
 public:
  OutputWriter() = default;
  ~OutputWriter();
  OutputWriter(const OutputWriter&) = delete;
  OutputWriter& operator=(const OutputWriter&) = delete;

  // False with error() ("cannot write FILE: ...") when it cannot begin.
  bool begin(const std::string& path, OutputKind kind);
  // The same in FILE's folder already held open (the pictures' folder,
  // opened once for the whole run).
  bool begin(const host::Folder& folder, const std::string& path, OutputKind kind);
  // Every byte, or false with error().
  bool write(const void* data, std::size_t size);
  // Puts the file in place. A new name is taken only while nothing is
  // there; an earlier file is replaced only when the name still holds the
  // very file judged (opened, its bytes of the kind), and the new one takes
  // its mode, owner and group. What took the name meanwhile is kept: false
  // with error(), the temporary removed.
  bool commit();
  // Removes the temporary, or closes the stream.
  void abandon();
  const std::string& error() const { return error_; }
  bool begun() const { return fd_ >= 0; }

  // Called right before the final rename, for the tests to put something
  // at the name at the worst moment.
  static std::function<void(const std::string& path)> beforePlacing;
  // Called when what left the name was not the file judged, right before
  // it is given its name back, with the temporary's path: for the tests
  // to move the names once more at that moment.
  static std::function<void(const std::string& temp)> beforeSwappingBack;

 private:
  bool fail(const std::string& why);
  bool place();
  bool placeNew();
  std::string path_, name_, temp_, error_;
  OutputKind kind_ = OutputKind::Checksums;
  // FILE's folder, opened once: every step is made in it, as its owner.
  host::Folder dir_;
  int fd_ = -1;
  struct stat mine_ {};  // the temporary this run made
  int ending_ = 0;       // its removal should the process end at once
  bool stream_ = false;
};

// Removes in FILE's folder what an earlier run that was killed left of its
// temporaries of the outputs `isOutput` names: a regular file of our own
// user, of the temporaries' name pattern, whose maker's process is gone and
// which no live run holds (each run locks its temporaries), holding nothing
// or the beginning of what `kind` writes. Anything else is left.
void clearStaleTemporaries(const std::string& folder, OutputKind kind,
                           const std::function<bool(const std::string& name)>& isOutput);
// The same for the temporaries of the one output FILE.
void clearStaleTemporaries(const std::string& path, OutputKind kind);

// Judges the bytes already in a file, given in order in chunks of any size:
// whether they are what `kind` writes (nothing at all counts as such).
class OutputJudge {
 public:
  explicit OutputJudge(OutputKind kind);
  // False once the bytes can no longer be the kind's own.
  bool feed(const char* data, std::size_t size);
  // Whether the rest of the file can change the verdict no more.
  bool decided() const;
  // After the last chunk: the bytes are wholly of the kind.
  bool own() const;
  // After the last chunk: the bytes may be the beginning of the kind's own
  // (a temporary cut short by a killed run).
  bool begins() const { return !other_; }

 private:
  bool lineOk(const std::string& text, std::size_t index) const;
  void png(unsigned char c);
  OutputKind kind_;
  bool other_ = false;
  std::size_t seen_ = 0;
  // The lines of a recording or the checksums.
  std::string line_;
  std::size_t lines_ = 0;
  // A PNG: where in the signature, a chunk's head, data or CRC.
  enum { Signature, Head, Data, Crc, Done } at_ = Signature;
  std::size_t left_ = 8;  // bytes left of the current part
  unsigned char head_[8] = {};
  std::uint32_t length_ = 0, crc_ = 0, stored_ = 0;
  std::size_t chunks_ = 0;
};
