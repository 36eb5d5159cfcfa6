// Store files checked against the JDK: tests/jdk/GenRecordStore.java wrote
// each file with java.io.DataOutputStream and read it back with
// java.io.DataInputStream. Stores built here must match those files byte for
// byte, and the JDK's files must read back here as the JDK read them.
#include <gtest/gtest.h>

#include <sstream>

#include "device/DeviceTestUtil.h"
#include "host/PngWriter.h"
#include "host/headless/HeadlessHost.h"
#include "javax/microedition/rms/RecordStore.h"

using javax::microedition::rms::RecordStore;
using namespace device_test;
using Bytes = std::vector<unsigned char>;

namespace {

// One line of the table. fileLength, crc and hex describe the file the JDK wrote; count and
// lengths are what it read back.
struct Row {
  std::string name;
  std::vector<Bytes> records;
  size_t fileLength = 0;
  std::uint32_t crc = 0;
  std::string hex;  // "-" when the file is too long to list
  int count = 0;
  std::vector<int> lengths;
};

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) out.push_back(part);
  // getline yields no part after a closing separator, so the empty one is added here: "a|" gives
  // "a" and "". Otherwise a line with an empty last column would come out one column short.
  if (!s.empty() && s.back() == sep) out.push_back("");
  return out;
}

// Takes two digits a byte; an odd digit at the end is ignored.
Bytes fromHex(const std::string& h) {
  Bytes b;
  for (size_t i = 0; i + 1 < h.size(); i += 2) b.push_back(static_cast<unsigned char>(std::stoi(h.substr(i, 2), nullptr, 16)));
  return b;
}

// Three forms: "-" is an empty record, "*length:seed" a computed one, anything else hex digits.
// "*3:250" gives 250, 31 and 68, as each byte adds 37 and wraps at 256. The generator must use the
// same formula.
Bytes record(const std::string& desc) {
  if (desc == "-") return {};
  if (desc[0] == '*') {
    size_t colon = desc.find(':');
    int len = std::stoi(desc.substr(1, colon - 1));
    int seed = std::stoi(desc.substr(colon + 1));
    Bytes b(static_cast<size_t>(len));
    for (int k = 0; k < len; ++k) b[static_cast<size_t>(k)] = static_cast<unsigned char>((seed + 37 * k) & 0xFF);
    return b;
  }
  return fromHex(desc);
}

// Columns are name, records, file length, CRC, file bytes, count and lengths. A table that cannot
// be opened gives no rows, which StoresMatchTheJdkFiles turns into a failure.
std::vector<Row> loadTable() {
  std::vector<Row> rows;
  std::ifstream f(std::string(PLIM_TEST_DATA_DIR) + "/device/recordstore_jdk.txt");
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty()) continue;
    std::vector<std::string> cols = split(line, '|');
    if (cols.size() != 7) {
      // Fails the test yet carries on, so the remaining lines are still checked.
      ADD_FAILURE() << "bad table line: " << line.substr(0, 60);
      continue;
    }
    Row r;
    r.name = cols[0];
    if (!cols[1].empty())
      for (const std::string& desc : split(cols[1], ';')) r.records.push_back(record(desc));
    r.fileLength = std::stoul(cols[2]);
    r.crc = static_cast<std::uint32_t>(std::stoul(cols[3], nullptr, 16));
    r.hex = cols[4];
    r.count = std::stoi(cols[5]);
    if (cols[6] != "-")
      for (const std::string& l : split(cols[6], ',')) r.lengths.push_back(std::stoi(l));
    rows.push_back(std::move(r));
  }
  return rows;
}

TEST(RecordStoreJdk, StoresMatchTheJdkFiles) {
  std::vector<Row> rows = loadTable();
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    // A new host for each row, so that records are not added to the store of the row before. The
    // store is declared later and therefore released first.
    host::headless::HeadlessHost host;
    Reference<RecordStore> rs = RecordStore::openRecordStore(S(u"jdk"), true);
    ASSERT_TRUE(rs) << row.name;
    for (const Bytes& r : row.records) rs->addRecord(bytes(r), 0, static_cast<int>(r.size()));
    // The store is still open here, so addRecord must already have written the file out.
    Bytes file = readFile(host.files.documentsDir() + "/jdk.rs");
    EXPECT_EQ(file.size(), row.fileLength) << row.name;
    EXPECT_EQ(host::crc32Update(0, file.data(), file.size()), row.crc) << row.name;
    if (row.hex != "-") {
      EXPECT_EQ(file, fromHex(row.hex)) << row.name;
    }
  }
}

TEST(RecordStoreJdk, JdkFilesReadBackAsTheJdkReadThem) {
  for (const Row& row : loadTable()) {
    host::headless::HeadlessHost host;
    // The file the JDK wrote: listed, or rebuilt from the records (its CRC
    // is checked against the JDK's first).
    Bytes file;
    if (row.hex != "-") {
      file = fromHex(row.hex);
    } else {
      // The layout is one byte for the number of records, then for each record its length in two
      // bytes, high byte first, and its data. A record of 300 bytes starts with 0x01 0x2C.
      file.push_back(static_cast<unsigned char>(row.records.size()));
      for (const Bytes& r : row.records) {
        file.push_back(static_cast<unsigned char>(r.size() >> 8));
        file.push_back(static_cast<unsigned char>(r.size()));
        file.insert(file.end(), r.begin(), r.end());
      }
    }
    // Catches a wrongly rebuilt file here, before it could pass for a reading error.
    ASSERT_EQ(host::crc32Update(0, file.data(), file.size()), row.crc) << row.name;
    writeFile(host.files.documentsDir() + "/jdk.rs", file);

    Reference<RecordStore> rs = RecordStore::openRecordStore(S(u"jdk"), false);
    ASSERT_TRUE(rs) << row.name;
    EXPECT_EQ(rs->getNumRecords(), row.count) << row.name;
    // The loop below indexes lengths by record, so the two must be equally long.
    ASSERT_EQ(row.lengths.size(), row.records.size()) << row.name;
    for (size_t i = 0; i < row.records.size(); ++i) {
      // One byte longer than the record and filled with 0xEE: the last byte must survive, which
      // shows that getRecord writes no further than the record's end.
      auto buffer = bytes(Bytes(row.records[i].size() + 1, 0xEE));
      // Record ids start at 1, the vectors at 0.
      EXPECT_EQ(rs->getRecord(static_cast<int>(i) + 1, buffer, 0), row.lengths[i]) << row.name << " #" << i + 1;
      Bytes expected = row.records[i];
      expected.push_back(0xEE);
      EXPECT_EQ(contents(buffer), expected) << row.name << " #" << i + 1;
    }
  }
}

}  // namespace
