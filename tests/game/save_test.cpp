// The save record: its bytes, store and restore through the record store,
// the defaults of a first start, damaged and short records, failed writes
// and a second run over the same saved data.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/formats/SaveFormat.h"
#include "host/Files.h"
#include "host/Folder.h"
#include "host/headless/HeadlessFiles.h"
#include "javax/microedition/rms/RecordStore.h"
#include "support/ProgressHarness.h"

using defaultpkg::AppQELplim;
using testsupport::ProgressHarness;
namespace save = defaultpkg::save;

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int PLAYER = INT_MIN;

const std::string STORE_FILE = "plimgd.rs";
const std::string DAMAGED_FILE = "plimgd-damaged.rs";

Bytes readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void writeRaw(const std::string& path, const Bytes& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A store file of one record: the count, a 16-bit length, the bytes. The
// stated length may be more than the bytes that follow.
Bytes storeFile(const Bytes& record, int statedLength = -1) {
  int length = statedLength < 0 ? static_cast<int>(record.size()) : statedLength;
  Bytes file = {1, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
  for (std::uint8_t b : record) file.push_back(b);
  return file;
}

// Record 1 of a store file of one record.
Bytes recordOf(const Bytes& file) {
  if (file.size() < 3 || file[0] != 1) return {};
  size_t length = std::min(static_cast<size_t>(file[1] << 8 | file[2]), file.size() - 3);
  Bytes record;
  for (size_t i = 0; i < length; ++i) record.push_back(file[3 + i]);
  return record;
}

int be32(const Bytes& b, int at) { return save::readInt(b.data() + at); }

// Something other than the defaults in every field of the record.
void setDistinctState() {
  AppQELplim::gameExists = true;
  AppQELplim::cheatsUsed = true;
  AppQELplim::_volumeLevel[1] = 2;
  AppQELplim::currentSensitivityLevel = 3;
  for (int t = 0; t < 16; ++t) AppQELplim::trophiesGained[t] = t % 3 == 0;
  for (int b = 0; b < 17; ++b) {
    AppQELplim::levelHighScores[b] = 1000 * b + 7;
    AppQELplim::levelRecordTimes[b] = 50000 + 61 * b;
    AppQELplim::levelStars[b] = static_cast<char>((b * 7) & 31);
  }
  for (int j = 0; j < 20; ++j) {
    AppQELplim::highScoresLists[0][j] = (300000 - 1000 * j) | (j % 4 == 0 ? PLAYER : 0);
    AppQELplim::highScoresLists[1][j] = (900000 - 3000 * j) | (j % 5 == 1 ? PLAYER : 0);
  }
  AppQELplim::revolutionGameScore = 123456789;
  AppQELplim::totalGrixAgentsSquashed = 4242;
  for (int i = 0; i < 16; ++i) {
    AppQELplim::unlockedRevolutionLevels[i] = i % 2 == 0;
    AppQELplim::unlockedFreeSplashLevels[i] = i % 3 == 0;
  }
  const int colors[5] = {3, 255, 0, 6, 1};
  const int scores[5] = {-5, 70000, 1, 2, INT_MAX};
  for (int k = 0; k < 5; ++k) {
    AppQELplim::lastFreeSplashColors[k] = static_cast<char>(colors[k]);
    AppQELplim::lastFreeSplahsLevelScores[k] = scores[k];
  }
  AppQELplim::currentRevolutionDistrict = 2;
  AppQELplim::currentRevolutionLevel = 1;
  AppQELplim::revolutionExist = true;
  AppQELplim::revolutionStartBlock = 9;
}

// Scores, records, lists, trophies and progress: what a restore takes over
// or resets.
std::vector<long long> progressState() {
  std::vector<long long> s;
  for (int t = 0; t < 16; ++t) s.push_back(AppQELplim::trophiesGained[t]);
  for (int b = 0; b < 17; ++b) {
    s.push_back(AppQELplim::levelHighScores[b]);
    s.push_back(AppQELplim::levelRecordTimes[b]);
    s.push_back(AppQELplim::levelStars[b]);
  }
  for (int j = 0; j < 20; ++j) {
    s.push_back(AppQELplim::highScoresLists[0][j]);
    s.push_back(AppQELplim::highScoresLists[1][j]);
  }
  s.push_back(AppQELplim::revolutionGameScore);
  s.push_back(AppQELplim::totalGrixAgentsSquashed);
  for (int i = 0; i < 16; ++i) {
    s.push_back(AppQELplim::unlockedRevolutionLevels[i]);
    s.push_back(AppQELplim::unlockedFreeSplashLevels[i]);
  }
  for (int k = 0; k < 5; ++k) {
    s.push_back(AppQELplim::lastFreeSplashColors[k] & 0xFF);
    s.push_back(AppQELplim::lastFreeSplahsLevelScores[k]);
  }
  s.push_back(AppQELplim::currentRevolutionDistrict);
  s.push_back(AppQELplim::currentRevolutionLevel);
  s.push_back(AppQELplim::revolutionExist);
  s.push_back(AppQELplim::gameExists);
  return s;
}

std::vector<int> options() {
  return {AppQELplim::cheatsUsed, AppQELplim::_volumeLevel[0], AppQELplim::_volumeLevel[1],
          AppQELplim::_volumeLevel[2], AppQELplim::currentSensitivityLevel};
}

// What a reset leaves, from a fresh game.
std::vector<long long> defaultState() {
  AppQELplim::gameExists = false;
  AppQELplim::initLocalHighScoresAndTrophies();
  AppQELplim::initGameModes();
  return progressState();
}

void store() { AppQELplim::storeGameData(AppQELplim::GAME_DATA_STORE); }
void restore() { AppQELplim::restoreGameData(AppQELplim::GAME_DATA_STORE); }

TEST(SaveRecord, TheBytesOfARecordWithAGame) {
  ProgressHarness h;
  setDistinctState();
  store();
  EXPECT_FALSE(AppQELplim::saveFailed);
  Bytes file = readFile(h.documentsPath(STORE_FILE));
  ASSERT_EQ(file[0], 1);  // one record
  Bytes r = recordOf(file);
  ASSERT_EQ(r.size(), 402u);
  // Options.
  EXPECT_EQ(r[0], 1);
  EXPECT_EQ(r[1], 1);
  EXPECT_EQ(r[2], 2);
  EXPECT_EQ(r[3], 3);
  // Trophies, inverted.
  for (int t = 0; t < 16; ++t) EXPECT_EQ(r[4 + t], t % 3 == 0 ? 0 : 1) << t;
  // Per level block: best score, record time.
  EXPECT_EQ(be32(r, 20), 7);
  EXPECT_EQ(be32(r, 24), 50000);
  EXPECT_EQ(be32(r, 20 + 8 * 16), 16007);
  EXPECT_EQ(be32(r, 24 + 8 * 16), 50000 + 61 * 16);
  // High-score entries, the two lists interleaved, bit 31 kept.
  EXPECT_EQ(static_cast<std::uint32_t>(be32(r, 156)), 0x80000000u | 300000u);
  EXPECT_EQ(be32(r, 160), 900000);
  EXPECT_EQ(be32(r, 156 + 8), 299000);
  EXPECT_EQ(static_cast<std::uint32_t>(be32(r, 160 + 8)), 0x80000000u | 897000u);
  EXPECT_EQ(be32(r, 156 + 8 * 19), 281000);
  EXPECT_EQ(be32(r, 316), 123456789);
  EXPECT_EQ(be32(r, 320), 4242);
  EXPECT_EQ(r[316], 0x07);  // big-endian
  // Game-mode block: unlocked pairs, inverted.
  EXPECT_EQ(r[324], 0);  // revolution 0 unlocked
  EXPECT_EQ(r[325], 0);  // free splash 0 unlocked
  EXPECT_EQ(r[326], 1);
  EXPECT_EQ(r[327], 1);
  EXPECT_EQ(r[330], 1);  // revolution 3 locked
  EXPECT_EQ(r[331], 0);  // free splash 3 unlocked
  // History: colour byte, then the score.
  EXPECT_EQ(r[356], 3);
  EXPECT_EQ(be32(r, 357), -5);
  EXPECT_EQ(r[361], 255);
  EXPECT_EQ(be32(r, 362), 70000);
  EXPECT_EQ(r[376], 1);
  EXPECT_EQ(be32(r, 377), INT_MAX);
  // Stars, then the revolution.
  EXPECT_EQ(r[381], 0);
  EXPECT_EQ(r[382], 7);
  EXPECT_EQ(r[397], (16 * 7) & 31);
  EXPECT_EQ(r[398], 2);
  EXPECT_EQ(r[399], 1);
  EXPECT_EQ(r[400], 0);  // exists, inverted
  EXPECT_EQ(r[401], 9);
}

TEST(SaveRecord, WithoutAGameTheRecordEndsAfterTheScores) {
  ProgressHarness h;
  setDistinctState();
  AppQELplim::gameExists = false;
  AppQELplim::currentRevolutionDistrict = -1;
  AppQELplim::revolutionExist = false;
  store();
  Bytes r = recordOf(readFile(h.documentsPath(STORE_FILE)));
  ASSERT_EQ(r.size(), 324u);
  EXPECT_EQ(r[0], 0);
  EXPECT_EQ(be32(r, 320), 4242);
  // Stored again with a game: the record grows and is replaced, not added.
  AppQELplim::gameExists = true;
  store();
  Bytes file = readFile(h.documentsPath(STORE_FILE));
  EXPECT_EQ(file[0], 1);
  EXPECT_EQ(recordOf(file).size(), 402u);
  EXPECT_EQ(recordOf(file)[398], 0xFF);  // district -1
}

TEST(SaveRecord, StoreThenRestoreGivesBackEveryField) {
  ProgressHarness h;
  setDistinctState();
  std::vector<long long> stored = progressState();
  std::vector<int> storedOptions = options();
  // _volumeLevel 0 and 2 follow the music level on restore.
  storedOptions[1] = storedOptions[3] = storedOptions[2];
  store();
  defaultState();
  AppQELplim::cheatsUsed = false;
  AppQELplim::currentSensitivityLevel = 0;
  restore();
  EXPECT_EQ(progressState(), stored);
  EXPECT_EQ(options(), storedOptions);
}

TEST(SaveRecord, ARecordWithoutAGameRestoresItsOptionsAndTheDefaultScores) {
  ProgressHarness h;
  std::vector<long long> defaults = defaultState();
  setDistinctState();
  AppQELplim::gameExists = false;
  store();
  setDistinctState();
  AppQELplim::cheatsUsed = false;
  AppQELplim::currentSensitivityLevel = 1;
  AppQELplim::_volumeLevel[1] = 4;
  restore();
  EXPECT_EQ(progressState(), defaults);
  EXPECT_EQ(options(), (std::vector<int>{true, 2, 2, 2, 3}));
}

TEST(SaveRecord, MusicLevelZeroSilencesAllThreeChannels) {
  ProgressHarness h;
  for (int c = 0; c < 3; ++c) AppQELplim::_volumeLevel[c] = 3;
  AppQELplim::_volumeLevel[1] = 0;
  store();
  for (int c = 0; c < 3; ++c) AppQELplim::_volumeLevel[c] = 4;
  restore();
  for (int c = 0; c < 3; ++c) EXPECT_EQ(AppQELplim::_volumeLevel[c], 0) << c;
}

TEST(SaveRecord, AFirstStartGivesTheDefaultsAndKeepsTheOptions) {
  ProgressHarness h;
  std::vector<long long> defaults = defaultState();
  for (bool emptyStore : {false, true}) {
    // A store file that exists but holds no record is no save either.
    if (emptyStore) writeRaw(h.documentsPath(STORE_FILE), {0});
    setDistinctState();
    std::vector<int> current = options();
    restore();
    EXPECT_EQ(progressState(), defaults) << emptyStore;
    EXPECT_EQ(options(), current) << emptyStore;
  }
  // The defaults: nothing unlocked, no trophy, the table's high scores.
  EXPECT_FALSE(AppQELplim::gameExists);
  EXPECT_FALSE(AppQELplim::unlockedRevolutionLevels[0]);
  EXPECT_FALSE(AppQELplim::trophiesGained[0]);
  EXPECT_EQ(AppQELplim::highScoresLists[1][0], AppQELplim::readDatabase(defaultpkg::DB_DEFAULT_HIGH_SCORES, 0, 1) * 1000);
  // Restoring wrote nothing.
  EXPECT_EQ(readFile(h.documentsPath(STORE_FILE)), (Bytes{0}));
}

// A saved record with a game, as the game writes it.
Bytes savedRecord(ProgressHarness& h) {
  setDistinctState();
  store();
  return recordOf(readFile(h.documentsPath(STORE_FILE)));
}

// A damaged file that could not be kept aside: a save with still no room
// writes nothing over it; with room again the copy is made first, then the
// save.
void expectNothingSavedOverUntilKeptAside(ProgressHarness& h, const Bytes& damaged) {
  AppQELplim::saveFailed = false;
  h.game.host.files.failWriteStep(1);
  store();
  h.game.host.files.failWriteStep(0);
  EXPECT_TRUE(AppQELplim::saveFailed);
  EXPECT_EQ(readFile(h.documentsPath(STORE_FILE)), damaged);
  EXPECT_FALSE(h.game.host.files.exists(h.documentsPath(DAMAGED_FILE)));
  AppQELplim::saveFailed = false;
  store();
  EXPECT_FALSE(AppQELplim::saveFailed);
  EXPECT_EQ(readFile(h.documentsPath(DAMAGED_FILE)), damaged);
}

// Restores a store file over a state unlike any record used here and tells
// whether it was refused (true: the defaults, and the options as they were)
// or taken over (false).
bool restoresToDefaults(ProgressHarness& h, const Bytes& file, const std::vector<long long>& defaults) {
  writeRaw(h.documentsPath(STORE_FILE), file);
  setDistinctState();
  AppQELplim::levelHighScores[3] = 999;
  AppQELplim::cheatsUsed = false;
  for (int c = 0; c < 3; ++c) AppQELplim::_volumeLevel[c] = 4;
  AppQELplim::currentSensitivityLevel = 1;
  const std::vector<int> current = options();
  restore();
  bool refused = progressState() == defaults && options() == current;
  if (!refused) {
    // Taken over whole, never a part of it.
    EXPECT_NE(options(), current) << "options not taken with the rest";
    if (AppQELplim::gameExists) {
      EXPECT_NE(AppQELplim::levelHighScores[3], 999) << "scores not taken with the rest";
    }
  }
  return refused;
}

TEST(SaveRecord, EveryShortRecordGivesTheDefaultsAndIsKeptAside) {
  ProgressHarness h;
  std::vector<long long> defaults = defaultState();
  Bytes withGame = savedRecord(h);
  Bytes withoutGame(withGame.begin(), withGame.begin() + 324);
  withoutGame[0] = 0;
  struct Case {
    const char* what;
    Bytes record;
  };
  const Case cases[] = {{"with a game", withGame}, {"without a game", withoutGame}};
  for (const Case& c : cases) {
    for (size_t length = 0; length < c.record.size(); ++length) {
      Bytes shortRecord(c.record.begin(), c.record.begin() + static_cast<long>(length));
      Bytes file = storeFile(shortRecord);
      std::remove(h.documentsPath(DAMAGED_FILE).c_str());
      ASSERT_TRUE(restoresToDefaults(h, file, defaults)) << c.what << " " << length;
      EXPECT_FALSE(AppQELplim::gameExists);
      // The damaged save is where it was, and a copy beside it.
      EXPECT_EQ(readFile(h.documentsPath(STORE_FILE)), file) << length;
      if (length > 0) {
        EXPECT_EQ(recordOf(readFile(h.documentsPath(DAMAGED_FILE))), shortRecord) << length;
      }
    }
    // The whole record, and a longer one, are taken over.
    EXPECT_FALSE(restoresToDefaults(h, storeFile(c.record), defaults)) << c.what;
    Bytes longer = c.record;
    longer.push_back(0x5A);
    EXPECT_FALSE(restoresToDefaults(h, storeFile(longer), defaults)) << c.what;
  }
}

TEST(SaveRecord, AFileCutShortInsideItsRecordGivesTheDefaults) {
  ProgressHarness h;
  std::vector<long long> defaults = defaultState();
  Bytes record = savedRecord(h);
  for (int kept : {0, 1, 200, 401}) {
    std::remove(h.documentsPath(DAMAGED_FILE).c_str());
    Bytes part(record.begin(), record.begin() + kept);
    // The stated length is the whole record's; the file ends early.
    EXPECT_TRUE(restoresToDefaults(h, storeFile(part, 402), defaults)) << kept;
    if (kept > 0) {
      EXPECT_EQ(recordOf(readFile(h.documentsPath(DAMAGED_FILE))), part) << kept;
    }
  }
}

Bytes fixture(const char* name) { return readFile(std::string(PLIM_TEST_DATA_DIR "/save/") + name); }

// A file that is there but is no whole store, or whose record is no save:
// the defaults, a message, the whole file kept aside byte for byte, and only
// then may a store replace it.
TEST(SaveRecord, ADamagedFileIsKeptAsideWholeBeforeItIsSavedOver) {
  ProgressHarness h;
  std::vector<long long> defaults = defaultState();
  Bytes record = savedRecord(h);
  Bytes good = storeFile(record);
  auto with = [](Bytes b, size_t at, std::uint8_t v) {
    b[at] = v;
    return b;
  };
  struct Case {
    const char* what;
    Bytes file;
  };
  const Case cases[] = {
      {"count byte 0x80 (fixture)", fixture("count-0x80.rs")},
      {"record length 0x8000 (fixture)", fixture("length-0x8000.rs")},
      {"count byte 0x80", with(good, 0, 0x80)},
      {"count byte 0xFF", with(good, 0, 0xFF)},
      {"count byte 0 before a record", with(good, 0, 0)},
      {"zero-filled", Bytes(good.size(), 0x00)},
      {"0xFF-filled", Bytes(good.size(), 0xFF)},
      {"empty", Bytes{}},
      {"record length 0xFFFF", with(with(good, 1, 0xFF), 2, 0xFF)},
      {"record length 0", with(with(good, 1, 0), 2, 0)},
      {"cut to 1 byte", Bytes(good.begin(), good.begin() + 1)},
      {"cut to 2 bytes", Bytes(good.begin(), good.begin() + 2)},
      {"cut to 3 bytes", Bytes(good.begin(), good.begin() + 3)},
      {"a byte after a record out of range", [&] {
         Bytes b = with(good, 5, 9);  // the music volume
         b.push_back(7);
         return b;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(h.documentsPath(DAMAGED_FILE).c_str());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(restoresToDefaults(h, c.file, defaults));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("plimgd.rs is damaged"), std::string::npos) << said;
    EXPECT_NE(said.find("kept aside as plimgd-damaged.rs"), std::string::npos) << said;
    EXPECT_EQ(readFile(h.documentsPath(STORE_FILE)), c.file);
    EXPECT_EQ(readFile(h.documentsPath(DAMAGED_FILE)), c.file);
    // The next save replaces the damaged file; the copy stays.
    AppQELplim::saveFailed = false;
    store();
    EXPECT_FALSE(AppQELplim::saveFailed);
    Bytes saved = recordOf(readFile(h.documentsPath(STORE_FILE)));
    EXPECT_EQ(save::checkRecord(saved.data(), static_cast<int>(saved.size())), nullptr);
    EXPECT_EQ(readFile(h.documentsPath(DAMAGED_FILE)), c.file);
  }
}

// No room for the copy: the message says so, and no save replaces the
// damaged file until a copy can be made.
TEST(SaveRecord, ADamagedFileThatCannotBeCopiedIsNotSavedOver) {
  ProgressHarness h;
  std::vector<long long> defaults = defaultState();
  const Bytes damaged = fixture("count-0x80.rs");
  std::remove(h.documentsPath(DAMAGED_FILE).c_str());
  h.game.host.files.failWriteStep(1);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(restoresToDefaults(h, damaged, defaults));
  std::string said = testing::internal::GetCapturedStderr();
  h.game.host.files.failWriteStep(0);
  EXPECT_NE(said.find("could not be kept aside"), std::string::npos) << said;
  EXPECT_EQ(said.find("kept aside as"), std::string::npos) << said;
  EXPECT_FALSE(h.game.host.files.exists(h.documentsPath(DAMAGED_FILE)));

  expectNothingSavedOverUntilKeptAside(h, damaged);
  EXPECT_NE(readFile(h.documentsPath(STORE_FILE)), damaged);
}

// Damage the game does not read (bytes after the records or after record
// 1's blocks, a later record broken) keeps record 1: it is restored, the
// file is kept aside and the line says both; the next save writes a whole
// store.
TEST(SaveRecord, AWholeFirstRecordIsRestoredWhateverFollowsIt) {
  ProgressHarness h;
  std::vector<long long> defaults = defaultState();
  Bytes record = savedRecord(h);
  std::vector<long long> saved = progressState();
  Bytes noGame(record.begin(), record.begin() + 324);
  noGame[0] = 0;
  auto followedBy = [](Bytes file, const Bytes& tail) {
    file.insert(file.end(), tail.begin(), tail.end());
    return file;
  };
  auto counted = [](Bytes file, std::uint8_t count) {
    file[0] = count;
    return file;
  };
  const Bytes good = storeFile(record);
  struct Case {
    const char* what;
    Bytes file;
  };
  const Case cases[] = {
      {"one byte after the record", followedBy(good, {7})},
      {"a zero-filled kilobyte after the record", followedBy(good, Bytes(1024, 0))},
      {"a second record cut short", followedBy(counted(good, 2), {0x00, 0x64, 1, 2, 3})},
      {"a second record of negative length", followedBy(counted(good, 2), {0x80, 0x00})},
      {"a count past the records", counted(good, 5)},
      {"a record without a game, then a byte", followedBy(storeFile(noGame), {0xFF})},
      // The game never writes a record longer than its blocks.
      {"a byte after the record's blocks", storeFile(followedBy(record, {0x5A}))},
      {"the game-mode block after a record without a game", storeFile(followedBy(noGame, Bytes(78, 0)))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(h.documentsPath(DAMAGED_FILE).c_str());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(restoresToDefaults(h, c.file, defaults));
    std::string said = testing::internal::GetCapturedStderr();
    // A record without a game keeps only its options.
    EXPECT_EQ(progressState(), AppQELplim::gameExists ? saved : defaults);
    EXPECT_EQ(AppQELplim::gameExists, c.file[3] != 0);
    EXPECT_NE(said.find("plimgd.rs is damaged"), std::string::npos) << said;
    EXPECT_NE(said.find("its record is whole and restored, the file kept aside as plimgd-damaged.rs"),
              std::string::npos)
        << said;
    EXPECT_EQ(readFile(h.documentsPath(STORE_FILE)), c.file);
    EXPECT_EQ(readFile(h.documentsPath(DAMAGED_FILE)), c.file);
    AppQELplim::saveFailed = false;
    store();
    EXPECT_FALSE(AppQELplim::saveFailed);
    Reference<javax::microedition::rms::RecordStore> rs =
        javax::microedition::rms::RecordStore::openRecordStore(AppQELplim::GAME_DATA_STORE, false);
    ASSERT_TRUE(rs);
    EXPECT_FALSE(rs->isDamaged());
    auto back = AppQELplim::resourceBuffer;
    EXPECT_EQ(rs->getRecord(1, back, 0), AppQELplim::gameExists ? 402 : 324);
    if (AppQELplim::gameExists) {
      EXPECT_EQ(Bytes(back->data, back->data + record.size()), record);
    }
    EXPECT_EQ(readFile(h.documentsPath(DAMAGED_FILE)), c.file);
  }

  // No room for the copy: the record is still restored, and nothing is
  // saved over the file until a copy can be made.
  std::remove(h.documentsPath(DAMAGED_FILE).c_str());
  const Bytes damaged = followedBy(good, {7});
  h.game.host.files.failWriteStep(1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(restoresToDefaults(h, damaged, defaults));
  std::string said = testing::internal::GetCapturedStderr();
  h.game.host.files.failWriteStep(0);
  EXPECT_EQ(progressState(), saved);
  EXPECT_NE(said.find("its record is whole and restored; it could not be kept aside"), std::string::npos) << said;
  expectNothingSavedOverUntilKeptAside(h, damaged);
  EXPECT_EQ(readFile(h.documentsPath(STORE_FILE)), good);
}

// Every damaged save gets a copy of its own, named in its line; a kept copy
// is never replaced, and the same damaged file is kept only once.
TEST(SaveRecord, EachDamagedSaveIsKeptUnderANameOfItsOwn) {
  ProgressHarness h;
  std::vector<long long> defaults = defaultState();
  const Bytes good = storeFile(savedRecord(h));
  const Bytes cut100(good.begin(), good.begin() + 100);
  const Bytes cut300(good.begin(), good.begin() + 300);
  auto restoreSaying = [&](const Bytes& file) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(restoresToDefaults(h, file, defaults));
    return testing::internal::GetCapturedStderr();
  };
  EXPECT_NE(restoreSaying(cut100).find("kept aside as plimgd-damaged.rs"), std::string::npos);
  std::string said = restoreSaying(cut300);
  EXPECT_NE(said.find("kept aside as plimgd-damaged-2.rs"), std::string::npos) << said;
  EXPECT_EQ(readFile(h.documentsPath(DAMAGED_FILE)), cut100);
  EXPECT_EQ(readFile(h.documentsPath("plimgd-damaged-2.rs")), cut300);
  // The same file at a second start: it is already kept.
  said = restoreSaying(cut300);
  EXPECT_NE(said.find("kept aside as plimgd-damaged-2.rs"), std::string::npos) << said;
  EXPECT_FALSE(h.game.host.files.exists(h.documentsPath("plimgd-damaged-3.rs")));
  // A FIFO and a link in the way of the next names are passed over, never
  // opened or written through.
  const std::string outside = h.game.host.files.documentsDir() + "-outside.rs";
  writeRaw(outside, {1, 2, 3});
  ASSERT_EQ(::mkfifo(h.documentsPath("plimgd-damaged-3.rs").c_str(), 0600), 0);
  ASSERT_EQ(::symlink(outside.c_str(), h.documentsPath("plimgd-damaged-4.rs").c_str()), 0);
  const Bytes cut200(good.begin(), good.begin() + 200);
  said = restoreSaying(cut200);
  EXPECT_NE(said.find("kept aside as plimgd-damaged-5.rs"), std::string::npos) << said;
  EXPECT_EQ(readFile(h.documentsPath("plimgd-damaged-5.rs")), cut200);
  EXPECT_EQ(readFile(outside), (Bytes{1, 2, 3}));
  std::remove(outside.c_str());
}

// How often the text occurs in the lines.
int countOf(const std::string& lines, const std::string& text) {
  int n = 0;
  for (size_t at = lines.find(text); at != std::string::npos; at = lines.find(text, at + 1)) ++n;
  return n;
}

// A save that cannot be opened, or whose read fails part way, is no damaged
// save: the line says it cannot be read and why, the game plays from the
// defaults, and nothing is saved over it in that run, not even once it can
// be read again; the next run restores it.
TEST(SaveRecord, ASaveThatCannotBeReadIsNeverSavedOverInThatRun) {
  struct Case {
    const char* what;
    long after;
    int error;
    std::string told;  // after the path
  };
  const Case cases[] = {{"cannot be opened", -1, EACCES, std::strerror(EACCES)},
                        {"fails after 100 bytes", 100, EIO,
                         std::string("reading it failed after its first 100 bytes: ") + std::strerror(EIO)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes good;
    std::vector<long long> saved;
    {
      ProgressHarness h;
      std::vector<long long> defaults = defaultState();
      good = storeFile(savedRecord(h));
      saved = progressState();
      const std::string path = h.documentsPath(STORE_FILE);
      h.game.host.files.failReading(path, c.after, c.error);
      testing::internal::CaptureStderr();
      EXPECT_TRUE(restoresToDefaults(h, good, defaults));
      std::string said = testing::internal::GetCapturedStderr();
      EXPECT_NE(said.find("the save plimgd.rs cannot be read (" + path + ": " + c.told + ")"), std::string::npos)
          << said;
      EXPECT_NE(said.find("starting from the defaults, and nothing is saved over it in this run"), std::string::npos)
          << said;
      EXPECT_EQ(said.find("damaged"), std::string::npos) << said;
      EXPECT_FALSE(h.game.host.files.exists(h.documentsPath(DAMAGED_FILE)));
      for (bool readableAgain : {false, true}) {
        if (readableAgain) h.game.host.files.failReading(path, 0, 0);
        AppQELplim::saveFailed = false;
        testing::internal::CaptureStderr();
        store();
        said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(AppQELplim::saveFailed) << readableAgain;
        EXPECT_EQ(readFile(path), good) << readableAgain;
        EXPECT_EQ(countOf(said, "could not be saved"), 1) << said;
        EXPECT_EQ(countOf(said, path), 1) << said;
      }
    }
    ProgressHarness next;
    writeRaw(next.documentsPath(STORE_FILE), good);
    restore();
    EXPECT_EQ(progressState(), saved);
  }
}

// Fails one opening of one file only (counted from 1), part way through,
// as a passing fault of the device.
class FailingOneOpening : public host::headless::HeadlessFiles {
 public:
  std::string target;
  int failing = 0;
  long after = 0;
  mutable int openings = 0;
  bool readFault(const std::string& path, long* afterBytes, int* error) const override {
    if (path != target || ++openings != failing) return false;
    *afterBytes = after;
    *error = EIO;
    return true;
  }
};

// A read that fails once while the save is restored, at whichever of its
// readings (the store's opening, which reads the whole file once, at its
// count byte or further on; the record twice), is no damaged save: nothing
// is kept aside as damaged, nor saved over it.
TEST(SaveRecord, AReadFailingAtAnyReadingOfTheRestoreIsNoDamage) {
  struct Case {
    int opening;
    long after;
  };
  for (const Case& c : {Case{1, 0}, Case{1, 10}, Case{2, 10}, Case{3, 10}}) {
    SCOPED_TRACE(c.opening);
    ProgressHarness h;
    std::vector<long long> defaults = defaultState();
    const Bytes good = storeFile(savedRecord(h));
    const std::string path = h.documentsPath(STORE_FILE);
    writeRaw(path, good);
    FailingOneOpening files;
    files.setBundleDir(h.game.host.files.bundleDir());
    files.setDocumentsDir(h.game.host.files.documentsDir());
    files.target = path;
    files.failing = c.opening;
    files.after = c.after;
    host::installFiles(&files);
    testing::internal::CaptureStderr();
    bool refused = restoresToDefaults(h, good, defaults);
    std::string said = testing::internal::GetCapturedStderr();
    host::installFiles(&h.game.host.files);
    ASSERT_GE(files.openings, c.opening) << "the fault was never met";
    EXPECT_TRUE(refused);
    EXPECT_NE(said.find("the save plimgd.rs cannot be read (" + path + ": reading it failed"), std::string::npos)
        << said;
    EXPECT_NE(said.find(std::string(": ") + std::strerror(EIO) + "); starting from the defaults"), std::string::npos)
        << said;
    EXPECT_EQ(said.find(" 0 bytes"), std::string::npos) << said;
    EXPECT_EQ(said.find("damaged"), std::string::npos) << said;
    AppQELplim::saveFailed = false;
    testing::internal::CaptureStderr();
    store();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(AppQELplim::saveFailed);
    EXPECT_EQ(readFile(path), good);
    EXPECT_FALSE(h.game.host.files.exists(h.documentsPath(DAMAGED_FILE)));
  }
}

// Whatever stops a save, the player is told it failed and the terminal
// line names the path and the cause once.
TEST(SaveRecord, AFailedSaveSaysWhereAndWhy) {
  struct Case {
    const char* what;
    std::function<void(ProgressHarness&)> setUp;
    std::string (*where)(ProgressHarness&);
    std::string why;
  };
  auto save = [](ProgressHarness& h) { return h.documentsPath(STORE_FILE); };
  const Case cases[] = {
      {"a folder at the save's name",
       [](ProgressHarness& h) { ASSERT_EQ(::mkdir(h.documentsPath(STORE_FILE).c_str(), 0700), 0); }, save,
       "not a regular file"},
      {"a FIFO at the save's name",
       [](ProgressHarness& h) { ASSERT_EQ(::mkfifo(h.documentsPath(STORE_FILE).c_str(), 0600), 0); }, save,
       "not a regular file"},
      {"a save folder under a regular file",
       [](ProgressHarness& h) {
         const std::string file = h.documentsPath("file");
         writeRaw(file, {1});
         h.game.host.files.setDocumentsDir(file);
       },
       [](ProgressHarness& h) { return h.game.host.files.documentsDir() + "/" + STORE_FILE; },
       std::strerror(ENOTDIR)},
      {"every name for a copy of a damaged save taken",
       [](ProgressHarness& h) {
         writeRaw(h.documentsPath(STORE_FILE), {0x80});
         writeRaw(h.documentsPath(DAMAGED_FILE), {0xEE});
         for (int n = 2; n <= javax::microedition::rms::RecordStore::MAX_KEPT_COPIES; ++n) {
           writeRaw(h.documentsPath("plimgd-damaged-" + std::to_string(n) + ".rs"), {0xEE});
         }
       },
       [](ProgressHarness& h) { return h.documentsPath(DAMAGED_FILE); }, "taken, and so are all its numbered names up to -999"},
      {"no free space",
       [](ProgressHarness& h) { h.game.host.files.setFreeSpaceOverride(0); },
       [](ProgressHarness& h) { return h.game.host.files.documentsDir(); }, "no free space"},
      {"less free space than the data size",
       [](ProgressHarness& h) {
         store();
         h.game.host.files.setFreeSpaceOverride(100);
       },
       save, "100 bytes free, 4096 needed"},
      {"a failing write",
       [](ProgressHarness& h) { h.game.host.files.failWriteStep(2); }, save, std::strerror(EIO)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgressHarness h;
    c.setUp(h);
    restore();
    AppQELplim::saveFailed = false;
    testing::internal::CaptureStderr();
    store();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(AppQELplim::saveFailed);
    EXPECT_EQ(countOf(said, "plim: the game could not be saved"), 1) << said;
    EXPECT_EQ(countOf(said, c.where(h)), 1) << said;
    EXPECT_NE(said.find(c.where(h) + ": "), std::string::npos) << said;
    EXPECT_NE(said.find(c.why), std::string::npos) << said;
    h.game.host.files.failWriteStep(0);
  }
}

// Nothing that is no regular file at the save's name (a folder, a FIFO, a
// socket, a link to one or to nothing) is taken for a damaged save: one
// line says what it is, the game plays from its defaults, and every save
// says why it is not made there; what is there stays as it was.
TEST(SaveRecord, WhatIsNoRegularFileAtTheSavesNameIsNeitherReadNorSavedOver) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path, const std::string& folder)> make;
    std::string (*problem)(const std::string& folder);
  };
  const Case cases[] = {
      {"a folder", [](const std::string& p, const std::string&) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); },
       [](const std::string&) { return std::string("not a regular file but a folder"); }},
      {"a FIFO", [](const std::string& p, const std::string&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       [](const std::string&) { return std::string("not a regular file but a FIFO"); }},
      {"a socket",
       [](const std::string& p, const std::string&) {
         int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         ASSERT_GE(fd, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(p.size(), sizeof address.sun_path);
         std::strcpy(address.sun_path, p.c_str());
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       },
       [](const std::string&) { return std::string("not a regular file but a socket"); }},
      {"a link to a folder",
       [](const std::string& p, const std::string& folder) { ASSERT_EQ(::symlink(folder.c_str(), p.c_str()), 0); },
       [](const std::string& folder) { return "a link to " + folder + ", which is not a regular file but a folder"; }},
      {"a link to nothing",
       [](const std::string& p, const std::string& folder) {
         ASSERT_EQ(::symlink((folder + "/gone.rs").c_str(), p.c_str()), 0);
       },
       [](const std::string& folder) {
         return "a link to " + folder + "/gone.rs, which leads to nothing (" + std::strerror(ENOENT) + ")";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgressHarness h;
    std::vector<long long> defaults = defaultState();
    const std::string path = h.documentsPath(STORE_FILE);
    const std::string folder = h.game.host.files.documentsDir() + "/elsewhere";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    c.make(path, folder);
    struct stat before {};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    setDistinctState();
    testing::internal::CaptureStderr();
    restore();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(progressState(), defaults);
    EXPECT_EQ(said, "plim: the save plimgd.rs is " + c.problem(folder) +
                        "; starting from the defaults, and nothing is saved over it\n");
    for (int save = 0; save < 2; ++save) {
      AppQELplim::saveFailed = false;
      testing::internal::CaptureStderr();
      store();
      said = testing::internal::GetCapturedStderr();
      EXPECT_TRUE(AppQELplim::saveFailed);
      EXPECT_EQ(said, "plim: the game could not be saved: " + path + ": " + c.problem(folder) +
                          ", so nothing is saved over it\n");
    }
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_FALSE(h.game.host.files.exists(h.documentsPath(DAMAGED_FILE)));
  }
}

// A save kept elsewhere behind a link (a synced folder) is restored through
// it and saved where it leads: the link stays, and the file keeps its mode.
TEST(SaveRecord, ASaveBehindALinkIsRestoredAndSavedWhereItLeads) {
  Bytes file;
  std::vector<long long> saved;
  {
    ProgressHarness first;
    savedRecord(first);
    saved = progressState();
    file = readFile(first.documentsPath(STORE_FILE));
  }
  ProgressHarness h;
  const std::string synced = h.game.host.files.documentsDir() + "/synced";
  ASSERT_EQ(::mkdir(synced.c_str(), 0700), 0);
  writeRaw(synced + "/plimgd.rs", file);
  ASSERT_EQ(::chmod((synced + "/plimgd.rs").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("synced/plimgd.rs", h.documentsPath(STORE_FILE).c_str()), 0);
  restore();
  EXPECT_EQ(progressState(), saved);
  AppQELplim::levelHighScores[2] += 1;
  AppQELplim::saveFailed = false;
  store();
  EXPECT_FALSE(AppQELplim::saveFailed);
  EXPECT_TRUE(h.game.host.files.isSymbolicLink(h.documentsPath(STORE_FILE)));
  EXPECT_NE(readFile(synced + "/plimgd.rs"), file);
  struct stat st {};
  ASSERT_EQ(::stat((synced + "/plimgd.rs").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const int score = AppQELplim::levelHighScores[2];
  AppQELplim::levelHighScores[2] = 0;
  restore();
  EXPECT_EQ(AppQELplim::levelHighScores[2], score);
}

TEST(SaveRecord, FieldsOutOfRangeGiveTheDefaults) {
  ProgressHarness h;
  std::vector<long long> defaults = defaultState();
  Bytes record = savedRecord(h);
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> bytes;  // offset, value
    bool damaged;
  };
  const Case cases[] = {
      {"volume 5", {{2, 5}}, true},
      {"volume -1", {{2, 0xFF}}, true},
      {"volume 4", {{2, 4}}, false},
      {"volume 0", {{2, 0}}, false},
      {"sensitivity 5", {{3, 5}}, true},
      {"sensitivity -1", {{3, 0xFF}}, true},
      {"sensitivity 4", {{3, 4}}, false},
      {"district 4", {{398, 4}}, true},
      {"level 4", {{399, 4}}, true},
      {"district -1 with a level", {{398, 0xFF}}, true},
      {"level -2", {{398, 0xFE}, {399, 0xFE}}, true},
      {"no position", {{398, 0xFF}, {399, 0xFF}}, false},
      {"district 3 level 3", {{398, 3}, {399, 3}}, false},
      {"colour 7", {{356, 7}}, true},
      {"colour 254", {{371, 254}}, true},
      {"colour 6", {{356, 6}}, false},
      {"no colour", {{356, 255}}, false},
      {"start block 17", {{401, 17}}, true},
      {"start block -1", {{401, 0xFF}}, true},
      {"start block 16", {{401, 16}}, false},
      {"start block 0", {{401, 0}}, false},
  };
  for (const Case& c : cases) {
    Bytes changed = record;
    for (auto [offset, value] : c.bytes) changed[offset] = static_cast<std::uint8_t>(value);
    EXPECT_EQ(restoresToDefaults(h, storeFile(changed), defaults), c.damaged) << c.what;
  }
  // Without a game the game-mode fields are not read, however they look.
  Bytes noGame(record.begin(), record.begin() + 324);
  noGame[0] = 0;
  noGame.push_back(9);
  EXPECT_FALSE(restoresToDefaults(h, storeFile(noGame), defaults));
  EXPECT_EQ(progressState(), defaults);
  EXPECT_EQ(AppQELplim::_volumeLevel[1], 2);
}

TEST(SaveRecord, FlagBytesReadAsTheirOwnersSay) {
  ProgressHarness h;
  Bytes record = savedRecord(h);
  record[4] = 2;    // trophy 0: anything but 0 is not gained
  record[5] = 0;    // trophy 1: gained
  record[326] = 0;  // revolution level 1: unlocked
  record[327] = 7;  // free splash level 1: locked
  record[400] = 1;  // no revolution game
  record[1] = 9;    // cheats used: anything but 0
  writeRaw(h.documentsPath(STORE_FILE), storeFile(record));
  restore();
  EXPECT_FALSE(AppQELplim::trophiesGained[0]);
  EXPECT_TRUE(AppQELplim::trophiesGained[1]);
  EXPECT_TRUE(AppQELplim::unlockedRevolutionLevels[1]);
  EXPECT_FALSE(AppQELplim::unlockedFreeSplashLevels[1]);
  EXPECT_FALSE(AppQELplim::revolutionExist);
  EXPECT_TRUE(AppQELplim::cheatsUsed);
}

TEST(SaveRecord, AFailedWriteIsReportedAndThePreviousSaveStays) {
  ProgressHarness h;
  setDistinctState();
  store();
  ASSERT_FALSE(AppQELplim::saveFailed);
  std::vector<long long> saved = progressState();
  Bytes savedFile = readFile(h.documentsPath(STORE_FILE));

  int failedSteps = 0;
  for (int step = 1; step < 20; ++step) {
    defaultState();
    AppQELplim::gameExists = true;
    AppQELplim::levelHighScores[4] = 77;
    AppQELplim::saveFailed = false;
    h.game.host.files.failWriteStep(step);
    store();
    h.game.host.files.failWriteStep(0);
    if (!AppQELplim::saveFailed) break;  // past the last step the store makes
    ++failedSteps;
    EXPECT_EQ(readFile(h.documentsPath(STORE_FILE)), savedFile) << step;
    restore();
    EXPECT_EQ(progressState(), saved) << step;
    // Put the save back as it was for the next step.
    writeRaw(h.documentsPath(STORE_FILE), savedFile);
  }
  EXPECT_GE(failedSteps, 3);
}

TEST(SaveRecord, AFailedFirstSaveLeavesNoSave) {
  ProgressHarness h;
  std::vector<long long> defaults = defaultState();
  int failedSteps = 0;
  for (int step = 1; step < 30; ++step) {
    std::remove(h.documentsPath(STORE_FILE).c_str());
    setDistinctState();
    AppQELplim::saveFailed = false;
    h.game.host.files.failWriteStep(step);
    store();
    h.game.host.files.failWriteStep(0);
    if (!AppQELplim::saveFailed) break;
    ++failedSteps;
    restore();
    EXPECT_EQ(progressState(), defaults) << step;
  }
  // Creating the store and adding the record both write.
  EXPECT_GE(failedSteps, 6);
}

// A data folder removed while the game runs takes no more saves: every
// later save says the folder went, whichever step found it out (the
// opening of the store, or the rename of a save under way), and the run
// counts its saves as failed; what is put at its name is no folder of the
// run's and is left as it is. One moved or renamed is still the run's: its
// saves go on there, as the run holds it.
TEST(SaveRecord, ADataFolderRemovedDuringTheRunIsToldAtEverySave) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    void (*change)(const std::string& dir);
    const char* told;  // after the folder's name; nullptr: saved as before
    bool planted = false;  // another's save put at its name
  };
  const Case cases[] = {
      {"removed", [](const std::string& dir) { fs::remove_all(dir); }, " was removed during the run"},
      {"removed while a save is under way",
       [](const std::string& dir) {
         host::Files::betweenSteps = [dir](const char* step, const std::string&) {
           if (std::strcmp(step, "rename") == 0) fs::remove_all(dir);
         };
       },
       " was removed during the run"},
      {"replaced by another folder with a save",
       [](const std::string& dir) {
         fs::remove_all(dir);
         fs::create_directory(dir);
         writeRaw(dir + "/" + STORE_FILE, {0x01, 0x00, 0x03, 'a', 'b', 'c'});
       },
       " was replaced during the run (removed, and something else put at its name)", true},
      {"moved away", [](const std::string& dir) { fs::rename(dir, dir + ".moved"); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgressHarness h;
    const std::string dir = h.game.host.files.documentsDir();
    host::holdDataFolder(dir, host::Folder::open(dir));
    setDistinctState();
    store();
    ASSERT_FALSE(AppQELplim::saveFailed);
    c.change(dir);
    for (int later = 0; later < 2; ++later) {
      AppQELplim::levelHighScores[3] = 4000 + later;
      AppQELplim::saveFailed = false;
      testing::internal::CaptureStderr();
      store();
      const std::string said = testing::internal::GetCapturedStderr();
      if (c.told) {
        EXPECT_TRUE(AppQELplim::saveFailed) << later;
        EXPECT_EQ(said, "plim: the game could not be saved: the data folder " + dir + c.told + "\n") << later;
      } else {
        EXPECT_FALSE(AppQELplim::saveFailed) << later;
        EXPECT_EQ(said, "") << later;
        ASSERT_FALSE(readFile(dir + ".moved/" + STORE_FILE).empty());
        AppQELplim::levelHighScores[3] = 0;
        restore();
        EXPECT_EQ(AppQELplim::levelHighScores[3], 4000 + later);
      }
    }
    EXPECT_EQ(host::dataFolderWentAway(), c.told != nullptr);
    // Nothing came at the name of a removed folder, and another's save put
    // there stays as it was.
    if (c.told) {
      EXPECT_EQ(fs::exists(dir), c.planted);
      if (c.planted) {
        EXPECT_EQ(readFile(dir + "/" + STORE_FILE), (Bytes{0x01, 0x00, 0x03, 'a', 'b', 'c'}));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
      }
    }
    host::Files::betweenSteps = nullptr;
    host::releaseDataFolder();
    if (fs::exists(dir + ".moved")) fs::rename(dir + ".moved", dir);
    fs::create_directories(dir);
  }
}

TEST(SaveRecord, TheFreeSpaceMustReachTheDataSize) {
  struct Case {
    std::string properties;
    long long freeSpace;
    bool fails;
  };
  const Case cases[] = {
      {"MIDlet-Data-Size: 4096\n", 4095, true},
      {"MIDlet-Data-Size: 4096\n", 4096, false},
      // Even though the record would fit.
      {"MIDlet-Data-Size: 100000\n", 50000, true},
      // No property: no room required.
      {"MIDlet-Name: Plim\n", 0, false},
      {"MIDlet-Data-Size: 4096\n", 0, true},
  };
  for (const Case& c : cases) {
    ProgressHarness h(testsupport::progressTables(), c.properties);
    setDistinctState();
    store();  // an existing store, made with room to spare
    ASSERT_FALSE(AppQELplim::saveFailed);
    Bytes before = readFile(h.documentsPath(STORE_FILE));
    AppQELplim::levelHighScores[2] = 31337;
    h.game.host.files.setFreeSpaceOverride(c.freeSpace);
    store();
    EXPECT_EQ(AppQELplim::saveFailed, c.fails) << c.properties << c.freeSpace;
    EXPECT_EQ(readFile(h.documentsPath(STORE_FILE)) == before, c.fails) << c.properties << c.freeSpace;
  }
}

TEST(SaveRecord, OnlyTheGameStoreIsWrittenOrRead) {
  ProgressHarness h;
  setDistinctState();
  auto& app = *h.game.app;
  Reference<java::lang::String> other(new java::lang::String(u"othergd"));
  auto buffer = AppQELplim::resourceBuffer;
  for (int i = 0; i < 500; ++i) buffer[i] = 0x55;
  EXPECT_EQ(app.storePersistentData(other, buffer, 0), 0);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(buffer[i], 0x55);
  EXPECT_EQ(app.restorePersistentData(other, buffer, 0), 0);
  EXPECT_EQ(app.storePersistentData(AppQELplim::GAME_DATA_STORE, buffer, 10), 10 + 402);
  std::vector<long long> state = progressState();
  defaultState();
  AppQELplim::gameExists = true;
  EXPECT_EQ(app.restorePersistentData(AppQELplim::GAME_DATA_STORE, buffer, 10), 10 + 402);
  EXPECT_EQ(progressState(), state);
  // A failed restore of another store resets nothing.
  app.restoringPersistentDataFailed(other);
  EXPECT_EQ(progressState(), state);
}

TEST(SaveRecord, ProgressSurvivesQuittingAndStartingAgain) {
  std::vector<long long> saved;
  std::vector<int> savedOptions;
  Bytes file;
  {
    ProgressHarness first;
    // A campaign level won, then saved as the menu-and-save loading does.
    AppQELplim::currentGameMode = AppQELplim::GAME_MODE_REVOLUTION;
    AppQELplim::currentRevolutionDistrict = AppQELplim::currentDistrict = 0;
    AppQELplim::currentRevolutionLevel = AppQELplim::currentLevel = 0;
    AppQELplim::levelScore = 12000;
    AppQELplim::levelCompleted = true;
    AppQELplim::totalBuildingCount = 0;
    first.game.app->hook_calculateLevelResults();
    AppQELplim::gameExists = true;
    AppQELplim::currentSensitivityLevel = 4;
    store();
    ASSERT_FALSE(AppQELplim::saveFailed);
    saved = progressState();
    savedOptions = options();
    file = readFile(first.documentsPath(STORE_FILE));
  }
  ProgressHarness second;
  EXPECT_FALSE(AppQELplim::unlockedRevolutionLevels[1]);
  writeRaw(second.documentsPath(STORE_FILE), file);
  restore();
  EXPECT_EQ(progressState(), saved);
  EXPECT_TRUE(AppQELplim::revolutionExist);
  EXPECT_TRUE(AppQELplim::unlockedRevolutionLevels[1]);
  EXPECT_EQ(AppQELplim::currentRevolutionLevel, 1);
  EXPECT_EQ(AppQELplim::revolutionGameScore, 12000);
  EXPECT_EQ(AppQELplim::currentSensitivityLevel, 4);
}

}  // namespace
