/*
 * Runs the application tick before the repaint, so each frame shows fresh state.
 */
#include "defaultpkg/TickerTask.h"

#include "defaultpkg/AppCanvas.h"
#include "defaultpkg/AppQELplim.h"

namespace defaultpkg {

TickerTask::~TickerTask() = default;

void TickerTask::run() {
  AppQELplim::_tick();
  AppQELplim::appCanvas->_repaintGraphics();
}

}  // namespace defaultpkg
