#include "Outputs.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "InputRecorder.h"
#include "host/Checksum.h"
#include "host/FileKind.h"
#include "host/Files.h"
#include "host/Folder.h"
#include "host/PngWriter.h"

std::function<void(const std::string&)> OutputWriter::beforePlacing;
std::function<void(const std::string&)> OutputWriter::beforeSwappingBack;

namespace {

// The temporaries' names: ".NAME.plim-tmp.PID.XXXXXX", the output's name
// cut to leave room for the rest within a file name's bounds.
constexpr const char* kTempMark = ".plim-tmp.";
constexpr std::size_t kTempNameKept = 200;
// The letters after the process id.
constexpr const char kTempLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// Longer lines are none that a recording or the checksums hold.
constexpr std::size_t kLongestLine = 512;
// The runtime's screen, whose frames the pictures are.
constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 480;
const std::uint64_t kLargestPicture = host::largestPng(kFrameWidth, kFrameHeight);

// The folder part of a path as given, with its slash ("" for a bare name).
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string noun(OutputKind kind) {
  switch (kind) {
    case OutputKind::Recording: return "a recording of --record";
    case OutputKind::Checksums: return "\"<tick> <crc32>\" lines";
    case OutputKind::Picture: return "a PNG picture";
  }
  return "";
}

bool isNullDevice(const struct stat& st) {
  return S_ISCHR(st.st_mode) && major(st.st_rdev) == 1 && minor(st.st_rdev) == 3;
}

// What else than a regular file the option may write: the checksums are a
// stream, and a reader of a FIFO or the null device loses nothing.
bool writesThrough(const struct stat& st, OutputKind kind) {
  return kind == OutputKind::Checksums && (S_ISFIFO(st.st_mode) || isNullDevice(st));
}

std::string notWritten(const struct stat& st, OutputKind kind) {
  return std::string(host::fileKindName(st.st_mode)) + ", not a regular file" +
         (kind == OutputKind::Checksums ? ", a FIFO or the null device" : "");
}

const char* const kThroughLink = "a link, not a regular file (an output is never written through one)";

std::string linkLeadsNowhere(const std::string& path, int why) {
  std::error_code ec;
  const std::string target = std::filesystem::read_symlink(path, ec).string();
  return path + " is a link to " + (target.empty() ? std::string("nothing") : target) + ", which cannot be reached (" +
         std::strerror(why) + ")";
}

void splitPath(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

enum class Holds { Own, Begins, Other, Unreadable };

// What the open regular file holds of what `kind` writes; errno tells why
// when it cannot be read.
Holds holds(int fd, OutputKind kind) {
  OutputJudge judge(kind);
  // No picture of ours is larger than a frame's can be: a larger file is
  // none, and is not read through.
  struct stat st {};
  if (kind == OutputKind::Picture && ::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > kLargestPicture) {
    return Holds::Other;
  }
  char buf[65536];
  off_t at = 0;
  for (;;) {
    // A stop asked for is heard between two reads, and ends a read that waits.
    if (host::stopAsked()) {
      errno = EINTR;
      return Holds::Unreadable;
    }
    const ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Holds::Unreadable;
    // Never more than a picture may hold, should the file grow meanwhile.
    if (kind == OutputKind::Picture && static_cast<std::uint64_t>(at + n) > kLargestPicture) return Holds::Other;
    if (n == 0) break;
    if (!judge.feed(buf, static_cast<std::size_t>(n))) return Holds::Other;
    at += n;
  }
  return judge.own() ? Holds::Own : judge.begins() ? Holds::Begins : Holds::Other;
}

// Why `path` is one of the save's files in the data folder, or "". `target`
// is what the path leads to, when `exists`.
std::string saveProblem(const std::string& path, bool exists, const struct stat& target, const std::string& dataDir,
                        const std::string& saveName) {
  namespace fs = std::filesystem;
  struct stat data {};
  if (dataDir.empty() || saveName.empty() || ::stat(dataDir.c_str(), &data) != 0) return "";
  const std::string inUse = "; the save's files are never written over";
  const fs::path p(path);
  const std::string parent = p.has_parent_path() ? p.parent_path().string() : ".";
  struct stat folder {};
  const bool inFolder = ::stat(parent.c_str(), &folder) == 0;
  const std::string name = p.filename().string();
  // The same file under another name or path (a hard link, a link to the
  // folder) is still the save, and so is the file a link of the save's
  // leads to: the save is written there, and its temporaries beside it.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dataDir, ec)) {
    const std::string entryName = entry.path().filename().string();
    if (entryName.rfind(saveName, 0) != 0) continue;
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) != 0) continue;
    if (exists && st.st_dev == target.st_dev && st.st_ino == target.st_ino) {
      return path + " is " + entryName + " of the data folder " + dataDir + inUse;
    }
    if (!S_ISLNK(st.st_mode) || ::stat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (exists && st.st_dev == target.st_dev && st.st_ino == target.st_ino) {
      return path + " is where " + entryName + " of the data folder " + dataDir + " leads" + inUse;
    }
    std::error_code real;
    const fs::path leadsTo = fs::canonical(entry.path(), real);
    struct stat targetFolder {};
    if (!real && inFolder && ::stat(leadsTo.parent_path().c_str(), &targetFolder) == 0 &&
        targetFolder.st_dev == folder.st_dev && targetFolder.st_ino == folder.st_ino &&
        name.rfind(leadsTo.filename().string() + ".tmp-", 0) == 0) {
      return path + " is a temporary name of the file " + entryName + " of the data folder " + dataDir +
             " leads to" + inUse;
    }
  }
  // A name the save may take (a temporary or a kept copy), there or not yet.
  if (name.rfind(saveName, 0) == 0 && inFolder && folder.st_dev == data.st_dev && folder.st_ino == data.st_ino) {
    return path + " is in the data folder " + dataDir + " under the save's name " + saveName + inUse;
  }
  return "";
}


// The recording's pieces: each advances `at` past what it read.
bool digitsAt(const std::string& s, std::size_t& at) {
  const std::size_t from = at;
  while (at < s.size() && at - from < 18 && s[at] >= '0' && s[at] <= '9') ++at;
  return at > from && (at == s.size() || s[at] < '0' || s[at] > '9');
}

bool textAt(const std::string& s, std::size_t& at, const char* text) {
  const std::size_t n = std::strlen(text);
  if (s.compare(at, n, text) != 0) return false;
  at += n;
  return true;
}

// A number as InputRecorder::number prints it: "-0.5", "320", "1e-07".
bool numberAt(const std::string& s, std::size_t& at) {
  if (at < s.size() && s[at] == '-') ++at;
  if (!digitsAt(s, at)) return false;
  if (at < s.size() && s[at] == '.' && !digitsAt(s, ++at)) return false;
  if (at < s.size() && s[at] == 'e') {
    ++at;
    if (at >= s.size() || (s[at] != '-' && s[at] != '+')) return false;
    if (!digitsAt(s, ++at)) return false;
  }
  return true;
}

// A frame's checksum, or "-" for one still to be filled in.
bool sumAt(const std::string& s, std::size_t& at) {
  if (at < s.size() && s[at] == '-') return ++at, true;
  for (int i = 0; i < 8; ++i, ++at) {
    if (at >= s.size() || !((s[at] >= '0' && s[at] <= '9') || (s[at] >= 'a' && s[at] <= 'f'))) return false;
  }
  return true;
}

bool recordingLine(const std::string& s, std::size_t index) {
  if (index == 0) return s == InputRecorder::kHeader;
  if (s == InputRecorder::kNote) return true;
  std::size_t at = 0;
  if (textAt(s, at, "#= ticks ")) return digitsAt(s, at) && at == s.size();
  if (textAt(s, at, "#= frame ")) return digitsAt(s, at) && textAt(s, at, " ") && sumAt(s, at) && at == s.size();
  if (textAt(s, at, "#= save ")) return sumAt(s, at) && at == s.size();
  if (!textAt(s, at, "t") || !digitsAt(s, at) || !textAt(s, at, " ")) return false;
  int numbers = -1;
  for (const char* verb : {"press", "move", "release", "cancel"}) {
    if (numbers < 0 && textAt(s, at, verb)) numbers = 2;
  }
  if (numbers < 0 && textAt(s, at, "tilt")) numbers = 3;
  for (const char* verb : {"activate", "resign", "terminate", "sounds", "fade"}) {
    if (numbers < 0 && textAt(s, at, verb)) numbers = 0;
  }
  if (numbers < 0 && textAt(s, at, "origin")) numbers = 1;
  if (numbers < 0 && textAt(s, at, "played")) numbers = 1;
  if (numbers < 0 && textAt(s, at, "clock")) {
    // The readings of one tick: one or more numbers, to the line's end.
    do {
      if (!textAt(s, at, " ") || !numberAt(s, at)) return false;
    } while (at < s.size());
    return true;
  }
  for (int i = 0; i < numbers; ++i) {
    if (!textAt(s, at, " ") || !numberAt(s, at)) return false;
  }
  return numbers >= 0 && at == s.size();
}

// Digits, one space, eight lower-case hex digits.
bool checksumLine(const std::string& s) {
  std::size_t at = 0;
  while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
  if (at == 0 || at + 9 != s.size() || s[at] != ' ') return false;
  ++at;
  return sumAt(s, at) && s[at - 1] != '-';
}

bool within(const std::filesystem::path& inner, const std::filesystem::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // a trailing separator
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

}  // namespace

OutputJudge::OutputJudge(OutputKind kind) : kind_(kind) {}

bool OutputJudge::lineOk(const std::string& text, std::size_t index) const {
  return kind_ == OutputKind::Recording ? recordingLine(text, index) : checksumLine(text);
}

void OutputJudge::png(unsigned char c) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  switch (at_) {
    case Signature:
      if (c != kSignature[8 - left_]) other_ = true;
      if (--left_ == 0) at_ = Head, left_ = 8;
      return;
    case Head: {
      head_[8 - left_] = c;
      if (--left_ > 0) return;
      length_ = std::uint32_t(head_[0]) << 24 | std::uint32_t(head_[1]) << 16 | std::uint32_t(head_[2]) << 8 | head_[3];
      bool letters = true;
      for (int i = 4; i < 8; ++i) letters = letters && ((head_[i] | 0x20) >= 'a' && (head_[i] | 0x20) <= 'z');
      const bool header = std::memcmp(head_ + 4, "IHDR", 4) == 0;
      const bool end = std::memcmp(head_ + 4, "IEND", 4) == 0;
      // The header first, of its fixed length, the end empty, and no length
      // past the format's bound.
      if (!letters || length_ > 0x7fffffffu || header != (chunks_ == 0) || (header && length_ != 13) ||
          (end && length_ != 0)) {
        other_ = true;
        return;
      }
      crc_ = host::crc32Update(0, head_ + 4, 4);
      at_ = length_ > 0 ? Data : Crc;
      left_ = length_ > 0 ? length_ : 4;
      stored_ = 0;
      return;
    }
    case Data:
      crc_ = host::crc32Update(crc_, &c, 1);
      if (--left_ == 0) at_ = Crc, left_ = 4;
      return;
    case Crc:
      stored_ = stored_ << 8 | c;
      if (--left_ > 0) return;
      if (stored_ != crc_) other_ = true;
      ++chunks_;
      if (std::memcmp(head_ + 4, "IEND", 4) == 0) {
        at_ = Done;
      } else {
        at_ = Head;
        left_ = 8;
      }
      return;
    case Done:
      other_ = true;  // nothing follows the end
      return;
  }
}

bool OutputJudge::feed(const char* data, std::size_t size) {
  if (other_) return false;
  seen_ += size;
  if (kind_ == OutputKind::Picture) {
    for (std::size_t i = 0; i < size && !other_;) {
      if (at_ == Data) {
        // A chunk's data only counts towards its CRC.
        const std::size_t n = std::min(left_, size - i);
        crc_ = host::crc32Update(crc_, reinterpret_cast<const unsigned char*>(data) + i, n);
        i += n;
        left_ -= n;
        if (left_ == 0) at_ = Crc, left_ = 4;
      } else {
        png(static_cast<unsigned char>(data[i++]));
      }
    }
    return !other_;
  }
  for (std::size_t i = 0; i < size && !other_; ++i) {
    const char c = data[i];
    if (c == '\n') {
      other_ = !lineOk(line_, lines_++);
      line_.clear();
    } else if (line_.size() >= kLongestLine) {
      other_ = true;
    } else {
      line_ += c;
    }
  }
  return !other_;
}

bool OutputJudge::decided() const { return other_; }

bool OutputJudge::own() const {
  if (other_) return false;
  if (seen_ == 0) return true;  // an empty file
  if (kind_ == OutputKind::Picture) return at_ == Done;
  // The last line's newline may be missing.
  return line_.empty() || lineOk(line_, lines_);
}

std::string bundleProblem(const std::string& folder, const std::string& bundleDir) {
  if (bundleDir.empty()) return "";
  namespace fs = std::filesystem;
  std::error_code a, b;
  const fs::path bundle = fs::weakly_canonical(bundleDir, a);
  const fs::path place = fs::weakly_canonical(folder.empty() ? "." : folder, b);
  if (a || b || !within(place, bundle)) return "";
  return "is in the bundle " + bundleDir + "; the bundle's files are never written";
}

std::string outputProblem(const std::string& path, OutputKind kind, const std::string& dataDir,
                          const std::string& saveName, const std::string& bundleDir) {
  std::string folder, name;
  splitPath(path, folder, name);
  if (std::string problem = bundleProblem(folder, bundleDir); !problem.empty()) return path + " " + problem;
  // The folder is looked in as the write will be: by descriptor, as its
  // owner. One the output cannot be put in is told before the run.
  const host::Folder dir = host::Folder::open(folder);
  if (!dir.ok()) {
    const int why = errno;
    return path + " cannot be written: its folder " + folder +
           (why == ENOENT ? std::string(" does not exist") : " cannot be opened (" + std::string(std::strerror(why)) + ")");
  }
  host::ActAs as(dir);
  if (as.refused()) return path + " cannot be written: " + host::ActAs::refusal();
  struct stat st {};
  if (::fstatat(dir.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    const int why = errno;
    if (why != ENOENT) {
      return path + " cannot be written: the folder " + folder + " cannot be entered (" + std::strerror(why) + ")";
    }
    if (::faccessat(dir.fd(), ".", W_OK | X_OK, AT_EACCESS) != 0) {
      return path + " cannot be written: the folder " + folder + " cannot be written in (" + std::strerror(errno) + ")";
    }
    return saveProblem(path, false, st, dataDir, saveName);
  }
  if (S_ISLNK(st.st_mode)) {
    if (::fstatat(dir.fd(), name.c_str(), &st, 0) != 0) return linkLeadsNowhere(path, errno);
    // Only a stream is written through a link: it replaces nothing.
    if (!writesThrough(st, kind)) return path + " is " + kThroughLink;
  }
  if (!S_ISREG(st.st_mode) && !writesThrough(st, kind)) return path + " is " + notWritten(st, kind);
  std::string problem = saveProblem(path, true, st, dataDir, saveName);
  if (!problem.empty() || !S_ISREG(st.st_mode) || st.st_size == 0) return problem;
  const int fd = ::openat(dir.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  // Gone since it was looked at: a new name, as far as this check goes.
  if (fd < 0 && errno == ENOENT) return "";
  if (fd < 0) return path + " cannot be read to see what it holds (" + std::strerror(errno) + ")";
  const Holds h = holds(fd, kind);
  const int why = errno;
  ::close(fd);
  if (h == Holds::Unreadable) return path + " cannot be read to see what it holds (" + std::strerror(why) + ")";
  if (h != Holds::Own) return path + " holds something other than " + noun(kind) + "; it is left as it is";
  return "";
}

OutputWriter::~OutputWriter() { abandon(); }

bool OutputWriter::fail(const std::string& why) {
  error_ = "cannot write " + path_ + ": " + why;
  abandon();
  return false;
}

namespace {

// Removes the name only while it is still the file given: what came
// under it meanwhile is left. True when it was removed or is gone.
bool removeIfStill(const host::Folder& dir, const std::string& name, const struct stat& file) {
  struct stat now {};
  if (::fstatat(dir.fd(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (now.st_dev != file.st_dev || now.st_ino != file.st_ino) return false;
  return ::unlinkat(dir.fd(), name.c_str(), 0) == 0 || errno == ENOENT;
}

// Gives what is under the temporary's name a name of its own beside the
// output, NAME.kept (then NAME.kept-2 and on), which no tidy ever takes,
// never over anything that has that name. The name given, or "" where
// none could be had: it stays under the temporary's name then.
std::string keepUnderOwnName(const host::Folder& dir, const std::string& temp, const std::string& name) {
  const std::string stem = name.substr(0, kTempNameKept) + ".kept";
  for (int n = 1; n <= 999; ++n) {
    const std::string kept = n == 1 ? stem : stem + "-" + std::to_string(n);
    if (::renameat2(dir.fd(), temp.c_str(), dir.fd(), kept.c_str(), RENAME_NOREPLACE) == 0) return kept;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return "";
    // A file system without it: a second name, made only where none is.
    struct stat st {};
    if (::fstatat(dir.fd(), temp.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return "";
    if (::linkat(dir.fd(), temp.c_str(), dir.fd(), kept.c_str(), 0) != 0) {
      if (errno == EEXIST) continue;
      return "";
    }
    removeIfStill(dir, temp, st);
    return kept;
  }
  return "";
}

}  // namespace

void OutputWriter::abandon() {
  if (ending_ != 0) host::forgetEndingAtOnce(ending_);
  ending_ = 0;
  // Removed while still locked, so that no other run's tidy looks at it.
  if (!temp_.empty() && dir_.ok()) {
    host::ActAs as(dir_);
    if (!as.refused()) removeIfStill(dir_, temp_, mine_);
  }
  temp_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  stream_ = false;
  dir_.close();
}

bool OutputWriter::begin(const std::string& path, OutputKind kind) {
  std::string folder, name;
  splitPath(path, folder, name);
  // Opened once: what FILE's folder path leads to later is not looked at.
  const host::Folder opened = host::Folder::open(folder);
  if (!opened.ok()) {
    abandon();
    path_ = path;
    return fail(std::strerror(errno));
  }
  return begin(opened, path, kind);
}

bool OutputWriter::begin(const host::Folder& folder, const std::string& path, OutputKind kind) {
  abandon();
  path_ = path;
  kind_ = kind;
  error_.clear();
  std::string unused;
  splitPath(path, unused, name_);
  dir_ = folder.duplicate();
  if (!dir_.ok()) return fail(std::strerror(errno));
  host::ActAs as(dir_);
  if (as.refused()) return fail(host::ActAs::refusal());
  struct stat st {};
  if (kind == OutputKind::Checksums && ::fstatat(dir_.fd(), name_.c_str(), &st, 0) == 0 && writesThrough(st, kind)) {
    // Never waited on: a FIFO nobody reads fails at once.
    const bool fifo = S_ISFIFO(st.st_mode);
    fd_ = ::openat(dir_.fd(), name_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return fail(fifo && errno == ENXIO ? "it is a FIFO that nobody reads" : std::strerror(errno));
    struct stat opened {};
    if (::fstat(fd_, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino ||
        !writesThrough(opened, kind)) {
      return fail("it was replaced while it was opened");
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags != -1) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    stream_ = true;
    return true;
  }
  // Made new beside FILE (never through what is at a name), so that the
  // final rename stays on one file system; locked at once, and named with
  // this process, so that a later run tells a killed run's from a live one.
  static unsigned long long calls = 0;
  const std::string stem = "." + name_.substr(0, kTempNameKept) + kTempMark + std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long x = static_cast<unsigned long long>(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^ (++calls << 20);
    std::string name = stem;
    for (int i = 0; i < 6; ++i, x /= 62) name += kTempLetters[x % 62];
    fd_ = ::openat(dir_.fd(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ >= 0) temp_ = name;
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) return fail(std::strerror(errno));
  ::fstat(fd_, &mine_);
  while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
  // Should the process have to end at once, its temporary goes first.
  ending_ = host::onEndingAtOnce([this] {
    if (!temp_.empty() && dir_.ok()) {
      host::ActAs as(dir_);
      if (!as.refused()) removeIfStill(dir_, temp_, mine_);
    }
  });
  return true;
}

bool OutputWriter::write(const void* data, std::size_t size) {
  if (fd_ < 0) return false;
  const char* bytes = static_cast<const char*>(data);
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd_, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(std::strerror(n < 0 ? errno : ENOSPC));
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool OutputWriter::commit() {
  if (fd_ < 0) return false;
  if (stream_) {
    const int fd = fd_;
    fd_ = -1;
    stream_ = false;
    dir_.close();
    if (::close(fd) != 0) return fail(std::strerror(errno));
    return true;
  }
  bool placed = false;
  {
    host::ActAs as(dir_);
    placed = as.refused() ? fail(host::ActAs::refusal()) : place();
  }
  if (!placed) return false;
  abandon();  // only what is left of the writer: the name is the output's now
  return true;
}

// Where nothing has the name: taken only while that is so.
bool OutputWriter::placeNew() {
  const std::string tookName = "something took its name during the run; it is kept as it is";
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_, 0666 & ~mask);  // the temporary is private; an output is an ordinary file
  // On disk before it has the name, so that a crash leaves it whole or not at all.
  if (::fsync(fd_) != 0) return fail(std::strerror(errno));
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return fail(std::strerror(errno));
  if (beforePlacing) beforePlacing(path_);
  if (::renameat2(dir_.fd(), temp_.c_str(), dir_.fd(), name_.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) return fail(tookName);
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return fail(std::strerror(errno));
    // A file system without it: a second name, which link() makes only
    // where none is.
    if (::linkat(dir_.fd(), temp_.c_str(), dir_.fd(), name_.c_str(), 0) != 0) {
      return fail(errno == EEXIST ? tookName : std::strerror(errno));
    }
    removeIfStill(dir_, temp_, mine_);
  }
  temp_.clear();
  if (dir_.readable()) ::fsync(dir_.fd());
  return true;
}

bool OutputWriter::place() {
  const std::string tookName = "something took its name during the run; it is kept as it is";
  // What is at the name, not followed: never a link nor anything else than
  // a regular file is replaced.
  struct stat now {};
  if (::fstatat(dir_.fd(), name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return fail(std::strerror(errno));
    return placeNew();
  }
  if (S_ISLNK(now.st_mode)) return fail(std::string("it is now ") + kThroughLink + "; it is left as it is");
  if (!S_ISREG(now.st_mode)) return fail("it is now " + notWritten(now, kind_) + "; it is left as it is");
  // Judged through the file itself: its bytes, then that the name still
  // holds that very file when the new one takes it.
  const int old = ::openat(dir_.fd(), name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (old < 0) {
    if (errno == ELOOP) return fail(std::string("it is now ") + kThroughLink + "; it is left as it is");
    return fail(std::string("it cannot be read to see what it holds (") + std::strerror(errno) + ")");
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{old};
  struct stat was {};
  if (::fstat(old, &was) != 0) return fail(std::strerror(errno));
  if (!S_ISREG(was.st_mode)) return fail("it is now " + notWritten(was, kind_) + "; it is left as it is");
  const Holds h = holds(old, kind_);
  if (h == Holds::Unreadable) {
    return fail(std::string("it cannot be read to see what it holds (") + std::strerror(errno) + ")");
  }
  if (h != Holds::Own) return fail("it now holds something other than " + noun(kind_) + "; it is left as it is");
  // The new file keeps the old one's mode, owner and group, as an editor's
  // save does; the owner asked of the system only where it differs.
  ::fchmod(fd_, was.st_mode & 07777);
  struct stat mine {};
  if (::fstat(fd_, &mine) == 0 && (mine.st_uid != was.st_uid || mine.st_gid != was.st_gid) &&
      ::fchown(fd_, was.st_uid, was.st_gid) != 0) {
    return fail("it is owned by " + host::userName(was.st_uid) + ":" + host::groupName(was.st_gid) +
                ", an owner and group the new file cannot be given (" + std::strerror(errno) +
                "); it is left as it is");
  }
  // fchown clears set-id bits; they come back once the owner is right.
  ::fchmod(fd_, was.st_mode & 07777);
  if (::fsync(fd_) != 0) return fail(std::strerror(errno));
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return fail(std::strerror(errno));
  if (beforePlacing) beforePlacing(path_);
  const std::string tempPath = folderOf(path_) + temp_;
  if (::renameat2(dir_.fd(), temp_.c_str(), dir_.fd(), name_.c_str(), RENAME_EXCHANGE) == 0) {
    // The two swapped at once: what left the name must be the file judged.
    struct stat swapped {};
    if (::fstatat(dir_.fd(), temp_.c_str(), &swapped, AT_SYMLINK_NOFOLLOW) == 0 && swapped.st_dev == was.st_dev &&
        swapped.st_ino == was.st_ino) {
      removeIfStill(dir_, temp_, was);
      temp_.clear();
      if (dir_.readable()) ::fsync(dir_.fd());
      return true;
    }
    // Something else had come: it goes back to its name.
    if (beforeSwappingBack) beforeSwappingBack(tempPath);
    if (::renameat2(dir_.fd(), temp_.c_str(), dir_.fd(), name_.c_str(), RENAME_EXCHANGE) != 0) {
      // It holds what came, not ours: kept where no tidy takes it.
      const std::string kept = keepUnderOwnName(dir_, temp_, name_);
      temp_.clear();
      return fail("something took its name during the run and could not be given it back: it is " +
                  (kept.empty() ? tempPath : folderOf(path_) + kept));
    }
    // Only this run's own file is removed: should the names have moved
    // again meanwhile, what is under the temporary's name now is kept, and
    // under a name of its own, since a later run's tidy takes what is left
    // under a temporary's name once this run has ended.
    struct stat back {};
    const bool there = ::fstatat(dir_.fd(), temp_.c_str(), &back, AT_SYMLINK_NOFOLLOW) == 0;
    if (!there || (back.st_dev == mine_.st_dev && back.st_ino == mine_.st_ino)) return fail(tookName);
    const std::string kept = keepUnderOwnName(dir_, temp_, name_);
    temp_.clear();
    const std::string what = back.st_dev == was.st_dev && back.st_ino == was.st_ino ? "the earlier file" : "something else";
    if (kept.empty()) {
      return fail("something took its name during the run, and while it was given it back " + what +
                  " came under the temporary name " + tempPath + ", where it is left as it is");
    }
    return fail("something took its name during the run, and while it was given it back " + what +
                " came under the temporary name; it is kept as it is as " + folderOf(path_) + kept);
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return fail(std::strerror(errno));
  // A file system without the exchange: the name looked at once more right
  // before the rename.
  struct stat last {};
  if (::fstatat(dir_.fd(), name_.c_str(), &last, AT_SYMLINK_NOFOLLOW) != 0 || last.st_dev != was.st_dev ||
      last.st_ino != was.st_ino) {
    return fail(tookName);
  }
  if (::renameat(dir_.fd(), temp_.c_str(), dir_.fd(), name_.c_str()) != 0) return fail(std::strerror(errno));
  temp_.clear();
  if (dir_.readable()) ::fsync(dir_.fd());
  return true;
}

void clearStaleTemporaries(const std::string& folder, OutputKind kind,
                           const std::function<bool(const std::string& name)>& isOutput) {
  const host::Folder dir = host::Folder::open(folder);
  if (!dir.ok() || !dir.readable()) return;
  host::ActAs as(dir);
  if (as.refused()) return;
  const int listing = ::fcntl(dir.fd(), F_DUPFD_CLOEXEC, 0);
  DIR* d = listing >= 0 ? ::fdopendir(listing) : nullptr;
  if (!d) {
    if (listing >= 0) ::close(listing);
    return;
  }
  std::vector<std::string> found;
  while (const struct dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() > 1 && name[0] == '.' && name.find(kTempMark) != std::string::npos) found.push_back(name);
  }
  ::closedir(d);
  const std::size_t markSize = std::strlen(kTempMark);
  const uid_t me = host::ActAs::user();
  for (const std::string& name : found) {
    // ".NAME.plim-tmp.PID.XXXXXX" of one of these outputs.
    const std::size_t mark = name.rfind(kTempMark);
    if (mark < 2 || !isOutput(name.substr(1, mark - 1))) continue;
    // Exactly as begin() writes it: the id without a leading zero, then six
    // of its letters.
    const std::string rest = name.substr(mark + markSize);
    const std::size_t dot = rest.find('.');
    pid_t pid = 0;
    if (dot == std::string::npos || !host::parseProcessId(rest.substr(0, dot), pid) || rest.size() != dot + 7 ||
        rest.find_first_not_of(kTempLetters, dot + 1) != std::string::npos) {
      continue;
    }
    // Its maker is gone (EPERM: alive, another user's).
    if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (::fstatat(dir.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me ||
        st.st_nlink != 1) {
      continue;
    }
    const int fd = ::openat(dir.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    // No live run holds it: each holds the lock of its own.
    if (::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      const Holds h = holds(fd, kind);
      if (h == Holds::Own || h == Holds::Begins) removeIfStill(dir, name, opened);
    }
    ::close(fd);
  }
}

void clearStaleTemporaries(const std::string& path, OutputKind kind) {
  std::string folder, name;
  splitPath(path, folder, name);
  const std::string kept = name.substr(0, kTempNameKept);
  clearStaleTemporaries(folder, kind, [&](const std::string& n) { return n == kept; });
}
