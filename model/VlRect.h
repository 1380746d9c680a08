// A rectangle of the design: sheet frames, sub-shape outlines, remark
// rectangles, bounding and repaint boxes. Corners 0 and 2 are opposite;
// after Normalize corner 0 holds the smallest x and y.
#pragma once

#include "platform/mfc/Geometry.h"
#include "platform/qsdraw/Rectangle.h"

class CVlRect : public CRectangle {
  DECLARE_SERIAL(CVlRect)

 public:
  CVlRect();
  explicit CVlRect(const CDrawObject& other);
  // The box (x1, y1)-(x2, y2) as given, not normalised.
  CVlRect(int x1, int y1, int x2, int y2);
  explicit CVlRect(const RECT& r);
  CVlRect(const CVlRect&) = default;
  CVlRect& operator=(const CVlRect&) = default;

  void Serialize(CArchive& ar) override;
  using CRectangle::Draw;
  void Draw(CDraw& draw, int selState, const CPoint& before, const CPoint& after,
            int code) const override;
  void Draw(CDraw& draw, int selState) const override;
  BOOL ValidObject() const override;
  // Ends normalised.
  void TransformObject(const CPoint& before, const CPoint& after, int code) override;

  // All tests read corners 0 and 2 and are inclusive.
  virtual BOOL ContainsPoint(int x, int y) const;
  // Whether any edge of the box (x1, y1)-(x2, y2) meets this rectangle.
  virtual BOOL TouchesRect(int x1, int y1, int x2, int y2) const;
  // Whether the extents overlap; touching counts.
  virtual BOOL Overlaps(int x1, int y1, int x2, int y2) const;
  // Whether all four edges of the box meet this rectangle: containment,
  // borders included.
  virtual BOOL ContainsRect(int x1, int y1, int x2, int y2) const;
  virtual BOOL IntersectsSegment(int x1, int y1, int x2, int y2) const;
  // Whether the arc in the box (x1, y1)-(x2, y2), from (sx, sy) to (ex, ey)
  // counterclockwise, reaches this rectangle.
  virtual BOOL ArcTouches(int x1, int y1, int x2, int y2, int sx, int sy, int ex, int ey) const;
  virtual int GetWidth() const;
  virtual int GetHeight() const;
  virtual void Normalize();

  // The mean of the four corners, (sum + 2) / 4 truncated toward zero.
  CPoint GetCenter() const;

  int MinX() const;
  int MaxX() const;
  int MinY() const;
  int MaxY() const;
  // Corners 0 and 2 as a normalised RECT.
  CRect GetRect() const;
};
