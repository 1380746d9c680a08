// Undo and redo, delete, copy, cut, paste, move and drag of the selection,
// their context-menu variants, and the start of a floating placement.
#include <memory>

#include "app/services/ShellServices.h"
#include "app/settings/TraceLog.h"
#include "document/PardoDoc.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/VlText.h"
#include "platform/qsgen/UndoStorArray.h"
#include "platform/ui/Clipboard.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/NetNumberList.h"
#include "sheet/Sheet.h"
#include "view/PardoView.h"
#include "view/ViewFrame.h"

namespace {

void WriteTrace(const char* text) {
  CTraceLog& trace = Shell().TraceLog();
  if (trace.IsOpen()) trace.Write("%s", text);
}

// Half away from zero onto the grid.
int RoundToGrid(int c, int g) {
  // A grid of zero would divide by zero and a negative one has no meaning, so the value passes
  // unchanged.
  if (g <= 0) return c;
  // Integer division cuts toward zero, so negative values need the half step subtracted: with g
  // 10, 14 gives 10, 15 gives 20 and -15 gives -20.
  return c >= 0 ? (c + g / 2) / g * g : (c - g / 2) / g * g;
}

// Texts of these kinds belong to their owner: Delete only hides them.
bool IsHideOnlyKind(SHORT kind) {
  return kind == QS_TEXT_NAME || kind == QS_TEXT_PINNUM || kind == QS_DEVICE ||
         kind == QS_PKGTYPE || kind == QS_VALUE;
}

bool IsSheetSymbol(const CSchemaPart* object) {
  // This test must come first, because the cast below holds only for symbol parts.
  if (object->GetType() != QS_TYPE_SYMBOLPART) return false;
  const CSymbol* symbol = static_cast<const CSymbolPart*>(object)->GetOwner();
  return symbol != nullptr && symbol->GetType() == QS_TYPE_SHEET;
}

}  // namespace

// --- Undo and redo ---

void CPardoView::OnEditUndo() {
  if (m_pSheet == nullptr) return;
  // A floating move or drag is put back by ending it; that alone is the
  // undo the user asked for.
  const BYTE drawMode = m_nDrawMode == kDrawAutoScroll ? m_nSavedDrawMode : m_nDrawMode;
  // Auto scroll parks the real mode in m_nSavedDrawMode, so a lift is recognised during a scroll
  // too. Both values are read before EndAction can change them.
  const bool liftPutBack = drawMode == kDrawFloating && (m_nAction == kActMove || m_nAction == kActDrag);
  EndAction(TRUE);
  m_autoWire.ClearRequests();
  DeselectAllObjects();
  DeselectAllTexts();
  ResetFeedbackLists(FALSE);
  if (liftPutBack) return;
  WriteTrace("\n*Undo last action");
  m_pSheet->Undo(TRUE);
  InvalidatePendingRects();
}

void CPardoView::OnEditRedo() {
  if (m_pSheet == nullptr) return;
  EndAction(TRUE);
  m_autoWire.ClearRequests();
  DeselectAllObjects();
  DeselectAllTexts();
  ResetFeedbackLists(FALSE);
  WriteTrace("\n*Redo last undo");
  m_pSheet->Redo();
  InvalidatePendingRects();
}

void CPardoView::OnUpdateEditUndo(CCmdUI* ui) {
  ui->Enable(m_pSheet != nullptr && m_pSheet->GetStore().CanUndo());
}

void CPardoView::OnUpdateEditRedo(CCmdUI* ui) {
  ui->Enable(m_pSheet != nullptr && m_pSheet->GetStore().CanRedo());
}

// --- Delete, copy, cut ---

void CPardoView::OnEditDelete() {
  if (m_pSheet == nullptr || !CheckShapeEdit()) return;
  ResetEditMode();
  WriteTrace("\n*Start delete action");
  CPardoDoc* doc = GetDocument();
  CObArray objects, texts;
  m_pSheet->GetSelection(&objects, &texts);
  // One question covers the whole selection, and it comes before the first removal, so answering
  // No leaves the objects and texts in place.
  for (INT_PTR i = 0; i < objects.GetSize(); ++i) {
    if (!IsSheetSymbol(static_cast<CSchemaPart*>(objects.GetAt(i)))) continue;
    if (Shell().MessageBox(VlLookupString(IDS_REMOVE_SHEET_SYMBOL), MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    break;
  }
  // An embedded item would be deleted here, before the objects; the view
  // never selects one (m_pSelectedItem stays null), so there is none yet.
  CNetNumberList* dirty = doc != nullptr ? doc->GetDirtyNets() : nullptr;
  // The list starts empty so that it gathers just the nets touched by this delete; dirty stays
  // null without a document.
  if (dirty != nullptr) dirty->RemoveAll();
  if (objects.GetSize() > 0) {
    m_pSheet->SetTransactionHandle(-2);
    for (INT_PTR i = 0; i < objects.GetSize(); ++i) {
      auto* object = static_cast<CSchemaPart*>(objects.GetAt(i));
      // The rectangle is taken while the object is still on the sheet; after RemoveObject it may
      // no longer be readable.
      InvalidateObjectRect(object->GetBoundingRect().GetRect());
      m_pSheet->RemoveObject(object, dirty);
    }
    m_pSheet->SetModified(TRUE);
    if (doc != nullptr) doc->UpdateNets(TRUE);
  }
  if (texts.GetSize() > 0) {
    m_pSheet->SetTransactionHandle(-2);
    for (INT_PTR i = 0; i < texts.GetSize(); ++i) {
      auto* text = static_cast<CVlText*>(texts.GetAt(i));
      CSchemaPart* ownerObject = text->GetOwnerObject();
      CSchemaAttributePart* owner = text->GetOwner();
      // A text without an owner is an object of the sheet itself and is removed like one; the rest
      // are attributes of their owner.
      if (ownerObject == nullptr || owner == nullptr) {
        InvalidateObjectRect(text->GetBoundingRect().GetRect());
        m_pSheet->RemoveObject(text, dirty);
        m_pSheet->SetModified(TRUE);
        continue;
      }
      // The undo copy has to be made before the text is hidden or removed, or it would hold the
      // changed state.
      m_pSheet->ChangeObject(ownerObject->CreateUndoCopy(), ownerObject);
      InvalidateObjectRect(text->GetBoundingRect().GetRect());
      const SHORT kind = text->GetTextType();
      // Losing a net name can affect the nets at the owner's connections, so they are marked;
      // AddUnique lists a shared net once.
      if ((kind == QS_NETNAME || kind == QS_SHEETNETNAME) && dirty != nullptr)
        for (int k = 0; k < owner->GetConnectionCount(); ++k)
          if (CConnection* point = owner->GetConnection(k); point && point->GetNet())
            dirty->AddUnique(point->GetNet());
      if (IsHideOnlyKind(kind)) {
        if (text->GetDisplayMode() == 0) continue;
        text->SetDisplayMode(0);
      } else if (!owner->RemoveAttribute(text)) {
        continue;
      }
      m_pSheet->SetModified(TRUE);
    }
    if (doc != nullptr) {
      doc->RebuildLabelIndex();
      doc->UpdateNets(TRUE);
    }
  }
  ResetFeedbackLists(HasSelection());
  Invalidate(FALSE);
}

// Callers check m_pSheet first. The selection goes to the store and from there to the clipboard,
// so the order of the two calls matters.
void CPardoView::CopySelection() {
  CObArray objects, texts;
  m_pSheet->GetSelection(&objects, &texts);
  m_pSheet->CopySelectionToStore(&objects, &texts, FALSE);
  m_pSheet->CopyToClipboard();
}

void CPardoView::OnEditCopy() {
  if (m_pSheet == nullptr) return;
  WriteTrace("\n*Start copy");
  CopySelection();
}

void CPardoView::OnEditCut() {
  if (m_pSheet == nullptr) return;
  // The copy comes first because the delete takes the selected objects away. If the user declines
  // to remove a sheet symbol, the copy stays on the clipboard and the selection stays on the
  // sheet.
  CopySelection();
  WriteTrace("\n*Start cut action");
  OnEditDelete();
}

void CPardoView::OnUpdateHasSelection(CCmdUI* ui) { ui->Enable(m_pSheet != nullptr && m_bHasSelection); }

void CPardoView::OnUpdateEditDelete(CCmdUI* ui) {
  ui->Enable(m_pSheet != nullptr && (m_bHasSelection || m_pSelectedItem != nullptr));
}

// --- Paste, move, drag ---

void CPardoView::OnEditPaste() {
  if (m_pSheet == nullptr || !CheckShapeEdit()) return;
  EndAction(TRUE);
  DeselectAllObjects();
  DeselectAllTexts();
  if (m_pSheet->PasteFromClipboard() && m_pSheet->StorePaste(FALSE)) StartPlacing(TRUE);
  WriteTrace("\n*Start Paste");
}

void CPardoView::OnUpdateEditPaste(CCmdUI* ui) {
  const CLIPFORMAT format = CClipboardService::LookupFormat("Vorlant for windows");
  ui->Enable(m_pSheet != nullptr && format != 0 && Clipboard().IsFormatAvailable(format));
}

void CPardoView::StartMoveCommand(BOOL drag) {
  if (m_pSheet == nullptr || !HasSelection() || !CheckShapeEdit()) return;
  m_nAction = drag ? kActDrag : kActMove;
  PrepareMove(drag);
  m_bActionStarted = TRUE;
  CPoint grip;
  // Without a grip point the left and top of the selection bounds serve as the anchor, rounded to
  // the grid: with grid 10, (37,52) becomes (40,50).
  if (!FindGripPoint(grip)) {
    CRect bounds;
    GetSelectionBounds(bounds);
    const int g = m_pSheet->GetGrid();
    grip = CPoint(RoundToGrid(bounds.left, g), RoundToGrid(bounds.top, g));
  }
  m_ptAnchor = grip;
  // The selection now follows the pointer without a held button; the release of the next click
  // puts it down in OnLButtonUp.
  m_nDrawMode = kDrawFloating;
  SetFeedbackBits(kFbBand | kFbGhost | kFbPlacement, TRUE);
  WriteTrace(drag ? "\n*Start drag" : "\n*Start move");
}

void CPardoView::OnEditMove() { StartMoveCommand(FALSE); }
void CPardoView::OnEditDrag() { StartMoveCommand(TRUE); }

void CPardoView::SelectContextObject() {
  // The pointer was stored when the menu opened, so the sheet must still contain the object before
  // it is touched.
  if (m_pContextObject == nullptr || m_pSheet == nullptr ||
      !m_pSheet->ContainsObject(m_pContextObject))
    return;
  m_pContextObject->SetState(1, nullptr, FALSE);
}

void CPardoView::OnContextCopy() {
  SelectContextObject();
  OnEditCopy();
}
void CPardoView::OnContextCut() {
  SelectContextObject();
  OnEditCut();
}
void CPardoView::OnContextDelete() {
  SelectContextObject();
  OnEditDelete();
}
void CPardoView::OnContextMove() {
  SelectContextObject();
  // The feedback lists must know the object just selected before the move starts; copy and delete
  // read the selection from the sheet instead.
  ResetFeedbackLists(TRUE);
  OnEditMove();
}
void CPardoView::OnContextDrag() {
  SelectContextObject();
  ResetFeedbackLists(TRUE);
  OnEditDrag();
}

// --- Floating placement ---

void CPardoView::StartPlacing(BOOL newObjects) {
  if (m_pSheet == nullptr) return;
  const int g = m_pSheet->GetGrid();
  ViewFrame().SetAutoSaveAllowed(FALSE);
  ResetFeedbackLists(HasSelection());
  m_nDrawMode = kDrawFloating;
  // This choice decides whether the next click ends in PlaceSelection or PlaceAttribute, both
  // called from ClickActionStep.
  m_nAction = newObjects ? kActPlace : kActPlaceAttribute;
  m_bActionStarted = TRUE;
  CPoint grip;
  if (!FindGripPoint(grip)) {
    CRect bounds;
    GetSelectionBounds(bounds);
    grip = CPoint(RoundToGrid(bounds.left, g), RoundToGrid(bounds.top, g));
  }
  m_ptAnchor = grip;
  SetFeedbackBits(kFbBand | kFbGhost | kFbPlacement, TRUE);
}
