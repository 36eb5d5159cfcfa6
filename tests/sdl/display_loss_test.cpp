// The window's X connection lost inside a call into the libraries: the
// loss comes back to the call of ours that made it, never into the library
// that found it, and no call is made after it; an abort is the loss only
// when a connection to an X server really is gone.
#include <gtest/gtest.h>

#ifdef PLIM_HAVE_HOST_SDL

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <vector>
#include <sys/un.h>
#include <unistd.h>

#include "host/Application.h"
#include "host/Screen.h"
#include "host/sdl/DisplayLoss.h"
#include "host/sdl/SdlHost.h"

namespace sdl = host::sdl;

namespace {

// What a library does after its IO error handler returned: here it would
// go on with what it never read.
bool gLibraryWentOn = false;
void libraryFindingTheLoss() {
  sdl::connectionLost();
  gLibraryWentOn = true;
}

TEST(DisplayLoss, ALossInsideACallComesBackToItAndNothingReachesTheDisplayAfter) {
  sdl::watchDisplay();
  gLibraryWentOn = false;
  bool afterTheCall = false;
  EXPECT_FALSE(sdl::onDisplay([&] {
    libraryFindingTheLoss();
    afterTheCall = true;
  }));
  EXPECT_FALSE(gLibraryWentOn) << "the library went on after the loss";
  EXPECT_FALSE(afterTheCall);
  EXPECT_TRUE(sdl::displayLost());
  EXPECT_EQ(sdl::currentDisplayCall(), nullptr) << "the ended call is still taken for the one under way";
  bool called = false;
  EXPECT_FALSE(sdl::onDisplay([&] { called = true; }));
  EXPECT_FALSE(called) << "a call reached the lost display";
  // A loss in a call within a call comes back to the inner one; the outer
  // makes no call after it.
  sdl::watchDisplay();
  bool innerLost = false, outerWentOn = false, secondCalled = false;
  EXPECT_FALSE(sdl::onDisplay([&] {
    innerLost = !sdl::onDisplay([] { libraryFindingTheLoss(); });
    outerWentOn = true;
    sdl::onDisplay([&] { secondCalled = true; });
  }));
  EXPECT_TRUE(innerLost);
  EXPECT_TRUE(outerWentOn);
  EXPECT_FALSE(secondCalled);
  EXPECT_FALSE(gLibraryWentOn);
  // A new watch starts from a live connection.
  sdl::watchDisplay();
  EXPECT_FALSE(sdl::displayLost());
  EXPECT_TRUE(sdl::onDisplay([&] { called = true; }));
  EXPECT_TRUE(called);
  sdl::stopWatchingDisplay();
}

// A loss found outside any call of ours ends the process with the
// program's line and status 1, never back into the library.
TEST(DisplayLossDeathTest, ALossOutsideACallEndsWithTheLine) {
  EXPECT_EXIT(
      {
        sdl::watchDisplay();
        libraryFindingTheLoss();
        std::_Exit(9);
      },
      testing::ExitedWithCode(1), "the window's display connection was lost .*while the window was being made");
  EXPECT_EXIT(
      {
        sdl::watchDisplay();
        sdl::setWindowShown();
        libraryFindingTheLoss();
        std::_Exit(9);
      },
      testing::ExitedWithCode(1), "the window's display connection was lost .*the game ended at once");
}

// A stand-in X server: a listening socket under a name such as a server's
// (an abstract name or a path ending in .X11-unix/X<n>), one connection to
// it, or a connected pair of sockets of no X server at all.
struct Connection {
  int client = -1;
  int server = -1;
  int listener = -1;
  std::string path;
  std::string dir;
  ~Connection() {
    for (int fd : {client, server, listener}) {
      if (fd >= 0) ::close(fd);
    }
    if (!dir.empty()) std::filesystem::remove_all(testing::TempDir() + "plim-test-" + std::to_string(::getpid()));
  }
};

enum class Kind { Abstract, Path, NotX };

bool connect(Connection& c, Kind kind) {
  if (kind == Kind::NotX) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return false;
    c.client = pair[0];
    c.server = pair[1];
    return true;
  }
  sockaddr_un at{};
  at.sun_family = AF_UNIX;
  socklen_t size = sizeof at;
  const std::string name = "plim-test-" + std::to_string(::getpid()) + "/.X11-unix/X7";
  if (kind == Kind::Abstract) {
    std::memcpy(at.sun_path + 1, name.data(), name.size());
    size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  } else {
    // A path ending in .X11-unix/X<n>, in the test's own temporary folder.
    c.dir = testing::TempDir() + name.substr(0, name.find("/X7"));
    std::filesystem::create_directories(c.dir);
    c.path = c.dir + "/X7";
    if (c.path.size() >= sizeof at.sun_path) return false;
    std::memcpy(at.sun_path, c.path.data(), c.path.size());
  }
  c.listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  c.client = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (c.listener < 0 || c.client < 0) return false;
  if (::bind(c.listener, reinterpret_cast<sockaddr*>(&at), size) != 0 || ::listen(c.listener, 1) != 0) return false;
  if (::connect(c.client, reinterpret_cast<sockaddr*>(&at), size) != 0) return false;
  c.server = ::accept(c.listener, nullptr, nullptr);
  return c.server >= 0;
}

// Only a connection to an X server that the server closed makes an abort
// the loss: with it alive, or with another socket closed, an abort is an
// abort (its default action), also while the window is being made. Inside
// a call of ours, the loss comes back to the call.
TEST(DisplayLossDeathTest, AnAbortIsTheLossOnlyWhenAnXConnectionIsGone) {
  struct Case {
    const char* name;
    Kind kind;
    bool serverEnded;
    bool lost;
  } cases[] = {
      {"an abstract name, alive", Kind::Abstract, false, false},
      {"an abstract name, ended", Kind::Abstract, true, true},
      {"a path, alive", Kind::Path, false, false},
      {"a path, ended", Kind::Path, true, true},
      {"another socket, closed", Kind::NotX, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Connection x;
    ASSERT_TRUE(connect(x, c.kind)) << std::strerror(errno);
    if (c.serverEnded) {
      ::close(x.server);
      x.server = -1;
    }
    EXPECT_EQ(sdl::anXConnectionClosed(), c.lost);
    if (c.lost) {
      EXPECT_EXIT(
          {
            sdl::watchDisplay();
            std::abort();
          },
          testing::ExitedWithCode(1), "the window's display connection was lost");
      EXPECT_EXIT(
          {
            sdl::watchDisplay();
            const bool returned = !sdl::onDisplay([] { std::abort(); });
            std::_Exit(returned && sdl::displayLost() ? 7 : 8);
          },
          testing::ExitedWithCode(7), "");
    } else {
      EXPECT_EXIT(
          {
            sdl::watchDisplay();
            std::abort();
          },
          testing::KilledBySignal(SIGABRT), "");
      EXPECT_EXIT(
          {
            sdl::watchDisplay();
            sdl::onDisplay([] { std::abort(); });
            std::_Exit(8);
          },
          testing::KilledBySignal(SIGABRT), "");
    }
  }
}

// A real server (Xvfb) for a window of the backend's own, ended at a chosen
// step of the run: the loss is found inside the next call that reaches it,
// and the run goes on to its end with no call reaching it again, never
// waiting for it (showing the window waits for the server's answer).
class ServerForAWindow : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    data_ = testing::TempDir() + "plim-display-loss-" + std::to_string(::getpid());
  }
  void TearDown() override {
    stopTheServer();
    std::filesystem::remove_all(data_);
  }
  // A fresh server, named by DISPLAY.
  void startTheServer() {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    server_ = ::fork();
    ASSERT_GE(server_, 0);
    if (server_ == 0) {
      ::close(ready[0]);
      const std::string fd = std::to_string(ready[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x1000x24",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ready[1]);
    char number[16] = {};
    std::size_t got = 0;
    for (ssize_t n; got < sizeof number - 1 && (n = ::read(ready[0], number + got, sizeof number - 1 - got)) > 0;) {
      got += static_cast<std::size_t>(n);
      if (std::memchr(number, '\n', got)) break;
    }
    ::close(ready[0]);
    display_ = std::atoi(number);
    ASSERT_GT(got, 0u) << "Xvfb told no display";
    ::setenv("DISPLAY", (":" + std::to_string(display_)).c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::unsetenv("SDL_VIDEODRIVER");
  }
  void stopTheServer() {
    if (server_ <= 0) return;
    ::kill(server_, SIGKILL);
    ::waitpid(server_, nullptr, 0);
    server_ = -1;
    ::unlink(("/tmp/.X11-unix/X" + std::to_string(display_)).c_str());
    ::unlink(("/tmp/.X" + std::to_string(display_) + "-lock").c_str());
  }
  // Ends the server and waits until this process's connection to it is
  // closed, so that the next call that reaches it finds the loss.
  void endTheServer() {
    ::kill(server_, SIGKILL);
    for (int i = 0; i < 1000 && !sdl::anXConnectionClosed(); ++i) ::usleep(10000);
  }

  pid_t server_ = -1;
  int display_ = 0;
  std::string data_;
};

struct EndingAtLaunch : host::ApplicationDelegate {
  std::function<void()> atLaunch;
  void applicationDidFinishLaunching() override { atLaunch(); }
  void applicationDidBecomeActive() override {}
  void applicationWillResignActive() override {}
  void applicationWillTerminate() override {}
};

TEST_F(ServerForAWindow, EndedAtAnyStepTheRunEndsWithNoCallAfterAndNoWait) {
  // Where the server ends: before the window is shown (in the launch), or
  // between two passes of the loop, each in a process of its own (a lost
  // connection is never quit).
  for (int step : {0, 1, 3}) {
    SCOPED_TRACE(step == 0 ? "before the window is shown" : "after pass " + std::to_string(step));
    startTheServer();
    if (HasFatalFailure()) return;
    EXPECT_EXIT(
        {
          ::alarm(30);  // a run that waits for the lost server fails here
          int passes = 0;
          bool ended = false;
          {
            host::sdl::SdlHost h(host::sdl::SdlOptions{1, "", data_});
            if (!h.ok()) std::_Exit(20);
            EndingAtLaunch delegate;
            delegate.atLaunch = [&] {
              if (step == 0) endTheServer();
            };
            h.application.setDelegate(&delegate);
            h.run([&] {
              if (++passes == step) endTheServer();
              return passes > 1000;
            });
            h.application.setDelegate(nullptr);
            if (!h.displayLost()) std::_Exit(21);
            if (passes > step + 2) std::_Exit(22);  // the loop went on after the loss
            // A frame after the loss reaches nothing.
            std::vector<std::uint32_t> black(320 * 480, 0);
            h.screen->present(host::makeFrame(black.data(), 320, 480));
            h.screen->raise();
            ended = true;
          }
          std::_Exit(ended ? 0 : 23);
        },
        testing::ExitedWithCode(0), "");
    stopTheServer();
  }
}

}  // namespace

#endif
