#pragma once
// A folder held by descriptor, so that every step of a save or an output is
// made on the folder that was looked at, whatever its path leads to later;
// and the rule for a run of root's in a folder of another user: every file
// step there is made with that user's rights, never with root's.
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace host {

class Folder {
 public:
  Folder() = default;
  ~Folder() { close(); }
  Folder(Folder&& other) noexcept : fd_(other.fd_), readable_(other.readable_), through_(other.through_) {
    other.fd_ = -1;
  }
  Folder& operator=(Folder&& other) noexcept;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  // Opens the folder at path (its links followed: the path is the one
  // asked for), with read access where the acting user has it, else only
  // as a place to make steps in. errno tells why not. For root, each part
  // is looked up as the owner of the folder it is in, and a link on the way
  // is followed with the rights of that folder's owner (whoever owns the
  // link), or in root's folder with those of the link's owner: the folder
  // it leads to is then acted in as that user (see ActAs), never as root.
  static Folder open(const std::string& path);
  // The same for a folder relative to this one.
  Folder openAt(const std::string& relative) const;
  // A second hold of the same folder.
  Folder duplicate() const;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Whether its entries can be listed (and it can be flushed to disk).
  bool readable() const { return readable_; }
  // The folder's own status now; false when it cannot be looked at.
  bool status(struct stat& st) const;
  // The user with whose rights a link on the way was followed here (-1:
  // none, or only with root's).
  long through() const { return through_; }
  void close();

 private:
  static Folder adopt(int fd);
  static Folder walk(const Folder& start, const std::string& path);
  int fd_ = -1;
  bool readable_ = false;
  long through_ = -1;
};

// While one lives, the file steps of this thread are checked and made as
// the owner of the folder given: for root, in a folder of another user,
// the kernel then refuses what that user could not do (follow a link of
// theirs to root's files, replace root's file) and what is made is
// theirs. Nothing changes for any other user, nor for root in its own
// folders. Nested, the outermost one decides: the steps of one save or one
// output are all made as the owner of the folder they began in.
class ActAs {
 public:
  explicit ActAs(const Folder& folder);
  ~ActAs();
  ActAs(const ActAs&) = delete;
  ActAs& operator=(const ActAs&) = delete;

  // The user the steps are made as now (the effective one outside).
  static uid_t user();
  static gid_t group();
  // Whether the steps are made as another user than the process's.
  bool acting() const { return acting_; }
  // Whether root could not become that user (the groups or the file user
  // would not change): then no step may be made, since it would be made
  // with root's rights. errno is EPERM; refusal() tells it in a line.
  bool refused() const { return refused_; }
  // The line for this thread's last refusal.
  static std::string refusal();
  // For tests: makes the switch fail, as a kernel refusing it would.
  static void failSwitchForTest(bool fail);

 private:
  bool acting_ = false;
  bool refused_ = false;
  bool outermost_ = false;
  uid_t oldUser_ = 0;
  gid_t oldGroup_ = 0;
  std::vector<gid_t> oldGroups_;
};

// Whether the run has been asked to stop (a signal came): a read that the
// signal interrupted ends then rather than waiting on.
void setStopAsked(bool (*asked)());
bool stopAsked();

// The read(2) that file reads which may wait go through (the save's and
// the script's): the system's, or for the tests one that waits as a file
// of the kernel's does, on any machine.
using ReadCall = ssize_t (*)(int fd, void* buffer, std::size_t size);
void setReadCallForTest(ReadCall call);
ssize_t readThatMayWait(int fd, void* buffer, std::size_t size);

// What is to be removed when the process has to end at once (memory run
// out, the display lost where the run cannot go back): each output's
// temporary. Registered while it exists; run only by endingAtOnce().
int onEndingAtOnce(std::function<void()> cleanup);
void forgetEndingAtOnce(int id);
void endingAtOnce();

// The line told when memory runs out.
extern const char kMemoryRanOut[];
// Ends the process at once for want of memory: the line, endingAtOnce(),
// status 1. A clean-up that itself finds no memory ends it there.
[[noreturn]] void endForWantOfMemory();

}  // namespace host
