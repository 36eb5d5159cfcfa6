// The credits texts no view asks for, the language selection the game
// does not offer, and what the world reports to the presentation.
#include <algorithm>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/AppQELplim_viewflow.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/Config.h"

namespace defaultpkg {

using com::kestrovane::memory::ArrayReference;

using java::lang::String;
using javax::microedition::lcdui::Graphics;

int AppQELplim::vewportWidth = 0;

void AppQELplim::_initStatics_presentation() {}

void AppQELplim::_releaseStatics_presentation() {}

Reference<String> AppQELplim::getTextForView_ShowCredits() { return Reference<String>(new String()); }

Reference<String> AppQELplim::getTextForView_ShowCreditsQelEMEA() { return Reference<String>(new String()); }

Reference<String> AppQELplim::getTextForView_ShowCreditsQelUS() { return Reference<String>(new String()); }

void AppQELplim::paintCustomLanguageSelection(Reference<Graphics>, int, int) {}

}  // namespace defaultpkg

// ---------------------------------------------------------------------------
// The seam the world's reports reach in tests.

namespace defaultpkg {

AppQELplim::PresentationSeam* AppQELplim::presentationSeam = nullptr;

}  // namespace defaultpkg
