// The plim program: its options, and headless runs that end when asked, when
// a script terminates them, or when the application records its end.
#include <gtest/gtest.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/klog.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "PlimProgram.h"
#include "defaultpkg/Config.h"
#include "host/Clock.h"
#include "host/Files.h"
#include "host/Folder.h"
#include "host/headless/HeadlessHost.h"
#include "host/headless/HeadlessScript.h"
#include "host/Screen.h"
#include "host/RunLoop.h"
#include "javax/microedition/lcdui/Display.h"
#include "support/AsUser.h"

namespace {

bool parse(std::vector<std::string> args, PlimOptions& o, std::string& error) {
  args.insert(args.begin(), "plim");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return parsePlimOptions(static_cast<int>(argv.size()), argv.data(), o, error);
}

TEST(PlimOptionsTest, AcceptsTheDocumentedOptions) {
  PlimOptions o;
  std::string error;
  ASSERT_TRUE(parse({"--headless", "--ticks", "200", "--script", "s.txt", "--frames", "out", "--every", "50",
                     "--frame-at", "7", "--frame-at", "3", "--bundle", "b", "--data", "d", "--checksums", "-"},
                    o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.ticks, 200);
  EXPECT_EQ(o.script, "s.txt");
  EXPECT_EQ(o.framesDir, "out");
  EXPECT_EQ(o.every, 50);
  EXPECT_EQ(o.frameAt, (std::set<long long>{3, 7}));
  EXPECT_EQ(o.bundleDir, "b");
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.checksumsPath, "-");
  PlimOptions w;
  ASSERT_TRUE(parse({"--scale", "2", "--ticks", "5", "--frames", "out", "--every", "2", "--record", "r.replay"}, w,
                    error))
      << error;
  EXPECT_EQ(w.scale, 2);
  EXPECT_EQ(w.recordPath, "r.replay");

  PlimOptions d;
  ASSERT_TRUE(parse({}, d, error));
  EXPECT_FALSE(d.headless);
  EXPECT_EQ(d.ticks, -1);
  EXPECT_EQ(d.scale, 0);
}

TEST(PlimOptionsTest, RejectsBadOptions) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--ticks"}, "--ticks needs a value"},
      {{"--ticks", "-1"}, "bad value for --ticks: -1"},
      {{"--ticks", "12x"}, "bad value for --ticks: 12x"},
      {{"--every", "0"}, "bad value for --every: 0"},
      {{"--scale", "17"}, "bad value for --scale: 17"},
      {{"--scale", "0"}, "bad value for --scale: 0"},
      {{"--script", "x"}, "--script needs --headless"},
      // Options that would be ignored are refused.
      {{"--every", "5"}, "--every needs --frames"},
      {{"--headless", "--frame-at", "5"}, "--frame-at needs --frames or --checksums"},
      {{"--headless", "--scale", "2"}, "--scale has no meaning with --headless"},
      {{"--frames", "f", "--frame-at", "5", "--checksums", "-"}, "--checksums needs --headless and --frame-at"},
      {{"--headless", "--checksums", "-"}, "--checksums needs --headless and --frame-at"},
      {{"--record"}, "--record needs a value"},
      {{"--headless", "--record", "r"}, "--record needs a window (a headless run's input is its script)"},
      // An empty value would read as the option not given.
      {{"--headless", "--script", ""}, "--script needs a value, not an empty one"},
      {{"--headless", "--data", ""}, "--data needs a value, not an empty one"},
      {{"--frames", ""}, "--frames needs a value, not an empty one"},
      {{"--bundle", ""}, "--bundle needs a value, not an empty one"},
      {{"--headless", "--frame-at", "1", "--checksums", ""}, "--checksums needs a value, not an empty one"},
      {{"--record", ""}, "--record needs a value, not an empty one"},
  };
  for (const Case& c : cases) {
    PlimOptions o;
    std::string error;
    EXPECT_FALSE(parse(c.args, o, error)) << c.args[0];
    EXPECT_EQ(error, c.error);
  }
}

// --help and the exit statuses' page of docs/ give the same exit statuses
// for the same causes: each status's text (its row of the table, with the
// paragraph that gives the row's details) names the same of the causes
// below in both, and each says the key facts of its row (a row put back to
// an older, shorter wording in both fails, naming the fact it lost). A text
// without its heading fails the test, with the heading named.
TEST(PlimOptionsTest, HelpAndTheDocsGiveTheSameStatusesForTheSameCauses) {
  const std::string usage = plimUsage();
  const std::size_t help = usage.find("exit status:\n");
  ASSERT_NE(help, std::string::npos) << "--help has no \"exit status:\" part";
  // --help: "  N   text" lines, continued by lines indented further.
  std::map<std::string, std::string> helpText;
  std::string status;
  std::istringstream lines(usage.substr(help + 13));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t text = line.find_first_not_of(' ');
    if (text == 2) {
      const std::size_t gap = line.find(' ', 2);
      status = line.substr(2, gap - 2);
      helpText[status] = line.substr(gap);
    } else if (!status.empty()) {
      helpText[status] += " " + line.substr(text == std::string::npos ? line.size() : text);
    }
  }
  const std::string page = "docs/command-line.md";
  std::ifstream in(std::string(PLIM_TEST_DATA_DIR) + "/../../" + page);
  ASSERT_TRUE(in) << page;
  std::string docs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t heading = docs.find("\n## Exit status\n");
  ASSERT_NE(heading, std::string::npos) << page << " has no \"## Exit status\" heading";
  auto withoutCodeMarks = [](std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '`'), text.end());
    return text;
  };
  // The table: "| N | text |" rows; then, for a row, the paragraph that
  // begins "**Status N**" adds its details.
  std::map<std::string, std::string> docsText;
  std::istringstream rows(docs.substr(docs.find("|---|", heading)));
  std::getline(rows, status);
  for (std::string row; std::getline(rows, row) && row.rfind("| ", 0) == 0;) {
    const std::size_t bar = row.find(" | ", 2);
    const std::string name = row.substr(2, bar - 2);
    std::string text = row.substr(bar + 3);
    const std::size_t details = docs.find("**Status " + name + "**", heading);
    if (details != std::string::npos) {
      const std::size_t end = docs.find("\n\n", details);
      std::string paragraph = docs.substr(details, end == std::string::npos ? std::string::npos : end - details);
      std::replace(paragraph.begin(), paragraph.end(), '\n', ' ');
      text += " " + paragraph;
    }
    docsText[name == "128 + signal" ? "128+N" : name] = withoutCodeMarks(text);
  }
  std::vector<std::string> statuses;
  for (const auto& [name, text] : helpText) statuses.push_back(name);
  EXPECT_EQ(statuses, (std::vector<std::string>{"0", "1", "128+N", "2"}));
  for (const auto& [name, text] : docsText) EXPECT_EQ(helpText.count(name), 1u) << "--help lacks status " << name;
  const char* causes[] = {"script", "window", "bundle", "resource", "display", "frame", "checksums", "--record",
                          "data folder", "temporary folder", "options", "empty", "--data", "regular file",
                          "cannot be read", "16 MiB", "signal", "cleaning up", "SIGHUP", "SIGINT", "SIGQUIT",
                          "SIGTERM", "another game", "file size limit", "connection", "core", "link",
                          "took its name", "memory"};
  for (const std::string& name : statuses) {
    for (const char* cause : causes) {
      const bool inHelp = helpText[name].find(cause) != std::string::npos;
      const bool inDocs = docsText[name].find(cause) != std::string::npos;
      EXPECT_EQ(inHelp, inDocs) << "status " << name << ": \"" << cause << "\" is given only by "
                                  << (inHelp ? "--help" : page);
    }
  }
  // What each row must say, in the words of --help and of the docs (the
  // same words where the docs' are not given).
  struct Fact {
    const char* status;
    const char* help;
    const char* docs;
  } facts[] = {
      {"0", "the ticks ran out", nullptr},
      {"0", "the script or the window ended it", nullptr},
      {"0", "the game quit", nullptr},
      {"1", "the bundle", "the bundle is missing"},
      {"1", "a resource", "a resource of it is refused"},
      {"1", "a frame", "a frame, the checksums or the --record file could not be written"},
      {"1", "one asked for that the run never reached", "a --frame-at tick had no frame"},
      {"1", "the display of a window run", "a window run found no display"},
      {"1", "its connection lost", "lost its display connection"},
      {"1", "the temporary folder", "no temporary folder"},
      {"1", "the data folder", "the default data folder cannot be made or written in"},
      {"1", "past the file size limit", nullptr},
      {"1", "another game uses the data folder", "another game is using the data folder"},
      {"1", "memory ran out", nullptr},
      {"2", "bad options", nullptr},
      {"2", "an empty value", "empty or bad values"},
      {"2", "a --data folder that cannot be made or written in", nullptr},
      {"2", "holds something else than that option writes", nullptr},
      {"2", "is no regular file where one is needed", nullptr},
      {"2", "one of the save's files in the data folder", nullptr},
      {"2", "a bad script", nullptr},
      {"2", "cannot be read", nullptr},
      {"2", "longer than 16 MiB", nullptr},
      {"128+N", "after cleaning up", nullptr},
      {"128+N", "writes its --record file first", "--record file is written first"},
      {"128+N", "caught from the program's first own step on", nullptr},
      {"128+N", "in the first milliseconds", nullptr},
      {"128+N", "takes its default action", nullptr},
      {"128+N", "nothing is written yet", nullptr},
      {"128+N", "SIGQUIT may leave a core", nullptr},
  };
  for (const Fact& f : facts) {
    EXPECT_TRUE(helpText[f.status].find(f.help) != std::string::npos)
        << "--help's status " << f.status << " does not say \"" << f.help << "\": " << helpText[f.status];
    const char* docsWords = f.docs ? f.docs : f.help;
    EXPECT_TRUE(docsText[f.status].find(docsWords) != std::string::npos)
        << page << "'s status " << f.status << " does not say \"" << docsWords << "\": " << docsText[f.status];
  }
  for (const char* signal : {"129 SIGHUP", "130 SIGINT", "131 SIGQUIT", "143 SIGTERM"}) {
    EXPECT_NE(helpText["128+N"].find(signal), std::string::npos) << "--help lacks " << signal;
  }
  for (const char* signal : {"SIGHUP (129)", "SIGINT (130)", "SIGQUIT (131)", "SIGTERM (143)"}) {
    EXPECT_NE(docsText["128+N"].find(signal), std::string::npos) << page << " lacks " << signal;
  }
}

// A data folder that cannot hold the save is found before the run, with
// its reason; a missing one is made, and so are its missing parents, of
// mode 700 (its owner's alone); a folder that was there keeps its mode.
TEST(PlimOptionsTest, DataFolderProblemsAreNamed) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("plim-data-dir-test-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "file") << "x";
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  const std::string d = dir.string();
  struct Case {
    std::string path;
    std::string problem;
  } cases[] = {
      {d + "/file/data", "cannot make the folder " + d + "/file/data: Not a directory"},
      {d + "/file", d + "/file is not a folder"},
      {d + "/dangling", d + "/dangling is a link to " + d + "/nowhere, which cannot be reached (No such file or directory)"},
      {d + "/new/deeper", ""},
      {d, ""},
  };
  ::chmod(d.c_str(), 0751);
  for (const Case& c : cases) EXPECT_EQ(dataDirProblem(c.path), c.problem) << c.path;
  EXPECT_TRUE(fs::is_directory(dir / "new" / "deeper"));
  auto mode = [](const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
  };
  const mode_t umask = ::umask(0);
  ::umask(umask);
  EXPECT_EQ(mode(dir / "new"), 0700 & ~umask);
  EXPECT_EQ(mode(dir / "new" / "deeper"), 0700 & ~umask);
  EXPECT_EQ(mode(dir), 0751);
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  fs::remove_all(dir);
}

TEST(PlimOptionsTest, DataFolderFollowsXdg) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  std::string keep = oldXdg ? oldXdg : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg-here", 1);
  EXPECT_EQ(defaultDataDir(), "/tmp/xdg-here/plim");
  setenv("XDG_DATA_HOME", "relative/ignored", 1);  // only absolute paths count
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(defaultDataDir(), "/home/someone/.local/share/plim");
  if (oldXdg) {
    setenv("XDG_DATA_HOME", keep.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

// Where the save goes, from the environment: only absolute paths count (a
// relative or empty one would name a folder of wherever the game happens to
// be started); the home comes from the user database where HOME gives none,
// and with no absolute home at all there is no data folder.
TEST(PlimOptionsTest, DataFolderFromTheEnvironment) {
  const char* unset = nullptr;
  struct Case {
    const char* xdg;
    const char* home;
    std::string database;
    std::string folder;
  } cases[] = {
      {"/x/data", "/home/a", "/home/db", "/x/data/plim"},
      {"/x/data", unset, "", "/x/data/plim"},
      {"", "/home/a", "/home/db", "/home/a/.local/share/plim"},
      {"x/data", "/home/a", "/home/db", "/home/a/.local/share/plim"},
      {unset, "/home/a", "/home/db", "/home/a/.local/share/plim"},
      {unset, "/home/a/", "/home/db", "/home/a/.local/share/plim"},
      {unset, "", "/home/db", "/home/db/.local/share/plim"},
      {unset, unset, "/home/db", "/home/db/.local/share/plim"},
      {"", "home/a", "/home/db", "/home/db/.local/share/plim"},
      {unset, "/", "/home/db", "/.local/share/plim"},
      {unset, unset, "", ""},
      {"x", "", "", ""},
      {unset, "home/a", "db", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dataDirFor(c.xdg, c.home, c.database), c.folder)
        << "XDG_DATA_HOME " << (c.xdg ? c.xdg : "unset") << ", HOME " << (c.home ? c.home : "unset")
        << ", the database's home \"" << c.database << "\"";
  }
  // The database is asked for this user's home.
  const char* keptHome = std::getenv("HOME");
  const char* keptXdg = std::getenv("XDG_DATA_HOME");
  const std::string home = keptHome ? keptHome : "";
  const std::string xdg = keptXdg ? keptXdg : "";
  ::unsetenv("HOME");
  ::unsetenv("XDG_DATA_HOME");
  const struct passwd* user = ::getpwuid(::geteuid());
  const std::string expected = user && user->pw_dir && user->pw_dir[0] == '/'
                                   ? dataDirFor(nullptr, user->pw_dir, "")
                                   : std::string();
  EXPECT_EQ(defaultDataDir(), expected);
  if (keptHome) ::setenv("HOME", home.c_str(), 1);
  if (keptXdg) ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
}

// A folder that is there but may not be entered (another user's, or one
// without search permission) is told so, not as one that cannot be made.
TEST(PlimOptionsTest, AFolderThatCannotBeEnteredIsToldSo) {
  using test_support::kNobody;
  using test_support::kNogroup;
  if (!test_support::asUser(kNobody, kNogroup, [] { return std::string(); })) {
    GTEST_SKIP() << "folders of other users need root to make, and a process that can become another user";
  }
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("plim-closed-test-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "home" / ".local");
  fs::create_directories(dir / "shut");
  const std::string d = dir.string();
  ASSERT_EQ(::chmod(d.c_str(), 0755), 0);
  ASSERT_EQ(::chown((d + "/home").c_str(), kNobody, kNogroup), 0);
  ASSERT_EQ(::chmod((d + "/home/.local").c_str(), 0700), 0);  // root's
  ASSERT_EQ(::chown((d + "/shut").c_str(), kNobody, kNogroup), 0);
  ASSERT_EQ(::chmod((d + "/shut").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string problem;
  } cases[] = {
      {d + "/home/.local/share/plim", d + "/home/.local/share/plim cannot be reached: the folder " + d +
                                          "/home/.local exists but cannot be entered (Permission denied)"},
      {d + "/shut", d + "/shut exists but cannot be entered (Permission denied)"},
      {d + "/shut/plim", d + "/shut/plim cannot be reached: the folder " + d +
                             "/shut exists but cannot be entered (Permission denied)"},
      {d + "/home/plim", ""},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> problem = test_support::asUser(kNobody, kNogroup, [&] { return dataDirProblem(c.path); });
    ASSERT_TRUE(problem);
    EXPECT_EQ(*problem, c.problem) << c.path;
  }
  fs::remove_all(dir);
}

// An output that cannot be put in its folder (one that may not be entered
// or written in, or none) is told before the run, as a bad option.
TEST(PlimOptionsTest, AnOutputsFolderThatCannotTakeItIsToldBeforeTheRun) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("plim-outfolder-test-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "shut");
  const std::string d = dir.string();
  // Root acts in another user's folder with that user's rights: a folder of
  // nobody's that nobody may not enter is closed to root's run as well.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown((d + "/shut").c_str(), test_support::kNobody, test_support::kNogroup), 0);
  }
  ASSERT_EQ(::chmod((d + "/shut").c_str(), 0), 0);
  PlimOptions o;
  o.checksumsPath = d + "/shut/sums";
  EXPECT_EQ(outputsProblem(o, "", ""), "--checksums " + d + "/shut/sums cannot be written: the folder " + d +
                                           "/shut cannot be entered (Permission denied)");
  o.checksumsPath = d + "/none/sums";
  EXPECT_EQ(outputsProblem(o, "", ""), "--checksums " + d + "/none/sums cannot be written: its folder " + d +
                                           "/none does not exist");
  ASSERT_EQ(::chmod((d + "/shut").c_str(), 0500), 0);
  o.checksumsPath.clear();
  o.recordPath = d + "/shut/rec";
  EXPECT_EQ(outputsProblem(o, "", ""), "--record " + d + "/shut/rec cannot be written: the folder " + d +
                                           "/shut cannot be written in (Permission denied)");
  ASSERT_EQ(::chmod((d + "/shut").c_str(), 0700), 0);
  EXPECT_EQ(outputsProblem(o, "", ""), "");
  fs::remove_all(dir);
}

// The run holds its data folder, by descriptor, from the moment it takes
// its lock: its path swapped for a link to another folder later, every
// save still goes into the folder locked.
TEST(PlimOptionsTest, TheDataFolderIsHeldFromItsLockToTheEnd) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("plim-held-test-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  fs::create_directories(dir / "other");
  std::ofstream(dir / "other" / "plimgd.rs") << "another's";
  const std::string data = (dir / "data").string();
  std::string notice;
  ASSERT_EQ(lockDataFolder(data, notice), "");
  fs::rename(dir / "data", dir / "locked");
  fs::create_directory_symlink(dir / "other", dir / "data");
  host::headless::HeadlessHost h;
  EXPECT_TRUE(h.files.atomicReplace(data + "/plimgd.rs", "saved", 5));
  std::ifstream locked(dir / "locked" / "plimgd.rs"), other(dir / "other" / "plimgd.rs");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(locked), {}), "saved");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "another's");
  host::releaseDataFolder();
  fs::remove_all(dir);
}

// A data folder that cannot be opened when the run takes it (gone since it
// was checked, or root unable to act as its owner) is not run in: saves
// would go by path, into whatever is at it later. The line names the folder
// and why, and nothing is held.
TEST(PlimOptionsTest, ADataFolderThatCannotBeOpenedIsNotRunIn) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("plim-unopened-test-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  const std::string gone = (dir / "gone").string();
  std::string notice;
  EXPECT_EQ(lockDataFolder(gone, notice),
            "the data folder " + gone + " cannot be used: it cannot be opened (No such file or directory)");
  EXPECT_EQ(notice, "");
  const std::string data = (dir / "data").string();
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(data.c_str(), test_support::kNobody, test_support::kNogroup), 0);
    host::ActAs::failSwitchForTest(true);
    const std::string problem = lockDataFolder(data, notice);
    host::ActAs::failSwitchForTest(false);
    EXPECT_EQ(problem.rfind("the data folder " + data + " cannot be used: it cannot be opened (root could not act as " +
                                test_support::userNamed(test_support::kNobody),
                            0),
              0u)
        << problem;
    EXPECT_FALSE(fs::exists(dir / "data" / "plim.lock"));
  }
  // Nothing held: the folder is taken afresh once it can be.
  EXPECT_EQ(lockDataFolder(data, notice), "");
  host::releaseDataFolder();
  fs::remove_all(dir);
}

// Memory running out is told as such, with status 1: where the refusal
// reaches the program (the run's own clean-up done on the way) and where it
// cannot (a thread of the run's, or a function that may not throw). Never
// as any other failure, nor as an abort.
TEST(PlimProgramDeathTest, MemoryThatRunsOutIsToldAsSuch) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("plim-memory-test-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "bundle");
  fs::create_directories(dir / "data");
  std::vector<std::string> args = {"plim", "--bundle", (dir / "bundle").string(), "--data", (dir / "data").string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  auto runOutOfMemory = [](const PlimOptions&, const PlimGame&) -> int { throw std::bad_alloc(); };
  testing::internal::CaptureStderr();
  const int status = plimMain(static_cast<int>(argv.size()), argv.data(), runOutOfMemory, PlimGame{});
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(told.find("plim: memory ran out"), std::string::npos) << told;
  host::releaseDataFolder();
  auto outOfMemoryOnAThread = [](const PlimOptions&, const PlimGame&) -> int {
    std::thread([] { throw std::bad_alloc(); }).join();
    return 0;
  };
  EXPECT_EXIT(plimMain(static_cast<int>(argv.size()), argv.data(), outOfMemoryOnAThread, PlimGame{}),
              testing::ExitedWithCode(1), "plim: memory ran out");
  // Any other exception left uncaught ends as it would have.
  auto otherOnAThread = [](const PlimOptions&, const PlimGame&) -> int {
    std::thread([] { throw std::runtime_error("other"); }).join();
    return 0;
  };
  EXPECT_EXIT(plimMain(static_cast<int>(argv.size()), argv.data(), otherOnAThread, PlimGame{}),
              testing::KilledBySignal(SIGABRT), "other");
  fs::remove_all(dir);
}

// Root locks another user's data folder as that user would: one they may
// write in but not list is locked through its lock file, made as theirs.
TEST(PlimOptionsTest, RootLocksAnotherUsersDataFolderAsThatUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: it is about what root does in another user's folder";
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("plim-lock-as-test-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  const std::string data = (dir / "data").string();
  ASSERT_EQ(::chown(data.c_str(), test_support::kNobody, test_support::kNogroup), 0);
  ASSERT_EQ(::chmod(data.c_str(), 0300), 0);
  std::string notice;
  ASSERT_EQ(lockDataFolder(data, notice), "");
  EXPECT_EQ(notice, "");
  struct stat st {};
  ASSERT_EQ(::stat((data + "/plim.lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, test_support::kNobody);
  host::releaseDataFolder();
  fs::remove_all(dir);
}

// What the folder's owner puts at the lock file's name (a FIFO, a link to a
// file elsewhere) does not leave root's run unlocked: the folder itself is
// locked then, so a second game's lock on it is refused while the run holds
// it, and what is at the name is left as it is.
TEST(PlimOptionsTest, ALockFileThatIsNoFileLeavesRootsRunLockedAllTheSame) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: it is about root's run in another user's folder";
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("plim-lock-planted-test-" + std::to_string(::getpid()));
  for (const char* planted : {"fifo", "link"}) {
    SCOPED_TRACE(planted);
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const std::string data = (dir / "data").string();
    const std::string lock = data + "/plim.lock";
    const std::string elsewhere = (dir / "elsewhere").string();
    if (std::string(planted) == "fifo") {
      ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0);
    } else {
      std::ofstream(elsewhere) << "theirs\n";
      ASSERT_EQ(::symlink(elsewhere.c_str(), lock.c_str()), 0);
    }
    ASSERT_EQ(::lchown(lock.c_str(), test_support::kNobody, test_support::kNogroup), 0);
    ASSERT_EQ(::chown(data.c_str(), test_support::kNobody, test_support::kNogroup), 0);
    ASSERT_EQ(::chmod(data.c_str(), 0300), 0);
    std::string notice;
    ASSERT_EQ(lockDataFolder(data, notice), "");
    EXPECT_EQ(notice, "");
    const int second = ::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(second, 0);
    EXPECT_NE(::flock(second, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    ::close(second);
    struct stat st {};
    ASSERT_EQ(::lstat(lock.c_str(), &st), 0);
    EXPECT_TRUE(std::string(planted) == "fifo" ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
    host::releaseDataFolder();
  }
  fs::remove_all(dir);
}

// A stop signal ends a read that waits, within a second: a file that reads
// as a regular one but waits for more (the kernel's log) as a script, and
// as the save behind a link.
TEST(StopSignalsTest, AStopEndsAReadThatWaits) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: the file that reads as regular and waits is /proc/kmsg";
  const int probe = ::open("/proc/kmsg", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (probe < 0) GTEST_SKIP() << "no /proc/kmsg to read here";
  ::close(probe);
  // Its lines are read only once: the test leaves those of a system's
  // logger alone.
  if (::klogctl(9, nullptr, 0) > 0) GTEST_SKIP() << "the kernel's log has lines not yet read, which this test would take";
  for (const char* what : {"script", "save"}) {
    SCOPED_TRACE(what);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      StopSignals signals;
      bool ended = false;
      if (std::string(what) == "script") {
        std::vector<host::headless::ScriptEvent> events;
        std::string error;
        ended = !host::headless::HeadlessScript::load("/proc/kmsg", events, error);
      } else {
        host::headless::HeadlessHost h;
        const std::string save = h.files.documentsDir() + "/plimgd.rs";
        if (::symlink("/proc/kmsg", save.c_str()) != 0) ::_exit(3);
        host::InputFile in(save);
        char buffer[4096];
        while (in.read(buffer, sizeof buffer) > 0) {
        }
        ended = in.error() == EINTR;
      }
      ::_exit(ended && StopSignals::caught() == SIGTERM ? 0 : 2);
    }
    ::usleep(300 * 1000);
    ::kill(child, SIGTERM);
    int status = -1;
    for (int i = 0; i < 100 && ::waitpid(child, &status, WNOHANG) == 0; ++i) ::usleep(10 * 1000);
    if (::waitpid(child, &status, WNOHANG) == 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ADD_FAILURE() << "still reading a second after SIGTERM";
      continue;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

namespace {

// Ends of a pipe nobody writes to: a read of it waits as a file of the
// kernel's does; and one that tells the test the read has begun.
int gNeverWritten[2] = {-1, -1};
int gReadBegun[2] = {-1, -1};

ssize_t readThatWaits(int, void* buffer, std::size_t size) {
  (void)!::write(gReadBegun[1], "r", 1);
  return ::read(gNeverWritten[0], buffer, size);
}

}  // namespace

// The same on every machine: the script's and the save's reads made to
// wait through the read seam, a stop's signal ends each of them. The signal
// is sent until the run ends, so one that comes just before the read
// begins waiting is no matter.
TEST(StopSignalsTest, AStopEndsAReadThatWaitsOnAnyMachine) {
  for (const char* what : {"script", "save"}) {
    SCOPED_TRACE(what);
    ASSERT_EQ(::pipe(gNeverWritten), 0);
    ASSERT_EQ(::pipe(gReadBegun), 0);
    host::headless::HeadlessHost h;
    const std::string file = h.files.documentsDir() + "/" + (std::string(what) == "script" ? "s.replay" : "plimgd.rs");
    std::ofstream(file) << "100 tap 1 2\n";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      StopSignals signals;
      host::setReadCallForTest(readThatWaits);
      bool ended = false;
      if (std::string(what) == "script") {
        std::vector<host::headless::ScriptEvent> events;
        std::string error;
        ended = !host::headless::HeadlessScript::load(file, events, error);
      } else {
        host::InputFile in(file);
        char buffer[4096];
        while (in.read(buffer, sizeof buffer) > 0) {
        }
        ended = in.error() == EINTR;
      }
      ::_exit(ended && StopSignals::caught() == SIGTERM ? 0 : 2);
    }
    char c = 0;
    ASSERT_EQ(::read(gReadBegun[0], &c, 1), 1);
    int status = -1;
    bool gone = false;
    for (int i = 0; i < 1000 && !gone; ++i) {
      ::kill(child, SIGTERM);
      ::usleep(10 * 1000);
      gone = ::waitpid(child, &status, WNOHANG) == child;
    }
    if (!gone) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ADD_FAILURE() << "still reading ten seconds after the stop";
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    for (int* ends : {gNeverWritten, gReadBegun}) {
      ::close(ends[0]);
      ::close(ends[1]);
    }
  }
}

// An application that records when its run ends, and can end itself.
std::vector<std::string> gEvents;
host::Micros gStart = 0;
long long gQuitAfterMs = -1;

class EndingMIDlet : public javax::microedition::midlet::MIDlet {
 public:
  void startApp() override {
    gStart = host::clock().now();
    if (gQuitAfterMs >= 0) {
      host::runLoop().addTimer(gStart + gQuitAfterMs * 1000, 0, [this] { notifyDestroyed(); });
    }
  }
  void pauseApp() override { gEvents.push_back("pause"); }
  void destroyApp(bool) override { gEvents.push_back("destroy"); }
};

class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    defaultpkg::Config::__staticInitializer();
    gEvents.clear();
    gQuitAfterMs = -1;
    game.environment.initialize = [this] {
      midlet = new EndingMIDlet();
      return plimAppDelegate::MIDletRef(midlet);
    };
    game.environment.finalize = [](plimAppDelegate::MIDletRef) {
      gEvents.push_back("finalize at " + std::to_string((host::clock().now() - gStart) / 1000));
    };
    dir = std::filesystem::temp_directory_path() / ("plim-program-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "bundle");
    options.headless = true;
    options.bundleDir = (dir / "bundle").string();
  }
  void TearDown() override {
    if (midlet && midlet->refCount == 0) delete midlet;
    javax::microedition::lcdui::Display::_display.release();
    defaultpkg::Config::__staticFinalizer();
    std::filesystem::remove_all(dir);
  }
  std::string writeScript(const std::string& text) {
    std::string path = (dir / "script.txt").string();
    std::ofstream(path) << text;
    return path;
  }

  PlimGame game;
  PlimOptions options;
  std::filesystem::path dir;
  javax::microedition::midlet::MIDlet* midlet = nullptr;
};

TEST_F(HeadlessRunTest, TicksRunOutThenTheApplicationTerminates) {
  options.ticks = 50;
  EXPECT_EQ(runHeadless(options, game), 0);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"destroy", "finalize at 3000"}));
}

TEST_F(HeadlessRunTest, RecordedEndTerminatesAtOnceWithoutASecondDestroy) {
  options.ticks = 100000;
  gQuitAfterMs = 1234;
  EXPECT_EQ(runHeadless(options, game), 0);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"finalize at 1234"}));
}

// A stop signal caught before the run begins is not forgotten by it: the
// run ends at once, and the signal is left for the program to end by.
TEST_F(HeadlessRunTest, AStopSignalBeforeTheRunEndsItAtOnce) {
  options.ticks = 100000;
  StopSignals held;
  std::raise(SIGTERM);
  ASSERT_EQ(StopSignals::caught(), SIGTERM);
  EXPECT_EQ(runHeadless(options, game), 0);
  EXPECT_EQ(StopSignals::caught(), SIGTERM);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"destroy", "finalize at 0"}));
}

TEST_F(HeadlessRunTest, ScriptDrivesLifecycleAndTerminates) {
  options.script = writeScript("100 resign\n200 activate\n300 resign\n700 terminate\n");
  EXPECT_EQ(runHeadless(options, game), 0);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"pause", "pause", "destroy", "finalize at 700"}));
}

TEST_F(HeadlessRunTest, BadScriptIsAUsageError) {
  options.script = writeScript("10 jump\n");
  EXPECT_EQ(runHeadless(options, game), 2);
  EXPECT_TRUE(gEvents.empty());
}

// A chosen tick the run never reaches fails it: nothing would show it missed.
TEST_F(HeadlessRunTest, AChosenTickPastTheRunFailsIt) {
  long long tick = 0;
  game.tickNumber = [&tick] { return tick; };
  options.ticks = 5;
  options.frameAt = {50};
  options.checksumsPath = (dir / "sums").string();
  EXPECT_EQ(runHeadless(options, game), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "sums"));
}

TEST_F(HeadlessRunTest, UnwritableFramesFolderFailsTheRun) {
  std::ofstream(dir / "file") << "x";
  options.framesDir = (dir / "file" / "frames").string();
  options.ticks = 2;
  EXPECT_EQ(runHeadless(options, game), 1);
}

// The recorder wants the pixels only of the frames it writes or checksums;
// a frame it needed that came without them fails the run instead of giving a
// checksum of nothing.
TEST(FrameRecorderTest, WantsOnlyTheFramesItUsesAndRefusesOneWithoutPixels) {
  PlimOptions o;
  o.frameAt = {3, 5};
  FrameRecorder rec(o);
  long long tick = 0;
  rec.tickSource = [&] { return tick; };
  std::vector<std::uint32_t> px(4 * 2, 0x00112233u);
  host::FramePool pool;
  for (tick = 0; tick < 5; ++tick) {
    EXPECT_EQ(rec.wantsNext(), tick == 3) << tick;
    rec.onPresent(rec.wantsNext() ? pool.copy(px.data(), 4, 2) : host::FramePool::untaken(4, 2));
  }
  EXPECT_FALSE(rec.failed());
  ASSERT_EQ(rec.checksums().size(), 1u);
  EXPECT_EQ(rec.checksums()[0].first, 3);
  EXPECT_EQ(rec.checksums()[0].second, host::frameChecksum(*pool.copy(px.data(), 4, 2)));
  EXPECT_TRUE(rec.wantsNext());  // tick 5
  rec.onPresent(host::FramePool::untaken(4, 2));
  EXPECT_TRUE(rec.failed());
  EXPECT_EQ(rec.checksums().size(), 1u);
  EXPECT_FALSE(rec.wantsNext());
}

// The pictures' folder is opened once, when the run begins: its name led
// elsewhere later (a link to another folder), every picture still goes
// into the folder the run began with.
TEST(FrameRecorderTest, EveryPictureGoesIntoTheFolderTheRunBeganWith) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("plim-frames-held-test-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "other");
  PlimOptions o;
  o.framesDir = (dir / "frames").string();
  FrameRecorder rec(o);
  ASSERT_FALSE(rec.failed());
  fs::rename(dir / "frames", dir / "began");
  fs::create_directory_symlink(dir / "other", dir / "frames");
  std::vector<std::uint32_t> px(4 * 2, 0x00112233u);
  host::FramePool pool;
  rec.onPresent(pool.copy(px.data(), 4, 2));
  rec.onPresent(pool.copy(px.data(), 4, 2));
  EXPECT_FALSE(rec.failed());
  EXPECT_TRUE(fs::exists(dir / "began" / "frame-000001.png"));
  EXPECT_TRUE(fs::exists(dir / "began" / "frame-000002.png"));
  EXPECT_TRUE(fs::is_empty(dir / "other"));
  fs::remove_all(dir);
}

}  // namespace
