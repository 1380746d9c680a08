/*
 * Handles an open chain of points that starts empty or takes over another draw object. While the
 * context is batching, drawing hands over a copy; otherwise the base paints at once.
 */
#include "model/VlPolyline.h"

#include "model/VlPrimitive.h"
#include "view/draw/SchemaDraw.h"

IMPLEMENT_SERIAL(CVlPolyline, CPolyLine, VERSIONABLE_SCHEMA | vl_primitive::kSchema)

// No points until the user places them.
CVlPolyline::CVlPolyline() = default;

CVlPolyline::CVlPolyline(const CDrawObject& other) {
  Init(other);
}

void CVlPolyline::Serialize(CArchive& ar) {
  vl_primitive::SerializeBaseTag(ar, RUNTIME_CLASS(CPolyLine));
  CPolyLine::Serialize(ar);
}

void CVlPolyline::Draw(CDraw& draw, int selState, const CPoint& before, const CPoint& after,
                       int code) const {
  CVlPolyline copy(*this);
  copy.TransformObject(before, after, code);
  copy.Draw(draw, selState);
}

void CVlPolyline::Draw(CDraw& draw, int selState) const {
  // There is no fill test here, unlike in the closed shapes: an open line is collected whenever
  // the context is batching.
  if (CSchemaDraw* batch = vl_primitive::BatchingContext(draw)) {
    vl_primitive::AddToBatch(*batch, std::make_unique<CPolyLine>(*this));
    return;
  }
  CPolyLine::Draw(draw, selState);
}

BOOL CVlPolyline::ValidObject() const {
  // A polyline without points is valid too, so code that reads points must check the count itself.
  return TRUE;
}

void CVlPolyline::TransformObject(const CPoint& before, const CPoint& after, int code) {
  vl_primitive::Transform(*this, before, after, code, false);
}
