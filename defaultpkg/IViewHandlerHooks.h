#pragma once
// The game code the view flow reaches: one painter per view id, one hook per
// operation code and one per predicate code, in code order, then the cheat
// hook. The lists are the shared view-flow codes.
#include "defaultpkg/ViewFlowCodes.h"

namespace defaultpkg {

class IViewHandlerHooks {
 public:
  virtual ~IViewHandlerHooks() = default;

#define PLIM_DECLARE_PAINTER(id, name, suffix) virtual void paintView_##suffix() = 0;
  PLIM_VIEWS(PLIM_DECLARE_PAINTER)
#undef PLIM_DECLARE_PAINTER

#define PLIM_DECLARE_OPERATION(code, hook) virtual void hook() = 0;
  PLIM_OPERATIONS(PLIM_DECLARE_OPERATION)
#undef PLIM_DECLARE_OPERATION

#define PLIM_DECLARE_PREDICATE(code, hook) virtual bool hook() = 0;
  PLIM_PREDICATES(PLIM_DECLARE_PREDICATE)
#undef PLIM_DECLARE_PREDICATE

  virtual void cheat(int code) = 0;
};

}  // namespace defaultpkg
