/*
 * Registers the rectangle for archiving; its geometry comes from CTwoPointObject.
 */
#include "platform/qsdraw/Rectangle.h"

IMPLEMENT_SERIAL(CRectangle, CTwoPointObject, VERSIONABLE_SCHEMA | 1)
