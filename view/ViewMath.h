// The arithmetic of the editing view that needs no window: the screen
// mapping, pointer snapping, origin limits and alignment, zoom steps and
// the object priority of a click. Kept apart so each rule is one function.
#pragma once

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/Geometry.h"

namespace viewmath {

// Sheet units per inch.
constexpr int kUnitsPerInch = 500;
// Zoom limits of the view in percent.
constexpr int kMinZoom = 6;
constexpr int kMaxZoom = 1500;

// Pixels per inch of the sheet at a zoom: rounded to a multiple of 5, a
// remainder of 2 or more rounding up.
int ViewportExtent(int logPixels, int zoom);

// A coordinate snapped to the step relative to the origin, rounding half
// away from zero.
int Snap(int c, int origin, int step);
CPoint SnapPoint(const CPoint& p, const CPoint& origin, int step);

// Both extents divided by their greatest common divisor (of the absolute
// values; a zero leaves the pair as it is).
void ReduceExtents(int& window, int& viewport);
// A coordinate rounded half away from zero to a multiple of r (r > 1).
int AlignCoord(int c, int r);

// The origin kept within one frame width (height) beyond each edge of the
// sheet; cx, cy the client size in sheet units.
CPoint ClampOrigin(CPoint origin, int frameWidth, int frameHeight, int cx, int cy);

// The zoom that shows a w x h box in a client of cx x cy pixels.
int ZoomForBox(int w, int h, int cx, int cy, int logPixelsX, int logPixelsY);

// Zoom doubling and halving; the zoom unchanged outside the limits (in:
// above 750, out: below 12).
int ZoomIn(int zoom);
int ZoomOut(int zoom);
// One wheel notch: toward the user (negative) times 0.8, away times 1.25,
// limited to 6..1500; unchanged below 12 toward the user or above 750 away.
int WheelZoom(int zoom, int delta);

// The priority table of a click: TRUE when the best object so far (its
// type, 0 for none) stays the choice over an object of type `candidate`.
// Types outside 0..10 count as plain objects.
BOOL KeepsBest(int bestType, int candidate);

// Pan: an offset in pixels beyond the dead zone of 20 pixels.
int PanDeadZone(int offset);
// Which of the nine pan cursors: 0 none, 1 up, 2 down, 3 left, 4 right,
// 5 up-left, 6 up-right, 7 down-left, 8 down-right (device offsets, y down).
int PanCursorIndex(int dx, int dy);

// The sheet point a pointer must leave beyond to start a pending move:
// TRUE when the distance is greater than the limit.
BOOL PastMoveDistance(const CPoint& anchor, const CPoint& point, int limit);

// The orientation code after a quarter turn and after mirroring.
constexpr int Rotated(int o) { return ((o + 1) & 3) | (o & 4); }
constexpr int Mirrored(int o) { return (~o & 4) | (o & 3); }

}  // namespace viewmath
