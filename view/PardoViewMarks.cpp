// Transient marks the wire and bus actions draw in XOR, the snap text's
// pin details, the label drag that follows a wire step, and the highlight
// of the object an attribute being placed would go to.
#include "document/PardoDoc.h"
#include "model/SchemaAttributePart.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPin.h"
#include "model/VlRect.h"
#include "sheet/Connection.h"
#include "platform/gdi/ClientDC.h"
#include "sheet/Sheet.h"
#include "view/PardoView.h"
#include "view/draw/SchemaDraw.h"

void CPardoView::DrawStartMark(BYTE action, BYTE code) {
  if (m_pSheet == nullptr || GetSafeHwnd() == nullptr) return;
  // 3 asks for a bus-sized mark, 1 for a wire-sized one.
  int kind = 0;
  if (action == kActBus)
    kind = code == 1 ? 1 : (code == 2 || code == 3) ? 3 : 0;
  else if (code == 1 || code == 2)
    kind = 1;
  if (kind == 0) return;
  CClientDC dc(this);
  OnPrepareDC(&dc);
  CPardoDoc* doc = m_pSheet->GetDocument();
  CSchemaDrawScope scope(&dc, doc);
  scope.Draw().m_pActiveVariant = doc != nullptr ? doc->GetActiveVariant() : nullptr;
  scope.Draw().DrawJunction(m_ptAnchor, kind, TRUE);
}

void CPardoView::AppendSnapPinDetails(const CConnection* point, CString& text) {
  static const char* const kPinTypes[] = {"Input",         "Output",   "Open Collector",
                                          "Open Emittor",  "Bidirectional", "Tristate",
                                          "Passive",       "Power",    "Not Connected"};
  if (point == nullptr) return;
  for (int i = 0; i < point->GetObjectCount(); ++i) {
    CSchemaAttributePart* member = point->GetObject(i);
    if (member == nullptr || member->GetType() != QS_TYPE_SYMBOLPARTPIN) continue;
    const auto* partPin = static_cast<const CSymbolPartPin*>(member);
    const CSymbolPin* pin = partPin->GetSymbolPin();
    if (pin == nullptr) continue;
    text += ", Pin : " + pin->GetNumber();
    const CSymbolPart* part = partPin->GetPart();
    const CSymbol* symbol = part != nullptr ? part->GetOwner() : nullptr;
    if (symbol != nullptr && symbol->GetType() == QS_TYPE_SHEET) {
      text += " of sheet : " + static_cast<const CSheet*>(symbol)->GetName();
    } else {
      text += " of symbol : ";
      if (symbol != nullptr) {
        text += symbol->GetRefdes();
        if (symbol->GetPartCount() > 1) text += part->GetPartText().GetText();
      }
    }
    const BYTE type = pin->GetPinType();
    text += ", Pintype = ";
    if (type < sizeof(kPinTypes) / sizeof(kPinTypes[0])) text += kPinTypes[type];
  }
}

void CPardoView::DragLabelAfterWire(CVlText* label) {
  if (m_pSheet == nullptr || label == nullptr) return;
  DeselectAllObjects();
  DeselectAllTexts();
  label->SetState(1, nullptr, FALSE);
  m_bHasSelection = TRUE;
  OnEditDrag();
  m_bDragAfterWire = 1;
  // The click that attached the label is not over yet (no dialog took
  // its release): its release must not put the label down at once.
  if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) m_bSkipButtonUp = TRUE;
}

void CPardoView::UpdateAttributeHover(int mode) {
  if (m_pSheet == nullptr) return;
  auto holderAt = [&](const CPoint& p) -> CSchemaAttributePart* {
    CSchemaPart* object = nullptr;
    if (!HitTestObject(p.x, p.y, object)) return nullptr;
    return dynamic_cast<CSchemaAttributePart*>(object);
  };
  CSchemaAttributePart* previous = holderAt(m_ptPrevious);
  CSchemaAttributePart* current = holderAt(m_ptCurrent);
  auto highlight = [&](CSchemaAttributePart* object, int on) {
    if (object == nullptr || object->GetNetColor() == on) return;
    object->SetNetColor(on);
    InvalidateObjectRect(object->GetBoundingRect().GetRect());
  };
  // Removing: mode 2 always, mode 0 when the pointer left the object.
  if (mode == 2 || (mode == 0 && previous != current)) highlight(previous, 0);
  if (mode == 2 && current != previous) highlight(current, 0);
  if (mode == 0 || mode == 1) highlight(current, 1);
}
