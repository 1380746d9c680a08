// The view's side of the in-place text editor and of sheets dropped on it.
#include <vector>

#include "document/SheetDragData.h"
#include "model/SymbolPart.h"
#include "model/VlText.h"
#include "platform/gdi/ClientDC.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/OleDataObject.h"
#include "sheet/Sheet.h"
#include "view/PardoView.h"

// --- In-place editing ---

void CPardoView::EditTextInPlace(CVlText* text) {
  if (text == nullptr || m_pSheet == nullptr) return;
  // A second edit ends the first.
  if (!m_inPlaceEdit.Finish(TRUE)) return;
  CClientDC dc(this);
  OnPrepareDC(&dc);
  m_inPlaceEdit.Attach(text);
  UpdateFeedbackVisibility(FALSE);
  m_inPlaceEdit.Create(this, &dc);
}

// --- Dropped data ---

CSheet* CPardoView::DraggedSheetOf(const COleDataObject* data) {
  if (data == nullptr) return nullptr;
  std::vector<BYTE> bytes;
  if (!data->GetData(CClipboardService::RegisterFormat(kSheetDragFormat), bytes)) return nullptr;
  return DecodeSheetDrag(bytes);
}

BOOL CPardoView::DropData(COleDataObject* data) {
  if (data == nullptr || m_pSheet == nullptr || !CheckShapeEdit()) return FALSE;
  EndAction(TRUE);
  DeselectAllObjects();
  DeselectAllTexts();
  BOOL floating = FALSE;
  // The plain drag format carries nothing to place.
  if (CSheet* sheet = DraggedSheetOf(data)) {
    if (CSymbolPart* block = sheet->GetSheetSymbolPart()) {
      CObArray objects, texts;
      objects.Add(block);
      m_pSheet->CopySelectionToStoreFrom(&objects, &texts, sheet->GetDocument(), sheet->GetParentSheet(),
                                         TRUE);
      floating = m_pSheet->StorePaste(TRUE) != 0;
    }
  }
  if (floating) StartPlacing(TRUE);
  return floating;
}
