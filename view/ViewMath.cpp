/*
 * Plain arithmetic for the view: device extents, grid snapping, scroll limits, zoom steps and the
 * ranking of hit objects. The functions keep no state between calls. ZoomForBox tests its result
 * with ViewportExtent, so a change to that rounding also changes which zoom fits.
 */
#include "view/ViewMath.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace viewmath {

int ViewportExtent(int logPixels, int zoom) {
  // Rounds to a multiple of five, with a remainder of two or more going up: 96 pixels give 95, 97
  // give 100.
  const long long pixels = static_cast<long long>(logPixels) * zoom / 100;
  return static_cast<int>((pixels + 3) / 5 * 5);
}

int Snap(int c, int origin, int step) {
  if (step <= 1) return c;
  const long long d = static_cast<long long>(c) - origin;
  // Halves go away from the origin: with step 10 and origin 0, 5 becomes 10 and -5 becomes -10.
  const long long h = step / 2;
  const long long r = d >= 0 ? (d + h) / step * step : (d - h) / step * step;
  return static_cast<int>(r + origin);
}

CPoint SnapPoint(const CPoint& p, const CPoint& origin, int step) {
  return CPoint(Snap(p.x, origin.x, step), Snap(p.y, origin.y, step));
}

void ReduceExtents(int& window, int& viewport) {
  long long a = std::llabs(window), b = std::llabs(viewport);
  if (a == 0 || b == 0) return;
  // Euclid's algorithm leaves the common divisor in `a`: 500 and -200 become 5 and -2.
  while (b != 0) {
    const long long t = a % b;
    a = b;
    b = t;
  }
  window = static_cast<int>(window / a);
  viewport = static_cast<int>(viewport / a);
}

int AlignCoord(int c, int r) {
  if (r <= 1) return c;
  // Half is rounded up for an odd r: with r 5, 2 becomes 5 but 1 becomes 0.
  const long long h = (r + 1) / 2;
  const long long v = c > 0 ? (c + h) / r * r : (c - h) / r * r;
  if (v > std::numeric_limits<int>::max()) return c;
  if (v < std::numeric_limits<int>::min()) return c;
  return static_cast<int>(v);
}

CPoint ClampOrigin(CPoint origin, int w, int h, int cx, int cy) {
  cx = std::abs(cx);
  cy = std::abs(cy);
  long long x = origin.x, y = origin.y;
  long long maxX, minX, maxY, minY;
  // With w 1000 and cx 400, x stays within -1500 to 1100, so the right edge reaches 1500 at most.
  // The view extends downwards from y, which is why cy enters the lower limit there.
  if (static_cast<long long>(cx) < 3LL * w) {
    maxX = w / 2 - cx + w;
    minX = -w - w / 2;
  } else {
    maxX = 32767 - cx;
    minX = -31768;
  }
  if (static_cast<long long>(cy) < 3LL * h) {
    maxY = h + h / 2;
    minY = cy - h / 2 - h;
  } else {
    maxY = 31767;
    minY = cy - 32768;
  }
  // The upper limit first, as the lower one wins for a view wider than
  // the allowed span.
  if (x > maxX) x = maxX;
  if (x < minX) x = minX;
  if (y > maxY) y = maxY;
  if (y < minY) y = minY;
  return CPoint(static_cast<int>(x), static_cast<int>(y));
}

int ZoomForBox(int w, int h, int cx, int cy, int lpx, int lpy) {
  // The factor is the inverse of the zoom: w 1000, lpx 96 and cx 400 give 48, and 10000 / 48 gives
  // 208. The larger factor of the two axes wins, as it means the smaller zoom.
  long long fx = cx > 0 ? static_cast<long long>(std::abs(w)) * lpx / (static_cast<long long>(cx) * 5)
                        : 1500;
  long long f = fx;
  if (cy > 0) {
    const long long fy = static_cast<long long>(std::abs(h)) * lpy / (static_cast<long long>(cy) * 5);
    f = fx > fy ? fx : fy;
  }
  if (f == 0) f = 1;
  long long zoom = 10000 / f;
  if (zoom < kMinZoom) zoom = kMinZoom;
  if (zoom > kMaxZoom) zoom = kMaxZoom;
  // The quotients above round down and the device extent rounds to whole
  // steps of five pixels, both of which can make the box a little larger
  // than the client: step down until the mapped box fits on both axes.
  const long long aw = std::abs(static_cast<long long>(w));
  const long long ah = std::abs(static_cast<long long>(h));
  auto fits = [&](long long z) {
    const int z32 = static_cast<int>(z);
    const bool wide = cx > 0 && aw * ViewportExtent(lpx, z32) > static_cast<long long>(cx) * kUnitsPerInch;
    const bool tall = cy > 0 && ah * ViewportExtent(lpy, z32) > static_cast<long long>(cy) * kUnitsPerInch;
    return !wide && !tall;
  };
  while (zoom > kMinZoom && !fits(zoom)) --zoom;
  return static_cast<int>(zoom);
}

// From a zoom of 6 to 1500 the results stay in that range: 750 doubles to 1500, 12 halves to 6.
int ZoomIn(int zoom) { return zoom > 750 ? zoom : zoom * 2; }
int ZoomOut(int zoom) { return zoom < 12 ? zoom : zoom / 2; }

int WheelZoom(int zoom, int delta) {
  if (delta == 0) return zoom;
  if (delta < 0 && zoom < 12) return zoom;
  if (delta > 0 && zoom > 750) return zoom;
  // Both products are truncated, so steps need not cancel out: 13 goes down to 10 and back up to
  // 12.
  int z = delta < 0 ? static_cast<int>(zoom * 0.8) : static_cast<int>(zoom * 1.25);
  if (z < kMinZoom) z = kMinZoom;
  if (z > kMaxZoom) z = kMaxZoom;
  return z;
}

BOOL KeepsBest(int best, int candidate) {
  static const BYTE kTable[11][11] = {
      {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},  // none
      {1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0},  // part
      {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // wire
      {1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1},  // bus
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // part pin
      {1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0},  // symbol pin
      {1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0},  // sheet
      {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 7
      {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // remark line
      {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // remark arc
      {1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 1},  // remark rectangle
  };
  // The row is the present best, the column the candidate: a wire (2) stays against a bus (3),
  // while a bus yields to a wire.
  if (best < 0 || best > 10) best = 0;
  if (candidate < 0 || candidate > 10) candidate = 0;
  return kTable[best][candidate];
}

int PanDeadZone(int offset) {
  // Taking the zone off avoids a jump at its edge: 21 gives 1.
  if (offset > 20) return offset - 20;
  if (offset < -20) return offset + 20;
  return 0;
}

int PanCursorIndex(int dx, int dy) {
  if (dx == 0 && dy == 0) return 0;
  if (dx == 0) return dy < 0 ? 1 : 2;
  if (dy == 0) return dx < 0 ? 3 : 4;
  if (dy < 0) return dx < 0 ? 5 : 6;
  return dx < 0 ? 7 : 8;
}

BOOL PastMoveDistance(const CPoint& a, const CPoint& p, int limit) {
  // Doubles keep the difference from overflowing. A distance equal to the limit is not past it:
  // (3,4) from (0,0) with limit 5 gives FALSE.
  const double dx = static_cast<double>(p.x) - a.x, dy = static_cast<double>(p.y) - a.y;
  return std::sqrt(dx * dx + dy * dy) > limit;
}

}  // namespace viewmath
