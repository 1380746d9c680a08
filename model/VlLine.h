// A straight line of the design: a wire's or bus's line, remark lines and
// sub-shape drawings. Adds to the module's line the exact integer geometry
// that the wiring code relies on.
#pragma once

#include "platform/mfc/Geometry.h"
#include "platform/qsdraw/Line.h"

class CVlLine : public CLine {
  DECLARE_SERIAL(CVlLine)

 public:
  // Returned by GetSquaredDistance when the point is out of reach.
  static constexpr LONGLONG kFarAway = 0x7FFFFFFFFFFFFFFFLL;

  CVlLine();
  // No points yet: for a line whose read sets them at once.
  struct Unset {};
  explicit CVlLine(Unset) {}
  explicit CVlLine(const CDrawObject& other);
  CVlLine(int x1, int y1, int x2, int y2);
  CVlLine(const CVlLine&) = default;
  CVlLine& operator=(const CVlLine&) = default;

  void Serialize(CArchive& ar) override;
  using CLine::Draw;
  void Draw(CDraw& draw, int selState, const CPoint& before, const CPoint& after,
            int code) const override;
  void Draw(CDraw& draw, int selState) const override;
  BOOL ValidObject() const override;
  void TransformObject(const CPoint& before, const CPoint& after, int code) override;

  // The geometry below reads points 0 and 1 and expects a valid line.

  // With useWidth the tolerance is (width + 1) / 2; without, vertical and
  // horizontal lines hit exactly and slanted ones within 2. The ends are
  // never extended.
  BOOL HitTest(int x, int y, BOOL useWidth) const;
  // Whether the segment (x1, y1)-(x2, y2) crosses this line; the crossing
  // is written into x1, y1 on success (and in strict mode also when the
  // rounded crossing is then found off the line). Lenient mode takes the
  // crossing of the infinite lines for an axis-parallel pair and skips the
  // final on-line check otherwise.
  BOOL IntersectSegment(int& x1, int& y1, int x2, int y2, BOOL lenient) const;
  CPoint GetNearestPoint(int x, int y) const;
  // Whether the segment lies along this line; axis-parallel segments are
  // clipped to the common stretch.
  BOOL GetOverlap(int& x1, int& y1, int& x2, int& y2) const;
  // For a segment GetOverlap found along this line: whether it lies within.
  BOOL ContainsSegment(int x1, int y1, int x2, int y2) const;
  // kFarAway for a line of length 0 or a distance beyond reach.
  LONGLONG GetSquaredDistance(int x, int y) const;

  bool IsVertical() const;
  bool IsHorizontal() const;
};
