// File access shared by every backend: bundle lookup, Documents paths, free
// space, buffered reading, direct writing, atomic replacement and new files
// that never take over a name.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "host/Files.h"
#include "host/FileKind.h"

namespace host {

namespace {

constexpr long kReadBufferSize = 64 * 1024;

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// One write(2) loop; true when all n bytes went out.
bool writeAll(int fd, const char* src, long n) {
  while (n > 0) {
    ssize_t k = ::write(fd, src, static_cast<size_t>(n));
    if (k < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    src += k;
    n -= k;
  }
  return true;
}

std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a new name in the folder durable.
void syncDirectoryOf(const std::string& path) {
  int dir = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// Creates, for writing, a file of a name no entry of the folder has:
// O_EXCL never opens what is there (a FIFO, a link), so a name that is
// taken is only passed over. The name differs between runs and calls;
// it need not be secret, as the exclusive creation is what makes it safe.
// The file is locked before a byte is written, so that another run's tidy
// (a link's target may lie in a folder that other games save into) leaves
// it alone; the lock lasts while any descriptor of it is open. With mode
// not negative it gets those permission bits, else those of a new file.
int createTemporaryBeside(const std::string& path, std::string& temp, int mode) {
  static std::atomic<std::uint64_t> calls{0};
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int attempt = 0; attempt < 64; ++attempt) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t x = static_cast<std::uint64_t>(now.tv_nsec) ^ static_cast<std::uint64_t>(now.tv_sec) << 30 ^
                      static_cast<std::uint64_t>(::getpid()) << 40 ^ (++calls) * 0x9E3779B97F4A7C15u;
    // splitmix64's finaliser, so that neighbouring inputs give unlike names.
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    x ^= x >> 31;
    temp = path + ".tmp-";
    for (int i = 0; i < 10; ++i, x /= 36) temp += kDigits[x % 36];
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode < 0 ? 0644 : 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return fd;
    // A tidy holding the lock only looks; it finds the file empty.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    // A file system without modes keeps its own; the bytes are written anyway.
    if (mode >= 0) ::fchmod(fd, static_cast<mode_t>(mode));
    takeFolderOwner(fd, directoryOf(temp));
    return fd;
  }
  return -1;
}

// Gives the file open at fd the owner and group of the file it replaces or
// copies (-1: as it is), as an editor that writes a new file does, so that
// a save made by root (sudo, or --data at another user's folder) stays its
// owner's. Asked of the system only where they differ, so that a user's
// own file never depends on it. "" once done, else why not (errno kept):
// a user who is not root cannot give a file away, nor to a group of which
// they are no member.
std::string giveOwner(int fd, Files::Owner owner) {
  if (owner.uid < 0 && owner.gid < 0) return "";
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int why = errno;
    std::string problem = std::string("the new file's owner cannot be looked at (") + std::strerror(why) + ")";
    errno = why;
    return problem;
  }
  const uid_t uid = owner.uid < 0 ? st.st_uid : static_cast<uid_t>(owner.uid);
  const gid_t gid = owner.gid < 0 ? st.st_gid : static_cast<gid_t>(owner.gid);
  if (uid == st.st_uid && gid == st.st_gid) return "";
  if (::fchown(fd, uid, gid) == 0) return "";
  const int why = errno;
  std::string problem = "owned by " + userName(uid) + ":" + groupName(gid) +
                        ", an owner and group a file made by " + userName(::geteuid()) + " cannot be given (" +
                        std::strerror(why) + ")";
  errno = why;
  return problem;
}

// A temporary file just made by a live run that has not yet locked it is
// still empty; one emptied this long ago is no longer being made.
constexpr long kFreshTemporarySeconds = 10;

bool isFreshAndEmpty(const struct stat& st) {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return st.st_size == 0 && now.tv_sec - st.st_mtim.tv_sec < kFreshTemporarySeconds;
}

std::string nameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes what runs killed between writing and renaming left: the regular
// files of the folder whose names start with the prefix. Links, FIFOs and
// folders of such names are left as they are, and so is a file a live run
// is writing: it holds the file's lock, or has only just made it.
void removeLeftTemporaries(const std::string& folder, const std::string& prefix) {
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  DIR* entries = ::fdopendir(dir);
  if (!entries) {
    ::close(dir);
    return;
  }
  while (struct dirent* e = ::readdir(entries)) {
    if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    struct stat st {};
    if (::fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    int fd = ::openat(dir, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {};
    struct stat named {};
    // Removed only while locked here, and only when the name is still that
    // file: a live run either holds the lock or has written nothing yet.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
        !isFreshAndEmpty(held) && ::fstatat(dir, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
      ::unlinkat(dir, e->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(entries);
}

// Gives path the file at temp without replacing anything at path: a hard
// link, else (a file system without them) a rename that refuses a taken
// name. EEXIST in errno when the name was taken.
bool linkWithoutReplacing(const std::string& temp, const std::string& path) {
  if (::link(temp.c_str(), path.c_str()) == 0) return true;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) return false;
  return ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0;
}

// The steps of one write, taken in order until one fails; keeps the
// system's reason of that one (EIO for a step the tests make fail).
class WriteSteps {
 public:
  explicit WriteSteps(Files& files) : files_(files) {}
  template <class Step>
  bool take(Step&& step) {
    if (error_ != 0) return false;
    if (!files_.takeWriteStep()) {
      error_ = EIO;
      return false;
    }
    errno = 0;
    if (step()) return true;
    error_ = errno != 0 ? errno : EIO;
    return false;
  }
  bool failed() const { return error_ != 0; }
  int error() const { return error_; }

 private:
  Files& files_;
  int error_ = 0;
};

}  // namespace

void takeFolderOwner(int fd, const std::string& folder) {
  // Only root can give a file away; anyone else's new file is theirs.
  if (fd < 0 || ::geteuid() != 0) return;
  struct stat in {};
  struct stat made {};
  if (::stat(folder.c_str(), &in) != 0 || ::fstat(fd, &made) != 0) return;
  if (in.st_uid == made.st_uid && in.st_gid == made.st_gid) return;
  // A file system without owners keeps its own; the file is made anyway.
  (void)::fchown(fd, in.st_uid, in.st_gid);
}

bool isPlainFileName(const std::string& name) {
  if (name.empty()) return false;
  if (name.find('/') != std::string::npos) return false;
  if (name.find("..") != std::string::npos) return false;
  if (name.find('\0') != std::string::npos) return false;
  return name != ".";
}

std::string Files::bundlePath(const std::string& name) const {
  if (!isPlainFileName(name)) return "";
  std::string path = bundleDir() + "/" + name;
  return isRegularFile(path) ? path : "";
}

std::string Files::documentsPath(const std::string& name) const {
  if (!isPlainFileName(name)) return "";
  return documentsDir() + "/" + name;
}

bool Files::isRegularFile(const std::string& path) const { return !path.empty() && host::isRegularFile(path); }

bool Files::isSymbolicLink(const std::string& path) const {
  struct stat st {};
  return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

int Files::documentsError() const {
  struct stat st {};
  if (::stat(documentsDir().c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

Files::Target Files::replacementTarget(const std::string& path) const {
  Target t{path, "", 0};
  struct stat st {};
  // Nothing there (or no folder to look in): the write itself says why.
  if (path.empty() || ::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return t;
  if (!S_ISLNK(st.st_mode)) {
    t.problem = std::string("not a regular file but ") + fileKindName(st.st_mode);
    t.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return t;
  }
  std::string shown = "another name";
  std::string text(4096, '\0');
  ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
  if (n > 0 && static_cast<std::size_t>(n) < text.size()) shown = text.substr(0, static_cast<std::size_t>(n));
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) {
    t.error = errno;
    if (t.error == ELOOP) {
      t.problem = std::string("a link that cannot be followed (") + std::strerror(t.error) + ")";
    } else if (t.error == ENOENT) {
      t.problem = "a link to " + shown + ", which leads to nothing (" + std::strerror(t.error) + ")";
    } else {
      t.problem = "a link to " + shown + ", which cannot be followed (" + std::strerror(t.error) + ")";
    }
    return t;
  }
  t.path = real;
  std::free(real);
  if (::stat(t.path.c_str(), &st) != 0) {
    t.error = errno;
    t.problem = "a link to " + shown + ", which cannot be followed (" + std::strerror(t.error) + ")";
  } else if (!S_ISREG(st.st_mode)) {
    t.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    t.problem = "a link to " + shown + ", which is not a regular file but " + fileKindName(st.st_mode);
  }
  return t;
}

int Files::permissionBits(const std::string& path) const {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 0777);
}

Files::Owner Files::ownerOf(const std::string& path) const {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
  return {static_cast<long>(st.st_uid), static_cast<long>(st.st_gid)};
}

bool Files::exists(const std::string& path) const {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::uint64_t Files::freeSpace() const {
  struct statvfs vfs {};
  if (::statvfs(documentsDir().c_str(), &vfs) != 0) return 0;
  return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

bool Files::atomicReplace(const std::string& path, const char* bytes, std::size_t size) {
  const Target target = replacementTarget(path);
  if (!target.problem.empty()) {
    setLastError(target.error);
    return false;
  }
  // Beside the file itself, so that the rename stays in one folder.
  const std::string& file = target.path;
  WriteSteps steps(*this);
  std::string temp;
  int fd = -1;
  if (!steps.take([&] { return (fd = createTemporaryBeside(file, temp, permissionBits(file))) >= 0; })) {
    setLastError(steps.error());
    return false;
  }
  const std::string refused = giveOwner(fd, ownerOf(file));
  if (!refused.empty()) {
    const int why = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    setLastError(why, refused);
    return false;
  }
  // Holds the lock past the close, until the rename.
  int lock = ::dup(fd);
  steps.take([&] { return writeAll(fd, bytes, static_cast<long>(size)); });
  steps.take([&] { return ::fsync(fd) == 0; });
  // The descriptor is closed whatever happened; only a clean close counts.
  bool closed = ::close(fd) == 0;
  int closeError = errno;
  steps.take([&] { return (errno = closeError, closed); });
  steps.take([&] { return ::rename(temp.c_str(), file.c_str()) == 0; });
  if (steps.failed()) ::unlink(temp.c_str());
  if (lock >= 0) ::close(lock);
  if (steps.failed()) {
    setLastError(steps.error());
    return false;
  }
  // Make the rename itself durable; the replacement has happened either way.
  syncDirectoryOf(file);
  removeLeftTemporaries(directoryOf(file), nameOf(file) + ".tmp-");
  // Copies kept beside a link are made under the link's prefix.
  if (file != path) removeLeftTemporaries(directoryOf(path), nameOf(path) + ".tmp-");
  return true;
}

Files::NewFile Files::createNewFile(const std::string& path, const char* bytes, std::size_t size,
                                    const std::string& tempBeside, int mode, Owner owner) {
  // A taken name costs no write; the link below still never replaces one
  // taken meanwhile.
  struct stat there {};
  if (::lstat(path.c_str(), &there) == 0) return NewFile::NameTaken;
  WriteSteps steps(*this);
  std::string temp;
  int fd = -1;
  if (!steps.take(
          [&] { return (fd = createTemporaryBeside(tempBeside.empty() ? path : tempBeside, temp, mode)) >= 0; })) {
    setLastError(steps.error());
    return NewFile::Failed;
  }
  const std::string refused = giveOwner(fd, owner);
  if (!refused.empty()) {
    const int why = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    setLastError(why, refused);
    return NewFile::Failed;
  }
  int lock = ::dup(fd);
  steps.take([&] { return writeAll(fd, bytes, static_cast<long>(size)); });
  steps.take([&] { return ::fsync(fd) == 0; });
  bool closed = ::close(fd) == 0;
  int closeError = errno;
  steps.take([&] { return (errno = closeError, closed); });
  steps.take([&] { return linkWithoutReplacing(temp, path); });
  // Only the temporary name is removed: what is at path now is the copy,
  // or was never this call's.
  ::unlink(temp.c_str());
  if (lock >= 0) ::close(lock);
  if (steps.error() == EEXIST) return NewFile::NameTaken;
  if (steps.failed()) {
    setLastError(steps.error());
    return NewFile::Failed;
  }
  syncDirectoryOf(path);
  return NewFile::Created;
}

InputFile::InputFile(const std::string& path) {
  if (path.empty()) return;
  long after = -1;
  int fault = 0;
  if (files().readFault(path, &after, &fault)) {
    if (after < 0) {
      error_ = fault;
      return;
    }
    faultAt_ = after;
    faultError_ = fault;
  }
  if (const std::string* kept = files().memoryFile(path)) {
    inMemory_ = true;
    memory_ = *kept;
    end_ = static_cast<long>(memory_.size());
    return;
  }
  // Only a regular file is read: opening a FIFO would wait for a writer for
  // ever, and a device may never end. Opened without waiting, then checked.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  buf_ = static_cast<char*>(std::malloc(kReadBufferSize));
  if (!buf_) {
    close();
    error_ = ENOMEM;
  }
}

InputFile::~InputFile() { close(); }

void InputFile::close() {
  inMemory_ = false;
  memory_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  std::free(buf_);
  buf_ = nullptr;
  pos_ = end_ = 0;
}

bool InputFile::faulted() {
  if (faultAt_ < 0 || delivered_ < faultAt_) return false;
  error_ = faultError_;
  return true;
}

bool InputFile::fill() {
  if (fd_ < 0) return false;
  pos_ = end_ = 0;
  for (;;) {
    ssize_t k = ::read(fd_, buf_, kReadBufferSize);
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) error_ = errno;
    if (k <= 0) return false;
    end_ = k;
    return true;
  }
}

bool InputFile::hasBytesAvailable() {
  if (error_ != 0 || faulted()) return false;
  return pos_ < end_ || (!inMemory_ && fill());
}

long InputFile::read(char* dst, long max) {
  if (error_ != 0 || faulted()) return 0;
  // A test's fault stops the reading exactly where it was set, and fails
  // the read that meets it, as a device's failing read would.
  const bool meetsFault = faultAt_ >= 0 && max > faultAt_ - delivered_;
  if (meetsFault) max = faultAt_ - delivered_;
  if (inMemory_) {
    long k = max < end_ - pos_ ? max : end_ - pos_;
    if (k < 0) k = 0;
    std::memcpy(dst, memory_.data() + pos_, static_cast<size_t>(k));
    pos_ += k;
    delivered_ += k;
    if (meetsFault) faulted();
    return k;
  }
  long done = 0;
  while (done < max) {
    if (pos_ == end_) {
      // Large reads go straight into the caller's array.
      if (max - done >= kReadBufferSize && fd_ >= 0) {
        ssize_t k = ::read(fd_, dst + done, static_cast<size_t>(max - done));
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) error_ = errno;
        if (k <= 0) break;
        done += k;
        continue;
      }
      if (!fill()) break;
    }
    long k = end_ - pos_;
    if (k > max - done) k = max - done;
    for (long i = 0; i < k; ++i) dst[done + i] = buf_[pos_ + i];
    pos_ += k;
    done += k;
  }
  delivered_ += done;
  if (meetsFault) faulted();
  return done;
}

long InputFile::skip(long n) {
  if (error_ != 0 || faulted()) return 0;
  if (faultAt_ >= 0 && n > faultAt_ - delivered_) n = faultAt_ - delivered_;
  if (inMemory_) {
    long k = n < end_ - pos_ ? n : end_ - pos_;
    if (k <= 0) return 0;
    pos_ += k;
    delivered_ += k;
    return k;
  }
  if (n <= 0 || fd_ < 0) return 0;
  long inBuffer = end_ - pos_;
  if (n <= inBuffer) {
    pos_ += n;
    delivered_ += n;
    return n;
  }
  long done = inBuffer;
  pos_ = end_ = 0;
  // Beyond the buffer: move the file position, never past the end.
  off_t here = ::lseek(fd_, 0, SEEK_CUR);
  struct stat st {};
  if (here < 0 || ::fstat(fd_, &st) != 0) {
    error_ = errno;
    delivered_ += done;
    return done;
  }
  off_t left = st.st_size > here ? st.st_size - here : 0;
  off_t step = n - done;
  if (step > left) step = left;
  if (step > 0 && ::lseek(fd_, step, SEEK_CUR) >= 0) done += static_cast<long>(step);
  delivered_ += done;
  return done;
}

OutputFile::OutputFile(const std::string& path, bool append) {
  if (path.empty() || !files().takeWriteStep()) return;
  if ((memory_ = files().memoryFileForWriting(path, append)) != nullptr) return;
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  fd_ = ::open(path.c_str(), flags, 0644);
}

OutputFile::~OutputFile() { close(); }

bool OutputFile::write(const char* src, long n) {
  if (!isOpen() || n <= 0) return isOpen();
  if (!files().takeWriteStep()) return false;
  if (memory_) {
    memory_->append(src, static_cast<size_t>(n));
    return true;
  }
  return writeAll(fd_, src, n);
}

void OutputFile::close() {
  memory_ = nullptr;
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

}  // namespace host
