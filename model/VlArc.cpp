/*
 * Draws an arc either directly through CArc or, when the context is batching, by handing the batch
 * a copy. Drawing at another place transforms a temporary copy first, so the arc itself keeps its
 * points.
 */
#include "model/VlArc.h"

#include "model/VlPrimitive.h"
#include "view/draw/SchemaDraw.h"

IMPLEMENT_SERIAL(CVlArc, CArc, VERSIONABLE_SCHEMA | vl_primitive::kSchema)

CVlArc::CVlArc() {
  Set(0, 0, 1, 1, 2, 2);
}

CVlArc::CVlArc(const CDrawObject& other) {
  Init(other);
}

void CVlArc::Serialize(CArchive& ar) {
  vl_primitive::SerializeBaseTag(ar, RUNTIME_CLASS(CArc));
  CArc::Serialize(ar);
}

void CVlArc::Draw(CDraw& draw, int selState, const CPoint& before, const CPoint& after,
                  int code) const {
  CVlArc copy(*this);
  copy.TransformObject(before, after, code);
  copy.Draw(draw, selState);
}

void CVlArc::Draw(CDraw& draw, int selState) const {
  if (CSchemaDraw* batch = vl_primitive::BatchingContext(draw)) {
    // The batch takes ownership of a plain CArc made from this arc's base part.
    vl_primitive::AddToBatch(*batch, std::make_unique<CArc>(*this));
    return;
  }
  CArc::Draw(draw, selState);
}

BOOL CVlArc::ValidObject() const {
  return GetPointCount() == 3;
}

void CVlArc::TransformObject(const CPoint& before, const CPoint& after, int code) {
  vl_primitive::Transform(*this, before, after, code, true);
}
