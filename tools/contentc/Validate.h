#pragma once
// The checks the runtime does not make: a source that passes them gives
// tables the view handler can run without reading or writing out of bounds.
#include <vector>

#include "contentc/Model.h"

namespace contentc {

struct ValidationOptions {
  // The product graph: every view defined, and tables 5 to 9 present with
  // the sizes their readers index.
  bool complete = false;
};

void validate(const FlowModel& model, const ValidationOptions& options,
              std::vector<Diagnostic>& diagnostics);

// Facts about operation codes the checks rely on.
bool isLoadingOperation(int operation);
bool loadingOperationStores(int operation);  // may end with a failed save

}  // namespace contentc
