// What a recording holds of the time: the clock lines of the script, the
// replayed clock that gives them back by tick, the recorder that writes
// them, and the run loop's pacer that lands events between two ticks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "InputRecorder.h"
#include "host/RecordingClock.h"
#include "host/headless/HeadlessClock.h"
#include "host/headless/HeadlessRunLoop.h"
#include "host/headless/HeadlessScript.h"
#include "host/headless/ReplayedClock.h"

using host::Micros;
using host::headless::HeadlessClock;
using host::headless::HeadlessScript;
using host::headless::ReplayedClock;
using host::headless::ScriptClock;
using host::headless::ScriptEvent;

namespace {

constexpr Micros kUnix2001 = host::kUnixTo2001Seconds * 1000000LL;

TEST(ScriptClockText, ReadsTheOriginAndEachTicksReadingsInOrder) {
  const std::string text =
      "t0 origin 1766215380.123456\n"
      "t0 clock 0 0.5 1.001\n"
      "t0 press 1 2\n"
      "t0 clock 2\n"
      "t7 clock 420.25 -3   # a clock set back reads before the launch\n"
      "t9 release 1 2\n";
  std::vector<ScriptEvent> ev;
  ScriptClock clock;
  std::string error;
  ASSERT_TRUE(HeadlessScript::parse(text, ev, error, &clock)) << error;
  EXPECT_TRUE(clock.recorded());
  EXPECT_EQ(clock.origin, 1766215380123456LL - kUnix2001);
  EXPECT_EQ(clock.readings.at(0), (std::vector<Micros>{0, 500, 1001, 2000}));
  EXPECT_EQ(clock.readings.at(7), (std::vector<Micros>{420250, -3000}));
  EXPECT_EQ(clock.readings.count(9), 0u);
  ASSERT_EQ(ev.size(), 2u) << "clock lines are no events";
  EXPECT_EQ(ev[0].tick, 0);
  EXPECT_EQ(ev[0].readsBefore, 3u) << "the readings of its tick above it";
  EXPECT_EQ(ev[1].tick, 9);
  EXPECT_EQ(ev[1].readsBefore, 0u);

  // A script without them is played on virtual time, as ever.
  ev.clear();
  ASSERT_TRUE(HeadlessScript::parse("5 tap 1 2\nt3 tap 1 2\n", ev, error, &clock)) << error;
  EXPECT_FALSE(clock.recorded());
  EXPECT_EQ(ev[0].tick, -1);
}

TEST(ScriptClockText, ReadsWhenTheSoundDeviceFinishedEachPieceInItsPlace) {
  const std::string text =
      "t0 origin 1766215380.123456\n"
      "t0 sounds\n"
      "t4 clock 240 241\n"
      "t4 played 3\n"
      "t4 clock 242\n"
      "t4 tap 1 2\n"
      "t5 played 1\n"
      "t5 fade\n";
  std::vector<ScriptEvent> ev;
  ScriptClock clock;
  std::string error;
  ASSERT_TRUE(HeadlessScript::parse(text, ev, error, &clock)) << error;
  EXPECT_TRUE(clock.soundsRecorded);
  ASSERT_EQ(ev.size(), 4u);
  EXPECT_EQ(ev[3].kind, ScriptEvent::Fade);
  EXPECT_EQ(ev[3].tick, 5);
  EXPECT_EQ(ev[0].kind, ScriptEvent::Played);
  EXPECT_EQ(ev[0].queue, 3u);
  EXPECT_EQ(ev[0].tick, 4);
  EXPECT_EQ(ev[0].readsBefore, 2u);
  EXPECT_EQ(ev[1].kind, ScriptEvent::Tap);
  EXPECT_EQ(ev[1].queue, 0u);
  EXPECT_EQ(ev[1].readsBefore, 3u);
  EXPECT_EQ(ev[2].queue, 1u);
  EXPECT_EQ(ev[2].readsBefore, 0u);

  // A recording with the clock but without the line: its sounds end on time.
  ASSERT_TRUE(HeadlessScript::parse("t0 origin 1e9\nt1 clock 1\n", ev, error, &clock)) << error;
  EXPECT_FALSE(clock.soundsRecorded);
}

TEST(ScriptClockText, RefusesBadClockLinesNamingThem) {
  const std::string many = "t0 origin 1e9\nt0 clock" + [] {
    std::string s;
    for (size_t i = 0; i <= HeadlessScript::kMaxReadingsPerLine; ++i) s += " 1";
    return s;
  }() + "\n";
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"t0 clock 1\n", "line 1: clock readings without the \"t0 origin\" line"},
      {"t0 origin 1e9\n5 clock 1\n", "line 2: clock readings are timed t<N>"},
      {"t0 origin 1e9\nt1 clock\n", "line 2: clock takes 1 to 64 numbers"},
      {many, "line 2: clock takes 1 to 64 numbers"},
      {"t0 origin 1e9\nt1 clock 1 x\n", "line 2: bad reading \"x\""},
      {"t0 origin 1e9\nt1 clock inf\n", "line 2: bad reading \"inf\""},
      {"t0 origin 1e9\nt1 clock 2e12\n", "line 2: bad reading \"2e12\""},
      {"t1 origin 1e9\n", "line 1: origin is timed t0"},
      {"0 origin 1e9\n", "line 1: origin is timed t0"},
      {"t0 origin\n", "line 1: origin takes 1 number"},
      {"t0 origin -1\n", "line 1: bad origin \"-1\""},
      // Before 2001 the host's clock reads negative, and the replay would end at once.
      {"t0 origin 0\n", "line 1: bad origin \"0\""},
      {"t0 origin 978307199.999999\n", "line 1: bad origin \"978307199.999999\""},
      {"t0 origin 1e12\n", "line 1: bad origin \"1e12\""},
      {"t0 origin 1e9\nt0 origin 2e9\n", "line 2: a second origin (the first is on line 1)"},
      // The readings count from the origin, which the recorder writes first.
      {"t1 clock 5\nt0 origin 1e9\n", "line 1: clock readings before the \"t0 origin\" line (line 2)"},
      // The dates the clock shows: from 1970 to the end of 2099.
      {"t0 origin 4102444800\n", "line 1: bad origin \"4102444800\""},
      {"t0 origin 1e11\n", "line 1: bad origin \"1e11\""},
      {"t0 origin 978307200\nt1 clock -978307200000.001\n",
       "line 2: bad reading \"-978307200000.001\": before 1970"},
      {"t0 origin 4102444799\nt1 clock 999 1000\n", "line 2: bad reading \"1000\": in 2100 or later"},
      // Played by ticks, a script has no place for an event in milliseconds.
      {"t0 origin 1e9\nt1 clock 1\n30 tap 1 2\n", "line 3: with the clock's readings, events are timed t<N>"},
      {"15 interrupt begin\nt0 origin 1e9\n", "line 1: with the clock's readings, events are timed t<N>"},
      // When the sound device finished each piece of a sound.
      {"t0 sounds\n", "line 1: the sounds line without the \"t0 origin\" line"},
      {"t0 origin 1e9\nt2 sounds\n", "line 2: sounds is timed t0"},
      {"t0 origin 1e9\nt0 sounds 1\n", "line 2: sounds takes no numbers"},
      {"t0 origin 1e9\nt0 sounds\nt0 sounds\n", "line 3: a second sounds line (the first is on line 2)"},
      {"t0 origin 1e9\nt3 played 1\n", "line 2: a sound's end or fade without the \"t0 sounds\" line"},
      {"t0 origin 1e9\nt3 fade\n", "line 2: a sound's end or fade without the \"t0 sounds\" line"},
      {"t0 origin 1e9\nt0 sounds\n30 fade\n", "line 3: fade is timed t<N>"},
      {"t0 origin 1e9\nt0 sounds\nt3 fade 1\n", "line 3: fade takes no numbers"},
      {"t0 origin 1e9\nt0 sounds\n30 played 1\n", "line 3: played is timed t<N>"},
      {"t0 origin 1e9\nt0 sounds\nt3 played\n", "line 3: played takes 1 number"},
      {"t0 origin 1e9\nt0 sounds\nt3 played 1 2\n", "line 3: played takes 1 number"},
      {"t0 origin 1e9\nt0 sounds\nt3 played 0\n", "line 3: bad sound queue \"0\""},
      {"t0 origin 1e9\nt0 sounds\nt3 played 1.5\n", "line 3: bad sound queue \"1.5\""},
      {"t0 origin 1e9\nt0 sounds\nt3 played -1\n", "line 3: bad sound queue \"-1\""},
      {"t0 origin 1e9\nt0 sounds\nt3 played 2e9\n", "line 3: bad sound queue \"2e9\""},
      {"t0 origin 1e9\nt0 sounds\nt3 played nan\n", "line 3: bad sound queue \"nan\""},
  };
  for (const Case& c : cases) {
    std::vector<ScriptEvent> ev;
    ScriptClock clock;
    std::string error;
    EXPECT_FALSE(HeadlessScript::parse(c.text, ev, error, &clock)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  // The bounds themselves are dates a clock shows.
  for (const char* text : {"t0 origin 978307200\nt1 clock -978307200000\n", "t0 origin 4102444799.999\nt1 clock 0.5\n"}) {
    std::vector<ScriptEvent> ev;
    ScriptClock clock;
    std::string error;
    EXPECT_TRUE(HeadlessScript::parse(text, ev, error, &clock)) << text << error;
  }
}

TEST(ReplayedClock, GivesEachTicksReadingsBackAndFollowsThemWithTheVirtualClock) {
  ScriptClock rec;
  rec.hasOrigin = true;
  rec.origin = 5000000;
  rec.readings[0] = {100, 200};
  rec.readings[1] = {60100, 60200, 60300};
  rec.readings[2] = {480000};  // a stall: the tick came 420 ms late
  rec.readings[4] = {470000};  // a clock set back
  HeadlessClock v(5000000);
  long long tick = 0;
  ReplayedClock c(v, rec, [&] { return tick; });

  EXPECT_EQ(c.now(), 5000100);
  EXPECT_EQ(v.now(), 5000100) << "the virtual clock follows";
  EXPECT_EQ(c.now(), 5000200);
  // Past the tick's readings the time stands, as the virtual clock's does.
  EXPECT_EQ(c.now(), 5000200);
  tick = 1;
  EXPECT_EQ(c.now(), 5060100);
  tick = 2;  // tick 1's last two readings were never made: back in step
  EXPECT_EQ(c.now(), 5480000);
  EXPECT_EQ(v.now(), 5480000);
  tick = 3;  // none recorded: the virtual time
  v.advance(60000);
  EXPECT_EQ(c.now(), 5540000);
  tick = 4;
  EXPECT_EQ(c.now(), 5470000) << "the reading as it was made";
  EXPECT_EQ(v.now(), 5540000) << "virtual time never goes back";
  EXPECT_EQ(c.replayed(), 5);
  EXPECT_EQ(c.unrecorded(), 2);
}

std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An empty folder of this test's own in the temporary folder.
std::filesystem::path freshFolder(const std::string& prefix) {
  const auto dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(InputRecorderClock, WritesTheOriginAndEveryReadingByTickAndReadsBackTheSame) {
  const auto dir = freshFolder("plim-clock-");
  const auto path = dir / "r.replay";
  long long tick = 0;
  const Micros origin = 1766215380123456LL - kUnix2001;
  HeadlessClock machine(origin);
  {
    InputRecorder r(path.string(), [&] { return tick; });
    ASSERT_TRUE(r.ok()) << r.error();
    r.startClock(origin);
    host::RecordingClock clock(machine, [&](Micros t) { r.clockRead(t); });
    clock.now();
    machine.advance(1);
    clock.now();
    tick = 1;
    r.delivering();
    clock.now();  // read by the game as the event is delivered: after it
    r.becameActive();  // the readings of tick 0 are written before it
    machine.advance(60000 - 1);
    for (size_t i = 0; i < InputRecorder::kReadingsPerLine + 2; ++i) clock.now();
    tick = 3;
    r.delivering();
    r.touched(host::TouchPhase::Cancelled, {});  // no line, and none held back
    machine.set(origin - 2500);  // set back
    clock.now();
    r.delivering();
    r.resignedActive();
    ASSERT_TRUE(r.finish()) << r.error();
  }
  const std::string text = readAll(path);
  std::string many;
  for (size_t i = 0; i < InputRecorder::kReadingsPerLine; ++i) many += " 60.000";
  EXPECT_EQ(text, std::string(InputRecorder::kHeader) + "\n" + InputRecorder::kNote +
                      "\n"
                      "t0 origin 1766215380.123456\n"
                      "t0 clock 0.000 0.001\n"
                      "t1 activate\n"
                      "t1 clock 0.001" + many.substr(0, many.size() - 7) + "\n"
                      "t1 clock 60.000 60.000 60.000\n"
                      "t3 clock -2.500\n"
                      "t3 resign\n"
                      "#= ticks 4\n"
                      "#= frame 3 -\n");
  std::vector<ScriptEvent> ev;
  ScriptClock clock;
  std::string error;
  ASSERT_TRUE(HeadlessScript::load(path.string(), ev, error, &clock)) << error;
  EXPECT_EQ(clock.origin, origin);
  EXPECT_EQ(clock.readings.at(1).size(), InputRecorder::kReadingsPerLine + 3);
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[1].readsBefore, 1u) << "the reading after the cancel comes before the resign";
  EXPECT_EQ(ev[0].readsBefore, 0u) << "the activation's own reading follows it";
  EXPECT_EQ(clock.readings.at(3), (std::vector<Micros>{-2500}));
  std::filesystem::remove_all(dir);
}

TEST(InputRecorderSounds, EachHandBackIsWrittenAmongTheReadingsWhereItCameAndAfterTheEventItCameIn) {
  const auto dir = freshFolder("plim-sounds-");
  const auto path = dir / "r.replay";
  long long tick = 0;
  const Micros origin = 1766215380000000LL - kUnix2001;
  HeadlessClock machine(origin);
  {
    InputRecorder r(path.string(), [&] { return tick; });
    ASSERT_TRUE(r.ok()) << r.error();
    r.soundPlayed(1);  // before the recording says it holds them: no line
    r.startClock(origin);
    r.startSounds();
    r.startSounds();
    host::RecordingClock clock(machine, [&](Micros t) { r.clockRead(t); });
    tick = 2;
    machine.advance(120000);
    clock.now();
    r.soundPlayed(1);
    clock.now();
    tick = 3;
    r.delivering();
    clock.now();
    r.soundPlayed(2);  // handed back inside the touch's handling (a nested pass)
    clock.now();
    r.touched(host::TouchPhase::Began, {host::TouchPoint{5, 6}});
    ASSERT_TRUE(r.finish()) << r.error();
  }
  const std::string text = readAll(path);
  EXPECT_EQ(text, std::string(InputRecorder::kHeader) + "\n" + InputRecorder::kNote +
                      "\n"
                      "t0 origin 1766215380.000000\n"
                      "t0 sounds\n"
                      "t2 clock 120.000\n"
                      "t2 played 1\n"
                      "t2 clock 120.000\n"
                      "t3 press 5 6\n"
                      "t3 clock 120.000\n"
                      "t3 played 2\n"
                      "t3 clock 120.000\n"
                      "#= ticks 4\n"
                      "#= frame 3 -\n");
  std::vector<ScriptEvent> ev;
  ScriptClock clock;
  std::string error;
  ASSERT_TRUE(HeadlessScript::load(path.string(), ev, error, &clock)) << error;
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].kind, ScriptEvent::Played);
  EXPECT_EQ(ev[0].readsBefore, 1u);
  EXPECT_EQ(ev[1].kind, ScriptEvent::Press);
  EXPECT_EQ(ev[2].kind, ScriptEvent::Played);
  EXPECT_EQ(ev[2].readsBefore, 1u);
  std::filesystem::remove_all(dir);
}

TEST(HeadlessRunLoopPacer, DeliversBetweenWhatWasPostedAndEachTimerAndBeforeTimeMovesOn) {
  HeadlessClock clock(0);
  host::headless::HeadlessRunLoop loop(clock);
  std::vector<std::string> log;
  int ticks = 0;
  loop.addTimer(10, 10, [&] {
    log.push_back("tick " + std::to_string(++ticks));
    loop.post([&, n = ticks] { log.push_back("posted " + std::to_string(n)); });
  });
  // Due with the first tick: paced, the two fire one at a time.
  loop.addTimer(10, 0, [&] { log.push_back("other"); });
  int delivered = 0;
  loop.setPacer([&](bool idle) {
    if (idle) {
      log.push_back("idle at " + std::to_string(clock.now()));
      return false;
    }
    if (delivered >= ticks) return false;
    log.push_back("event after " + std::to_string(++delivered));
    loop.post([&] { log.push_back("event's post"); });
    return true;
  });
  loop.runUntil([&] { return ticks >= 2; }, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"idle at 0", "tick 1", "posted 1", "event after 1", "event's post",
                                           "other", "idle at 10", "tick 2", "posted 2", "event after 2",
                                           "event's post"}));
}

TEST(HeadlessRunLoopPacer, ANestedPassAsksTheNestedPacerBetweenItsPostsAndItsTimers) {
  HeadlessClock clock(0);
  host::headless::HeadlessRunLoop loop(clock);
  std::vector<std::string> log;
  loop.addTimer(10, 0, [&] { log.push_back("timer"); });
  loop.setNestedPacer([&] { log.push_back("nested pacer"); });
  loop.setPacer([&](bool) { return false; });
  loop.addTimer(5, 0, [&] {
    log.push_back("outer");
    loop.post([&] { log.push_back("posted"); });
    clock.set(10);
    loop.runPass();  // as a sound's start runs one
    log.push_back("outer ends");
  });
  loop.runUntil([&] { return log.size() >= 5; }, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "posted", "nested pacer", "timer", "outer ends"}));
}

TEST(ScriptClockPacing, AnEventWaitsForTheReadingsBeforeItOrForTheTimeOfTheOneAfterIt) {
  ScriptClock clock;
  clock.hasOrigin = true;
  clock.origin = 1000000;
  clock.readings[5] = {300000, 301000, 400000};
  clock.readings[7] = {420000};
  ScriptEvent e;
  e.tick = 5;
  e.readsBefore = 2;  // between 301 and 400 ms
  ScriptEvent last = e;
  last.readsBefore = 3;  // after tick 5's readings: before 420 ms
  struct Case {
    const ScriptEvent& event;
    long long tick;
    size_t given;
    bool idle;
    Micros nextFire;
    bool due;
  } cases[] = {
      {e, 4, 3, true, -1, false},         // its tick has not run
      {e, 5, 2, false, 1300000, true},    // the readings before it made
      {e, 5, 1, false, 1300000, false},   // one still to come: the timer first
      {e, 5, 1, true, 1300000, false},    // idle, a timer due before 400 ms comes first
      {e, 5, 1, true, 1400000, false},    // ... also one at 400 ms
      {e, 5, 1, true, 1400001, true},     // nothing due before it: now
      {e, 5, 1, true, -1, true},          // nothing due at all: now
      {e, 6, 0, false, 1300000, true},    // late: at once
      {last, 5, 3, false, 1300000, true},
      {last, 5, 2, true, 1420000, false},
      {last, 5, 2, true, 1420001, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HeadlessScript::eventDue(c.event, clock, c.tick, c.given, c.idle, c.nextFire), c.due)
        << "reads before " << c.event.readsBefore << ", tick " << c.tick << ", given " << c.given << ", idle "
        << c.idle << ", next " << c.nextFire;
  }
  // Past the last reading of the recording, idle is enough.
  clock.readings.erase(7);
  EXPECT_TRUE(HeadlessScript::eventDue(last, clock, 5, 0, true, 5000000));
}

}  // namespace
