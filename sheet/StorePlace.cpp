// The store's drop goes through the sheet, which owns the placement.
#include "sheet/Sheet.h"
#include "sheet/StoreObject.h"

int CStoreObject::Place(CSheet* sheet, const CPoint& before, const CPoint& after, int orientation,
                        BOOL rebuild, BOOL check) {
  if (sheet == nullptr || sheet->GetSelectionStore() != this) return 0;
  return sheet->PlaceStore(before, after, orientation, rebuild, check);
}
