// The review picture of a level's map: ground, buildings by height and
// colour, and the markers that matter for play.
#include "contentc/LevelCompiler.h"
#include "contentc/Levels.h"
#include "defaultpkg/formats/LevelFormat.h"

namespace contentc {

namespace lf = defaultpkg::levelformat;

// Paints the level in two passes into one opaque ARGB image, cellSize pixels to a tile. The first
// pass fills each cell from its tile byte, and the second lays a smaller or equal square over it
// for the marker. Both go through fill, which drops pixels outside the image, so callers need no
// bounds checks of their own. Tiles and markers are row-major arrays that share the index c + r *
// cols.
LevelMap drawLevelMap(const CompiledLevel& level, int cellSize) {
  LevelMap map;
  map.width = level.cols * cellSize;
  map.height = level.rows * cellSize;
  map.argb.assign(static_cast<size_t>(map.width * map.height), 0xFF000000u);
  // Indexed by paint colour, so the order must match the colour numbers used in the tile bytes.
  static const std::uint32_t paint[] = {0x2F6FE0, 0x8E44AD, 0xD8302A, 0xF08A1C, 0xF2D21B, 0x3CB043, 0x8B5A2B};
  auto fill = [&](int x0, int y0, int w, int h, std::uint32_t rgb) {
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) {
        if (x >= 0 && y >= 0 && x < map.width && y < map.height) {
          map.argb[static_cast<size_t>(x + y * map.width)] = 0xFF000000u | rgb;
        }
      }
    }
  };
  for (int r = 0; r < level.rows; ++r) {
    for (int c = 0; c < level.cols; ++c) {
      const int t = level.tiles[static_cast<size_t>(c + r * level.cols)];
      std::uint32_t rgb;
      if (t & lf::TILE_BUILDING) {
        const int style = (t & lf::TILE_STYLE_MASK) >> lf::TILE_STYLE_SHIFT;
        const int h = lf::styleHeight(style);
        // Taller buildings are lighter: height 2 gives 90 + 80 = 170 for each of red, green and
        // blue. The sum has to stay below 256, or it would spill into the next channel.
        const std::uint32_t g = static_cast<std::uint32_t>(90 + 40 * h);
        rgb = (t & lf::TILE_COLOR_MASK) < lf::PAINT_COLOR_COUNT ? paint[t & lf::TILE_COLOR_MASK] : g << 16 | g << 8 | g;
      } else {
        const int type = t & lf::TILE_TYPE_MASK;
        // The wall is compared as a whole byte and first, because it is a ground type with the
        // variant bit set and would otherwise be drawn as plain variant ground.
        rgb = t == leveldetail::kWallTile ? 0x4A4540
              : type == lf::GROUND_VOID ? 0x101010
              : type == lf::GROUND_WATER ? 0x2A7FBF
              : type == lf::GROUND_GREY_GRASS ? 0x6F8F6F
              : type == lf::GROUND_PAINTED_GRASS ? 0x4FCF4F
              : (t & lf::TILE_VARIANT) ? 0x8A857A : 0x9A958A;
      }
      fill(c * cellSize, r * cellSize, cellSize, cellSize, rgb);
      // The building's outline shows its extent.
      if ((t & lf::TILE_BUILDING) && cellSize > 4) {
        // One-pixel strips on the top and left; a building cell to the right or below draws the
        // next line.
        fill(c * cellSize, r * cellSize, cellSize, 1, 0x404040);
        fill(c * cellSize, r * cellSize, 1, cellSize, 0x404040);
      }
    }
  }
  for (int r = 0; r < level.rows; ++r) {
    for (int c = 0; c < level.cols; ++c) {
      // The top bit is masked off, so a marker byte of 133 is drawn as 5.
      const int m = level.markers[static_cast<size_t>(c + r * level.cols)] & 0x7F;
      // A wall's block marker is the wall itself.
      if (m == 0 || level.tiles[static_cast<size_t>(c + r * level.cols)] == leveldetail::kWallTile) continue;
      std::uint32_t rgb = 0xFFFFFF;
      int inset = cellSize / 4;
      // The first match wins, so the broad low range further down takes just the codes that the
      // leech bots before it have left.
      if (m == lf::MARKER_AVATAR_START) rgb = 0x00FF00, inset = 1;
      else if (m == lf::MARKER_EXIT) rgb = 0xF712AE, inset = 1;
      else if (m >= lf::MARKER_LEECH_BOT_YELLOW && m <= lf::MARKER_LEECH_BOT_BLUE)
        rgb = paint[m == 4 ? lf::COLOR_YELLOW : m == 5 ? lf::COLOR_RED : lf::COLOR_BLUE];
      else if (m >= lf::MARKER_GRIX_PATROL && m <= lf::MARKER_BIG_VEHICLE) rgb = 0x202020;
      else if (m >= lf::MARKER_GATE && m <= lf::MARKER_GATE_LAST) rgb = 0xC0C0FF, inset = 0;
      else if (m >= lf::MARKER_REVOLUTIONARY && m <= lf::MARKER_REVOLUTIONARY_LAST) rgb = 0xFF8000;
      else if (m >= lf::MARKER_WAYPOINT && m <= lf::MARKER_WAYPOINT_LAST) rgb = 0x00E0E0;
      else if (m == lf::MARKER_LETTER_SPOT) rgb = 0xFFFFFF;
      else if (m == lf::MARKER_CIVILIAN_SPAWN) rgb = 0xE0B090;
      else if (m <= 12 || m >= lf::MARKER_BLOCK_2) rgb = 0x5A3A1A;
      else if (m >= lf::MARKER_PAINT_TARGET && m <= lf::MARKER_LANDMARK_LAST) rgb = 0xFF00FF;
      // The inset counts on both sides: a cell of 8 with inset 2 gets a centred square of 4.
      fill(c * cellSize + inset, r * cellSize + inset, cellSize - 2 * inset, cellSize - 2 * inset, rgb);
    }
  }
  return map;
}

}  // namespace contentc
