/*
 * Handles a polygon with an open number of points: it starts empty or takes over another draw
 * object. Unfilled outlines are collected as copies while the context is batching; filled ones go
 * to the base's own drawing.
 */
#include "model/VlPolygon.h"

#include "model/VlPrimitive.h"
#include "view/draw/SchemaDraw.h"

IMPLEMENT_SERIAL(CVlPolygon, CPolygon, VERSIONABLE_SCHEMA | vl_primitive::kSchema)

// No points until the user places them.
CVlPolygon::CVlPolygon() = default;

CVlPolygon::CVlPolygon(const CDrawObject& other) {
  Init(other);
}

void CVlPolygon::Serialize(CArchive& ar) {
  vl_primitive::SerializeBaseTag(ar, RUNTIME_CLASS(CPolygon));
  CPolygon::Serialize(ar);
}

void CVlPolygon::Draw(CDraw& draw, int selState, const CPoint& before, const CPoint& after,
                      int code) const {
  CVlPolygon copy(*this);
  copy.TransformObject(before, after, code);
  copy.Draw(draw, selState);
}

void CVlPolygon::Draw(CDraw& draw, int selState) const {
  if (!GetFillState()) {
    if (CSchemaDraw* batch = vl_primitive::BatchingContext(draw)) {
      vl_primitive::AddToBatch(*batch, std::make_unique<CPolygon>(*this));
      return;
    }
  }
  CPolygon::Draw(draw, selState);
}

BOOL CVlPolygon::ValidObject() const {
  // Any point count passes, also the zero of a newly made polygon, so validity is no proof that a
  // point 0 exists.
  return TRUE;
}

void CVlPolygon::TransformObject(const CPoint& before, const CPoint& after, int code) {
  vl_primitive::Transform(*this, before, after, code, false);
}
