// A remark rectangle: four corners, corner 0 opposite corner 2.
#pragma once

#include "model/VlRect.h"
#include "sheet/SheetLine.h"

class CSheetRect : public CRemarkGraphic {
  DECLARE_SERIAL(CSheetRect)

 public:
  // All four corners at (0, 0), the default pen, not filled.
  CSheetRect();
  // Corners, pen and fill of the rectangle the user drew.
  explicit CSheetRect(const CVlRect& rect);

  BYTE GetType() const override { return QS_TYPE_SHEETRECT; }
  BYTE GetPopupMenu() const override { return QS_MENU_RECT; }
  CString GetPropertiesCaption() const override;
  // One box per edge rather than the whole area: a large frame does not
  // repaint everything inside it.
  void CollectScreenAreas(CPtrArray* areas) const override;

  CDrawObject& Primitive() override { return m_rect; }
  const CDrawObject& Primitive() const override { return m_rect; }
  CVlRect& GetRect() { return m_rect; }
  const CVlRect& GetRect() const { return m_rect; }

 protected:
  int GetDescriptionPointCount() const override { return 4; }
  const char* GetDescriptionPrefix() const override { return "Remark rect -> Coor :"; }
  void FinishInverseTransform(int code) override;

 private:
  CVlRect m_rect;
};
