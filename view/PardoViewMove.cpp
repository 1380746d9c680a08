/*
 * Lifts the selected objects and texts off the sheet for a move or a drag, and strips away the
 * wires that a drag will have routed anew. PrepareMove records undo copies, detaches the selection
 * and updates the nets. PrepareRouteRequest walks along the wires from the ends of a request and
 * calls StripWireToNextConnection for each step, which shifts the request ends as wires go.
 * RouteDragWires then runs m_autoWire over its requests and clears them. The remaining functions
 * build the display form of part texts and drop texts from the selection when their owner is
 * selected.
 */
#include <cstdlib>
#include <optional>
#include <set>

#include "app/services/ShellServices.h"
#include "app/settings/TraceLog.h"
#include "document/PardoDoc.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/VlAttribute.h"
#include "model/VlLine.h"
#include "model/VlRect.h"
#include "model/VlText.h"
#include "platform/gdi/ClientDC.h"
#include "sheet/Bus.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"
#include "view/PardoView.h"
#include "view/ViewFrame.h"
#include "view/draw/SchemaDraw.h"

namespace {
// True for buses too, which derive from CWire, so a true result is what permits the casts to CWire
// below. Null gives false.
bool IsLine(const CSchemaPart* object) {
  return object != nullptr &&
         (object->GetType() == QS_TYPE_WIRE || object->GetType() == QS_TYPE_BUS);
}
// The part a point's member counts as: a pin's part, else the member.
CSchemaPart* OwnerOf(CSchemaAttributePart* member) {
  // Selection state is read from this owner, so a pin counts as selected when its part is.
  CSchemaPart* owner = member->GetOwnerPart();
  return owner != nullptr ? owner : member;
}
// Both buses and other objects meet at the point.
bool MixedPoint(const CConnection* point) {
  if (point == nullptr) return false;
  // Two buses alone are not mixed, nor are two wires; a bus with a wire or a pin is. Null members
  // count for neither side.
  bool bus = false, other = false;
  for (int i = 0; i < point->GetObjectCount(); ++i) {
    CSchemaAttributePart* m = point->GetObject(i);
    if (m == nullptr) continue;
    (m->GetType() == QS_TYPE_BUS ? bus : other) = true;
  }
  return bus && other;
}
bool IsEnd(const CWire* wire, const CConnection* point) {
  return wire->IsLineEnd(point->GetX(), point->GetY());
}
}  // namespace

BOOL CPardoView::HasSelection() const {
  if (m_pSheet == nullptr) return FALSE;
  // Asks the sheet afresh instead of relying on m_bHasSelection.
  CObArray objects, texts;
  m_pSheet->GetSelection(&objects, &texts);
  return objects.GetSize() > 0 || texts.GetSize() > 0;
}

// --- Lifting the selection ---

void CPardoView::PrepareMove(BOOL drag) {
  CPardoDoc* doc = GetDocument();
  if (m_pSheet == nullptr || doc == nullptr) return;
  // The lifted selection must not be saved half-way.
  ViewFrame().SetAutoSaveAllowed(FALSE);
  m_pSheet->SetTransactionHandle(-2);
  m_bSingleWireMove = FALSE;
  CObArray objects, texts;
  m_pSheet->GetSelection(&objects, &texts);
  // A bus entry selected alone skips this test and can be moved away from its bus. The loop runs
  // backwards because RemoveAt shifts the later elements.
  if (objects.GetSize() > 1) {
    // Bus entries stay with their bus.
    for (INT_PTR i = objects.GetSize(); i-- > 0;) {
      auto* object = static_cast<CSchemaPart*>(objects.GetAt(i));
      if (object->GetType() != QS_TYPE_WIRE || !static_cast<CWire*>(object)->IsBusEntry()) continue;
      bool leave = false;
      for (int c = 0; c < object->GetConnectionCount() && !leave; ++c) {
        CConnection* point = object->GetConnection(c);
        if (point == nullptr) continue;
        for (int m = 0; m < point->GetObjectCount(); ++m) {
          CSchemaAttributePart* member = point->GetObject(m);
          if (member != nullptr && member->GetType() == QS_TYPE_BUS) {
            // The first bus found at a point decides for that point. One unselected bus at either
            // end is enough to leave the entry behind.
            leave = !member->GetState();
            break;
          }
        }
      }
      if (leave) {
        object->SetState(0, nullptr, FALSE);
        // Removed from the list as well as deselected, so the count below is right: one wire plus
        // an entry left behind goes from 2 objects to 1 and counts as a single wire move.
        objects.RemoveAt(i);
      }
    }
  }
  if (drag) {
    if (objects.GetSize() == 1 && texts.GetSize() == 0 &&
        IsLine(static_cast<CSchemaPart*>(objects.GetAt(0))))
      m_bSingleWireMove = TRUE;
    // Must run while the selection is still attached, since the loop below detaches it.
    CollectRerouteRequests(TRUE);
  }
  // Read again because stripping wires can remove selected ones and put copies in their place,
  // which would leave stale pointers in the first list.
  objects.RemoveAll();
  texts.RemoveAll();
  m_pSheet->GetSelection(&objects, &texts);
  for (INT_PTR i = 0; i < objects.GetSize(); ++i) {
    auto* object = static_cast<CSchemaPart*>(objects.GetAt(i));
    // The screen area and the undo copy are taken first, before the detach changes the object.
    object->CollectScreenAreas(&m_pendingRects);
    m_pSheet->ChangeObject(object->CreateUndoCopy(), object);
    if (drag)
      object->DetachConnectionsForRoute(&m_autoWire, doc->GetDirtyNets());
    else
      object->DetachConnections(doc->GetDirtyNets(), 1);
  }
  m_nMoveTransaction = m_pSheet->GetTransactionHandle();
  for (INT_PTR i = 0; i < texts.GetSize(); ++i) {
    auto* text = static_cast<CVlText*>(texts.GetAt(i));
    CSchemaPart* owner = text->GetOwnerObject();
    // A text of a sheet or a symbol part is undone through a copy of its owner. Texts of other
    // owners get no undo record here, and a text without an owner is recorded by itself.
    if (owner != nullptr) {
      if (owner->GetType() == QS_TYPE_SHEET || owner->GetType() == QS_TYPE_SYMBOLPART)
        m_pSheet->ChangeObject(owner->CreateUndoCopy(), owner);
      text->CollectScreenAreas(&m_pendingRects);
    } else {
      m_pSheet->ChangeObject(text->CreateUndoCopy(), text);
      text->CollectScreenAreas(&m_pendingRects);
    }
  }
  InvalidatePendingRects();
  // Set before UpdateNets runs, and still set when this function returns.
  doc->m_bClashRenamingOff = TRUE;
  doc->UpdateNets(TRUE);
  doc->DeleteEmptyNets();
}

// --- Stripping the wires of a drag ---

void CPardoView::PrepareRouteRequest(CRouteRequest* request, CAutoWire* all, BOOL onlyWires) {
  // Shared by both walks, so the second does not take up a line the first has already handled.
  std::set<CSchemaPart*> visited;
  // Follows a chain of lines from start on one side of the selection, stripping one per step. It
  // ends at a junction, at anything that is not a line, at a change between wire and bus, or when
  // the strip returns null.
  auto walk = [&](CConnection* start, bool selectedSide, bool stopAt45, int maxSteps) {
    CConnection* point = start;
    int kind = -1;  // 2 wire, 3 bus
    for (int steps = 0; point != nullptr && steps < maxSteps; ++steps) {
      CWire* only = nullptr;
      int count = 0;
      for (int m = 0; m < point->GetObjectCount(); ++m) {
        CSchemaAttributePart* member = point->GetObject(m);
        if (member == nullptr) continue;
        CSchemaPart* owner = OwnerOf(member);
        // Members of the other side are passed over: a point with one selected wire and two
        // unselected ones counts 1 for the selected side and 2 for the other.
        if ((owner->GetState() != 0) != selectedSide) continue;
        ++count;
        only = IsLine(owner) ? static_cast<CWire*>(owner) : nullptr;
      }
      if (count != 1 || only == nullptr || visited.count(only)) return;
      if (kind != -1 && only->GetType() != kind) return;
      // Diagonals at exactly 45 degrees end the walk: (0,0) to (30,30) stops it, (0,0) to (30,10)
      // does not.
      if (stopAt45) {
        const CVlLine& line = only->GetLine();
        const int dx = std::abs(line.GetPoint(0).x - line.GetPoint(1).x);
        const int dy = std::abs(line.GetPoint(0).y - line.GetPoint(1).y);
        if (dx != 0 && dx == dy) return;
      }
      // Noted before the strip, which may take this line off the sheet.
      kind = only->GetType();
      visited.insert(only);
      point = StripWireToNextConnection(point, only, all, request);
    }
  };
  // The from end moves through selected lines and the to end through unselected ones. With
  // onlyWires the first walk is left out and the second takes a single step.
  if (!onlyWires && !MixedPoint(request->GetTo())) walk(request->GetFrom(), true, false, 1 << 20);
  if (!MixedPoint(request->GetTo())) walk(request->GetTo(), false, true, onlyWires ? 1 : 1 << 20);
  // An end left in the middle of a lone line does not anchor a route.
  auto midLine = [](const CConnection* point) {
    if (point == nullptr || point->GetObjectCount() != 1) return false;
    CSchemaAttributePart* member = point->GetObject(0);
    return IsLine(member) && !IsEnd(static_cast<CWire*>(member), point);
  };
  // Read after the walks, because stripping can have moved both ends along.
  CConnection* from = request->GetFrom();
  CConnection* to = request->GetTo();
  if (midLine(from))
    for (int i = 0; i < all->GetRequestCount(); ++i)
      if (all->GetRequest(i)->GetFrom() == from) all->GetRequest(i)->SetFrom(nullptr);
  if (midLine(to))
    for (int i = 0; i < all->GetRequestCount(); ++i)
      if (all->GetRequest(i)->GetTo() == to) all->GetRequest(i)->SetTo(nullptr);
}

// Takes away the stretch of w between c and the nearest other point, and returns that point for
// the walk to continue from. Null ends the walk.
CConnection* CPardoView::StripWireToNextConnection(CConnection* c, CWire* w, CAutoWire* all,
                                                   CRouteRequest* request) {
  CPardoDoc* doc = GetDocument();
  if (c == nullptr || w == nullptr || doc == nullptr) return nullptr;
  CConnection* next = nullptr;
  // Squared distances are enough for comparing, and double keeps the squares from overflowing an
  // int. With c at 0 and points at 30 and 100 on a level wire, 900 beats 10000 and the point at 30
  // is next.
  double best = 0;
  for (int i = 0; i < w->GetConnectionCount(); ++i) {
    CConnection* p = w->GetConnection(i);
    if (p == nullptr || p == c) continue;
    const double dx = static_cast<double>(p->GetX()) - c->GetX();
    const double dy = static_cast<double>(p->GetY()) - c->GetY();
    const double d = dx * dx + dy * dy;
    if (next == nullptr || d < best) {
      next = p;
      best = d;
    }
  }
  // The count below includes w itself, so 1 means that nothing else on its side of the selection
  // meets it at the next point.
  const bool selected = w->GetState() != 0;
  int same = 0;
  if (next != nullptr)
    for (int m = 0; m < next->GetObjectCount(); ++m) {
      CSchemaAttributePart* member = next->GetObject(m);
      if (member != nullptr && (OwnerOf(member)->GetState() != 0) == selected) ++same;
    }
  // The last wire of a chain stays when it has just two points and nothing of its side follows.
  // Nothing has been changed yet at this return.
  if ((next == nullptr || same <= 1) && w->GetConnectionCount() == 2) return nullptr;
  // Request ends on the stripped stretch move on with it.
  auto moveEnds = [&](CRouteRequest* r) {
    // Selected wires carry from ends along and unselected wires carry to ends, matching the two
    // walks.
    if (selected && r->GetFrom() == c) r->SetFrom(next);
    if (!selected && r->GetTo() == c) r->SetTo(next);
  };
  for (int i = 0; i < all->GetRequestCount(); ++i) moveEnds(all->GetRequest(i));
  moveEnds(request);
  // Both are read before the Disconnect; c is not used after it.
  const CPoint cPos = c->GetPosition();
  const bool cWasEnd = IsEnd(w, c);
  w->Disconnect(c, doc->GetDirtyNets());
  w->CollectScreenAreas(&m_pendingRects);
  if (w->GetConnectionCount() > 1) {
    // If c lay in the middle of the line, its geometry stays as it is and losing the point is
    // enough.
    if (!cWasEnd || next == nullptr) return next;
    // The wire now ends at the next point: a shortened copy replaces it.
    const CVlLine& line = w->GetLine();
    const CPoint a(line.GetPoint(0).x, line.GetPoint(0).y), b(line.GetPoint(1).x, line.GetPoint(1).y);
    // Read while w is still connected. Only PlaceWire takes a net, so a missing one does not stop
    // a bus.
    CNet* net = w->GetConnection(0) != nullptr ? w->GetConnection(0)->GetNet() : nullptr;
    if (w->GetType() == QS_TYPE_WIRE && net == nullptr) return nullptr;
    std::unique_ptr<CWire> copy(w->GetType() == QS_TYPE_BUS ? static_cast<CWire*>(new CBus)
                                                            : new CWire);
    copy->Assign(*w);
    copy->SetState(w->GetState(), nullptr, FALSE);
    const CPoint n = next->GetPosition();
    // The end that lay at c is replaced by the next point: a wire from (0,0) to (100,0) stripped
    // from (0,0) to a point at (30,0) becomes (30,0) to (100,0).
    if (a == cPos)
      copy->GetLine().Set(n.x, n.y, b.x, b.y);
    else
      copy->GetLine().Set(a.x, a.y, n.x, n.y);
    for (int k = 0; k < w->GetAttributeCount(); ++k) copy->AddAttribute(w->GetAttribute(k));
    m_pSheet->RemoveObject(w, doc->GetDirtyNets());
    CWire* placed = nullptr;
    if (copy->GetType() == QS_TYPE_BUS)
      m_pSheet->PlaceBus(static_cast<CBus*>(copy.get()), &placed, TRUE);
    else
      m_pSheet->PlaceWire(copy.get(), net, &placed, TRUE);
    if (placed != nullptr) placed->SetState(w->GetState(), nullptr, FALSE);
    return next;
  }
  // Nothing left to hold: the wire goes, its labels travel with the route.
  if (w->GetConnectionCount() == 1) w->Disconnect(w->GetConnection(0), doc->GetDirtyNets());
  // The request owns what it is given through unique_ptr, so it gets clones while w keeps its own
  // labels.
  for (int k = 0; k < w->GetAttributeCount(); ++k) {
    CVlText* label = w->GetAttribute(k);
    if (label != nullptr)
      request->AddObject(std::unique_ptr<CVlText>(static_cast<CVlText*>(label->Clone())));
  }
  m_pSheet->RemoveObject(w, doc->GetDirtyNets());
  return next;
}

// Replaces the requests held so far and takes over the new ones; the caller's vector comes back
// empty.
void CPardoView::SetRouteRequests(std::vector<std::unique_ptr<CRouteRequest>>& requests) {
  m_autoWire.ClearRequests();
  for (auto& request : requests) m_autoWire.AddRequest(std::move(request));
  requests.clear();
}

void CPardoView::RouteDragWires() {
  Shell().TraceLog().Write("\n*Start reroute");
  // Init must come before Run, as it hands over the sheet, the view and the grid. Clearing
  // afterwards keeps finished requests out of the next run.
  m_autoWire.Init(m_pSheet, this, &m_routeGrid);
  m_autoWire.Run();
  m_autoWire.ClearRequests();
}

// --- Display form of part texts ---

CString CPardoView::DisplayedTextOf(const CVlText* text, const CSymbolPart* part) {
  const CSymbol* symbol = part != nullptr ? part->GetOwner() : nullptr;
  if (symbol == nullptr) return text->GetText();
  // A name text holds only the part's suffix. With refdes U1 and text A, a symbol of two parts
  // shows U1.A and a symbol of one part shows U1.
  if (text->GetTextType() == QS_TEXT_NAME) {
    CString shown = symbol->GetRefdes();
    if (!text->GetText().IsEmpty() && symbol->GetPartCount() >= 2) shown += "." + text->GetText();
    return shown;
  }
  // Here the suffix comes from the part instead: device 7400 on part B of a multi-part symbol
  // shows 7400.B.
  if (text->GetTextType() == QS_DEVICE && symbol->GetPartCount() >= 2)
    return text->GetText() + "." + part->GetPartText().GetText();
  return text->GetText();
}

// Overwrites the stored text with the composed one, so it must not run twice on the same text: A
// becomes U1.A, and a second call would make U1.U1.A.
void CPardoView::SetDisplayedText(CVlText* text) const {
  CSchemaPart* owner = text->GetOwnerObject();
  if (owner == nullptr || owner->GetType() != QS_TYPE_SYMBOLPART) return;
  text->SetText(DisplayedTextOf(text, static_cast<CSymbolPart*>(owner)));
}

// Unlike SetDisplayedText, this leaves the stored text alone; the display form lives only in a
// copy freed after drawing.
void CPardoView::DrawText(CVlText* text, CSchemaDraw* draw) {
  CSchemaPart* owner = text->GetOwnerObject();
  if (owner == nullptr || owner->GetType() != QS_TYPE_SYMBOLPART) {
    text->Draw(draw, 0);
    return;
  }
  // A selected copy in the display form, owned by nobody.
  std::unique_ptr<CVlText> copy(static_cast<CVlText*>(text->Duplicate()));
  copy->SetText(DisplayedTextOf(text, static_cast<CSymbolPart*>(owner)));
  copy->SetState(1, nullptr, FALSE);
  copy->Draw(draw, 0);
}

void CPardoView::DrawMovedText(CVlText* text, CSchemaDraw* draw, const CPoint& before,
                               const CPoint& after, int orientation) {
  text->DrawTransformed(draw, before, after, orientation, 0);
}

// Keeps a text and its owner from being selected together; the owner stays selected.
void CPardoView::DeselectOwnedTexts() {
  if (m_pSheet == nullptr) return;
  CObArray objects, texts;
  m_pSheet->GetSelection(&objects, &texts);
  if (texts.GetSize() == 0) return;
  // Created at the first text that needs them. The scope is declared after the DC it draws on, so
  // it is destroyed first. Without a window the state changes with no drawing.
  std::optional<CClientDC> dc;
  std::optional<CSchemaDrawScope> scope;
  for (INT_PTR i = 0; i < texts.GetSize(); ++i) {
    auto* text = static_cast<CVlText*>(texts.GetAt(i));
    CSchemaPart* owner = text->GetOwnerObject();
    if (owner == nullptr || !owner->GetState()) continue;
    if (m_hWnd != nullptr && !scope) {
      dc.emplace(this);
      OnPrepareDC(&*dc);
      scope.emplace(&*dc, m_pSheet->GetDocument());
    }
    if (scope) text->SetState(0, &scope->Draw(), FALSE);
    else text->SetState(0, nullptr, FALSE);
  }
}
