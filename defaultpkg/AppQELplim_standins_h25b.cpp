// Stand-ins of h25b, removed when h25a lands: the trail spots, the giver's
// circle and the waypoint's rings draw nothing until the world view and the
// tile canvas are in.
#include "defaultpkg/AppQELplim.h"

namespace defaultpkg {

void AppQELplim::paint_Avatar_Trails(long long, int) {}

void AppQELplim::paintCircleAround(int, int, bool) {}

void AppQELplim::drawBorders(int, int, int, int, int, int, bool) {}

}  // namespace defaultpkg
