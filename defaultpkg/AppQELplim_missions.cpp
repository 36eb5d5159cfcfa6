// Missions, gates and the game's messages. A giver offers its mission in a
// speech; the player accepts it through the view flow, then races,
// paints, colours or fights against the mission clock. Success pays at the
// next step and opens a gate. The simple message is a line the viewport
// shows for a while; the speech stops the step until the speech view has
// been closed.
#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Sprite.h"
#include "defaultpkg/Unit.h"
#include "defaultpkg/ViewFlowCodes.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using java::lang::String;
namespace lf = levelformat;

// Keeps one mission at a time and the messages around it. createRevolutionaryMission fills a slot,
// openRevolutionaryDialog offers it and hook_acceptMission starts it; game events then count
// towards the target, and tickRevolutionMission watches the clock, closes the mission and pays.
// Its state lies in missionStartTime, missionCompleted and missionFailed, which change in a fixed
// order. Speeches wait in a single slot until handleMessageBox triggers their view, and texts
// share one string buffer, so a nested text has to be finished first.
int AppQELplim::simpleMsgStartTime = 0;
int AppQELplim::lastMissionId = -1;
bool AppQELplim::missionHurried = false;
bool AppQELplim::missionMessage = false;
bool AppQELplim::currentMessageExitMessage = false;

void AppQELplim::_initStatics_missions() {
  simpleMsgStartTime = 0;
  lastMissionId = -1;
  missionHurried = false;
  missionMessage = false;
  currentMessageExitMessage = false;
}

void AppQELplim::_releaseStatics_missions() {}

namespace {

using A = AppQELplim;
using StringRef = Reference<String>;

// String ids of the missions' texts.
constexpr int STRING_COLOR_NAMES = 90;
constexpr int STRING_EXIT_OPEN = 157;
constexpr int STRING_MISSION_SUCCESS = 158;
constexpr int STRING_MISSION_FAILED = 159;
constexpr int STRING_MISSION_PROGRESS = 160;
constexpr int STRING_MISSION_TEXTS = 167;  // + a mission's text id
constexpr int STRING_REWARD_TIME = 255;
constexpr int STRING_REWARD_POINTS = 256;
constexpr int STRING_REWARD_NO_POINTS = 266;
constexpr int STRING_REWARD = 267;
constexpr int STRING_EXIT_FIRST_LEVEL = 268;
constexpr int STRING_EXIT_SPEECH = 269;
constexpr int STRING_EXIT_LAST_LEVEL = 270;

constexpr int SOUND_MISSION_SUCCESS = 14;
constexpr int SOUND_MISSION_FAILED = 15;
constexpr int SOUND_SPEECH = 26;
constexpr int SOUND_WAYPOINT = 28;
constexpr int MUSIC_GAME = 1;
constexpr int MUSIC_MISSION = 10;
constexpr int TARGET_INDICATOR_COLOR = 0xF60000;
// A giver offers again only this long after its last offer.
constexpr int MISSION_CARENCY_MS = 1000;
// A closed mission's outcome stays on show this long before its speech.
constexpr int MISSION_CLOSE_MS = 2500;

// Unlike an empty string, the null reference returned for a missing text lets callers such as
// setMissionCompleted leave that part out.
StringRef loadedString(int id) {
  if (!A::_loadedStrings || id < 0 || id >= A::LOADED_STRING_COUNT) return StringRef();
  return A::_loadedStrings[id];
}

template <class T>
void fill(ArrayReference<T>& a, int n, T value) {
  // Allocates only on first use; later levels refill the same array.
  if (!a) a = new Array<T>(n);
  for (int i = 0; i < n; ++i) a[i] = value;
}

// The race lists end at the first entry that is no waypoint code.
bool isWaypointCode(int code) { return code >= lf::MARKER_WAYPOINT && code <= lf::MARKER_WAYPOINT_LAST; }

// -1 stands for no mission. The mission still counts as running after its outcome is known, until
// tickRevolutionMission closes it, so no new offer can be made in between.
bool missionRunning() { return A::missionStartTime != -1; }
bool missionClosed() { return A::missionCompleted || A::missionFailed; }

// The giver's portrait in the offer, by mission type.
int revolutionaryFrame(int type) {
  switch (type) {
    case lf::MISSION_RACE:
      return 0;
    case lf::MISSION_PAINT_TARGETS:
      return 2;
    case lf::MISSION_COLOR_BUILDINGS:
      return 4;
    default:
      return 3;
  }
}

// A speech of the given text, unless an exit message is already waiting.
void openSpeech(bool isMission, StringRef text, bool isExit) {
  // There is one slot: a newer speech replaces a waiting one, except that a waiting exit message
  // is kept and the new speech is dropped.
  if (A::messageWaiting && A::currentMessageExitMessage) return;
  A::messageWaiting = true;
  A::currentMessageExitMessage = isExit;
  A::missionMessage = isMission;
  A::messageText = text;
  A::speechOpenTime = A::gameClock;
}

// "N more to go" while a count-down mission is still short of its target.
void progressMessage(int missing) {
  A::initStringBuffer(loadedString(STRING_MISSION_PROGRESS));
  A::expandTag(A::sb, 0, String::valueOf(missing));
  A::openSimpleGameMessage(A::sb->toString(), 0);
}

// The count rises before the test, so the event that reaches the target completes the mission.
// With a target of 5, the third event reports 2 missing and the fifth completes.
void countTarget(int target) {
  A::targetCompletedCount += 1;
  if (A::targetCompletedCount >= target) {
    A::setMissionCompleted();
  } else {
    progressMessage(target - A::targetCompletedCount);
  }
}

// The walk of the second battle pass: from (c, r), one row down, one
// column right, alternately, wrapping round the grid, until a free cell.
// The walk is periodic; once it is back where it started with a down step
// next, it has seen every cell it ever will, and -1 says none was free.
long long freeCellFromSpawn(int c0, int r0) {
  int c = c0, r = r0;
  bool down = true;
  do {
    // Column and row travel in one value, the column in the upper 32 bits: cell (5, 7) becomes
    // 0x500000007. Neither is negative, which leaves -1 free for no cell. The starting cell is
    // tested first.
    if (!A::isCollidingCell(c, r) && !A::getFirstSpriteAt(c, r)) return static_cast<long long>(c) << 32 | r;
    if (down) {
      r = (r + 1) % A::rowCount;
    } else {
      c = (c + 1) % A::colCount;
    }
    down = !down;
  } while (!(c == c0 && r == r0 && down));
  return -1;
}

// Tops the group up to its count instead of adding a full one: a count of 4 with one enemy still
// alive gives n = 3. The first pass uses free marker cells, the second walks away from occupied
// ones.
void spawnBattle(int m) {
  const int g = A::battleSpawningMarkers[m] - lf::MARKER_BATTLE_SPAWN;
  const char code = static_cast<char>(A::battleSpawningMarkers[m]);
  const char kind = static_cast<char>(A::battleGrixTypes[m] + lf::KIND_GRIX_PATROL);
  int n = A::battleSpawningMarkerCount[g] - A::countMissionExistingEnemyCount(m);
  for (int c = 0; c < A::colCount && n > 0; ++c) {
    for (int r = 0; r < A::rowCount && n > 0; ++r) {
      if ((A::getMarkerInsideGrid(c, r) & 0x7F) == code && !A::getFirstSpriteAt(c, r)) {
        A::createEnemySprite(kind, c, r, g);
        n -= 1;
      }
    }
  }
  // Reached with n above 0 when the free marker cells did not suffice. Each marker cell adds at
  // most one enemy here, so fewer than n may appear on a crowded grid.
  for (int c = 0; c < A::colCount && n > 0; ++c) {
    for (int r = 0; r < A::rowCount && n > 0; ++r) {
      if ((A::getMarkerInsideGrid(c, r) & 0x7F) != code) continue;
      const long long at = freeCellFromSpawn(c, r);
      if (at < 0) continue;
      A::createEnemySprite(kind, static_cast<int>(at >> 32), static_cast<int>(at & 0xFFFFFFFF), g);
      n -= 1;
    }
  }
}

// The first cell, column by column, whose marker byte is code; false none.
bool firstMarkerCell(int code, int& col, int& row) {
  for (int c = 0; c < A::colCount; ++c) {
    for (int r = 0; r < A::rowCount; ++r) {
      // The whole byte is compared, so a cell carrying an extra flag such as MARKER_DONE no longer
      // matches. The cast gives both sides the same signedness.
      if (A::getMarkerInsideGrid(c, r) == static_cast<char>(code)) {
        col = c;
        row = r;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

// The mission indicators go, the others (exit, tutorial spots) stay.
void AppQELplim::removeMissionIndicators() {
  // The index stays where it is after a removal, because the following indicator then takes that
  // place; stepping on would skip it.
  for (int i = 0; i < currentIndicatorCount;) {
    if (isMissionIndicator[i]) {
      removeIndicator(i);
    } else {
      ++i;
    }
  }
}

// ---- Definition and offer ----

void AppQELplim::initRevolutionaryMissions() {
  const int n = lf::MAX_MISSIONS;
  fill<int>(missionTypes, n, 255);
  fill<int>(timeLimits, n, -1);
  fill<int>(rewardScores, n, -1);
  fill<int>(rewardTimes, n, -1);
  fill<int>(startTextIds, n, -1);
  fill<int>(failedTextIds, n, -1);
  fill<int>(successTextIds, n, -1);
  fill<int>(afterMissionOpenGates, n, -1);
  fill<int>(targetPaintMarkers, n, -1);
  fill<int>(targetBuildingCounts, n, -1);
  fill<int>(requiredColor, n, -1);
  fill<int>(battleSpawningMarkers, n, -1);
  fill<int>(battleGrixTypes, n, -1);
  if (!racingWaypoints) racingWaypoints = new Array<ArrayReference<int>>(n);
  for (int i = 0; i < n; ++i) racingWaypoints[i] = nullptr;
  fill<char>(battleSpawningMarkerCount, lf::SPAWN_GROUP_COUNT, 0);
  fill<char>(targetBuildingMarkerCount, lf::SPAWN_GROUP_COUNT, 0);
  currentMissionId = -1;
  lastMissionId = -1;
  missionStartTime = -1;
  missionCompleted = false;
  missionFailed = false;
  missionHurried = false;
  missionTimeLeftString = nullptr;
  nextRaceWaypoint = -1;
  targetCompletedCount = 0;
  revolutionaryMissionsUncompleted = 0;
  missionMessage = false;
  currentMessageExitMessage = false;
}

// Missions are numbered from 1 and stored from 0: number 3 fills slot 2. The number must not
// exceed MAX_MISSIONS. The unnamed parameters are ignored.
void AppQELplim::createRevolutionaryMission(int type, int number, int timeLimit, int rewardScore, int rewardTime,
                                            int startText, int failedText, int successText, int, int gate,
                                            ArrayReference<int> waypoints, int paintMarker, int count, int color,
                                            int spawnMarker, int grixType, int) {
  const int m = number - 1;
  missionTypes[m] = type;
  timeLimits[m] = timeLimit;
  rewardScores[m] = rewardScore;
  rewardTimes[m] = rewardTime;
  startTextIds[m] = startText;
  failedTextIds[m] = failedText;
  successTextIds[m] = successText;
  afterMissionOpenGates[m] = gate;
  racingWaypoints[m] = waypoints;
  targetPaintMarkers[m] = paintMarker;
  targetBuildingCounts[m] = count;
  requiredColor[m] = color;
  battleSpawningMarkers[m] = spawnMarker;
  battleGrixTypes[m] = grixType;
  int c = 0, r = 0;
  // The giver stands on the first cell with the mission's own marker. Without such a cell no giver
  // appears, but the mission still counts as uncompleted.
  if (firstMarkerCell(lf::MARKER_REVOLUTIONARY - 1 + number, c, r)) {
    createStaticSprite(KIND_REVOLUTIONARY, c, r, lf::MARKER_REVOLUTIONARY - 1 + number);
  }
  revolutionaryMissionsUncompleted += 1;
}

// Sets up the offer and leaves the mission unstarted; accepting uses the currentMissionId stored
// here. The timer is set on each offer, so a player who stays beside the giver isn't asked again
// at once.
void AppQELplim::openRevolutionaryDialog(int m) {
  if (missionRunning() || missionCarencyTimer >= 1) return;
  if (m < 0 || m >= lf::MAX_MISSIONS || missionTypes[m] == 255) return;
  missionCarencyTimer = MISSION_CARENCY_MS;
  currentMissionId = m;
  const int type = missionTypes[m];
  currentRevolutionaryFrame = revolutionaryFrame(type);
  initStringBuffer(loadedString(STRING_MISSION_TEXTS + startTextIds[m]));
  if (type == lf::MISSION_PAINT_TARGETS || type == lf::MISSION_COLOR_BUILDINGS) {
    // For painted targets the number comes from the marker count of the group, because
    // targetBuildingCounts gets its value only when the mission is accepted.
    const int count = type == lf::MISSION_COLOR_BUILDINGS
                          ? targetBuildingCounts[m]
                          : targetBuildingMarkerCount[targetPaintMarkers[m] - lf::MARKER_PAINT_TARGET];
    expandTag(sb, 0, String::valueOf(count));
    // A paint-target mission has no colour; its name tag is left empty.
    expandTag(sb, 1, requiredColor[m] >= 0 ? loadedString(STRING_COLOR_NAMES + requiredColor[m]) : StringRef());
  }
  // getTimeString works in the shared buffer: the text so far is kept aside.
  const StringRef sofar = sb->toString();
  // The tags are filled from different places: 0 is the number of targets, 1 the colour, 2 the
  // time limit and 3 the number of enemies.
  const StringRef limit = getTimeString(timeLimits[m]);
  initStringBuffer(sofar);
  expandTag(sb, 2, limit);
  if (type == lf::MISSION_BATTLE) {
    expandTag(sb, 3, String::valueOf(battleSpawningMarkerCount[battleSpawningMarkers[m] - lf::MARKER_BATTLE_SPAWN]));
  }
  openSpeech(true, sb->toString(), false);
  if (avatar) avatar->stopInstantly();
}

// Starts the clock and clears the outcome of an earlier attempt, so a failed mission can be taken
// again. The setup per type follows; colouring buildings needs nothing but a fresh count.
void AppQELplim::hook_acceptMission() {
  const int m = currentMissionId;
  // No missions before the game is initialised (a flow that offers one first).
  if (!missionTypes || m < 0 || m >= lf::MAX_MISSIONS || missionTypes[m] == 255) return;
  missionStartTime = gameClock;
  missionCompleted = false;
  missionFailed = false;
  missionHurried = false;
  changeMusic(MUSIC_MISSION);
  switch (missionTypes[m]) {
    case lf::MISSION_RACE: {
      nextRaceWaypoint = 0;
      ArrayReference<int> w = racingWaypoints[m];
      // Stops at the first entry that is no waypoint code, or at the full length of the list. A
      // missing list adds nothing.
      for (int i = 0; w && i < lf::MAX_RACE_WAYPOINTS && isWaypointCode(w[i]); ++i) {
        // The code selects the waypoint's position, and the cast keeps columns and rows above 127
        // from turning negative. The place in the list goes to both the indicator and the sprite.
        const int col = static_cast<unsigned char>(waypointCols[w[i] - lf::MARKER_WAYPOINT]);
        const int row = static_cast<unsigned char>(waypointRows[w[i] - lf::MARKER_WAYPOINT]);
        addIndicator(col, row, MISSION_INDICATOR_COLOR, true, i);
        createStaticSprite(lf::KIND_RACE_WAYPOINT, col, row, i);
      }
      break;
    }
    case lf::MISSION_PAINT_TARGETS: {
      targetCompletedCount = 0;
      const int code = targetPaintMarkers[m];
      // The target is fixed here for buildingColored, from the same marker count that the offer
      // named.
      targetBuildingCounts[m] = targetBuildingMarkerCount[code - lf::MARKER_PAINT_TARGET];
      for (int c = 0; c < colCount; ++c) {
        for (int r = 0; r < rowCount; ++r) {
          const char marker = getMarkerInsideGrid(c, r);
          if ((marker & 0x7F) != code) continue;
          // The mask drops the top bit, so a cell flagged there gets its bare code back.
          // buildingColored compares the whole byte and would otherwise pass over the cell.
          setMarker(c, r, static_cast<char>(marker & 0x7F));
          addIndicator(c, r, TARGET_INDICATOR_COLOR, true, -1);
        }
      }
      break;
    }
    case lf::MISSION_COLOR_BUILDINGS:
      targetCompletedCount = 0;
      break;
    case lf::MISSION_BATTLE:
      targetCompletedCount = 0;
      spawnBattle(m);
      break;
    default:
      break;
  }
}

bool AppQELplim::hook_isFirstPlayedMission() { return !unlockedRevolutionLevels[0]; }

bool AppQELplim::hook_isMissionSpeech() { return missionMessage; }

// Relies on the enemies being the first _lastEnemy entries of the sprite list. Each is matched by
// its parameter, which spawnBattle sets to the group number.
int AppQELplim::countMissionExistingEnemyCount(int m) {
  const int g = battleSpawningMarkers[m] - lf::MARKER_BATTLE_SPAWN;
  int n = 0;
  Reference<Sprite> s = _firstSprite;
  for (int i = 0; i < _lastEnemy && s; ++i, s = s->getNextAttached()) {
    if (s->parameter == g) n += 1;
  }
  return n;
}

// ---- Progress, success and failure ----

void AppQELplim::avatarOverRaceWaypoint() {
  const int m = currentMissionId;
  if (!missionRunning() || m < 0 || !racingWaypoints[m]) return;
  if (avatar) createEffect(FX_REVITALIZE, avatar->location);
  // nextRaceWaypoint is the waypoint just reached, so the race is over when no valid code follows
  // it. With two codes in the list, reaching index 1 completes the race because entry 2 is none.
  // The range test comes first and keeps the read inside the list.
  if (nextRaceWaypoint > lf::MAX_RACE_WAYPOINTS - 2 || !isWaypointCode(racingWaypoints[m][nextRaceWaypoint + 1])) {
    setMissionCompleted();
  }
  // Tested after the completion, so that the last waypoint plays the success sound without the
  // waypoint sound on top.
  if (!missionCompleted) playSoundEffect(SOUND_WAYPOINT, 100);
  nextRaceWaypoint += 1;
}

void AppQELplim::buildingColored(int col, int row, int color) {
  const int m = currentMissionId;
  if (!missionRunning() || missionClosed() || m < 0) return;
  if (missionTypes[m] == lf::MISSION_COLOR_BUILDINGS) {
    if (color == requiredColor[m]) countTarget(targetBuildingCounts[m]);
  } else if (missionTypes[m] == lf::MISSION_PAINT_TARGETS) {
    // The exact comparison makes a target count once: the flag set on the next line changes the
    // byte, and painting the same cell again returns here.
    if (getMarkerInsideGrid(col, row) != static_cast<char>(targetPaintMarkers[m])) return;
    setMarker(col, row, static_cast<char>(targetPaintMarkers[m] | MARKER_DONE));
    removeIndicator(col, row);
    countTarget(targetBuildingCounts[m]);
  }
}

void AppQELplim::targettedEnemyKilled() {
  const int m = currentMissionId;
  // Which enemy died isn't checked here, so each call during an open battle mission counts; the
  // caller has to select the enemies that belong to it.
  if (!missionRunning() || missionClosed() || m < 0 || missionTypes[m] != lf::MISSION_BATTLE) return;
  countTarget(battleSpawningMarkerCount[battleSpawningMarkers[m] - lf::MARKER_BATTLE_SPAWN]);
}

// An outcome is final: this does nothing after a failure, as setMissionFailed does nothing after a
// success. The start time is set anew and from here on measures how long the outcome has been on
// show.
void AppQELplim::setMissionCompleted() {
  if (missionFailed) return;
  const int m = currentMissionId;
  missionCompleted = true;
  missionStartTime = gameClock;
  // With a success text, a short line appears now and the reward is described in the later speech.
  // Without one, the reward has to be named in this line.
  if (successTextIds[m] != -1) {
    openSimpleGameMessage(STRING_MISSION_SUCCESS, 0);
  } else {
    // The time first: getTimeString works in the shared buffer.
    const StringRef time = getTimeString(rewardTimes[m]);
    initStringBuffer(loadedString(STRING_MISSION_SUCCESS));
    const StringRef reward = loadedString(rewardScores[m] >= 1 ? STRING_REWARD : STRING_REWARD_NO_POINTS);
    if (reward) sb->append(reward);
    expandTag(sb, 0, time);
    expandTag(sb, 1, String::valueOf(rewardScores[m]));
    openSimpleGameMessage(sb->toString(), 0);
  }
  A::removeMissionIndicators();
  // Gates are numbered from 1, so gate 1 has the code MARKER_GATE itself; values below 1 open
  // none.
  if (afterMissionOpenGates[m] >= 1) openGate(lf::MARKER_GATE - 1 + afterMissionOpenGates[m]);
  changeMusic(MUSIC_GAME);
  revolutionaryMissionsUncompleted -= 1;
  playSoundEffect(SOUND_MISSION_SUCCESS, 80);
}

// The count of uncompleted missions isn't lowered here, since just a success settles a mission.
void AppQELplim::setMissionFailed() {
  if (missionCompleted) return;
  missionFailed = true;
  missionStartTime = gameClock;
  openSimpleGameMessage(STRING_MISSION_FAILED, 0);
  A::removeMissionIndicators();
  changeMusic(MUSIC_GAME);
  playSoundEffect(SOUND_MISSION_FAILED, 80);
}

// Describes lastMissionId, which must be set before the call. A missing success text becomes an
// empty string, and rewards below 1 are left out.
Reference<String> AppQELplim::parseMissionRewardText() {
  const int m = lastMissionId;
  StringRef text = loadedString(STRING_MISSION_TEXTS + successTextIds[m]);
  if (!text) text = new String();
  if (rewardTimes[m] >= 1) text = text + expandStringWithString(STRING_REWARD_TIME, getTimeString(rewardTimes[m]));
  if (rewardScores[m] >= 1) {
    text = text + expandStringWithString(STRING_REWARD_POINTS, String::valueOf(rewardScores[m]));
  }
  return text;
}

void AppQELplim::tickRevolutionMission() {
  if (!missionRunning()) {
    // Second half of a success: the closing branch below sets missionStartTime to -1 but leaves
    // missionCompleted true, and the next call pays here. Clearing the flag first makes the
    // payment happen once.
    if (missionCompleted) {
      missionCompleted = false;
      if (lastMissionId >= 0) {
        addToLevelScore(rewardScores[lastMissionId], false);
        updateTimeLeft(rewardTimes[lastMissionId], true);
      }
    }
    return;
  }
  // The clock is handled on odd ticks only; the payment above doesn't wait for one.
  if (!(visualGameTick & 1)) return;
  const int m = currentMissionId;
  missionTimeLeft = timeLimits[m] + missionStartTime - gameClock;
  // The warning comes in the last quarter: with a limit of 60000 it appears once less than 15000
  // is left. The flag limits it to one per attempt.
  if (!missionHurried && missionTimeLeft < timeLimits[m] / 4) {
    openSimpleGameMessage(STRING_HURRY, 0);
    missionHurried = true;
  }
  // A mission already decided can't fail here; it goes on to the closing test with the time held
  // at 0.
  if (missionTimeLeft < 1) {
    missionTimeLeft = 0;
    if (!missionClosed()) {
      setMissionFailed();
      return;
    }
  }
  // Closes the mission once the outcome has been shown for more than MISSION_CLOSE_MS.
  if (missionClosed() && gameClock - missionStartTime > MISSION_CLOSE_MS) {
    // Set before the speech is built, because parseMissionRewardText and the payment on the next
    // call read it.
    lastMissionId = m;
    if (missionCompleted) {
      if (successTextIds[m] != -1) openSpeech(false, parseMissionRewardText(), false);
      int c = 0, r = 0;
      if (firstMarkerCell(lf::MARKER_REVOLUTIONARY + m, c, r)) {
        // The flagged byte no longer equals the giver's code, so firstMarkerCell stops finding it.
        // After a failure the marker stays as it was.
        setMarker(c, r, static_cast<char>((lf::MARKER_REVOLUTIONARY + m) | MARKER_DONE));
      }
    } else if (failedTextIds[m] != -1) {
      openSpeech(false, loadedString(STRING_MISSION_TEXTS + failedTextIds[m]), false);
    }
    missionStartTime = -1;
    missionFailed = false;
    return;
  }
  missionTimeLeftString = getTimeString(missionTimeLeft);
}

// ---- Gates ----

void AppQELplim::removeGateSprite(Reference<Sprite> sprite) {
  // Looks through the sprites stacked on the cell and removes the first gate of either kind. It
  // returns at once, since the removed sprite can't be relied on for the next step.
  for (Reference<Sprite> s = sprite; s; s = s->getNextSpriteInTheSameCell()) {
    if (s->kind == lf::KIND_GATE_A || s->kind == lf::KIND_GATE_B) {
      s->remove();
      return;
    }
  }
}

void AppQELplim::openGate(int code) {
  for (int c = 0; c < colCount; ++c) {
    for (int r = 0; r < rowCount; ++r) {
      if (getMarkerInsideGrid(c, r) == static_cast<char>(code)) removeGateSprite(getFirstSpriteAt(c, r));
    }
  }
}

// Opens the exit cells and those of the exit's own gate in one walk over the grid. However many
// exit cells there are, the first one found, column by column, gets the indicator.
void AppQELplim::openExitGates() {
  const char gate = static_cast<char>(lf::MARKER_GATE - 1 + exitGateNumber);
  bool indicated = false;
  for (int c = 0; c < colCount; ++c) {
    for (int r = 0; r < rowCount; ++r) {
      const char marker = getMarkerInsideGrid(c, r);
      if (marker != lf::MARKER_EXIT && marker != gate) continue;
      removeGateSprite(getFirstSpriteAt(c, r));
      if (marker == lf::MARKER_EXIT && !indicated) {
        addIndicator(c, r, EXIT_INDICATOR_COLOR, false, -1);
        indicated = true;
      }
    }
  }
  exitGateOpened = true;
  const int level = 4 * currentDistrict + currentLevel;
  const int block = level + (currentGameMode != GAME_MODE_TRAINING ? 1 : 0);
  if (block == 0) {
    openSimpleGameMessage(STRING_EXIT_OPEN, 0);
  } else {
    // Block 1 is the first level outside training, and level 15 is the last (district 3, level 3).
    // The speech is marked as an exit message, so while it waits no other speech can replace it.
    const int id = block == 1 ? STRING_EXIT_FIRST_LEVEL : level == 15 ? STRING_EXIT_LAST_LEVEL : STRING_EXIT_SPEECH;
    openSpeech(false, loadedString(id), true);
  }
}

// ---- Messages ----

void AppQELplim::openSimpleGameMessage(Reference<String> text, int) {
  const int now = getEffectTime();
  if (simpleMsg && now - simpleMsgStartTime < SIMPLE_MSG_MS) {
    // A message that starts like the one shown (a count going down, say)
    // takes its place at once instead of queueing behind it.
    const int n = text ? (text->length() < 5 ? text->length() : 5) : 0;
    // Up to five characters are compared, fewer for a shorter text. An empty text has an empty
    // start, which matches, so it replaces the line at once.
    if (text && simpleMsg->startsWith(text->substring(0, n))) {
      simpleMsg = text;
      simpleMsgStartTime = now;
    } else {
      nextSimpleMsg = text;
    }
    return;
  }
  simpleMsg = text;
  simpleMsgStartTime = now;
}

void AppQELplim::openSimpleGameMessage(int stringId, int kind) { openSimpleGameMessage(loadedString(stringId), kind); }

void AppQELplim::openSpeechMessage(bool isMission, int stringId, bool isExit) {
  openSpeech(isMission, stringId < 0 ? StringRef() : loadedString(stringId), isExit);
}

void AppQELplim::openSpeechMessage(bool isMission, Reference<String> text, bool isExit) {
  openSpeech(isMission, text, isExit);
}

// Moves the waiting line up when the current one has had its time, then looks for a speech.
// Returns true on the step that triggers the speech view, which tells the caller to stop there.
bool AppQELplim::handleMessageBox() {
  const int now = getEffectTime();
  if (nextSimpleMsg && (!simpleMsg || now - simpleMsgStartTime >= SIMPLE_MSG_MS)) {
    simpleMsg = nextSimpleMsg;
    simpleMsgStartTime = now;
    nextSimpleMsg = nullptr;
  }
  // The strict comparison holds a speech back until the game clock has moved past the moment it
  // was requested. The slot is emptied here, so the view is triggered once per speech.
  if (messageWaiting && speechOpenTime < gameClock) {
    playSoundEffect(SOUND_SPEECH, 100);
    _lastTrigger = defaultpkg::TRIGGER_SPEECH;
    messageWaiting = false;
    return true;
  }
  return false;
}

}  // namespace defaultpkg
