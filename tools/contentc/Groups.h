#pragma once
// The names the content sources give the resource groups, one spelling for
// every kind of source (art, strings, sounds).
#include <map>
#include <string>

namespace contentc {

const std::map<std::string, int>& resourceGroupNames();

}  // namespace contentc
