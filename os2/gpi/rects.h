// Rectangles with exclusive right and top edges: the one set of helpers for the drawing
// layer and the two layers above it.
#pragma once
#include "os2/pmgpi.h"

namespace os2gpi {

bool IsEmpty(const RECTL& r);
// The common part; an empty one in the form {0, 0, 0, 0}, so that loops over it never start.
RECTL Intersect(const RECTL& a, const RECTL& b);
// The smallest rectangle that holds both; an empty one adds nothing.
RECTL Union(const RECTL& a, const RECTL& b);
RECTL Offset(const RECTL& r, LONG dx, LONG dy);

}  // namespace os2gpi
