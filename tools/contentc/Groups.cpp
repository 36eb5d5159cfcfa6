/*
 * Ties each group's spelling to its numeric code in defaultpkg, through one lookup table; the
 * district codes are computed from the indices 0 to 3.
 */
#include "contentc/Groups.h"

#include "defaultpkg/ViewFlowCodes.h"

namespace contentc {

const std::map<std::string, int>& resourceGroupNames() {
  using namespace defaultpkg;
  // Built once, on the first call, so the returned reference stays valid until static destruction;
  // being const it has no operator[], so look names up with find or at.
  static const std::map<std::string, int> names = {
      {"basic", RESOURCE_GROUP_BASIC},
      {"menu", RESOURCE_GROUP_MENU},
      {"game", RESOURCE_GROUP_GAME},
      {"outro", RESOURCE_GROUP_OUTRO},
      {"high-scores", RESOURCE_GROUP_HIGH_SCORES},
      {"district0", resourceGroupOfDistrict(0)},
      {"district1", resourceGroupOfDistrict(1)},
      {"district2", resourceGroupOfDistrict(2)},
      {"district3", resourceGroupOfDistrict(3)},
      {"training", RESOURCE_GROUP_TRAINING},
      {"other-modes", RESOURCE_GROUP_OTHER_MODES}};
  return names;
}

}  // namespace contentc
