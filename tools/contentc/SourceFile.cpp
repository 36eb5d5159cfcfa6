/*
 * Reads a whole source file into memory, turning each failure into a readable message, and decides
 * by name which folder entries count as sources. readSource checks the file type before and after
 * opening, reads to the end, then looks for a byte-order mark if the source is text. An empty
 * result means success, and out is left empty on each failure.
 */
#include "contentc/SourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace contentc {

namespace {

std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "the source is a folder, not a file";
  if (S_ISFIFO(mode)) return "the source is a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "the source is a device, not a regular file";
  if (S_ISSOCK(mode)) return "the source is a socket, not a regular file";
  return "the source is no regular file";
}

std::string cannotRead(int error) { return std::string("cannot read the file: ") + std::strerror(error); }

}  // namespace

bool isSourceNamed(const std::filesystem::path& path, const char* extension) {
  const std::string name = path.filename().string();
  return !name.empty() && name[0] != '.' && path.extension() == extension;
}

std::string readSource(const std::string& path, std::string& out, bool text) {
  out.clear();
  // What is no regular file is never opened (opening a device may act on
  // it). What is opened is opened without waiting and checked again, as
  // another file may have taken the name meanwhile; reading a regular file
  // never waits anyway.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return cannotRead(errno);
  if (!S_ISREG(st.st_mode)) return kindOf(st.st_mode);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return cannotRead(errno);
  if (::fstat(fd, &st) != 0) {
    // close may set errno itself, so the cause is kept first.
    const int error = errno;
    ::close(fd);
    return cannotRead(error);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return kindOf(st.st_mode);
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal that interrupts the read is no fault; the same read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      // Drops what earlier rounds appended, so a failed read never hands back half a file.
      out.clear();
      return cannotRead(error);
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!text) return "";
  struct Mark {
    const char* bytes;
    std::size_t size;
    const char* told;
  } static constexpr kMarks[] = {
      {"\xEF\xBB\xBF", 3, "the file starts with a byte-order mark (EF BB BF): save it as UTF-8 without one"},
      {"\xFF\xFE", 2, "the file starts with a byte-order mark (FF FE, UTF-16): save it as UTF-8 without one"},
      {"\xFE\xFF", 2, "the file starts with a byte-order mark (FE FF, UTF-16): save it as UTF-8 without one"},
  };
  for (const Mark& m : kMarks) {
    // compare cuts the range at the end of out, so a file shorter than the mark does not match,
    // and an empty file passes.
    if (out.compare(0, m.size, m.bytes, m.size) == 0) {
      out.clear();
      return m.told;
    }
  }
  return "";
}

}  // namespace contentc
