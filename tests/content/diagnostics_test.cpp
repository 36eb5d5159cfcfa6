// What the content compiler tells of faulty sources: a missing source file
// once by its name, a faulty line once, and source bytes quoted escaped.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "content/ContentFiles.h"
#include "contentc/Outfits.h"
#include "contentc/Bundle.h"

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

TEST(ContentDiagnostics, AMissingFlowFileIsNamedOnce) {
  const fs::path dir = fs::temp_directory_path() / ("plim-content-missing-" + std::to_string(::getpid()));
  for (const char* missing : {"tables.flow", "viewflow.flow", "commands.flow"}) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(content_test::kContentDir, dir / "content", fs::copy_options::recursive);
    fs::remove(dir / "content" / missing);
    std::vector<contentc::Diagnostic> diagnostics;
    EXPECT_FALSE(contentc::buildBundle((dir / "content").string(), (dir / "bundle").string(), diagnostics));
    std::string all;
    for (const auto& d : diagnostics) all += d.text() + "\n";
    ASSERT_EQ(diagnostics.size(), 1u) << missing << ":\n" << all;
    EXPECT_EQ(diagnostics[0].where.file, (dir / "content" / missing).string());
    EXPECT_NE(diagnostics[0].message.find("the file is missing"), std::string::npos) << all;
    EXPECT_FALSE(fs::exists(dir / "bundle"));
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
