/*
 * Draws a pie directly when filled and through the context's batch otherwise. Drawing it at
 * another place or orientation transforms a temporary copy and leaves the pie unchanged.
 */
#include "model/VlPie.h"

#include "model/VlPrimitive.h"
#include "view/draw/SchemaDraw.h"

IMPLEMENT_SERIAL(CVlPie, CPie, VERSIONABLE_SCHEMA | vl_primitive::kSchema)

CVlPie::CVlPie() {
  Set(0, 0, 1, 1, 2, 2);
}

CVlPie::CVlPie(const CDrawObject& other) {
  Init(other);
}

void CVlPie::Serialize(CArchive& ar) {
  vl_primitive::SerializeBaseTag(ar, RUNTIME_CLASS(CPie));
  CPie::Serialize(ar);
}

void CVlPie::Draw(CDraw& draw, int selState, const CPoint& before, const CPoint& after,
                  int code) const {
  CVlPie copy(*this);
  copy.TransformObject(before, after, code);
  copy.Draw(draw, selState);
}

void CVlPie::Draw(CDraw& draw, int selState) const {
  if (!GetFillState()) {
    if (CSchemaDraw* batch = vl_primitive::BatchingContext(draw)) {
      vl_primitive::AddToBatch(*batch, std::make_unique<CPie>(*this));
      return;
    }
  }
  CPie::Draw(draw, selState);
}

BOOL CVlPie::ValidObject() const {
  return GetPointCount() == 3;
}

void CVlPie::TransformObject(const CPoint& before, const CPoint& after, int code) {
  // The final true asks for the end swap: code 5 mirrors, so points 0 and 1 change places, while
  // code 1 only turns and keeps them.
  vl_primitive::Transform(*this, before, after, code, true);
}
