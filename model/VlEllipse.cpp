/*
 * Draws an ellipse either at once or by handing a copy to the batch of the design's draw context,
 * and moves it through the shared transform. The transformed Draw changes a copy and then follows
 * the plain one, so the object itself stays as it was.
 */
#include "model/VlEllipse.h"

#include "model/VlPrimitive.h"
#include "view/draw/SchemaDraw.h"

IMPLEMENT_SERIAL(CVlEllipse, CEllipse, VERSIONABLE_SCHEMA | vl_primitive::kSchema)

CVlEllipse::CVlEllipse() {
  Set(0, 0, 1, 1);
}

CVlEllipse::CVlEllipse(const CDrawObject& other) {
  Init(other);
}

void CVlEllipse::Serialize(CArchive& ar) {
  vl_primitive::SerializeBaseTag(ar, RUNTIME_CLASS(CEllipse));
  CEllipse::Serialize(ar);
}

void CVlEllipse::Draw(CDraw& draw, int selState, const CPoint& before, const CPoint& after,
                      int code) const {
  CVlEllipse copy(*this);
  copy.TransformObject(before, after, code);
  copy.Draw(draw, selState);
}

void CVlEllipse::Draw(CDraw& draw, int selState) const {
  // The batch is opened with pen data and no brush, so a filled ellipse goes straight to the
  // base's drawing.
  if (!GetFillState()) {
    if (CSchemaDraw* batch = vl_primitive::BatchingContext(draw)) {
      vl_primitive::AddToBatch(*batch, std::make_unique<CEllipse>(*this));
      return;
    }
  }
  CEllipse::Draw(draw, selState);
}

BOOL CVlEllipse::ValidObject() const {
  return GetPointCount() == 4;
}

void CVlEllipse::TransformObject(const CPoint& before, const CPoint& after, int code) {
  vl_primitive::Transform(*this, before, after, code, false);
}
