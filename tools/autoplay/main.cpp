// plim-autoplay: plays the game headless and writes what it did as a
// headless script, so that a played game becomes a stored replay.
//
//   plim-autoplay BUNDLE OUT [--levels N] [--paint-all] [--no-missions] [--title TEXT]... [-v]
//   plim-autoplay BUNDLE OUT --tutorial [--tilt] [-v]     (the training; Tutorial.cpp)
//
// Answers the start-up, starts a new revolution and plays its levels in
// turn (N of them, default all 16). After the N-th it answers the screens
// until the next level is up, or after the last one until the main menu is
// back, through the credits. Prints one line per level: its block, won or
// lost, ticks, time used, score, exit score, buildings painted and, with
// --paint-all, the time and score when nothing was left to paint (-1
// when time ran short first), and the goals it gave up on;
// --no-missions leaves every giver alone (the levels' measure). OUT gets
// the script with "#= frame" checks of each level's start and end and of
// each screen answered; each --title is a comment line at its top.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Driver.h"
#include "Missions.h"
#include "Player.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/ViewFlowCodes.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: plim-autoplay BUNDLE OUT [--levels N] [--paint-all] [--no-missions] [--title TEXT]... [-v]\n"
                 "       plim-autoplay BUNDLE OUT --tutorial [--tilt] [-v]\n");
    return 2;
  }
  const std::string bundle = argv[1], out = argv[2];
  if (argc > 3 && !std::strcmp(argv[3], "--tutorial")) return autoplay::tutorialMain(argc, argv);
  int levels = 16;
  bool paintAll = false, verbose = false;
  std::vector<std::string> header;
  for (int i = 3; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--levels") && i + 1 < argc) {
      levels = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--paint-all")) {
      paintAll = true;
    } else if (!std::strcmp(argv[i], "--no-missions")) {
      autoplay::setMissionsPlayed(false);
    } else if (!std::strcmp(argv[i], "--title") && i + 1 < argc) {
      header.push_back(argv[++i]);
    } else if (!std::strcmp(argv[i], "-v")) {
      verbose = true;
    } else {
      std::fprintf(stderr, "plim-autoplay: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  using defaultpkg::AppQELplim;
  autoplay::Driver d(bundle);
  d.verbose = verbose;
  int won = 0;
  d.run([&](autoplay::Driver& d) {
    autoplay::answerStartUp(d);
    autoplay::startRevolution(d);
    for (int n = 0; n < levels && !d.ended(); ++n) {
      if (autoplay::currentView() != defaultpkg::VIEW_GAME) break;
      const int block = AppQELplim::currentRevolutionDistrict * 4 + AppQELplim::currentRevolutionLevel + 1;
      d.comment("level " + std::to_string(block));
      const autoplay::LevelResult r = autoplay::playLevel(d, paintAll);
      std::printf("level %2d %s ticks %lld-%lld used %d ms score %d exit %d buildings %d done %d ms %d gave-up %d\n",
                  block, r.won ? "won " : "lost", r.startTick, r.endTick, r.timeUsedMs, r.score, r.exitScore,
                  r.buildingsPainted, r.doneMs, r.doneScore, r.goalsGivenUp);
      std::fflush(stdout);
      if (!r.won) break;
      ++won;
      d.comment("the screens after the level");
      const int before = AppQELplim::revolutionGameScore;
      const bool more = autoplay::toNextLevel(d, defaultpkg::VIEW_MAIN_MENU, 8000);
      if (more || n + 1 == levels)
        std::printf("level %2d total %d with the results' bonuses, revolution score %d\n", block,
                    AppQELplim::revolutionGameScore - before, AppQELplim::revolutionGameScore);
      if (!more) break;
    }
    // The next level is up, or the main menu is back.
    d.stepFor(20);
    d.checkNextFrame();
    d.stepFor(10);
  });
  header.push_back("Played by plim-autoplay; checked frames: \"#= frame <tick> <crc32>\", regenerate on purpose");
  header.push_back("with tools/replay.sh update.");
  if (!d.writeScript(out, header)) {
    std::fprintf(stderr, "plim-autoplay: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%d levels won, %lld ticks\n", won, d.tick());
  return 0;
}
