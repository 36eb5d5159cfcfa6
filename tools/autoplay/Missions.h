#pragma once
// The missions of a level, played by the driver: it walks to a giver when
// the mission is worth taking (it opens a gate on the way, or there is
// time to spare), gets the colour or size the mission wants first, and
// then races the flags, bumps the marked buildings, paints its quota or
// squashes the battle's enemies.
#include "Driver.h"

namespace autoplay {

// The colour after taking a leech bot of colour `bot` (red, yellow or
// blue), from the plim's colour `from` (none included; dark takes nothing).
int colourAfterBot(int from, int bot);
// The fewest bots that turn colour `from` into `to`; from none with one
// bot of that colour; -1 when no sequence of bots gets there (from dark).
int botsToColour(int from, int to);

// Off: givers are left alone (the levels are measured without missions).
void setMissionsPlayed(bool on);

}  // namespace autoplay
