// The save record: options, scores and progress as one byte record, record 1
// of the game's record store, rewritten whole on every store.
//
// Record 1 is taken over only when it is whole (formats/SaveFormat.h says
// when); anything else counts as no record at all, so the game starts from
// its defaults and nothing half-read is kept. Damage elsewhere in the file
// (bytes after the records or after record 1's blocks, a later record)
// costs nothing the game reads, so record 1 is still taken over. Either way
// a damaged file is copied aside whole first, under a name no earlier copy
// has, because the next store replaces it; when no copy can be made,
// nothing is stored over it. A file that is there but cannot be read to its
// end is no damaged file: what it holds is unknown, so the game plays from
// its defaults and stores nothing over it for the rest of the run. Nor is
// anything that is not a regular file at the save's name (a folder, a FIFO,
// a link to one or to nothing): it is no save to read, and none is stored
// over it. A link to a regular file is read, and the store replaces the
// file it leads to.
#include <cstdio>
#include <cstring>
#include <string>

#include "com/kestrovane/memory/Array.h"
#include "com/kestrovane/platform/io/PlatformString.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/formats/SaveFormat.h"
#include "java/lang/Integer.h"
#include "javax/microedition/rms/RecordStore.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using java::lang::String;
using javax::microedition::rms::RecordStore;

bool AppQELplim::gameExists = false;

namespace {

using App = AppQELplim;

unsigned char* at(const ArrayReference<char>& data, int offset) {
  return reinterpret_cast<unsigned char*>(data->data + offset);
}

void putInt(const ArrayReference<char>& data, int offset, int v) { save::writeInt(at(data, offset), v); }

int getInt(const ArrayReference<char>& data, int offset) { return save::readInt(at(data, offset)); }

// Flags stored inverted: 0 means set.
char inverted(bool set) { return set ? 0 : 1; }

bool isGameDataStore(const Reference<String>& store) {
  return store && App::GAME_DATA_STORE && store->equals(App::GAME_DATA_STORE);
}

// The room the record store needs, from the application's properties; none
// when the property is missing.
int requiredDataSize() {
  if (!App::Instance) return 0;
  Reference<String> value = App::Instance->getAppProperty(Reference<String>(new String(u"MIDlet-Data-Size")));
  return value ? java::lang::Integer::parseInt(value) : 0;
}

// True when record 1 reads back as the given bytes: the record store does
// not say whether its file was written.
bool readsBack(const Reference<RecordStore>& rs, const ArrayReference<char>& data, int length) {
  ArrayReference<char> copy(new Array<char>(length > 0 ? length : 1));
  if (rs->getRecord(save::RECORD_ID, copy, 0) != length) return false;
  return length == 0 || std::memcmp(copy->data, data->data, static_cast<size_t>(length)) == 0;
}

// Reads record 1 into data and returns how many of its bytes the file really
// holds (less than its stated length when the file was cut short), or a
// negative value when there is no record. The record is read twice over two
// fills, since only bytes the file holds come out the same both times.
int readRecord(const Reference<RecordStore>& rs, const ArrayReference<char>& data, int* statedLength) {
  int room = data->length < RecordStore::MAX_RECORD_SIZE ? data->length : RecordStore::MAX_RECORD_SIZE;
  std::memset(data->data, 0x00, static_cast<size_t>(room));
  int length = rs->getRecord(save::RECORD_ID, data, 0);
  *statedLength = length;
  if (length <= 0) return length;
  int n = length < room ? length : room;
  ArrayReference<char> first(new Array<char>(n));
  std::memcpy(first->data, data->data, static_cast<size_t>(n));
  std::memset(data->data, 0xFF, static_cast<size_t>(n));
  rs->getRecord(save::RECORD_ID, data, 0);
  int held = 0;
  while (held < n && first[held] == data[held]) ++held;
  return held;
}

// Set while a damaged save could not be copied aside: the next store would
// destroy it, so stores are refused until a copy is made (a later start, or
// a later store, may find room).
bool damagedSaveInPlace = false;

// Why the game's save could not be read at start, or empty: stores are
// refused for the whole run then, as the file may hold the player's progress.
std::string unreadableSave;

// Copies the damaged store's file aside, whole as it is, so that the next
// store cannot destroy what is left of it; the copy's store name, or null.
Reference<String> keepDamagedFile(const Reference<RecordStore>& rs, const Reference<String>& store) {
  return rs->keepCopy(store + Reference<String>(new String(save::DAMAGED_STORE_SUFFIX)));
}

// Says on standard error what was wrong with the save and what came of it.
void reportDamage(const Reference<String>& store, const char* fault, bool restored, const Reference<String>& aside) {
  using com::kestrovane::platform::io::toPlatformString;
  std::string name = toPlatformString(store);
  const char* outcome = restored ? "its record is whole and restored" : "starting from the defaults";
  if (aside) {
    std::fprintf(stderr, "plim: the save %s.rs is damaged (%s); %s, the file kept aside as %s.rs\n", name.c_str(),
                 fault, outcome, toPlatformString(aside).c_str());
  } else {
    std::fprintf(stderr,
                 "plim: the save %s.rs is damaged (%s); %s; it could not be kept aside (%s), so it is left as it is "
                 "and nothing is saved over it\n",
                 name.c_str(), fault, outcome, RecordStore::lastFailure().c_str());
  }
}

// A failed store: the line names the path and the cause once; the player
// gets the save-failed view. A data folder removed during the run is the
// cause, whichever step found it out.
void storingFailed(const Reference<String>& store, const std::string& cause) {
  const std::string gone = RecordStore::storesGone();
  std::fprintf(stderr, "plim: the game could not be saved: %s\n", (gone.empty() ? cause : gone).c_str());
  App::Instance->storingPersistentDataFailed(store);
}

// The cause of the last failed record-store operation on rs's file.
std::string storeFailure(const Reference<RecordStore>& rs, const char* otherwise) {
  if (!RecordStore::lastFailure().empty()) return RecordStore::lastFailure();
  return rs->filePath() + ": " + otherwise;
}

}  // namespace

void AppQELplim::_initStatics_save() {
  gameExists = false;
  damagedSaveInPlace = false;
  unreadableSave.clear();
}

void AppQELplim::_releaseStatics_save() {}

// ---------------------------------------------------------------------------
// Storing and restoring

void AppQELplim::storeGameData(Reference<String> store) {
  int length = Instance->storePersistentData(store, resourceBuffer, 0);
  const std::string problem = RecordStore::fileProblem(store);
  if (!problem.empty()) {
    storingFailed(store, RecordStore::storePath(store) + ": " + problem + ", so nothing is saved over it");
    return;
  }
  Reference<RecordStore> rs = RecordStore::openRecordStore(store, true);
  if (!rs) {
    storingFailed(store, RecordStore::lastFailure());
    return;
  }
  if (isGameDataStore(store) && !unreadableSave.empty()) {
    rs->closeRecordStore();
    storingFailed(store, "the save could not be read at start (" + unreadableSave +
                             "), so nothing is saved over it in this run");
    return;
  }
  if (rs->isUnreadable()) {
    rs->closeRecordStore();
    storingFailed(store, "the save cannot be read (" + RecordStore::lastFailure() + "), so nothing is saved over it");
    return;
  }
  if (isGameDataStore(store) && damagedSaveInPlace) {
    if (!rs->isDamaged() || keepDamagedFile(rs, store)) {
      damagedSaveInPlace = false;
    } else {
      rs->closeRecordStore();
      storingFailed(store, "the damaged save could not be kept aside (" + RecordStore::lastFailure() +
                               "), so nothing is saved over it");
      return;
    }
  }
  long long room = rs->getSizeAvailable();
  if (room < requiredDataSize()) {
    rs->closeRecordStore();
    storingFailed(store, rs->filePath() + ": " + std::to_string(room < 0 ? 0 : room) + " bytes free, " +
                             std::to_string(requiredDataSize()) + " needed");
    return;
  }
  if (rs->getNumRecords() > 0) {
    rs->setRecord(save::RECORD_ID, resourceBuffer, 0, length);
  } else {
    rs->addRecord(resourceBuffer, 0, length);
  }
  // The store replaces its file in one step, so a failed write leaves the
  // previous record as it was; it only has to be noticed.
  std::string failure = storeFailure(rs, "the record did not read back as written");
  bool written = readsBack(rs, resourceBuffer, length);
  if (!written && rs->isUnreadable()) {
    failure = "the save could not be read back once written (" + RecordStore::lastFailure() + ")";
  }
  rs->closeRecordStore();
  if (!written) storingFailed(store, failure);
}

void AppQELplim::restoreGameData(Reference<String> store) {
  const std::string problem = RecordStore::fileProblem(store);
  if (!problem.empty()) {
    std::fprintf(stderr, "plim: the save %s.rs is %s; starting from the defaults, and nothing is saved over it\n",
                 com::kestrovane::platform::io::toPlatformString(store).c_str(), problem.c_str());
    Instance->restoringPersistentDataFailed(store);
    return;
  }
  Reference<RecordStore> rs = RecordStore::openRecordStore(store, false);
  auto unreadable = [&] {
    std::fprintf(stderr,
                 "plim: the save %s.rs cannot be read (%s); starting from the defaults, and nothing is saved over "
                 "it in this run\n",
                 com::kestrovane::platform::io::toPlatformString(store).c_str(), RecordStore::lastFailure().c_str());
    if (isGameDataStore(store)) unreadableSave = RecordStore::lastFailure();
    rs->closeRecordStore();
    Instance->restoringPersistentDataFailed(store);
  };
  if (rs && rs->isUnreadable()) {
    unreadable();
    return;
  }
  // A store of no record (the single count byte 0) is a save never made.
  if (!rs || (rs->getNumRecords() == 0 && !rs->isDamaged())) {
    if (rs) rs->closeRecordStore();
    Instance->restoringPersistentDataFailed(store);
    return;
  }
  // What the game reads is record 1; the rest of the file only decides
  // whether a copy is kept aside.
  const char* fault = nullptr;
  int readRecordLength = 0;
  if (rs->getNumRecords() == 0) {
    fault = "the file is not a whole record store";
  } else {
    int statedLength = 0;
    int held = readRecord(rs, resourceBuffer, &statedLength);
    // A record whose read failed is not known to be damaged.
    if (rs->isUnreadable()) {
      unreadable();
      return;
    }
    if (held < statedLength) {
      fault = "the record store's file is cut short";
    } else {
      readRecordLength = held < 0 ? 0 : held;
      fault = save::checkRecord(at(resourceBuffer, 0), readRecordLength);
    }
  }
  bool restored = !fault;
  if (restored && readRecordLength > save::blocksLength(at(resourceBuffer, 0))) {
    fault = "the record is longer than its blocks";
  } else if (restored && rs->isDamaged()) {
    fault = "the file is not a whole record store after its first record";
  }
  if (fault) {
    // The maintainer gets a line and the copy; the player the record, or a
    // fresh start.
    Reference<String> aside = keepDamagedFile(rs, store);
    if (isGameDataStore(store)) damagedSaveInPlace = !aside;
    reportDamage(store, fault, restored, aside);
  }
  rs->closeRecordStore();
  if (restored) {
    Instance->restorePersistentData(store, resourceBuffer, 0);
  } else {
    Instance->restoringPersistentDataFailed(store);
  }
}

int AppQELplim::storePersistentData(Reference<String> store, ArrayReference<char> data, int offset) {
  if (!isGameDataStore(store)) return 0;
  return storeGameFile(data, storeOptions(data, offset));
}

int AppQELplim::restorePersistentData(Reference<String> store, ArrayReference<char> data, int offset) {
  if (!isGameDataStore(store)) return 0;
  return restoreGameFile(data, restoreOptions(data, offset));
}

void AppQELplim::storingPersistentDataFailed(Reference<String>) { saveFailed = true; }

void AppQELplim::restoringPersistentDataFailed(Reference<String> store) {
  if (!isGameDataStore(store)) return;
  gameExists = false;
  initLocalHighScoresAndTrophies();
  initGameModes();
}

// ---------------------------------------------------------------------------
// The blocks

int AppQELplim::storeOptions(const ArrayReference<char>& data, int offset) {
  data[offset + save::OPT_GAME_EXISTS] = gameExists ? 1 : 0;
  data[offset + save::OPT_CHEATS_USED] = cheatsUsed ? 1 : 0;
  data[offset + save::OPT_MUSIC_VOLUME] = static_cast<char>(_volumeLevel[1]);
  data[offset + save::OPT_SENSITIVITY] = static_cast<char>(currentSensitivityLevel);
  return offset + save::OPTIONS_SIZE;
}

// The music level sets all three channels.
int AppQELplim::restoreOptions(const ArrayReference<char>& data, int offset) {
  gameExists = data[offset + save::OPT_GAME_EXISTS] != 0;
  cheatsUsed = data[offset + save::OPT_CHEATS_USED] != 0;
  int volume = static_cast<signed char>(data[offset + save::OPT_MUSIC_VOLUME]);
  _setVolumeLevel(volume, 1);
  _setVolumeLevel(volume, 2);
  _setVolumeLevel(volume, 0);
  currentSensitivityLevel = static_cast<signed char>(data[offset + save::OPT_SENSITIVITY]);
  return offset + save::OPTIONS_SIZE;
}

int AppQELplim::storeLocalHighScoresAndTrophies(const ArrayReference<char>& data, int offset) {
  for (int t = 0; t < save::TROPHY_COUNT; ++t) data[offset + save::SC_TROPHIES + t] = inverted(trophiesGained[t]);
  for (int b = 0; b < save::LEVEL_BLOCK_COUNT; ++b) {
    int row = offset + save::SC_LEVEL_RECORDS + b * save::SC_LEVEL_RECORD_SIZE;
    putInt(data, row, levelHighScores[b]);
    putInt(data, row + 4, levelRecordTimes[b]);
  }
  for (int j = 0; j < save::HIGH_SCORE_ENTRY_COUNT; ++j) {
    int row = offset + save::SC_HIGH_SCORES + j * save::SC_HIGH_SCORE_ROW_SIZE;
    putInt(data, row, highScoresLists[0][j]);
    putInt(data, row + 4, highScoresLists[1][j]);
  }
  putInt(data, offset + save::SC_REVOLUTION_SCORE, revolutionGameScore);
  putInt(data, offset + save::SC_SQUASHED, totalGrixAgentsSquashed);
  return offset + save::SCORES_SIZE;
}

int AppQELplim::restoreLocalHighScoresAndTrophies(const ArrayReference<char>& data, int offset) {
  for (int t = 0; t < save::TROPHY_COUNT; ++t) trophiesGained[t] = data[offset + save::SC_TROPHIES + t] == 0;
  for (int b = 0; b < save::LEVEL_BLOCK_COUNT; ++b) {
    int row = offset + save::SC_LEVEL_RECORDS + b * save::SC_LEVEL_RECORD_SIZE;
    levelHighScores[b] = getInt(data, row);
    levelRecordTimes[b] = getInt(data, row + 4);
  }
  for (int j = 0; j < save::HIGH_SCORE_ENTRY_COUNT; ++j) {
    int row = offset + save::SC_HIGH_SCORES + j * save::SC_HIGH_SCORE_ROW_SIZE;
    highScoresLists[0][j] = getInt(data, row);
    highScoresLists[1][j] = getInt(data, row + 4);
  }
  revolutionGameScore = getInt(data, offset + save::SC_REVOLUTION_SCORE);
  totalGrixAgentsSquashed = getInt(data, offset + save::SC_SQUASHED);
  return offset + save::SCORES_SIZE;
}

int AppQELplim::storeGameMode(const ArrayReference<char>& data, int offset) {
  for (int i = 0; i < save::LEVEL_INDEX_COUNT; ++i) {
    int row = offset + save::GM_UNLOCKED + i * save::GM_UNLOCKED_ROW_SIZE;
    data[row] = inverted(unlockedRevolutionLevels[i]);
    data[row + 1] = inverted(unlockedFreeSplashLevels[i]);
  }
  for (int k = 0; k < save::FREE_SPLASH_HISTORY_COUNT; ++k) {
    int row = offset + save::GM_FREE_SPLASH_HISTORY + k * save::GM_HISTORY_ROW_SIZE;
    data[row] = lastFreeSplashColors[k];
    putInt(data, row + 1, lastFreeSplahsLevelScores[k]);
  }
  for (int b = 0; b < save::LEVEL_BLOCK_COUNT; ++b) data[offset + save::GM_LEVEL_STARS + b] = levelStars[b];
  data[offset + save::GM_REVOLUTION_DISTRICT] = static_cast<char>(currentRevolutionDistrict);
  data[offset + save::GM_REVOLUTION_LEVEL] = static_cast<char>(currentRevolutionLevel);
  data[offset + save::GM_REVOLUTION_EXISTS] = inverted(revolutionExist);
  data[offset + save::GM_REVOLUTION_START_BLOCK] = static_cast<char>(revolutionStartBlock);
  return offset + save::GAME_MODE_SIZE;
}

int AppQELplim::restoreGameMode(const ArrayReference<char>& data, int offset) {
  for (int i = 0; i < save::LEVEL_INDEX_COUNT; ++i) {
    int row = offset + save::GM_UNLOCKED + i * save::GM_UNLOCKED_ROW_SIZE;
    unlockedRevolutionLevels[i] = data[row] == 0;
    unlockedFreeSplashLevels[i] = data[row + 1] == 0;
  }
  for (int k = 0; k < save::FREE_SPLASH_HISTORY_COUNT; ++k) {
    int row = offset + save::GM_FREE_SPLASH_HISTORY + k * save::GM_HISTORY_ROW_SIZE;
    lastFreeSplashColors[k] = data[row];
    lastFreeSplahsLevelScores[k] = getInt(data, row + 1);
  }
  for (int b = 0; b < save::LEVEL_BLOCK_COUNT; ++b) levelStars[b] = data[offset + save::GM_LEVEL_STARS + b];
  currentRevolutionDistrict = static_cast<signed char>(data[offset + save::GM_REVOLUTION_DISTRICT]);
  currentRevolutionLevel = static_cast<signed char>(data[offset + save::GM_REVOLUTION_LEVEL]);
  revolutionExist = data[offset + save::GM_REVOLUTION_EXISTS] == 0;
  revolutionStartBlock = static_cast<signed char>(data[offset + save::GM_REVOLUTION_START_BLOCK]);
  return offset + save::GAME_MODE_SIZE;
}

int AppQELplim::storeGameFile(const ArrayReference<char>& data, int offset) {
  offset = storeLocalHighScoresAndTrophies(data, offset);
  if (gameExists) offset = storeGameMode(data, offset);
  return offset;
}

// A record without a game keeps its options only: its scores are read past
// and the defaults put in their place.
int AppQELplim::restoreGameFile(const ArrayReference<char>& data, int offset) {
  offset = restoreLocalHighScoresAndTrophies(data, offset);
  if (!gameExists) {
    initLocalHighScoresAndTrophies();
    initGameModes();
    return offset;
  }
  return restoreGameMode(data, offset);
}

}  // namespace defaultpkg
