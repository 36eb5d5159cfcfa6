// The "/db" loader and its readers: value widths, the ignored header, row
// counts, damaged files that must be refused without reading past the data,
// and the checks of the tables the view flow reads.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/StaticInitializationService.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "host/headless/HeadlessHost.h"
#include "support/DatabaseFixture.h"

using defaultpkg::AppQELplim;
using testsupport::DbTableSpec;
using testsupport::encodeDatabase;

namespace {

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppQELplim::_dbTables.release();
    AppQELplim::_dbRowSizes.release();
  }
  void TearDown() override { SetUp(); }

  // Parses bytes held in a buffer of exactly their size, so that the address
  // sanitizer sees any read past the data.
  static const char* parse(const std::vector<std::uint8_t>& bytes) {
    std::vector<char> exact(bytes.begin(), bytes.end());
    return AppQELplim::_parseDatabaseTables(exact.data(), static_cast<int>(exact.size()));
  }
};

TEST_F(DatabaseTest, ValuesOfEveryWidth) {
  struct Case {
    const char* what;
    int width;
    std::vector<std::uint8_t> bytes;
    int expected;
  };
  const Case cases[] = {
      {"1 byte 0xFF is signed", 1, {0xFF}, -1},
      {"1 byte 0x7F", 1, {0x7F}, 127},
      {"2 bytes 0x80 0x00", 2, {0x80, 0x00}, -32768},
      {"2 bytes 0x00 0xFF: later bytes unsigned", 2, {0x00, 0xFF}, 255},
      {"3 bytes 0xFF 0xFF 0xFE", 3, {0xFF, 0xFF, 0xFE}, -2},
      {"4 bytes 0x80000000", 4, {0x80, 0x00, 0x00, 0x00}, INT_MIN},
      {"4 bytes 0x7FFFFFFF", 4, {0x7F, 0xFF, 0xFF, 0xFF}, INT_MAX},
      {"5 bytes keep the low 32 bits", 5, {0x01, 0x82, 0x03, 0x04, 0x05}, static_cast<int>(0x82030405u)},
      {"6 bytes keep the low 32 bits", 6, {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x07}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // One table of two columns: the value under test, then a 1-byte marker
    // that shows the value consumed exactly its width.
    std::vector<std::uint8_t> db = {'x', 'y', 'z', 1, 2, static_cast<std::uint8_t>(c.width), 1, 0, 1};
    db.insert(db.end(), c.bytes.begin(), c.bytes.end());
    db.push_back(0x2A);
    ASSERT_EQ(parse(db), nullptr);
    EXPECT_EQ(AppQELplim::readDatabase(0, 0, 0), c.expected);
    EXPECT_EQ(AppQELplim::readDatabase(0, 0, 1), 42);
  }
}

TEST_F(DatabaseTest, ColumnsWithoutBytesReadZero) {
  // Widths 0 and -1 store nothing; the 2-byte column beside them keeps its
  // own values row by row.
  DbTableSpec t{{0, 2, -1}, {{0, 300, 0}, {0, -5, 0}, {0, 7, 0}}};
  auto db = encodeDatabase({t});
  ASSERT_EQ(db.size(), 4u + 1 + 3 + 2 + 3 * 2);
  ASSERT_EQ(parse(db), nullptr);
  const int middle[] = {300, -5, 7};
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(AppQELplim::readDatabase(0, r, 0), 0);
    EXPECT_EQ(AppQELplim::readDatabase(0, r, 1), middle[r]);
    EXPECT_EQ(AppQELplim::readDatabase(0, r, 2), 0);
  }
}

TEST_F(DatabaseTest, HeaderBytesAreIgnoredAndTablesKeepTheirOrder) {
  std::vector<DbTableSpec> tables = {{{1}, {{5}, {6}}}, {{2, 4}, {{-1, 1 << 20}}}, {{1}, {}}};
  for (const std::string& header : {std::string("\0\0\0", 3), std::string("\xFF\xFF\xFF", 3), std::string("db!")}) {
    SetUp();
    ASSERT_EQ(parse(encodeDatabase(tables, header)), nullptr);
    ASSERT_EQ(AppQELplim::_dbTables->length, 3);
    EXPECT_EQ(AppQELplim::_getRowCount(0), 2);
    EXPECT_EQ(AppQELplim::readDatabase(0, 1, 0), 6);
    EXPECT_EQ(AppQELplim::_getRowCount(1), 1);
    EXPECT_EQ(AppQELplim::readDatabase(1, 0, 0), -1);
    EXPECT_EQ(AppQELplim::readDatabase(1, 0, 1), 1 << 20);
    EXPECT_EQ(AppQELplim::_getRowCount(2), 0);
  }
}

TEST_F(DatabaseTest, RowCounts) {
  DbTableSpec views{{1, 1, 1}, std::vector<std::vector<long long>>(70, {0, 0, 0})};
  // Rows of a table without columns hold no values: it has no rows.
  DbTableSpec noColumns{{}, std::vector<std::vector<long long>>(9, std::vector<long long>{})};
  ASSERT_EQ(parse(encodeDatabase({views, noColumns})), nullptr);
  EXPECT_EQ(AppQELplim::_dbTables[0]->length, 210);
  EXPECT_EQ(AppQELplim::_getRowCount(0), 70);
  EXPECT_EQ(AppQELplim::_dbTables[1]->length, 0);
  EXPECT_EQ(AppQELplim::_getRowCount(1), 0);
}

TEST_F(DatabaseTest, TransitionKeysWithNegativeTriggers) {
  struct Key {
    int view;
    int trigger;
  };
  const Key keys[] = {{15, 7}, {52, -1}, {5, -8}, {69, 81}, {1, -128}};
  DbTableSpec transitions{{4, 4}, {}};
  for (const Key& k : keys) {
    long long key = static_cast<std::int32_t>(static_cast<std::uint32_t>(k.view) |
                                              static_cast<std::uint32_t>(k.trigger) << 16);
    transitions.rows.push_back({key, 0});
  }
  ASSERT_EQ(parse(encodeDatabase({transitions})), nullptr);
  for (int r = 0; r < 5; ++r) {
    int key = AppQELplim::readDatabase(0, r, 0);
    EXPECT_EQ(key & 0xFFFF, keys[r].view);
    EXPECT_EQ(key >> 16, keys[r].trigger);
    if (keys[r].trigger < 0) {
      EXPECT_LT(key, 0);
    }
  }
}

TEST_F(DatabaseTest, NoTablesGivesEmptyArrays) {
  for (std::uint8_t count : {0x00, 0x80, 0xFF}) {
    SetUp();
    ASSERT_EQ(parse({0, 0, 0, count}), nullptr);
    ASSERT_TRUE(AppQELplim::_dbTables);
    EXPECT_EQ(AppQELplim::_dbTables->length, 0);
    EXPECT_EQ(AppQELplim::_dbRowSizes->length, 0);
  }
}

TEST_F(DatabaseTest, DamagedFilesAreRefusedAndStoreNothing) {
  auto good = encodeDatabase({{{1, 2}, {{1, 2}, {3, 4}}}, {{4}, {{9}}}});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"header only in part", {0, 0, 0}},
      {"more tables than records", std::vector<std::uint8_t>(good.begin(), good.end())},
      {"cut in a width", std::vector<std::uint8_t>(good.begin(), good.begin() + 6)},
      {"cut in the row count", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)},
      {"cut in the values", std::vector<std::uint8_t>(good.begin(), good.begin() + 12)},
      {"last value cut", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
      {"negative column count", {0, 0, 0, 1, 0xFE, 1, 1, 0, 0}},
      {"row count far beyond the data", {0, 0, 0, 1, 1, 4, 0xFF, 0xFF, 1, 2, 3, 4}},
  };
  cases[2].bytes[3] = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const char* error = parse(c.bytes);
    EXPECT_NE(error, nullptr);
    EXPECT_FALSE(AppQELplim::_dbTables);
  }
}

TEST_F(DatabaseTest, ASecondLoadKeepsTheTablesInMemory) {
  ASSERT_EQ(parse(encodeDatabase({{{1}, {{1}}}, {{2}, {{2}, {3}}}})), nullptr);
  // The second file has other values and one more table, which has no entry.
  ASSERT_EQ(parse(encodeDatabase({{{1}, {{7}, {8}}}, {{1}, {{9}}}, {{1}, {{10}}}})), nullptr);
  ASSERT_EQ(AppQELplim::_dbTables->length, 2);
  EXPECT_EQ(AppQELplim::_getRowCount(0), 1);
  EXPECT_EQ(AppQELplim::readDatabase(0, 0, 0), 1);
  EXPECT_EQ(AppQELplim::readDatabase(1, 1, 0), 3);
}

TEST_F(DatabaseTest, TheViewFlowTablesMustHoldWhatIsRead) {
  ASSERT_EQ(parse(encodeDatabase(testsupport::emptyFlowTables())), nullptr);
  EXPECT_EQ(AppQELplim::_checkDatabaseTables(), nullptr);
  // The three thread slots and "none".
  for (int slot : {0, 1, 2, 255}) {
    SetUp();
    auto tables = testsupport::emptyFlowTables();
    tables[defaultpkg::DB_VIEWS].rows[69][1] = slot << 8;
    ASSERT_EQ(parse(encodeDatabase(tables)), nullptr);
    EXPECT_EQ(AppQELplim::_checkDatabaseTables(), nullptr) << slot;
  }

  struct Case {
    const char* what;
    void (*damage)(std::vector<DbTableSpec>&);
  };
  const Case cases[] = {
      {"no transitions table", [](std::vector<DbTableSpec>& t) { t.resize(defaultpkg::DB_TRANSITIONS); }},
      {"a view missing", [](std::vector<DbTableSpec>& t) { t[defaultpkg::DB_VIEWS].rows.pop_back(); }},
      {"views with two columns",
       [](std::vector<DbTableSpec>& t) {
         t[defaultpkg::DB_VIEWS].widths.pop_back();
         for (auto& row : t[defaultpkg::DB_VIEWS].rows) row.pop_back();
       }},
      {"a platform command missing", [](std::vector<DbTableSpec>& t) { t[defaultpkg::DB_COMMANDS].rows.pop_back(); }},
      {"transitions without their packed word",
       [](std::vector<DbTableSpec>& t) { t[defaultpkg::DB_TRANSITIONS].widths = {4}; }},
      {"slot 6", [](std::vector<DbTableSpec>& t) { t[defaultpkg::DB_COMMANDS].rows[7] = {6}; }},
      {"slot -1", [](std::vector<DbTableSpec>& t) { t[defaultpkg::DB_COMMANDS].rows[0] = {-1}; }},
      {"thread slot 3", [](std::vector<DbTableSpec>& t) { t[defaultpkg::DB_VIEWS].rows[15][1] = 3 << 8; }},
      {"thread slot 254", [](std::vector<DbTableSpec>& t) { t[defaultpkg::DB_VIEWS].rows[0][1] = 254 << 8; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    auto tables = testsupport::emptyFlowTables();
    c.damage(tables);
    ASSERT_EQ(parse(encodeDatabase(tables)), nullptr);
    EXPECT_NE(AppQELplim::_checkDatabaseTables(), nullptr);
  }
}

TEST_F(DatabaseTest, TheDataTablesMustHoldWhatTheirReadersRead) {
  using namespace defaultpkg;
  struct Case {
    const char* what;
    void (*damage)(std::vector<DbTableSpec>&);
  };
  const Case cases[] = {
      {"no data tables", [](std::vector<DbTableSpec>& t) { t.resize(DB_STRING_GROUPS); }},
      {"no default high scores", [](std::vector<DbTableSpec>& t) { t.pop_back(); }},
      {"a string without its group", [](std::vector<DbTableSpec>& t) { t[DB_STRING_GROUPS].rows.pop_back(); }},
      {"an outfit without its group", [](std::vector<DbTableSpec>& t) { t[DB_OUTFIT_GROUPS].rows.resize(169); }},
      {"a sound slot without its group", [](std::vector<DbTableSpec>& t) { t[DB_SOUND_GROUPS].rows.resize(32); }},
      {"a group table without columns",
       [](std::vector<DbTableSpec>& t) { t[DB_SOUND_GROUPS] = {{}, std::vector<std::vector<long long>>(33)}; }},
      {"a level missing", [](std::vector<DbTableSpec>& t) { t[DB_LEVELS].rows.resize(16); }},
      {"levels of three columns",
       [](std::vector<DbTableSpec>& t) {
         t[DB_LEVELS].widths.pop_back();
         for (auto& row : t[DB_LEVELS].rows) row.pop_back();
       }},
      {"a high-score rank missing", [](std::vector<DbTableSpec>& t) { t[DB_DEFAULT_HIGH_SCORES].rows.resize(19); }},
      {"one high-score list",
       [](std::vector<DbTableSpec>& t) {
         t[DB_DEFAULT_HIGH_SCORES].widths = {4};
         for (auto& row : t[DB_DEFAULT_HIGH_SCORES].rows) row = {0};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    auto tables = testsupport::emptyFlowTables();
    c.damage(tables);
    ASSERT_EQ(parse(encodeDatabase(tables)), nullptr);
    const char* error = AppQELplim::_checkDatabaseTables();
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error).find("table "), std::string::npos) << error;
  }
  // Longer and wider tables are fine: the readers read a prefix.
  SetUp();
  auto tables = testsupport::emptyFlowTables();
  tables[DB_LEVELS].widths.push_back(1);
  for (auto& row : tables[DB_LEVELS].rows) row.push_back(7);
  tables[DB_STRING_GROUPS].rows.push_back({1});
  ASSERT_EQ(parse(encodeDatabase(tables)), nullptr);
  EXPECT_EQ(AppQELplim::_checkDatabaseTables(), nullptr);
}

// Loading at start-up: a resource that cannot be used ends the process with
// a message instead of running a view flow over garbage.
// A file of the test data, whole; empty where it cannot be read.
std::vector<std::uint8_t> testDataFile(const std::string& name) {
  std::vector<std::uint8_t> bytes;
  std::FILE* f = std::fopen((PLIM_TEST_DATA_DIR + name).c_str(), "rb");
  if (!f) return bytes;
  for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
  std::fclose(f);
  return bytes;
}

// The "/db" of the bundle the build made.
std::vector<std::uint8_t> bundleDb() {
  std::vector<std::uint8_t> bytes;
  std::FILE* f = std::fopen((std::string(PLIM_BUILD_DIR) + "/bundle/db").c_str(), "rb");
  if (!f) return bytes;
  for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
  std::fclose(f);
  return bytes;
}

// Where a value of a "/db" lies in the file: the byte of the value of that
// table, row and column (0 its first, -1 its last).
std::size_t valueOffset(const std::vector<std::uint8_t>& db, int table, int row, int column, int byte) {
  std::size_t p = 4;
  for (int t = 0;; ++t) {
    const int columns = db.at(p);
    std::vector<int> widths(db.begin() + static_cast<long>(p) + 1, db.begin() + static_cast<long>(p) + 1 + columns);
    p += 1 + static_cast<std::size_t>(columns);
    const int rows = db.at(p) << 8 | db.at(p + 1);
    p += 2;
    int rowBytes = 0;
    for (int w : widths) rowBytes += w;
    if (t == table) {
      p += static_cast<std::size_t>(row * rowBytes);
      for (int c = 0; c < column; ++c) p += static_cast<std::size_t>(widths[static_cast<std::size_t>(c)]);
      return p + static_cast<std::size_t>(byte >= 0 ? byte : widths[static_cast<std::size_t>(column)] + byte);
    }
    p += static_cast<std::size_t>(rows * rowBytes);
  }
}

class DatabaseResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    defaultpkg::StaticInitializationService::__initStaticData();
  }
  void TearDown() override { defaultpkg::StaticInitializationService::__finalizeStaticData(); }
  host::headless::HeadlessHost host;
};

TEST_F(DatabaseResourceTest, AGoodResourceLoads) {
  testsupport::writeFile(host.files.bundleDir(), "db", encodeDatabase(testsupport::emptyFlowTables()));
  AppQELplim::_initializeDatabase();
  EXPECT_EQ(AppQELplim::_getRowCount(defaultpkg::DB_VIEWS), defaultpkg::VIEW_COUNT);
}

TEST_F(DatabaseResourceTest, MissingTruncatedOrMalformedResourcesEndTheProcess) {
  auto good = encodeDatabase(testsupport::emptyFlowTables());
  EXPECT_EXIT(AppQELplim::_initializeDatabase(), ::testing::ExitedWithCode(1), "\"/db\".*missing");
  testsupport::writeFile(host.files.bundleDir(), "db", std::vector<std::uint8_t>(good.begin(), good.end() - 3));
  EXPECT_EXIT(AppQELplim::_initializeDatabase(), ::testing::ExitedWithCode(1), "\"/db\".*cut off");
  auto tables = testsupport::emptyFlowTables();
  tables[defaultpkg::DB_VIEWS].rows.resize(10);
  testsupport::writeFile(host.files.bundleDir(), "db", encodeDatabase(tables));
  EXPECT_EXIT(AppQELplim::_initializeDatabase(), ::testing::ExitedWithCode(1), "\"/db\".*table 0");
  tables = testsupport::emptyFlowTables();
  tables[defaultpkg::DB_LEVELS].rows.resize(16);
  testsupport::writeFile(host.files.bundleDir(), "db", encodeDatabase(tables));
  EXPECT_EXIT(AppQELplim::_initializeDatabase(), ::testing::ExitedWithCode(1), "\"/db\".*table 8 has too few rows");
}

// A "/db" that is there but cannot be read is told so, never blamed for a
// shortness or a table it was not read far enough to show.
TEST_F(DatabaseResourceTest, AResourceThatCannotBeReadIsToldSo) {
  testsupport::writeFile(host.files.bundleDir(), "db", encodeDatabase(testsupport::emptyFlowTables()));
  const std::string path = host.files.bundleDir() + "/db";
  host.files.failReading(path, -1, EACCES);
  EXPECT_EXIT(AppQELplim::_initializeDatabase(), ::testing::ExitedWithCode(1),
              "\"/db\": the resource cannot be read \\(Permission denied\\)");
  host.files.failReading(path, 40, EIO);
  EXPECT_EXIT(AppQELplim::_initializeDatabase(), ::testing::ExitedWithCode(1),
              "\"/db\": the resource cannot be read \\(Input/output error\\)");
}

// The shipped "/db", each with one byte changed as a damaged copy might have
// it: a value the code reading it cannot take (an unknown operation, a
// junction or target outside its table, a loading view left without a way
// out when it is done, a level row below 0) ends the start-up with status 1
// and the line naming the value. Some of these would otherwise end the run
// by a signal at the main menu (the game never initialised) or keep the
// level's loading view loading the level again for ever.
TEST_F(DatabaseResourceTest, AShippedDbWithADamagedValueIsRefusedNamingTheValue) {
  using namespace defaultpkg;
  const std::vector<std::uint8_t> shipped = bundleDb();
  ASSERT_GT(shipped.size(), 100u) << "the bundle is built with the tests";
  // As shipped it is used.
  testsupport::writeFile(host.files.bundleDir(), "db", shipped);
  AppQELplim::_initializeDatabase();
  ASSERT_EQ(AppQELplim::_getRowCount(DB_VIEWS), VIEW_COUNT);
  // The way out of the view that loads a level, when its loading is done.
  int loaded = -1;
  for (int row = 0; row < AppQELplim::_getRowCount(DB_TRANSITIONS); ++row) {
    if (AppQELplim::readDatabase(DB_TRANSITIONS, row, TRANSITION_KEY_COLUMN) ==
        transitionKey(VIEW_FROM_MENU_TO_LOAD_GAME, CEvents::COMPLETE)) {
      loaded = row;
    }
  }
  ASSERT_GE(loaded, 0);
  const std::string way = "table 4 \\(transitions\\) row " + std::to_string(loaded);
  // The way out of the first view, into the platform set-up's view.
  int started = -1;
  for (int row = 0; row < AppQELplim::_getRowCount(DB_TRANSITIONS); ++row) {
    if (AppQELplim::readDatabase(DB_TRANSITIONS, row, TRANSITION_KEY_COLUMN) ==
        transitionKey(FIRST_VIEW, TRIGGER_TIMEOUT)) {
      started = row;
    }
  }
  ASSERT_GE(started, 0);
  ASSERT_EQ(transitionTarget(AppQELplim::readDatabase(DB_TRANSITIONS, started, TRANSITION_WORD_COLUMN)),
            VIEW_PLATFORM_INITIALIZATION);
  struct Case {
    int table, row, column;
    int byte;  // of the value, 0 the first (its highest); -1 the last
    std::uint8_t mask;
    std::string line;
  };
  const Case cases[] = {
      // With the shipped layout these are bytes 690, 798, 852, 855, 1097 to
      // 1102, 1796, 2836 and 2906 of the file.
      {DB_VIEWS, VIEW_PLATFORM_INITIALIZATION, 0, 0, 0x5A,
       "table 0 \\(views\\) row 68 column 0: the operation on entering it, [0-9]+, is none of 1 to 62"},
      {DB_VIEWS, VIEW_PLATFORM_INITIALIZATION, 0, 0, 0x03,
       "table 0 \\(views\\) row 68 column 0: the operation on entering it, [0-9]+, is a view's tick only"},
      {DB_JUNCTIONS, 7, 0, 0, 0x80, "table 2 \\(junctions\\) row 7 column 0: the first branch -[0-9]+ is none of the"},
      {DB_JUNCTION_BRANCHES, 13, 0, 0, 0x80,
       "table 3 \\(junction branches\\) row 13 column 0: the target [0-9]+ is neither a view"},
      {DB_JUNCTION_BRANCHES, 14, 0, 0, 0x5A,
       "table 3 \\(junction branches\\) row 14 column 0: the target [0-9]+ is neither a view"},
      {DB_TRANSITIONS, loaded, 0, 0, 0x5A,
       "table 0 \\(views\\) row 12 column 0: the view loads, but has no way for its trigger 76"},
      {DB_TRANSITIONS, loaded, 0, 1, 0x5A, way + " column 0: the view [0-9]+ is none of 0 to 69"},
      {DB_TRANSITIONS, loaded, 1, 0, 0x80, way + " column 1: the target -[0-9]+ is no special target"},
      {DB_TRANSITIONS, loaded, 1, -1, 0x80, way + " column 1: the end of view 12's loading does not always lead"},
      // Straight into the trophies (67): painted before anything is made.
      {DB_TRANSITIONS, started, 1, 0, VIEW_PLATFORM_INITIALIZATION ^ VIEW_TROPHIES,
       "table 4 \\(transitions\\) row " + std::to_string(started) +
           " column 1: the first view's way out leads to 67, not into a view that initialises the game"},
      {DB_LEVELS, 1, 0, 0, 0x80, "table 8 \\(levels\\) row 1 column 0: the value -[0-9]+ is outside 0 to 100000"},
      {DB_DEFAULT_HIGH_SCORES, 0, 1, 0, 0x80, "table 9 \\(default high scores\\) row 0 column 1: the score -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::uint8_t> bytes = shipped;
    const std::size_t at = valueOffset(shipped, c.table, c.row, c.column, c.byte);
    ASSERT_LT(at, bytes.size());
    bytes[at] ^= c.mask;
    testsupport::writeFile(host.files.bundleDir(), "db", bytes);
    // A load keeps the tables already in memory: start without them.
    AppQELplim::_dbTables.release();
    AppQELplim::_dbRowSizes.release();
    EXPECT_EXIT(AppQELplim::_initializeDatabase(), ::testing::ExitedWithCode(1),
                "^plim: cannot use the database resource \"/db\": " + c.line);
  }
}

// A one-byte change of a shipped "/db" (byte 300: view 29's operation on
// entering, preparing a result row, became an unknown code): its tick would
// read the rows before the first, so the checks refuse the file, naming the
// value.
TEST_F(DatabaseResourceTest, AViewThatCountsResultsWithoutPreparingARowIsRefused) {
  std::vector<std::uint8_t> bytes = testDataFile("/db/view29-no-result-row.db");
  ASSERT_FALSE(bytes.empty());
  ASSERT_EQ(bytes.at(300), 0x49);
  testsupport::writeFile(host.files.bundleDir(), "db", bytes);
  EXPECT_EXIT(AppQELplim::_initializeDatabase(), ::testing::ExitedWithCode(1),
              "\"/db\": table 0 \\(views\\) row 29 column 0: the operation on entering it, 73, is none of 1 to 62");
  // The same file with the byte as shipped is used.
  bytes[300] = 0x19;
  testsupport::writeFile(host.files.bundleDir(), "db", bytes);
  AppQELplim::_initializeDatabase();
  EXPECT_EQ(AppQELplim::_getRowCount(defaultpkg::DB_VIEWS), defaultpkg::VIEW_COUNT);
}

// The same shipped "/db" with one bit changed the other way (byte 130: view
// 12, which loads a level, enters with the loading screen's preparation
// instead of the level's): the load would fill sprite tables the level's
// preparation makes, so the checks refuse it.
TEST_F(DatabaseResourceTest, AViewThatLoadsALevelWithoutPreparingItIsRefused) {
  std::vector<std::uint8_t> bytes = testDataFile("/db/view12-no-level-prepared.db");
  ASSERT_FALSE(bytes.empty());
  ASSERT_EQ(bytes.at(130), 0x0C);
  testsupport::writeFile(host.files.bundleDir(), "db", bytes);
  EXPECT_EXIT(AppQELplim::_initializeDatabase(), ::testing::ExitedWithCode(1),
              "\"/db\".*loads a level does not prepare the level on entering");
  bytes[130] = 0x0D;
  testsupport::writeFile(host.files.bundleDir(), "db", bytes);
  AppQELplim::_initializeDatabase();
  EXPECT_EQ(AppQELplim::_getRowCount(defaultpkg::DB_VIEWS), defaultpkg::VIEW_COUNT);
}

}  // namespace
