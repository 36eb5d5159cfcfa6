#pragma once
// Building the bundle: the real content, or a small fixture for a test.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "contentc/Fonts.h"
#include "contentc/Model.h"
#include "contentc/Strings.h"
#include "contentc/Validate.h"

namespace contentc {

struct SourceText {
  std::string file;  // the name faults are reported under
  std::string text;
};

struct CompiledFlow {
  FlowModel model;
  std::vector<Diagnostic> diagnostics;
  std::vector<std::uint8_t> database;  // empty when there are faults
  bool ok() const { return diagnostics.empty(); }
};

// Parses, checks and compiles view-flow and table sources into "/db".
// Tables built elsewhere (the outfits' group masks from the art, the sound
// groups) join the declared ones; a source must not declare them too.
CompiledFlow compileFlow(const std::vector<SourceText>& sources,
                         const ValidationOptions& options,
                         const std::vector<TableDef>& builtTables = {});

// The fonts and strings of a content directory (fonts/fonts.txt,
// strings/en.txt), and DB_STRING_GROUPS from the strings' groups.
struct TextResources {
  CompiledFonts fonts;
  StringTable strings;
  TableDef groups;
};
bool compileText(const std::string& contentDir, TextResources& text, std::vector<Diagnostic>& diagnostics);

// Every source the product is built from is there and holds something;
// each one that is not is told once, by its name.
bool checkSourcesThere(const std::string& contentDir, std::vector<Diagnostic>& diagnostics);

// The product: every "*.flow" file of contentDir (in name order) and its
// plim.cfg, plus the drawn pictures and the sounds of contentDir/sound
// (with the SoundFont named by soundFont), written into outDir. A build that turns
// the games-catalogue link on ships the property file with it enabled; the
// source itself always keeps it off.
bool buildBundle(const std::string& contentDir, const std::string& outDir,
                 std::vector<Diagnostic>& diagnostics, bool enableGameLink = false,
                 const std::string& soundFont = "");

// The real art of contentDir/art drawn and checked, and its contact sheet
// written to pngPath.
bool writeContactSheet(const std::string& contentDir, const std::string& pngPath,
                       std::vector<Diagnostic>& diagnostics);

// The property file with "GameLinkEnabled" set to "TRUE" (added when absent).
std::string withGameLinkEnabled(const std::string& cfg);

// A map picture of every level of contentDir/levels, NN-name.png, into
// outDir, for review.
bool drawLevelMaps(const std::string& contentDir, const std::string& outDir, std::vector<Diagnostic>& diagnostics);

// A test bundle from one source: "db" always, plim.cfg when the source has
// property lines, and its images; "audio" without sounds, which games need
// to start.
bool buildFixture(const std::string& sourceFile, const std::string& outDir,
                  std::vector<Diagnostic>& diagnostics);
bool buildFixtureFromText(const std::string& name, const std::string& text,
                          const std::string& outDir,
                          std::vector<Diagnostic>& diagnostics);

}  // namespace contentc
