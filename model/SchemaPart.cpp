/*
 * Replays undo records on a design object and answers much of the remaining protocol with neutral
 * defaults such as zero, null or no action. The replay is final and works through virtual calls,
 * so a derived class takes part in undo by overriding removal, swapping and area collection. The
 * copies for undo and for pasting both come from Clone.
 */
#include "model/SchemaPart.h"

#include "document/PardoDoc.h"
#include "model/CloningScope.h"
#include "sheet/Sheet.h"

IMPLEMENT_SERIAL(CSchemaPart, CUndoableObject, VERSIONABLE_SCHEMA | CSchemaPart::kSchema)

void CSchemaPart::UndoAction(BYTE kind, CPtrArray* areas, CObject* sheet, CUndoableObject* other) {
  // A null or non-sheet object gives a null target; the replay still runs, and the overrides
  // receive that null.
  CSheet* target = dynamic_cast<CSheet*>(sheet);
  switch (kind) {
    case undoTakeOut: {
      CPardoDoc* document = target ? target->GetDocument() : nullptr;
      RemoveFromSheet(target, document ? document->m_pDirtyNets : nullptr);
      break;
    }
    case undoPutBack:
      AddToSheet(target, TRUE);
      break;
    case undoSwap:
      // The old place needs repainting as well as the new one.
      CollectScreenAreas(areas);
      // Areas are gathered before this swap and again after the switch, so a move leaves both the
      // old and the new rectangle in the array. If the stored copy is null or no CSchemaPart, the
      // contents stay as they are.
      if (auto* copy = dynamic_cast<CSchemaPart*>(other)) SwapContents(copy, target);
      break;
    default:
      break;
  }
  CollectScreenAreas(areas);
  SetState(stateNone, nullptr, FALSE);
}

BYTE CSchemaPart::GetType() const {
  return QS_TYPE_PLAIN;
}

BYTE CSchemaPart::GetPopupMenu() const {
  return QS_MENU_INSHEET;
}

void CSchemaPart::TransformObject(const CPoint&, const CPoint&, int) {}

void CSchemaPart::InverseTransformObject(const CPoint&, const CPoint&, int) {}

// Both reference arguments are left untouched, so a caller must set them beforehand.
void CSchemaPart::GetPosition(CPoint&, int&) const {}

void CSchemaPart::DrawTransformed(CSchemaDraw*, const CPoint&, const CPoint&, int, int) const {}

void CSchemaPart::Draw(CSchemaDraw*, int) const {}

void CSchemaPart::MarkOnRouteGrid(CRouteGrid*) const {}

void CSchemaPart::ClearFromRouteGrid(CRouteGrid*) const {}

void CSchemaPart::InvalidateScreenArea(CWnd*) const {}

void CSchemaPart::CollectScreenAreas(CPtrArray*) const {}

void CSchemaPart::AddPropertyPages(CPropertySheet*, CPardoView*, int, int) {}

BOOL CSchemaPart::ApplyPropertyPages() {
  return TRUE;
}

BOOL CSchemaPart::PropertiesChanged() {
  return FALSE;
}

void CSchemaPart::ClosePropertyPages() {}

CString CSchemaPart::GetPropertiesCaption() const {
  return CString();
}

CVlRect CSchemaPart::GetBoundingRect() const {
  return CVlRect(0, 0, 0, 0);
}

void CSchemaPart::SetState(int state, CSchemaDraw* draw, BOOL) {
  if (state != m_nState && draw != nullptr) {
    // The mark is drawn in XOR: once to take it off, once to put it on.
    Draw(draw, 0);
    // The state has to change between the two draws, because Draw decides from it whether to paint
    // the mark. Going from 0 to 1, the first call paints no mark and the second adds it.
    m_nState = state;
    Draw(draw, 0);
    return;
  }
  m_nState = state;
}

void CSchemaPart::SetParentSheet(CSheet*) {}

int CSchemaPart::RemoveFromSheet(CSheet*, CNetNumberList*) {
  return 0;
}

void CSchemaPart::SwapContents(CSchemaPart*, CSheet*) {}

// A put-back without a sheet ends here with no effect. RemoveFromSheet has no matching default, so
// a class that is to be taken out again must override it.
void CSchemaPart::AddToSheet(CSheet* sheet, BOOL) {
  if (sheet != nullptr) sheet->AddObject(this);
}

CSchemaPart* CSchemaPart::Clone() const {
  // The scope restores the flag and, when this is the outermost clone,
  // deletes what was parked meanwhile, also when reading fails.
  CCloningScope cloning;
  // The archive does not carry m_nState, so the copy of a selected object starts at stateNone.
  return static_cast<CSchemaPart*>(CObjectEx::Clone());
}

CSchemaPart* CSchemaPart::CreateUndoCopy() const {
  return Clone();
}

CSchemaPart* CSchemaPart::Duplicate() const {
  return Clone();
}

BOOL CSchemaPart::HitTest(int, int) const {
  return FALSE;
}

BOOL CSchemaPart::ObjectInRect(CRect) const {
  return FALSE;
}

void CSchemaPart::DetachConnectionsForRoute(CAutoWire*, CNetNumberList*) {}

int CSchemaPart::DetachConnections(CNetNumberList*, BOOL) {
  return 0;
}

int CSchemaPart::GetConnectionCount() const {
  return 0;
}

CConnection* CSchemaPart::GetConnection(int) const {
  return nullptr;
}

// A class without its own override counts as unchanged, whatever its contents.
BOOL CSchemaPart::IsDifferent(const CSchemaPart*) const {
  return FALSE;
}

BOOL CSchemaPart::HasAttributeList() const {
  return FALSE;
}

CSchemaPart* CSchemaPart::GetOwnerPart() {
  return this;
}

void CSchemaPart::RepairConnections(CSheet*) {}

CString CSchemaPart::GetDescription() const {
  return CString("Invalid part");
}
