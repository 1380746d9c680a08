// An owner-drawn button that fits design objects into its area (scale 6 to
// 1500 percent) and draws them, with drawing-module primitives on top,
// through the draw context. The objects belong to whoever shows them; the
// button only refers to them.
#pragma once

#include "model/VlRect.h"
#include "platform/mfc/Arrays.h"
#include "platform/ui/Controls.h"

class CDC;

class CSymbolPreviewBase : public CButton {
  DECLARE_DYNAMIC(CSymbolPreviewBase)

 public:
  CSymbolPreviewBase() = default;
  ~CSymbolPreviewBase() override = default;

  // Both replace the list by the array's pointers.
  virtual void SetObjects(const CObArray& objects);
  virtual void SetDrawObjects(const CObArray& drawObjects);
  // Maps the DC so that the objects' box is centred in width x height
  // pixels; nothing without objects.
  virtual void PrepareDC(CDC* dc, int width, int height);
  // Percent (100 = true size) fitting the box into width x height pixels.
  virtual int ComputeScale(int x1, int y1, int x2, int y2, CDC* dc, int width, int height);
  // The union of the objects' bounding boxes; inverted (max, min) when
  // there are none.
  virtual CVlRect GetObjectsRect();

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void PreSubclassWindow() override;

  const CObArray& GetObjects() const { return m_objects; }
  const CObArray& GetDrawObjects() const { return m_drawObjects; }

 protected:
  BOOL OnEraseBkgnd(CDC* pDC);
  // The normalised objects' box; FALSE when it is empty of objects (an
  // inverted box would overflow any clip made from it).
  BOOL ObjectsBox(CVlRect& box);
  DECLARE_MESSAGE_MAP()

  CObArray m_drawObjects;  // CDrawObject*, not owned
  CObArray m_objects;      // CSchemaPart*, not owned
};

// Colour id 0 ("Background") of the application's colour table.
COLORREF PreviewBackgroundColor();
