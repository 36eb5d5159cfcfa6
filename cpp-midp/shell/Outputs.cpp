#include "Outputs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "InputRecorder.h"

namespace {

std::string kindOf(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "a link";
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "no regular file";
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
  return kindOf(st) + ", not a regular file" + (kind == OutputKind::Checksums ? ", a FIFO or the null device" : "");
}

std::string linkLeadsNowhere(const std::string& path, int why) {
  std::error_code ec;
  const std::string target = std::filesystem::read_symlink(path, ec).string();
  return path + " is a link to " + (target.empty() ? std::string("nothing") : target) + ", which cannot be reached (" +
         std::strerror(why) + ")";
}

enum class Holds { Own, Other, Unreadable };

// Whether the open regular file already holds what `kind` writes; errno
// tells why when it cannot be read.
Holds holds(int fd, OutputKind kind) {
  OutputJudge judge(kind);
  char buf[65536];
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Holds::Unreadable;
    if (n == 0) break;
    if (!judge.feed(buf, static_cast<std::size_t>(n))) return Holds::Other;
    if (judge.decided()) break;
    at += n;
  }
  return judge.own() ? Holds::Own : Holds::Other;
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

}  // namespace

OutputJudge::OutputJudge(OutputKind kind) {
  static const char png[] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  if (kind == OutputKind::Recording) head_ = std::string(InputRecorder::kHeader) + "\n";
  if (kind == OutputKind::Picture) head_.assign(png, sizeof png);
}

bool OutputJudge::feed(const char* data, std::size_t size) {
  if (other_ || size == 0) return !other_;
  if (!head_.empty()) {
    // A recording or a picture: its first bytes are the kind's own.
    const std::size_t want = std::min(head_.size() - seen_, size);
    if (head_.compare(seen_, want, data, want) != 0) other_ = true;
    seen_ += want;
    return !other_;
  }
  // The checksums: digits, one space, eight hex digits, a newline.
  seen_ += size;
  for (std::size_t i = 0; i < size && !other_; ++i) {
    const char c = data[i];
    const bool digit = c >= '0' && c <= '9';
    if (state_ == LineStart) {
      other_ = !digit;
      state_ = Tick;
    } else if (state_ == Tick) {
      if (c == ' ') {
        state_ = Sum;
        hex_ = 0;
      } else {
        other_ = !digit;
      }
    } else if (hex_ == 8) {
      other_ = c != '\n';
      state_ = LineStart;
    } else {
      other_ = !digit && !(c >= 'a' && c <= 'f');
      ++hex_;
    }
  }
  return !other_;
}

bool OutputJudge::decided() const { return other_ || (!head_.empty() && seen_ >= head_.size()); }

bool OutputJudge::own() const {
  if (other_) return false;
  if (seen_ == 0) return true;  // an empty file
  if (!head_.empty()) return seen_ >= head_.size();
  // The last line's newline may be missing.
  return state_ == LineStart || (state_ == Sum && hex_ == 8);
}

std::string outputProblem(const std::string& path, OutputKind kind, const std::string& dataDir,
                          const std::string& saveName) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return saveProblem(path, false, st, dataDir, saveName);
  if (S_ISLNK(st.st_mode)) {
    if (kind == OutputKind::Recording) return path + " is a link, not a regular file";
    if (::stat(path.c_str(), &st) != 0) return linkLeadsNowhere(path, errno);
  }
  if (!S_ISREG(st.st_mode) && !writesThrough(st, kind)) return path + " is " + notWritten(st, kind);
  std::string problem = saveProblem(path, true, st, dataDir, saveName);
  if (!problem.empty() || !S_ISREG(st.st_mode) || st.st_size == 0) return problem;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return path + " cannot be read to see what it holds (" + std::strerror(errno) + ")";
  const Holds h = holds(fd, kind);
  const int why = errno;
  ::close(fd);
  if (h == Holds::Unreadable) return path + " cannot be read to see what it holds (" + std::strerror(why) + ")";
  if (h == Holds::Other) return path + " holds something other than " + noun(kind) + "; it is left as it is";
  return "";
}

int openOutput(const std::string& path, OutputKind kind, bool& created, std::string& error) {
  created = false;
  auto refuse = [&](const std::string& why, int fd = -1) {
    if (fd >= 0) ::close(fd);
    error = "cannot write " + path + ": " + why;
    return -1;
  };
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd >= 0) {
    created = true;
    return fd;
  }
  if (errno != EEXIST) return refuse(std::strerror(errno));
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && kind == OutputKind::Recording) {
    return refuse("it is a link, not a regular file");
  }
  if (::stat(path.c_str(), &st) != 0) return refuse(linkLeadsNowhere(path, errno));
  if (!S_ISREG(st.st_mode) && !writesThrough(st, kind)) return refuse("it is " + notWritten(st, kind));
  // Never waited on: a FIFO nobody reads fails at once.
  const bool fifo = S_ISFIFO(st.st_mode);
  fd = ::open(path.c_str(), (fifo ? O_WRONLY : O_RDWR) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return refuse(fifo && errno == ENXIO ? "it is a FIFO that nobody reads" : std::strerror(errno));
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
    return refuse("it was replaced while it was opened", fd);
  }
  if (S_ISREG(opened.st_mode)) {
    const Holds h = opened.st_size == 0 ? Holds::Own : holds(fd, kind);
    if (h == Holds::Unreadable) return refuse(std::strerror(errno), fd);
    if (h == Holds::Other) return refuse("it holds something other than " + noun(kind) + "; it is left as it is", fd);
    if (::ftruncate(fd, 0) != 0) return refuse(std::strerror(errno), fd);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}
