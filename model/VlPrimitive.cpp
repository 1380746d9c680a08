/*
 * Moves and turns primitives in place and queues copies for batched drawing. A primitive first
 * asks BatchingContext whether its context is collecting, and only with a non-null answer hands a
 * copy to AddToBatch.
 */
#include "model/VlPrimitive.h"

#include <utility>

#include "model/ClassTag.h"
#include "model/Orientation.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiTypes.h"
#include "view/draw/SchemaDraw.h"

namespace vl_primitive {

void Transform(CDrawObject& primitive, const CPoint& before, const CPoint& after, int code,
               bool swapEnds) {
  const int count = primitive.GetPointCount();
  for (int i = 0; i < count; ++i) {
    CDrawPoint& p = primitive.GetPoint(i);
    p = TransformPoint(p.x + before.x, p.y + before.y, code);
  }
  if (swapEnds && (code & kOrientationMirror) && count >= 2)
    std::swap(primitive.GetPoint(0), primitive.GetPoint(1));
  OffsetDrawObject(primitive, after.x, after.y);
}

CSchemaDraw* BatchingContext(CDraw& draw) {
  auto* context = dynamic_cast<CSchemaDraw*>(&draw);
  return context != nullptr && context->m_bBatching ? context : nullptr;
}

void AddToBatch(CSchemaDraw& draw, std::unique_ptr<CDrawObject> copy) {
  const CDC* dc = draw.GetDC();
  // Without a DC the pen is taken to overwrite, and without a setting the background is 0, which
  // is black.
  const int rop2 = dc != nullptr ? dc->GetROP2() : R2_COPYPEN;
  const CDrawSetting* setting = draw.GetDrawSetting();
  const COLORREF background = setting != nullptr ? setting->GetColorByID(0) : 0;
  // Must come before the move below: the pen is read through copy, which is null afterwards.
  draw.BeginBatch(copy->GetPenStyle(), copy->GetLineWidth(), copy->GetLineColor(), rop2,
                  background);
  draw.AddToBatch(std::move(copy));
}

}  // namespace vl_primitive
