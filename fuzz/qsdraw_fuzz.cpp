// Drawing primitives read from untrusted archive data: the first byte picks
// the kind, the rest is the primitive's own data. Whatever loads must answer
// its geometry, copy, and store and load back to an equal object.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "platform/qsdraw/Arc.h"
#include "platform/qsdraw/Ellipse.h"
#include "platform/qsdraw/Line.h"
#include "platform/qsdraw/Pie.h"
#include "platform/qsdraw/PolyLine.h"
#include "platform/qsdraw/Polygon.h"
#include "platform/qsdraw/Rectangle.h"
#include "platform/qsdraw/TwoPointObject.h"

namespace {

// Any byte picks a class by its remainder: 13 gives 5, a CPie. The same byte gives the same class
// again, which Exercise needs for a matching object to load into.
std::unique_ptr<CDrawObject> Make(uint8_t kind) {
  switch (kind % 8) {
    case 0:
      return std::make_unique<CLine>();
    case 1:
      return std::make_unique<CPolyLine>();
    case 2:
      return std::make_unique<CRectangle>();
    case 3:
      return std::make_unique<CEllipse>();
    case 4:
      return std::make_unique<CArc>();
    case 5:
      return std::make_unique<CPie>();
    case 6:
      return std::make_unique<CPolygon>();
    default:
      return std::make_unique<CTwoPointObject>();
  }
}

// Queries run on the loaded object and changes on its clone, so the stored and reloaded object is
// compared with what was loaded. A failed comparison traps, which the fuzzer reports as a crash.
void Exercise(CDrawObject& object, uint8_t kind) {
  const CRect box = object.GetBBoxObject(TRUE);
  object.OnObject(nullptr, box.left, box.top, 5);
  object.OnObject(nullptr, box.CenterPoint().x, box.CenterPoint().y, 0);
  object.ObjectInRect(box.left, box.top, box.right, box.bottom);
  object.OnControl(box.left, box.bottom, 3);
  std::unique_ptr<CDrawObject> copy = object.CloneOwned();
  if (!copy->IsEqual(object)) __builtin_trap();
  // The transforms add up on the same copy, codes 0 to 7 in turn.
  for (int code = 0; code < 8; ++code) copy->TransformObject(CPoint(1, -1), CPoint(-1, 1), code);
  copy->SnapToGridObject(25);
  copy->GetBBoxObject(FALSE);

  CMemFile file;
  {
    // The storing archive is closed and gone before the file is rewound and read.
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    ar.Close();
  }
  std::unique_ptr<CDrawObject> again = Make(kind);
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  again->Serialize(ar);
  if (!again->IsEqual(object)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::unique_ptr<CDrawObject> object = Make(data[0]);
  try {
    CMemFile file(data + 1, static_cast<UINT>(size - 1));
    CArchive ar(&file, CArchive::load);
    object->Serialize(ar);
  } catch (const CException&) {
    return 0;
  }
  // Outside the try block: once the data has loaded, an exception from here on is not caught and
  // ends the run as a failure.
  Exercise(*object, data[0]);
  return 0;
}
