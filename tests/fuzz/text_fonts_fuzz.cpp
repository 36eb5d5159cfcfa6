// Any bytes as "/fnt": the reader either refuses them with a reason or
// builds tables that every metric and the line breaking can walk.
#include <cstddef>
#include <cstdint>

#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/StaticInitializationService.h"
#include "host/headless/HeadlessHost.h"

using com::kestrovane::memory::Array;
using defaultpkg::AppQELplim;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static bool ready = [] {
    // The statics need the host's services (the clock seeds the random
    // generator).
    static host::headless::HeadlessHost host;
    defaultpkg::StaticInitializationService::__initStaticData();
    // Every outfit a font may name has a 12 x 14 cell, as the start-up's
    // check against "/outfits" guarantees.
    for (int id = 0; id < AppQELplim::_outfits->length; ++id) {
      AppQELplim::_outfits[id] = new Array<char>(13);
      AppQELplim::_outfits[id][6] = 12;
      AppQELplim::_outfits[id][7] = 14;
    }
    return true;
  }();
  (void)ready;
  if (size > (1 << 16)) return 0;
  if (AppQELplim::_parseFonts(reinterpret_cast<const char*>(data), static_cast<int>(size))) return 0;
  Reference<java::lang::String> text(new java::lang::String(u"{h}Paint_ed |the {c}city-walls {t}10 000! \\ok"));
  for (int font = 0; font < AppQELplim::FONT_COUNT; ++font) {
    volatile int sum = AppQELplim::getFontHeight(font) + AppQELplim::getBaselinePosition(font) +
                       AppQELplim::stringWidth(font, text);
    // Glyphs are looked up in bitmap fonts only.
    if (AppQELplim::_fonts[font][0] == 1) sum = sum + AppQELplim::_getGlyphForChar(font, 'a');
    for (int s = 0; s < text->length();) {
      int n = AppQELplim::nextLine(font, 60, text, s);
      if (n <= 0) __builtin_trap();
      s += n;
    }
    (void)sum;
  }
  return 0;
}
