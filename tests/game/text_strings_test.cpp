// The string file's index, the loader's string phase, and the formatting
// helpers on the shared buffer. String files are written by the compiler.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "TextFixtures.h"
#include "contentc/Strings.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "support/GameHarness.h"

namespace {

using defaultpkg::AppQELplim;
using namespace texttest;

// Builds on the empty flow tables and replaces only the string groups. The row number is the
// string id and the single column its group mask; ids not listed keep mask 0 and so belong to no
// group.
std::vector<testsupport::DbTableSpec> tablesWithGroups(const std::map<int, int>& masks) {
  std::vector<testsupport::DbTableSpec> tables = testsupport::emptyFlowTables();
  testsupport::DbTableSpec& groups = tables[defaultpkg::DB_STRING_GROUPS];
  groups.widths = {2};
  groups.rows.assign(304, {0});
  // The index is not checked, so ids must lie between 0 and 303.
  for (auto [id, mask] : masks) groups.rows[static_cast<std::size_t>(id)] = {mask};
  return tables;
}

// Returns null when the index is accepted and an error text otherwise. The bytes are passed by
// pointer, so the vector must live until the call returns, which a temporary argument does.
const char* parseIndex(const std::vector<std::uint8_t>& b) {
  return AppQELplim::_parseStringIndex(reinterpret_cast<const char*>(b.data()), static_cast<int>(b.size()));
}

TEST(StringIndex, OffsetsPointAtEachEntrysLengthField) {
  testsupport::GameHarness game;
  std::vector<std::uint8_t> b = contentc::encodeStrings({{3, u"ab"}, {7, u"é"}, {303, u""}});
  ASSERT_EQ(parseIndex(b), nullptr);
  // Five header bytes and a two-byte id come before the first length field.
  EXPECT_EQ(AppQELplim::_stringOffsets[3], 7);
  // The é takes two bytes in UTF-8, so this entry is as long as "ab" and the next offset is again
  // 8 further on, at 23.
  EXPECT_EQ(AppQELplim::_stringOffsets[7], 7 + 2 + 4 + 2);  // "ab": 2 + 2 bytes of text
  EXPECT_EQ(AppQELplim::_stringOffsets[303], 15 + 2 + 4 + 2);
  // Id 0 is not in the file. An offset of 0 can stand for absence because the header occupies that
  // place.
  EXPECT_EQ(AppQELplim::_stringOffsets[0], 0);
}

TEST(StringIndex, DamagedStringFilesAreRefused) {
  testsupport::GameHarness game;
  std::vector<std::uint8_t> good = contentc::encodeStrings({{1, u"one"}, {2, u"two"}});
  // Tries every shorter prefix, the empty one included, and stops before the full length, which is
  // a valid file.
  for (std::size_t n = 0; n < good.size(); ++n) {
    EXPECT_NE(parseIndex(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(n))), nullptr) << n;
  }
  // The table has entries 0 to 303, so 304 is the first id that does not fit.
  std::vector<std::uint8_t> pastTheTable = contentc::encodeStrings({{304, u"x"}});
  std::vector<std::uint8_t> backwards = good;
  // Ids are stored high byte first and have to rise through the file.
  backwards[5] = 0, backwards[6] = 9;  // the first id becomes 9, after it 2
  std::vector<std::uint8_t> badText = good;
  // Byte 11 is the first byte of the text "one", and 0xFF never occurs in valid UTF-8.
  badText[11] = 0xFF;
  std::vector<std::uint8_t> badLength = good;
  // Byte 10 is the low byte of B, which is 3 for "one" while L is 5.
  badLength[10] = 2;  // B no longer L - 2
  for (const auto* bytes : {&pastTheTable, &backwards, &badText, &badLength}) {
    EXPECT_NE(parseIndex(*bytes), nullptr) << bytes - &pastTheTable;
  }
  // A refused file leaves no offsets behind.
  EXPECT_EQ(AppQELplim::_stringOffsets[1], 0);
}

// The stages end the process on bad data, so each runs in the child process of a death test, which
// compares the exit code and matches the message as a regular expression. That is why the dollar
// sign is escaped.
TEST(TextResources, ADamagedTextResourceStopsTheStartUpNamingIt) {
  struct Case {
    const char* file;
    std::vector<std::uint8_t> bytes;
    void (*stage)();
    const char* message;
  } cases[] = {
      {"fnt", {'F', 'N', 'T', 0, 12}, AppQELplim::_initFontSupport, "font resource \"/fnt\": it does not hold 13 fonts"},
      {"en", {'S', 'T', 'R', 0, 1, 1, 48}, AppQELplim::_initStringSupport, "string resource \"/en\": it is cut off"},
      {"$check", {0, 12, 1}, AppQELplim::_initStringSupport, "string check resource \"/\\$check\": it is cut off"},
  };
  for (const Case& c : cases) {
    // A new harness per case keeps the damage of one case out of the next. The file is written
    // afterwards because the harness supplies the bundle directory.
    testsupport::GameHarness game;
    testsupport::writeFile(game.host.files.bundleDir(), c.file, c.bytes);
    EXPECT_EXIT(c.stage(), testing::ExitedWithCode(1), c.message) << c.file;
  }
  testsupport::GameHarness game;
  std::filesystem::remove(game.host.files.bundleDir() + "/fnt");
  EXPECT_EXIT(AppQELplim::_initFontSupport(), testing::ExitedWithCode(1), "\"/fnt\": the resource is missing");
}

TEST(TextResources, AResourceThatCannotBeReadIsToldSoNotAsDamaged) {
  struct Case {
    const char* file;
    void (*stage)();
    const char* message;
  } cases[] = {
      {"fnt", AppQELplim::_initFontSupport, "font resource \"/fnt\": the resource cannot be read"},
      {"en", AppQELplim::_initStringSupport, "string resource \"/en\": the resource cannot be read"},
      {"$check", AppQELplim::_initStringSupport, "string check resource \"/\\$check\": the resource cannot be read"},
  };
  for (const Case& c : cases) {
    testsupport::GameHarness game;
    testsupport::writeFile(game.host.files.bundleDir(), c.file, {1, 2, 3, 4, 5, 6, 7, 8});
    // The file exists but reading it fails with EACCES, so its contents play no part. The system's
    // error text must follow in brackets, escaped below because they are special in a regular
    // expression.
    game.host.files.failReading(game.host.files.bundleDir() + "/" + c.file, -1, EACCES);
    EXPECT_EXIT(c.stage(), testing::ExitedWithCode(1), std::string(c.message) + " \\(Permission denied\\)") << c.file;
  }
}

TEST(StringPhase, LoadsOneMissingStringPerCallAndFreesTheOthers) {
  // Groups to load is 2, so strings 1, 2 and 3 match while string 5, with mask 4, does not.
  testsupport::GameHarness game(tablesWithGroups({{1, 2}, {2, 2}, {3, 2}, {5, 4}}));
  testsupport::writeFile(game.host.files.bundleDir(), "en",
                         contentc::encodeStrings({{1, u"one"}, {2, u"two"}, {3, u"three"}, {5, u"five"}}));
  // The group masks come from these tables, so they are loaded before the preparation step uses
  // them.
  AppQELplim::_loadDatabaseTables();
  AppQELplim::_initStringSupport();
  AppQELplim::_resourceGroupsToLoad = 2;
  // String 2 is in memory already and is not read again.
  Reference<java::lang::String> kept = str(u"kept");
  AppQELplim::_loadedStrings[2] = kept;
  AppQELplim::_loadedStrings[5] = str(u"stale");
  // Strings 1 and 3 are missing; string 2 is wanted too but already present, so it is not counted.
  EXPECT_EQ(AppQELplim::_prepareStringResourceLoading(), 2);
  EXPECT_FALSE(AppQELplim::_loadedStrings[5]) << "outside the groups";
  AppQELplim::_openStringDataStreamIfNeeded();
  EXPECT_TRUE(AppQELplim::_resourceStream);
  EXPECT_EQ(AppQELplim::_nextResourceToLoad, 1);
  // False means more strings remain. The cursor then passes over string 2 and the next call loads
  // string 3.
  EXPECT_FALSE(AppQELplim::_loadNextString());
  EXPECT_EQ(text(AppQELplim::_loadedStrings[1]), u"one");
  EXPECT_FALSE(AppQELplim::_loadedStrings[3]);
  // The last string: the cursor runs off the end in the same call.
  EXPECT_TRUE(AppQELplim::_loadNextString());
  EXPECT_EQ(text(AppQELplim::_loadedStrings[3]), u"three");
  // Compares the object itself, since a reread would have replaced it with the file's "two".
  EXPECT_EQ(AppQELplim::_loadedStrings[2].object, kept.object);
  EXPECT_FALSE(AppQELplim::_resourceStream);
  EXPECT_EQ(AppQELplim::_prepareStringResourceLoading(), 0);
}

TEST(Formatting, NumberedTagsAreReplacedWhereTheyMatch) {
  testsupport::GameHarness game;
  struct Case {
    const char16_t* text;
    int n;
    const char16_t* result;
  } cases[] = {
      {u"{1} and {1}, not {0} or {12}", 1, u"X and X, not {0} or {12}"},
      {u"{} {00} {000} {0000}", 0, u"X X X {0000}"},
      {u"{1", 1, u"{1"},
      {u"{{1}}", 1, u"{X}"},
      {u"", 0, u""},
  };
  for (const Case& c : cases) {
    // The buffer is shared and expandTag changes it in place, so every case has to refill it
    // first. The cases show that a tag holds at most three digits, that an empty one counts as 0,
    // and that an unclosed one is left as it is.
    AppQELplim::initStringBuffer(str(c.text));
    AppQELplim::expandTag(AppQELplim::sb, c.n, str(u"X"));
    EXPECT_EQ(text(AppQELplim::sb->toString()), c.result) << (&c - cases);
  }
  // A null value fills an empty text.
  AppQELplim::initStringBuffer(str(u"a{0}b"));
  AppQELplim::expandTag(AppQELplim::sb, 0, Reference<java::lang::String>());
  EXPECT_EQ(text(AppQELplim::sb->toString()), u"ab");
}

TEST(Formatting, TimesAreMinutesAndTwoDigitSeconds) {
  testsupport::GameHarness game;
  // No string file is loaded here, so the pattern for times is put in place by hand.
  AppQELplim::_loadedStrings[243] = str(u"{0}:{1}");
  struct Case {
    int ms;
    const char16_t* text;
  } cases[] = {{65000, u"1:05"}, {600000, u"10:00"}, {59999, u"0:59"}, {0, u"0:00"}, {10000, u"0:10"}};
  // Milliseconds are cut off, not rounded: 59999 stays at 59 seconds. 65000 gives 65 seconds, so 1
  // minute and a padded 05.
  for (const Case& c : cases) EXPECT_EQ(text(AppQELplim::getTimeString(c.ms)), c.text) << c.ms;
}

TEST(Formatting, AStringThatIsNotLoadedExpandsToNothing) {
  testsupport::GameHarness game;
  EXPECT_EQ(text(AppQELplim::expandStringWithString(200, str(u"x"))), u"");
  // An id outside the table gives the same empty text as an unloaded string, so callers may pass
  // -1.
  EXPECT_EQ(text(AppQELplim::expandStringWithString(-1, str(u"x"))), u"");
  AppQELplim::_loadedStrings[200] = str(u"Level {0}");
  EXPECT_EQ(text(AppQELplim::expandStringWithString(200, str(u"7"))), u"Level 7");
}

TEST(Languages, OneLanguageNamesTheStringFile) {
  testsupport::GameHarness game;
  EXPECT_EQ(game.app->getLanguageCount(), 1);
  EXPECT_EQ(game.app->getSelectedLanguageIndex(), 0);
  EXPECT_EQ(text(game.app->getLanguageCode()), u"en");
  // The resource name is the language code behind a slash, so the code must match the name of the
  // string file in the bundle.
  EXPECT_EQ(text(AppQELplim::_getStringResourceName()), u"/en");
  EXPECT_EQ(text(game.app->getListItemLabel_Language(0)), u"English");
}

}  // namespace
