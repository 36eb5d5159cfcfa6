// plim-autoplay: plays the game headless and writes what it did as a
// headless script, so that a played game becomes a stored replay.
//
//   plim-autoplay BUNDLE OUT [--levels N] [--paint-all] [-v]
//
// Answers the start-up, starts a new revolution and plays its levels in
// turn (N of them, default all), then answers the screens after the last
// one until the main menu is back. Prints one line per level: its block,
// won or lost, ticks, time used, score and the exit score.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Driver.h"
#include "Player.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/ViewFlowCodes.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: plim-autoplay BUNDLE OUT [--levels N] [--paint-all] [-v]\n");
    return 2;
  }
  const std::string bundle = argv[1], out = argv[2];
  if (argc > 3 && !std::strcmp(argv[3], "--tutorial")) return autoplay::tutorialMain(argc, argv);
  int levels = 16;
  bool paintAll = false, verbose = false;
  for (int i = 3; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--levels") && i + 1 < argc) {
      levels = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--paint-all")) {
      paintAll = true;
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
      std::printf("level %2d %s ticks %lld-%lld used %d ms score %d exit %d painted %d of %d tiles\n", block,
                  r.won ? "won " : "lost", r.startTick, r.endTick, r.timeUsedMs, r.score, r.exitScore,
                  r.buildingsPainted, r.buildings);
      std::fflush(stdout);
      if (!r.won) break;
      ++won;
      if (n + 1 < levels && !autoplay::toNextLevel(d, defaultpkg::VIEW_MAIN_MENU)) break;
    }
    d.comment("the screens after the last level, to the main menu");
    autoplay::toNextLevel(d, defaultpkg::VIEW_MAIN_MENU, 6000);
    d.stepFor(30);
  });
  if (!d.writeScript(out, {"Played by tools/autoplay (plim-autoplay)."})) {
    std::fprintf(stderr, "plim-autoplay: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%d levels won, %lld ticks\n", won, d.tick());
  return 0;
}
