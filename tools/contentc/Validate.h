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

// Whether the product graph has every view, every command its views offer
// and every table it reads. What is lacking is told in one line a kind, at
// the file that holds the others of that kind: a source cut short or left
// out would otherwise be told name by name, and blamed on its readers.
bool checkComplete(const FlowModel& model, std::vector<Diagnostic>& diagnostics);

// Facts about operation codes the checks rely on.
bool isLoadingOperation(int operation);
bool loadingOperationStores(int operation);  // may end with a failed save

}  // namespace contentc
