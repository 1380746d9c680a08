// A pie: an arc (see CArc) closed through its centre, filled or not. A full
// circle has no radials.
#pragma once

#include "platform/qsdraw/Arc.h"

class CPie : public CArc {
  DECLARE_SERIAL(CPie)

 public:
  CPie() = default;
  CPie(const CPie&) = default;
  CPie& operator=(const CPie&) = default;

  void Serialize(CArchive& ar) override;
  int GetObjectType() const override { return DRAWOBJ_PIE; }
  BOOL IsEqual(const CDrawObject& other) const override;
  void CopyFrom(const CDrawObject& other) override;

  virtual void SetFillColor(COLORREF color) { m_fill.color = color; }
  virtual COLORREF GetFillColor() const { return m_fill.color; }
  virtual void SetFillState(BOOL filled) { m_fill.state = filled ? TRUE : FALSE; }
  virtual BOOL GetFillState() const { return m_fill.state; }

 protected:
  void GetOutline(std::vector<POINT>& outline, BOOL& closed) const override;
  BOOL GetFillForDraw(COLORREF& color) const override;

 private:
  CDrawFill m_fill;
};
