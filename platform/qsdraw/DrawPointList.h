// The points of a drawing object. Boxes, lines and arcs, which a design
// holds by the thousand (every text keeps a box), have at most four: those
// stay inside the object, and only longer polylines and polygons take heap.
#pragma once

#include "platform/qsdraw/DrawPoint.h"
#include "platform/qsgen/InlineList.h"

using CDrawPointList = InlineList<CDrawPoint, 4>;
