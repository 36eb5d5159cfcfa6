#include "PlimProgram.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <limits>
#include <exception>
#include <memory>
#include <new>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "InputRecorder.h"
#include "Outputs.h"
#include "host/Files.h"
#include "host/Folder.h"
#include "host/TempFolder.h"
#include "host/PngWriter.h"
#include "host/headless/HeadlessHost.h"
#include "host/headless/HeadlessScript.h"
#include "com/kestrovane/platform/media/AudioPlayer.h"
#include "host/headless/ReplayedClock.h"
#include "host/RecordingClock.h"
#include "plimAppDelegate.h"

namespace {

bool parseCount(const std::string& s, long long lo, long long& out) {
  if (s.empty() || s.size() > 12) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  out = std::stoll(s);
  return out >= lo;
}

}  // namespace

const char* plimUsage() {
  return "usage: plim [options]\n"
         "  --scale N        window scale (default: the largest whole factor that fits)\n"
         "  --headless       run without a window, on virtual time\n"
         "  --ticks N        run N main-loop ticks (60 ms each) after launch, then terminate\n"
         "                   (a window run counts the ticks run: a busy machine takes longer,\n"
         "                   a paused game's ticks wait)\n"
         "  --script FILE    headless: timed touches, tilt, lifecycle events, interruptions\n"
         "  --frames DIR     write presented frames as PNG into DIR (over an empty file or a\n"
         "                   whole PNG only, never through a link)\n"
         "  --every K        with --frames: every K-th presented frame (default 1)\n"
         "  --frame-at T     the frame of main-loop tick T as tick-NNNNNN.png (repeatable;\n"
         "                   tick 0 is the launch)\n"
         "  --checksums FILE headless: write \"<tick> <crc32>\" of each --frame-at frame (- for\n"
         "                   standard output; FILE new, empty or of such lines only, a FIFO\n"
         "                   someone reads, or /dev/null)\n"
         "  --record FILE    window: write the player's input and the clock's readings to FILE\n"
         "                   as a headless script that replays the run exactly\n"
         "                   (FILE new, empty or an earlier recording, and none of the\n"
         "                   save's files); every output is written aside and put in place\n"
         "                   whole, so a failed or stopped run leaves an earlier one as it was\n"
         "  --bundle DIR     the application bundle (default: bundle/ beside the program)\n"
         "  --data DIR       the saved data, a folder to write in, made (mode 700) when missing\n"
         "                   (default: $XDG_DATA_HOME/plim or ~/.local/share/plim, absolute\n"
         "                   paths only, the home else from the user database; headless: a\n"
         "                   fresh temporary folder)\n"
         "  --help           this text\n"
         "exit status:\n"
         "  0   the run ended as asked (the ticks ran out, the script or the window ended\n"
         "      it, or the game quit)\n"
         "  1   the bundle, a resource, the display of a window run (also its connection\n"
         "      lost), a frame (also one asked for that the run never reached), the\n"
         "      checksums, the --record file, the data folder (also one removed during the\n"
         "      run, whose saves then failed) or the temporary folder failed (also past the\n"
         "      file size limit, or when something else took its name during the run),\n"
         "      another game uses the data folder, or memory ran out\n"
         "  2   bad options (also an empty value, a --data folder that cannot be made or\n"
         "      written in, a --record or --checksums FILE or a picture of --frames that\n"
         "      holds something else than that option writes, is no regular file where one\n"
         "      is needed, is a link, lies in the bundle, is one of the save's files in\n"
         "      the data folder, or whose folder is missing or closed to it; a --frames\n"
         "      DIR that is a file or a link to nothing, or\n"
         "      lies under one) or a bad script (also one that is no regular file, cannot\n"
         "      be read or is longer than 16 MiB)\n"
         "  128+N  stopped by signal N, after cleaning up (a window run writes its\n"
         "      --record file first): 129 SIGHUP, 130 SIGINT, 131 SIGQUIT, 143 SIGTERM;\n"
         "      caught from the program's first own step on; one in the first\n"
         "      milliseconds, while the system still loads it, takes its default action\n"
         "      (nothing is written yet; SIGQUIT may leave a core)\n";
}

bool parsePlimOptions(int argc, char** argv, PlimOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      // An empty value would read as the option not given.
      if (out.empty()) {
        error = a + " needs a value, not an empty one";
        return false;
      }
      return true;
    };
    std::string v;
    long long n = 0;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--ticks" || a == "--every" || a == "--frame-at" || a == "--scale") {
      if (!value(v)) return false;
      long long lo = (a == "--every" || a == "--scale") ? 1 : 0;
      if (!parseCount(v, lo, n) || (a == "--scale" && n > 16) || (a == "--every" && n > 1000000000)) {
        error = "bad value for " + a + ": " + v;
        return false;
      }
      if (a == "--ticks") o.ticks = n;
      if (a == "--every") o.every = static_cast<int>(n);
      if (a == "--frame-at") o.frameAt.insert(n);
      if (a == "--scale") o.scale = static_cast<int>(n);
    } else if (a == "--script") {
      if (!value(o.script)) return false;
    } else if (a == "--frames") {
      if (!value(o.framesDir)) return false;
    } else if (a == "--bundle") {
      if (!value(o.bundleDir)) return false;
    } else if (a == "--data") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--checksums") {
      if (!value(o.checksumsPath)) return false;
    } else if (a == "--record") {
      if (!value(o.recordPath)) return false;
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  if (!o.headless && !o.script.empty()) {
    error = "--script needs --headless";
    return false;
  }
  if (o.framesDir.empty() && o.every > 0) {
    error = "--every needs --frames";
    return false;
  }
  if (o.framesDir.empty() && o.checksumsPath.empty() && !o.frameAt.empty()) {
    error = "--frame-at needs --frames or --checksums";
    return false;
  }
  if (!o.checksumsPath.empty() && (!o.headless || o.frameAt.empty())) {
    error = "--checksums needs --headless and --frame-at";
    return false;
  }
  if (o.headless && !o.recordPath.empty()) {
    error = "--record needs a window (a headless run's input is its script)";
    return false;
  }
  if (o.headless && o.scale > 0) {
    error = "--scale has no meaning with --headless";
    return false;
  }
  return true;
}

std::string defaultBundleDir() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "bundle";
  return (exe.parent_path() / "bundle").string();
}

std::string dataDirFor(const char* xdgDataHome, const char* home, const std::string& databaseHome) {
  // Only an absolute path counts: a relative one would name a folder of
  // wherever the game happens to be started.
  if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/plim";
  std::string base = home && home[0] == '/' ? std::string(home) : databaseHome;
  if (base.empty() || base[0] != '/') return "";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return (base == "/" ? "" : base) + "/.local/share/plim";
}

std::string databaseHome() {
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) {
    return "";
  }
  return found->pw_dir;
}

std::string defaultDataDir() {
  return dataDirFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), databaseHome());
}

namespace {

bool canEnter(const std::string& dir) { return ::faccessat(AT_FDCWD, dir.c_str(), X_OK, AT_EACCESS) == 0; }

// The first folder on the way to path (path itself left out) that is there
// but may not be entered, with the reason, or "".
std::string closedOnTheWay(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    struct stat st {};
    if (::stat(part.c_str(), &st) != 0) return "";
    if (S_ISDIR(st.st_mode) && !canEnter(part)) {
      return "the folder " + part + " exists but cannot be entered (" + std::strerror(errno) + ")";
    }
  }
  return "";
}

}  // namespace

std::string dataDirProblem(const std::string& dir) {
  struct stat st {};
  if (::lstat(dir.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(dir.c_str(), &st) != 0) {
    const int why = errno;
    std::error_code ec;
    std::string target = std::filesystem::read_symlink(dir, ec).string();
    return dir + " is a link to " + (target.empty() ? std::string("nothing") : target) + ", which cannot be reached (" +
           std::strerror(why) + ")";
  }
  if (::stat(dir.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) return dir + " is not a folder";
  } else if (!host::makeDirectories(dir, 0700)) {
    const int why = errno;
    // A folder that is there is told as closed, not as one to be made.
    if (const std::string closed = closedOnTheWay(dir); !closed.empty()) return dir + " cannot be reached: " + closed;
    return "cannot make the folder " + dir + ": " + std::strerror(why);
  }
  if (!canEnter(dir)) {
    // Removed while it was looked at: no folder that is there.
    if (errno == ENOENT) return dir + " went away while it was being made ready (" + std::string(std::strerror(errno)) + ")";
    return dir + " exists but cannot be entered (" + std::strerror(errno) + ")";
  }
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return "cannot write in " + dir + ": " + std::strerror(errno);
  return "";
}

namespace {

// The file a data folder is locked through where the folder itself cannot
// be: a folder is opened (and so locked) only with read permission, and a
// folder of mode 0333 or 0300 may be written in but not read.
constexpr const char* kLockFileName = "plim.lock";
constexpr const char* kLockFileText = "This file locks its folder for the game that saves in it.\n";

// Opens the lock file in the folder, made when missing (never through a
// link), or says why it cannot be had.
int openLockFile(const host::Folder& folder, const std::string& path, std::string& problem) {
  int fd = ::openat(folder.fd(), kLockFileName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EEXIST) fd = ::openat(folder.fd(), kLockFileName, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // Another user's lock file is locked as well through a read.
  if (fd < 0 && errno == EACCES) fd = ::openat(folder.fd(), kLockFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    problem = path + ": " + std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = path + " is not a regular file";
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string lockDataFolder(const std::string& dir, std::string& notice) {
  // One lock per process: taking the folder it already holds again is no
  // second game.
  static int heldLockFile = -1;
  notice.clear();
  // Opened once: the run holds this very folder, by descriptor, to its end.
  // Checked before (made when missing): one that cannot be opened now (gone,
  // or swapped since) is not run in, since its saves would go by path.
  auto unusable = [&dir](int why, const std::string& reason = "") {
    return "the data folder " + dir + " cannot be used: it cannot be opened (" +
           (reason.empty() ? std::string(std::strerror(why)) : reason) + ")";
  };
  host::Folder opened = host::Folder::open(dir);
  if (!opened.ok()) return unusable(errno);
  struct stat st {};
  if (!opened.status(st)) return unusable(errno);
  if (host::holdsDataFolder(st)) return "";
  std::string problem;
  host::Folder folder;
  int fd = -1;
  bool throughFile = false;
  {
    // Looked at with its owner's rights: root in a player's folder locks
    // it as the player's own game would.
    host::ActAs as(opened);
    if (as.refused()) return unusable(EPERM, host::ActAs::refusal());
    folder = opened.openAt(".");
    if (!folder.ok()) {
      return unusable(errno);
    } else if (folder.readable()) {
      fd = folder.fd();
    } else {
      throughFile = true;
      fd = openLockFile(folder, dir + "/" + kLockFileName, problem);
    }
  }
  bool folderItself = false;
  if (throughFile && fd < 0 && ::geteuid() == 0) {
    // Root's run is not left unlocked by what the folder's owner put at the
    // lock file's name (a FIFO, a link): it locks the folder itself, opened
    // with its own rights for that alone; nothing is read through it.
    const int own = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat was {}, now {};
    if (own >= 0 && folder.status(was) && ::fstat(own, &now) == 0 && now.st_dev == was.st_dev &&
        now.st_ino == was.st_ino) {
      fd = own;
      folderItself = true;
      problem.clear();
    } else if (own >= 0) {
      ::close(own);
    }
  }
  int taken = -1;
  if (fd >= 0) {
    while ((taken = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
  }
  if (taken != 0) {
    const int why = errno;
    if (throughFile && fd >= 0) ::close(fd);
    if (fd >= 0 && why == EWOULDBLOCK) {
      return "the data folder " + dir + " is in use by another game; one game at a time saves in a data folder " +
             "(end the other, or give another folder with --data DIR)";
    }
    // No lock to be had (a file system without locks): the game still
    // runs, but the player is told that nothing keeps a second one off.
    if (problem.empty()) problem = std::strerror(why);
    notice = "the data folder " + dir + " cannot be locked (" + problem +
             "), so a second game on it would not be noticed: run one at a time there";
    // Still held by descriptor, so that every save goes into this folder.
    if (folder.ok()) host::holdDataFolder(dir, std::move(folder));
    return "";
  }
  if (throughFile && !folderItself) {
    struct stat lock {};
    // Made just now: it says what it is to whoever finds it.
    if (::fstat(fd, &lock) == 0 && lock.st_size == 0) {
      (void)!::write(fd, kLockFileText, std::strlen(kLockFileText));
    }
  }
  if (heldLockFile >= 0) ::close(heldLockFile);
  heldLockFile = throughFile ? fd : -1;
  host::holdDataFolder(dir, std::move(folder));
  return "";
}

namespace {

// A picture's name: frame-N.png for the N-th presented frame, tick-T.png
// for tick T's, N and T of at least six digits.
std::string frameFileName(const char* prefix, long long n) {
  char name[64];
  std::snprintf(name, sizeof name, "%s-%06lld.png", prefix, n);
  return name;
}

// Whether NAME is a picture's name, with its prefix and number.
bool parseFrameName(const std::string& name, std::string& prefix, long long& n) {
  for (const char* p : {"frame", "tick"}) {
    const std::size_t size = std::strlen(p);
    if (name.size() < size + 5 || name.compare(0, size, p) != 0 || name[size] != '-' ||
        name.compare(name.size() - 4, 4, ".png") != 0) {
      continue;
    }
    if (!parseCount(name.substr(size + 1, name.size() - size - 5), 0, n) || frameFileName(p, n) != name) continue;
    prefix = p;
    return true;
  }
  return false;
}

// The pictures --frames may write: every K-th presented frame, and each
// chosen tick's.
bool isFrameName(const std::string& name, const PlimOptions& o) {
  const int every = o.every > 0 ? o.every : (o.frameAt.empty() ? 1 : 0);
  std::string prefix;
  long long n = 0;
  if (!parseFrameName(name, prefix, n)) return false;
  return prefix == "frame" ? (every > 0 && n > 0 && n % every == 0) : o.frameAt.count(n) != 0;
}

}  // namespace

std::string outputsProblem(const PlimOptions& o, const std::string& dataDir, const std::string& saveName) {
  if (!o.recordPath.empty()) {
    const std::string problem = outputProblem(o.recordPath, OutputKind::Recording, dataDir, saveName, o.bundleDir);
    if (!problem.empty()) return "--record " + problem;
  }
  if (!o.checksumsPath.empty() && o.checksumsPath != "-") {
    const std::string problem = outputProblem(o.checksumsPath, OutputKind::Checksums, dataDir, saveName, o.bundleDir);
    if (!problem.empty()) return "--checksums " + problem;
  }
  if (!o.framesDir.empty()) {
    // The pictures go into a folder: a file at DIR (a save, say) is told as
    // what it is, and so is a link to nothing, not left for the folder's
    // making to fail on mid-run.
    struct stat st {};
    if (::lstat(o.framesDir.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(o.framesDir.c_str(), &st) != 0) {
      const int why = errno;
      std::error_code ec;
      const std::string target = std::filesystem::read_symlink(o.framesDir, ec).string();
      return "--frames " + o.framesDir + " is a link to " + (target.empty() ? std::string("nothing") : target) +
             ", which cannot be reached (" + std::strerror(why) + ")";
    }
    std::error_code ec;
    if (std::filesystem::exists(o.framesDir, ec) && !std::filesystem::is_directory(o.framesDir, ec)) {
      return "--frames " + o.framesDir + " is no folder; it is left as it is";
    }
    // A folder still to be made under a file or a link to nothing cannot be
    // made: told now, as the folder itself would be. The nearest part of the
    // path that is there decides; missing parts are made with the folder.
    if (::lstat(o.framesDir.c_str(), &st) != 0) {
      for (std::filesystem::path up = std::filesystem::path(o.framesDir).parent_path(); !up.empty();
           up = up.parent_path()) {
        if (::lstat(up.c_str(), &st) != 0) {
          if (errno == ENOENT || errno == ENOTDIR) continue;
          break;
        }
        if (S_ISLNK(st.st_mode) && ::stat(up.c_str(), &st) != 0) {
          const std::string target = std::filesystem::read_symlink(up, ec).string();
          return "--frames " + o.framesDir + " cannot be made: " + up.string() + " is a link to " +
                 (target.empty() ? std::string("nothing") : target) + ", which cannot be reached";
        }
        if (!S_ISDIR(st.st_mode)) {
          return "--frames " + o.framesDir + " cannot be made: " + up.string() + " is no folder; it is left as it is";
        }
        break;
      }
    }
    if (const std::string problem = bundleProblem(o.framesDir, o.bundleDir); !problem.empty()) {
      return "--frames " + o.framesDir + " " + problem;
    }
    // Each picture already there under a name the run may write; a folder
    // still to be made holds none.
    for (const auto& entry : std::filesystem::directory_iterator(o.framesDir, ec)) {
      if (!isFrameName(entry.path().filename().string(), o)) continue;
      const std::string problem = outputProblem(entry.path().string(), OutputKind::Picture, dataDir, saveName);
      if (!problem.empty()) return "--frames " + problem;
    }
  }
  return "";
}

void clearStaleOutputTemporaries(const PlimOptions& o) {
  if (!o.recordPath.empty()) clearStaleTemporaries(o.recordPath, OutputKind::Recording);
  if (!o.checksumsPath.empty() && o.checksumsPath != "-") clearStaleTemporaries(o.checksumsPath, OutputKind::Checksums);
  if (!o.framesDir.empty()) {
    clearStaleTemporaries(o.framesDir, OutputKind::Picture, [](const std::string& name) {
      std::string prefix;
      long long n = 0;
      return parseFrameName(name, prefix, n);
    });
  }
}

FrameRecorder::FrameRecorder(const PlimOptions& o) : dir_(o.framesDir), every_(o.every), pending_(o.frameAt) {
  if (every_ == 0 && pending_.empty()) every_ = 1;
  if (!dir_.empty() && (!host::makeDirectories(dir_) || !(folder_ = host::Folder::open(dir_)).ok())) {
    std::fprintf(stderr, "plim: cannot create %s: %s\n", dir_.c_str(), std::strerror(errno));
    failed_ = true;
    dir_.clear();
  }
}

void FrameRecorder::write(const host::FrameRef& frame, const char* prefix, long long n) {
  const std::string path = dir_ + "/" + frameFileName(prefix, n);
  const std::vector<unsigned char> png = host::encodePng(frame->pixels.data(), frame->width, frame->height);
  OutputWriter out;
  std::string error;
  if (png.empty()) {
    error = "cannot write " + path + ": the picture could not be encoded";
  } else if (!out.begin(folder_, path, OutputKind::Picture) || !out.write(png.data(), png.size()) || !out.commit()) {
    error = out.error();
  }
  if (!error.empty()) {
    // Written aside, so no half-written picture is left and an earlier one
    // stays whole; one message, and no more frames: the run stops on
    // failed().
    std::fprintf(stderr, "plim: %s\n", error.c_str());
    failed_ = true;
    dir_.clear();
  }
}

bool FrameRecorder::wantsNext() const {
  if (failed_) return false;
  if (every_ > 0 && (presented_ + 1) % every_ == 0 && !dir_.empty()) return true;
  return tickSource && pending_.count(tickSource()) != 0;
}

void FrameRecorder::onPresent(const host::FrameRef& frame) {
  if (!frame) return;
  ++presented_;
  const bool written = every_ > 0 && presented_ % every_ == 0 && !dir_.empty();
  const bool chosen = tickSource && pending_.count(tickSource()) != 0;
  if ((written || chosen) && !frame->taken()) {
    // The flush was told nobody would look at this frame: a wrong checksum
    // or a missing picture must not pass as a result.
    std::fprintf(stderr, "plim: the frame of tick %lld was presented without its pixels\n",
                 tickSource ? tickSource() : -1LL);
    failed_ = true;
    dir_.clear();
    return;
  }
  if (written) write(frame, "frame", presented_);
  if (chosen) {
    long long tick = tickSource();
    if (pending_.erase(tick)) {
      // Only the frames asked for are checksummed.
      checksums_.emplace_back(tick, host::frameChecksum(*frame));
      if (!dir_.empty()) write(frame, "tick", tick);
    }
  }
}

bool FrameRecorder::writeChecksums(const std::string& path) const {
  std::string text;
  char line[64];
  for (const auto& [tick, sum] : checksums_) {
    std::snprintf(line, sizeof line, "%lld %08x\n", tick, sum);
    text += line;
  }
  if (path == "-") {
    // Only the flush tells whether the lines reached the device.
    bool ok = std::fputs(text.c_str(), stdout) >= 0;
    ok = std::fflush(stdout) == 0 && ok;
    if (!ok) std::fprintf(stderr, "plim: cannot write the checksums to standard output: %s\n", std::strerror(errno));
    return ok;
  }
  // Written aside and put in place whole, so that a file that cannot be
  // written leaves what was there; a FIFO or the null device is a stream.
  OutputWriter out;
  if (!out.begin(path, OutputKind::Checksums) || !out.write(text.data(), text.size()) || !out.commit()) {
    std::fprintf(stderr, "plim: %s\n", out.error().c_str());
    return false;
  }
  return true;
}

bool FrameRecorder::tookEveryChosenFrame() const {
  if (pending_.empty()) return true;
  const long long first = *pending_.begin();
  const long long last = tickSource ? tickSource() : -1;
  std::string more;
  if (pending_.size() > 1) more = " (and " + std::to_string(pending_.size() - 1) + " more)";
  if (first > last) {
    std::fprintf(stderr, "plim: no frame of tick %lld%s for --frame-at: the run ended at tick %lld\n", first,
                 more.c_str(), last);
  } else {
    std::fprintf(stderr, "plim: no frame of tick %lld%s for --frame-at: none was presented in that tick\n", first,
                 more.c_str());
  }
  return false;
}

namespace {

// The signal that asked the run to stop, or 0.
volatile std::sig_atomic_t gStopSignal = 0;
int gSignalsHeld = 0;

void onStopSignal(int sig) { gStopSignal = sig; }

constexpr int kStopSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

}  // namespace

StopSignals::StopSignals() {
  // Only the outermost holder installs and forgets an earlier signal: one
  // caught before a nested run begins must still end it.
  if (gSignalsHeld++ > 0) return;
  gStopSignal = 0;
  // A read that waits (a file of the kernel's) hears the stop.
  host::setStopAsked([] { return gStopSignal != 0; });
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    // A signal the run was started ignoring (a background job's SIGINT)
    // stays ignored.
    sigaction(kStopSignals[i], nullptr, &old_[i]);
    if (old_[i].sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(kStopSignals[i], &sa, nullptr);
  }
  // A pipe whose reader went away fails the write (told, status 1) instead
  // of ending the run before its folder is removed.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &oldPipe_);
  // A write past the file size limit fails with EFBIG, told and cleaned up
  // as any failed write, instead of ending the run with files half made.
  sigaction(SIGXFSZ, &ignore, &oldFileSize_);
}

StopSignals::~StopSignals() {
  if (--gSignalsHeld > 0) return;
  host::setStopAsked(nullptr);
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &old_[i], nullptr);
  sigaction(SIGPIPE, &oldPipe_, nullptr);
  sigaction(SIGXFSZ, &oldFileSize_, nullptr);
}

int StopSignals::caught() { return gStopSignal; }

bool StopSignals::outermost() { return gSignalsHeld == 1; }

void endAsStopped(int sig) {
  // Everything is cleaned up: end as the signal would have, without the
  // core of SIGQUIT, since nothing crashed.
  struct rlimit none {};
  ::setrlimit(RLIMIT_CORE, &none);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  std::raise(sig);
  std::_Exit(128 + sig);
}

namespace {

// Whether the script's first line is the one --record writes.
bool isOlderRecording(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char first[256] = {};
  const bool read = std::fgets(first, sizeof first, f) != nullptr;
  std::fclose(f);
  std::string line = read ? first : "";
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line == InputRecorder::kHeader;
}

}  // namespace

int runHeadless(const PlimOptions& o, const PlimGame& game, InputRecorder* input) {
  using host::headless::HeadlessScript;
  StopSignals signals;
  std::vector<host::headless::ScriptEvent> events;
  host::headless::ScriptClock recordedClock;
  if (!o.script.empty()) {
    std::string error;
    if (!HeadlessScript::load(o.script, events, error, &recordedClock)) {
      // A read the stop ended is no bad script.
      if (const int sig = StopSignals::caught()) {
        if (StopSignals::outermost()) endAsStopped(sig);
        return 1;
      }
      std::fprintf(stderr, "plim: %s\n", error.c_str());
      return 2;
    }
    if (!recordedClock.recorded() && isOlderRecording(o.script)) {
      std::fprintf(stderr,
                   "plim: %s is a recording of an older kind, without the clock's readings: it replays on virtual "
                   "time (60 ms a tick), and where the window's ticks came late or its focus changed it may fall "
                   "out of step\n",
                   o.script.c_str());
    }
  }
  if (recordedClock.recorded() && !recordedClock.soundsRecorded && isOlderRecording(o.script)) {
    std::fprintf(stderr,
                 "plim: %s is a recording of an older kind, without when the sound device finished each sound: "
                 "its sounds end on the recorded time, and where that device fell behind it may fall out of step\n",
                 o.script.c_str());
  }
  const bool byTicks = recordedClock.recorded();
  // Delivered in tick order, those of one tick in the file's order.
  if (byTicks) {
    std::stable_sort(events.begin(), events.end(),
                     [](const host::headless::ScriptEvent& a, const host::headless::ScriptEvent& b) {
                       return a.tick < b.tick;
                     });
  }
  int stoppedBy = 0;
  bool failed = false;
  {
    host::headless::HeadlessHost h(o.bundleDir, o.dataDir);
    if (!h.error().empty()) {
      std::fprintf(stderr, "plim: %s\n", h.error().c_str());
      return 1;
    }
    // A run keeps no frame: frames are recorded as they come, and only those
    // the recorder writes or checksums are taken from the back buffer.
    h.screen.setKeptFrames(0);
    FrameRecorder recorder(o);
    recorder.tickSource = game.tickNumber;
    h.screen.setFrameObserver([&recorder](const host::FrameRef& f) { recorder.onPresent(f); },
                              [&recorder] { return recorder.wantsNext(); });

    plimAppDelegate delegate(game.environment);
    h.application.setDelegate(&delegate);

    // A recording with the clock's readings starts where the window's run
    // did, and each read of the time gives back what it read there.
    std::unique_ptr<host::headless::ReplayedClock> replayed;
    if (byTicks) {
      h.clock.set(recordedClock.origin);
      replayed = std::make_unique<host::headless::ReplayedClock>(h.clock, recordedClock, game.tickNumber);
      host::installClock(replayed.get());
    }
    // A recording of a run heard through a device: its sounds end where
    // that device finished them, never on this run's clock.
    const bool soundsTold = byTicks && recordedClock.soundsRecorded;
    h.audioQueues.setEndsTold(soundsTold);
    // And their fades step where the recorded run's did.
    using com::kestrovane::platform::media::AudioPlayer;
    AudioPlayer::setFadeStepsTold(soundsTold);
    if (soundsTold) h.soundFadeStep = [] { AudioPlayer::fadeStepNow(); };
    const host::Micros origin = h.clock.now();
    if (input) h.runLoop.addTimer(origin, 0, [&] { input->attach(h.application, h.accelerometer); });
    // Recorded again, the told ends are kept (the virtual device's own are
    // the same in every run, and need no line unless the recorder was
    // asked for them).
    if (input && (soundsTold || input->recordsSounds())) {
      input->startSounds();
      h.audioQueues.setDeliveryObserver([input](std::uint64_t q) { input->soundPlayed(q); });
      AudioPlayer::setFadeStepObserver([input] { input->soundFaded(); });
    }
    // A recorder notes the time the game reads too, as in a window.
    std::unique_ptr<host::RecordingClock> noted;
    if (input) {
      input->startClock(origin);
      host::Clock& source = replayed ? static_cast<host::Clock&>(*replayed) : h.clock;
      noted = std::make_unique<host::RecordingClock>(source, [input](host::Micros t) { input->clockRead(t); });
      host::installClock(noted.get());
    }
    host::Micros length = 200 * HeadlessScript::kTick;
    if (o.ticks >= 0) {
      length = o.ticks * HeadlessScript::kTick;
    } else if (!events.empty()) {
      host::Micros last = 0;
      for (const auto& e : events) last = std::max(last, e.at);
      length = last + HeadlessScript::kTick;
    }

    auto stopped = [&] { return recorder.failed() || (input && input->failed()) || StopSignals::caught() != 0; };
    auto ended = [&] { return delegate.applicationHasEnded() || h.application.terminated() || stopped(); };
    // Played by ticks, as the window ran them: each event after the tick
    // it followed, the run over once its last tick and what that tick
    // posted have run, however long the recorded time was.
    long long lastTick = o.ticks;
    if (lastTick < 0) {
      lastTick = events.empty() ? 200 : 0;
      for (const auto& e : events) lastTick = std::max(lastTick, e.tick + 1);
    }
    size_t next = 0;
    int drains = 0;
    if (byTicks) {
      h.runLoop.setPacer([&](bool idle) {
        const long long tick = game.tickNumber();
        if (tick >= lastTick) {
          // What the last tick posted runs, no timer after it; something
          // that posts again and again still lets the run end.
          if (!h.runLoop.hasPosted() || ++drains > 100) {
            h.runLoop.stop();
            return false;
          }
          return true;
        }
        bool delivered = false;
        while (next < events.size() && !h.application.terminated() &&
               HeadlessScript::eventDue(events[next], recordedClock, tick, replayed->givenIn(tick), idle,
                                        h.runLoop.nextFireDate())) {
          HeadlessScript::deliver(events[next++], h);
          delivered = true;
        }
        return delivered;
      });
      // A window's device may have finished a sound during a nested pass
      // (a sound started or stopped runs one): the same place here.
      h.runLoop.setNestedPacer([&] {
        const long long tick = game.tickNumber();
        while (next < events.size() &&
               (events[next].kind == host::headless::ScriptEvent::Played ||
                events[next].kind == host::headless::ScriptEvent::Fade) &&
               HeadlessScript::eventDue(events[next], recordedClock, tick, replayed->givenIn(tick), false, -1)) {
          HeadlessScript::deliver(events[next++], h);
        }
      });
    }
    host::runLifecycle(h.application, [&] {
      if (byTicks) {
        // However the run goes, it ends: its recorded time, then a tick's
        // time for each of its ticks, is more than its ticks can take.
        host::Micros recorded = 0;
        for (const auto& [tick, readings] : recordedClock.readings) {
          for (host::Micros r : readings) recorded = std::max(recorded, r);
        }
        h.runLoop.runUntil(ended, origin + recorded + (lastTick + 1) * HeadlessScript::kTick - h.clock.now());
        return;
      }
      HeadlessScript::schedule(events, h, origin);
      h.runLoop.runUntil(ended, origin + length - h.clock.now());
      // With nothing left to run, the virtual time still runs out in full.
      if (!ended() && h.clock.now() < origin + length) h.runLoop.runFor(origin + length - h.clock.now());
    });
    h.runLoop.setPacer(nullptr);
    h.runLoop.setNestedPacer(nullptr);
    h.audioQueues.setDeliveryObserver(nullptr);
    AudioPlayer::setFadeStepObserver(nullptr);
    AudioPlayer::setFadeStepsTold(false);
    h.soundFadeStep = nullptr;
    host::installClock(&h.clock);
    h.application.setDelegate(nullptr);
    h.screen.setFrameObserver(nullptr);
    failed = recorder.failed();
    if (!failed && StopSignals::caught() == 0) failed = !recorder.tookEveryChosenFrame();
    if (input && !input->finish()) {
      std::fprintf(stderr, "plim: %s\n", input->error().c_str());
      failed = true;
    }
    // A stopped run has not taken its frames: what is at the checksums'
    // name stays as it was.
    stoppedBy = StopSignals::caught();
    if (!failed && stoppedBy == 0 && !o.checksumsPath.empty()) failed = !recorder.writeChecksums(o.checksumsPath);
  }
  // Within plimMain the caller ends the run; called alone, it ends here.
  if (stoppedBy != 0 && StopSignals::outermost()) endAsStopped(stoppedBy);
  return failed ? 1 : 0;
}

namespace {
int plimRun(int argc, char** argv, const WindowedRun& windowed, const PlimGame& game);

// A fresh folder of the system's temporary directory, removed with all it
// holds at the end (or by the next run, when this one is killed): where a
// game that can be kept nowhere saves.
class UnsavedFolder {
 public:
  bool make(std::string& error) {
    if (folder_.make("plim-unsaved", error)) return true;
    error += " for the save";
    return false;
  }
  const std::string& path() const { return folder_.path(); }

 private:
  host::TempFolder folder_;
};

std::terminate_handler gEarlierTerminate = nullptr;

// Memory that runs out where the refusal cannot reach plimMain (a function
// that may not throw, another thread) is told all the same, with its
// status; any other exception left uncaught ends as it would have.
[[noreturn]] void onTerminate() {
  bool memory = false;
  if (const std::exception_ptr thrown = std::current_exception()) {
    try {
      std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
      memory = true;
    } catch (...) {
    }
  }
  if (memory) host::endForWantOfMemory();
  if (gEarlierTerminate) gEarlierTerminate();
  std::abort();
}

}  // namespace

int plimMain(int argc, char** argv, const WindowedRun& windowed, const PlimGame& game) {
  // Before anything else: a stop signal from here on ends the run as one in
  // its middle does, after cleaning up. One that comes while the system is
  // still loading the program, before this line, takes its default action;
  // nothing has been written by then.
  StopSignals signals;
  const std::terminate_handler earlierTerminate = std::set_terminate(onTerminate);
  if (earlierTerminate != onTerminate) gEarlierTerminate = earlierTerminate;
  int status = 1;
  try {
    status = plimRun(argc, argv, windowed, game);
  } catch (const std::bad_alloc&) {
    // Everything on the way out has been cleaned up as on any failure.
    std::fputs(host::kMemoryRanOut, stderr);
    status = 1;
  }
  if (const int sig = StopSignals::caught()) endAsStopped(sig);
  std::set_terminate(earlierTerminate);
  return status;
}

namespace {

int plimRun(int argc, char** argv, const WindowedRun& windowed, const PlimGame& game) {
  // A standard stream started closed gets /dev/null, so that no file the
  // run opens (a save, a frame) takes its number and receives its text.
  bool outputClosed = false;
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == 1) outputClosed = true;
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
  PlimOptions o;
  std::string error;
  if (!parsePlimOptions(argc, argv, o, error)) {
    std::fprintf(stderr, "plim: %s\n%s", error.c_str(), plimUsage());
    return 2;
  }
  if (o.help) {
    std::fputs(plimUsage(), stdout);
    return 0;
  }
  if (outputClosed && o.checksumsPath == "-") {
    std::fprintf(stderr, "plim: cannot write the checksums to standard output: it is closed\n");
    return 1;
  }
  if (o.bundleDir.empty()) o.bundleDir = defaultBundleDir();
  if (!std::filesystem::is_directory(o.bundleDir)) {
    std::fprintf(stderr, "plim: no bundle at %s (build it, or give --bundle DIR)\n", o.bundleDir.c_str());
    return 1;
  }
  // A data folder that cannot hold the save is told before anything is
  // played, never found out when progress is lost: a given one is a bad
  // option; the default one is the system's to mend.
  if (!o.dataDir.empty()) {
    std::string problem = dataDirProblem(o.dataDir);
    if (!problem.empty()) {
      std::fprintf(stderr, "plim: --data: %s\n", problem.c_str());
      return 2;
    }
  }
  // A headless run without --data saves in a fresh folder of its own.
  if (o.headless && o.dataDir.empty()) {
    if (const std::string problem = outputsProblem(o, "", ""); !problem.empty()) {
      // A check the stop cut short is no bad option: the run ends as stopped.
      if (StopSignals::caught() != 0) return 1;
      std::fprintf(stderr, "plim: %s\n", problem.c_str());
      return 2;
    }
    clearStaleOutputTemporaries(o);
    return runHeadless(o, game);
  }
  // With no home known at all, the game is played but kept nowhere: its
  // saves go to a fresh temporary folder, removed at the end, as a headless
  // run's do, rather than into a folder of wherever it was started.
  UnsavedFolder scratch;
  if (o.dataDir.empty() && !o.headless && defaultDataDir().empty()) {
    std::string error;
    if (!scratch.make(error)) {
      std::fprintf(stderr, "plim: %s\n", error.c_str());
      return 1;
    }
    o.dataDir = scratch.path();
    std::fprintf(stderr,
                 "plim: no home folder is known (HOME is not set to an absolute path, and the user database "
                 "gives none), so this game is not saved; give a folder for the save with --data DIR\n");
  }
  if (o.dataDir.empty()) {
    o.dataDir = defaultDataDir();
    std::string problem = dataDirProblem(o.dataDir);
    if (!problem.empty()) {
      std::fprintf(stderr, "plim: the data folder for the save: %s (give another with --data DIR)\n",
                   problem.c_str());
      return 1;
    }
  }
  // A bad option is told before the folder is taken.
  if (const std::string problem = outputsProblem(o, o.dataDir, game.saveName); !problem.empty()) {
    // A check the stop cut short is no bad option: the run ends as stopped.
    if (StopSignals::caught() != 0) return 1;
    std::fprintf(stderr, "plim: %s\n", problem.c_str());
    return 2;
  }
  std::string notLocked;
  const std::string inUse = lockDataFolder(o.dataDir, notLocked);
  if (!inUse.empty()) {
    std::fprintf(stderr, "plim: %s\n", inUse.c_str());
    return 1;
  }
  if (!notLocked.empty()) std::fprintf(stderr, "plim: %s\n", notLocked.c_str());
  clearStaleOutputTemporaries(o);
  if (!o.headless && !windowed) {
    std::fprintf(stderr, "plim: this build has no window backend; use --headless\n");
    return 1;
  }
  const int status = o.headless ? runHeadless(o, game) : windowed(o, game);
  // A data folder removed during the run failed the saves after it (each
  // said so) or took those made with it: the run did not end as asked,
  // whatever else it did. Told here when no save found it out.
  const bool told = host::dataFolderWentAway();
  const std::string gone = host::dataFolderGone();
  if (gone.empty()) return status;
  if (!told) std::fprintf(stderr, "plim: %s: nothing of this game is kept\n", gone.c_str());
  return status == 0 ? 1 : status;
}

}  // namespace
