// What the content compiler tells of faulty sources: a missing, empty or cut
// source file once by its name, a faulty line once, and source bytes quoted
// escaped.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "content/ContentFiles.h"
#include "contentc/Outfits.h"
#include "contentc/Bundle.h"
#include "contentc/Levels.h"
#include "contentc/SourceFile.h"

namespace {

namespace fs = std::filesystem;

// Whether the text holds a byte a terminal would take as a control or as
// part of no character.
bool holdsRawBytes(const std::string& text) {
  for (unsigned char b : text) {
    if (b < 0x20 || b >= 0x7F) return true;
  }
  return false;
}

// Every source the compiler reads, missing, emptied (comments kept, which
// hold nothing) or cut at half its lines: the first fault that makes the
// rest meaningless is told in one line that names the spoilt file, and no
// other file is blamed for it.
enum class Spoil { Missing, Empty, Half };

std::string spoilt(const std::string& text, Spoil how) {
  if (how == Spoil::Empty) {
    std::string comments;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line[0] == '#') comments += line + "\n";
    }
    return comments;
  }
  const auto lines = std::count(text.begin(), text.end(), '\n');
  std::size_t at = 0;
  for (long i = 0; i < lines / 2; ++i) at = text.find('\n', at) + 1;
  return text.substr(0, at);
}

// The content in DIR/content does not build, and the one line that says why
// stands at WHERE and says TOLD.
void expectToldOnce(const fs::path& dir, const std::string& where, const std::string& told) {
  std::vector<contentc::Diagnostic> diagnostics;
  EXPECT_FALSE(contentc::buildBundle((dir / "content").string(), (dir / "bundle").string(), diagnostics));
  std::string all;
  for (const auto& d : diagnostics) all += d.text() + "\n";
  ASSERT_EQ(diagnostics.size(), 1u) << all;
  EXPECT_EQ(diagnostics[0].where.file, where) << all;
  EXPECT_NE(diagnostics[0].message.find(told), std::string::npos) << all;
}

TEST(ContentDiagnostics, AMissingEmptyOrCutSourceIsToldOnceByItsName) {
  struct Case {
    const char* file;
    Spoil how;
    const char* told;  // in the one line, which names the file
  } cases[] = {
      {"commands.flow", Spoil::Missing, "the file is missing (it defines the commands)"},
      {"tables.flow", Spoil::Missing, "the file is missing (it defines the tables)"},
      {"viewflow.flow", Spoil::Missing, "the file is missing (it defines the views and junctions)"},
      {"plim.cfg", Spoil::Missing, "the file is missing (it defines the properties)"},
      {"fonts/fonts.txt", Spoil::Missing, "the file is missing (it defines the fonts)"},
      {"strings/en.txt", Spoil::Missing, "the file is missing (it defines the strings)"},
      {"art/outfits.art", Spoil::Missing, "the file is missing (it defines the outfits)"},
      {"sound/effects.sound", Spoil::Missing, "the file is missing (it defines the sound effects)"},
      {"sound", Spoil::Missing, "the folder is missing"},
      {"levels", Spoil::Missing, "the folder is missing"},
      {"commands.flow", Spoil::Empty, "the file is empty (it defines the commands)"},
      {"tables.flow", Spoil::Empty, "the file is empty (it defines the tables)"},
      {"viewflow.flow", Spoil::Empty, "the file is empty (it defines the views and junctions)"},
      {"plim.cfg", Spoil::Empty, "the file is empty (it defines the properties)"},
      {"fonts/fonts.txt", Spoil::Empty, "the file is empty (it defines the fonts)"},
      {"strings/en.txt", Spoil::Empty, "the file is empty (it defines the strings)"},
      {"art/outfits.art", Spoil::Empty, "the file is empty (it defines the outfits)"},
      {"sound/effects.sound", Spoil::Empty, "the file is empty (it defines the sound effects)"},
      {"sound/00-menu.song", Spoil::Empty, "the file is empty (it holds a song)"},
      {"levels/00-training.level", Spoil::Empty, "the file is empty (it holds a level)"},
      {"levels/16-sky-needle.level", Spoil::Empty, "the file is empty (it holds a level)"},
      {"commands.flow", Spoil::Half, "commands the views offer have no declaration (slot): "},
      {"tables.flow", Spoil::Half, " is not defined"},
      {"viewflow.flow", Spoil::Half, " of the 69 views are not defined: VIEW_"},
      {"fonts/fonts.txt", Spoil::Half, "fonts 0 to 12 are not defined"},
      {"strings/en.txt", Spoil::Half, "strings have no text: "},
      {"art/outfits.art", Spoil::Half, "outfits the game draws are missing: "},
      {"sound/effects.sound", Spoil::Half, "the game plays effects from slots "},
      {"sound/00-menu.song", Spoil::Half, "plays no pattern"},
      {"levels/08-grand-bazaar.level", Spoil::Half, "the level has no marker grid"},
  };
  const fs::path dir = fs::temp_directory_path() / ("plim-content-spoilt-" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.how == Spoil::Missing ? " missing" : c.how == Spoil::Empty ? " empty" : " cut short"));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(content_test::kContentDir, dir / "content", fs::copy_options::recursive);
    const fs::path file = dir / "content" / c.file;
    if (c.how == Spoil::Missing) {
      fs::remove_all(file);
    } else {
      const std::string text = spoilt(content_test::readText(file.string()), c.how);
      std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    expectToldOnce(dir, file.string(), c.told);
    EXPECT_FALSE(fs::exists(dir / "bundle"));
  }
  std::vector<contentc::Diagnostic> diagnostics;
  EXPECT_FALSE(contentc::buildBundle((dir / "none").string(), (dir / "bundle").string(), diagnostics));
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_EQ(diagnostics[0].text(), (dir / "none").string() + ": the content folder is missing");
  fs::remove_all(dir);
}

// A source that is no file to be read, or that starts with a byte-order
// mark: told once, as what it is, with the system's reason; a FIFO is never
// waited on (the build would hang here for ever).
TEST(ContentDiagnostics, ASourceThatIsNoPlainFileIsToldAsWhatItIs) {
  enum class Make { Folder, Fifo, Loop, FailingRead, Bom, Utf16Bom };
  struct Case {
    const char* file;
    Make make;
    const char* told;
    const char* where = nullptr;  // the line told, where it is not the file's
  } cases[] = {
      {"commands.flow", Make::Folder, "the source is a folder, not a file"},
      {"plim.cfg", Make::Folder, "the source is a folder, not a file"},
      {"levels/07-bell-arch.level", Make::Folder, "the source is a folder, not a file"},
      {"sound/06-district-1.song", Make::Folder, "the source is a folder, not a file"},
      {"viewflow.flow", Make::Fifo, "the source is a FIFO, not a regular file"},
      {"strings/en.txt", Make::Fifo, "the source is a FIFO, not a regular file"},
      {"levels/00-training.level", Make::Fifo, "the source is a FIFO, not a regular file"},
      {"sound/00-menu.song", Make::Fifo, "the source is a FIFO, not a regular file"},
      {"art/lock.svg", Make::Fifo, "the SVG file {dir}/art/lock.svg: the source is a FIFO, not a regular file",
       "art/outfits.art"},
      {"fonts/fonts.txt", Make::Loop, "cannot read the file: Too many levels of symbolic links"},
      {"tables.flow", Make::FailingRead, "cannot read the file: Input/output error"},
      {"art/outfits.art", Make::FailingRead, "cannot read the file: Input/output error"},
      {"commands.flow", Make::Bom, "the file starts with a byte-order mark (EF BB BF): save it as UTF-8 without one"},
      {"plim.cfg", Make::Bom, "the file starts with a byte-order mark (EF BB BF)"},
      {"levels/16-sky-needle.level", Make::Bom, "the file starts with a byte-order mark (EF BB BF)"},
      {"sound/effects.sound", Make::Bom, "the file starts with a byte-order mark (EF BB BF)"},
      {"strings/en.txt", Make::Utf16Bom, "the file starts with a byte-order mark (FF FE, UTF-16): save it as UTF-8"},
  };
  const fs::path dir = fs::temp_directory_path() / ("plim-content-kinds-" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " made " + std::to_string(static_cast<int>(c.make)));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(content_test::kContentDir, dir / "content", fs::copy_options::recursive);
    const fs::path file = dir / "content" / c.file;
    const std::string text = content_test::readText(file.string());
    fs::remove(file);
    switch (c.make) {
      case Make::Folder: fs::create_directory(file); break;
      case Make::Fifo: ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); break;
      case Make::Loop: fs::create_symlink(file.filename(), file); break;
      // A regular file whose every read fails with EIO (nothing is mapped at
      // its first offsets).
      case Make::FailingRead: fs::create_symlink("/proc/self/mem", file); break;
      case Make::Bom: std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF" << text; break;
      case Make::Utf16Bom: std::ofstream(file, std::ios::binary) << "\xFF\xFE" << text; break;
    }
    std::string told = c.told;
    if (std::size_t at = told.find("{dir}"); at != std::string::npos) told.replace(at, 5, (dir / "content").string());
    expectToldOnce(dir, (dir / "content" / (c.where ? c.where : c.file)).string(), told);
    EXPECT_FALSE(fs::exists(dir / "bundle"));
  }
  fs::remove_all(dir);
}

// A source its reader may not open is told with the system's reason. Root
// may open anything, so as root the file is read as nobody.
TEST(ContentDiagnostics, ASourceThatMayNotBeReadIsToldWhy) {
  const fs::path dir = fs::temp_directory_path() / ("plim-content-denied-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const fs::path file = dir / "commands.flow";
  std::ofstream(file) << "command CMD_OK COMMAND_SLOT_PRIMARY\n";
  fs::permissions(file, fs::perms::none);
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipe[0]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
    std::string text;
    const std::string why = contentc::readSource(file.string(), text);
    const bool written = ::write(pipe[1], why.data(), why.size()) == static_cast<ssize_t>(why.size());
    ::_exit(written && text.empty() ? 0 : 1);
  }
  ::close(pipe[1]);
  std::string why;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) why.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  fs::remove_all(dir);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "root, and no other user to read as";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(why, "cannot read the file: Permission denied");
}

// Sources cut elsewhere: all a level's tail held, in one line; a cut inside
// a range of outfits, once for the range and with what the art lacks.
TEST(ContentDiagnostics, ASourceCutShortIsToldInOneLine) {
  std::vector<contentc::Diagnostic> errors, warnings;
  contentc::compileLevel("cut.level", "level 5\n", errors, warnings);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text(),
            "cut.level:1: the level has no \"db\" line, no \"settings\" line, no tile grid and no marker grid");

  contentc::ArtOptions complete;
  complete.complete = true;
  const contentc::CompiledArt art = contentc::compileArt(
      {{"cut.art", "outfit 5 x\n  groups menu\n  size 4 4\n  cells 2\n  draw swatch\noutfit 73-80 range\n"}},
      complete);
  std::string all;
  for (const auto& d : art.diagnostics) all += d.text() + "\n";
  ASSERT_EQ(art.diagnostics.size(), 1u) << all;
  EXPECT_EQ(all.rfind("cut.art:6: the file ends inside outfits 73 to 80 (no size and no drawing), and ", 0), 0u)
      << all;
  EXPECT_NE(all.find(" outfits the game draws are missing: 0, 16 to 72, 81 to "), std::string::npos) << all;
}

// A level left out is told once, at the folder, by the block it held, not
// as a gap before every later block nor as a row of the level table.
TEST(ContentDiagnostics, AMissingLevelIsToldOnceByItsBlock) {
  const fs::path dir = fs::temp_directory_path() / ("plim-content-level-" + std::to_string(::getpid()));
  const struct {
    const char* file;
    const char* told;
  } cases[] = {
      {"00-training.level", "no level file holds block 0 "},
      {"08-grand-bazaar.level", "no level file holds block 8 "},
      {"16-sky-needle.level", "no level file holds block 16 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(content_test::kContentDir, dir / "content", fs::copy_options::recursive);
    fs::remove(dir / "content" / "levels" / c.file);
    expectToldOnce(dir, (dir / "content" / "levels").string(), c.told);
  }
  fs::remove_all(dir);
}

// Bytes that are no UTF-8 put into a line of the real outfits, a line that
// a range of nine outfits shares: one fault, its bytes written as \xNN.
TEST(ContentDiagnostics, BytesThatAreNoUtf8AreToldOnceAndEscaped) {
  std::vector<contentc::SourceText> sources;
  std::vector<contentc::Diagnostic> diagnostics;
  const std::string artDir = content_test::kContentDir + "/art";
  ASSERT_TRUE(contentc::readArtSources(artDir, sources, diagnostics));
  bool changed = false;
  for (contentc::SourceText& s : sources) {
    if (fs::path(s.file).filename() != "outfits.art") continue;
    // Into the first body line of the range "outfit 150-158".
    std::size_t range = s.text.find("\noutfit 150-158");
    ASSERT_NE(range, std::string::npos);
    std::size_t body = s.text.find('\n', range + 1);
    s.text.insert(body + 1, "\xFF\xFE\x80\x1B[2J\n");
    changed = true;
  }
  ASSERT_TRUE(changed);
  contentc::ArtOptions options;
  options.complete = true;
  options.baseDir = artDir;
  contentc::CompiledArt art = contentc::compileArt(sources, options);
  std::string all;
  for (const auto& d : art.diagnostics) {
    all += d.text() + "\n";
    EXPECT_FALSE(holdsRawBytes(d.text())) << d.text();
  }
  ASSERT_EQ(art.diagnostics.size(), 1u) << all;
  EXPECT_NE(all.find(":301: unknown statement \"\\xFF\\xFE\\x80\\x1B[2J\""), std::string::npos) << all;
}

TEST(ContentDiagnostics, EscapingKeepsPrintableUtf8Only) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain text", "plain text"},
      {"caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xF0\x9F\x8E\xA8", "caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xF0\x9F\x8E\xA8"},
      {"tab\there\nnew", "tab\\x09here\\x0Anew"},
      {"\x1B[31mred\x7F", "\\x1B[31mred\\x7F"},
      {"\xC2\x9B" "2J", "\\xC2\\x9B2J"},         // a C1 control, encoded
      {"\xC0\xAF", "\\xC0\\xAF"},                // overlong
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},       // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // past U+10FFFF
      {"cut \xE2\x80", "cut \\xE2\\x80"},        // a character cut short
      {std::string("nul\0end", 7), "nul\\x00end"},
  };
  for (const Case& c : cases) EXPECT_EQ(contentc::escapeForTerminal(c.in), c.out) << c.out;
}

}  // namespace
