// What an option may write over: a new file, an empty one, or one that
// wholly holds what that option writes, judged on the file's bytes; the
// same rule again on the file as it is put in place, which replaces only
// the file it judged; and what a killed run left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "InputRecorder.h"
#include "Outputs.h"
#include "host/PngWriter.h"
#include "support/AsUser.h"

namespace {

namespace fs = std::filesystem;

class OutputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("plim-outputs-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string file(const std::string& name, const std::string& bytes) {
    const fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path dir;
};

// Writes BYTES to FILE as an option does; the error, or "" once in place.
std::string writeOutput(const std::string& path, OutputKind kind, const std::string& bytes) {
  OutputWriter out;
  if (!out.begin(path, kind) || !out.write(bytes.data(), bytes.size()) || !out.commit()) return out.error();
  return "";
}

// The names in the folder, hidden ones too.
std::string namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string all;
  for (const std::string& n : names) all += n + " ";
  return all;
}

TEST_F(OutputsTest, AFileIsReplacedOnlyWhenItWhollyHoldsWhatTheOptionWrites) {
  const std::string header = std::string(InputRecorder::kHeader) + "\n" + InputRecorder::kNote + "\n";
  const std::string recording = header + "t0 tilt 0 0 -1\nt3 press 295.5 -1e-07\nt4 activate\n#= ticks 5\n#= frame 4 -\n";
  const std::uint32_t pixels[6] = {0xff0000, 0x00ff00, 0x0000ff, 0, 0xffffff, 0x123456};
  const std::vector<unsigned char> encoded = host::encodePng(pixels, 3, 2);
  const std::string png(encoded.begin(), encoded.end());
  std::string badCrc = png;
  badCrc[30] ^= 1;  // in the header chunk's CRC
  struct Case {
    OutputKind kind;
    std::string bytes;
    bool mayWrite;
  } cases[] = {
      {OutputKind::Checksums, "", true},
      {OutputKind::Checksums, "0 0123abcd\n30 ffffffff\n", true},
      {OutputKind::Checksums, "7 00000000", true},  // the last line's newline missing
      {OutputKind::Checksums, "7 0000000A\n", false},
      {OutputKind::Checksums, "7 0000000\n", false},
      {OutputKind::Checksums, "7 000000000\n", false},
      {OutputKind::Checksums, "7 00000000 \n", false},
      {OutputKind::Checksums, "7  00000000\n", false},
      {OutputKind::Checksums, "7 -\n", false},
      {OutputKind::Checksums, "0 0123abcd\n\n", false},
      {OutputKind::Checksums, "-1 0123abcd\n", false},
      {OutputKind::Checksums, std::string("\0\0\x01", 3), false},  // a record store's head
      {OutputKind::Recording, recording, true},
      {OutputKind::Recording, header, true},
      {OutputKind::Recording, recording + "#= frame 4 0123abcd\n#= save -\n", true},  // filled in by the replay tool
      {OutputKind::Recording, header.substr(0, 20), false},
      {OutputKind::Recording, header + "my best run: keep\n", false},
      {OutputKind::Recording, recording + "# my notes\n", false},
      {OutputKind::Recording, header + "t3 press 1\n", false},
      {OutputKind::Recording, header + "t3 tap 1 1\n", false},
      {OutputKind::Recording, header + "t3 press 1 2 3\n", false},
      {OutputKind::Recording, header + "t3 press 1. 2\n", false},
      // The clock's readings a recording holds, and nothing like them.
      {OutputKind::Recording, header + "t0 origin 1766215380.123456\nt0 clock 0.000 -2.500 60.001\n", true},
      {OutputKind::Recording, header + "t0 clock\n", false},
      {OutputKind::Recording, header + "t0 clock 1 \n", false},
      {OutputKind::Recording, header + "t0 clock 1 my note\n", false},
      {OutputKind::Recording, header + "t0 origin 1 2\n", false},
      {OutputKind::Recording, "t1 tap 1 1\n", false},
      {OutputKind::Recording, "MIDlet-Name: plim\n", false},
      {OutputKind::Picture, png, true},
      {OutputKind::Picture, png.substr(0, 8) + "my notes\n", false},
      {OutputKind::Picture, png + "\n", false},
      {OutputKind::Picture, png.substr(0, png.size() - 1), false},
      {OutputKind::Picture, badCrc, false},
      {OutputKind::Picture, png.substr(0, 7), false},
      {OutputKind::Picture, "GIF89a", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = file("case-" + std::to_string(++n), c.bytes);
    SCOPED_TRACE("case " + std::to_string(n));
    const std::string problem = outputProblem(path, c.kind);
    EXPECT_EQ(problem.empty(), c.mayWrite) << problem;
    if (!c.mayWrite) {
      EXPECT_NE(problem.find("holds something other than"), std::string::npos) << problem;
    }
    // Putting the new file in place judges the same, and leaves a refused
    // file as it was.
    const std::string error = writeOutput(path, c.kind, c.kind == OutputKind::Picture ? png : "3 0123abcd\n");
    EXPECT_EQ(error.empty(), c.mayWrite) << error;
    if (c.mayWrite) {
      EXPECT_EQ(read(path), c.kind == OutputKind::Picture ? png : "3 0123abcd\n");
    } else {
      EXPECT_EQ(read(path), c.bytes);
      EXPECT_NE(error.find("holds something other than"), std::string::npos) << error;
    }
  }
  EXPECT_EQ(namesIn(dir).find(".plim-tmp."), std::string::npos) << "no temporary is left: " << namesIn(dir);
}

// Nothing at an output's name is written through: a link is refused, also
// to a file of the output's kind, and only the checksums follow one to a
// stream. A FIFO nobody reads fails at once instead of waiting.
TEST_F(OutputsTest, NoOutputIsWrittenThroughALink) {
  const std::string own = file("own", "3 0123abcd\n");
  const std::string link = (dir / "link").string();
  fs::create_symlink(own, link);
  for (OutputKind kind : {OutputKind::Checksums, OutputKind::Recording, OutputKind::Picture}) {
    EXPECT_NE(outputProblem(link, kind).find("is a link, not a regular file"), std::string::npos);
    EXPECT_NE(writeOutput(link, kind, "").find("it is now a link"), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read(own), "3 0123abcd\n");
  }
  const std::string null = (dir / "null").string();
  fs::create_symlink("/dev/null", null);
  EXPECT_EQ(outputProblem(null, OutputKind::Checksums), "");
  EXPECT_EQ(writeOutput(null, OutputKind::Checksums, "3 0123abcd\n"), "");
  EXPECT_NE(outputProblem(null, OutputKind::Picture), "");

  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(writeOutput(fifo, OutputKind::Checksums, ""), "cannot write " + fifo + ": it is a FIFO that nobody reads");
  EXPECT_NE(outputProblem(fifo, OutputKind::Picture).find("a FIFO, not a regular file"), std::string::npos);
  EXPECT_EQ(namesIn(dir), "fifo link null own ");
}

// What takes the name at the last moment, between the judging and the
// rename, is kept: a new name is taken only where nothing is, and an
// earlier file is replaced only while the name still holds that very file,
// even when what came is of the output's own kind.
TEST_F(OutputsTest, TheFinalStepReplacesOnlyTheFileItJudged) {
  const std::string header = std::string(InputRecorder::kHeader) + "\n";
  const std::string players = file("players", "my own text\n");
  const std::string other = file("other", header);
  struct Case {
    bool earlier;
    std::string arrives;  // put at the name right before the rename
  } cases[] = {{false, players}, {true, players}, {true, other}, {false, other}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("case " + std::to_string(++n));
    const std::string path = (dir / ("rec-" + std::to_string(n))).string();
    if (c.earlier) file("rec-" + std::to_string(n), header);
    const std::string arrived = read(c.arrives);
    fs::copy_file(c.arrives, dir / "arriving");
    OutputWriter::beforePlacing = [&](const std::string& at) {
      EXPECT_EQ(::rename((dir / "arriving").c_str(), at.c_str()), 0);
    };
    const std::string error = writeOutput(path, OutputKind::Recording, header + "t1 activate\n");
    OutputWriter::beforePlacing = nullptr;
    EXPECT_NE(error.find("something took its name during the run; it is kept as it is"), std::string::npos) << error;
    EXPECT_EQ(read(path), arrived);
  }
  EXPECT_EQ(namesIn(dir), "other players rec-1 rec-2 rec-3 rec-4 ");
}

// A replaced file keeps its mode, owner and group; where the new file
// cannot be given them, the old one stays. Without root, only the mode.
TEST_F(OutputsTest, AReplacedFileKeepsItsModeOwnerAndGroup) {
  const std::string sums = "3 0123abcd\n";
  const std::string path = file("sums", sums);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(path.c_str(), test_support::kNobody, test_support::kNogroup), 0);
  }
  ASSERT_EQ(writeOutput(path, OutputKind::Checksums, "4 00000000\n"), "");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (!root) return;
  EXPECT_EQ(st.st_uid, test_support::kNobody);
  EXPECT_EQ(st.st_gid, test_support::kNogroup);
  // Nobody, who may write in the folder, cannot give root's file back to
  // root: it is left as it was, and so is a file nobody owns (new name).
  const std::string roots = file("roots", sums);
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  const auto error = test_support::asUser(test_support::kNobody, test_support::kNogroup, [&] {
    return writeOutput(roots, OutputKind::Checksums, "4 00000000\n") + "|" +
           writeOutput((dir / "fresh").string(), OutputKind::Checksums, "4 00000000\n");
  });
  if (!error) GTEST_SKIP() << "cannot run as nobody here";
  const std::string owner = test_support::userNamed(0) + ":" + test_support::groupNamed(0);
  EXPECT_NE(error->find("it is owned by " + owner + ", an owner and group the new file cannot be given"),
            std::string::npos)
      << *error;
  EXPECT_EQ(error->substr(error->find('|')), "|");
  EXPECT_EQ(read(roots), sums);
  ASSERT_EQ(::stat((dir / "fresh").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, test_support::kNobody);
  EXPECT_EQ(namesIn(dir).find(".plim-tmp."), std::string::npos) << namesIn(dir);
}

// Root's new output in another user's folder is that user's, as the save
// is: a root run must not leave a player's folder holding files they
// cannot replace.
TEST_F(OutputsTest, RootsNewOutputInAnotherUsersFolderIsTheirs) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  ASSERT_EQ(::chown(dir.c_str(), test_support::kNobody, test_support::kNogroup), 0);
  const std::string path = (dir / "sums").string();
  ASSERT_EQ(writeOutput(path, OutputKind::Checksums, "4 00000000\n"), "");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, test_support::kNobody);
  EXPECT_EQ(st.st_gid, test_support::kNogroup);
}

// A write that fails, or an output dropped unfinished (a stopped run),
// leaves what was at the name byte for byte, every name of it, and no
// temporary.
TEST_F(OutputsTest, AnUnfinishedOutputLeavesTheEarlierFile) {
  const std::string sums = "3 0123abcd\n";
  const std::string path = file("sums", sums);
  ASSERT_EQ(::link(path.c_str(), (dir / "hard").c_str()), 0);
  {
    OutputWriter out;
    ASSERT_TRUE(out.begin(path, OutputKind::Checksums)) << out.error();
    ASSERT_TRUE(out.write("4 00000000\n", 11));
  }
  EXPECT_EQ(read(path), sums);
  EXPECT_EQ(read((dir / "hard").string()), sums);
  EXPECT_EQ(namesIn(dir), "hard sums ");
}

// What a killed run left of its temporaries goes with the next run: a
// file of ours, of the temporaries' names, whose maker is gone and which
// nobody holds, empty or the beginning of the output's kind. Nothing else.
TEST_F(OutputsTest, AKilledRunsTemporariesAreClearedAndNothingElse) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::string gone = std::to_string(child);
  const std::string live = std::to_string(::getpid());
  const std::string begun = std::string(InputRecorder::kHeader) + "\nt3 pre";
  struct Case {
    std::string name, bytes;
    bool cleared;
  } cases[] = {
      {".r.replay.plim-tmp." + gone + ".aaaaaa", "", true},
      {".r.replay.plim-tmp." + gone + ".bbbbbb", begun, true},
      {".r.replay.plim-tmp." + live + ".cccccc", "", false},          // its maker still runs
      {".r.replay.plim-tmp." + gone + ".dddddd", "my notes\n", false},  // not what a recording begins with
      {".other.plim-tmp." + gone + ".eeeeee", "", false},             // another output's
      {".r.replay.plim-tmp." + gone + ".ffffff", "", false},          // held open and locked
      {".r.replay.plim-tmp." + gone + ".gggggg", "", false},          // another user's (with root)
      {".r.replay.plim-tmp." + gone, "", false},
      {"r.replay.plim-tmp." + gone + ".hhhhhh", "", false},
  };
  for (const Case& c : cases) file(c.name, c.bytes);
  const int held = ::open((dir / cases[5].name).c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown((dir / cases[6].name).c_str(), test_support::kNobody, test_support::kNogroup), 0);
  }
  fs::create_symlink(dir / cases[0].name, dir / (".r.replay.plim-tmp." + gone + ".linkkk"));
  clearStaleTemporaries((dir / "r.replay").string(), OutputKind::Recording);
  ::close(held);
  for (const Case& c : cases) {
    if (c.name == cases[6].name && !root) continue;
    EXPECT_EQ(fs::exists(dir / c.name), !c.cleared) << c.name;
  }
  EXPECT_TRUE(fs::is_symlink(dir / (".r.replay.plim-tmp." + gone + ".linkkk")));
}

// The save's own files are never an output, even empty or not there yet.
TEST_F(OutputsTest, NoneOfTheSavesFilesIsAnOutput) {
  const fs::path data = dir / "data";
  fs::create_directories(data);
  const std::string save = (data / "plimgd.rs").string();
  std::ofstream(save).close();  // empty, which any other file may be
  ASSERT_EQ(::link(save.c_str(), (dir / "hard").c_str()), 0);
  for (const std::string& path : {save, (dir / "hard").string(), (data / "plimgd.rs.tmp-1").string()}) {
    for (OutputKind kind : {OutputKind::Checksums, OutputKind::Recording, OutputKind::Picture}) {
      EXPECT_NE(outputProblem(path, kind, data.string(), "plimgd"), "") << path;
    }
  }
  EXPECT_EQ(outputProblem((data / "mine.txt").string(), OutputKind::Checksums, data.string(), "plimgd"), "");
}

}  // namespace
