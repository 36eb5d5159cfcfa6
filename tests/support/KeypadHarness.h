#pragma once
// Game tests that need an application property file and the keypad: the
// file is written into the fixture bundle before the game object is made
// (the object reads it once, on construction), and keys are typed through
// the canvas as the platform would deliver them.
#include <string>
#include <vector>

#include "support/DatabaseFixture.h"
#include "support/GameHarness.h"

namespace testsupport {

// Appends a DB_TRANSITIONS row: in `view`, `trigger` runs operation `op`
// when predicate `predicate` holds, then goes to `target`.
void addTransition(std::vector<DbTableSpec>& tables, int view, int trigger, int predicate, int op, int target);

// Puts `text` into the bundle as the property file; a game object made
// after this reads it.
void writeProperties(GameHarness& game, const std::string& text);

// writeProperties, then a new recording game object in place of the
// harness's, started.
void startWithProperties(GameHarness& game, const std::string& text);

// Presses and releases each character of `keys` as its key code: digits
// 48 to 57, "*" 42, "#" 35.
void typeKeys(const std::string& keys);

// The program-load values of the keypad-code and catalogue-link statics.
void resetCheatStatics();

}  // namespace testsupport
