/*
 * Gives point-based drawing objects their common storing, editing, transforming, hit testing and
 * drawing. GetOutline is the hinge: Draw, OnObject and GetBBoxObject work from the outline it
 * returns, so a kind with another shape overrides that, while edits and transforms change m_points
 * directly. Drawing at another place or orientation works on a copy and leaves the object alone.
 * Reading checks points and pen before it stores them in the object.
 */
#include "platform/qsdraw/DrawObject.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "platform/qsdraw/Draw.h"

IMPLEMENT_DYNAMIC(CDrawObject, CUndoableObject)

namespace {

// Archive layout of every primitive, schema 1:
//   point count (CArchive count), then per point LONG x, LONG y;
//   LONG pen style, LONG line width, DWORD line colour;
//   filled kinds then LONG fill state, DWORD fill colour.
constexpr UINT kDrawSchema = CDrawObject::kStoredSchema;
// Far more points than any drawing holds; a larger count is damage.
constexpr DWORD_PTR kMaxStoredPoints = 1u << 20;
constexpr UINT kStoredPointSize = 8;
// Pen widths stay far inside this; a larger one is damage.
constexpr LONG kMaxStoredCoordinate = CDrawObject::kMaxStoredCoordinate;
constexpr LONG kMaxStoredWidth = 1 << 20;

bool InRange(LONG v, LONG limit) {
  return v >= -limit && v <= limit;
}

// Forward orientation rows (a, b, c, d): (x, y) -> (a x + b y, c x + d y).
constexpr int kRows[8][4] = {{1, 0, 0, 1},  {0, -1, 1, 0}, {-1, 0, 0, -1}, {0, 1, -1, 0},
                             {-1, 0, 0, 1}, {0, 1, 1, 0},  {1, 0, 0, -1},  {0, -1, -1, 0}};

// Rounds down where C++ division rounds towards zero: -7 by 2 gives -4, not -3. Snapping thus
// behaves alike on both sides of zero.
LONGLONG FloorDiv(LONGLONG a, LONGLONG b) {
  LONGLONG q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

double SegmentDistance(const POINT& p, const POINT& a, const POINT& b) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double px = double(p.x) - a.x, py = double(p.y) - a.y;
  const double len2 = dx * dx + dy * dy;
  // t is where the perpendicular from p meets the line, and the clamp makes the nearer end count
  // beyond it. For (0, 0) to (10, 0), the point (5, 3) gives t = 0.5 and distance 3, (13, 4) gives
  // t = 1 and distance 5. Equal ends give t = 0, the distance to that point.
  double t = len2 > 0 ? (px * dx + py * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - t * dx, py - t * dy);
}

// Even-odd test, as the alternate fill mode paints.
bool InsidePolygon(const POINT& p, const std::vector<POINT>& poly) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const POINT& a = poly[i];
    const POINT& b = poly[j];
    // Counts the edges crossed by a ray to the right of p. Because one end is tested strictly
    // above and the other not, a corner at p's height is not counted twice, and horizontal edges
    // drop out before the division by their height.
    if ((a.y > p.y) != (b.y > p.y)) {
      const double xCross = a.x + (double(p.y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
      if (p.x < xCross) inside = !inside;
    }
  }
  return inside;
}

// Half the pen width, rounded up: 5 gives 3, 1 gives 1, and 0 or less gives 0.
int PenHalf(int width) {
  return (std::max(width, 0) + 1) / 2;
}

}  // namespace

// Codes 0 to 3 are quarter turns; 4 to 7 make the same turn and then mirror x. (3, 1) goes to (-1,
// 3) under code 1 and to (1, 3) under code 5. Higher bits of the code are ignored.
CPoint DrawTransformPoint(const CPoint& p, int code) {
  const int* r = kRows[code & 7];
  return CPoint(r[0] * p.x + r[1] * p.y, r[2] * p.x + r[3] * p.y);
}

void CDrawFill::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<LONG>(state) << static_cast<DWORD>(color);
  } else {
    // The state's LONG and the colour, as one little-endian read.
    ULONGLONG both = 0;
    ar >> both;
    // The state was written first, so it is the low half; any nonzero value becomes TRUE.
    state = static_cast<DWORD>(both) != 0 ? TRUE : FALSE;
    color = static_cast<DWORD>(both >> 32);
  }
}

// Takes the points and the pen only; a class with more fields must copy them in its CopyFrom.
void CDrawObject::Init(const CDrawObject& other) {
  m_points = other.m_points;
  m_penStyle = other.m_penStyle;
  m_lineWidth = other.m_lineWidth;
  m_lineColor = other.m_lineColor;
}

void CDrawObject::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(m_points.size());
    for (const CDrawPoint& p : m_points) ar << p.x << p.y;
    ar << static_cast<LONG>(m_penStyle) << static_cast<LONG>(m_lineWidth)
       << static_cast<DWORD>(m_lineColor);
    return;
  }
  const UINT schema = ar.GetObjectSchema();
  // Refuses a layout newer than this code knows, comparing without the versionable flag bit.
  // NO_SCHEMA is let through.
  if (schema != NO_SCHEMA && (schema & ~VERSIONABLE_SCHEMA) > kDrawSchema)
    AfxThrowArchiveException(CArchiveException::badSchema, GetRuntimeClass()->m_lpszClassName);
  const int maxPoints = GetMaxPoints();
  // A kind with a fixed number of points accepts no more than that; the others accept up to
  // 1048576.
  const DWORD_PTR limit = maxPoints > 0 ? DWORD_PTR(maxPoints) : kMaxStoredPoints;
  // A memory archive holding the few points of a box, line or arc, and
  // the pen after them (most objects): checked and taken where they stand.
  static_assert(sizeof(CDrawPoint) == kStoredPointSize, "a point as the stream holds it");
  constexpr UINT kPenBytes = 12;
  constexpr UINT kFewPoints = 4;
  // One look at room for the most points taken so (what follows a shorter
  // object lies there too); in the last few bytes, the read below.
  constexpr UINT kMostBytes = 2 + kFewPoints * kStoredPointSize + kPenBytes;
  if (const BYTE* at = ar.PeekInPlace(kMostBytes)) {
    // The count takes two bytes here; a count too big for them starts with the marker 0xFFFF,
    // which fails the test below. Two points make 2 + 16 + 12 = 30 bytes. Until SkipInPlace
    // nothing is consumed, so the general read can still start at the count.
    const WORD few = CArchive::FromLE<WORD>(at);
    const UINT bytes = 2 + few * kStoredPointSize + kPenBytes;
    if (few <= kFewPoints && few <= limit) {
      // The same bytes go as the read below takes them, should a value fail.
      ar.SkipInPlace(bytes);
      CDrawPoint read[kFewPoints];
      bool inRange = true;
      for (UINT i = 0; i < few; ++i) {
        const BYTE* p = at + 2 + i * kStoredPointSize;
        read[i] = CDrawPoint(CArchive::FromLE<LONG>(p), CArchive::FromLE<LONG>(p + 4));
        inRange = inRange && InRange(read[i].x, kMaxStoredCoordinate) &&
                  InRange(read[i].y, kMaxStoredCoordinate);
      }
      if (!inRange)
        AfxThrowArchiveException(CArchiveException::genericException, "point out of range");
      const BYTE* pen = at + 2 + few * kStoredPointSize;
      const LONG width = CArchive::FromLE<LONG>(pen + 4);
      if (!InRange(width, kMaxStoredWidth))
        AfxThrowArchiveException(CArchiveException::genericException, "line width out of range");
      // Stored after the last range check, so a refused object keeps its old points and pen.
      m_points.assign(read, read + few);
      m_penStyle = CArchive::FromLE<LONG>(pen);
      m_lineWidth = width;
      m_lineColor = static_cast<DWORD>(CArchive::FromLE<LONG>(pen + 8));
      return;
    }
  }
  const DWORD_PTR count = ar.ReadCount(limit, kStoredPointSize);
  // Read beside the object's own points, which stay as they are should the
  // read fail: the usual few on the stack, then copied into the object.
  // The points and the pen after them come in one read (a value at a time
  // cost more than the rest of the object), the pen in the room of two
  // more points.
  CDrawPoint few[8 + 2];
  std::vector<CDrawPoint> many;
  CDrawPoint* points = few;
  // Up to 8 points fit the stack array; 9 need 11 places and go to the vector. The two spare
  // places are 16 bytes, enough for the pen's 12.
  if (count + 2 > std::size(few)) {
    many.resize(count + 2);
    points = many.data();
  }
  ar.EnsureRead(points, static_cast<UINT>(count * kStoredPointSize) + kPenBytes);
  for (DWORD_PTR i = 0; i < count; ++i) {
    CDrawPoint& p = points[i];
    // The bytes were read raw, so a big-endian machine has to rebuild each value before the range
    // check.
    if constexpr (std::endian::native != std::endian::little) {
      const auto* at = reinterpret_cast<const BYTE*>(&p);
      p = CDrawPoint(CArchive::FromLE<LONG>(at), CArchive::FromLE<LONG>(at + 4));
    }
    if (!InRange(p.x, kMaxStoredCoordinate) || !InRange(p.y, kMaxStoredCoordinate))
      AfxThrowArchiveException(CArchiveException::genericException, "point out of range");
  }
  // The pen follows the last point directly; with no points it lies at the start of the buffer.
  const auto* pen = reinterpret_cast<const BYTE*>(points + count);
  const LONG style = CArchive::FromLE<LONG>(pen);
  const LONG width = CArchive::FromLE<LONG>(pen + 4);
  const auto color = static_cast<DWORD>(CArchive::FromLE<LONG>(pen + 8));
  if (!InRange(width, kMaxStoredWidth))
    AfxThrowArchiveException(CArchiveException::genericException, "line width out of range");
  m_points.assign(points, points + count);
  m_penStyle = style;
  m_lineWidth = width;
  m_lineColor = color;
}

void CDrawObject::BuildDrawObjectClassList(std::vector<const CRuntimeClass*>& classes) const {
  classes.push_back(GetRuntimeClass());
}

void CDrawObject::InvalidateScreenArea(CInvalidateTarget& target) const {
  // The box includes the pen width, so the edges of a thick line are repainted too. An object
  // without points adds nothing rather than an empty rectangle at the origin.
  if (!m_points.empty()) target.InvalidateDesignRect(GetBBoxObject(TRUE));
}

void CDrawObject::InvalidateScreenArea(std::vector<CRect>& areas) const {
  if (!m_points.empty()) areas.push_back(GetBBoxObject(TRUE));
}

void CDrawObject::InvalidateCtrlPoint(CInvalidateTarget& target, int i) const {
  if (i < 0 || i >= GetPointCount()) return;
  const CDrawPoint p = GetCtrlPoint(i);
  constexpr int h = DRAWOBJ_CTRLPOINT_SIZE;
  target.InvalidateDesignRect(CRect(p.x - h, p.y - h, p.x + h, p.y + h));
}

void CDrawObject::DrawCtrlPoint(CDraw& draw, int i) const {
  if (i < 0 || i >= GetPointCount()) return;
  const CDrawPoint p = GetCtrlPoint(i);
  constexpr int h = DRAWOBJ_CTRLPOINT_SIZE;
  const POINT square[4] = {
      {p.x - h, p.y - h}, {p.x + h, p.y - h}, {p.x + h, p.y + h}, {p.x - h, p.y + h}};
  // The inverse of the line colour stays visible on the object's own line.
  const COLORREF color = ~m_lineColor & 0xFFFFFFu;
  // XOR mode comes first so that pen and brush are made for it; drawing the same square again
  // removes it. The earlier mode is restored afterwards, but this pen and brush stay the chosen
  // ones.
  const BOOL wasXor = draw.SetXorMode(TRUE);
  draw.SelectPen(0, 1, color);
  draw.SelectBrush(color);
  draw.Polygon(square, 4);
  draw.SetXorMode(wasXor);
}

void CDrawObject::DrawCtrlPoints(CDraw& draw) const {
  for (int i = 0; i < GetPointCount(); ++i)
    if (AllowActionCtrlPoint(i)) DrawCtrlPoint(draw, i);
}

void CDrawObject::DrawGhost(CDraw& draw) const {
  const BOOL wasXor = draw.SetXorMode(TRUE);
  // The qualified call uses the plain outline drawing below even where a kind overrides Draw. A
  // second call over the same picture removes the ghost.
  CDrawObject::Draw(draw, 0);
  draw.SetXorMode(wasXor);
}

void CDrawObject::Draw(CDraw& draw, int selState, const CPoint& before, const CPoint& after,
                       int code) const {
  std::unique_ptr<CDrawObject> copy = CloneOwned();
  // Virtual calls on the copy, so a kind with its own way of turning or painting keeps it.
  copy->TransformObject(before, after, code);
  copy->Draw(draw, selState);
}

void CDrawObject::Draw(CDraw& draw, int /*selState*/) const {
  std::vector<POINT> pts;
  BOOL closed = FALSE;
  GetOutline(pts, closed);
  if (pts.empty()) return;
  // The pen width counts here, so a thick line whose centre lies just outside the clip rectangle
  // is still drawn.
  const CRect box = GetBBoxObject(TRUE);
  if (!draw.RectInnerVisible(box.left, box.top, box.right, box.bottom)) return;
  draw.SelectPen(m_penStyle, m_lineWidth, m_lineColor);
  COLORREF fill = 0;
  // Polygon paints inside and outline in one call. It is used only with a fill, because otherwise
  // it would paint the inside with whatever brush is selected.
  if (closed && pts.size() >= 3 && GetFillForDraw(fill)) {
    draw.SelectBrush(fill);
    draw.Polygon(pts.data(), static_cast<int>(pts.size()));
    return;
  }
  // Polyline does not close the figure itself, so the first point is repeated at the end. A closed
  // outline of two points stays a single line.
  if (closed && pts.size() >= 3) pts.push_back(pts.front());
  if (pts.size() == 1) {
    draw.MoveTo(pts[0].x, pts[0].y);
    draw.LineTo(pts[0].x, pts[0].y);
    return;
  }
  draw.Polyline(pts.data(), static_cast<int>(pts.size()));
}

void CDrawObject::Draw(CDraw& draw, const CPoint& point) const {
  std::unique_ptr<CDrawObject> copy = CloneOwned();
  // Previews the object with its last point moved to the given place; without points, the place
  // becomes the first one.
  copy->PlacePoint(point.x, point.y);
  copy->Draw(draw, 0);
}

BOOL CDrawObject::AddPoint(int x, int y) {
  // A maximum of 0 or less means no limit.
  if (GetMaxPoints() > 0 && GetPointCount() >= GetMaxPoints()) return FALSE;
  m_points.push_back(CDrawPoint(x, y));
  return TRUE;
}

void CDrawObject::PlacePoint(int x, int y) {
  if (m_points.empty())
    AddPoint(x, y);
  else
    ChangeCtrlPoint(GetPointCount() - 1, x, y);
}

BOOL CDrawObject::ValidObject() const {
  // A kind without a maximum counts as valid with any number of points, even none.
  return GetMaxPoints() > 0 ? GetPointCount() == GetMaxPoints() : TRUE;
}

BOOL CDrawObject::LastPoint() const {
  // Never TRUE for a kind without a maximum, so its end must be decided elsewhere.
  return GetMaxPoints() > 0 && GetPointCount() >= GetMaxPoints();
}

int CDrawObject::OnControl(int x, int y, int tolerance) const {
  for (int i = 0; i < GetPointCount(); ++i) {
    const CDrawPoint p = GetCtrlPoint(i);
    // The reach is a square around the point, borders included, and the lowest index wins where
    // points coincide. The wider type keeps the difference from overflowing.
    if (std::llabs(LONGLONG(p.x) - x) <= tolerance && std::llabs(LONGLONG(p.y) - y) <= tolerance)
      return i;
  }
  return -1;
}

BOOL CDrawObject::OnObject(CDC* /*dc*/, int x, int y, int tolerance) const {
  std::vector<POINT> pts;
  BOOL closed = FALSE;
  GetOutline(pts, closed);
  if (pts.empty()) return FALSE;
  const POINT p{x, y};
  // Tolerance 3 with a pen of width 5 reaches 3 + 3 = 6 units from the centre line.
  const double reach = double(std::max(tolerance, 0)) + PenHalf(m_lineWidth);
  if (pts.size() == 1) return SegmentDistance(p, pts[0], pts[0]) <= reach;
  // A closed outline has one more segment, from the last point to the first; the modulo below
  // wraps to it.
  const size_t segments = closed ? pts.size() : pts.size() - 1;
  for (size_t i = 0; i < segments; ++i)
    if (SegmentDistance(p, pts[i], pts[(i + 1) % pts.size()]) <= reach) return TRUE;
  COLORREF fill = 0;
  // The inside counts only when it is filled; an unfilled figure is hit on its outline alone.
  return closed && pts.size() >= 3 && GetFillForDraw(fill) && InsidePolygon(p, pts);
}

BOOL CDrawObject::ObjectInRect(int left, int top, int right, int bottom) const {
  if (m_points.empty()) return FALSE;
  CRect r(left, top, right, bottom);
  r.NormalizeRect();
  const CRect box = GetBBoxObject(FALSE);
  // The whole outline must lie inside, borders included; the pen width is left out.
  return box.left >= r.left && box.right <= r.right && box.top >= r.top && box.bottom <= r.bottom;
}

void CDrawObject::ChangeCtrlPoint(int i, int x, int y) {
  if (i >= 0 && i < GetPointCount()) m_points[static_cast<size_t>(i)] = CDrawPoint(x, y);
}

void CDrawObject::ChangeObject(int dx, int dy) {
  for (CDrawPoint& p : m_points) {
    p.x += dx;
    p.y += dy;
  }
}

void CDrawObject::TransformObject(const CPoint& before, const CPoint& after, int code) {
  for (CDrawPoint& p : m_points) {
    // Shifts by before, turns about the origin, then shifts by after. A quarter turn about (10, 0)
    // takes (12, 0) to (2, 0), then (0, 2), then (10, 2).
    const CPoint t = DrawTransformPoint(CPoint(p.x + before.x, p.y + before.y), code);
    p = CDrawPoint(t.x + after.x, t.y + after.y);
  }
}

void CDrawObject::RotateKey(int x, int y) {
  RotateObject(CPoint(x, y), 1);
}

void CDrawObject::SnapToGridObject(int grid) {
  if (grid <= 0) return;
  auto snap = [grid](LONG v) {
    // Rounds to the nearest multiple, halves upwards. With grid 10, 14 gives 38 / 20, so 10; 15
    // gives 40 / 20, so 20; -15 gives -20 / 20, so -10. Doubling both sides avoids halving an odd
    // grid.
    return static_cast<LONG>(FloorDiv(2 * LONGLONG(v) + grid, 2 * LONGLONG(grid)) * grid);
  };
  for (CDrawPoint& p : m_points) p = CDrawPoint(snap(p.x), snap(p.y));
}

void CDrawObject::RotateObject(const CPoint& center, int quarterTurns) {
  // The mask turns -1 into 3, a quarter turn back, and keeps the mirrored codes out.
  TransformObject(-center, center, quarterTurns & 3);
}

void CDrawObject::FlipObject(const CPoint& center, BOOL horizontal) {
  // Code 4 mirrors x; code 6 (half turn, then mirror) mirrors y.
  TransformObject(-center, center, horizontal ? 4 : 6);
}

CRect CDrawObject::GetBBoxObject(BOOL withPen) const {
  std::vector<POINT> pts;
  BOOL closed = FALSE;
  GetOutline(pts, closed);
  // An empty rectangle at the origin looks like a real place, so a caller must check for points
  // itself.
  if (pts.empty()) return CRect();
  CRect box(pts[0].x, pts[0].y, pts[0].x, pts[0].y);
  for (const POINT& p : pts) {
    box.left = std::min(box.left, p.x);
    box.right = std::max(box.right, p.x);
    box.top = std::min(box.top, p.y);
    box.bottom = std::max(box.bottom, p.y);
  }
  if (withPen) {
    const int h = PenHalf(m_lineWidth);
    box.InflateRect(h, h);
  }
  return box;
}

BOOL CDrawObject::RemoveLastPoint() {
  if (m_points.empty()) return FALSE;
  m_points.pop_back();
  return TRUE;
}

BOOL CDrawObject::InsertPoint(int i, int x, int y) {
  // An index equal to the count is allowed and appends; RemovePoint refuses it.
  if (i < 0 || i > GetPointCount()) return FALSE;
  if (GetMaxPoints() > 0 && GetPointCount() >= GetMaxPoints()) return FALSE;
  m_points.insert(m_points.begin() + i, CDrawPoint(x, y));
  return TRUE;
}

BOOL CDrawObject::RemovePoint(int i) {
  if (i < 0 || i >= GetPointCount()) return FALSE;
  m_points.erase(m_points.begin() + i);
  return TRUE;
}

BOOL CDrawObject::IsEqual(const CDrawObject& other) const {
  // The type is compared too, since two kinds can hold the same points and pen. Overrides add
  // their own fields to this test.
  return GetObjectType() == other.GetObjectType() && m_points == other.m_points &&
         m_penStyle == other.m_penStyle && m_lineWidth == other.m_lineWidth &&
         m_lineColor == other.m_lineColor;
}

void CDrawObject::CopyFrom(const CDrawObject& other) {
  Init(other);
}

CDrawObject* CDrawObject::Clone() const {
  // Makes a default object of the run-time class, which must therefore support dynamic creation; a
  // null or unrelated result throws.
  std::unique_ptr<CObject> made(GetRuntimeClass()->CreateObject());
  auto* copy = dynamic_cast<CDrawObject*>(made.get());
  if (!copy) AfxThrowNotSupportedException();
  made.release();
  // Virtual, so the fields of the derived class come along. The caller owns the result.
  copy->CopyFrom(*this);
  return copy;
}

void CDrawObject::GetOutline(std::vector<POINT>& outline, BOOL& closed) const {
  // By default the points themselves form an open line; closed or curved kinds override this.
  outline.assign(m_points.begin(), m_points.end());
  closed = FALSE;
}
