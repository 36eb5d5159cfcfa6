// What an option may write over: a new file, an empty one, or one that
// wholly holds what that option writes, judged on the file's bytes; the
// same rule again on the file as it is put in place, which replaces only
// the file it judged; and what a killed run left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "InputRecorder.h"
#include "Outputs.h"
#include "host/Checksum.h"
#include "host/Folder.h"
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
      // When the sound device finished each piece of a sound.
      {OutputKind::Recording, header + "t0 sounds\nt4 played 1\nt9 played 12\nt9 fade\n", true},
      {OutputKind::Recording, header + "t9 fade 2\n", false},
      {OutputKind::Recording, header + "t0 sounds 1\n", false},
      {OutputKind::Recording, header + "t4 played\n", false},
      {OutputKind::Recording, header + "t4 played 1 2\n", false},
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
  const std::string aboveLargest = std::to_string(test_support::largestProcessId() + 1);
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
      // Not as this build writes the name: no run's, whatever its number says.
      {".r.replay.plim-tmp.0" + gone + ".iiiiii", "", false},
      {".r.replay.plim-tmp." + aboveLargest + ".jjjjjj", "", false},
      {".r.replay.plim-tmp." + gone + ".k-k.kk", "", false},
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

// Every step of an output is made on the folder opened at its beginning:
// FILE's folder named anew during the run (a link to one folder when the
// run begins, another folder at its end) gets nothing, and what is made is
// never handed to whoever owns the folder the name leads to later.
TEST_F(OutputsTest, AnOutputIsPlacedInTheFolderItBeganIn) {
  const fs::path first = dir / "first", later = dir / "later";
  fs::create_directories(first);
  fs::create_directories(later);
  const bool root = ::geteuid() == 0;
  // Root's own folder at the start; as root, the folder the name leads to
  // at the end is another user's.
  if (root) {
    ASSERT_EQ(::chown(later.c_str(), test_support::kNobody, test_support::kNogroup), 0);
  }
  fs::create_directory_symlink(first, dir / "out");
  struct Case {
    std::string name;
    OutputKind kind;
    std::string bytes;
    bool earlier;
  } cases[] = {{"sums", OutputKind::Checksums, "4 00000000\n", false},
               {"again", OutputKind::Checksums, "5 00000000\n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.earlier) std::ofstream(first / c.name) << "3 0123abcd\n";
    if (c.earlier) std::ofstream(later / c.name) << "3 0123abcd\n";
    OutputWriter out;
    ASSERT_TRUE(out.begin((dir / "out" / c.name).string(), c.kind)) << out.error();
    ASSERT_TRUE(out.write(c.bytes.data(), c.bytes.size()));
    fs::remove(dir / "out");
    fs::create_directory_symlink(later, dir / "out");
    EXPECT_TRUE(out.commit()) << out.error();
    fs::remove(dir / "out");
    fs::create_directory_symlink(first, dir / "out");
    EXPECT_EQ(read((first / c.name).string()), c.bytes);
    EXPECT_EQ(read((later / c.name).string()), c.earlier ? "3 0123abcd\n" : "");
    struct stat st {};
    ASSERT_EQ(::stat((first / c.name).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid()) << "what root made in its own folder was given away";
  }
  EXPECT_EQ(namesIn(first), "again sums ");
  EXPECT_EQ(namesIn(later), "again ");
}

// Root's run in another user's folder acts with that user's rights and no
// more: an earlier file there that the user could not read (root's, put
// there by root) is neither read nor replaced, and what is made is theirs
// without being given away.
TEST_F(OutputsTest, RootActsInAnotherUsersFolderAsThatUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: it is about what root does in another user's folder";
  ASSERT_EQ(::chown(dir.c_str(), test_support::kNobody, test_support::kNogroup), 0);
  const std::string roots = file("roots", "3 0123abcd\n");
  ASSERT_EQ(::chmod(roots.c_str(), 0600), 0);
  const std::string error = writeOutput(roots, OutputKind::Checksums, "4 00000000\n");
  EXPECT_NE(error.find("it cannot be read to see what it holds (Permission denied)"), std::string::npos) << error;
  EXPECT_EQ(read(roots), "3 0123abcd\n");
  struct stat st {};
  ASSERT_EQ(::stat(roots.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  // The check before the run says the same.
  EXPECT_NE(outputProblem(roots, OutputKind::Checksums).find("(Permission denied)"), std::string::npos);
  const std::string fresh = (dir / "fresh").string();
  ASSERT_EQ(writeOutput(fresh, OutputKind::Checksums, "4 00000000\n"), "");
  ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, test_support::kNobody);
  EXPECT_EQ(namesIn(dir), "fresh roots ");
}

// Should the names move again while what came is given its name back (the
// earlier file then under the temporary's name), nothing but the run's own
// file is removed, and the line says where the earlier file is.
TEST_F(OutputsTest, GivingTheNameBackRemovesOnlyTheRunsOwnFile) {
  const std::string sums = file("sums", "3 0123abcd\n");
  const std::string mine = file("mine", "my precious notes\n");
  auto swap = [&](const std::string&) {
    EXPECT_EQ(::renameat2(AT_FDCWD, sums.c_str(), AT_FDCWD, mine.c_str(), RENAME_EXCHANGE), 0);
  };
  OutputWriter::beforePlacing = swap;
  OutputWriter::beforeSwappingBack = swap;
  const std::string error = writeOutput(sums, OutputKind::Checksums, "4 00000000\n");
  OutputWriter::beforePlacing = nullptr;
  OutputWriter::beforeSwappingBack = nullptr;
  EXPECT_NE(error.find("the earlier file came under the temporary name; it is kept as it is as " + dir.string() +
                       "/sums.kept"),
            std::string::npos)
      << error;
  std::string all;
  for (const auto& e : fs::directory_iterator(dir)) all += read(e.path().string());
  EXPECT_NE(all.find("3 0123abcd\n"), std::string::npos) << "the earlier file is gone";
  EXPECT_NE(all.find("my precious notes\n"), std::string::npos) << "the player's file is gone";
  // Swapped back once only: the run's own file is found and removed.
  for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
  file("sums", "3 0123abcd\n");
  file("mine", "my precious notes\n");
  OutputWriter::beforePlacing = swap;
  const std::string once = writeOutput(sums, OutputKind::Checksums, "4 00000000\n");
  OutputWriter::beforePlacing = nullptr;
  EXPECT_NE(once.find("something took its name during the run; it is kept as it is"), std::string::npos) << once;
  EXPECT_EQ(namesIn(dir), "mine sums ");
  EXPECT_EQ(read(mine), "3 0123abcd\n");
}

// What the line says is kept is where no later run's tidy takes it, under
// the name the line gives: the earlier file that came under the temporary's
// name while the name was given back, once the run that kept it has ended;
// and a second such file gets a name of its own beside the first.
TEST_F(OutputsTest, WhatTheLineSaysIsKeptNoLaterTidyTakes) {
  const std::string sums = file("sums", "3 0123abcd\n");
  const std::string mine = file("mine", "my precious notes\n");
  // Each in a run of its own that ends, as the player's next run finds it.
  auto keptByARun = [&] {
    int ends[2];
    if (::pipe(ends) != 0) return std::string("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ends[0]);
      auto swap = [&](const std::string&) {
        ::renameat2(AT_FDCWD, sums.c_str(), AT_FDCWD, mine.c_str(), RENAME_EXCHANGE);
      };
      OutputWriter::beforePlacing = swap;
      OutputWriter::beforeSwappingBack = swap;
      const std::string error = writeOutput(sums, OutputKind::Checksums, "4 00000000\n");
      if (::write(ends[1], error.data(), error.size()) < 0) ::_exit(1);
      ::_exit(0);
    }
    ::close(ends[1]);
    std::string error;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) error.append(buffer, static_cast<std::size_t>(n));
    ::close(ends[0]);
    ::waitpid(child, nullptr, 0);
    return error;
  };
  const std::string marker = "the earlier file came under the temporary name; it is kept as it is as ";
  const std::string first = keptByARun();
  ASSERT_NE(first.find(marker), std::string::npos) << first;
  const std::string kept = first.substr(first.find(marker) + marker.size());
  EXPECT_EQ(kept, (dir / "sums.kept").string());
  clearStaleTemporaries(sums, OutputKind::Checksums);
  EXPECT_EQ(read(kept), "3 0123abcd\n");
  EXPECT_EQ(namesIn(dir), "mine sums sums.kept ");
  // The names as they were, and again.
  fs::rename(dir / "sums", dir / "mine");
  file("sums", "3 0123abcd\n");
  const std::string second = keptByARun();
  ASSERT_NE(second.find(marker), std::string::npos) << second;
  EXPECT_EQ(second.substr(second.find(marker) + marker.size()), (dir / "sums.kept-2").string());
  clearStaleTemporaries(sums, OutputKind::Checksums);
  EXPECT_EQ(namesIn(dir), "mine sums sums.kept sums.kept-2 ");
  EXPECT_EQ(read((dir / "sums.kept-2").string()), "3 0123abcd\n");
}

// Each output is on disk before it takes its name, and its folder after.
struct Synced {
  dev_t dev;
  ino_t ino;
  bool folder;
};
std::vector<Synced>* gSynced = nullptr;

}  // namespace

// Every fsync of this test program is seen here before it is made.
extern "C" int fsync(int fd) {
  struct stat st {};
  if (gSynced && ::fstat(fd, &st) == 0) gSynced->push_back({st.st_dev, st.st_ino, S_ISDIR(st.st_mode)});
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

TEST_F(OutputsTest, AnOutputIsFlushedBeforeItsRenameAndItsFolderAfter) {
  for (bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "over an earlier file" : "a new name");
    const std::string path = (dir / (earlier ? "again" : "sums")).string();
    if (earlier) file("again", "3 0123abcd\n");
    std::vector<Synced> synced;
    gSynced = &synced;
    bool fileSynced = false;
    OutputWriter::beforePlacing = [&](const std::string&) {
      for (const fs::path& e : fs::directory_iterator(dir)) {
        struct stat st {};
        if (e.filename().string().find(".plim-tmp.") == std::string::npos || ::stat(e.c_str(), &st) != 0) continue;
        for (const Synced& s : synced) fileSynced = fileSynced || (s.dev == st.st_dev && s.ino == st.st_ino);
      }
      synced.clear();
    };
    const std::string error = writeOutput(path, OutputKind::Checksums, "4 00000000\n");
    OutputWriter::beforePlacing = nullptr;
    gSynced = nullptr;
    ASSERT_EQ(error, "");
    EXPECT_TRUE(fileSynced) << "the file was not flushed before its rename";
    struct stat folder {};
    ASSERT_EQ(::stat(dir.c_str(), &folder), 0);
    EXPECT_TRUE(std::any_of(synced.begin(), synced.end(), [&](const Synced& s) {
      return s.folder && s.dev == folder.st_dev && s.ino == folder.st_ino;
    })) << "the folder was not flushed after the rename";
  }
}

// No picture of ours is larger than a frame's can be: a whole PNG beyond
// that is refused at once as none, and a check asked to stop ends.
TEST_F(OutputsTest, APictureLargerThanAFramesIsNoneAndAStopEndsTheCheck) {
  auto chunk = [](const char* type, const std::string& data) {
    std::string c;
    for (int shift = 24; shift >= 0; shift -= 8) c += static_cast<char>(data.size() >> shift);
    const std::string body = type + data;
    c += body;
    const std::uint32_t crc = host::crc32Update(0, reinterpret_cast<const unsigned char*>(body.data()), body.size());
    for (int shift = 24; shift >= 0; shift -= 8) c += static_cast<char>(crc >> shift);
    return c;
  };
  const std::string header = std::string("\x00\x00\x01\x40\x00\x00\x01\xe0\x08\x02\x00\x00\x00", 13);
  const std::string small = "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", std::string(1000, '\0')) + chunk("IEND", "");
  const std::string large =
      "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", std::string(4 << 20, '\0')) + chunk("IEND", "");
  EXPECT_EQ(outputProblem(file("frame-000001.png", small), OutputKind::Picture), "");
  EXPECT_NE(outputProblem(file("frame-000002.png", large), OutputKind::Picture).find("holds something other than a PNG"),
            std::string::npos);
  host::setStopAsked([] { return true; });
  const std::string stopped = outputProblem(file("rec", std::string(InputRecorder::kHeader) + "\n"), OutputKind::Recording);
  host::setStopAsked(nullptr);
  EXPECT_NE(stopped.find("(Interrupted system call)"), std::string::npos) << stopped;
}

// The process ending at once (the display lost while the window is made)
// takes the temporaries of its outputs with it.
TEST_F(OutputsTest, EndingAtOnceRemovesTheTemporaries) {
  OutputWriter out;
  ASSERT_TRUE(out.begin((dir / "rec").string(), OutputKind::Recording)) << out.error();
  ASSERT_NE(namesIn(dir).find(".rec.plim-tmp."), std::string::npos);
  host::endingAtOnce();
  EXPECT_EQ(namesIn(dir), "");
}

}  // namespace
