/*
 * Compiles the art sources into the bytes of "/outfits" and "/images", the outfit group table and
 * the bundle's own picture files. Each source is parsed line by line into outfits and pictures;
 * these are then checked, numbered, drawn with cairo or librsvg, encoded as PNG and written out.
 * Faults gather in one diagnostics list, and the compile returns between stages once there are
 * any, because the later stages index by what the earlier ones established. A contact sheet for
 * viewing can be drawn from the compiled result.
 */
#include "contentc/Groups.h"
#include "contentc/Outfits.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "contentc/Numbers.h"
#include "contentc/OutfitsPainters.h"
#include "contentc/Png.h"
#include "contentc/SourceFile.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/OutfitFormat.h"

namespace contentc {

namespace fs = std::filesystem;
namespace of = defaultpkg::outfitformat;

namespace {

constexpr int kSheetWidth = 256;  // sheets wrap to rows past this width

std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// Any number that fits the int it is read into; each caller checks its field.
bool parseInt(const std::string& s, int& out) {
  // The prefixed form lets anchors, group masks and the like be written in hexadecimal after 0x.
  std::optional<long long> v = readWhole(s, NumberForm::Prefixed);
  if (!v || *v < INT_MIN || *v > INT_MAX) return false;
  out = static_cast<int>(*v);
  return true;
}

// Takes one of the nine names or a raw number from 0 to 63. A number out of range has already been
// stored in out when false comes back, so the result must be heeded.
bool parseAnchor(const std::string& s, int& out) {
  static const std::map<std::string, int> names = {
      {"center", 3},      {"top-left", 20},    {"top", 17},         {"top-right", 24},  {"left", 6},
      {"right", 10},      {"bottom-left", 36}, {"bottom", 33},      {"bottom-right", 40}};
  auto it = names.find(s);
  if (it != names.end()) {
    out = it->second;
    return true;
  }
  return parseInt(s, out) && out >= 0 && out < 64;
}

// Joins the parts between '+' signs into one mask by OR. Names come from the shared group table, a
// raw part must be above 0, and an empty part is refused. On failure out holds the parts read so
// far.
bool parseGroups(const std::string& s, int index, std::int64_t& out) {
  using namespace defaultpkg;
  const std::map<std::string, int>& names = resourceGroupNames();
  out = 0;
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, '+')) {
    int v = 0;
    auto it = names.find(part);
    if (part == "district") {
      // The place in the range picks the district, repeating after four: in a range 40-47 the
      // outfits 40 and 44 (index 0 and 4) get the same one.
      out |= defaultpkg::resourceGroupOfDistrict(index & 3);
    } else if (it != names.end()) {
      out |= it->second;
    } else if (parseInt(part, v) && v > 0) {
      out |= v;
    } else {
      return false;
    }
  }
  return true;
}

// Draws every cell of a picture and returns its pixels as 0xAARRGGBB.
bool drawPicture(const PictureDef& def, int index, DrawnPicture& out, std::string& error) {
  // A column count from the source wins; otherwise as many cells as fit in 256 pixels, at least
  // one. Ten cells 40 wide give 256 / 40 = 6 columns and (10 + 5) / 6 = 2 rows, a sheet 240 pixels
  // wide.
  int columns = def.columns > 0 ? def.columns : std::max(1, std::min(def.cells, kSheetWidth / std::max(1, def.width)));
  int rows = (def.cells + columns - 1) / columns;
  out.name = def.name;
  out.width = columns * def.width;
  out.height = rows * def.height;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, out.width, out.height);
  cairo_t* cr = cairo_create(surface);
  RsvgHandle* svg = nullptr;
  if (!def.draw.svgFile.empty()) {
    // Read as any source is (a FIFO at its name is told, not waited on);
    // the file stays the base of what it refers to.
    std::string bytes;
    if (const std::string why = readSource(def.draw.svgFile, bytes, false); !why.empty()) {
      error = "the SVG file " + def.draw.svgFile + ": " + why;
    } else {
      GError* gerror = nullptr;
      GInputStream* stream = g_memory_input_stream_new_from_data(bytes.data(), static_cast<gssize>(bytes.size()), nullptr);
      GFile* base = g_file_new_for_path(def.draw.svgFile.c_str());
      svg = rsvg_handle_new_from_stream_sync(stream, base, RSVG_HANDLE_FLAGS_NONE, nullptr, &gerror);
      g_object_unref(base);
      g_object_unref(stream);
      if (!svg) {
        error = "cannot read the SVG file " + def.draw.svgFile + (gerror ? std::string(": ") + gerror->message : "");
        if (gerror) g_error_free(gerror);
      }
    }
  }
  // The first error ends the drawing but does not return, so that the handle, context and surface
  // are still released below.
  for (int c = 0; c < def.cells && error.empty(); ++c) {
    cairo_save(cr);
    cairo_translate(cr, (c % columns) * def.width, (c / columns) * def.height);
    // The clip keeps a painter that draws past its cell from marking the neighbouring cells of the
    // sheet.
    cairo_rectangle(cr, 0, 0, def.width, def.height);
    cairo_clip(cr);
    if (svg) {
      // The document is fitted to the cell's size, and each cell of the sheet shows the same
      // picture.
      RsvgRectangle viewport{0, 0, static_cast<double>(def.width), static_cast<double>(def.height)};
      GError* gerror = nullptr;
      if (!rsvg_handle_render_document(svg, cr, &viewport, &gerror)) {
        error = "cannot render the SVG file " + def.draw.svgFile;
        if (gerror) g_error_free(gerror);
      }
    } else {
      PaintContext pc;
      pc.width = def.width;
      pc.height = def.height;
      pc.cell = c;
      pc.index = index;
      pc.params = &def.draw.params;
      // A false result means the painter's name is unknown; a fault the painter itself finds, such
      // as in its parameters, comes back in pc.error.
      if (!paintCell(def.draw.painter, cr, pc)) error = "no painter named \"" + def.draw.painter + "\"";
      if (error.empty()) error = pc.error;
    }
    cairo_restore(cr);
  }
  if (svg) g_object_unref(svg);
  cairo_destroy(cr);
  // Cairo may hold back drawing, so the surface is flushed before its pixels are read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  out.argb.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    // Rows are stepped by the stride in bytes, which cairo may make longer than the width needs.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < out.width; ++x) {
      std::uint32_t p = row[x];
      std::uint32_t a = p >> 24;
      std::uint32_t v = 0;
      if (a != 0) {
        // Cairo stores colours multiplied by alpha; this divides it out again, rounding to
        // nearest. Alpha 128 with a stored 64 gives (64 * 255 + 64) / 128 = 128. Fully transparent
        // pixels skip the division and become 0.
        auto un = [&](int s) { return std::min<std::uint32_t>(255, ((p >> s & 255) * 255 + a / 2) / a); };
        v = a << 24 | un(16) << 16 | un(8) << 8 | un(0);
      }
      out.argb[static_cast<size_t>(y) * out.width + x] = v;
    }
  }
  cairo_surface_destroy(surface);
  return error.empty();
}

// Reads sources one statement a line and appends to the caller's vectors. At most one thing is
// open at a time: a range of outfits (current_) or a picture (picture_). Both are kept as
// positions, not pointers, because the vectors move their elements as they grow.
class ArtParser {
 public:
  ArtParser(std::vector<OutfitDef>& outfits, std::vector<PictureDef>& pictures, std::vector<Diagnostic>& diagnostics,
            const ArtOptions& options)
      : outfits_(outfits), pictures_(pictures), diagnostics_(diagnostics), options_(options) {}

  void parse(const SourceText& source) {
    std::istringstream in(source.text);
    std::string line;
    int number = 0;
    // What is open does not carry over from one source to the next, so a file starting with a
    // property is told as a fault.
    current_.clear();
    picture_ = -1;
    while (std::getline(in, line)) {
      ++number;
      where_ = Location{source.file, number};
      // A '#' cuts the line wherever it stands, so no name from a source can contain one. The
      // sheet names "#ID" made for outfits therefore cannot clash with a picture's name.
      size_t hash = line.find('#');
      if (hash != std::string::npos) line.resize(hash);
      words_ = splitWords(line);
      if (words_.empty()) continue;
      statement();
    }
    finish();
  }

 private:
  // A line of a range of outfits is taken once per outfit: its fault is
  // told once.
  void fail(const std::string& message) {
    if (!diagnostics_.empty() && diagnostics_.back().where.file == where_.file &&
        diagnostics_.back().where.line == where_.line && diagnostics_.back().message == message) {
      return;
    }
    diagnostics_.push_back(Diagnostic{where_, message});
  }

  void finish() {
    current_.clear();
    picture_ = -1;
  }

  // "draw" and "svg" are sent on before the check for an open outfit, since they may belong to a
  // picture. Any other statement is applied once for each outfit of the open range.
  void statement() {
    const std::string& k = words_[0];
    if (k == "outfit") return outfitStatement();
    if (k == "picture" || k == "file") return pictureStatement();
    if (k == "draw" || k == "svg") return drawStatement();
    if (current_.empty()) return fail("\"" + k + "\" outside an outfit");
    for (size_t i : current_) property(outfits_[i], i);
  }

  void outfitStatement() {
    // Closing first means that a faulty header leaves nothing open, and the lines under it cannot
    // change the outfit before.
    finish();
    if (words_.size() != 3) return fail("expected \"outfit ID[-LAST] NAME\"");
    int first = 0, last = 0;
    // The search starts at the second character so that a leading minus is not taken for the
    // range's dash: "40-43" splits into 40 and 43, while "-5" is read as one number and refused by
    // the range check.
    size_t dash = words_[1].find('-', 1);
    bool ok = dash == std::string::npos ? parseInt(words_[1], first) && (last = first, true)
                                         : parseInt(words_[1].substr(0, dash), first) &&
                                               parseInt(words_[1].substr(dash + 1), last);
    if (!ok || first < 0 || last >= of::OUTFIT_SLOTS || last < first) {
      return fail("an outfit id is 0 to 169 (a range FIRST-LAST within it)");
    }
    for (int id = first; id <= last; ++id) {
      OutfitDef o;
      o.where = where_;
      o.id = id;
      // Counts from 0 within the range; it picks the district group and is passed to the painter,
      // so that outfits sharing one "draw" line can differ.
      o.index = id - first;
      o.name = words_[2];
      o.sheet.where = where_;
      o.sheet.name = "#" + std::to_string(id);
      // The position is noted before the push, when the vector's size is the index the new outfit
      // will get.
      current_.push_back(outfits_.size());
      outfits_.push_back(o);
    }
  }

  void pictureStatement() {
    finish();
    int w = 0, h = 0;
    if (words_.size() != 5 || words_[2] != "size" || !parseInt(words_[3], w) || !parseInt(words_[4], h)) {
      return fail("expected \"" + words_[0] + " NAME size W H\"");
    }
    if (w < 1 || h < 1 || w > 1024 || h > 1024) return fail("a picture is 1 to 1024 pixels wide and high");
    // "picture" and "file" share one set of names, across all sources parsed so far.
    for (const PictureDef& p : pictures_) {
      if (p.name == words_[1]) return fail("picture \"" + words_[1] + "\" is already defined");
    }
    PictureDef p;
    p.where = where_;
    p.name = words_[1];
    p.file = words_[0] == "file";
    p.width = w;
    p.height = h;
    picture_ = static_cast<int>(pictures_.size());
    pictures_.push_back(p);
  }

  // Fills d from a "draw" or "svg" line. The returns use the comma operator to report the fault
  // and yield false in one statement.
  bool readDraw(DrawSpec& d) {
    d.where = where_;
    if (words_[0] == "svg") {
      if (words_.size() != 2) return fail("expected \"svg FILE\""), false;
      // SVG names are taken relative to the base directory of the options, not to the source that
      // names them.
      d.svgFile = (fs::path(options_.baseDir) / words_[1]).string();
      return true;
    }
    if (words_.size() < 2) return fail("expected \"draw PAINTER [key=value...]\""), false;
    if (!isPainter(words_[1])) return fail("no painter named \"" + words_[1] + "\""), false;
    d.painter = words_[1];
    for (size_t i = 2; i < words_.size(); ++i) {
      size_t eq = words_[i].find('=');
      if (eq == std::string::npos || eq == 0) return fail("expected key=value, not \"" + words_[i] + "\""), false;
      // Splits at the first '=', so a value may itself contain one. A key given twice keeps its
      // last value.
      d.params[words_[i].substr(0, eq)] = words_[i].substr(eq + 1);
    }
    return true;
  }

  void drawStatement() {
    DrawSpec d;
    if (!readDraw(d)) return;
    if (picture_ >= 0) {
      // The whole specification is replaced, so a second drawing line overrides the first together
      // with its parameters.
      pictures_[picture_].draw = d;
    } else if (!current_.empty()) {
      for (size_t i : current_) outfits_[i].sheet.draw = d;
    } else {
      fail("\"" + words_[0] + "\" outside an outfit or picture");
    }
  }

  // Applies one property line to one outfit; at is its position in outfits_, which identifies it
  // in explicitFrames_. Values are stored even when a fault is told, and the fault then stops the
  // compile.
  void property(OutfitDef& o, size_t at) {
    const std::string& k = words_[0];
    auto two = [&](int& a, int& b) {
      if (words_.size() != 3 || !parseInt(words_[1], a) || !parseInt(words_[2], b)) {
        fail("expected \"" + k + " A B\"");
        return false;
      }
      return true;
    };
    if (k == "groups") {
      if (words_.size() != 2 || !parseGroups(words_[1], o.index, o.groups)) fail("bad groups");
    } else if (k == "anchor") {
      if (words_.size() != 2 || !parseAnchor(words_[1], o.anchor)) fail("bad anchor");
    } else if (k == "size") {
      if (two(o.width, o.height) && (o.width < 1 || o.width > 255 || o.height < 1 || o.height > 255)) {
        fail("a cell is 1 to 255 pixels wide and high");
      }
      // The sheet takes the same cell size, because drawing works from the picture definition and
      // not from the outfit.
      o.sheet.width = o.width;
      o.sheet.height = o.height;
    } else if (k == "offset") {
      // The range is that of a signed byte, the form in which "/outfits" stores an offset.
      if (two(o.xOffset, o.yOffset) && (o.xOffset < -128 || o.xOffset > 127 || o.yOffset < -128 || o.yOffset > 127)) {
        fail("an offset is -128 to 127");
      }
    } else if (k == "cells") {
      bool ok = (words_.size() == 2 || (words_.size() == 4 && words_[2] == "columns")) &&
                parseInt(words_[1], o.sheet.cells) && o.sheet.cells >= 1 && o.sheet.cells <= 255;
      // More columns than cells would only widen the sheet (past what an int holds).
      if (ok && words_.size() == 4) {
        ok = parseInt(words_[3], o.sheet.columns) && o.sheet.columns >= 1 && o.sheet.columns <= o.sheet.cells;
      }
      if (!ok) fail("expected \"cells N [columns C]\" with N 1 to 255 and C 1 to N");
    } else if (k == "frames") {
      int n = 0;
      int value = 0;
      if (words_.size() != 4 || (words_[2] != "time" && words_[2] != "tens") || !parseInt(words_[1], n) ||
          !parseInt(words_[3], value) || n < 1 || n > 255) {
        return fail("expected \"frames N time MS\" or \"frames N tens T\" with N 1 to 255");
      }
      // "tens": the frame time in tens of ms whatever its size.
      if (words_[2] == "tens") {
        // The number of tens shares its byte with a flag. "tens 12" is kept as 120 ms, and the
        // flag on the outfit forces the tens form although 120 would also fit as plain ms.
        if (value < 1 || value > 127) return fail("tens of ms are 1 to 127");
        o.frameTimeTens = true;
        value *= 10;
      }
      o.frameTimeMs = value;
      o.frames.clear();
      // Frame f shows cell f with no transform and no shift: "frames 4 time 80" runs through cells
      // 0 to 3.
      for (int f = 0; f < n; ++f) o.frames.push_back(OutfitFrame{f, 0, 0, 0});
      // The sheet grows to hold the frames, but a larger cell count given earlier stands.
      o.sheet.cells = std::max(o.sheet.cells, n);
    } else if (k == "frame") {
      OutfitFrame f;
      if (words_.size() != 5 || !parseInt(words_[1], f.reference) || !parseInt(words_[2], f.transform) ||
          !parseInt(words_[3], f.dx) || !parseInt(words_[4], f.dy)) {
        return fail("expected \"frame CELL TRANSFORM DX DY\"");
      }
      if (f.reference < 0 || f.reference > 255 || f.transform < 0 || f.transform > 7 || f.dx < -128 || f.dx > 127 ||
          f.dy < -128 || f.dy > 127) {
        return fail("a frame's cell is 0 to 255, its transform 0 to 7, its offsets -128 to 127");
      }
      // The first "frame" line drops the frames a "frames" line generated and later ones append.
      // "frames 4 time 80" followed by two "frame" lines thus leaves two frames and keeps the time
      // of 80 ms.
      if (!explicitFrames_.count(at)) {
        o.frames.clear();
        explicitFrames_.insert(at);
      }
      o.frames.push_back(f);
    } else if (k == "time") {
      // The value itself is checked in compileArt, where it must fit the frame time byte.
      if (words_.size() != 2 || !parseInt(words_[1], o.frameTimeMs)) fail("expected \"time MS\"");
    } else if (k == "refs") {
      if (words_.size() < 2) return fail("expected \"refs NAME...\"");
      // Names are only resolved after all sources are parsed, so a picture may be defined further
      // down or in another file.
      o.refs.assign(words_.begin() + 1, words_.end());
    } else {
      fail("unknown statement \"" + k + "\"");
    }
  }

  std::vector<OutfitDef>& outfits_;
  std::vector<PictureDef>& pictures_;
  std::vector<Diagnostic>& diagnostics_;
  // Held by reference, so the options must outlive the parser.
  const ArtOptions& options_;
  Location where_;
  std::vector<std::string> words_;
  // Positions in outfits_ of the range that property and drawing lines apply to; empty when no
  // outfit is open.
  std::vector<size_t> current_;
  int picture_ = -1;
  // Positions of outfits that already have a "frame" line of their own.
  std::set<size_t> explicitFrames_;
};

// Writes the high byte first: 300 becomes 1, 44.
void put16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// Packs a frame time into one byte: up to 127 ms as it is, above that as tens with the flag set.
// 80 stays 80, 200 becomes the flag with 20, and 205 and 1280 fail. With tens set, 80 becomes the
// flag with 8.
int frameTimeByte(int ms, bool tens, bool& ok) {
  ok = true;
  if (!tens && ms >= 0 && ms <= 127) return ms;
  if (ms > 0 && ms % 10 == 0 && ms / 10 <= 127) return of::FRAME_TIME_TENS | ms / 10;
  ok = false;
  return 0;
}

// A drawing's faults are its "draw" or "svg" line's, where there is one.
Location drawLine(const PictureDef& p) { return p.draw.where.line > 0 ? p.draw.where : p.where; }

// Whether drawing takes the picture as a sheet of cells of the outfit's size.
bool isSheet(int w, int h, int iw, int ih) { return w != 0 && h != 0 && !(w >= iw && h >= ih) && !(w >= ih && h >= iw); }

}  // namespace

bool readArtSources(const std::string& dir, std::vector<SourceText>& sources, std::vector<Diagnostic>& diagnostics) {
  std::vector<fs::path> files;
  std::error_code error;
  // A directory that does not exist counts as having no art, which is no fault here.
  if (!fs::is_directory(dir, error)) return true;
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    if (isSourceNamed(entry.path(), ".art")) files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting gives the same parse order and the same diagnostics on
  // every machine.
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    SourceText s{f.string(), {}};
    if (const std::string why = readSource(s.file, s.text); !why.empty()) {
      diagnostics.push_back(Diagnostic{Location{s.file, 0}, why});
      // Reading ends at the first file that fails; those read before it remain in sources.
      return false;
    }
    sources.push_back(std::move(s));
  }
  return true;
}

// Runs the stages in order and returns early with the diagnostics when one fails, in which case
// the output fields may be empty or partly filled. The lookups below hold pointers into outfits
// and pictures, so neither vector may grow once those pointers are taken.
CompiledArt compileArt(const std::vector<SourceText>& sources, const ArtOptions& options) {
  CompiledArt art;
  std::vector<OutfitDef> outfits;
  std::vector<PictureDef> pictures;
  ArtParser parser(outfits, pictures, art.diagnostics, options);
  for (const SourceText& s : sources) parser.parse(s);
  // Pictures supplied ready-made, by sheet name. The pointers lead into the options, which must
  // live until the drawing is done.
  std::map<std::string, const DrawnPicture*> drawnElsewhere;
  for (const GeneratedOutfit& g : options.generated) {
    OutfitDef o = g.outfit;
    o.sheet.name = "#" + std::to_string(o.id);
    o.sheet.width = o.width;
    o.sheet.height = o.height;
    o.refs.clear();
    // Any text here makes the outfit count as drawn in the check below. It is not looked up as a
    // painter, because the supplied picture is found first.
    o.sheet.draw.painter = "(drawn elsewhere)";
    outfits.push_back(o);
    drawnElsewhere[o.sheet.name] = &g.picture;
  }
  auto fail = [&](const Location& where, const std::string& message) {
    art.diagnostics.push_back(Diagnostic{where, message});
  };

  // One outfit per id.
  std::vector<const OutfitDef*> byId(of::OUTFIT_SLOTS, nullptr);
  // Unfinished ones are told once (not again for their cells); the last
  // statement of a source it ends inside is the place a cut source is
  // told at.
  std::map<int, std::string> unfinished;
  std::map<std::string, const OutfitDef*> lastOfFile;
  for (const OutfitDef& o : outfits) {
    const OutfitDef*& last = lastOfFile[o.where.file];
    // The line decides, so for a range, whose outfits share one line, the first of them is kept.
    if (!last || o.where.line > last->where.line) last = &o;
    // The first definition of an id stays and each later one is told as a fault.
    if (byId[o.id]) {
      fail(o.where, "outfit " + std::to_string(o.id) + " is already defined at line " +
                        std::to_string(byId[o.id]->where.line));
      continue;
    }
    byId[o.id] = &o;
    // Any one of referenced pictures, a painter or an SVG file counts as a drawing.
    const bool drawn = !o.refs.empty() || !o.sheet.draw.painter.empty() || !o.sheet.draw.svgFile.empty();
    if (o.width == 0 && !drawn) {
      unfinished[o.id] = "no size and no drawing";
    } else if (o.width == 0) {
      unfinished[o.id] = "no size";
    } else if (!drawn) {
      unfinished[o.id] = "no drawing";
    }
  }
  std::vector<int> missing;
  std::string what;
  if (options.complete) {
    for (const of::NamedOutfit& n : of::NAMED_OUTFITS) {
      for (int id = n.id; id < n.id + n.count; ++id) {
        if (!byId[id]) {
          missing.push_back(id);
          // Holds the description of the last missing outfit, which the message uses only when
          // exactly one is missing.
          what = n.what;
        }
      }
    }
  }
  // The last statement (a range of outfits shares its line).
  const OutfitDef* cut = nullptr;
  std::vector<int> cutIds;
  for (const auto& [id, lack] : unfinished) {
    const OutfitDef* o = byId[id];
    // An unfinished outfit is taken as the point where a file was cut only if named outfits are
    // missing too and it is the last one of its file. Otherwise it gets a fault of its own.
    if (!missing.empty() && lastOfFile[o->where.file]->where.line == o->where.line) {
      cut = o;
      cutIds.push_back(id);
      continue;
    }
    fail(o->where, "outfit " + std::to_string(id) + " has " + lack);
  }
  if (!missing.empty()) {
    // In one line: a source cut short lacks many.
    const Location where = cut ? cut->where : Location{sources.empty() ? "content/art" : sources[0].file, 0};
    const std::string lack = missing.size() == 1 ? "outfit " + idRuns(missing) + " (" + what + ") is missing"
                                                 : std::to_string(missing.size()) +
                                                       " outfits the game draws are missing: " + idRuns(missing);
    // Joins both findings, for example "the file ends inside outfits 40 to 43 (no drawing), and 12
    // outfits the game draws are missing: 44 to 55".
    fail(where, cut ? std::string("the file ends inside outfit") + (cutIds.size() > 1 ? "s " : " ") + idRuns(cutIds) +
                          " (" + unfinished[cut->id] + "), and " + lack
                    : lack);
  }
  if (options.complete) {
    for (const of::NamedOutfit& n : of::NAMED_OUTFITS) {
      for (int id = n.id; id < n.id + n.count; ++id) {
        const OutfitDef* o = byId[id];
        // Missing and unfinished outfits have been told above and are not measured again.
        if (!o || unfinished.count(id)) continue;
        // With references each named picture counts as one cell; otherwise the sheet's own count
        // holds.
        int cells = o->refs.empty() ? o->sheet.cells : static_cast<int>(o->refs.size());
        if (cells < n.cells) {
          fail(o->where, "outfit " + std::to_string(id) + " (" + n.what + ") needs " + std::to_string(n.cells) +
                             " cells, not " + std::to_string(cells));
        }
        if (!o->frames.empty()) {
          fail(o->where, "outfit " + std::to_string(id) + " (" + n.what +
                             ") is drawn by frame number, so it must be still");
        }
        if (o->groups == 0) fail(o->where, "outfit " + std::to_string(id) + " is used but loads in no group");
      }
    }
  }
  if (!art.ok()) return art;

  // Pictures, one block each, numbered by first use in id order.
  std::map<std::string, int> blockOf;
  std::vector<const PictureDef*> blockPictures;
  std::vector<int> blockIndex;  // outfit index for range painters
  std::vector<std::vector<int>> refBlocks(of::OUTFIT_SLOTS);
  // Ascending ids fix the block numbers. An outfit's own sheet gets a new block, while a
  // referenced picture gets one at its first use and is shared afterwards: if 3 has its own sheet,
  // 5 refers to a and b, and 6 to b, then 3 has block 0, 5 has 1 and 2, and 6 has 2.
  for (int id = 0; id < of::OUTFIT_SLOTS; ++id) {
    const OutfitDef* o = byId[id];
    if (!o) continue;
    if (o->refs.empty()) {
      blockOf[o->sheet.name] = static_cast<int>(blockPictures.size());
      refBlocks[id].push_back(static_cast<int>(blockPictures.size()));
      blockPictures.push_back(&o->sheet);
      blockIndex.push_back(o->index);
      continue;
    }
    for (const std::string& name : o->refs) {
      auto it = blockOf.find(name);
      if (it == blockOf.end()) {
        // A "file" picture goes into the bundle by itself and cannot be referred to by an outfit.
        auto p = std::find_if(pictures.begin(), pictures.end(),
                              [&](const PictureDef& d) { return d.name == name && !d.file; });
        if (p == pictures.end()) {
          fail(o->where, "outfit " + std::to_string(id) + " names no picture \"" + name + "\"");
          continue;
        }
        it = blockOf.emplace(name, static_cast<int>(blockPictures.size())).first;
        blockPictures.push_back(&*p);
        // A shared picture is painted once, with the index of the first outfit that refers to it.
        blockIndex.push_back(o->index);
      }
      refBlocks[id].push_back(it->second);
    }
  }
  // An unresolved name leaves its outfit with too few blocks, perhaps none, and the code below
  // takes the first one unasked.
  if (!art.ok()) return art;
  for (size_t b = 0; b < blockPictures.size(); ++b) {
    DrawnPicture drawn;
    std::string error;
    auto elsewhere = drawnElsewhere.find(blockPictures[b]->name);
    if (elsewhere != drawnElsewhere.end()) {
      drawn = *elsewhere->second;
      // Later lookups go by the sheet's name, so the supplied picture takes it over.
      drawn.name = blockPictures[b]->name;
    } else if (!drawPicture(*blockPictures[b], blockIndex[b], drawn, error)) {
      fail(drawLine(*blockPictures[b]), error);
      // Skipping a picture shifts all later ones away from their block numbers; the return after
      // the loop keeps the shifted list from being used.
      continue;
    }
    drawn.png = encodePng(drawn.width, drawn.height, drawn.argb, true);
    // "/images" stores a block's length in 16 bits, so a longer PNG could not be read back.
    if (drawn.png.size() > static_cast<size_t>(of::MAX_BLOCK_SIZE)) {
      fail(blockPictures[b]->where, "picture " + drawn.name + " takes " + std::to_string(drawn.png.size()) +
                                        " bytes, more than a block's 65535");
    }
    art.pictures.push_back(std::move(drawn));
  }
  if (!art.ok()) return art;

  // The bundle's own pictures take no block and so have no size limit here; their painter gets
  // index 0.
  for (const PictureDef& p : pictures) {
    if (!p.file) continue;
    DrawnPicture drawn;
    std::string error;
    if (!drawPicture(p, 0, drawn, error)) {
      fail(drawLine(p), error);
      continue;
    }
    drawn.png = encodePng(drawn.width, drawn.height, drawn.argb, true);
    art.files.push_back(std::move(drawn));
  }
  if (!art.ok()) return art;

  // Specifications sorted by block, so that walking them walks the blocks.
  struct SpecRef {
    int block, id, ref;
  };
  // An entry's position in this list is the number an outfit's record refers to. In the example
  // above the sorted entries are 3 on block 0, 5 on 1, 5 on 2 and 6 on 2, so outfit 6 refers to
  // entry 3.
  std::vector<SpecRef> specs;
  for (int id = 0; id < of::OUTFIT_SLOTS; ++id) {
    for (size_t j = 0; j < refBlocks[id].size(); ++j) specs.push_back({refBlocks[id][j], id, static_cast<int>(j)});
  }
  // The stable sort leaves entries of the same block in id order.
  std::stable_sort(specs.begin(), specs.end(), [](const SpecRef& a, const SpecRef& b) { return a.block < b.block; });
  std::vector<std::vector<int>> specOf(of::OUTFIT_SLOTS);
  for (int id = 0; id < of::OUTFIT_SLOTS; ++id) specOf[id].resize(refBlocks[id].size());
  // Turns the sorted list round: from an outfit and the place in its references to the entry's
  // number.
  for (size_t s = 0; s < specs.size(); ++s) specOf[specs[s].id][specs[s].ref] = static_cast<int>(s);

  // Checks against the drawn pictures.
  int count = 0;
  for (int id = 0; id < of::OUTFIT_SLOTS; ++id) {
    const OutfitDef* o = byId[id];
    if (!o) continue;
    // Ends as the highest id in use plus one; the slots above it get no record in "/outfits".
    count = id + 1;
    const DrawnPicture& first = art.pictures[refBlocks[id][0]];
    int m = static_cast<int>(refBlocks[id].size());
    // One picture larger than the cell is cut up, so its cell count applies; otherwise each
    // referenced picture is one cell. A 16x16 outfit with a 64x16 picture is a sheet, with a 16x16
    // picture it has a single cell.
    int cells = m == 1 && isSheet(o->width, o->height, first.width, first.height) ? o->sheet.cells : m;
    for (const OutfitFrame& f : o->frames) {
      if (f.reference >= cells) {
        fail(o->where, "outfit " + std::to_string(id) + " has a frame showing cell " + std::to_string(f.reference) +
                           " of " + std::to_string(cells));
      }
    }
    bool ok = true;
    frameTimeByte(o->frameTimeMs, o->frameTimeTens, ok);
    if (!ok) fail(o->where, "a frame time is 0 to 127 ms, or tens of ms up to 1270");
    if (!o->frames.empty() && o->frameTimeMs == 0) fail(o->where, "an animated outfit needs a frame time");
  }
  if (!art.ok()) return art;

  // "/outfits"
  std::vector<std::uint8_t>& out = art.outfitsFile;
  // The layout is a tag, the specification count and entries, the outfit count, one record per id
  // from 0 and the palette count. Counts and numbers of 16 bits are big-endian.
  out = {'P', 'L', 'O'};
  put16(out, static_cast<int>(specs.size()));
  for (const SpecRef& s : specs) {
    out.push_back(0);
    put16(out, s.block);
  }
  put16(out, count);
  out.push_back(0);
  // A record does not carry its id, which is its position, so unused ids below the highest must be
  // written too.
  for (int id = 0; id < count; ++id) {
    const OutfitDef* o = byId[id];
    if (!o) {
      // A gap: a record that names nothing and is never loaded.
      put16(out, of::PALETTE_NONE);
      // Seven bytes stand for anchor, frame time, both offsets, width, height and frame count; the
      // 16-bit zero after them is an empty reference list.
      for (int i = 0; i < 7; ++i) out.push_back(0);
      put16(out, 0);
      continue;
    }
    bool ok = true;
    put16(out, of::PALETTE_NONE);
    out.push_back(static_cast<std::uint8_t>(o->anchor));
    out.push_back(static_cast<std::uint8_t>(frameTimeByte(o->frameTimeMs, o->frameTimeTens, ok)));
    // The cast wraps a negative offset into two's complement: -3 is written as 253.
    out.push_back(static_cast<std::uint8_t>(o->xOffset));
    out.push_back(static_cast<std::uint8_t>(o->yOffset));
    out.push_back(static_cast<std::uint8_t>(o->width));
    out.push_back(static_cast<std::uint8_t>(o->height));
    out.push_back(static_cast<std::uint8_t>(o->frames.size()));
    for (const OutfitFrame& f : o->frames) {
      out.push_back(static_cast<std::uint8_t>(f.reference));
      out.push_back(static_cast<std::uint8_t>(f.transform));
      out.push_back(static_cast<std::uint8_t>(f.dx));
      out.push_back(static_cast<std::uint8_t>(f.dy));
    }
    put16(out, static_cast<int>(specOf[id].size()));
    for (int s : specOf[id]) put16(out, s);
  }
  put16(out, 0);  // no palettes

  // "/images"
  art.imagesFile = {'P', 'L', 'I', 'M', 'G'};
  // Blocks carry no number, so their order here must be the one the specifications were numbered
  // by.
  for (const DrawnPicture& p : art.pictures) {
    put16(art.imagesFile, static_cast<int>(p.png.size()));
    art.imagesFile.insert(art.imagesFile.end(), p.png.begin(), p.png.end());
  }

  art.groups.where = Location{sources.empty() ? "" : sources[0].file, 0};
  art.groups.id = defaultpkg::DB_OUTFIT_GROUPS;
  art.groups.columns = 1;
  // The table has a row for every slot, and ids without an outfit keep group 0.
  art.groups.rows.assign(of::OUTFIT_SLOTS, {0});
  for (int id = 0; id < of::OUTFIT_SLOTS; ++id) {
    if (byId[id]) art.groups.rows[id][0] = byId[id]->groups;
  }
  // Copies the outfits out in id order, since the vector they live in ends with this function.
  for (int id = 0; id < of::OUTFIT_SLOTS; ++id) {
    if (byId[id]) art.outfits.push_back(*byId[id]);
  }
  return art;
}

// Expects art that compiled without faults: every sheet and reference is looked up by name and
// used unasked, and the cell width is divided by. Layout comes first, because the height of the
// surface depends on it.
std::vector<std::uint8_t> drawContactSheet(const CompiledArt& art) {
  // Every outfit as a block: its id, name, size, anchor and groups above its
  // cells (a sheet cut into cells, or each referenced picture), on a
  // checkerboard so transparency shows. Blocks fill the shortest of a few
  // columns; the bundle's own pictures come last.
  constexpr int kColumns = 3, kColumnWidth = 470, kGap = 3, kPad = 8, kLabel = 26;
  constexpr int kWidth = kColumns * kColumnWidth + kPad;
  std::map<std::string, const DrawnPicture*> byName;
  for (const DrawnPicture& p : art.pictures) byName[p.name] = &p;
  struct Cell {
    const DrawnPicture* picture;
    int sx, sy, w, h;
  };
  struct Block {
    std::string label, detail;
    std::vector<Cell> cells;
    int x = 0, y = 0, height = 0;
  };
  std::vector<Block> blocks;
  for (const OutfitDef& o : art.outfits) {
    Block b;
    b.label = std::to_string(o.id) + " " + o.name;
    b.detail = std::to_string(o.width) + "x" + std::to_string(o.height) + "  anchor " + std::to_string(o.anchor) +
               "  groups " + std::to_string(o.groups) +
               (o.frames.empty() ? "" : "  " + std::to_string(o.frames.size()) + " frames");
    if (o.refs.empty()) {
      const DrawnPicture* p = byName[o.sheet.name];
      // Columns follow from the picture's real width, so sheets from the sources and supplied ones
      // are cut the same way.
      int columns = std::max(1, p->width / o.width);
      for (int c = 0; c < o.sheet.cells; ++c) {
        b.cells.push_back({p, (c % columns) * o.width, (c / columns) * o.height, o.width, o.height});
      }
    } else {
      for (const std::string& r : o.refs) b.cells.push_back({byName[r], 0, 0, byName[r]->width, byName[r]->height});
    }
    blocks.push_back(b);
  }
  for (const DrawnPicture& f : art.files) {
    Block b;
    b.label = f.name;
    b.detail = std::to_string(f.width) + "x" + std::to_string(f.height) + "  bundle file";
    b.cells.push_back({&f, 0, 0, f.width, f.height});
    blocks.push_back(b);
  }
  // Place the cells of each block, wrapping within a column.
  std::vector<std::vector<std::pair<int, int>>> at(blocks.size());
  int columnTop[kColumns];
  for (int& t : columnTop) t = kPad;
  for (size_t i = 0; i < blocks.size(); ++i) {
    Block& b = blocks[i];
    int x = 0, y = kLabel, rowH = 0;
    for (const Cell& c : b.cells) {
      // Wraps when a cell would pass 462 pixels, except at the start of a row, so a cell wider
      // than that still gets placed. Cells 150 wide start at 0, 153 and 306; a fourth would end at
      // 609 and moves to the next row.
      if (x + c.w > kColumnWidth - kPad && x > 0) {
        x = 0;
        y += rowH + kGap;
        rowH = 0;
      }
      at[i].push_back({x, y});
      x += c.w + kGap;
      rowH = std::max(rowH, c.h);
    }
    b.height = y + rowH;
    // On a tie the leftmost column is taken, so the first blocks run from left to right.
    int column = static_cast<int>(std::min_element(columnTop, columnTop + kColumns) - columnTop);
    b.x = kPad + column * kColumnWidth;
    b.y = columnTop[column];
    columnTop[column] += b.height + kPad * 2;
  }
  int height = *std::max_element(columnTop, columnTop + kColumns) + kPad;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.16, 0.17, 0.19);
  cairo_paint(cr);
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Block& b = blocks[i];
    cairo_set_font_size(cr, 12);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    cairo_move_to(cr, b.x, b.y + 11);
    cairo_show_text(cr, b.label.c_str());
    cairo_set_font_size(cr, 10);
    cairo_set_source_rgb(cr, 0.62, 0.64, 0.68);
    cairo_move_to(cr, b.x, b.y + 22);
    cairo_show_text(cr, b.detail.c_str());
    for (size_t k = 0; k < b.cells.size(); ++k) {
      const Cell& c = b.cells[k];
      int x = b.x + at[i][k].first, y = b.y + at[i][k].second;
      for (int cy = 0; cy < c.h; cy += 4) {
        for (int cx = 0; cx < c.w; cx += 4) {
          // cx and cy move in steps of 4, so their sum over 4 is odd on every second square.
          double v = ((cx + cy) / 4) % 2 ? 0.40 : 0.48;
          cairo_set_source_rgb(cr, v, v, v);
          cairo_rectangle(cr, x + cx, y + cy, std::min(4, c.w - cx), std::min(4, c.h - cy));
          cairo_fill(cr);
        }
      }
      cairo_surface_t* pic = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.w, c.h);
      auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(pic));
      // The stride is given in bytes; here it counts pixels, since px is indexed by whole pixels.
      int stride = cairo_image_surface_get_stride(pic) / 4;
      const DrawnPicture& p = *c.picture;
      for (int yy = 0; yy < c.h; ++yy) {
        for (int xx = 0; xx < c.w; ++xx) {
          std::uint32_t v = 0;
          // A cell reaching past its picture stays transparent there instead of reading outside
          // the pixels.
          if (c.sx + xx < p.width && c.sy + yy < p.height) {
            v = p.argb[static_cast<size_t>(c.sy + yy) * p.width + c.sx + xx];
          }
          std::uint32_t a = v >> 24;
          // Multiplies the colour by alpha again, as cairo expects, the reverse of the step in
          // drawPicture: alpha 128 with channel 128 gives (16384 + 127) / 255 = 64.
          auto pm = [&](int s) { return ((v >> s & 255) * a + 127) / 255; };
          px[yy * stride + xx] = a << 24 | pm(16) << 16 | pm(8) << 8 | pm(0);
        }
      }
      // Cairo has to be told that the pixels were written behind its back before the surface is
      // used as a source.
      cairo_surface_mark_dirty(pic);
      cairo_set_source_surface(cr, pic, x, y);
      cairo_paint(cr);
      // The context holds its own reference to its current source, so this one can be dropped at
      // once.
      cairo_surface_destroy(pic);
    }
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  std::vector<std::uint32_t> argb(static_cast<size_t>(kWidth) * height);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int yy = 0; yy < height; ++yy) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(yy) * stride);
    // The background was painted opaque over the whole sheet, so the colours need no division by
    // alpha; the top byte is set to full.
    for (int x = 0; x < kWidth; ++x) argb[static_cast<size_t>(yy) * kWidth + x] = row[x] | 0xFF000000u;
  }
  cairo_surface_destroy(surface);
  return encodePng(kWidth, height, argb, false);
}

}  // namespace contentc
