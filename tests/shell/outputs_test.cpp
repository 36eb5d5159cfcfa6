// What an option may write over: a new file, an empty one, or one that
// already holds what that option writes, judged on the file's bytes; and
// the same rule again on the file as it is opened.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "InputRecorder.h"
#include "Outputs.h"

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

TEST_F(OutputsTest, AFileIsWrittenOverOnlyWhenItHoldsWhatTheOptionWrites) {
  const std::string header = std::string(InputRecorder::kHeader) + "\n";
  const std::string png("\x89PNG\r\n\x1a\n", 8);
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
      {OutputKind::Checksums, "0 0123abcd\n\n", false},
      {OutputKind::Checksums, "-1 0123abcd\n", false},
      {OutputKind::Checksums, std::string("\0\0\x01", 3), false},  // a record store's head
      {OutputKind::Recording, header + "t3 press 1 2\n", true},
      {OutputKind::Recording, header, true},
      {OutputKind::Recording, header.substr(0, 20), false},
      {OutputKind::Recording, "t1 tap 1 1\n", false},
      {OutputKind::Recording, "MIDlet-Name: plim\n", false},
      {OutputKind::Picture, png + "IHDR", true},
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
    // Opening judges the same, and leaves a refused file as it was.
    bool created = true;
    std::string error;
    const int fd = openOutput(path, c.kind, created, error);
    EXPECT_EQ(fd >= 0, c.mayWrite) << error;
    EXPECT_FALSE(created);
    if (fd >= 0) {
      ::close(fd);
      EXPECT_EQ(read(path), "") << "an accepted file is emptied for the new bytes";
    } else {
      EXPECT_EQ(read(path), c.bytes);
    }
  }
}

// A name checked before the run may hold something else by the time it is
// written: the open judges what it opens, also behind a link, and a FIFO
// nobody reads fails at once instead of waiting.
TEST_F(OutputsTest, OpeningJudgesWhatItOpens) {
  const std::string save = file("save.rs", std::string("\0\0\x01\x02", 4));
  const std::string link = (dir / "link").string();
  fs::create_symlink(save, link);
  bool created = false;
  std::string error;
  EXPECT_EQ(openOutput(link, OutputKind::Checksums, created, error), -1);
  EXPECT_NE(error.find("holds something other than"), std::string::npos) << error;
  EXPECT_EQ(read(save), std::string("\0\0\x01\x02", 4));

  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(openOutput(fifo, OutputKind::Checksums, created, error), -1);
  EXPECT_EQ(error, "cannot write " + fifo + ": it is a FIFO that nobody reads");
  EXPECT_EQ(openOutput(fifo, OutputKind::Picture, created, error), -1);
  EXPECT_NE(error.find("a FIFO, not a regular file"), std::string::npos) << error;
  EXPECT_NE(outputProblem(link, OutputKind::Recording), "") << "a recording is never written through a link";

  const std::string fresh = (dir / "fresh").string();
  const int fd = openOutput(fresh, OutputKind::Picture, created, error);
  EXPECT_GE(fd, 0) << error;
  EXPECT_TRUE(created);
  if (fd >= 0) ::close(fd);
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
