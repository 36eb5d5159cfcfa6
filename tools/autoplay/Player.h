#pragma once
// What the player does: the menus from the launch to a level, a level
// played to its exit, and the screens between levels.
#include <string>

#include "Driver.h"

namespace autoplay {

struct LevelResult {
  bool won = false;
  long long startTick = 0;
  long long endTick = 0;
  int score = 0;
  int exitScore = 0;
  int timeUsedMs = 0;
  int buildingsPainted = 0;
  int buildings = 0;
  // With paintAll: the time used and the score when nothing was left to paint.
  int doneMs = -1;
  int doneScore = -1;
  // Goals it gave up on, having come no nearer or found nothing there: a
  // level that wedges the plim, or a way the player does not find.
  int goalsGivenUp = 0;
};

// Taps through the screens of the start-up (sound on, tilt control off).
void answerStartUp(Driver& d);
// From the main menu: a new revolution, through its first district's
// story, into the first level.
void startRevolution(Driver& d);
// Plays the level on screen until it ends; `paintAll` keeps painting after
// the exit opens, until nothing grey is left or time runs short.
LevelResult playLevel(Driver& d, bool paintAll = false);
// Answers the screens after a level until the next level is in play (true)
// or the view `stopView` shows (false).
bool toNextLevel(Driver& d, int stopView, int maxTicks = 4000);
// Answers the screen shown (a speech over the game, a notice) as the
// player of playLevel does: its left soft key, or what the screen asks.
void answerScreenOverGame(Driver& d);
// Where a finger touches the first entry of the level's end list, placed as
// the list box places it: its entries (three in the training, four else)
// centred in the larger list area.
int endListFirstEntryY();

// Hooks of the other modes: each gives this tick's input and returns true
// when it has something to do, false to leave the tick to the default.
bool missionsTick(Driver& d);
bool tutorialTick(Driver& d);
// The tutorial mode (--tutorial): the training level to its end.
int tutorialMain(int argc, char** argv);

}  // namespace autoplay
