/*
 * Registers the polyline for archiving; storing and drawing are inherited.
 */
#include "platform/qsdraw/PolyLine.h"

IMPLEMENT_SERIAL(CPolyLine, CDrawObject, VERSIONABLE_SCHEMA | 1)
