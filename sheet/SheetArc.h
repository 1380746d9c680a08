// A remark arc or circle: points 0 and 1 its ends, point 2 its centre.
#pragma once

#include "model/VlArc.h"
#include "sheet/SheetLine.h"

class CSheetArc : public CRemarkGraphic {
  DECLARE_SERIAL(CSheetArc)

 public:
  // All three points at (0, 0), the default pen.
  CSheetArc();
  // Points and pen of the arc the user drew.
  explicit CSheetArc(const CVlArc& arc);

  BYTE GetType() const override { return QS_TYPE_SHEETARC; }
  BYTE GetPopupMenu() const override { return QS_MENU_ARC; }
  CString GetPropertiesCaption() const override;

  CDrawObject& Primitive() override { return m_arc; }
  const CDrawObject& Primitive() const override { return m_arc; }
  CVlArc& GetArc() { return m_arc; }
  const CVlArc& GetArc() const { return m_arc; }

 protected:
  int GetDescriptionPointCount() const override { return 3; }
  const char* GetDescriptionPrefix() const override { return "Remark Arc -> Coor :"; }
  // A mirror reverses the sense of turning: the ends exchange, as the
  // forward transform does, so that start and end keep their roles.
  void FinishInverseTransform(int code) override;

 private:
  CVlArc m_arc;
};
