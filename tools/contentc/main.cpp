// The content compiler.
//
//   plim-contentc bundle CONTENT_DIR OUT_DIR   the game's bundle
//   plim-contentc bundle --game-link CONTENT_DIR OUT_DIR
//                                              the same with the games-catalogue link on
//   plim-contentc fixture SOURCE OUT_DIR       a small bundle for a test
//   plim-contentc contact-sheet CONTENT_DIR PNG
//                                              every outfit's cells with their ids
//   plim-contentc levelmaps CONTENT_DIR OUT_DIR a map picture of every level
//
// Faults are printed as "file:line: reason" and end the run with status 1.
#include <cstdio>
#include <string>

#include "contentc/Bundle.h"

int main(int argc, char** argv) {
  bool gameLink = argc == 5 && std::string(argv[1]) == "bundle" && std::string(argv[2]) == "--game-link";
  if (gameLink) {
    argv[2] = argv[3];
    argv[3] = argv[4];
    argc = 4;
  }
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: %s bundle [--game-link] CONTENT_DIR OUT_DIR\n"
                 "       %s fixture SOURCE OUT_DIR\n"
                 "       %s contact-sheet CONTENT_DIR PNG\n"
                 "       %s levelmaps CONTENT_DIR OUT_DIR\n",
                 argv[0], argv[0], argv[0], argv[0]);
    return 2;
  }
  std::string mode = argv[1];
  std::vector<contentc::Diagnostic> diagnostics;
  bool ok;
  if (mode == "bundle") {
    ok = contentc::buildBundle(argv[2], argv[3], diagnostics, gameLink);
  } else if (mode == "contact-sheet") {
    ok = contentc::writeContactSheet(argv[2], argv[3], diagnostics);
  } else if (mode == "levelmaps") {
    ok = contentc::drawLevelMaps(argv[2], argv[3], diagnostics);
  } else if (mode == "fixture") {
    ok = contentc::buildFixture(argv[2], argv[3], diagnostics);
  } else {
    std::fprintf(stderr, "unknown mode \"%s\"\n", argv[1]);
    return 2;
  }
  for (const contentc::Diagnostic& d : diagnostics) {
    std::fprintf(stderr, "%s\n", d.text().c_str());
  }
  return ok && diagnostics.empty() ? 0 : 1;
}
