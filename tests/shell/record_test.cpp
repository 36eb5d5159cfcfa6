// Recording the player's input: the game run headless over the built bundle
// with the recorder watching, the recording read back as a script, and the
// recording played back giving the same frames as the input it recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <fstream>
#include <sstream>
#include <string>

#include "InputRecorder.h"
#include "PlimProgram.h"
#include "defaultpkg/AppQELplim.h"
#include "program/TheGame.h"
#include "host/headless/HeadlessScript.h"

using defaultpkg::AppQELplim;
using host::headless::HeadlessScript;
using host::headless::ScriptEvent;

namespace {

std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = theGame();
    dir = std::filesystem::temp_directory_path() / ("plim-record-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    bundle = std::string(PLIM_BUILD_DIR) + "/bundle";
    if (!std::filesystem::exists(bundle + "/db")) GTEST_SKIP() << "the bundle is not built";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Runs a script for `ticks`; the checksums of the chosen frames, and the
  // recording when one is asked for.
  std::string run(const std::string& script, long long ticks, const std::set<long long>& frames,
                  const std::string& recordTo = "", bool withSounds = false) {
    PlimOptions o;
    o.headless = true;
    o.bundleDir = bundle;
    o.script = (dir / "in.script").string();
    std::ofstream(o.script) << script;
    o.ticks = ticks;
    o.frameAt = frames;
    o.checksumsPath = (dir / "sums").string();
    AppQELplim::tickNumber = 0;
    AppQELplim::_applicationSuperState = 0;
    std::unique_ptr<InputRecorder> input;
    if (!recordTo.empty()) input = std::make_unique<InputRecorder>(recordTo, game.tickNumber);
    if (input && withSounds) input->startSounds();
    EXPECT_EQ(runHeadless(o, game, input.get()), 0);
    return readAll(dir / "sums");
  }

  PlimGame game;
  std::filesystem::path dir;
  std::string bundle;
};

// Yes to sound and no to tilt control (the main menu), then into the play
// menu: touches between ticks, a tap, fractional points and tilt samples.
const char* const kPlay =
    "t174 press 20 462\n"
    "t176 release 20 462\n"
    "10600 tilt 0.25 -0.125 -0.96\n"
    "10610 tilt 0.3333 0 -0.94\n"
    "t182 press 295.5 462.25\n"
    "10960 move 296 462\n"
    "t184 release 296 462\n"
    "t200 tap 5 5\n"
    "t207 press 160 212\n"
    "t209 release 160 212\n";

TEST_F(RecordTest, TheRecordingReadsBackAsTheInputBetweenTheSameTicks) {
  const auto path = dir / "game.replay";
  run(kPlay, 230, {220}, path.string());
  std::vector<ScriptEvent> played, recorded;
  std::string error;
  ASSERT_TRUE(HeadlessScript::parse(kPlay, played, error)) << error;
  ASSERT_TRUE(HeadlessScript::load(path.string(), recorded, error)) << error;

  // A tap is recorded as what the game got: a press and a release.
  std::vector<ScriptEvent> expected;
  for (ScriptEvent e : played) {
    if (e.kind == ScriptEvent::Tap) {
      e.kind = ScriptEvent::Press;
      expected.push_back(e);
      e.kind = ScriptEvent::Release;
    }
    expected.push_back(e);
  }
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ(recorded.back().kind, ScriptEvent::Terminate) << "the run's end is recorded";
  recorded.pop_back();
  ASSERT_EQ(recorded.size(), expected.size()) << readAll(path);
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("event " + std::to_string(i));
    EXPECT_EQ(recorded[i].kind, expected[i].kind);
    EXPECT_EQ(recorded[i].x, expected[i].x);
    EXPECT_EQ(recorded[i].y, expected[i].y);
    EXPECT_EQ(recorded[i].z, expected[i].z);
    // t<N> is the middle of the tick interval the event arrived in.
    EXPECT_EQ(recorded[i].at / HeadlessScript::kTick, expected[i].at / HeadlessScript::kTick);
  }
  const std::string text = readAll(path);
  EXPECT_NE(text.find("\n#= ticks 231\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n#= frame 230 -\n"), std::string::npos) << text;
}

TEST_F(RecordTest, ARecordingPlayedBackShowsTheFramesOfTheRunItRecorded) {
  const auto path = dir / "game.replay";
  const std::set<long long> frames{173, 181, 190, 206, 225};
  const std::string original = run(kPlay, 230, frames, path.string());
  ASSERT_EQ(std::count(original.begin(), original.end(), '\n'), 5) << original;
  const std::string replayed = run(readAll(path), 230, frames);
  EXPECT_EQ(replayed, original);
  // The menus moved: a run without the input differs.
  EXPECT_NE(run("", 230, frames), original);
}

TEST_F(RecordTest, TheRecordingHoldsTheClockAndPlaysByItAndOneWithoutItStillPlays) {
  const auto path = dir / "game.replay";
  const std::set<long long> frames{173, 190, 225};
  const std::string original = run(kPlay, 230, frames, path.string());
  const std::string text = readAll(path);
  std::vector<ScriptEvent> events;
  host::headless::ScriptClock clock;
  std::string error;
  ASSERT_TRUE(HeadlessScript::parse(text, events, error, &clock)) << error;
  ASSERT_TRUE(clock.hasOrigin) << text;
  // Headless, every tick's first reading is its date on the 60 ms grid.
  ASSERT_TRUE(clock.readings.count(100)) << text;
  EXPECT_EQ(clock.readings.at(100).front(), 100 * HeadlessScript::kTick);
  EXPECT_EQ(run(text, 230, frames), original);

  // Recorded again while it plays, it gives back the same readings.
  const auto again = dir / "again.replay";
  run(text, 230, frames, again.string());
  host::headless::ScriptClock clockAgain;
  std::vector<ScriptEvent> eventsAgain;
  ASSERT_TRUE(HeadlessScript::load(again.string(), eventsAgain, error, &clockAgain)) << error;
  EXPECT_EQ(clockAgain.origin, clock.origin);
  EXPECT_EQ(clockAgain.readings, clock.readings);

  // An older recording, without them, replays as before.
  std::istringstream lines(text);
  std::string older;
  for (std::string l; std::getline(lines, l);) {
    if (l.find(" clock ") == std::string::npos && l.find(" origin ") == std::string::npos) older += l + "\n";
  }
  EXPECT_EQ(run(older, 230, frames), original);
}

TEST_F(RecordTest, SoundsEndAndFadeInTheReplayWhereTheRecordedRunHadThem) {
  // Yes to sound, no to tilt control, play, revolution, and into the first
  // level, the focus lost and back twice on the way: sounds play, end and
  // fade out and in.
  std::string taps;
  for (int t : {163, 174, 218, 227, 272, 303}) {
    const char* at = t == 174 ? "295 462" : t == 218 ? "160 212" : t == 227 ? "160 300" : "20 462";
    taps += "t" + std::to_string(t) + " press " + at + "\nt" + std::to_string(t + 2) + " release " + at + "\n";
  }
  taps += "t240 resign\nt246 activate\nt310 resign\nt312 activate\n";
  const std::set<long long> frames{230, 250, 275, 300, 330};
  const auto path = dir / "heard.replay";
  const std::string original = run(taps, 340, frames, path.string(), true);
  const std::string text = readAll(path);
  ASSERT_NE(text.find("\nt0 sounds\n"), std::string::npos) << text;
  ASSERT_NE(text.find(" played "), std::string::npos) << text;
  ASSERT_NE(text.find(" fade\n"), std::string::npos) << text;
  // Played back, each sound ends and each fade steps where the recording
  // says: the same run, and recorded again the same ends and steps in the
  // same places.
  const auto again = dir / "again.replay";
  EXPECT_EQ(run(text, 340, frames, again.string()), original);
  auto soundLines = [](const std::string& all) {
    std::istringstream lines(all);
    std::string kept;
    for (std::string l; std::getline(lines, l);) {
      if (l.find(" played ") != std::string::npos || l.find(" fade") != std::string::npos ||
          l.find(" clock ") != std::string::npos) {
        kept += l + "\n";
      }
    }
    return kept;
  };
  EXPECT_EQ(soundLines(readAll(again)), soundLines(text));
  // Told ends and nothing else: a sound whose end never came plays on, and
  // its queue hands nothing back.
  std::istringstream lines(text);
  std::string unended;
  for (std::string l; std::getline(lines, l);) {
    if (l.find(" played ") == std::string::npos) unended += l + "\n";
  }
  const auto none = dir / "none.replay";
  run(unended, 340, frames, none.string());
  EXPECT_EQ(readAll(none).find(" played "), std::string::npos);
}

TEST_F(RecordTest, AFailedStartLeavesTheOldFileAndNoTemporaryOne) {
  const auto path = dir / "kept.replay";
  std::ofstream(path) << "t1 tap 1 1\n";
  {
    InputRecorder r((dir / "no-such-folder" / "x.replay").string(), [] { return 0LL; });
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error().find("no-such-folder"), std::string::npos) << r.error();
  }
  {
    // Dropped unfinished: the old recording stays as it was.
    InputRecorder r(path.string(), [] { return 3LL; });
    ASSERT_TRUE(r.ok()) << r.error();
    r.becameActive();
  }
  EXPECT_EQ(readAll(path), "t1 tap 1 1\n");
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1) << "no temporary file is left behind";
}

TEST(InputRecorderNumber, NumbersReadBackExactly) {
  for (double v : {0.0, 100.0, -5.5, 0.1, 1.0 / 3.0, -0.9682458365518543, 319.99999999999994, 1e-7}) {
    const std::string text = InputRecorder::number(v);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
    EXPECT_EQ(text.find(' '), std::string::npos);
  }
  EXPECT_EQ(InputRecorder::number(160.0), "160");
}

}  // namespace
