// The bounding box that leads every library drawing: two points, the
// corners (x1, y1) and (x2, y2). It is never drawn or hit; the member
// value is the grid the box was laid out on.
#pragma once

#include "platform/qsdraw/DrawObject.h"

constexpr int DRAWOBJ_BBOX = 15;

class CBBoxNC : public CDrawObject {
  DECLARE_SERIAL(CBBoxNC)

 public:
  CBBoxNC() = default;
  CBBoxNC(const CBBoxNC&) = default;
  CBBoxNC& operator=(const CBBoxNC&) = default;

  void Set(int x1, int y1, int x2, int y2);
  void Serialize(CArchive& ar) override;
  int GetObjectType() const override { return DRAWOBJ_BBOX; }
  int GetMaxPoints() const override { return 2; }
  void Draw(CDraw&, int) const override {}
  BOOL OnObject(CDC*, int, int, int) const override { return FALSE; }
  BOOL IsEqual(const CDrawObject& other) const override;
  void CopyFrom(const CDrawObject& other) override;

  int GetValue() const { return m_value; }

 private:
  int m_value = 50;
};
