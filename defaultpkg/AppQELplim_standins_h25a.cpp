// Stand-ins for the buildings painter until it lands: no buildings drawn.
#include "defaultpkg/AppQELplim.h"

namespace defaultpkg {

void AppQELplim::paintVisible3dObjects(int, int, int, int) {}

}  // namespace defaultpkg
