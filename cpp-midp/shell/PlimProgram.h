#pragma once
// The `plim` program: its options, the headless run and the frame recorder.
// The windowed run lives with the program itself, so that this library needs
// no window system.
#include <csignal>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "InputRecorder.h"
#include "host/Folder.h"
#include "host/Screen.h"
#include "plimAppDelegate.h"

struct PlimOptions {
  bool headless = false;
  bool help = false;
  long long ticks = -1;  // -1: not given
  std::string script;
  std::string framesDir;
  int every = 0;  // 0: not given (every frame, unless --frame-at chooses)
  std::set<long long> frameAt;
  std::string bundleDir;  // "" until defaults are applied
  std::string dataDir;
  std::string checksumsPath;  // "" none, "-" standard output
  std::string recordPath;     // "" none: a window run records no input
  int scale = 0;  // 0: the largest whole factor that fits
};

// Parses the arguments after the program name; false with a message on a
// bad or unknown option.
bool parsePlimOptions(int argc, char** argv, PlimOptions& options, std::string& error);
const char* plimUsage();
// The built bundle beside the executable, and the player's data folder.
std::string defaultBundleDir();
// The data folder: $XDG_DATA_HOME/plim, else ~/.local/share/plim, with the
// home from $HOME, else from the user database; only absolute paths count,
// so "" when no absolute home is known at all.
std::string defaultDataDir();
// The same from these values (null: not set) and the database's home.
std::string dataDirFor(const char* xdgDataHome, const char* home, const std::string& databaseHome);
// Why the folder cannot hold the saved data, or "" when it can. A missing
// folder is made (with its parents, those made of mode 0700, as a desktop's
// data folders are); an existing one must be a folder the program may
// create files in, and its mode is left as it is.
std::string dataDirProblem(const std::string& dir);
// Takes the data folder for this game, or says why it cannot: another game
// holds it. One game to a folder, so that two never save over each other.
// The lock is the system's advisory lock on the folder (on a file plim.lock
// in it where the folder may be written in but not read; for root, where
// what is at that name is no regular file, the folder itself), held until the
// process ends (a killed game locks nothing); "" once held. Where no lock
// can be had at all, notice says so and "" lets the game run.
std::string lockDataFolder(const std::string& dir, std::string& notice);

// Writes presented frames as PNG: every K-th one as frame-NNNNNN.png (counted
// from 1), and the first one presented in each chosen tick as tick-NNNNNN.png,
// whose checksum it keeps. The first write that fails stops the writing.
class FrameRecorder {
 public:
  explicit FrameRecorder(const PlimOptions& options);
  // The main-loop tick a frame belongs to.
  std::function<long long()> tickSource;
  void onPresent(const host::FrameRef& frame);
  // Whether the frame flushed now will be written or checksummed: the next
  // presented one is the K-th, or its tick is chosen and not yet taken.
  bool wantsNext() const;
  bool failed() const { return failed_; }
  long long presented() const { return presented_; }
  // (tick, checksum) of each chosen tick's frame, in the order taken.
  const std::vector<std::pair<long long, std::uint32_t>>& checksums() const { return checksums_; }
  // Writes them, one "<tick> <8 hex digits>" line each, to "-" or a file
  // the rule of Outputs.h lets it write.
  bool writeChecksums(const std::string& path) const;
  // After the run: true when every chosen tick's frame was taken; otherwise
  // names the first one missed, on standard error, and why.
  bool tookEveryChosenFrame() const;

 private:
  void write(const host::FrameRef& frame, const char* prefix, long long n);
  std::string dir_;
  // The folder, opened once: every picture of the run goes into it.
  host::Folder folder_;
  int every_;
  std::set<long long> pending_;
  std::vector<std::pair<long long, std::uint32_t>> checksums_;
  long long presented_ = 0;
  bool failed_ = false;
};

// What the program runs: the game's environment and its tick counter.
struct PlimGame {
  plimAppDelegate::Environment environment;
  std::function<long long()> tickNumber;
  // The name every file of the save in the data folder begins with (the
  // save, its temporaries, its kept copies); "" when it has none.
  std::string saveName;
};

// Why an output the options ask for may not be written, as "--option FILE
// ...", or "" when every one may (the rule of Outputs.h): the --record file,
// the --checksums file, and each picture already in the --frames folder
// under a name the run may write. With a data folder, none of its save's
// files; with a bundle, nothing in its folder.
std::string outputsProblem(const PlimOptions& options, const std::string& dataDir, const std::string& saveName);
// Removes what earlier runs that were killed left of their temporaries
// beside the outputs the options name (Outputs.h: clearStaleTemporaries).
void clearStaleOutputTemporaries(const PlimOptions& options);

// While one is held, SIGHUP, SIGINT, SIGQUIT and SIGTERM (unless the run
// started ignoring them) only note that the run is to stop, and SIGPIPE and
// SIGXFSZ are ignored (the write fails instead); the old handlers come back
// when the last one goes. Held from the start of plimMain, so that no signal
// is lost before the loop runs.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  // The signal caught since the outermost one was made, or 0.
  static int caught();
  static bool outermost();

 private:
  struct sigaction old_[4] {};
  struct sigaction oldPipe_ {};
  struct sigaction oldFileSize_ {};
};

// Ends the process as the signal would have (no core), once cleaned up.
[[noreturn]] void endAsStopped(int sig);

// Runs the game on the headless backend as the options ask; the exit status.
// The run ends after the ticks asked for, when the script terminates the
// application, or when the application records its end. With `input`, the
// run's input is recorded as a window run records it (the tests' way to
// play a recording back).
int runHeadless(const PlimOptions& options, const PlimGame& game, InputRecorder* input = nullptr);

// The windowed run, given by the program when it has a window backend.
using WindowedRun = std::function<int(const PlimOptions&, const PlimGame&)>;
int plimMain(int argc, char** argv, const WindowedRun& windowed, const PlimGame& game);
