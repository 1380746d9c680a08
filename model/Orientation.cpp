/*
 * Turns and mirrors integer points by a three-bit code through two tables, and combines codes in
 * agreement with them. Table lookups pass through Row, which brings any code into range, and
 * Apply. The placement functions and drawing-object loops build on these point transforms.
 */
#include "model/Orientation.h"

#include "platform/qsdraw/DrawObject.h"

const OrientationMatrix kForwardOrientation[kOrientationCount] = {
    {1, 0, 0, 1},    // unchanged
    {0, -1, 1, 0},   // quarter turn: (-y, x)
    {-1, 0, 0, -1},  // half turn
    {0, 1, -1, 0},   // three quarter turns: (y, -x)
    {-1, 0, 0, 1},   // mirrored in x: (-x, y)
    {0, 1, 1, 0},    // quarter turn, mirrored: (y, x)
    {1, 0, 0, -1},   // half turn, mirrored: (x, -y)
    {0, -1, -1, 0},  // three quarter turns, mirrored: (-y, -x)
};

// Rows 1 and 3 are those of the forward table exchanged; the other rows undo themselves.
const OrientationMatrix kInverseOrientation[kOrientationCount] = {
    {1, 0, 0, 1},  {0, 1, -1, 0}, {-1, 0, 0, -1}, {0, -1, 1, 0},
    {-1, 0, 0, 1}, {0, 1, 1, 0},  {1, 0, 0, -1},  {0, -1, -1, 0},
};

namespace {

int Row(int code) {
  // Masking also covers negative codes: -1 becomes 7, where a remainder would stay negative.
  return code & (kOrientationCount - 1);
}

CPoint Apply(const OrientationMatrix& m, int x, int y) {
  // Entries are 0 or +-1, so each coordinate is one of x, -x, y, -y.
  return CPoint(m.a * x + m.b * y, m.c * x + m.d * y);
}

}  // namespace

CPoint TransformPoint(int x, int y, int code) {
  return Apply(kForwardOrientation[Row(code)], x, y);
}

CPoint InverseTransformPoint(int x, int y, int code) {
  return Apply(kInverseOrientation[Row(code)], x, y);
}

CPoint TransformPointAbout(int x, int y, const CPoint& reference, const CPoint& offset, int code) {
  const CPoint p = TransformPoint(x + reference.x, y + reference.y, code);
  return CPoint(p.x + offset.x, p.y + offset.y);
}

int InverseOrientation(int code) {
  const int c = Row(code);
  return (c >= 1 && c <= 3) ? 4 - c : c;
}

int CombineOrientation(int stored, int applied) {
  const int o = Row(stored);
  const int a = Row(applied);
  const int mirror = (o ^ a) & kOrientationMirror;
  // The second turn counts backwards on a mirrored object: stored 5 and applied 1 give mirror 4
  // and turns 0, thus code 4.
  const int turns = (o & kOrientationMirror) ? (o - a) & 3 : (o + a) & 3;
  return mirror | turns;
}

void RotateDrawObject(CDrawObject& primitive, int code) {
  for (int i = 0; i < primitive.GetPointCount(); ++i) {
    CDrawPoint& p = primitive.GetPoint(i);
    p = TransformPoint(p.x, p.y, code);
  }
}

void OffsetDrawObject(CDrawObject& primitive, int dx, int dy) {
  for (int i = 0; i < primitive.GetPointCount(); ++i) {
    CDrawPoint& p = primitive.GetPoint(i);
    p.x += dx;
    p.y += dy;
  }
}

CPoint TransformPlacement(const CPoint& p, const CPoint& before, const CPoint& after, int code) {
  return TransformPointAbout(p.x, p.y, before, after, code);
}

CPoint InverseTransformPlacement(const CPoint& p, const CPoint& before, const CPoint& after,
                                 int code) {
  // Undoes the steps in reverse order: after, turn, before.
  const CPoint q = InverseTransformPoint(p.x - after.x, p.y - after.y, code);
  return CPoint(q.x - before.x, q.y - before.y);
}

int TransformDirection(int ownCode, int placementCode) {
  // Any positive length would do, as only signs are tested. Own code 0 under placement 4 gives
  // (-10, 0), direction 2.
  const CPoint own = TransformPoint(10, 0, ownCode);
  const CPoint step = TransformPoint(own.x, own.y, placementCode);
  if (step.x > 0) return 0;
  if (step.y > 0) return 1;
  if (step.x < 0) return 2;
  return 3;
}
