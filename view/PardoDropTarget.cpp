/*
 * Translates an OLE drag into the view's own placement. Entering hands the data to the view, each
 * move is replayed as a mouse move, and a drop becomes a left click at that point. Leaving the
 * window or a refused drop cancels the placement through EndAction. The Shift and Ctrl keys choose
 * between copy and move.
 */
#include "view/PardoDropTarget.h"

#include "app/services/ShellServices.h"
#include "app/settings/Preferences.h"
#include "document/SheetDragData.h"
#include "platform/ui/Clipboard.h"
#include "sheet/Sheet.h"
#include "view/PardoView.h"

IMPLEMENT_DYNAMIC(CPardoDropTarget, COleDropTarget)

BOOL CPardoDropTarget::IsOffered(const COleDataObject* data) {
  if (data == nullptr) return FALSE;
  return data->IsDataAvailable(CClipboardService::RegisterFormat(kSheetDragFormat)) ||
         data->IsDataAvailable(CClipboardService::RegisterFormat(kPlainDragFormat));
}

BOOL CPardoDropTarget::IsMoveRefused(const CSheet* viewSheet, const CSheet* dragged) {
  // With either sheet unknown there is nothing to refuse.
  if (viewSheet == nullptr || dragged == nullptr) return FALSE;
  if (viewSheet->IsInSameHierarchy(dragged)) return TRUE;
  for (const CSheet* s = viewSheet; s != nullptr; s = s->GetParentSheet())
    if (s == dragged) return TRUE;
  return FALSE;
}

DROPEFFECT CPardoDropTarget::EffectFor(CPardoView* view, const COleDataObject* data, DWORD keys) {
  // Ctrl wins over Shift, so both together still copy.
  if (!(keys & MK_SHIFT) || (keys & MK_CONTROL)) return DROPEFFECT_COPY;
  return IsMoveRefused(view->GetSheet(), CPardoView::DraggedSheetOf(data)) ? DROPEFFECT_NONE
                                                                           : DROPEFFECT_MOVE;
}

DROPEFFECT CPardoDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                         CPoint) {
  auto* view = dynamic_cast<CPardoView*>(pWnd);
  if (view == nullptr || !IsOffered(pDataObject)) return DROPEFFECT_NONE;
  // The data is handed over once per entry; OnDragOver only moves what floats.
  view->DropData(pDataObject);
  return EffectFor(view, pDataObject, dwKeyState);
}

DROPEFFECT CPardoDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                        CPoint point) {
  auto* view = dynamic_cast<CPardoView*>(pWnd);
  if (view == nullptr || !IsOffered(pDataObject)) return DROPEFFECT_NONE;
  // The floating copy follows the pointer with the full cross hair,
  // whatever cursor the user chose.
  CPreferences& prefs = Shell().Preferences();
  const BYTE saved = prefs.CursorMode;
  prefs.CursorMode = 3;
  // SendMessage returns after the move is handled, so the borrowed cursor mode is in force during
  // it; a posted message would find the user's mode back.
  view->SendMessage(WM_MOUSEMOVE, dwKeyState & (MK_SHIFT | MK_CONTROL),
                    MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
  prefs.CursorMode = saved;
  CRect inner;
  view->GetClientRect(&inner);
  inner.DeflateRect(kBorder, kBorder);
  // The move has been sent already, so the copy keeps following the pointer in the border where a
  // drop is refused.
  if (!inner.PtInRect(point)) return DROPEFFECT_NONE;
  return EffectFor(view, pDataObject, dwKeyState);
}

void CPardoDropTarget::OnDragLeave(CWnd* pWnd) {
  // As the placement's cancel: the floating copy goes.
  if (auto* view = dynamic_cast<CPardoView*>(pWnd)) view->EndAction(TRUE);
}

BOOL CPardoDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) {
  auto* view = dynamic_cast<CPardoView*>(pWnd);
  if (view == nullptr) return FALSE;
  // A move is checked once more against the effect the drop arrives with; a copy skips this test.
  const bool refused =
      (dropEffect & DROPEFFECT_MOVE) && IsMoveRefused(view->GetSheet(), CPardoView::DraggedSheetOf(pDataObject));
  if (refused || !IsOffered(pDataObject)) {
    // Nothing may stay floating for the next click.
    OnDragLeave(pWnd);
    return FALSE;
  }
  view->SimulateLButtonDown(0, point.x, point.y);
  return TRUE;
}
