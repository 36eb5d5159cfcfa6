// Which program a web address is handed to, and when none is: a run of
// root's starts nothing, and the opener is never one that PATH finds in
// the folder the game was started in.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/WebOpener.h"

namespace fs = std::filesystem;
using host::WebOpener;

namespace {

constexpr const char* kUrl = "https://example.org/catalogue?a=1&b=2";

std::string readFile(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A folder of stand-in openers: cwd/ (where the game is started, with its
// own xdg-open and a relative bin/ holding one), abs/ (the one to run), a
// folder with an xdg-open that may not be run and one where it is a folder.
// Each stand-in writes its own name to the folder's "ran" file.
class WebOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("plim-web-opener-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    for (const char* d : {"cwd/bin", "abs", "noexec", "folder/xdg-open"}) fs::create_directories(dir_ / d);
    opener("cwd", "cwd");
    opener("cwd/bin", "relative");
    opener("abs", "abs");
    opener("noexec", "noexec");
    fs::permissions(dir_ / "noexec" / "xdg-open", fs::perms::owner_read | fs::perms::owner_write);
    const char* path = std::getenv("PATH");
    hadPath_ = path != nullptr;
    savedPath_ = path ? path : "";
    savedCwd_ = fs::current_path();
    fs::current_path(dir_ / "cwd");
    savedUser_ = WebOpener::effectiveUser;
    savedSpawn_ = WebOpener::spawn;
    // Whoever runs the tests, the opener acts for a player's run.
    WebOpener::effectiveUser = [] { return static_cast<uid_t>(1000); };
  }
  void TearDown() override {
    WebOpener::effectiveUser = savedUser_;
    WebOpener::spawn = savedSpawn_;
    fs::current_path(savedCwd_);
    if (hadPath_) {
      ::setenv("PATH", savedPath_.c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
    fs::remove_all(dir_);
  }
  void opener(const char* folder, const char* name) {
    const fs::path p = dir_ / folder / "xdg-open";
    std::ofstream(p) << "#!/bin/sh\nprintf '%s %s' '" << name << "' \"$1\" > '" << (dir_ / "ran").string() << "'\n";
    fs::permissions(p, fs::perms::owner_all);
  }
  std::string at(const char* folder) const { return (dir_ / folder).string(); }
  // Runs openWebAddress with the spawn recorded, not made.
  std::string open(std::vector<std::string>& started) {
    WebOpener::spawn = [&started](pid_t* pid, const std::string& path, char* const argv[]) {
      started.push_back(path);
      for (int i = 0; argv[i]; ++i) started.push_back(argv[i]);
      *pid = 0;
      return 0;
    };
    return host::openWebAddress(kUrl);
  }

  fs::path dir_;
  fs::path savedCwd_;
  std::string savedPath_;
  bool hadPath_ = false;
  std::function<uid_t()> savedUser_;
  std::function<int(pid_t*, const std::string&, char* const[])> savedSpawn_;
};

// Root's run (sudo with HOME kept, say) would have the opener run the
// browser HOME's settings name, or $BROWSER, as root: it starts nothing and
// says so, whatever PATH holds.
TEST_F(WebOpenerTest, ARunOfRootsStartsNothingAndSaysSo) {
  ::setenv("PATH", at("abs").c_str(), 1);
  WebOpener::effectiveUser = [] { return static_cast<uid_t>(0); };
  std::vector<std::string> started;
  const std::string problem = open(started);
  EXPECT_TRUE(started.empty()) << started.front();
  EXPECT_EQ(problem, std::string(kUrl) + " is not opened: a run as root starts no other program (the browser "
                                         "would run as root, on the settings of whoever HOME and the environment "
                                         "name); open it as the user who is to see it");
  // A player's run of the same PATH starts the opener, with the address
  // as its one argument.
  WebOpener::effectiveUser = [] { return static_cast<uid_t>(1000); };
  EXPECT_EQ(open(started), "");
  EXPECT_EQ(started, (std::vector<std::string>{at("abs") + "/xdg-open", "xdg-open", kUrl}));
}

// An empty entry, "." or a relative folder in PATH would find the opener in
// the folder the game was started in (a download folder, say): those are
// passed over, and so is an opener that may not be run or is no file.
TEST_F(WebOpenerTest, TheOpenerIsTakenOnlyFromPathsAbsoluteFolders) {
  const std::string abs = at("abs") + "/xdg-open";
  struct Case {
    std::string path;
    std::string chosen;  // "" for none
  } cases[] = {
      {":" + at("abs"), abs},
      {"." + std::string(":") + at("abs"), abs},
      {"bin:" + at("abs"), abs},
      {"./bin:" + at("abs") + ":", abs},
      {at("noexec") + ":" + at("folder") + ":" + at("abs"), abs},
      {at("abs") + "/:" + at("noexec"), at("abs") + "/xdg-open"},
      {":.:bin", ""},
      {"", ""},
      {at("noexec") + ":" + at("folder"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("PATH=" + c.path);
    ::setenv("PATH", c.path.c_str(), 1);
    std::vector<std::string> started;
    const std::string problem = open(started);
    if (c.chosen.empty()) {
      EXPECT_TRUE(started.empty());
      EXPECT_EQ(problem, std::string(kUrl) + " is not opened: no xdg-open in PATH's absolute folders (it comes with "
                                             "xdg-utils)");
    } else {
      EXPECT_EQ(problem, "");
      ASSERT_EQ(started.size(), 3u);
      EXPECT_EQ(started[0], c.chosen);
    }
  }
}

// The real start: the opener PATH's absolute folder gives runs, with the
// address, not the one in the folder the game was started in; a start
// that fails is told with its reason.
TEST_F(WebOpenerTest, TheChosenOpenerRunsAndAFailedStartIsTold) {
  ::setenv("PATH", (":" + at("abs")).c_str(), 1);
  ASSERT_EQ(host::openWebAddress(kUrl), "");
  std::string ran;
  for (int i = 0; i < 400 && (ran = readFile(dir_ / "ran")).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_EQ(ran, std::string("abs ") + kUrl);

  WebOpener::spawn = [](pid_t*, const std::string&, char* const[]) { return ENOEXEC; };
  EXPECT_EQ(host::openWebAddress(kUrl),
            std::string(kUrl) + " is not opened: " + at("abs") + "/xdg-open cannot be started (" +
                std::strerror(ENOEXEC) + ")");
}

}  // namespace
