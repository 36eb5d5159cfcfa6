#pragma once
// The ground tiles' painter (outfits 17 to 96).
#include <cairo.h>

#include "contentc/OutfitsPainters.h"

namespace contentc {

void paintGround(cairo_t* cr, const PaintContext& pc);

}  // namespace contentc
