// The headless input script: its text format, and its events delivered on
// virtual time through the host's application, accelerometer and session.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "host/headless/HeadlessHost.h"
#include "host/headless/HeadlessScript.h"

using host::headless::HeadlessScript;
using host::headless::ScriptEvent;

namespace {

// The events come back in file order, not sorted by time: the t3 release at 210000 stays ahead of
// the t0 tap at 30000. Comment lines, trailing comments and blank lines yield no event, so the
// script's text gives eleven entries.
TEST(HeadlessScriptText, ParsesEveryEventAndBothTimeForms) {
  const std::string text =
      "# a comment line\n"
      "0 press 10.5 20\n"
      "12.5 move -3 4   # trailing comment\n"
      "\n"
      "t3 release 1 2\n"
      "t0 tap 5 6\n"
      "100 cancel 7 8\n"
      "200 tilt 0.5 -0.25 -1\n"
      "300 resign\n"
      "310 activate\n"
      "400 interrupt begin\n"
      "450 interrupt end\n"
      "1000 terminate\n";
  std::vector<ScriptEvent> ev;
  std::string error;
  ASSERT_TRUE(HeadlessScript::parse(text, ev, error)) << error;
  struct Want {
    // Microseconds from the script's start. A plain number is in milliseconds and may have a
    // fraction, so 12.5 becomes 12500; t<N> is the middle of tick N, so t3 becomes 3 * 60000 +
    // 30000 = 210000.
    host::Micros at;
    ScriptEvent::Kind kind;
    // Coordinates an event doesn't take are expected to be 0, as z is for a press and all three
    // are for a resign.
    double x, y, z;
  } want[] = {
      {0, ScriptEvent::Press, 10.5, 20, 0},
      {12500, ScriptEvent::Move, -3, 4, 0},
      {3 * 60000 + 30000, ScriptEvent::Release, 1, 2, 0},
      {30000, ScriptEvent::Tap, 5, 6, 0},
      {100000, ScriptEvent::Cancel, 7, 8, 0},
      {200000, ScriptEvent::Tilt, 0.5, -0.25, -1},
      {300000, ScriptEvent::Resign, 0, 0, 0},
      {310000, ScriptEvent::Activate, 0, 0, 0},
      {400000, ScriptEvent::InterruptBegin, 0, 0, 0},
      {450000, ScriptEvent::InterruptEnd, 0, 0, 0},
      {1000000, ScriptEvent::Terminate, 0, 0, 0},
  };
  // A wrong count has to stop the test here, because the loop below indexes want by the size of
  // ev.
  ASSERT_EQ(ev.size(), std::size(want));
  for (size_t i = 0; i < ev.size(); ++i) {
    // The index is printed on failure to point at the row of want. Exact comparison suits the
    // doubles too, since values such as 10.5 and -0.25 have exact binary forms.
    EXPECT_EQ(ev[i].at, want[i].at) << i;
    EXPECT_EQ(ev[i].kind, want[i].kind) << i;
    EXPECT_EQ(ev[i].x, want[i].x) << i;
    EXPECT_EQ(ev[i].y, want[i].y) << i;
    EXPECT_EQ(ev[i].z, want[i].z) << i;
  }
}

TEST(HeadlessScriptText, RejectsBadLinesNamingThem) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"-5 tap 1 2\n", "line 1: bad time \"-5\""},
      {"0 tap 1 2\nx tap 1 2\n", "line 2: bad time \"x\""},
      {"t1.5 tap 1 2\n", "line 1: bad time \"t1.5\""},
      {"10\n", "line 1: missing event"},
      {"10 jump\n", "line 1: unknown event \"jump\""},
      {"10 tap 1\n", "line 1: tap takes 2 numbers"},
      {"10 tilt 1 2 3 4\n", "line 1: tilt takes 3 numbers"},
      {"10 tap 1 two\n", "line 1: bad number \"two\""},
      {"10 tap nan 1\n", "line 1: bad number \"nan\""},
      {"10 interrupt\n", "line 1: interrupt takes begin or end"},
      {"10 resign now\n", "line 1: resign takes 0 numbers"},
      // Bytes outside printable ASCII are quoted escaped, never raw.
      {"\x01\x9B[2J tap 1 2\n", "line 1: bad time \"\\x01\\x9B[2J\""},
      {"10 t\xC3\xA4p 1 2\n", "line 1: unknown event \"t\\xC3\\xA4p\""},
      {"10 tap 1 \"2\\\n", "line 1: bad number \"\\x222\\x5C\""},
      // A byte-order mark counts only at the very start.
      {"0 tap 1 2\n\xEF\xBB\xBF" "10 tap 1 2\n", "line 2: bad time \"\\xEF\\xBB\\xBF10\""},
  };
  for (const Case& c : cases) {
    std::vector<ScriptEvent> ev;
    std::string error;
    EXPECT_FALSE(HeadlessScript::parse(c.text, ev, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// Stands in for the game on both of the host's interfaces and turns each callback into one line of
// a single log, so that the order between touches and application events can be checked as well as
// their times.
class Recorder : public host::ApplicationDelegate, public host::TouchReceiver {
 public:
  // Keeps a reference, so the host must outlive the recorder.
  explicit Recorder(host::headless::HeadlessHost& h) : h_(h) {}
  std::vector<std::string> log;
  // A line is the virtual time since origin in microseconds, a space and the event, such as "10000
  // began 1,2". Nothing here depends on real time, so the log can be compared exactly.
  void stamp(const std::string& s) { log.push_back(std::to_string(h_.clock.now() - origin) + " " + s); }
  host::Micros origin = 0;

  void applicationDidFinishLaunching() override { stamp("launch"); }
  void applicationDidBecomeActive() override { stamp("active"); }
  void applicationWillResignActive() override { stamp("resign"); }
  void applicationWillTerminate() override { stamp("terminate"); }
  void touchesBegan(const std::vector<host::TouchPoint>& t) override { stamp("began " + pos(t)); }
  void touchesMoved(const std::vector<host::TouchPoint>& t) override { stamp("moved " + pos(t)); }
  void touchesEnded(const std::vector<host::TouchPoint>& t) override { stamp("ended " + pos(t)); }
  void touchesCancelled(const std::vector<host::TouchPoint>& t) override { stamp("cancelled " + pos(t)); }

 private:
  static std::string pos(const std::vector<host::TouchPoint>& t) {
    // Takes the first touch and drops fractions. An empty list would throw from at() rather than
    // read out of bounds.
    return std::to_string(static_cast<int>(t.at(0).x)) + "," + std::to_string(static_cast<int>(t.at(0).y));
  }
  host::headless::HeadlessHost& h_;
};

TEST(HeadlessScriptRun, EventsArriveAtTheirTimesInFileOrder) {
  host::headless::HeadlessHost h;
  Recorder r(h);
  // Read before the launch, so that the launch itself is logged at 0 and the script's times count
  // from the same moment.
  r.origin = h.clock.now();
  h.application.setDelegate(&r);
  h.application.setTouchReceiver(&r);
  // Hundredths as integers keep the log free of floating-point formatting: 0.5 and -1 give
  // "50,-100". The y value is not logged.
  h.accelerometer.setReceiver([&](const host::Acceleration& a) {
    r.stamp("tilt " + std::to_string(static_cast<int>(a.x * 100)) + "," + std::to_string(static_cast<int>(a.z * 100)));
  });
  // The expected log shows the state passed on: 1 when an interruption begins, 0 when it ends.
  h.audioSession.initialize([&](std::uint32_t s) { r.stamp("interrupt " + std::to_string(s)); });

  std::vector<ScriptEvent> ev;
  std::string error;
  // t0 stands first but means 30 ms, so it comes after the events at 10 and 20 ms. At equal times
  // the file's order decides: the move follows the press, and the tap precedes the interruption at
  // 30 ms.
  ASSERT_TRUE(HeadlessScript::parse("t0 tap 5 6\n"
                                    "10 press 1 2\n10 move 3 4\n"
                                    "20 tilt 0.5 0 -1\n"
                                    "30 interrupt begin\n31 interrupt end\n"
                                    "40 resign\n41 activate\n"
                                    "50 terminate\n60 press 9 9\n",
                                    ev, error))
      << error;
  h.application.launch();
  HeadlessScript::schedule(ev, h, r.origin);
  // 100 ms of virtual time, well past the last event at 60 ms, so the press after the terminate
  // has had its turn and its absence from the log means it was not delivered.
  h.runLoop.runFor(100000);
  EXPECT_EQ(r.log, (std::vector<std::string>{"0 launch", "10000 began 1,2", "10000 moved 3,4", "20000 tilt 50,-100",
                                             "30000 began 5,6", "30000 ended 5,6", "30000 interrupt 1",
                                             "31000 interrupt 0", "40000 resign", "41000 active",
                                             "50000 terminate"}));
  // The recorder is declared after the host and so destroyed before it; its pointers are taken
  // back while it still exists.
  h.application.setDelegate(nullptr);
  h.application.setTouchReceiver(nullptr);
  h.accelerometer.setReceiver(nullptr);
}

TEST(HeadlessScriptText, AByteOrderMarkAtTheStartIsSkipped) {
  std::vector<ScriptEvent> ev;
  std::string error;
  ASSERT_TRUE(HeadlessScript::parse("\xEF\xBB\xBFt2 tap 10 20\n", ev, error)) << error;
  ASSERT_EQ(ev.size(), 1u);
  // The mark is no part of the time: t2 is still 2 * 60000 + 30000 = 150000.
  EXPECT_EQ(ev[0].at, 2 * HeadlessScript::kTick + HeadlessScript::kTick / 2);
}

// POSIX lets a directory be opened for reading and fails at the read, so the message has to come
// from a look at the path's kind.
TEST(HeadlessScriptFile, AFolderIsNoScript) {
  std::vector<ScriptEvent> ev;
  std::string error;
  std::string dir = std::filesystem::temp_directory_path().string();
  EXPECT_FALSE(HeadlessScript::load(dir, ev, error));
  EXPECT_EQ(error, dir + " is a folder, not a script");
}

TEST(HeadlessScriptFile, MissingFileIsAnErrorWithItsReason) {
  std::vector<ScriptEvent> ev;
  std::string error;
  EXPECT_FALSE(HeadlessScript::load("/nonexistent/dir/script.txt", ev, error));
  EXPECT_EQ(error, "cannot read /nonexistent/dir/script.txt: No such file or directory");
}

// What is not a regular file is refused at once: a FIFO without a writer
// (opening it plainly would wait for ever) and an endless device.
TEST(HeadlessScriptFile, OnlyARegularFileIsRead) {
  const std::string fifo = ::testing::TempDir() + "script_test_fifo";
  ::unlink(fifo.c_str());
  // Fails if the path already exists, which is why a leftover from an earlier run is unlinked
  // first.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The explicit std::string gives both pairs the same type; the braced list could not be deduced
  // otherwise.
  for (const auto& [path, what] : {std::pair{fifo, "a FIFO"}, std::pair{std::string("/dev/zero"), "a device"}}) {
    std::vector<ScriptEvent> ev;
    std::string error;
    EXPECT_FALSE(HeadlessScript::load(path, ev, error));
    EXPECT_EQ(error, path + " is " + what + ", not a script");
  }
  ::unlink(fifo.c_str());
}

// A read that fails part-way is an error with its reason, never a shorter
// (here: empty) script. The process's own memory file reads nothing at 0.
TEST(HeadlessScriptFile, AReadErrorIsNamed) {
  std::vector<ScriptEvent> ev;
  std::string error;
  // Linux reports this path as a regular file, so it gets past the check of kind and fails at the
  // read itself.
  EXPECT_FALSE(HeadlessScript::load("/proc/self/mem", ev, error));
  EXPECT_EQ(error, "cannot read /proc/self/mem: Input/output error");
  EXPECT_TRUE(ev.empty());
}

TEST(HeadlessScriptFile, ARegularFileOverTheLimitIsRefused) {
  const std::string path = ::testing::TempDir() + "script_test_long";
  {
    // The inner scope closes the stream, so its line is on disk before the file is resized. That
    // line is a valid event, which leaves the length as the reason for refusal.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "t1 tap 1 1\n";
  }
  // One byte over the limit. Growing the file fills it with zeros without the test having to write
  // 16 MiB.
  std::filesystem::resize_file(path, HeadlessScript::kMaxScriptBytes + 1);
  std::vector<ScriptEvent> ev;
  std::string error;
  EXPECT_FALSE(HeadlessScript::load(path, ev, error));
  EXPECT_EQ(error, path + " is longer than a script may be (16 MiB)");
  std::filesystem::remove(path);
}

}  // namespace
