// Placing one straight wire or bus segment on a sheet, and the collinear
// merging every placed, moved or pasted line goes through.
//
// Nothing here opens an undo step: every addition and removal joins the
// step of the edit that is running.
#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "app/services/ShellServices.h"
#include "document/PardoDoc.h"
#include "model/VlAttribute.h"
#include "sheet/Bus.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/NetNumberList.h"
#include "sheet/Sheet.h"
#include "sheet/SheetIndex.h"
#include "sheet/Wire.h"

namespace {

CWire* LineOfType(CSchemaPart* object, BYTE type) {
  if (!object || object->GetType() != type) return nullptr;
  return static_cast<CWire*>(object);
}

CPoint PointOf(const CVlLine& line, int i) {
  return CPoint(line.GetPoint(i).x, line.GetPoint(i).y);
}

bool SamePoints(const CVlLine& a, const CVlLine& b) {
  return PointOf(a, 0) == PointOf(b, 0) && PointOf(a, 1) == PointOf(b, 1);
}

// Lines are equal when the drawing module says so; both ends must agree in
// any case, so a reversed copy is not taken for the same line.
bool LinesEqual(const CVlLine& a, const CVlLine& b) {
  return SamePoints(a, b) && a.IsEqual(b);
}

std::unique_ptr<CWire> NewLineLike(const CWire* model) {
  if (model->IsBus()) return std::make_unique<CBus>();
  return std::make_unique<CWire>();
}

bool IsNetLabel(const CVlText* text) {
  return text->GetType() == QS_TYPE_ATTRIBUTE && text->GetTextType() == QS_NETNAME;
}

// A line taking another's attributes keeps every net label of both: adding
// by keyword would let one label overwrite the other and lose its net's
// name. A label whose text the line already carries is not doubled.
void CopyAttributes(const CSchemaAttributePart* from, CSchemaAttributePart* to) {
  for (int i = 0; i < from->GetAttributeCount(); ++i) {
    const CVlText* text = from->GetAttribute(i);
    if (!text) continue;
    if (!IsNetLabel(text)) {
      to->AddAttribute(text);
      continue;
    }
    bool carried = false;
    for (int k = 0; k < to->GetAttributeCount() && !carried; ++k) {
      const CVlText* own = to->GetAttribute(k);
      carried = own && IsNetLabel(own) && own->GetText() == text->GetText();
    }
    if (carried) continue;
    // Without a keyword the copy is appended; then it takes the label's.
    const auto* label = static_cast<const CVlAttribute*>(text);
    CVlAttribute copy(*label);
    copy.SetKeyword(CString());
    if (auto* added = static_cast<CVlAttribute*>(to->AddAttribute(&copy)))
      added->SetKeywordAndType(label->GetKeyword(), label->GetTextType());
  }
}

void UnlinkAll(CWire* line) {
  while (line->GetConnectionCount() > 0) line->UnlinkConnectionAt(0);
}

CNet* NewAutomaticNet(CPardoDoc* document) {
  if (!document) return nullptr;
  int counter = 0;
  CNet net;
  net.SetName(document->NewAutoNetName(counter));
  net.SetNumber(document->NewNetNumber(-1, -1));
  return document->AddNet(net);
}

// The net a remainder of a cut line already lies in: that of the first of
// its points that has one.
CNet* NetOfPoints(const CWire* holder) {
  for (int i = 0; i < holder->GetConnectionCount(); ++i) {
    CConnection* point = holder->GetConnection(i);
    if (point && point->GetNet()) return point->GetNet();
  }
  return nullptr;
}

// Without a view handle the shell repaints the area wherever it shows.
void Repaint(const CWire* line) {
  line->InvalidateScreenArea(nullptr);
}

CNetNumberList* DirtyNetsOf(CPardoDoc* document) {
  return document ? document->GetDirtyNets() : nullptr;
}

void MarkDirty(CNetNumberList* dirty, const CNet* net) {
  if (dirty && net) dirty->AddUnique(net);
}

// Copies of the remainders that hold the covering line's points lying on
// them, so the points stay alive while the covering line leaves the sheet.
template <class Line>
void HoldRemainderPoints(const CWire* covering, const std::unique_ptr<CWire> (&pieces)[2],
                         std::unique_ptr<CWire> (&holders)[2]) {
  for (int i = 0; i < 2; ++i) {
    if (!pieces[i]) continue;
    holders[i] = std::make_unique<Line>();
    holders[i]->Assign(*pieces[i]);
  }
  for (int k = 0; k < covering->GetConnectionCount(); ++k) {
    CConnection* point = covering->GetConnection(k);
    if (!point) continue;
    for (auto& holder : holders)
      if (holder && holder->GetLine().HitTest(point->GetX(), point->GetY(), FALSE))
        holder->AddConnection(point);
  }
}

}  // namespace

// --- Covering line and cut ---

CWire* CSheet::FindCoveringLine(const CWire* line) const {
  if (!line) return nullptr;
  const CVlLine& n = line->GetLine();
  const CPoint n0 = PointOf(n, 0), n1 = PointOf(n, 1);
  for (int i = 0; i < GetObjectCount(); ++i) {
    CWire* candidate = LineOfType(GetObjectAt(i), line->GetType());
    if (!candidate) continue;
    const CVlLine& c = candidate->GetLine();
    if (LinesEqual(c, n)) return candidate;
    int x1 = n0.x, y1 = n0.y, x2 = n1.x, y2 = n1.y;
    if (!c.GetOverlap(x1, y1, x2, y2) || !c.ContainsSegment(n0.x, n0.y, n1.x, n1.y)) continue;
    // Both ends must lie on the line: a slanted segment that merely
    // continues a slanted line is to be merged, not cut out of it.
    if (c.HitTest(n0.x, n0.y, FALSE) && c.HitTest(n1.x, n1.y, FALSE)) return candidate;
  }
  return nullptr;
}

void CSheet::CutLineOut(const CWire* line, const CWire* covering,
                        std::unique_ptr<CWire> (&pieces)[2]) {
  pieces[0].reset();
  pieces[1].reset();
  if (!line || !covering) return;
  const CVlLine& n = line->GetLine();
  const CVlLine& c = covering->GetLine();
  if (LinesEqual(n, c)) return;
  const CPoint n0 = PointOf(n, 0), n1 = PointOf(n, 1);
  const CPoint c0 = PointOf(c, 0), c1 = PointOf(c, 1);
  CPoint runs[2][2];
  int count = 0;
  if (n0 != c0 && n0 != c1 && n1 != c0 && n1 != c1) {
    auto squared = [](const CPoint& a, const CPoint& b) {
      const LONGLONG dx = static_cast<LONGLONG>(a.x) - b.x;
      const LONGLONG dy = static_cast<LONGLONG>(a.y) - b.y;
      return dx * dx + dy * dy;
    };
    if (squared(c0, n0) < squared(c0, n1)) {
      runs[0][0] = n0, runs[0][1] = c0, runs[1][0] = n1, runs[1][1] = c1;
    } else {
      runs[0][0] = n0, runs[0][1] = c1, runs[1][0] = n1, runs[1][1] = c0;
    }
    count = 2;
  } else {
    if (n0 == c0)
      runs[0][0] = c1, runs[0][1] = n1;
    else if (n0 == c1)
      runs[0][0] = c0, runs[0][1] = n1;
    else if (n1 == c0)
      runs[0][0] = c1, runs[0][1] = n0;
    else
      runs[0][0] = c0, runs[0][1] = n0;
    count = 1;
  }
  for (int i = 0; i < count; ++i) {
    pieces[i] = NewLineLike(line);
    pieces[i]->SetLine(runs[i][0].x, runs[i][0].y, runs[i][1].x, runs[i][1].y);
  }
  CopyAttributes(line, pieces[0].get());
}

// --- Connecting a placed copy ---

void CSheet::ConnectPlacedWire(CWire* copy, const std::vector<CConnection*>& points, CNet* net) {
  if (!copy) return;
  const CPoint start = copy->GetStart(), end = copy->GetEnd();
  BOOL atStart = FALSE, atEnd = FALSE;
  const bool wire = !copy->IsBus();
  for (CConnection* point : points) {
    if (!point) continue;
    // A logical symbol pin alone does not take a wire.
    const bool pinOnly = wire && point->GetObjectCount() == 1 && point->GetObject(0) &&
                         point->GetObject(0)->GetType() == QS_TYPE_SYMBOLPIN;
    if (!pinOnly) copy->AddConnection(point);
    if (point->IsActive()) {
      if (point->GetPosition() == start) atStart = TRUE;
      if (point->GetPosition() == end) atEnd = TRUE;
    }
  }
  CConnection* made[2] = {nullptr, nullptr};
  auto makeAt = [&](const CPoint& at) {
    auto* point = new CConnection;
    point->SetPosition(at.x, at.y);
    copy->AddConnection(point);
    if (net) net->AddConnection(point, TRUE);
    AddConnection(point);
    return point;
  };
  if (!atStart) made[0] = makeAt(start);
  if (!atEnd && end != start) made[1] = makeAt(end);
  for (CConnection* point : made) {
    if (!point) continue;
    for (int i = 0; i < GetObjectCount(); ++i) {
      CWire* line = LineOfType(GetObjectAt(i), QS_TYPE_WIRE);
      if (!line) line = LineOfType(GetObjectAt(i), QS_TYPE_BUS);
      if (!line || line == copy) continue;
      if (IsPointOnLine(line->GetLine(), point->GetPosition(), line->IsEndsOnly()))
        line->AddConnection(point);
    }
  }
}

void CSheet::ConnectPlacedBus(CWire* copy, const std::vector<CConnection*>& points) {
  ConnectPlacedWire(copy, points, nullptr);
}

// --- Placing ---

int CSheet::PlaceWire(CWire* wire, CNet* net, CWire** placed, BOOL noCut) {
  if (placed) *placed = nullptr;
  if (!wire || !net) return 0;
  try {
    MakeDocumentCurrent(m_pDocument);
    if (m_pDocument) m_pDocument->RebuildLabelIndex();

    CWire* covering = !noCut && !wire->IsEndsOnly() ? FindCoveringLine(wire) : nullptr;
    if (covering) {
      std::unique_ptr<CWire> pieces[2];
      CutLineOut(wire, covering, pieces);
      const bool producedAny = pieces[0] || pieces[1];
      CNetNumberList* dirty = DirtyNetsOf(m_pDocument);
      if (CConnection* first = covering->GetConnection(0)) MarkDirty(dirty, first->GetNet());
      std::unique_ptr<CWire> holders[2];
      HoldRemainderPoints<CWire>(covering, pieces, holders);
      CWire* attributesTo = pieces[0] ? pieces[0].get() : pieces[1].get();
      if (attributesTo) CopyAttributes(covering, attributesTo);
      const int state = covering->GetState();
      RemoveObject(covering, dirty);
      // The remainders go back into the old line's net first; the net
      // update then splits it where the cut separated it. Updating before
      // would take the points away from the holders, which are on no sheet.
      for (int i = 0; i < 2; ++i) {
        if (pieces[i] && pieces[i]->GetStart() == pieces[i]->GetEnd()) {
          pieces[i].reset();
          holders[i].reset();
        }
      }
      if (!pieces[0] && pieces[1])
        pieces[0] = std::move(pieces[1]), holders[0] = std::move(holders[1]);
      if (!pieces[0]) {
        if (!producedAny) TidyConnections();
        if (m_pDocument) m_pDocument->UpdateNets(TRUE);
        return 1;
      }
      for (int i = 0; i < 2; ++i) {
        if (!pieces[i]) continue;
        pieces[i]->SetState(state, nullptr, FALSE);
        PlaceWirePiece(pieces[i].get(), NetOfPoints(holders[i].get()));
        pieces[i].reset();
      }
      for (auto& holder : holders)
        if (holder) holder->RemoveAllConnections(nullptr);
      TidyConnections();
      if (m_pDocument) m_pDocument->UpdateNets(TRUE);
      return 1;
    }

    if (!wire->IsEndsOnly()) MergeCollinearNewWire(wire, nullptr);
    UnlinkAll(wire);
    std::vector<CConnection*> points;
    std::vector<CNet*> nets;
    wire->CollectPointsOnLine(points, &nets, this);
    for (CConnection* point : points)
      if (point && !point->GetNet()) net->AddConnection(point, TRUE);
    for (CNet* other : nets) {
      if (!other || other == net) continue;
      const int number = other->GetNumber();
      other->MergeInto(net, m_pDocument);
      if (m_pDocument) m_pDocument->DeleteNetsWithNumber(number);
    }
    auto* copy = static_cast<CWire*>(AddObjectCopy(wire));
    if (!copy) return 0;
    if (placed) *placed = copy;
    if (wire->GetState()) copy->SetState(1, nullptr, FALSE);
    ConnectPlacedWire(copy, points, net);
    TidyConnections();
    return 1;
  } catch (const std::exception&) {
    // What was done before the failure stays done and recorded.
  }
  if (placed) *placed = nullptr;
  return 0;
}

void CSheet::PlaceWirePiece(CWire* piece, CNet* net) {
  if (!piece) return;
  // A remainder only restores connections that were there: no question,
  // no rule check.
  if (!net) net = NewAutomaticNet(m_pDocument);
  CWire* scratch = nullptr;
  PlaceWire(piece, net, &scratch, TRUE);
}

int CSheet::PlaceBus(CBus* bus, CWire** placed, BOOL noCut) {
  if (placed) *placed = nullptr;
  if (!bus) return 0;
  try {
    MakeDocumentCurrent(m_pDocument);
    CWire* covering = !noCut && !bus->IsEndsOnly() ? FindCoveringLine(bus) : nullptr;
    if (covering) {
      const bool equal = LinesEqual(bus->GetLine(), covering->GetLine());
      std::unique_ptr<CWire> pieces[2];
      CutLineOut(bus, covering, pieces);
      for (auto& piece : pieces)
        if (piece && piece->GetStart() == piece->GetEnd()) piece.reset();
      if (!pieces[0] && pieces[1]) pieces[0] = std::move(pieces[1]);
      CNetNumberList* dirty = DirtyNetsOf(m_pDocument);
      if (CConnection* first = covering->GetConnection(0)) MarkDirty(dirty, first->GetNet());
      std::vector<CNet*> busNets;
      CollectBusNets(covering, busNets);
      for (CNet* n : busNets) MarkDirty(dirty, n);
      std::unique_ptr<CWire> holders[2];
      HoldRemainderPoints<CBus>(covering, pieces, holders);
      CWire* attributesTo = pieces[0] ? pieces[0].get() : pieces[1].get();
      if (attributesTo) CopyAttributes(covering, attributesTo);
      const int state = covering->GetState();
      UnlinkAll(covering);
      // The removed bus must vanish from the screen even when nothing
      // takes its place.
      Repaint(covering);
      RemoveObject(covering, dirty);
      if (!pieces[0]) {
        if (m_pDocument) m_pDocument->UpdateNets(TRUE);
        TidyConnections();
        return equal ? 0 : 1;
      }
      for (auto& piece : pieces) {
        if (!piece) continue;
        piece->SetState(state, nullptr, FALSE);
        CWire* scratch = nullptr;
        PlaceBus(static_cast<CBus*>(piece.get()), &scratch, TRUE);
        piece.reset();
      }
      for (auto& holder : holders)
        if (holder) holder->RemoveAllConnections(nullptr);
      TidyConnections();
      if (m_pDocument) m_pDocument->UpdateNets(TRUE);
      return 1;
    }

    if (!bus->IsEndsOnly()) MergeCollinearNewBus(bus, nullptr);
    UnlinkAll(bus);
    std::vector<CConnection*> points;
    bus->FindConnectionsOnLine(points, this);
    auto* copy = static_cast<CWire*>(AddObjectCopy(bus));
    if (!copy) return 0;
    if (placed) *placed = copy;
    if (bus->GetState()) copy->SetState(1, nullptr, FALSE);
    ConnectPlacedBus(copy, points);
    std::vector<CNet*> busNets;
    CollectBusNets(copy, busNets);
    for (CNet* n : busNets) MarkDirty(DirtyNetsOf(m_pDocument), n);
    TidyConnections();
    if (m_pDocument) m_pDocument->UpdateNets(TRUE);
    return 1;
  } catch (const std::exception&) {
    // What was done before the failure stays done and recorded.
  }
  if (placed) *placed = nullptr;
  return 0;
}

// --- Collinear merging ---

namespace {

struct MergeRule {
  BYTE type;
  bool skipBusTapped;  // a line already on the sheet keeps off bus taps
};

bool IsTappedOntoBus(const CWire* line) {
  for (int i = 0; i < line->GetConnectionCount(); ++i) {
    const CConnection* point = line->GetConnection(i);
    if (point && point->HasBusObject()) return true;
  }
  return false;
}

// Grows the line by the candidate when it lies along it; then the
// candidate's attributes, points and selection go to the given line.
bool AbsorbCollinear(CVlLine& grown, CWire* given, CWire* candidate, const MergeRule& rule) {
  if (rule.skipBusTapped && IsTappedOntoBus(candidate)) return false;
  const CVlLine& k = candidate->GetLine();
  const CPoint k0 = PointOf(k, 0), k1 = PointOf(k, 1);
  int x1 = k0.x, y1 = k0.y, x2 = k1.x, y2 = k1.y;
  if (!grown.GetOverlap(x1, y1, x2, y2)) return false;
  const CPoint w0 = PointOf(grown, 0), w1 = PointOf(grown, 1);
  const int minX = std::min({w0.x, w1.x, k0.x, k1.x}), maxX = std::max({w0.x, w1.x, k0.x, k1.x});
  const int minY = std::min({w0.y, w1.y, k0.y, k1.y}), maxY = std::max({w0.y, w1.y, k0.y, k1.y});
  const bool slanted = minY != maxY && minX != maxX;
  const bool falling = (k0.x < k1.x && k0.y > k1.y) || (k0.x > k1.x && k0.y < k1.y);
  if (slanted && falling) {
    grown.GetPoint(0) = CDrawPoint(minX, maxY);
    grown.GetPoint(1) = CDrawPoint(maxX, minY);
  } else {
    grown.GetPoint(0) = CDrawPoint(minX, minY);
    grown.GetPoint(1) = CDrawPoint(maxX, maxY);
  }
  CopyAttributes(candidate, given);
  for (int c = 0; c < candidate->GetConnectionCount(); ++c)
    if (CConnection* point = candidate->GetConnection(c)) given->AddConnection(point);
  if (candidate->GetState()) given->SetState(1, nullptr, FALSE);
  return true;
}

// The next line of the rule's type after `after` in store order whose
// filed box meets the grown line's box; `after` becomes its order.
CWire* NextNearLine(CSheet* sheet, CSheetIndex* index, const CVlLine& grown, CWire* given,
                    const MergeRule& rule, std::uint64_t& after) {
  const CPoint g0 = PointOf(grown, 0), g1 = PointOf(grown, 1);
  std::vector<CWire*> near;
  sheet->CollectLinesNear(std::min(g0.x, g1.x), std::min(g0.y, g1.y), std::max(g0.x, g1.x),
                          std::max(g0.y, g1.y), near);
  for (CWire* line : near) {
    const std::uint64_t order = index->OrderOf(line);
    if (order <= after || line == given || !LineOfType(line, rule.type)) continue;
    after = order;
    return line;
  }
  return nullptr;
}

void MergeCollinear(CSheet* sheet, CWire* given, const MergeRule& rule, CNetNumberList* dirty) {
  if (!sheet || !given) return;
  CVlLine grown(given->GetLine());
  // The given line takes each grown extent before the absorbed line
  // leaves: a point left with it alone is then judged by the ends it has
  // now, so the absorbed line's lone end point stays on as its end.
  const auto removeAbsorbed = [&](CWire* candidate) {
    const CPoint g0 = PointOf(grown, 0), g1 = PointOf(grown, 1);
    given->SetLine(g0.x, g0.y, g1.x, g1.y);
    sheet->RemoveObject(candidate, dirty);
  };
  // Each candidate is tried once, in store order, against the line as grown
  // so far; the index offers only those near enough to touch it.
  if (CSheetIndex* index = sheet->GetLineIndex()) {
    std::uint64_t after = 0;
    while (CWire* candidate = NextNearLine(sheet, index, grown, given, rule, after))
      if (AbsorbCollinear(grown, given, candidate, rule)) removeAbsorbed(candidate);
  } else {
    for (int i = 0; i < sheet->GetObjectCount(); ++i) {
      CWire* candidate = LineOfType(sheet->GetObjectAt(i), rule.type);
      if (!candidate || candidate == given) continue;
      if (!AbsorbCollinear(grown, given, candidate, rule)) continue;
      removeAbsorbed(candidate);
      --i;
    }
  }
  const CPoint g0 = PointOf(grown, 0), g1 = PointOf(grown, 1);
  given->SetLine(g0.x, g0.y, g1.x, g1.y);
  // Points left inside the merged line with nothing but the line on them
  // go; ends, meeting places and points held by route requests stay.
  for (int j = 0; j < given->GetConnectionCount(); ++j) {
    CConnection* point = given->GetConnection(j);
    if (!point) {
      given->RemoveConnectionAt(j--);
      continue;
    }
    if (point->GetObjectCount() != 1) continue;
    CSchemaAttributePart* only = point->GetObject(0);
    if (!only) {
      given->RemoveConnectionAt(j--);
      continue;
    }
    if (only->GetType() != QS_TYPE_WIRE && only->GetType() != QS_TYPE_BUS) continue;
    auto* line = static_cast<CWire*>(only);
    const CPoint at = point->GetPosition();
    if (line->GetStart() == at || line->GetEnd() == at || point->GetRouteUseCount() > 0) continue;
    line->Disconnect(point, dirty);
    if (line != given) continue;
    --j;
  }
}

}  // namespace

void CSheet::MergeCollinearNewWire(CWire* wire, CNetNumberList* dirtyNets) {
  MergeCollinear(this, wire, {QS_TYPE_WIRE, false}, dirtyNets);
}

void CSheet::MergeCollinearWire(CWire* wire, CNetNumberList* dirtyNets) {
  MakeDocumentCurrent(m_pDocument);
  MergeCollinear(this, wire, {QS_TYPE_WIRE, true}, dirtyNets);
}

void CSheet::MergeCollinearNewBus(CBus* bus, CNetNumberList* dirtyNets) {
  MergeCollinear(this, bus, {QS_TYPE_BUS, false}, dirtyNets);
}

void CSheet::MergeCollinearBus(CBus* bus, CNetNumberList* dirtyNets) {
  MakeDocumentCurrent(m_pDocument);
  MergeCollinear(this, bus, {QS_TYPE_BUS, false}, dirtyNets);
}
