/*
 * Saves and loads the archive record of an embedded object in one Serialize, whose two branches
 * must keep the same field order and widths; the storage pointer and the writable flag stay out of
 * the record.
 */
#include "document/PardoCntrItem.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "platform/storage/ReadStorage.h"
#include "sheet/Sheet.h"

IMPLEMENT_SERIAL(CPardoCntrItem, CObject, CPardoCntrItem::kSchema)

CPardoCntrItem::CPardoCntrItem() = default;
CPardoCntrItem::~CPardoCntrItem() = default;

void CPardoCntrItem::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_itemNumber;
    ar.WriteObject(m_pSheet);
    ar << static_cast<LONG>(m_rect.left) << static_cast<LONG>(m_rect.top)
       << static_cast<LONG>(m_rect.right) << static_cast<LONG>(m_rect.bottom);
    ar << m_aspect;
    return;
  }
  ar >> m_itemNumber;
  m_pSheet = static_cast<CSheet*>(ar.ReadReference(RUNTIME_CLASS(CSheet)));
  // LONG locals make the widths read match the casts in the storing branch.
  LONG left = 0, top = 0, right = 0, bottom = 0;
  ar >> left >> top >> right >> bottom;
  m_rect = CRect(left, top, right, bottom);
  ar >> m_aspect;
}
