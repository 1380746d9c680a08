/*
 * Brings a design's nets back in line with what its sheets connect, walking the whole document in
 * each round instead of only the places an edit touched. The work queue is the document's dirty
 * list, which holds net numbers. A round gives nets to points that lack one, splits or joins each
 * queued net by tracing its connections, then compares nets pairwise and renames shared labels.
 * Steps that change a net queue it again, so rounds repeat until the list stays empty or the round
 * limit is reached. The full check queues every net first and prunes leftovers afterwards.
 */
#include "tests/support/reference/FullWalkNetUpdate.h"

#include <climits>
#include <unordered_set>
#include <vector>

#include "app/services/ShellServices.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPin.h"
#include "resources/Resource.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/NetNameIndex.h"
#include "sheet/NetNumberIndex.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"

namespace netperf_test {
namespace {

BOOL IsLine(const CSchemaAttributePart* object) {
  const BYTE type = object->GetType();
  return type == QS_TYPE_WIRE || type == QS_TYPE_BUS;
}

// True when a single wire or bus is all the point holds and the point is not one of its ends. On a
// line from (0,0) to (100,0), a lone point at (50,0) qualifies and one at (100,0) does not.
BOOL IsMidLinePoint(const CConnection* point) {
  if (point->GetObjectCount() != 1) return FALSE;
  const auto* line = dynamic_cast<const CWire*>(point->GetObject(0));
  return line != nullptr && !line->IsLineEnd(point->GetX(), point->GetY());
}

// Removing objects or moving points can shorten the net's list during a walk, so callers ask again
// whether slot i still holds the same point before they use it or step past it.
BOOL NetStillHolds(const CNet* net, int i, const CConnection* point) {
  return i < net->GetConnectionCount() && net->GetConnection(i) == point;
}

BOOL HasLabelEntries(const CPardoDoc& doc, const CObject* owner) {
  const CObArray* entries = doc.FindLabelInfosOf(owner);
  return entries != nullptr && entries->GetSize() > 0;
}

BOOL IsInternallyConnected(CSymbolPin* pin) {
  CSymbol* symbol = pin->GetOwner();
  if (symbol == nullptr) return FALSE;
  CObArray pins;
  return symbol->GetInternallyConnectedPins(pin, pins) >= 2;
}

// A logical pin without part pins keeps its net, as does one joined to others inside its symbol.
// Otherwise one of its part pins must share a point with another object, or sit alone on a point
// and carry a label.
BOOL LogicalPinKeepsNet(const CPardoDoc& doc, CSymbolPin* pin) {
  if (pin->GetPartPinCount() == 0) return TRUE;
  if (IsInternallyConnected(pin)) return TRUE;
  for (int i = 0; i < pin->GetPartPinCount(); ++i) {
    CSymbolPartPin* partPin = pin->GetPartPin(i);
    const CConnection* point = partPin ? partPin->GetConnectionPoint() : nullptr;
    if (point == nullptr) continue;
    if (point->GetObjectCount() > 1) return TRUE;
    if (point->GetObjectCount() == 1 && HasLabelEntries(doc, partPin)) return TRUE;
  }
  return FALSE;
}

// A label on the part pin itself is enough. Failing that, the logical pin behind it decides, and a
// part pin whose logical pin or symbol is gone does not keep its net.
BOOL PartPinKeepsNet(const CPardoDoc& doc, CSymbolPartPin* pin) {
  if (HasLabelEntries(doc, pin)) return TRUE;
  CSymbolPin* logical = pin->GetSymbolPin();
  if (logical == nullptr || logical->GetOwner() == nullptr) return FALSE;
  return IsInternallyConnected(logical) || logical->HasConnectedPartPin();
}

// The object to look for on the sheet: a line stands for itself, a part pin for the part it
// belongs to. Null for other types, which makes pruning leave them alone.
const CSchemaPart* SheetOwnerOf(CSchemaAttributePart* object) {
  if (IsLine(object)) return object;
  if (object->GetType() == QS_TYPE_SYMBOLPARTPIN)
    return static_cast<CSymbolPartPin*>(object)->GetPart();
  return nullptr;
}

// Reads digits from `from` up to the first other character; no digits give 0. The result stops at
// INT_MAX / 2, so the caller can still add one without overflow.
int ReadSuffixNumber(const CString& name, int from) {
  long long number = 0;
  for (int i = from; i < name.GetLength() && name[i] >= '0' && name[i] <= '9'; ++i) {
    number = number * 10 + (name[i] - '0');
    if (number > INT_MAX / 2) return INT_MAX / 2;
  }
  return static_cast<int>(number);
}

// Takes off the net's points those lines and part pins that their sheet no longer contains, then
// disconnects a line from a point left in its middle. Points in use by a route are skipped. Both
// walks run backwards and recheck their index, because a removal may shorten either list.
void PruneStrayObjects(CNet* net, CNetNumberList* dirty) {
  for (int i = net->GetConnectionCount(); i-- > 0;) {
    if (i >= net->GetConnectionCount()) continue;
    CConnection* point = net->GetConnection(i);
    CSheet* sheet = point ? point->GetSheet() : nullptr;
    if (sheet == nullptr || point->GetRouteUseCount() > 0) continue;
    for (int k = point->GetObjectCount(); k-- > 0 && NetStillHolds(net, i, point);) {
      if (k >= point->GetObjectCount()) continue;
      CSchemaAttributePart* object = point->GetObject(k);
      const CSchemaPart* owner = SheetOwnerOf(object);
      if (owner != nullptr && !sheet->ContainsObject(owner)) point->RemoveObject(object);
    }
    if (NetStillHolds(net, i, point) && IsMidLinePoint(point))
      point->GetObject(0)->Disconnect(point, dirty);
  }
}

CNet* FindOtherNetWithLabel(const CPardoDoc& doc, const CString& name, const CNet* net) {
  for (int i = 0; i < doc.GetNetCount(); ++i)
    if (doc.GetNet(i) != net && doc.GetNet(i)->HasLabel(name)) return doc.GetNet(i);
  return nullptr;
}

BOOL NetsShareLabel(const CNet* net, const CNet* other) {
  for (int i = 0; i < net->GetLabelCount(); ++i)
    if (other->HasLabel(net->GetLabel(i))) return TRUE;
  return FALSE;
}

// Renames each label of `net` that another net also carries, counting up a "-number" suffix until
// no other net has the name. "CLK" is tried as "CLK-1"; if that is taken, the suffix is read back
// as 1, cut off, and "CLK-2" is tried. The loop runs over its own array of labels, so renaming
// does not disturb it.
void RenameClashingLabels(const CPardoDoc& doc, CNet* net) {
  const CStringArray labels = net->GetLabelNames();
  for (INT_PTR i = 0; i < labels.GetSize(); ++i) {
    const CString& label = labels.GetAt(i);
    if (FindOtherNetWithLabel(doc, label, net) == nullptr) continue;
    CString name = label;
    int number = 0;
    do {
      const int dash = name.ReverseFind('-');
      if (dash >= 0 && dash + 1 < name.GetLength() && name[dash + 1] >= '0' &&
          name[dash + 1] <= '9') {
        number = ReadSuffixNumber(name, dash + 1);
        name = name.Left(dash);
      }
      ++number;
      CString suffix;
      suffix.Format("-%d", number);
      name += suffix;
    } while (FindOtherNetWithLabel(doc, name, net) != nullptr);
    if (name != label) net->RenameLabel(label, name);
  }
}

// `first` holds the points that stay with `net`. Each other point still listed is traced to its
// own component, which moves as a whole to another net. Afterwards `net` takes in those points of
// `first` that had a different net or none.
void SplitNetComponents(CPardoDoc& doc, CNet* net, CConnectionList& first) {
  std::vector<CConnection*> firstPoints;
  first.MoveTo(firstPoints);
  const std::unordered_set<const CConnection*> inFirst(firstPoints.begin(), firstPoints.end());
  int counter = 0;
  CConnectionList component;
  for (int i = 0; i < net->GetConnectionCount();) {
    CConnection* point = net->GetConnection(i);
    if (point == nullptr || inFirst.count(point) != 0) {
      ++i;
      continue;
    }
    component.RemoveAll();
    CConnection::TraceNet(point, component, &doc);
    CNet* target = nullptr;
    // If some point of the component already belongs to a different net, the component joins that
    // net; a new one is made only when there is none.
    for (int c = 0; c < component.GetSize() && target == nullptr; ++c) {
      CNet* owned = component.GetAt(c)->GetNet();
      if (owned != nullptr && owned != net) target = owned;
    }
    if (target == nullptr) {
      CNet fresh;
      fresh.SetNumber(doc.NewNetNumber(-1, -1));
      fresh.SetName(doc.NewAutoNetName(counter));
      ++counter;
      target = doc.AddNet(fresh);
    }
    for (int c = 0; c < component.GetSize(); ++c) {
      CConnection* member = component.GetAt(c);
      if (member->GetNet() == nullptr)
        target->AddConnection(member, TRUE);
      else
        member->GetNet()->MoveConnection(member, target);
    }
    target->ChooseName(&doc, net->GetName());
    // Moving the component normally takes the point out of slot i, and another point may then
    // stand there. Step on only if it is still in place.
    if (NetStillHolds(net, i, point)) ++i;
  }
  component.RemoveAll();

  std::vector<CString> names{net->GetName()};
  first.TakeFrom(firstPoints);
  for (int q = 0; q < first.GetSize(); ++q) {
    CConnection* point = first.GetAt(q);
    CNet* other = point->GetNet();
    if (other == net) continue;
    if (other == nullptr) {
      net->AddConnection(point, TRUE);
      continue;
    }
    names.push_back(other->GetName());
    other->MoveConnection(point, net);
    // Nets are deleted by number, so an emptied net that shares this net's number must not go this
    // way: the delete would hit `net` too. It is queued instead, like a net that still has points.
    if (other->GetConnectionCount() == 0 && other->GetNumber() != net->GetNumber())
      doc.DeleteNetsWithNumber(other->GetNumber());
    else
      doc.m_pDirtyNets->AddUnique(other);
  }
  // The net's own name comes first, so it wins unless it starts with '$'. With own name "$12" and
  // absorbed nets "$7" and "CLK", only "CLK" is left to choose.
  std::erase_if(names, [](const CString& name) { return name.GetLength() > 0 && name[0] == '$'; });
  net->ChooseName(&doc, names.empty() ? CString() : names.front());
  if (net->GetLabelCount() == 0) net->SetName(doc.NewAutoNetName(counter));
}

void SplitNet(CPardoDoc& doc, CNet* net) {
  // A queued number may no longer have a net, since an earlier split can have deleted it; empty
  // nets have nothing to trace from.
  if (net == nullptr || net->GetConnectionCount() == 0 || net->GetConnection(0) == nullptr) return;
  CConnectionList first;
  CConnection::TraceNet(net->GetConnection(0), first, &doc);
  SplitNetComponents(doc, net, first);
  PruneStrayObjects(net, doc.m_pDirtyNets);
  first.RemoveAll();
}

// Takes points that no longer justify a net out of theirs, then deletes nets left empty. Points
// with two or more objects stay unless all of them are buses; a lone object is judged by its type.
void StripIdlePoints(CPardoDoc& doc) {
  for (int n = 0; n < doc.GetNetCount();) {
    CNet* net = doc.GetNet(n);
    for (int i = net->GetConnectionCount(); i-- > 0;) {
      if (i >= net->GetConnectionCount()) continue;
      CConnection* point = net->GetConnection(i);
      if (point == nullptr) continue;
      const int count = point->GetObjectCount();
      if (count >= 2) {
        if (point->HasOnlyBusObjects()) net->RemoveConnection(point);
        continue;
      }
      if (count == 0) continue;
      CSchemaAttributePart* object = point->GetObject(0);
      const BYTE type = object->GetType();
      if (type == QS_TYPE_SYMBOLPARTPIN && object->IsBus()) {
        net->RemoveConnection(point);
      } else if (IsLine(object)) {
        // An unrouted point in the middle of a line leaves the document altogether, while a bus
        // end only leaves the net. A wire's end keeps its net.
        if (IsMidLinePoint(point) && point->GetRouteUseCount() <= 0)
          doc.RemoveConnection(point, TRUE);
        else if (type == QS_TYPE_BUS)
          net->RemoveConnection(point);
      } else if (type == QS_TYPE_SYMBOLPARTPIN) {
        if (!PartPinKeepsNet(doc, static_cast<CSymbolPartPin*>(object)))
          net->RemoveConnection(point);
      } else if (type == QS_TYPE_SYMBOLPIN) {
        if (!LogicalPinKeepsNet(doc, static_cast<CSymbolPin*>(object)))
          net->RemoveConnection(point);
      }
    }
    if (net->GetConnectionCount() == 0) {
      const int before = doc.GetNetCount();
      doc.DeleteNetsWithNumber(net->GetNumber());
      // After a delete, slot n holds the next net, so n advances only when nothing was deleted.
      if (doc.GetNetCount() < before) continue;
    }
    ++n;
  }
}

// Stripping comes first, so the walk sees the points it left without a net. A new net starts with
// one point and is queued; the split that follows traces from there and draws in the rest.
void GiveNetsToNetlessPoints(CPardoDoc& doc) {
  StripIdlePoints(doc);
  CNetNumberIndex numbers(&doc);
  CNetNameIndex names(&doc);
  int counter = 0;
  for (int s = 0; s < doc.GetSheetCount(); ++s) {
    CSheet* sheet = doc.GetSheet(s);
    for (int p = 0; p < sheet->GetPointCount(); ++p) {
      CConnection* point = sheet->GetPoint(p);
      if (point == nullptr || point->GetNet() != nullptr) continue;
      const int count = point->GetObjectCount();
      if (count == 0 || point->HasOnlyBusObjects()) continue;
      CSchemaAttributePart* first = point->GetObject(0);
      if (first->GetType() == QS_TYPE_SYMBOLPARTPIN) continue;
      if (count == 1 && !IsLine(first)) continue;
      CNet net;
      net.SetName(doc.NewAutoNetName(counter));
      net.SetNumber(doc.NewNetNumber(-1, doc.GetNetNumberHint()));
      CNet* added = doc.AddNet(net);
      added->AddConnection(point, TRUE);
      doc.m_pDirtyNets->AddUnique(added);
    }
  }
}

// Gives each non-bus object at a crowded bus point a point of its own, with the buses attached to
// each. A bus with three wires at one spot ends as three points of one wire and the bus: the first
// wire keeps the old point and two are added.
void SplitBusPoints(CPardoDoc& doc) {
  for (int s = 0; s < doc.GetSheetCount(); ++s) {
    CSheet* sheet = doc.GetSheet(s);
    // Counted before the walk, so the points added on the way do not lengthen it.
    const int pointCount = sheet->GetPointCount();
    for (int p = 0; p < pointCount; ++p) {
      CConnection* point = sheet->GetPoint(p);
      if (point == nullptr || point->GetObjectCount() < 3 || !point->HasBusObject()) continue;
      std::vector<CSchemaAttributePart*> plain;
      for (int k = 0; k < point->GetObjectCount(); ++k)
        if (!point->GetObject(k)->IsBus()) plain.push_back(point->GetObject(k));
      for (size_t k = 1; k < plain.size(); ++k) {
        CSchemaAttributePart* object = plain[k];
        auto* own = new CConnection;
        own->SetPosition(point->GetX(), point->GetY());
        own->SetActive(point->IsActive());
        sheet->AddConnection(own);
        point->RemoveObject(object);
        object->AddConnection(own);
        for (int b = 0; b < point->GetObjectCount(); ++b)
          if (point->GetObject(b)->IsBus()) point->GetObject(b)->AddConnection(own);
      }
      if (plain.size() > 1) doc.m_pDirtyNets->AddUnique(point->GetNet());
    }
  }
}

// The index refiled from empty, whatever the document kept.
void RefileLabels(CPardoDoc& doc) {
  doc.ClearLabelIndex();
  doc.RebuildLabelIndex();
}

}  // namespace

// Returns TRUE when the dirty list ran empty, or at once while updates are suspended, and FALSE
// when the rounds ran out. `ask` also splits bus points, refiles the labels and allows the
// questions at the end.
BOOL FullWalkUpdateNets(CPardoDoc& doc, BOOL ask) {
  if (doc.m_bNetUpdatesSuspended) return TRUE;
  if (ask) {
    CPardoDoc::s_bNetClashRenamed = FALSE;
    SplitBusPoints(doc);
    RefileLabels(doc);
  }
  BOOL settled = FALSE;
  for (int round = 0; round < CPardoDoc::kMaxNetUpdateRounds; ++round) {
    // Must run before the size test, because the nets it creates are queued and need this round's
    // split.
    GiveNetsToNetlessPoints(doc);
    if (doc.m_pDirtyNets->GetSize() == 0) {
      settled = TRUE;
      break;
    }
    // The size is read anew on each pass, so nets queued by a split are handled in the same round.
    // The list is cleared only after that; what the label comparison queues waits for the next
    // round.
    for (INT_PTR i = 0; i < doc.m_pDirtyNets->GetSize(); ++i)
      SplitNet(doc, doc.FindNetByNumber(static_cast<int>(doc.m_pDirtyNets->GetAt(i))));
    doc.m_pDirtyNets->RemoveAll();
    if (!doc.m_bClashRenamingOff) {
      for (int n = 0; n + 1 < doc.GetNetCount(); ++n) {
        CNet* net = doc.GetNet(n);
        // An empty net has no points to compare. Queuing it forces another round, whose stripping
        // step deletes it.
        if (net->GetConnectionCount() == 0) {
          doc.m_pDirtyNets->AddUnique(net);
          continue;
        }
        for (int m = n + 1; m < doc.GetNetCount(); ++m) {
          CNet* other = doc.GetNet(m);
          if (other->GetConnectionCount() == 0) {
            doc.m_pDirtyNets->AddUnique(other);
          } else if (NetsShareLabel(net, other)) {
            // The earlier net in the document's order keeps the shared label; the later one is
            // renamed and queued.
            RenameClashingLabels(doc, other);
            doc.m_pDirtyNets->AddUnique(other);
            CPardoDoc::s_bNetClashRenamed = TRUE;
          }
        }
      }
    }
    if (CPardoDoc::s_bNetClashRenamed) RefileLabels(doc);
  }
  if (ask && CPardoDoc::s_bNetClashRenamed) {
    CString question;
    question.LoadString(IDS_EQUAL_NET_NAMES_RENAMED);
    if (Shell().MessageBox(question, MB_YESNO) == IDYES) {
      BOOL anyFound = FALSE;
      // Every sheet is checked even after one has reported a pin, and the closing note appears
      // only if none did.
      for (int i = 0; i < doc.GetSheetCount(); ++i)
        if (!doc.GetSheet(i)->CheckPinNetNames()) anyFound = TRUE;
      if (!anyFound) {
        CString note;
        note.LoadString(IDS_NO_PINS_WITHOUT_NET_NAME);
        Shell().MessageBox(note, MB_OK);
      }
    }
  }
  return settled;
}

// Queues every net, so each is traced again whether or not an edit touched it. If the update does
// not settle, it returns FALSE without the final pruning.
BOOL FullWalkCheckAllNets(CPardoDoc& doc) {
  doc.PurgeUnplacedSymbols();
  for (int i = 0; i < doc.GetNetCount(); ++i) doc.m_pDirtyNets->AddUnique(doc.GetNet(i));
  if (!FullWalkUpdateNets(doc, TRUE)) return FALSE;
  for (int n = doc.GetNetCount(); n-- > 0;) {
    if (n >= doc.GetNetCount()) continue;
    PruneStrayObjects(doc.GetNet(n), doc.m_pDirtyNets);
  }
  return TRUE;
}

}  // namespace netperf_test
