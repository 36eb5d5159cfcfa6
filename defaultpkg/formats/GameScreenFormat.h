#pragma once
// What the game screen draws over the world, and how the buildings lean:
// the heads-up display's bars and discs and the buildings' roof projection,
// shared by the game's painters, the content compiler's level checks and
// the tests. Depends on nothing but the language.

namespace defaultpkg::gamescreen {

// The score and time bar over the top of the screen (its art's height),
// and the strip at the bottom held by the pause knob's press zone and the
// attack button (72 pixels up from the bottom edge).
constexpr int TOP_BAR_HEIGHT = 32;
constexpr int BOTTOM_STRIP_HEIGHT = 72;
// A press in that strip this far from the left edge starts the pause
// slider instead of steering.
constexpr int PAUSE_ZONE_WIDTH = 70;

// The two discs hung below the bar, 24-pixel outfits drawn about their
// centres: the plim's colour and size at the left, the most-coloured badge
// with the painted percentage at the right, measured from the screen's
// right edge. The percentage, centred a pixel left of the badge, is wider
// than its disc ("100%" in the small heads-up font with its outline, about
// 38 pixels).
constexpr int DISC_HALF = 12;
constexpr int COLOUR_DISC_X = 35, COLOUR_DISC_Y = 84;
constexpr int SIZE_TEXT_X = 32;
constexpr int BADGE_FROM_RIGHT = 30, BADGE_Y = 69;
constexpr int BADGE_TEXT_FROM_RIGHT = 31;
constexpr int BADGE_TEXT_HALF_WIDTH = 20;

// A screen rectangle: left, top, right, bottom (right and bottom outside).
struct ScreenRect {
  int left, top, right, bottom;
};

constexpr ScreenRect colourDisc() {
  return {COLOUR_DISC_X - DISC_HALF, COLOUR_DISC_Y - DISC_HALF, COLOUR_DISC_X + DISC_HALF, COLOUR_DISC_Y + DISC_HALF};
}

// The badge with its percentage, on a screen `width` pixels wide.
constexpr ScreenRect badgeDisc(int width) {
  return {width - BADGE_TEXT_FROM_RIGHT - BADGE_TEXT_HALF_WIDTH, BADGE_Y - DISC_HALF,
          width - BADGE_TEXT_FROM_RIGHT + BADGE_TEXT_HALF_WIDTH, BADGE_Y + DISC_HALF};
}

// The bottom strip's two discs at rest, by their drawn extent: the pause
// knob (a 36-pixel outfit centred 28 pixels from the left edge and 29 up
// from the bottom) and the attack button (its smallest face and body, about
// 13 pixels round, centred on the screen 40 pixels up from the bottom).
constexpr int PAUSE_KNOB_X = 28, PAUSE_KNOB_FROM_BOTTOM = 29, PAUSE_KNOB_HALF_DRAWN = 18;
constexpr int ATTACK_BUTTON_FROM_BOTTOM = 40, ATTACK_BUTTON_HALF_DRAWN = 16;

constexpr ScreenRect pauseKnob(int height) {
  return {PAUSE_KNOB_X - PAUSE_KNOB_HALF_DRAWN, height - PAUSE_KNOB_FROM_BOTTOM - PAUSE_KNOB_HALF_DRAWN,
          PAUSE_KNOB_X + PAUSE_KNOB_HALF_DRAWN, height - PAUSE_KNOB_FROM_BOTTOM + PAUSE_KNOB_HALF_DRAWN};
}

constexpr ScreenRect attackButton(int width, int height) {
  return {width / 2 - ATTACK_BUTTON_HALF_DRAWN, height - ATTACK_BUTTON_FROM_BOTTOM - ATTACK_BUTTON_HALF_DRAWN,
          width / 2 + ATTACK_BUTTON_HALF_DRAWN, height - ATTACK_BUTTON_FROM_BOTTOM + ATTACK_BUTTON_HALF_DRAWN};
}

// The buildings' lean: a roof is the footprint scaled about the eye, which
// sits this far below the centre of the view, by 1 + u/32 with u the roof
// offset of the building's height level (1 to 3 by its tile's style bits).
constexpr int EYE_BELOW_CENTRE = 64;

constexpr int levelOfStyle(int style) { return style < 16 ? 1 : style < 32 ? 2 : 3; }
constexpr int roofOffset(int level) { return 4 * level; }

// A roof edge in world pixels from its footprint edge and the eye's
// coordinate on the same axis (division truncating toward zero).
constexpr int roofEdge(int edge, int eye, int u) { return edge + u * (edge - eye) / 32; }

}  // namespace defaultpkg::gamescreen
