// File access shared by every backend: bundle lookup, Documents paths, free
// space, buffered reading, direct writing, atomic replacement and new files
// that never take over a name.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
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
#include <functional>
#include <vector>

#include "host/Files.h"
#include "host/FileKind.h"
#include "host/Folder.h"

namespace host {

namespace {

constexpr long kReadBufferSize = 64 * 1024;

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

void splitPath(const std::string& path, std::string& folder, std::string& name) {
  const size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// The data folder the run holds from its start: every step in it is made
// through this descriptor, whatever its path leads to later.
struct HeldFolder {
  std::string path;
  Folder folder;
};

HeldFolder& held() {
  static HeldFolder h;
  return h;
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// A name in a folder held open, and how a message shows it.
struct Place {
  Folder folder;
  std::string name;
  std::string shown;
};

// The folder of path, opened once (the held data folder when path is in
// it), and the name in it; false with errno when the folder cannot be had.
bool locate(const std::string& path, Place& p) {
  std::string folder;
  splitPath(path, folder, p.name);
  p.shown = path;
  if (path.empty() || p.name.empty() || p.name == "." || p.name == "..") {
    errno = ENOENT;
    return false;
  }
  const HeldFolder& h = held();
  if (h.folder.ok() && withoutTrailingSlashes(folder) == h.path) {
    p.folder = h.folder.duplicate();
  } else {
    p.folder = Folder::open(folder);
  }
  return p.folder.ok();
}

constexpr int kMostLinksFollowed = 40;

// Follows links at the place to the file they end at, each link read and
// its target's folder opened once, by descriptor, as the acting user. True
// with st (there false: nothing at the name) once the place names what is
// no link; false with t.problem and t.error when the links cannot be
// followed or end at something that is no regular file.
bool follow(Place& p, Files::Target& t, struct stat& st, bool& there) {
  there = false;
  t.path = p.shown;
  if (::fstatat(p.folder.fd(), p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return true;
  there = true;
  if (S_ISREG(st.st_mode)) return true;
  if (!S_ISLNK(st.st_mode)) {
    t.problem = std::string("not a regular file but ") + fileKindName(st.st_mode);
    t.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  std::string first;
  auto cannot = [&](int why, const char* how) {
    t.error = why;
    if (why == ELOOP) {
      t.problem = std::string("a link that cannot be followed (") + std::strerror(why) + ")";
    } else {
      t.problem = "a link to " + (first.empty() ? std::string("another name") : first) + how + std::strerror(why) + ")";
    }
    return false;
  };
  for (int hops = 0; S_ISLNK(st.st_mode); ++hops) {
    if (hops >= kMostLinksFollowed) return cannot(ELOOP, "");
    // As the system's protected links have it, but in every folder: only a
    // link of the acting user's, of its folder's owner or of root's is
    // followed, never one a third user put there.
    struct stat in {};
    if (st.st_uid != ActAs::user() && st.st_uid != 0 && (!p.folder.status(in) || st.st_uid != in.st_uid)) {
      t.error = EACCES;
      t.problem = "a link of " + userName(st.st_uid) + "'s in a folder of " + userName(in.st_uid) +
                  "'s, which a run of " + userName(ActAs::user()) + " does not follow";
      return false;
    }
    std::string text(4096, '\0');
    const ssize_t n = ::readlinkat(p.folder.fd(), p.name.c_str(), text.data(), text.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= text.size()) return cannot(n < 0 ? errno : ENAMETOOLONG, ", which cannot be followed (");
    text.resize(static_cast<std::size_t>(n));
    if (first.empty()) first = text;
    const size_t slash = text.rfind('/');
    const std::string base = slash == std::string::npos ? text : text.substr(slash + 1);
    if (slash != std::string::npos) {
      const std::string part = slash == 0 ? "/" : text.substr(0, slash);
      Folder next = text[0] == '/' ? Folder::open(part) : p.folder.openAt(part);
      if (!next.ok()) {
        const int why = errno;
        return cannot(why, why == ENOENT ? ", which leads to nothing (" : ", which cannot be followed (");
      }
      p.folder = std::move(next);
    }
    std::string from, unused;
    splitPath(p.shown, from, unused);
    p.shown = text[0] == '/' ? text : from + "/" + text;
    p.name = base.empty() ? "." : base;
    if (::fstatat(p.folder.fd(), p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      const int why = errno;
      return cannot(why, why == ENOENT ? ", which leads to nothing (" : ", which cannot be followed (");
    }
  }
  // Shown as the file it is, for the messages.
  if (char* real = ::realpath(p.shown.c_str(), nullptr)) {
    p.shown = real;
    std::free(real);
  }
  t.path = p.shown;
  if (!S_ISREG(st.st_mode)) {
    t.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    t.problem = "a link to " + first + ", which is not a regular file but " + fileKindName(st.st_mode);
    return false;
  }
  return true;
}

// What a killed run left: NAME.tmp-PID.XXXXXXXXXX, and this process's id.
constexpr int kTempLetters = 10;

std::string temporaryPrefix(const std::string& name) { return name + ".tmp-"; }

// Creates, for writing, a file of a name no entry of the folder has:
// O_EXCL never opens what is there (a FIFO, a link), so a name that is
// taken is only passed over. The name carries this process's id, so that
// a later run tells a killed run's from a live one's; the rest differs
// between calls. The file is locked before a byte is written (the lock
// lasts while any descriptor of it is open). With mode not negative it gets
// those permission bits, else those of a new file. Made as the acting user.
int createTemporary(const Folder& folder, const std::string& base, std::string& temp, int mode) {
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
    temp = temporaryPrefix(base) + std::to_string(::getpid()) + ".";
    for (int i = 0; i < kTempLetters; ++i, x /= 36) temp += kDigits[x % 36];
    int fd = ::openat(folder.fd(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      mode < 0 ? 0644 : 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return fd;
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    // A file system without modes keeps its own; the bytes are written anyway.
    if (mode >= 0) ::fchmod(fd, static_cast<mode_t>(mode));
    return fd;
  }
  return -1;
}

// Removes the name only while it is still the file this run made (the
// descriptor's): whatever else came under it is left.
void removeOwn(const Folder& folder, const std::string& name, const struct stat& mine) {
  struct stat now {};
  if (::fstatat(folder.fd(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == mine.st_dev &&
      now.st_ino == mine.st_ino) {
    ::unlinkat(folder.fd(), name.c_str(), 0);
  }
}

// Makes the folder's new names durable.
void syncFolder(const Folder& folder) {
  if (folder.readable()) ::fsync(folder.fd());
}

// Gives the file open at fd the owner and group of the file it replaces or
// copies (-1: as it is), as an editor that writes a new file does, so that
// a save of a player's stays theirs. Asked of the system only where they
// differ, so that a user's own file never depends on it. "" once done,
// else why not (errno kept): a user who is not root cannot give a file
// away, nor to a group of which they are no member, and neither can root
// in another user's folder, where it acts as that user.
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
                        ", an owner and group a file made by " + userName(ActAs::user()) + " cannot be given (" +
                        std::strerror(why) + ")";
  errno = why;
  return problem;
}

// Whether NAME is PREFIX, a process id, '.' and the ten letters, exactly
// as createTemporary writes them, and which process made it.
bool temporaryOf(const char* name, const std::string& prefix, pid_t& pid) {
  if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) return false;
  const std::string rest = name + prefix.size();
  const std::size_t dot = rest.find('.');
  if (dot == std::string::npos || !parseProcessId(rest.substr(0, dot), pid)) return false;
  const std::string letters = rest.substr(dot + 1);
  return letters.size() == static_cast<std::size_t>(kTempLetters) && letters.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz") == std::string::npos;
}

}  // namespace

namespace {
bool wentAway = false;
}  // namespace

void holdDataFolder(const std::string& path, Folder folder) {
  held().path = withoutTrailingSlashes(path);
  held().folder = std::move(folder);
  wentAway = false;
}

std::string dataFolderGone() {
  const HeldFolder& h = held();
  if (!h.folder.ok()) return "";
  // A removed folder has no links left while it is held; one moved or
  // renamed still takes the run's saves.
  struct stat mine {};
  if (h.folder.status(mine) && mine.st_nlink > 0) return "";
  wentAway = true;
  struct stat now {};
  const bool replaced = ::stat(h.path.c_str(), &now) == 0;
  return "the data folder " + h.path +
         (replaced ? " was replaced during the run (removed, and something else put at its name)"
                   : " was removed during the run");
}

bool dataFolderWentAway() { return wentAway; }

bool holdsDataFolder(const struct stat& folder) {
  struct stat st {};
  return held().folder.status(st) && st.st_dev == folder.st_dev && st.st_ino == folder.st_ino;
}

void releaseDataFolder() {
  held().path.clear();
  held().folder.close();
}

std::function<void(const char* step, const std::string& name)> Files::betweenSteps;

// Removes what runs killed between writing and renaming left in the
// folder: files of the prefix's pattern whose maker has ended, the acting
// user's regular files of one link that no live run holds locked. Links,
// FIFOs, folders, another user's files, a look-alike name, a file of a
// live process and one another run holds are left as they are.
void removeLeftTemporaries(const Folder& folder, const std::string& prefix) {
  if (!folder.readable()) return;
  const int dir = ::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0);
  if (dir < 0) return;
  DIR* entries = ::fdopendir(dir);
  if (!entries) {
    ::close(dir);
    return;
  }
  ::rewinddir(entries);
  const uid_t me = ActAs::user();
  while (struct dirent* e = ::readdir(entries)) {
    pid_t pid = 0;
    if (!temporaryOf(e->d_name, prefix, pid)) continue;
    // Its maker is gone (EPERM: alive, another user's).
    if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (::fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me ||
        st.st_nlink != 1) {
      continue;
    }
    int fd = ::openat(dir, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (Files::betweenSteps) Files::betweenSteps("tidy", e->d_name);
      removeOwn(folder, e->d_name, opened);
    }
    ::close(fd);
  }
  ::closedir(entries);
}

namespace {

// Gives name the file at temp without replacing anything there: a hard
// link, else (a file system without them) a rename that refuses a taken
// name. EEXIST in errno when the name was taken.
bool linkWithoutReplacing(const Folder& folder, const std::string& temp, const std::string& name) {
  if (::linkat(folder.fd(), temp.c_str(), folder.fd(), name.c_str(), 0) == 0) return true;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) return false;
  return ::renameat2(folder.fd(), temp.c_str(), folder.fd(), name.c_str(), RENAME_NOREPLACE) == 0;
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

// The status of what path leads to (links followed, as the owner of the
// path's folder), or false.
bool statFollowing(const std::string& path, struct stat& st) {
  Place p;
  if (!locate(path, p)) return false;
  ActAs as(p.folder);
  if (as.refused()) return false;
  Files::Target t;
  bool there = false;
  if (!follow(p, t, st, there) && t.error != EISDIR && t.error != EINVAL) return false;
  return there;
}

}  // namespace

bool parseProcessId(const std::string& digits, pid_t& pid) {
  // The largest id the kernel gives (its bound where it cannot be read).
  static const long long largest = [] {
    long long n = 0;
    if (std::FILE* f = std::fopen("/proc/sys/kernel/pid_max", "re")) {
      if (std::fscanf(f, "%lld", &n) != 1) n = 0;
      std::fclose(f);
    }
    return n > 0 ? n : 4194304LL;
  }();
  if (digits.empty() || digits.size() > 10 || digits[0] == '0') return false;
  long long n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n > largest) return false;
  pid = static_cast<pid_t>(n);
  return true;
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

bool Files::isRegularFile(const std::string& path) const {
  struct stat st {};
  return !path.empty() && statFollowing(path, st) && S_ISREG(st.st_mode);
}

bool Files::isSymbolicLink(const std::string& path) const {
  Place p;
  if (path.empty() || !locate(path, p)) return false;
  ActAs as(p.folder);
  if (as.refused()) return false;
  struct stat st {};
  return ::fstatat(p.folder.fd(), p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

int Files::documentsError() const {
  struct stat st {};
  const HeldFolder& h = held();
  if (h.folder.ok() && h.path == withoutTrailingSlashes(documentsDir())) {
    // The folder the run holds: removed meanwhile, it holds no name.
    if (!h.folder.status(st)) return errno;
    return st.st_nlink == 0 ? ENOENT : 0;
  }
  if (::stat(documentsDir().c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

Files::Target Files::replacementTarget(const std::string& path) const {
  Target t{path, "", 0};
  Place p;
  // No folder to look in: the write itself says why.
  if (path.empty() || !locate(path, p)) return t;
  ActAs as(p.folder);
  if (as.refused()) {
    t.error = EPERM;
    t.problem = ActAs::refusal();
    return t;
  }
  struct stat st {};
  bool there = false;
  follow(p, t, st, there);
  return t;
}

int Files::permissionBits(const std::string& path) const {
  struct stat st {};
  if (path.empty() || !statFollowing(path, st)) return -1;
  return static_cast<int>(st.st_mode & 0777);
}

Files::Owner Files::ownerOf(const std::string& path) const {
  struct stat st {};
  if (path.empty() || !statFollowing(path, st)) return {};
  return {static_cast<long>(st.st_uid), static_cast<long>(st.st_gid)};
}

bool Files::exists(const std::string& path) const {
  struct stat st {};
  return !path.empty() && statFollowing(path, st);
}

std::uint64_t Files::freeSpace() const {
  struct statvfs vfs {};
  const HeldFolder& h = held();
  if (h.folder.ok() && h.path == withoutTrailingSlashes(documentsDir())) {
    if (::fstatvfs(h.folder.fd(), &vfs) != 0) return 0;
  } else if (::statvfs(documentsDir().c_str(), &vfs) != 0) {
    return 0;
  }
  return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

bool Files::atomicReplace(const std::string& path, const char* bytes, std::size_t size) {
  Place place;
  if (!locate(path, place)) {
    setLastError(errno != 0 ? errno : ENOENT);
    return false;
  }
  // Every step as the owner of the folder the save is in.
  ActAs as(place.folder);
  if (as.refused()) {
    setLastError(EPERM, ActAs::refusal());
    return false;
  }
  // Beside the file itself (the one a link ends at), so that the rename
  // stays in one folder, held by descriptor from here to the rename.
  Place file{place.folder.duplicate(), place.name, place.shown};
  Target target;
  struct stat old {};
  bool there = false;
  if (!follow(file, target, old, there)) {
    setLastError(target.error);
    return false;
  }
  WriteSteps steps(*this);
  std::string temp;
  int fd = -1;
  if (!steps.take([&] {
        return (fd = createTemporary(file.folder, file.name, temp, there ? static_cast<int>(old.st_mode & 0777) : -1)) >= 0;
      })) {
    setLastError(steps.error());
    return false;
  }
  struct stat mine {};
  ::fstat(fd, &mine);
  const std::string refused = giveOwner(fd, there ? Owner{static_cast<long>(old.st_uid), static_cast<long>(old.st_gid)} : Owner{});
  if (!refused.empty()) {
    const int why = errno;
    ::close(fd);
    removeOwn(file.folder, temp, mine);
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
  if (betweenSteps) betweenSteps("rename", temp);
  steps.take([&] { return ::renameat(file.folder.fd(), temp.c_str(), file.folder.fd(), file.name.c_str()) == 0; });
  if (steps.failed()) removeOwn(file.folder, temp, mine);
  if (lock >= 0) ::close(lock);
  if (steps.failed()) {
    setLastError(steps.error());
    return false;
  }
  // Make the rename itself durable; the replacement has happened either way.
  syncFolder(file.folder);
  // Only in the folder of the save's own name: what a killed run left of
  // its temporaries and of its copies' (those are made under the name's
  // prefix, a link's too).
  removeLeftTemporaries(place.folder, temporaryPrefix(place.name));
  return true;
}

Files::NewFile Files::createNewFile(const std::string& path, const char* bytes, std::size_t size,
                                    const std::string& tempBeside, int mode, Owner owner) {
  Place place;
  if (!locate(path, place)) {
    setLastError(errno != 0 ? errno : ENOENT);
    return NewFile::Failed;
  }
  ActAs as(place.folder);
  if (as.refused()) {
    setLastError(EPERM, ActAs::refusal());
    return NewFile::Failed;
  }
  // A taken name costs no write; the link below still never replaces one
  // taken meanwhile.
  struct stat there {};
  if (::fstatat(place.folder.fd(), place.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) return NewFile::NameTaken;
  std::string besideFolder, besideName;
  splitPath(tempBeside, besideFolder, besideName);
  WriteSteps steps(*this);
  std::string temp;
  int fd = -1;
  if (!steps.take([&] {
        return (fd = createTemporary(place.folder, tempBeside.empty() ? place.name : besideName, temp, mode)) >= 0;
      })) {
    setLastError(steps.error());
    return NewFile::Failed;
  }
  struct stat mine {};
  ::fstat(fd, &mine);
  const std::string refused = giveOwner(fd, owner);
  if (!refused.empty()) {
    const int why = errno;
    ::close(fd);
    removeOwn(place.folder, temp, mine);
    setLastError(why, refused);
    return NewFile::Failed;
  }
  int lock = ::dup(fd);
  steps.take([&] { return writeAll(fd, bytes, static_cast<long>(size)); });
  steps.take([&] { return ::fsync(fd) == 0; });
  bool closed = ::close(fd) == 0;
  int closeError = errno;
  steps.take([&] { return (errno = closeError, closed); });
  if (betweenSteps) betweenSteps("link", temp);
  steps.take([&] { return linkWithoutReplacing(place.folder, temp, place.name); });
  // Only the temporary name is removed, and only while it is this call's
  // file: what is at path now is the copy, or was never this call's.
  removeOwn(place.folder, temp, mine);
  if (lock >= 0) ::close(lock);
  if (steps.error() == EEXIST) return NewFile::NameTaken;
  if (steps.failed()) {
    setLastError(steps.error());
    return NewFile::Failed;
  }
  syncFolder(place.folder);
  return NewFile::Created;
}

namespace {

// Opens for reading the file the place ends at, each link on the way
// followed by follow()'s rule and the last name opened without following
// a link: a link put under a name between the look and the open is looked
// at again by the rule, never followed by the kernel with the acting
// user's rights. -1 with error set when nothing is there, the links may
// not be followed or the open failed; -1 with error 0 when what is there
// is no regular file (the caller reads nothing then).
int openToRead(Place& p, int& error) {
  for (int looks = 0;; ++looks) {
    Place here{p.folder.duplicate(), p.name, p.shown};
    Files::Target t;
    struct stat st {};
    bool there = false;
    if (!follow(here, t, st, there)) {
      // No regular file at its end: read as ended, as a FIFO is.
      error = t.error == EISDIR || t.error == EINVAL ? 0 : t.error;
      return -1;
    }
    if (!there) {
      error = ENOENT;
      return -1;
    }
    if (Files::betweenSteps) Files::betweenSteps("open", here.name);
    const int fd = ::openat(here.folder.fd(), here.name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd >= 0) return fd;
    // A link there now: looked at again, a few times at most against a
    // name swapped in a loop.
    if (errno == ELOOP && looks < 8) continue;
    error = errno;
    return -1;
  }
}

}  // namespace

bool InputFile::status(struct stat& st) const {
  if (inMemory_) {
    // A file kept in memory is this user's own regular file.
    st = {};
    st.st_mode = S_IFREG | 0644;
    st.st_uid = ::geteuid();
    st.st_gid = ::getegid();
    st.st_size = static_cast<off_t>(memory_.size());
    return true;
  }
  if (!regular_) return false;
  st = status_;
  return true;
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
  // Through the folder's descriptor (the held data folder's for the save),
  // as its owner, links followed by the rule of follow() and never by the
  // kernel: root never reads through another user's link what that user
  // could not, even when the link came under the name after it was looked
  // at. What is judged and read is this one descriptor.
  Place place;
  if (!locate(path, place)) {
    error_ = errno;
    return;
  }
  {
    ActAs as(place.folder);
    if (as.refused()) {
      error_ = EPERM;
      return;
    }
    fd_ = openToRead(place, error_);
  }
  if (fd_ < 0) return;
  if (::fstat(fd_, &status_) != 0 || !S_ISREG(status_.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  regular_ = true;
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
  regular_ = false;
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
    ssize_t k = readThatMayWait(fd_, buf_, kReadBufferSize);
    // A read that waits (a file of the kernel's) ends once a stop is asked.
    if (k < 0 && errno == EINTR && !stopAsked()) continue;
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
        ssize_t k = readThatMayWait(fd_, dst + done, static_cast<size_t>(max - done));
        if (k < 0 && errno == EINTR && !stopAsked()) continue;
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
  Place place;
  if (!locate(path, place)) return;
  // As the folder's owner, through the folder held.
  ActAs as(place.folder);
  if (as.refused()) return;
  fd_ = ::openat(place.folder.fd(), place.name.c_str(), flags, 0644);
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
