/*
 * Turns table specifications held in memory into the bytes of a "/db" resource, and writes these
 * and other small files into a bundle folder. A test starts from the empty tables, changes or
 * appends rows, then encodes the result. The encoder checks nothing: each row must hold at least
 * as many values as its table has widths. The PNG builder stands apart from the tables and yields
 * an image only when zlib is compiled in.
 */
#include "support/DatabaseFixture.h"

#include <fstream>

#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/DbFormat.h"

#ifdef PLIM_HAVE_ZLIB
#include <zlib.h>
#endif

namespace testsupport {

std::vector<std::uint8_t> encodeDatabase(const std::vector<DbTableSpec>& tables, const std::string& header) {
  std::vector<std::uint8_t> out;
  // A header shorter than three characters is padded with zeros and a longer one is cut, so the
  // table count is at offset 3 whatever the caller passes.
  for (int i = 0; i < 3; ++i) out.push_back(i < static_cast<int>(header.size()) ? header[i] : 0);
  out.push_back(static_cast<std::uint8_t>(tables.size()));
  for (const DbTableSpec& t : tables) {
    out.push_back(static_cast<std::uint8_t>(t.widths.size()));
    for (int w : t.widths) out.push_back(static_cast<std::uint8_t>(w));
    // The row count takes two bytes, high byte first, so 65,536 rows would wrap to 0. The table
    // and column counts have one byte each and wrap at 256.
    out.push_back(static_cast<std::uint8_t>(t.rows.size() >> 8));
    out.push_back(static_cast<std::uint8_t>(t.rows.size()));
    for (const auto& row : t.rows) {
      for (size_t c = 0; c < t.widths.size(); ++c) {
        // Values go out high byte first: 300 in a column of width 2 becomes 1, 44.
        for (int b = t.widths[c] - 1; b >= 0; --b) {
          // Shifting a long long by 64 or more is undefined, so bytes past the eighth use a shift
          // of 63, which leaves 0 or -1 and so writes 0x00 or 0xFF.
          int shift = b < 8 ? 8 * b : 63;
          out.push_back(static_cast<std::uint8_t>(row[c] >> shift));
        }
      }
    }
  }
  return out;
}

std::vector<DbTableSpec> emptyFlowTables() {
  std::vector<DbTableSpec> tables(10);
  tables[defaultpkg::DB_VIEWS] = {{4, 4, 4}, std::vector<std::vector<long long>>(defaultpkg::VIEW_COUNT, {0, 0, 0})};
  // CMD_PLATFORM_RESUME is itself used as a row index, hence one row more than its value.
  tables[defaultpkg::DB_COMMANDS] = {
      {1}, std::vector<std::vector<long long>>(defaultpkg::CMD_PLATFORM_RESUME + 1, {defaultpkg::COMMAND_SLOT_NO_ACTION})};
  tables[defaultpkg::DB_JUNCTIONS] = {{1}, {}};
  tables[defaultpkg::DB_JUNCTION_BRANCHES] = {{4}, {}};
  tables[defaultpkg::DB_TRANSITIONS] = {{4, 4}, {}};
  // The data tables, as long and wide as their readers read, all zeros.
  for (const defaultpkg::dbformat::TableShape& shape : defaultpkg::dbformat::TABLE_SHAPES) {
    // The tables up to DB_TRANSITIONS were filled above; without this skip their rows would be
    // replaced by zeros.
    if (shape.table <= defaultpkg::DB_TRANSITIONS) continue;
    tables[shape.table] = {std::vector<int>(shape.columns, 4),
                           std::vector<std::vector<long long>>(shape.rows, std::vector<long long>(shape.columns, 0))};
  }
  return tables;
}

void setView(std::vector<DbTableSpec>& tables, int view, int tickOp, int exitOp, int enterOp, int onceOp,
             bool repaintEveryFrame, int timeoutMs) {
  auto& row = tables[defaultpkg::DB_VIEWS].rows[view];
  // One byte per operation, the tick operation lowest: 1, 2, 3, 4 for tick, exit, enter, once give
  // 0x04030201. The masks store -1 as 0xFF without spilling into the neighbouring bytes.
  row[0] = static_cast<std::int32_t>(static_cast<std::uint32_t>(tickOp & 0xFF) |
                                     static_cast<std::uint32_t>(exitOp & 0xFF) << 8 |
                                     static_cast<std::uint32_t>(enterOp & 0xFF) << 16 |
                                     static_cast<std::uint32_t>(onceOp & 0xFF) << 24);
  // The timeout fills the upper 16 bits, so it wraps at 65,536 ms. With repainting on and 3000 ms
  // (0x0BB8) the word is 0x0BB8FF01.
  row[1] = static_cast<std::int32_t>((repaintEveryFrame ? 1u : 0u) | static_cast<std::uint32_t>(0xFF) << 8 |
                                     static_cast<std::uint32_t>(timeoutMs & 0xFFFF) << 16);
}

void writeFile(const std::string& dir, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  // Truncation lets a later call replace a file written earlier under the same name. The folder
  // must exist, as a failed open is not reported.
  std::ofstream f(dir + "/" + name, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> solidPng(int width, int height, std::uint32_t rgb) {
#ifdef PLIM_HAVE_ZLIB
  auto put32 = [](std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<std::uint8_t>(x >> s));
  };
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The length counts the data alone while the checksum covers type and data, so both are joined
  // in one buffer first.
  auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
    put32(png, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(png, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  };
  std::vector<std::uint8_t> ihdr;
  put32(ihdr, static_cast<std::uint32_t>(width));
  put32(ihdr, static_cast<std::uint32_t>(height));
  // Bit depth 8 and colour type 2 (RGB without alpha), then the standard compression and filter
  // methods and no interlacing.
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  chunk("IHDR", ihdr);
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    // Each scanline starts with its filter type; 0 means the bytes are stored unfiltered.
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      raw.push_back(static_cast<std::uint8_t>(rgb >> 16));
      raw.push_back(static_cast<std::uint8_t>(rgb >> 8));
      raw.push_back(static_cast<std::uint8_t>(rgb));
    }
  }
  // compressBound gives the largest possible result. compress then sets size to the length really
  // written, and the resize drops the unused tail.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> idat(size);
  compress(idat.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  idat.resize(size);
  chunk("IDAT", idat);
  chunk("IEND", {});
  return png;
#else
  (void)width;
  (void)height;
  (void)rgb;
  return {};
#endif
}

}  // namespace testsupport
