// What the archivable drawing primitives (CVlLine ... CVlEllipse) share:
// transforms by orientation code, batched drawing on the design's draw
// context, and the archive layout "base class tag, then the base's data".
#pragma once

#include <memory>

#include "model/ClassTag.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Geometry.h"
#include "platform/qsdraw/DrawObject.h"

class CDraw;
class CSchemaDraw;

namespace vl_primitive {

// The schema every primitive class record carries.
constexpr UINT kSchema = 530;

// Add before to every point, turn by code, add after; with swapEnds (arcs
// and pies) points 0 and 1 exchange for the mirrored codes 4 to 7, which
// reverse the sense of turning.
void Transform(CDrawObject& primitive, const CPoint& before, const CPoint& after, int code,
               bool swapEnds);

// Writes or reads the base class's tag, ahead of the base's data. The
// primitive adds no data, so its own schema is only taken off the archive;
// the base's stored schema is handed on to the base's Serialize.
// Inline: every text and primitive read takes one.
inline void SerializeBaseTag(CArchive& ar, const CRuntimeClass* baseClass) {
  if (ar.IsStoring()) {
    SerializeClassTag(ar, baseClass);
    return;
  }
  ar.GetObjectSchema();
  ar.SetObjectSchema(SerializeClassTag(ar, baseClass));
}

// The design's draw context when it is collecting batches, else null.
CSchemaDraw* BatchingContext(CDraw& draw);

// Opens the batch of the copy's pen, the raster operation of the context's
// attribute DC and the colour of id 0, and hands the copy to it.
void AddToBatch(CSchemaDraw& draw, std::unique_ptr<CDrawObject> copy);

}  // namespace vl_primitive
