// The application's colour table: the colours the drawing code asks for by
// id, kept in the "Color" section under each entry's description.
#pragma once

#include "platform/qsdraw/ColorArray.h"

class CProfileStore;

// Ids of the entries (positions differ: the table keeps its own order).
enum VlColorId : int {
  VL_COLOR_BACKGROUND = 0,
  VL_COLOR_OUTLINE_BOX = 4,
  VL_COLOR_WIRE = 5,
  VL_COLOR_BUS = 6,
  VL_COLOR_HIGHLIGHT = 7,
  VL_COLOR_JUNCTION = 8,
  VL_COLOR_CROSS_HAIR = 9,
  VL_COLOR_SELECTION = 10,
  VL_COLOR_GRID = 11,
};

// Empties the array and fills it with the built-in table.
void VlFillDefaultColors(CColorArray& colors);
// Each entry's colour from "Color" / its description, its current colour
// being the default.
void VlLoadColors(CColorArray& colors, CProfileStore& profile);
void VlSaveColors(const CColorArray& colors, CProfileStore& profile);
