#include "host/Folder.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>

namespace host {

Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    readable_ = other.readable_;
    through_ = other.through_;
    other.fd_ = -1;
  }
  return *this;
}

Folder Folder::adopt(int fd) {
  Folder f;
  f.fd_ = fd;
  if (fd >= 0) f.readable_ = (::fcntl(fd, F_GETFL) & O_PATH) == 0;
  return f;
}

namespace {

int openFolderAt(int at, const char* path, int more = 0) {
  int fd = ::openat(at, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | more);
  // A folder that may be written in but not listed is still a place to
  // make files in.
  if (fd < 0 && errno == EACCES) fd = ::openat(at, path, O_PATH | O_DIRECTORY | O_CLOEXEC | more);
  return fd;
}

}  // namespace

Folder Folder::open(const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return Folder();
  }
  if (::geteuid() != 0) return adopt(openFolderAt(AT_FDCWD, path.c_str()));
  Folder start = adopt(openFolderAt(AT_FDCWD, path[0] == '/' ? "/" : "."));
  if (!start.ok()) return start;
  return walk(start, path);
}

Folder Folder::openAt(const std::string& relative) const {
  if (fd_ < 0) {
    errno = EBADF;
    return Folder();
  }
  if (::geteuid() != 0 || relative.empty() || relative == ".") {
    Folder f = adopt(openFolderAt(fd_, relative.empty() ? "." : relative.c_str()));
    if (f.ok()) f.through_ = through_;
    return f;
  }
  return walk(*this, relative);
}

// Root's lookup, a part at a time, each as the owner of the folder it is in
// (or as the user whose link led there): so a link in another user's
// folder, or of another user's, is read and followed with their rights,
// and what it leads to remembers them.
Folder Folder::walk(const Folder& start, const std::string& path) {
  std::vector<std::string> parts;  // in reverse: the next part last
  auto push = [&parts](const std::string& text) {
    std::vector<std::string> in;
    for (std::size_t from = 0; from <= text.size();) {
      std::size_t slash = text.find('/', from);
      if (slash == std::string::npos) slash = text.size();
      const std::string part = text.substr(from, slash - from);
      if (!part.empty() && part != ".") in.push_back(part);
      from = slash + 1;
    }
    parts.insert(parts.end(), in.rbegin(), in.rend());
  };
  push(path);
  Folder here = start.duplicate();
  if (!here.ok()) return here;
  here.through_ = start.through_;
  int hops = 0;
  // A part that turned from a link into something else, or back, between
  // two looks is looked at again, as the kernel's own lookup would see it.
  int changes = 0;
  auto changed = [&](const std::string& part, int why) {
    if ((why != EINVAL && why != ELOOP && why != ENOTDIR) || ++changes > 1000) return false;
    parts.push_back(part);
    return true;
  };
  while (!parts.empty() && here.ok()) {
    const std::string part = parts.back();
    parts.pop_back();
    ActAs as(here);
    if (as.refused()) return Folder();
    struct stat st {};
    if (::fstatat(here.fd_, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Folder();
    if (S_ISLNK(st.st_mode)) {
      if (++hops > 40) {
        errno = ELOOP;
        return Folder();
      }
      std::string text(4096, '\0');
      const ssize_t n = ::readlinkat(here.fd_, part.c_str(), text.data(), text.size());
      if (n < 0 && changed(part, errno)) {
        --hops;
        continue;
      }
      if (n <= 0 || static_cast<std::size_t>(n) >= text.size()) {
        if (n >= 0) errno = ENAMETOOLONG;
        return Folder();
      }
      text.resize(static_cast<std::size_t>(n));
      // Followed with the rights of whoever acts in the folder the link is
      // found in, whoever owns the link: a link of root's given a name by
      // another user in their folder (a hard link) leads only where they
      // could go. In a folder of root's, a link of another user's is
      // followed with that user's rights.
      const uid_t acting = ActAs::user();
      const long through = acting != 0        ? static_cast<long>(acting)
                           : st.st_uid != 0   ? static_cast<long>(st.st_uid)
                                              : here.through_;
      push(text);
      if (text[0] == '/') {
        Folder root = adopt(openFolderAt(AT_FDCWD, "/"));
        if (!root.ok()) return root;
        here = std::move(root);
      }
      here.through_ = through;
      continue;
    }
    const long through = here.through_;
    Folder next = adopt(parts.empty() ? openFolderAt(here.fd_, part.c_str(), O_NOFOLLOW)
                                      : ::openat(here.fd_, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.ok() && S_ISDIR(st.st_mode) && changed(part, errno)) continue;
    if (!next.ok()) return next;
    next.through_ = through;
    here = std::move(next);
  }
  if (here.ok() && (::fcntl(here.fd_, F_GETFL) & O_PATH) != 0) {
    // The path ended at a link's target or at "/": opened for reading.
    ActAs as(here);
    if (as.refused()) return Folder();
    Folder last = adopt(openFolderAt(here.fd_, "."));
    if (last.ok()) last.through_ = here.through_;
    return last;
  }
  return here;
}

Folder Folder::duplicate() const {
  if (fd_ < 0) {
    errno = EBADF;
    return Folder();
  }
  Folder f = adopt(::fcntl(fd_, F_DUPFD_CLOEXEC, 0));
  f.readable_ = readable_;
  f.through_ = through_;
  return f;
}

bool Folder::status(struct stat& st) const { return fd_ >= 0 && ::fstat(fd_, &st) == 0; }

void Folder::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  readable_ = false;
}

namespace {

// The acting of this thread: how deep, and as whom.
thread_local int tDepth = 0;
thread_local bool tActing = false;
thread_local uid_t tUser = 0;
thread_local gid_t tGroup = 0;
thread_local bool tRefused = false;
thread_local std::string tRefusal;
std::atomic<bool> gFailSwitch{false};

struct Identity {
  gid_t group = 0;
  std::vector<gid_t> groups;
};

// The group a user's files are made with and the groups whose rights they
// have: those the user database gives them. A user it does not know has
// only the folder's group (never root's), and no others.
Identity identityOf(uid_t uid, gid_t folderGroup) {
  static std::mutex mutex;
  static std::map<std::pair<uid_t, gid_t>, Identity> known;
  std::lock_guard<std::mutex> hold(mutex);
  const auto key = std::make_pair(uid, folderGroup);
  if (auto it = known.find(key); it != known.end()) return it->second;
  Identity id;
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    int n = 64;
    std::vector<gid_t> list(static_cast<std::size_t>(n));
    while (::getgrouplist(found->pw_name, found->pw_gid, list.data(), &n) < 0) list.resize(static_cast<std::size_t>(n));
    list.resize(static_cast<std::size_t>(n));
    id.groups = list;
    // The folder's group where the user is one of it, as a file made there
    // by that user would get; else theirs.
    id.group = std::find(list.begin(), list.end(), folderGroup) != list.end() ? folderGroup : found->pw_gid;
  } else {
    id.group = folderGroup != 0 ? folderGroup : static_cast<gid_t>(65534);
  }
  known[key] = id;
  return id;
}

// The thread's own groups; the library's setgroups changes every thread's.
bool setThreadGroups(const std::vector<gid_t>& groups) {
  return ::syscall(SYS_setgroups, groups.size(), groups.empty() ? nullptr : groups.data()) == 0;
}

// Whether the thread's groups are now those (in any order).
bool threadGroupsAre(std::vector<gid_t> want) {
  const int n = ::getgroups(0, nullptr);
  if (n < 0) return false;
  std::vector<gid_t> now(static_cast<std::size_t>(n));
  if (n > 0 && ::getgroups(n, now.data()) != n) return false;
  std::sort(now.begin(), now.end());
  std::sort(want.begin(), want.end());
  now.erase(std::unique(now.begin(), now.end()), now.end());
  want.erase(std::unique(want.begin(), want.end()), want.end());
  return now == want;
}

std::string nameOf(uid_t uid) {
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    return std::string(found->pw_name) + " (" + std::to_string(uid) + ")";
  }
  return "user " + std::to_string(uid);
}

}  // namespace

ActAs::ActAs(const Folder& folder) {
  if (tDepth++ > 0) {
    // Inside a refused one, nothing is made either.
    refused_ = tRefused;
    if (refused_) errno = EPERM;
    return;
  }
  outermost_ = true;
  tActing = false;
  tRefused = false;
  struct stat st {};
  const int why = errno;
  const bool looked = ::geteuid() == 0 && folder.status(st);
  // A folder reached through another user's link is acted in as that user.
  if (looked && folder.through() > 0) st.st_uid = static_cast<uid_t>(folder.through());
  if (!looked || st.st_uid == 0) {
    errno = why;
    return;
  }
  const Identity id = identityOf(st.st_uid, st.st_gid);
  oldUser_ = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)));
  oldGroup_ = static_cast<gid_t>(::setfsgid(static_cast<gid_t>(-1)));
  const int n = ::getgroups(0, nullptr);
  oldGroups_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  if (n > 0 && ::getgroups(n, oldGroups_.data()) != n) oldGroups_.clear();
  // The groups first, while root may still set them; the user last, which
  // takes root's rights over files away. Each is looked at again after: a
  // switch that did not take would leave the step with root's rights, so
  // then no step is made at all.
  const bool failing = gFailSwitch.load();
  bool switched = !failing && setThreadGroups(id.groups) && threadGroupsAre(id.groups);
  if (switched) {
    ::setfsgid(id.group);
    switched = static_cast<gid_t>(::setfsgid(static_cast<gid_t>(-1))) == id.group;
  }
  if (switched) {
    ::setfsuid(st.st_uid);
    switched = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == st.st_uid;
  }
  if (!switched) {
    ::setfsuid(oldUser_);
    ::setfsgid(oldGroup_);
    setThreadGroups(oldGroups_);
    refused_ = true;
    tRefused = true;
    tRefusal = "root could not act as " + nameOf(st.st_uid) + ", the owner of the folder, so the step was not made";
    errno = EPERM;
    return;
  }
  acting_ = true;
  tActing = true;
  tUser = st.st_uid;
  tGroup = id.group;
  errno = why;
}

ActAs::~ActAs() {
  --tDepth;
  if (!outermost_) return;
  if (acting_) {
    // What the last step failed with stays to be told.
    const int why = errno;
    // Root's rights back first: they are what lets the groups be set.
    ::setfsuid(oldUser_);
    ::setfsgid(oldGroup_);
    setThreadGroups(oldGroups_);
    errno = why;
  }
  tActing = false;
  tRefused = false;
}

std::string ActAs::refusal() { return tRefusal; }

void ActAs::failSwitchForTest(bool fail) { gFailSwitch.store(fail); }

uid_t ActAs::user() { return tDepth > 0 && tActing ? tUser : ::geteuid(); }

gid_t ActAs::group() { return tDepth > 0 && tActing ? tGroup : ::getegid(); }

namespace {

bool (*gStopAsked)() = nullptr;

std::mutex& endingMutex() {
  static std::mutex m;
  return m;
}

std::map<int, std::function<void()>>& endingCleanups() {
  static std::map<int, std::function<void()>> cleanups;
  return cleanups;
}

}  // namespace

void setStopAsked(bool (*asked)()) { gStopAsked = asked; }

bool stopAsked() { return gStopAsked && gStopAsked(); }

namespace {
std::atomic<ReadCall> gReadCall{nullptr};
}  // namespace

void setReadCallForTest(ReadCall call) { gReadCall.store(call); }

ssize_t readThatMayWait(int fd, void* buffer, std::size_t size) {
  const ReadCall call = gReadCall.load();
  return call ? call(fd, buffer, size) : ::read(fd, buffer, size);
}

int onEndingAtOnce(std::function<void()> cleanup) {
  static int next = 0;
  std::lock_guard<std::mutex> hold(endingMutex());
  endingCleanups()[++next] = std::move(cleanup);
  return next;
}

void forgetEndingAtOnce(int id) {
  std::lock_guard<std::mutex> hold(endingMutex());
  endingCleanups().erase(id);
}

const char kMemoryRanOut[] = "plim: memory ran out (the system would give the program no more); the run ended there\n";

void endForWantOfMemory() {
  static std::atomic<bool> ending{false};
  if (!ending.exchange(true)) {
    (void)!::write(2, kMemoryRanOut, sizeof kMemoryRanOut - 1);
    try {
      endingAtOnce();
    } catch (...) {
    }
  }
  ::_exit(1);
}

void endingAtOnce() {
  std::map<int, std::function<void()>> cleanups;
  {
    std::lock_guard<std::mutex> hold(endingMutex());
    cleanups.swap(endingCleanups());
  }
  for (auto& [id, cleanup] : cleanups) cleanup();
}

}  // namespace host
