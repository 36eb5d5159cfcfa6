// The training level's guidance: a fixed script of steps. The rules report
// their events here (a trigger marker reached, a building painted, a leech
// bot taken, the plim shrunk or darkened, an enemy squashed, the landmark
// coloured); an event that fits the current step shows its speech, opens
// or closes gates and moves the indicator on. Outside the training level
// every event is ignored.
#include "defaultpkg/AppQELplim.h"

namespace defaultpkg {

namespace lf = levelformat;

void AppQELplim::_initStatics_tutorial() {}

void AppQELplim::_releaseStatics_tutorial() {}

namespace {

using A = AppQELplim;

constexpr int STRING_LEECH_BOTS = 144;
constexpr int STRING_TRIGGER_START = 145;
constexpr int STRING_PAINTED = 146;
constexpr int STRING_CONTROLS_TOUCH = 147;
constexpr int STRING_CONTROLS_TILT = 148;
constexpr int STRING_WATER = 149;
constexpr int STRING_TRIGGER_ENEMIES = 150;
constexpr int STRING_JUMP_TOUCH = 151;
constexpr int STRING_JUMP_TILT = 152;
constexpr int STRING_DARKENED = 153;
constexpr int STRING_SQUASHED = 154;
constexpr int STRING_TRIGGER_LANDMARK = 155;
constexpr int STRING_LANDMARK = 156;
constexpr int STRING_PAINTED_TAG = 272;

// Trigger markers of the training level (race waypoints elsewhere).
constexpr int TRIGGER_START = 69;
constexpr int TRIGGER_CONTROLS = 70;
constexpr int TRIGGER_ENEMIES = 71;
constexpr int TRIGGER_JUMP = 72;
constexpr int TRIGGER_LANDMARK = 74;

// Gate markers and the cells the indicator points at.
constexpr int GATE_PAINT = 21;
constexpr int GATE_LEECH = 22;
constexpr int GATE_WATER = 23;
constexpr int GATE_ENEMIES_A = 26;
constexpr int GATE_ENEMIES_B = 27;
constexpr int SPOT_AFTER_LEECH = 38;
constexpr int SPOT_AFTER_PAINT = 39;
constexpr int SPOT_AFTER_WATER = 40;
constexpr int SPOT_ENEMIES = 41;
constexpr int SPOT_AFTER_DARK = 43;
constexpr int SPOT_AFTER_SQUASH = 44;

constexpr int SQUASHES_TO_PASS = 3;
constexpr int LEECH_BOTS_TO_PASS = 2;

void speech(int id) { A::openSpeechMessage(false, id, false); }

void createGates(int kind, int code) {
  for (int c = 0; c < A::colCount; ++c) {
    for (int r = 0; r < A::rowCount; ++r) {
      if (A::getMarkerInsideGrid(c, r) != static_cast<char>(code)) continue;
      A::createStaticSprite(static_cast<char>(kind), c, r, -1);
    }
  }
}

// The mission indicators replaced by one on the first cell of the spot.
void pointAt(int spot) { A::findAndAddIndicator(spot, A::MISSION_INDICATOR_COLOR, true, -1); }

}  // namespace

void AppQELplim::tutorialAvatarOverMarker(int marker) {
  if (!tutorial) return;
  const int step = currentTutorialStep;
  if (marker == TRIGGER_START && step == 0) {
    speech(STRING_TRIGGER_START);
    currentTutorialStep = 1;
    createGates(lf::KIND_GATE_B, GATE_LEECH);
  } else if (marker == TRIGGER_CONTROLS && step == 2) {
    speech(accelerometerEnabled ? STRING_CONTROLS_TILT : STRING_CONTROLS_TOUCH);
    currentTutorialStep = 3;
  } else if (marker == TRIGGER_ENEMIES && step == 4) {
    speech(STRING_TRIGGER_ENEMIES);
    currentTutorialStep = 5;
    createGates(lf::KIND_GATE_A, GATE_WATER);
    A::removeMissionIndicators();
    pointAt(SPOT_ENEMIES);
  } else if (marker == TRIGGER_JUMP && step == 5) {
    speech(accelerometerEnabled ? STRING_JUMP_TILT : STRING_JUMP_TOUCH);
    currentTutorialStep = 6;
    createGates(lf::KIND_GATE_A, GATE_WATER);
    A::removeMissionIndicators();
  } else if (marker == TRIGGER_LANDMARK && step == 8) {
    speech(STRING_TRIGGER_LANDMARK);
    currentTutorialStep = 9;
    createGates(lf::KIND_GATE_B, GATE_ENEMIES_A);
    A::removeMissionIndicators();
  }
}

void AppQELplim::tutorialBuildingColored() {
  if (!tutorial || currentTutorialStep != 1 || !buildingsColoredPerColorInTutorial) return;
  int total = 0, colours = 0;
  for (int i = 0; i < lf::PAINT_COLOR_COUNT; ++i) {
    const int n = buildingsColoredPerColorInTutorial[i];
    total += n;
    colours += n > 0;
  }
  if (total <= 3 || colours < 2) return;
  openSpeechMessage(false, expandStringWithString(STRING_PAINTED, _loadedStrings ? _loadedStrings[STRING_PAINTED_TAG]
                                                                                 : Reference<String>()),
                    false);
  openGate(GATE_PAINT);
  currentTutorialStep = 2;
  pointAt(SPOT_AFTER_PAINT);
}

void AppQELplim::tutorialLeachBotCollected() {
  if (!tutorial || leachBotsCollected != LEECH_BOTS_TO_PASS) return;
  speech(STRING_LEECH_BOTS);
  openGate(GATE_LEECH);
  pointAt(SPOT_AFTER_LEECH);
}

void AppQELplim::tutorialPlimShrunk() {
  if (!tutorial || plimSize != 0 || currentTutorialStep != 3) return;
  speech(STRING_WATER);
  currentTutorialStep = 4;
  openGate(GATE_WATER);
  pointAt(SPOT_AFTER_WATER);
}

void AppQELplim::tutorialAvatarDarkened() {
  if (!tutorial || currentTutorialStep != 6) return;
  speech(STRING_DARKENED);
  currentTutorialStep = 7;
  pointAt(SPOT_AFTER_DARK);
}

void AppQELplim::tutorialGrixAgentSquashed() {
  // The lesson passes as the third is squashed; the training level keeps
  // its units out of reach until the lesson has begun.
  if (!tutorial || currentLevelGrixAgentSquashed != SQUASHES_TO_PASS) return;
  if (currentTutorialStep != 6 && currentTutorialStep != 7) return;
  speech(STRING_SQUASHED);
  currentTutorialStep = 8;
  openGate(GATE_ENEMIES_A);
  openGate(GATE_ENEMIES_B);
  pointAt(SPOT_AFTER_SQUASH);
}

void AppQELplim::tutorialLandmarkFirstColored() {
  if (!tutorial) return;
  speech(STRING_LANDMARK);
  createGates(lf::KIND_GATE_B, GATE_LEECH);
  createGates(lf::KIND_GATE_B, GATE_ENEMIES_A);
}

void AppQELplim::tutorialLandmarkRecolored() {
  if (!tutorial) return;
  currentTutorialStep = TUTORIAL_OVER;
  while (currentIndicatorCount > 0) removeIndicator(0);
  // The exit's indicator went with the rest.
  exitIndicatorIdx = -1;
}

}  // namespace defaultpkg
