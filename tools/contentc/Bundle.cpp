/*
 * Compiles a content directory into a game bundle, with shorter routes for test fixtures, an art
 * contact sheet and level maps. The full build takes sources through checked models to bytes in
 * memory, and writes only when no fault is known; the files then go into a sibling folder that is
 * swapped for the target. Faults are appended to one diagnostics list handed from step to step,
 * and its emptiness decides whether writing starts. Order matters: fonts come before art, because
 * the glyph sheets are drawn as outfits, and the group tables of art, sounds and strings come
 * before the flow that takes them in.
 */
#include "contentc/Bundle.h"

#include <fcntl.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>  // renameat2, RENAME_EXCHANGE
#include <filesystem>
#include <fstream>
#include <sstream>

#include "contentc/Art.h"
#include "contentc/Audio.h"
#include "contentc/Database.h"
#include "contentc/Outfits.h"
#include "contentc/Levels.h"
#include "contentc/Png.h"
#include "contentc/Properties.h"
#include "contentc/Source.h"
#include "contentc/SourceFile.h"
#include "contentc/Strings.h"
#include "defaultpkg/ViewFlowCodes.h"

namespace contentc {

namespace fs = std::filesystem;

namespace {

// Written beside the target and renamed over it, so a failed build never
// leaves half a file in the bundle.
bool writeFile(const fs::path& path, const std::string& file,
               const std::vector<std::uint8_t>& bytes,
               std::vector<Diagnostic>& diagnostics) {
  // The suffix is joined to the whole name, so "db" is written as "db.part" in the same folder.
  // Staying in one folder keeps both names on one file system, which the rename needs.
  fs::path temporary = path;
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closed before the test, because buffered bytes may reach the disk only here; a full disk can
    // show up first as a failed close, and the stream then tests false.
    out.close();
    if (!out) {
      diagnostics.push_back(Diagnostic{Location{file, 0}, "cannot write " + temporary.string()});
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  fs::rename(temporary, path, error);
  if (error) {
    diagnostics.push_back(Diagnostic{Location{file, 0}, "cannot write " + path.string()});
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return false;
  }
  return true;
}

// The name serves twice: as the file name inside dir and as the name a fault is reported under.
bool writePicture(const fs::path& dir, const char* name, const Picture& p,
                  std::vector<Diagnostic>& diagnostics) {
  return writeFile(dir / name, name, encodePng(p.width, p.height, p.argb, p.alpha),
                   diagnostics);
}

// A fresh folder beside dir (on the same file system, so that it can be
// renamed over dir), or an empty path when none can be made.
fs::path freshSibling(const fs::path& dir, std::vector<Diagnostic>& diagnostics) {
  // A bare name such as "game" has an empty parent path, so "." stands in and the pattern becomes
  // "./game.new-XXXXXX"; "build/game" gives "build/game.new-XXXXXX".
  fs::path parent = dir.parent_path().empty() ? fs::path(".") : dir.parent_path();
  std::error_code error;
  fs::create_directories(parent, error);
  std::string pattern = (parent / (dir.filename().string() + ".new-XXXXXX")).string();
  // mkdtemp overwrites the six X's in the string itself, so pattern holds the real folder name
  // afterwards. If the parent could not be made, the test stops at error and mkdtemp is not
  // called.
  if (error || !::mkdtemp(pattern.data())) {
    diagnostics.push_back(Diagnostic{Location{dir.string(), 0}, "cannot create a folder beside the directory"});
    return {};
  }
  // mkdtemp makes the folder with access for its owner alone. This folder becomes the bundle
  // itself, so it is opened to mode 755 for others to read.
  fs::permissions(pattern, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec, error);
  return pattern;
}

// Puts the finished folder built in place of dir in one step (exchanging the
// two where the file system can), then removes the old one; built is gone
// either way.
bool replaceDirectory(const fs::path& built, const fs::path& dir, std::vector<Diagnostic>& diagnostics) {
  std::error_code error;
  bool replaced = false;
  // With nothing at dir there is nothing to exchange, and RENAME_EXCHANGE needs both names to
  // exist, so a first build takes a plain rename.
  if (!fs::exists(dir, error)) {
    fs::rename(built, dir, error);
    replaced = !error;
  } else if (::renameat2(AT_FDCWD, built.c_str(), AT_FDCWD, dir.c_str(), RENAME_EXCHANGE) == 0) {
    replaced = true;  // built now holds the old folder
  } else {
    // No exchange here: the old folder steps aside first.
    fs::path old = built;
    // Built's name already carries the random part from mkdtemp, so the name derived from it, such
    // as "game.new-ab12cd.old", is unlikely to be taken.
    old += ".old";
    fs::rename(dir, old, error);
    if (!error) {
      fs::rename(built, dir, error);
      if (error) {
        std::error_code ignored;
        // The new folder could not move in, so the old one goes back under its own name. Replaced
        // stays false, and the caller is told of the failure even when this succeeds.
        fs::rename(old, dir, ignored);
      } else {
        replaced = true;
        // The new bundle is already in place here, so failing to delete the old one does not turn
        // the result into a failure.
        fs::remove_all(old, error);
      }
    }
  }
  std::error_code ignored;
  // What this deletes depends on the path taken: the old bundle after an exchange, nothing after a
  // rename, or the unused new folder after a failure.
  fs::remove_all(built, ignored);
  if (!replaced) diagnostics.push_back(Diagnostic{Location{dir.string(), 0}, "cannot replace the directory"});
  return replaced;
}

// Makes missing parents too. The error code is tested rather than the return value, since
// create_directories also returns false when the folder already exists, which is fine here.
bool ensureDirectory(const fs::path& dir, std::vector<Diagnostic>& diagnostics) {
  std::error_code error;
  fs::create_directories(dir, error);
  if (error) {
    diagnostics.push_back(Diagnostic{Location{dir.string(), 0}, "cannot create the directory"});
    return false;
  }
  return true;
}

}  // namespace

// Collects every absence before returning instead of stopping at the first, except when the root
// folder itself is missing, as all the others would then follow from that one.
bool checkSourcesThere(const std::string& contentDir, std::vector<Diagnostic>& diagnostics) {
  // Each holds a whole kind of statement: without one, every name it
  // defines would be told as undefined, one by one, and blamed on the
  // files that use them.
  struct RequiredSource {
    const char* file;
    const char* holds;
  };
  static constexpr RequiredSource kRequiredSources[] = {
      {"commands.flow", "the commands"},
      {"tables.flow", "the tables"},
      {"viewflow.flow", "the views and junctions"},
      {"plim.cfg", "the properties"},
      {"fonts/fonts.txt", "the fonts"},
      {"strings/en.txt", "the strings"},
      {"art/outfits.art", "the outfits"},
      {"sound/effects.sound", "the sound effects"},
  };
  // Success is judged by growth of the list, so faults the caller already had in it do not make
  // this check fail.
  const std::size_t before = diagnostics.size();
  auto tell = [&](const fs::path& path, const std::string& what) {
    diagnostics.push_back(Diagnostic{Location{path.string(), 0}, what});
  };
  std::error_code missingRoot;
  if (!fs::is_directory(contentDir, missingRoot)) {
    tell(contentDir, "the content folder is missing");
    return false;
  }
  // A folder left out is told once, not by each of its files.
  for (const char* folder : {"art", "fonts", "levels", "sound", "strings"}) {
    const fs::path dir = fs::path(contentDir) / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) tell(dir, "the folder is missing");
  }
  for (const RequiredSource& required : kRequiredSources) {
    const fs::path path = fs::path(contentDir) / required.file;
    std::error_code ec;
    // Filled by readSource inside the condition below; the blank test in the branch after it
    // relies on that call having run and succeeded.
    std::string text;
    if (!fs::is_directory(path.parent_path(), ec)) {
      // The folder loop above has already told of this folder, so its files are passed over.
      continue;
    } else if (!fs::exists(fs::symlink_status(path, ec))) {  // a link to nothing is told by its reason
      tell(path, std::string("the file is missing (it defines ") + required.holds + ")");
    } else if (const std::string why = readSource(path.string(), text); !why.empty()) {
      tell(path, why);
    } else if (isBlank(text, path.extension() != ".cfg")) {
      tell(path, std::string("the file is empty (it defines ") + required.holds + ")");
    }
  }
  const fs::path soundDir = fs::path(contentDir) / "sound";
  std::error_code ec;
  if (fs::is_directory(soundDir, ec)) {
    std::vector<fs::path> songs;
    for (const auto& entry : fs::directory_iterator(soundDir, ec)) {
      if (isSourceNamed(entry.path(), ".song")) songs.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting makes the same faults come out in the same
    // order on each run.
    std::sort(songs.begin(), songs.end());
    for (const fs::path& path : songs) {
      std::string text;
      if (const std::string why = readSource(path.string(), text); !why.empty()) {
        tell(path, why);
      } else if (isBlank(text)) {
        tell(path, "the file is empty (it holds a song)");
      }
    }
  }
  return diagnostics.size() == before;
}

// On failure text may be partly filled, so callers must drop it when this returns false. The group
// table is made last because it is derived from the parsed strings.
bool compileText(const std::string& contentDir, TextResources& text, std::vector<Diagnostic>& diagnostics) {
  fs::path fontsPath = fs::path(contentDir) / "fonts" / "fonts.txt";
  fs::path stringsPath = fs::path(contentDir) / "strings" / "en.txt";
  std::string fontSource, stringSource;
  // The pairs hold pointers because the elements of a braced list are const copies; through them
  // readSource fills the two strings declared above.
  for (auto [path, source] : {std::pair{&fontsPath, &fontSource}, std::pair{&stringsPath, &stringSource}}) {
    if (const std::string why = readSource(path->string(), *source); !why.empty()) {
      diagnostics.push_back(Diagnostic{Location{path->string(), 0}, why});
      return false;
    }
  }
  if (!compileFonts(fontsPath.string(), fontSource, DEFAULT_FACE_DIR, text.fonts, diagnostics)) return false;
  if (!parseStrings(stringsPath.string(), stringSource, true, text.strings, diagnostics)) return false;
  text.groups = stringGroupsTable(text.strings, stringsPath.string());
  return true;
}

// All sources are parsed into one model before anything is resolved, so a name used in one file
// can be defined in another. The database stays empty on every path that has faults.
CompiledFlow compileFlow(const std::vector<SourceText>& sources,
                         const ValidationOptions& options,
                         const std::vector<TableDef>& builtTables) {
  CompiledFlow result;
  for (const SourceText& s : sources) {
    parseSource(s.file, s.text, result.model, result.diagnostics);
  }
  for (const TableDef& built : builtTables) {
    for (const TableDef& declared : result.model.tables) {
      if (declared.id == built.id) {
        // The blame goes to the place of the declaration. Built tables join the same list in turn,
        // so a second built table with an id already used is told here as well.
        result.diagnostics.push_back(
            Diagnostic{declared.where, "this table is built from " + built.where.file + ", not declared"});
      }
    }
    result.model.tables.push_back(built);
  }
  // What is lacking makes the rest meaningless: the junctions' targets and
  // the views' checks would each blame the files that are whole.
  if (options.complete && !checkComplete(result.model, result.diagnostics)) return result;
  // Runs before validate, which is given the model with its junction targets resolved.
  resolveJunctionTargets(result.model, result.diagnostics);
  validate(result.model, options, result.diagnostics);
  if (result.ok()) result.database = serialiseDatabase(buildTables(result.model));
  return result;
}

// Copies the file line by line and replaces each line that starts with the key, whatever its
// value. With "A: 1\nGameLinkEnabled: FALSE\n" the first line ends at index 4 and is copied, then
// the line from index 5 becomes "GameLinkEnabled: TRUE". A key that is indented or follows other
// text does not match.
std::string withGameLinkEnabled(const std::string& cfg) {
  const std::string key = "GameLinkEnabled:";
  std::string out;
  bool found = false;
  size_t pos = 0;
  while (pos < cfg.size()) {
    size_t end = cfg.find('\n', pos);
    size_t next = end == std::string::npos ? cfg.size() : end + 1;
    std::string line = cfg.substr(pos, next - pos);
    if (line.compare(0, key.size(), key) == 0) {
      line = key + " TRUE\n";
      found = true;
    }
    out += line;
    pos = next;
  }
  if (!found) out += key + " TRUE\n";
  return out;
}

// The diagnostics list must be empty on entry, because later steps test it for emptiness and not
// for growth.
bool buildBundle(const std::string& contentDir, const std::string& outDir,
                 std::vector<Diagnostic>& diagnostics, bool enableGameLink,
                 const std::string& soundFont) {
  if (!checkSourcesThere(contentDir, diagnostics)) return false;

  std::vector<SoundSource> soundSources;
  if (!readSoundSources((fs::path(contentDir) / "sound").string(), soundSources, diagnostics)) return false;
  // Checked first and rendered last: the rendering takes long, and a fault
  // elsewhere is told without waiting for it.
  SoundOptions soundOptions;
  soundOptions.complete = true;
  soundOptions.render = false;
  if (!soundFont.empty()) soundOptions.soundFont = soundFont;
  CompiledSounds sounds = compileSounds(soundSources, soundOptions);
  diagnostics.insert(diagnostics.end(), sounds.diagnostics.begin(), sounds.diagnostics.end());
  if (!sounds.ok()) return false;

  std::vector<fs::path> flowFiles;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(contentDir, error)) {
    if (isSourceNamed(entry.path(), ".flow")) flowFiles.push_back(entry.path());
  }
  if (error) {
    diagnostics.push_back(Diagnostic{Location{contentDir, 0}, "cannot read the content directory"});
    return false;
  }
  // Parsing order follows this order, so sorting keeps the build independent of how the file
  // system lists the folder.
  std::sort(flowFiles.begin(), flowFiles.end());
  std::vector<SourceText> sources;
  for (const fs::path& path : flowFiles) {
    SourceText s{path.string(), {}};
    if (const std::string why = readSource(s.file, s.text); !why.empty()) {
      diagnostics.push_back(Diagnostic{Location{s.file, 0}, why});
      return false;
    }
    sources.push_back(std::move(s));
  }

  // The text: the string table gives DB_STRING_GROUPS its masks, and is
  // checked against the fonts and the places the view flow draws it; the
  // glyph sheets are outfits in the free ids.
  TextResources text;
  if (!compileText(contentDir, text, diagnostics)) return false;

  std::vector<SourceText> artSources;
  fs::path artDir = fs::path(contentDir) / "art";
  if (!readArtSources(artDir.string(), artSources, diagnostics)) return false;
  ArtOptions artOptions;
  artOptions.complete = true;
  artOptions.baseDir = artDir.string();
  // Needs the compiled fonts, so compileText must have succeeded before the art is compiled.
  artOptions.generated = glyphOutfits(text.fonts);
  CompiledArt art = compileArt(artSources, artOptions);
  diagnostics.insert(diagnostics.end(), art.diagnostics.begin(), art.diagnostics.end());
  if (!art.ok()) return false;

  ValidationOptions options;
  options.complete = true;
  // The sound groups come from the checking pass, which fills them without rendering.
  CompiledFlow flow = compileFlow(sources, options, {art.groups, sounds.groups, text.groups});
  diagnostics.insert(diagnostics.end(), flow.diagnostics.begin(), flow.diagnostics.end());
  // Flow faults do not end the build yet: properties and levels are still checked, so one run
  // tells the faults of all three. The string check is skipped because it reads the model, which
  // is unreliable after a flow fault.
  if (flow.ok()) checkStrings(flow.model, text.fonts, text.strings, diagnostics);

  fs::path cfgPath = fs::path(contentDir) / "plim.cfg";
  std::string cfg;
  if (const std::string why = readSource(cfgPath.string(), cfg); !why.empty()) {
    diagnostics.push_back(Diagnostic{Location{cfgPath.string(), 0}, why});
  } else {
    PropertyRules rules;
    rules.release = true;
    checkProperties(cfgPath.string(), cfg, rules, diagnostics);
  }
  // The levels: "/levels" and their rows of the level table.
  std::vector<Diagnostic> levelWarnings;
  std::vector<CompiledLevel> levels =
      compileLevelDirectory((fs::path(contentDir) / "levels").string(), diagnostics, levelWarnings);
  // Warnings have a list of their own and are only printed; put into diagnostics, they would stop
  // the build.
  for (const Diagnostic& w : levelWarnings) std::fprintf(stderr, "%s (warning)\n", w.text().c_str());
  if (diagnostics.empty()) {
    applyLevelRows(levels, flow.model, diagnostics);
    // The database made by compileFlow lacks the level rows, so it is serialised again from the
    // extended model.
    flow.database = serialiseDatabase(buildTables(flow.model));
  }
  std::vector<std::vector<std::uint8_t>> blocks;
  for (const CompiledLevel& l : levels) blocks.push_back(l.bytes);

  if (!diagnostics.empty()) return false;
  soundOptions.render = true;
  // Replaces the whole earlier result, this time with the rendered files that the loop below
  // writes.
  sounds = compileSounds(soundSources, soundOptions);
  diagnostics.insert(diagnostics.end(), sounds.diagnostics.begin(), sounds.diagnostics.end());
  if (!sounds.ok()) return false;
  // Comes after checkProperties, which has judged the source as it was written.
  if (enableGameLink) cfg = withGameLinkEnabled(cfg);

  // Built whole beside the bundle and put in its place at once, so that a
  // failure part-way leaves the previous bundle as it was.
  fs::path target(outDir);
  fs::path out = freshSibling(target, diagnostics);
  if (out.empty()) return false;
  bool written = std::all_of(sounds.files.begin(), sounds.files.end(), [&](const SoundFile& f) {
    return writeFile(out / f.name, f.name, f.bytes, diagnostics);
  });
  // The chain stops at the first write that fails, so one fault is told and the later files are
  // not attempted.
  written = written && writeFile(out / "audio", "audio", sounds.index, diagnostics) &&
         writeFile(out / "db", "db", flow.database, diagnostics) &&
         writeFile(out / "levels", "levels", levelsFile(blocks), diagnostics) &&
         writeFile(out / "plim.cfg", "plim.cfg",
                   std::vector<std::uint8_t>(cfg.begin(), cfg.end()), diagnostics) &&
         writePicture(out, "Default.image", drawStartUpPicture(), diagnostics) &&
         writePicture(out, "splash1.image", drawMakerSplash(), diagnostics) &&
         writePicture(out, "splash2.image", drawGameSplash(), diagnostics) &&
         writeFile(out / "outfits", "outfits", art.outfitsFile, diagnostics) &&
         writeFile(out / "images", "images", art.imagesFile, diagnostics) &&
         writeFile(out / "fnt", "fnt", text.fonts.fnt, diagnostics) &&
         writeFile(out / "en", "en", encodeStrings(text.strings), diagnostics) &&
         writeFile(out / "$check", "$check", encodeCheckRules(text.strings), diagnostics) &&
         std::all_of(art.files.begin(), art.files.end(), [&](const DrawnPicture& p) {
           return writeFile(out / p.name, p.name, p.png, diagnostics);
         });
  if (!written) {
    std::error_code ignored;
    fs::remove_all(out, ignored);
    return false;
  }
  return replaceDirectory(out, target, diagnostics);
}

// Uses the same art options as the bundle, so the sheet shows the same set, glyph sheets included.
// Those need the fonts, and since compileText also reads the strings, a fault there stops the
// sheet too.
bool writeContactSheet(const std::string& contentDir, const std::string& pngPath,
                       std::vector<Diagnostic>& diagnostics) {
  std::vector<SourceText> artSources;
  fs::path artDir = fs::path(contentDir) / "art";
  if (!readArtSources(artDir.string(), artSources, diagnostics)) return false;
  TextResources text;
  if (!compileText(contentDir, text, diagnostics)) return false;
  ArtOptions artOptions;
  artOptions.complete = true;
  artOptions.baseDir = artDir.string();
  artOptions.generated = glyphOutfits(text.fonts);
  CompiledArt art = compileArt(artSources, artOptions);
  diagnostics.insert(diagnostics.end(), art.diagnostics.begin(), art.diagnostics.end());
  if (!art.ok()) return false;
  return writeFile(pngPath, pngPath, drawContactSheet(art), diagnostics);
}

// Writes straight into outDir without a sibling folder, so files from earlier runs stay unless
// overwritten. As in the full build, diagnostics must be empty on entry.
bool buildFixtureFromText(const std::string& name, const std::string& text,
                          const std::string& outDir,
                          std::vector<Diagnostic>& diagnostics) {
  CompiledFlow flow = compileFlow({SourceText{name, text}}, ValidationOptions{});
  diagnostics.insert(diagnostics.end(), flow.diagnostics.begin(), flow.diagnostics.end());
  std::string cfg;
  if (flow.model.hasProperties) {
    for (const std::string& line : flow.model.propertyLines) cfg += line + "\n";
    // Checked even when the flow had faults, so both kinds are told together before the function
    // gives up.
    checkProperties(name, cfg, PropertyRules{}, diagnostics);
  }
  if (!diagnostics.empty()) return false;

  fs::path out(outDir);
  if (!ensureDirectory(out, diagnostics)) return false;
  if (!writeFile(out / "db", "db", flow.database, diagnostics)) return false;
  const std::vector<std::uint8_t> noSounds = {'P', 'A', 'U', 0};
  if (!writeFile(out / "audio", "audio", noSounds, diagnostics)) return false;
  // Fonts that lay text out without drawing it, and no strings.
  if (!writeFile(out / "fnt", "fnt", fixtureFonts(), diagnostics) ||
      !writeFile(out / "en", "en", encodeStrings(std::map<int, std::u16string>{}), diagnostics)) {
    return false;
  }
  if (flow.model.hasProperties &&
      !writeFile(out / "plim.cfg", "plim.cfg",
                 std::vector<std::uint8_t>(cfg.begin(), cfg.end()), diagnostics)) {
    return false;
  }
  for (const ImageDef& image : flow.model.images) {
    if (!writeFile(out / image.file, image.file,
                   encodePng(image.width, image.height, image.argb, image.alpha),
                   diagnostics)) {
      return false;
    }
  }
  return true;
}

bool buildFixture(const std::string& sourceFile, const std::string& outDir,
                  std::vector<Diagnostic>& diagnostics) {
  std::string text;
  if (const std::string why = readSource(sourceFile, text); !why.empty()) {
    diagnostics.push_back(Diagnostic{Location{sourceFile, 0}, why});
    return false;
  }
  return buildFixtureFromText(sourceFile, text, outDir, diagnostics);
}

}  // namespace contentc

namespace contentc {

// Levels that compiled are drawn even when others have faults, but the result is then false, so
// false does not mean that no map was written.
bool drawLevelMaps(const std::string& contentDir, const std::string& outDir, std::vector<Diagnostic>& diagnostics) {
  std::vector<Diagnostic> warnings;
  std::vector<CompiledLevel> levels =
      compileLevelDirectory((fs::path(contentDir) / "levels").string(), diagnostics, warnings);
  for (const Diagnostic& w : warnings) std::fprintf(stderr, "%s (warning)\n", w.text().c_str());
  fs::path out(outDir);
  if (!ensureDirectory(out, diagnostics)) return false;
  for (const CompiledLevel& l : levels) {
    // A level without columns has no grid to draw.
    if (l.cols == 0) continue;
    LevelMap map = drawLevelMap(l);
    // Swaps only the extension: "03-cave.txt" would become "03-cave.png".
    std::string name = fs::path(l.name).replace_extension(".png").string();
    if (!writeFile(out / name, name, encodePng(map.width, map.height, map.argb, false), diagnostics)) return false;
  }
  return diagnostics.empty();
}

}  // namespace contentc
