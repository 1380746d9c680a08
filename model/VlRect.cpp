/*
 * Tests a rectangle against points, segments, boxes and arcs, and draws it if it is visible. The
 * tests build on one another: ContainsPoint settles the easy cases of IntersectsSegment, which
 * TouchesRect, ContainsRect and ArcTouches then apply to edges or chords. They take their limits
 * from MinX to MaxY, so they also work before Normalize has put the corners in order.
 */
#include "model/VlRect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "model/VlLine.h"
#include "model/VlPrimitive.h"
#include "view/draw/SchemaDraw.h"

IMPLEMENT_SERIAL(CVlRect, CRectangle, VERSIONABLE_SCHEMA | vl_primitive::kSchema)

CVlRect::CVlRect() {
  Set(0, 0, 1, 1);
}

CVlRect::CVlRect(const CDrawObject& other) {
  Init(other);
}

CVlRect::CVlRect(int x1, int y1, int x2, int y2) {
  Set(x1, y1, x2, y2);
}

CVlRect::CVlRect(const RECT& r) {
  Set(r.left, r.top, r.right, r.bottom);
}

void CVlRect::Serialize(CArchive& ar) {
  vl_primitive::SerializeBaseTag(ar, RUNTIME_CLASS(CRectangle));
  CRectangle::Serialize(ar);
}

void CVlRect::Draw(CDraw& draw, int selState, const CPoint& before, const CPoint& after,
                   int code) const {
  CVlRect copy(*this);
  copy.TransformObject(before, after, code);
  copy.Draw(draw, selState);
}

void CVlRect::Draw(CDraw& draw, int selState) const {
  const CDrawPoint& c0 = GetPoint(0);
  const CDrawPoint& c2 = GetPoint(2);
  // Visibility is tested ahead of batching, so a rectangle out of view is not copied into a batch
  // at all.
  const BOOL visible = GetFillState() ? draw.RectInnerVisible(c0.x, c0.y, c2.x, c2.y)
                                      : draw.RectVisible(c0.x, c0.y, c2.x, c2.y);
  if (!visible) return;
  if (!GetFillState()) {
    if (CSchemaDraw* batch = vl_primitive::BatchingContext(draw)) {
      vl_primitive::AddToBatch(*batch, std::make_unique<CRectangle>(*this));
      return;
    }
  }
  CRectangle::Draw(draw, selState);
}

BOOL CVlRect::ValidObject() const {
  return GetPointCount() == 4;
}

void CVlRect::TransformObject(const CPoint& before, const CPoint& after, int code) {
  vl_primitive::Transform(*this, before, after, code, false);
  // A turn or mirror can carry another corner to the lowest x and y, so the order of the corners
  // is restored here.
  Normalize();
}

int CVlRect::MinX() const {
  return std::min(GetPoint(0).x, GetPoint(2).x);
}

int CVlRect::MaxX() const {
  return std::max(GetPoint(0).x, GetPoint(2).x);
}

int CVlRect::MinY() const {
  return std::min(GetPoint(0).y, GetPoint(2).y);
}

int CVlRect::MaxY() const {
  return std::max(GetPoint(0).y, GetPoint(2).y);
}

CRect CVlRect::GetRect() const {
  // The smaller y goes into top. Where y grows upwards, top is therefore the lower edge on screen.
  return CRect(MinX(), MinY(), MaxX(), MaxY());
}

BOOL CVlRect::ContainsPoint(int x, int y) const {
  return MinX() <= x && x <= MaxX() && MinY() <= y && y <= MaxY();
}

BOOL CVlRect::IntersectsSegment(int x1, int y1, int x2, int y2) const {
  if (ContainsPoint(x1, y1) || ContainsPoint(x2, y2)) return TRUE;
  // A quick rejection by extents, which does not settle everything: against (0,0)-(10,10) the
  // segment (8,14)-(14,8) gets past it, yet it runs outside the corner and only the edge tests
  // below turn it down.
  if (MaxX() < std::min(x1, x2) || std::max(x1, x2) < MinX() || std::max(y1, y2) < MinY() ||
      MaxY() < std::min(y1, y2))
    return FALSE;
  const CVlLine segment(x1, y1, x2, y2);
  const CDrawPoint& c0 = GetPoint(0);
  const CDrawPoint& c2 = GetPoint(2);
  const int edges[4][4] = {{c0.x, c0.y, c2.x, c0.y},
                           {c2.x, c0.y, c2.x, c2.y},
                           {c2.x, c2.y, c0.x, c2.y},
                           {c0.x, c2.y, c0.x, c0.y}};
  for (const auto& e : edges) {
    // IntersectSegment writes the crossing into its first two arguments, so it gets copies and not
    // the edge table.
    int cx = e[0], cy = e[1];
    // Strict mode is needed here: lenient mode would accept the crossing of the extended lines for
    // an axis-parallel pair, even far from the edge.
    if (segment.IntersectSegment(cx, cy, e[2], e[3], FALSE)) return TRUE;
  }
  return FALSE;
}

BOOL CVlRect::TouchesRect(int x1, int y1, int x2, int y2) const {
  // Only the edges of the box count. A box (0,0)-(10,10) drawn around a rectangle (2,2)-(4,4) does
  // not touch it, although Overlaps says yes.
  return IntersectsSegment(x1, y1, x2, y1) || IntersectsSegment(x2, y1, x2, y2) ||
         IntersectsSegment(x2, y2, x1, y2) || IntersectsSegment(x1, y2, x1, y1);
}

BOOL CVlRect::ContainsRect(int x1, int y1, int x2, int y2) const {
  // A rectangle that meets both the left and the right edge spans the box in x, and one that meets
  // both the others spans it in y; together that is containment.
  return IntersectsSegment(x1, y1, x2, y1) && IntersectsSegment(x2, y1, x2, y2) &&
         IntersectsSegment(x2, y2, x1, y2) && IntersectsSegment(x1, y2, x1, y1);
}

BOOL CVlRect::Overlaps(int x1, int y1, int x2, int y2) const {
  return std::max(x1, x2) >= MinX() && MaxX() >= std::min(x1, x2) && std::max(y1, y2) >= MinY() &&
         MaxY() >= std::min(y1, y2);
}

BOOL CVlRect::ArcTouches(int x1, int y1, int x2, int y2, int sx, int sy, int ex, int ey) const {
  if (ContainsPoint(sx, sy) || ContainsPoint(ex, ey)) return TRUE;
  // Sample the arc along the ellipse of its box, counterclockwise from the
  // start radial to the end radial, and test each chord.
  const double cx = (double(x1) + x2) / 2.0, cy = (double(y1) + y2) / 2.0;
  const double rx = std::fabs(double(x2) - x1) / 2.0, ry = std::fabs(double(y2) - y1) / 2.0;
  // A box without extent is a single point, so no arc needs sampling.
  if (rx == 0.0 && ry == 0.0) return ContainsPoint(int(cx), int(cy));
  const double start = std::atan2(sy - cy, sx - cx);
  // The loop below makes the sweep positive: from 90 to 0 degrees, the difference of -90 becomes
  // 270. Equal start and end give a full turn.
  double sweep = std::atan2(ey - cy, ex - cx) - start;
  constexpr double kFull = 2.0 * std::numbers::pi;
  while (sweep <= 0.0) sweep += kFull;
  // A full turn is cut into chords of 5.625 degrees each, shorter arcs more finely.
  constexpr int kSteps = 64;
  auto at = [&](int i) {
    const double a = start + sweep * i / kSteps;
    return CPoint(static_cast<LONG>(std::lround(cx + rx * std::cos(a))),
                  static_cast<LONG>(std::lround(cy + ry * std::sin(a))));
  };
  CPoint previous = at(0);
  for (int i = 1; i <= kSteps; ++i) {
    const CPoint next = at(i);
    if (IntersectsSegment(previous.x, previous.y, next.x, next.y)) return TRUE;
    previous = next;
  }
  return FALSE;
}

int CVlRect::GetWidth() const {
  return std::abs(GetPoint(2).x - GetPoint(0).x);
}

int CVlRect::GetHeight() const {
  return std::abs(GetPoint(2).y - GetPoint(0).y);
}

void CVlRect::Normalize() {
  // The four arguments are worked out before Set runs, so they still see the old corners.
  Set(MinX(), MinY(), MaxX(), MaxY());
}

CPoint CVlRect::GetCenter() const {
  // The sums are 64-bit because four 32-bit coordinates can overflow a LONG. Corners at x = 0 and
  // 5 add up to 10, and (10 + 2) / 4 gives 3.
  LONGLONG sx = 0, sy = 0;
  for (int i = 0; i < 4; ++i) {
    sx += GetPoint(i).x;
    sy += GetPoint(i).y;
  }
  return CPoint(static_cast<LONG>((sx + 2) / 4), static_cast<LONG>((sy + 2) / 4));
}
