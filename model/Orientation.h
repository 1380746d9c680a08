// Orientation codes and the exact integer point transforms built on them.
// A code is 0 to 7: bits 0-1 the quarter turns r, bit 2 a mirror in x
// applied after the turn. No angles, no floating point: every transform is
// exact on 32-bit design coordinates.
#pragma once

#include "platform/mfc/Geometry.h"

class CDrawObject;

constexpr int kOrientationCount = 8;
constexpr int kOrientationMirror = 4;

// One row (a, b, c, d) maps (x, y) to (a*x + b*y, c*x + d*y).
struct OrientationMatrix {
  int a, b, c, d;
};

// The forward and inverse tables; inverse row k undoes forward row k.
extern const OrientationMatrix kForwardOrientation[kOrientationCount];
extern const OrientationMatrix kInverseOrientation[kOrientationCount];

// Codes read from files index the tables: loaders check them with this.
constexpr bool IsValidOrientation(int code) {
  return code >= 0 && code < kOrientationCount;
}

// The point operations take a code outside 0 to 7 modulo 8 (its low three
// bits), so no caller can index past the tables.
CPoint TransformPoint(int x, int y, int code);
CPoint InverseTransformPoint(int x, int y, int code);
// TransformPoint of (x, y) + reference, plus offset. With reference -p1 and
// offset p2 it turns about p1 and moves p1 onto p2.
CPoint TransformPointAbout(int x, int y, const CPoint& reference, const CPoint& offset, int code);

// The code whose forward row undoes `code`: 3, 2, 1 for 1, 2, 3, else the
// code itself.
int InverseOrientation(int code);
// An object stored with `stored` and transformed by `applied` ends with this
// code: row `applied` after row `stored`. A turn applied to a mirrored
// object turns it the other way.
int CombineOrientation(int stored, int applied);

// Every point of the primitive turned by TransformPoint; pen, fill and the
// point order are untouched.
void RotateDrawObject(CDrawObject& primitive, int code);
void OffsetDrawObject(CDrawObject& primitive, int dx, int dy);

// The placement transform of a single point: add before, turn, add after;
// and its exact inverse given the same arguments.
CPoint TransformPlacement(const CPoint& p, const CPoint& before, const CPoint& after, int code);
CPoint InverseTransformPlacement(const CPoint& p, const CPoint& before, const CPoint& after,
                                 int code);

// Direction 0 to 3 (+x, +y, -x, -y) of a unit step turned first by the
// pin's own code and then by the placement code.
int TransformDirection(int ownCode, int placementCode);
