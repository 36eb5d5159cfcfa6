// File access shared by every backend: bundle lookup, Documents paths, free
// space, buffered reading, direct writing, atomic replacement and new files
// that never take over a name.
#include <fcntl.h>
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

#include "host/Files.h"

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
int createTemporaryBeside(const std::string& path, std::string& temp) {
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
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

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
  std::string temp;
  int fd = -1;
  if (takeWriteStep()) fd = createTemporaryBeside(path, temp);
  if (fd < 0) return false;
  bool ok = takeWriteStep() && writeAll(fd, bytes, static_cast<long>(size));
  ok = ok && takeWriteStep() && ::fsync(fd) == 0;
  // The descriptor is closed whatever happened; only a clean close counts.
  bool closed = ::close(fd) == 0;
  ok = ok && takeWriteStep() && closed;
  ok = ok && takeWriteStep() && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable; the replacement has happened either way.
  syncDirectoryOf(path);
  return true;
}

Files::NewFile Files::createNewFile(const std::string& path, const char* bytes, std::size_t size) {
  if (!takeWriteStep()) return NewFile::Failed;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return errno == EEXIST ? NewFile::NameTaken : NewFile::Failed;
  bool ok = takeWriteStep() && writeAll(fd, bytes, static_cast<long>(size));
  ok = ok && takeWriteStep() && ::fsync(fd) == 0;
  bool closed = ::close(fd) == 0;
  ok = ok && takeWriteStep() && closed;
  if (!ok) {
    // Only the file made here is removed: the name was free before.
    ::unlink(path.c_str());
    return NewFile::Failed;
  }
  syncDirectoryOf(path);
  return NewFile::Created;
}

InputFile::InputFile(const std::string& path) {
  if (const std::string* kept = path.empty() ? nullptr : files().memoryFile(path)) {
    inMemory_ = true;
    memory_ = *kept;
    end_ = static_cast<long>(memory_.size());
    return;
  }
  // Only a regular file is read: opening a FIFO would wait for a writer for
  // ever, and a device may never end. Opened without waiting, then checked.
  if (!path.empty()) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ >= 0) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd_);
      fd_ = -1;
    } else {
      ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    }
  }
  if (fd_ >= 0) buf_ = static_cast<char*>(std::malloc(kReadBufferSize));
  if (fd_ >= 0 && !buf_) close();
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

bool InputFile::fill() {
  if (fd_ < 0) return false;
  pos_ = end_ = 0;
  for (;;) {
    ssize_t k = ::read(fd_, buf_, kReadBufferSize);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    end_ = k;
    return true;
  }
}

bool InputFile::hasBytesAvailable() { return pos_ < end_ || (!inMemory_ && fill()); }

long InputFile::read(char* dst, long max) {
  if (inMemory_) {
    long k = max < end_ - pos_ ? max : end_ - pos_;
    if (k <= 0) return 0;
    std::memcpy(dst, memory_.data() + pos_, static_cast<size_t>(k));
    pos_ += k;
    return k;
  }
  long done = 0;
  while (done < max) {
    if (pos_ == end_) {
      // Large reads go straight into the caller's array.
      if (max - done >= kReadBufferSize && fd_ >= 0) {
        ssize_t k = ::read(fd_, dst + done, static_cast<size_t>(max - done));
        if (k < 0 && errno == EINTR) continue;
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
  return done;
}

long InputFile::skip(long n) {
  if (inMemory_) {
    long k = n < end_ - pos_ ? n : end_ - pos_;
    if (k <= 0) return 0;
    pos_ += k;
    return k;
  }
  if (n <= 0 || fd_ < 0) return 0;
  long inBuffer = end_ - pos_;
  if (n <= inBuffer) {
    pos_ += n;
    return n;
  }
  long done = inBuffer;
  pos_ = end_ = 0;
  // Beyond the buffer: move the file position, never past the end.
  off_t here = ::lseek(fd_, 0, SEEK_CUR);
  struct stat st {};
  if (here < 0 || ::fstat(fd_, &st) != 0) return done;
  off_t left = st.st_size > here ? st.st_size - here : 0;
  off_t step = n - done;
  if (step > left) step = left;
  if (step > 0 && ::lseek(fd_, step, SEEK_CUR) >= 0) done += static_cast<long>(step);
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
