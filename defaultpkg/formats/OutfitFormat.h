#pragma once
// "/outfits" and "/images": the sprite art of the game.
//
// "/outfits" (big-endian): 3 header bytes; u16 S image specifications of 3
// bytes (one unused byte, u16 pixel-data index); u16 T outfit records after
// one ignored byte, each 8 header bytes, u8 N, N frames of 4 bytes, u16 M and
// M u16 specification indices; u16 P palettes (u16 n, 3n RGB bytes, u16 t,
// t alpha bytes). "/images": 5 header bytes, then per pixel-data index from
// 0 a u16 length and that many bytes of one PNG file.
//
// Shared by the game's reader and the content compiler's writer, and by the
// fuzz target; it depends on nothing but the standard library.
#include <cstdint>
#include <string>
#include <vector>

namespace defaultpkg::outfitformat {

constexpr int OUTFIT_SLOTS = 170;
constexpr int OUTFITS_HEADER_SIZE = 3;
constexpr int IMAGES_HEADER_SIZE = 5;
constexpr int SPEC_FILE_SIZE = 3;     // one specification in "/outfits"
constexpr int IMAGE_SPEC_SIZE = 5;    // one specification in memory
constexpr int OUTFIT_HEADER_SIZE = 8;
constexpr int FRAME_SIZE = 4;
constexpr int PALETTE_NONE = 0x7FFF;
constexpr int MAX_BLOCK_SIZE = 65535;
// Frame-time byte: with this bit the low seven bits count tens of ms.
constexpr int FRAME_TIME_TENS = 0x80;

// Byte offsets of an outfit record in memory (11 + 4N + 2M bytes).
constexpr int REC_PALETTE = 0;
constexpr int REC_ANCHOR = 2;
constexpr int REC_FRAME_TIME = 3;
constexpr int REC_X_OFFSET = 4;
constexpr int REC_Y_OFFSET = 5;
constexpr int REC_WIDTH = 6;
constexpr int REC_HEIGHT = 7;
constexpr int REC_FRAME_COUNT = 8;
constexpr int REC_FRAMES = 9;
// Within one frame.
constexpr int FRAME_REFERENCE = 0;
constexpr int FRAME_TRANSFORM = 1;
constexpr int FRAME_DX = 2;
constexpr int FRAME_DY = 3;
// Offsets of an image specification in memory.
constexpr int SPEC_PALETTE = 0;
constexpr int SPEC_FILE_BYTE = 2;
constexpr int SPEC_PIXEL_INDEX = 3;

inline int frameTimeMs(int byte) {
  byte &= 0xFF;
  return (byte & FRAME_TIME_TENS) ? (byte & 0x7F) * 10 : byte;
}

// An outfit the game's code draws by its id, with the least number of cells
// (frames or image references) its painters ask for.
struct NamedOutfit {
  int id;
  int count;  // consecutive ids
  int cells;
  const char* what;
};

// Ground families: 8 ids each (district 0-3, plus 4 for the variant).
inline constexpr NamedOutfit NAMED_OUTFITS[] = {
    {0, 1, 1, "title image"},
    {16, 1, 2, "prop layers"},
    {17, 8, 1, "ground of tile type 11"},
    {25, 8, 20, "ground of tile types 1 and 8"},
    {33, 8, 11, "ground of tile types 2 and 5"},
    {41, 8, 2, "ground of tile types 3 and 6"},
    {49, 8, 16, "grey grass"},
    {57, 8, 16, "painted grass"},
    {65, 8, 16, "painted grass, second set"},
    {73, 8, 11, "ground of tile types 4 and 7"},
    {81, 8, 20, "ground of tile type 9"},
    {89, 8, 20, "water"},
    {97, 1, 5, "district zone"},
    {98, 1, 11, "level zone"},
    {99, 1, 16, "trophies won"},
    {100, 1, 1, "trophy not won"},
    {102, 1, 7, "stars"},
    {103, 1, 5, "mission giver portrait"},
    {104, 1, 1, "speech bubble pointer"},
    {105, 1, 1, "gauge dial"},
    {106, 1, 9, "result colours"},
    {107, 1, 1, "lock"},
    {108, 1, 3, "badge"},
    {109, 1, 4, "leech bots and pad"},
    {110, 1, 4, "gates"},
    {112, 2, 8, "walkers"},
    {114, 1, 4, "small obstacles"},
    {115, 1, 3, "decor"},
    {116, 2, 3, "vehicles"},
    {118, 1, 4, "letters"},
    {119, 1, 4, "big obstacles"},
    {120, 1, 22, "mission giver"},
    {121, 1, 7, "roof tile per colour"},
    {122, 1, 34, "civilians"},
    {123, 9, 16, "plim under pair per colour"},
    {132, 9, 32, "plim top pair per colour"},
    {141, 1, 1, "shadow"},
    {144, 1, 4, "reticle arrows"},
    {145, 1, 12, "circle quarters"},
    {146, 1, 1, "heads-up bar"},
    {147, 1, 1, "tilt dot"},
    {148, 1, 1, "calibration background"},
    {149, 1, 4, "arrows"},
    {150, 9, 1, "colour indicator"},
    {159, 7, 1, "most-coloured indicator"},
    {168, 1, 1, "pause knob"},
    {169, 1, 4, "plim shadow"},
};

// ---------------------------------------------------------------------------
// Reading, as pure functions over bytes: a table or a clear error text.

struct OutfitTables {
  // Per specification: the file's unused byte and the pixel-data index.
  std::vector<std::uint8_t> specFileByte;
  std::vector<int> specPixelIndex;
  // Per outfit slot 0..T-1: the record as kept in memory.
  std::vector<std::vector<std::uint8_t>> records;
  struct Palette {
    std::vector<std::uint8_t> rgb;
    std::vector<std::uint8_t> alpha;
  };
  std::vector<Palette> palettes;
  // Pixel-data blocks the specifications name (the largest index + 1).
  int pixelIndexCount = 0;
};

namespace detail {
struct Cursor {
  const std::uint8_t* p;
  long long size;
  long long at = 0;
  bool has(long long n) const { return n >= 0 && at + n <= size; }
  int u8() { return p[at++]; }
  int u16() {
    int v = p[at] << 8 | p[at + 1];
    at += 2;
    return v;
  }
};
}  // namespace detail

// Null and the tables filled, or what is wrong (the tables then unspecified).
inline const char* readOutfits(const std::uint8_t* data, long long size, OutfitTables& out) {
  out = OutfitTables{};
  detail::Cursor c{data, size};
  if (!c.has(OUTFITS_HEADER_SIZE + 2)) return "it is cut off in its header";
  c.at = OUTFITS_HEADER_SIZE;
  int specs = c.u16();
  if (!c.has(static_cast<long long>(specs) * SPEC_FILE_SIZE)) return "it is cut off in its image specifications";
  for (int s = 0; s < specs; ++s) {
    out.specFileByte.push_back(static_cast<std::uint8_t>(c.u8()));
    int index = c.u16();
    // The image phase walks the blocks in order: each specification keeps
    // the block of the one before or takes the next.
    int expected = s == 0 ? 0 : out.specPixelIndex.back();
    if (index != expected && (s == 0 || index != expected + 1)) {
      return s == 0 ? "its first image specification does not name block 0"
                    : "an image specification skips a block or goes back";
    }
    out.specPixelIndex.push_back(index);
  }
  out.pixelIndexCount = specs == 0 ? 0 : out.specPixelIndex.back() + 1;
  if (!c.has(3)) return "it is cut off before its outfit count";
  int outfits = c.u16();
  c.u8();
  if (outfits > OUTFIT_SLOTS) return "it has more than 170 outfits";
  for (int i = 0; i < outfits; ++i) {
    if (!c.has(OUTFIT_HEADER_SIZE + 1)) return "an outfit record is cut off in its header";
    std::vector<std::uint8_t> rec(data + c.at, data + c.at + OUTFIT_HEADER_SIZE);
    c.at += OUTFIT_HEADER_SIZE;
    int frames = c.u8();
    rec.push_back(static_cast<std::uint8_t>(frames));
    if (!c.has(static_cast<long long>(frames) * FRAME_SIZE + 2)) return "an outfit record is cut off in its frames";
    rec.insert(rec.end(), data + c.at, data + c.at + frames * FRAME_SIZE);
    c.at += frames * FRAME_SIZE;
    int refs = c.u16();
    rec.push_back(static_cast<std::uint8_t>(refs >> 8));
    rec.push_back(static_cast<std::uint8_t>(refs));
    if (!c.has(static_cast<long long>(refs) * 2)) return "an outfit record is cut off in its image references";
    for (int j = 0; j < refs; ++j) {
      int spec = c.u16();
      if (spec >= specs) return "an outfit names an image specification past the last";
      rec.push_back(static_cast<std::uint8_t>(spec >> 8));
      rec.push_back(static_cast<std::uint8_t>(spec));
    }
    out.records.push_back(std::move(rec));
  }
  if (!c.has(2)) return "it is cut off before its palette count";
  int palettes = c.u16();
  for (int i = 0; i < palettes; ++i) {
    OutfitTables::Palette pal;
    if (!c.has(2)) return "a palette is cut off";
    int n = c.u16();
    if (!c.has(3LL * n + 2)) return "a palette is cut off";
    pal.rgb.assign(data + c.at, data + c.at + 3 * n);
    c.at += 3 * n;
    int t = c.u16();
    if (!c.has(t)) return "a palette is cut off";
    pal.alpha.assign(data + c.at, data + c.at + t);
    c.at += t;
    out.palettes.push_back(std::move(pal));
  }
  return nullptr;
}

// Where each block's PNG bytes start in "/images", and their lengths.
struct ImageBlocks {
  std::vector<long long> offset;
  std::vector<int> length;
};

// Null when "/images" holds at least the blocks the specifications name,
// each inside the file; otherwise what is wrong.
inline const char* readImageBlocks(const std::uint8_t* data, long long size, int neededBlocks, ImageBlocks& out) {
  out = ImageBlocks{};
  detail::Cursor c{data, size};
  if (!c.has(IMAGES_HEADER_SIZE)) return "it is cut off in its header";
  c.at = IMAGES_HEADER_SIZE;
  while (static_cast<int>(out.length.size()) < neededBlocks) {
    if (!c.has(2)) return "it has fewer blocks than the image specifications name";
    int length = c.u16();
    if (!c.has(length)) return "a block is longer than the file";
    out.offset.push_back(c.at);
    out.length.push_back(length);
    c.at += length;
  }
  return nullptr;
}

}  // namespace defaultpkg::outfitformat
