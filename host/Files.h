#pragma once
// Where the application's read-only bundle and its saved data live, and the
// byte-level file operations the runtime builds its streams on.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace host {

// A file's owner and group; -1 for one not known or not to be changed.
struct FileOwner {
  long uid = -1;
  long gid = -1;
};

class Files {
 public:
  virtual ~Files() = default;
  // The bundle directory chosen at start; resources are found there by name.
  virtual std::string bundleDir() const { return bundle_; }
  // The Documents directory (created at start).
  virtual std::string documentsDir() const { return documents_; }
  void setBundleDir(std::string d) { bundle_ = std::move(d); }
  void setDocumentsDir(std::string d) { documents_ = std::move(d); }

  // Full path of the bundle file of exactly that name at the top level of the
  // bundle, or "" when there is none (or the name is not a plain file name).
  virtual std::string bundlePath(const std::string& name) const;
  // Path of a Documents file of that name, whether it exists or not; "" when
  // the name is not a plain file name.
  virtual std::string documentsPath(const std::string& name) const;
  // Whether anything exists at the path now.
  virtual bool exists(const std::string& path) const;
  // Whether a regular file (no folder, FIFO or device) is at the path now.
  virtual bool isRegularFile(const std::string& path) const;
  // Whether the path itself names a symbolic link now (not followed).
  virtual bool isSymbolicLink(const std::string& path) const;
  // 0 when the Documents directory is a folder now, else the system's error
  // number of looking at it (ENOTDIR for something that is no folder).
  virtual int documentsError() const;
  // Free bytes, for an unprivileged writer, of the volume holding Documents;
  // 0 when that cannot be found out.
  virtual std::uint64_t freeSpace() const;

  // Where a replacement of path goes: path itself when nothing or a regular
  // file is there, or the regular file a link there ends at (the link is
  // kept). problem says, for a message, why nothing may be written there:
  // "not a regular file but a FIFO", "a link to T, which leads to nothing
  // (No such file or directory)" and the like; error is the system's error
  // number for it then. Links are followed as the owner of path's folder:
  // a run of root's never follows another user's link where that user
  // could not ("a link to /root/x, which cannot be followed (Permission
  // denied)").
  struct Target {
    std::string path;
    std::string problem;
    int error = 0;
  };
  virtual Target replacementTarget(const std::string& path) const;
  // The permission bits of the file at path (a link followed), or -1.
  virtual int permissionBits(const std::string& path) const;
  // The owner and group of the file at path (a link followed), or -1 each.
  using Owner = FileOwner;
  virtual Owner ownerOf(const std::string& path) const;

  // For the tests: called between two steps of a write ("rename", "link":
  // before the final one; "tidy": before a killed run's temporary is
  // removed), with the temporary's name, to change the folder there.
  static std::function<void(const char* step, const std::string& name)> betweenSteps;

  // Replaces the file at path (the file a link there ends at, see
  // replacementTarget) by the given bytes so that a failure at any step
  // leaves the old file as it was: writes beside it, flushes to disk, renames
  // over it. Every step is made on the folders held by descriptor (the
  // held data folder, and the folder a link's target is in, each opened
  // once), as the owner of path's folder (ActAs). The new file takes the
  // old one's permission bits, owner and group; where this user may not
  // give it that owner and group, nothing is replaced (lastProblem() says
  // so). False when any step failed (nothing changed then), or when nothing
  // may be written there (the error of replacementTarget). The bytes are
  // written to a file of a fresh name beside it (NAME.tmp-PID.XXXXXXXXXX),
  // created exclusively (never a file, link or FIFO that was there), locked
  // while it is written, and removed again on any failure. Once the file is
  // in place, what killed runs left in path's own folder under the name's
  // temporary prefix is removed (removeLeftTemporaries); nothing is tidied
  // beside a link's target.
  virtual bool atomicReplace(const std::string& path, const char* bytes, std::size_t size);

  enum class NewFile { Created, NameTaken, Failed };
  // Puts the bytes in place as a new file at path only when nothing at all
  // (a file, a link, a FIFO) has that name; the name is never followed. The
  // file is written and flushed in path's folder (held by descriptor, as
  // its owner) under a temporary name of tempBeside's prefix (path's when
  // empty), then linked to path, which fails rather than replace anything:
  // the file appears whole or not at all. It gets the permission
  // bits mode (negative: those new files get), and the owner and group
  // owner (-1: this user's), or Failed, as atomicReplace, where it cannot be
  // given them. NameTaken when something had the name (nothing is changed
  // then); Failed when any step failed (the temporary file is removed).
  virtual NewFile createNewFile(const std::string& path, const char* bytes, std::size_t size,
                                const std::string& tempBeside = "", int mode = -1, Owner owner = {});

  // The system's error number of the last atomicReplace or createNewFile
  // that failed (EIO for a step made to fail), 0 before any.
  int lastError() const { return lastError_; }
  // Why, in words, when that failure was not a failing step but a refusal:
  // "owned by alice:staff, an owner and group a file made by bob cannot be
  // given (Operation not permitted)"; "" otherwise.
  const std::string& lastProblem() const { return lastProblem_; }

  // A read that is to fail, for the tests: true when reading the file at
  // path fails with *error, at opening it (*after negative) or once *after
  // bytes were read. Never here.
  virtual bool readFault(const std::string&, long*, int*) const { return false; }

  // Counts one step that changes a file (opening it for writing, each write;
  // for an atomic replacement also the flush, the close and the rename; for
  // a new file the flush and the close);
  // false when that step is to fail. Always true here: the headless files
  // service of the tests makes chosen steps fail.
  virtual bool takeWriteStep() { return true; }

  // The bytes of a file kept in memory instead of on disk (the fuzzers'
  // headless runs), or null: every file is on disk here. The streams below
  // read and write such a file in place of the disk.
  virtual const std::string* memoryFile(const std::string&) const { return nullptr; }
  // The file kept in memory to write at the path (emptied unless appending),
  // or null for the disk.
  virtual std::string* memoryFileForWriting(const std::string&, bool) { return nullptr; }

 protected:
  void setLastError(int error, std::string problem = "") {
    lastError_ = error;
    lastProblem_ = std::move(problem);
  }

 private:
  std::string bundle_;
  std::string documents_;
  int lastError_ = 0;
  std::string lastProblem_;
};

Files& files();
void installFiles(Files* f);

// Creates a directory and its parents, those it makes with the permission
// bits mode (less the umask), each made in the folder above it, held by
// descriptor, as that folder's owner (see ActAs): what root makes in a
// player's folder (sudo, or --data in their home) is the player's. True
// when it exists afterwards; a folder that is there already is left as it
// is.
bool makeDirectories(const std::string& path, unsigned mode = 0755);

class Folder;
// The data folder the run holds (by descriptor, with its lock) from its
// start to its end: every save step in DIR is made through it, whatever
// the path DIR leads to later. Released at the end, or for another.
void holdDataFolder(const std::string& dir, Folder folder);
void releaseDataFolder();
// Whether the folder held is the one of that status (a removed one is kept
// as long as it is held, so its number is never another's meanwhile).
bool holdsDataFolder(const struct stat& folder);
// Why the held data folder takes no more saves, for a line: "" while it is
// there (moved or renamed, it still takes them) or none is held; once it
// was removed, "the data folder DIR was removed during the run" (or
// "replaced", when something is at DIR again: it is not the run's folder).
std::string dataFolderGone();
// Whether dataFolderGone() has found the folder gone since it was held: the
// run's saves failed.
bool dataFolderWentAway();

// Removes, in the folder, what runs killed before their rename left of the
// temporaries PREFIX (a file's name + ".tmp-"): only names of the pattern
// PREFIX + PID + "." + ten letters whose process has ended, the acting
// user's regular files of one link that no live run holds locked.
void removeLeftTemporaries(const Folder& folder, const std::string& prefix);

// A process id as this build writes it into a temporary's name: decimal
// digits, no sign, no leading zero, from 1 to the system's pid_max. Any
// other form (a leading zero, a number no process can have) is no name of
// ours, so no tidy takes it for an ended run's.
bool parseProcessId(const std::string& digits, pid_t& pid);

// A name that stays inside its folder: not empty, no "/", no "..", no NUL.
bool isPlainFileName(const std::string& name);

// A file read from its start through a buffer of its own. A file that could
// not be opened reads as ended, and so does one after a failed read; error()
// tells those from a file read to its end. A file that is no regular file
// (a folder, a FIFO, a device) is not opened and reads as ended, with no error.
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // True while unread bytes remain.
  bool hasBytesAvailable();
  // Up to max bytes (fewer only at the end of the file); 0 at the end.
  long read(char* dst, long max);
  // Moves on by up to n bytes without reading them; returns how many.
  long skip(long n);
  void close();
  // The system's error number when the file could not be opened or a read
  // failed; 0 otherwise.
  int error() const { return error_; }
  // The status of the regular file opened, taken from its descriptor: the
  // one whose bytes are read (for a file kept in memory, this user's plain
  // file). False when none was opened, and after close().
  bool status(struct stat& st) const;

 private:
  bool fill();
  // Whether a read fault of the tests stops the reading here (error_ is set).
  bool faulted();

  int fd_ = -1;
  int error_ = 0;
  bool regular_ = false;
  struct stat status_ {};
  long delivered_ = 0;  // bytes read or skipped so far
  long faultAt_ = -1;   // a test's read fault: after this many bytes
  int faultError_ = 0;
  char* buf_ = nullptr;
  long pos_ = 0;
  long end_ = 0;
  // A file kept in memory: a copy of its bytes, read from pos_ to end_.
  bool inMemory_ = false;
  std::string memory_;
};

// A file written straight through: every write goes to the file at once.
// A file that could not be opened drops its writes.
class OutputFile {
 public:
  // Creates the file when missing; without append an existing file is emptied.
  OutputFile(const std::string& path, bool append);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool isOpen() const { return fd_ >= 0 || memory_; }
  // False when not every byte was written.
  bool write(const char* src, long n);
  void close();

 private:
  int fd_ = -1;
  std::string* memory_ = nullptr;  // a file kept in memory
};

}  // namespace host
