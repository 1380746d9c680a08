// An axis-parallel box kept as four corner points: Set(x1, y1, x2, y2) gives
// corner 0 = (x1, y1), 1 = (x2, y1), 2 = (x2, y2), 3 = (x1, y2), so corners
// 0 and 2 are opposite. The box is drawn from corners 0 and 2; it may be
// filled. Base of CRectangle and CEllipse; on its own it draws the box.
#pragma once

#include "platform/qsdraw/DrawObject.h"

class CTwoPointObject : public CDrawObject {
  DECLARE_SERIAL(CTwoPointObject)

 public:
  CTwoPointObject() = default;
  CTwoPointObject(const CTwoPointObject&) = default;
  CTwoPointObject& operator=(const CTwoPointObject&) = default;

  void Set(int x1, int y1, int x2, int y2);
  void Set(int x1, int y1, int x2, int y2, int penStyle, int lineWidth, COLORREF color);

  void Serialize(CArchive& ar) override;
  int GetObjectType() const override { return DRAWOBJ_NONE; }
  int GetMaxPoints() const override { return 4; }
  // Moving a corner keeps the box a box: the opposite corner stays and the
  // two others follow.
  void ChangeCtrlPoint(int i, int x, int y) override;
  // The far corner (2) follows the pointer; a box without points starts as
  // a point at (x, y).
  void PlacePoint(int x, int y) override;
  void SortCtrlPoints() override;
  BOOL IsEqual(const CDrawObject& other) const override;
  void CopyFrom(const CDrawObject& other) override;

  virtual void SetFillColor(COLORREF color) { m_fill.color = color; }
  virtual COLORREF GetFillColor() const { return m_fill.color; }
  virtual void SetFillState(BOOL filled) { m_fill.state = filled ? TRUE : FALSE; }
  virtual BOOL GetFillState() const { return m_fill.state; }

 protected:
  void GetOutline(std::vector<POINT>& outline, BOOL& closed) const override;
  BOOL GetFillForDraw(COLORREF& color) const override;
  // The normalised box of corners 0 and 2; FALSE with fewer than 3 points.
  BOOL GetBox(CRect& box) const;

 private:
  CDrawFill m_fill;
};
