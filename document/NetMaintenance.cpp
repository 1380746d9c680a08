// The document's net maintenance: after every wiring edit, undo, load and
// explicit check the nets are brought in line with the connection points.
#include <algorithm>
#include <climits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/ShellServices.h"
#include "document/PardoDoc.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPin.h"
#include "model/VlAttribute.h"
#include "platform/mfc/AfxTypes.h"
#include "sheet/AutoWire.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/NetNameIndex.h"
#include "sheet/NetNumberIndex.h"
#include "sheet/NetRename.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"

BOOL CPardoDoc::s_bNetClashRenamed = FALSE;

namespace {

constexpr UINT kClashQuestionId = 61764;
constexpr UINT kNoPinsWithoutNamesId = 61773;

BOOL IsLine(const CSchemaAttributePart* object) {
  const BYTE type = object->GetType();
  return type == QS_TYPE_WIRE || type == QS_TYPE_BUS;
}

// A wire or bus is the one object on a point that lies on neither of its
// ends: the point only sits in the middle of a line.
BOOL IsMidLinePoint(const CConnection* point) {
  if (point->GetObjectCount() != 1) return FALSE;
  const auto* line = dynamic_cast<const CWire*>(point->GetObject(0));
  return line != nullptr && !line->IsLineEnd(point->GetX(), point->GetY());
}

BOOL LinePassesThrough(const CWire& line, const CConnection& point) {
  if (line.IsEndsOnly()) return line.IsLineEnd(point.GetX(), point.GetY());
  return line.GetLine().HitTest(point.GetX(), point.GetY(), FALSE);
}

// The still-listed index of a point that an operation may have ended.
BOOL NetStillHolds(const CNet* net, int i, const CConnection* point) {
  return i < net->GetConnectionCount() && net->GetConnection(i) == point;
}

BOOL HasLabelEntries(const CPardoDoc* document, const CObject* owner) {
  const CObArray* entries = document->FindLabelInfosOf(owner);
  return entries != nullptr && entries->GetSize() > 0;
}

BOOL IsInternallyConnected(CSymbolPin* pin) {
  CSymbol* symbol = pin->GetOwner();
  if (symbol == nullptr) return FALSE;
  CObArray pins;
  return symbol->GetInternallyConnectedPins(pin, pins) >= 2;
}

// Whether a point holding only this logical pin keeps its net.
BOOL LogicalPinKeepsNet(const CPardoDoc* document, CSymbolPin* pin) {
  if (pin->GetPartPinCount() == 0) return TRUE;
  if (IsInternallyConnected(pin)) return TRUE;
  for (int i = 0; i < pin->GetPartPinCount(); ++i) {
    CSymbolPartPin* partPin = pin->GetPartPin(i);
    const CConnection* point = partPin ? partPin->GetConnectionPoint() : nullptr;
    if (point == nullptr) continue;
    if (point->GetObjectCount() > 1) return TRUE;
    if (point->GetObjectCount() == 1 && HasLabelEntries(document, partPin)) return TRUE;
  }
  return FALSE;
}

// Whether a point holding only this part pin keeps its net.
BOOL PartPinKeepsNet(const CPardoDoc* document, CSymbolPartPin* pin) {
  if (HasLabelEntries(document, pin)) return TRUE;
  CSymbolPin* logical = pin->GetSymbolPin();
  if (logical == nullptr || logical->GetOwner() == nullptr) return FALSE;
  return IsInternallyConnected(logical) || logical->HasConnectedPartPin();
}

// The owner that must still be on the sheet for an object on a point.
const CSchemaPart* SheetOwnerOf(CSchemaAttributePart* object) {
  if (IsLine(object)) return object;
  if (object->GetType() == QS_TYPE_SYMBOLPARTPIN)
    return static_cast<CSymbolPartPin*>(object)->GetPart();
  return nullptr;
}

// The number after a label's last "-", read up to the first non-digit and
// kept well inside int so that counting on never overflows.
int ReadSuffixNumber(const CString& name, int from) {
  long long number = 0;
  for (int i = from; i < name.GetLength() && name[i] >= '0' && name[i] <= '9'; ++i) {
    number = number * 10 + (name[i] - '0');
    if (number > INT_MAX / 2) return INT_MAX / 2;
  }
  return static_cast<int>(number);
}

// Drops from the net's points the objects that left their sheet, and ends
// points that only lie in the middle of one line.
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

// Where a point listed once stands now that entries may have left the list
// since it stood at `was`. Removals only move it towards the front, so it is
// looked for there first; the end of the list means it left.
size_t PlaceInList(const std::vector<CConnection*>& list, size_t was, const CConnection* point) {
  if (was < list.size() && list[was] == point) return was;
  for (size_t k = std::min(was, list.size()); k-- > 0;)
    if (list[k] == point) return k;
  const auto at = std::find(list.begin(), list.end(), point);
  return static_cast<size_t>(at - list.begin());
}

// The points of each sheet by exact position, in the sheet's order, so that
// merging many new points does not compare each with every point of its
// sheet. A sheet is first indexed when its third new point comes; one or two
// new points (an interactive edit) scan the sheet as before. A sheet whose
// point count is not what the merges here left is indexed anew.
class PointsByPosition {
 public:
  // The sheet's points at (x, y) in the sheet's order, or null while the
  // sheet is still scanned.
  std::vector<CConnection*>* At(CSheet* sheet, int x, int y) {
    Entry& entry = m_sheets[sheet];
    if (++entry.queries < kQueriesBeforeIndexing) return nullptr;
    if (!entry.built || entry.count != sheet->GetPointCount()) Build(entry, sheet);
    return &entry.points[Key(x, y)];
  }

  // A full merge ended `point`: it left the sheet and the bucket.
  void Ended(CSheet* sheet, std::vector<CConnection*>& bucket, const CConnection* point) {
    Entry& entry = m_sheets[sheet];
    entry.count -= static_cast<int>(std::erase(bucket, point));
  }

 private:
  static constexpr int kQueriesBeforeIndexing = 3;

  struct Entry {
    int queries = 0;
    BOOL built = FALSE;
    int count = 0;
    std::unordered_map<unsigned long long, std::vector<CConnection*>> points;
  };

  static unsigned long long Key(int x, int y) {
    return (static_cast<unsigned long long>(static_cast<unsigned int>(x)) << 32) |
           static_cast<unsigned int>(y);
  }

  static void Build(Entry& entry, CSheet* sheet) {
    entry.points.clear();
    for (int j = 0; j < sheet->GetPointCount(); ++j) {
      CConnection* point = sheet->GetPoint(j);
      if (point != nullptr) entry.points[Key(point->GetX(), point->GetY())].push_back(point);
    }
    entry.count = sheet->GetPointCount();
    entry.built = TRUE;
  }

  std::unordered_map<const CSheet*, Entry> m_sheets;
};

}  // namespace

// --- Merging new points ---

void CPardoDoc::MergeConnectionsIntoNets(CAutoWire* autoWire) {
  CNet* passNet = nullptr;
  int counter = 0;
  PointsByPosition index;
  for (size_t i = 0; i < m_newConnections.size(); ++i) {
    CConnection* point = m_newConnections[i];
    if (CSheet* sheet = point->GetSheet()) {
      // The route requests' merge may change the sheet at will: scan then.
      std::vector<CConnection*>* bucket =
          autoWire == nullptr ? index.At(sheet, point->GetX(), point->GetY()) : nullptr;
      for (size_t j = 0; bucket != nullptr && j < bucket->size();) {
        CConnection* other = (*bucket)[j];
        if (other == point || !point->IsActive() || !other->IsActive()) {
          ++j;
          continue;
        }
        if (point->MergeWith(other, this))
          index.Ended(sheet, *bucket, other);
        else
          ++j;
      }
      for (int j = 0; bucket == nullptr && j < sheet->GetPointCount();) {
        CConnection* other = sheet->GetPoint(j);
        if (other == point || !point->IsActive() || !other->IsActive() ||
            !other->IsAt(point->GetX(), point->GetY())) {
          ++j;
          continue;
        }
        if (autoWire != nullptr) autoWire->MergeConnections(point, other);
        // A full merge ends the other point and takes it off the list.
        if (!point->MergeWith(other, this)) ++j;
      }
      if (point->IsActive()) {
        for (int k = 0; k < sheet->GetObjectCount(); ++k) {
          auto* line = dynamic_cast<CWire*>(sheet->GetObjectAt(k));
          // A plain wire never joins a point where a bus meets plain objects.
          if (line == nullptr || point->HasObject(line) || !LinePassesThrough(*line, *point) ||
              !point->AcceptsLine(line))
            continue;
          line->AddConnection(point);
        }
      }
    }
    if (point->GetNet() != nullptr) {
      m_pDirtyNets->AddUnique(point->GetNet());
    } else {
      if (passNet == nullptr) {
        CNet net;
        net.SetName(NewAutoNetName(counter));
        net.SetNumber(NewNetNumber(-1, 0));
        passNet = AddNet(net);
        m_pDirtyNets->AddUnique(passNet);
      }
      passNet->AddConnection(point, TRUE);
    }
    // Merged points ahead of this one left the list: go on after it.
    i = PlaceInList(m_newConnections, i, point);
  }

  for (size_t i = 0; i < m_newConnections.size();) {
    CConnection* point = m_newConnections[i];
    const BOOL idle =
        point->GetObjectCount() == 0 || (IsMidLinePoint(point) && point->GetRouteUseCount() <= 0);
    if (idle)
      RemoveConnection(point, TRUE);  // takes it off the list
    else
      ++i;
  }
  m_newConnections.clear();
}

// --- The net update ---

BOOL CPardoDoc::UpdateNets(BOOL ask) {
  if (m_bNetUpdatesSuspended) return TRUE;
  if (ask) {
    s_bNetClashRenamed = FALSE;
    SplitBusPoints();
    RebuildLabelIndex();
  }
  // Each round is what a nested update would do: split, rename, and go on
  // with the nets the renaming marked.
  BOOL settled = FALSE;
  for (int round = 0; round < kMaxNetUpdateRounds; ++round) {
    GiveNetsToNetlessPoints();
    if (m_pDirtyNets->GetSize() == 0) {
      settled = TRUE;
      break;
    }
    for (INT_PTR i = 0; i < m_pDirtyNets->GetSize(); ++i)
      SplitNet(FindNetByNumber(static_cast<int>(m_pDirtyNets->GetAt(i))));
    m_pDirtyNets->RemoveAll();

    if (!m_bClashRenamingOff) {
      for (int n = 0; n + 1 < GetNetCount(); ++n) {
        CNet* net = GetNet(n);
        if (net->GetConnectionCount() == 0) {
          m_pDirtyNets->AddUnique(net);
          continue;
        }
        for (int m = n + 1; m < GetNetCount(); ++m) {
          CNet* other = GetNet(m);
          if (other->GetConnectionCount() == 0) {
            m_pDirtyNets->AddUnique(other);
          } else if (NetsShareLabel(net, other)) {
            RenameClashingLabels(other);
            m_pDirtyNets->AddUnique(other);
            s_bNetClashRenamed = TRUE;
          }
        }
      }
    }
    if (s_bNetClashRenamed) RebuildLabelIndex();
  }

  if (ask && s_bNetClashRenamed) {
    CString question;
    question.LoadString(kClashQuestionId);
    if (Shell().MessageBox(question, MB_YESNO) == IDYES) {
      BOOL anyFound = FALSE;
      for (int i = 0; i < GetSheetCount(); ++i)
        if (!GetSheet(i)->CheckPinNetNames()) anyFound = TRUE;
      if (!anyFound) {
        CString note;
        note.LoadString(kNoPinsWithoutNamesId);
        Shell().MessageBox(note, MB_OK);
      }
    }
  }
  return settled;
}

BOOL CPardoDoc::NetsShareLabel(const CNet* net, const CNet* other) const {
  for (int i = 0; i < net->GetLabelCount(); ++i)
    if (other->HasLabel(net->GetLabel(i))) return TRUE;
  return FALSE;
}

CNet* CPardoDoc::FindOtherNetWithLabel(const CString& name, const CNet* net) const {
  for (const auto& candidate : m_nets)
    if (candidate.get() != net && candidate->HasLabel(name)) return candidate.get();
  return nullptr;
}

CNet* CPardoDoc::FindNetWithName(const CString& name) const {
  for (const auto& candidate : m_nets)
    if (candidate->HasLabel(name)) return candidate.get();
  return nullptr;
}

void CPardoDoc::RenameClashingLabels(CNet* net) {
  // The label names stay as they are until the next label-index rebuild.
  const CStringArray labels = net->GetLabelNames();
  for (INT_PTR i = 0; i < labels.GetSize(); ++i) {
    const CString& label = labels.GetAt(i);
    if (FindOtherNetWithLabel(label, net) == nullptr) continue;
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
    } while (FindOtherNetWithLabel(name, net) != nullptr);
    if (name != label) net->RenameLabel(label, name);
  }
}

// --- Splitting ---

BOOL CPardoDoc::SplitNet(CNet* net) {
  if (net == nullptr || net->GetConnectionCount() == 0 || net->GetConnection(0) == nullptr)
    return TRUE;
  CConnectionList first;
  CConnection::TraceNet(net->GetConnection(0), first, this);
  SplitNetComponents(net, first);

  // Objects that left their sheet must not hold the net's points.
  PruneStrayObjects(net, m_pDirtyNets);
  first.RemoveAll();
  return TRUE;
}

void CPardoDoc::SplitNetComponents(CNet* net, CConnectionList& first) {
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
    CConnection::TraceNet(point, component, this);
    CNet* target = nullptr;
    for (int c = 0; c < component.GetSize() && target == nullptr; ++c) {
      CNet* owned = component.GetAt(c)->GetNet();
      if (owned != nullptr && owned != net) target = owned;
    }
    if (target == nullptr) {
      CNet fresh;
      fresh.SetNumber(NewNetNumber(-1, -1));
      fresh.SetName(NewAutoNetName(counter));
      ++counter;
      target = AddNet(fresh);
    }
    for (int c = 0; c < component.GetSize(); ++c) {
      CConnection* member = component.GetAt(c);
      if (member->GetNet() == nullptr)
        target->AddConnection(member, TRUE);
      else
        member->GetNet()->MoveConnection(member, target);
    }
    target->ChooseName(this, net->GetName());
    // The point left the net: the same index holds the next one. A trace
    // that did not take the point along must still not stall here.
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
    if (other->GetConnectionCount() == 0 && other->GetNumber() != net->GetNumber())
      DeleteNetsWithNumber(other->GetNumber());
    else
      m_pDirtyNets->AddUnique(other);
  }

  std::erase_if(names, [](const CString& name) { return name.GetLength() > 0 && name[0] == '$'; });
  net->ChooseName(this, names.empty() ? CString() : names.front());
  if (net->GetLabelCount() == 0) net->SetName(NewAutoNetName(counter));
}

// --- Idle points and netless points ---

void CPardoDoc::StripIdlePoints() {
  for (int n = 0; n < GetNetCount();) {
    CNet* net = GetNet(n);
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
        if (IsMidLinePoint(point) && point->GetRouteUseCount() <= 0)
          RemoveConnection(point, TRUE);
        else if (type == QS_TYPE_BUS)
          net->RemoveConnection(point);
      } else if (type == QS_TYPE_SYMBOLPARTPIN) {
        if (!PartPinKeepsNet(this, static_cast<CSymbolPartPin*>(object)))
          net->RemoveConnection(point);
      } else if (type == QS_TYPE_SYMBOLPIN) {
        if (!LogicalPinKeepsNet(this, static_cast<CSymbolPin*>(object)))
          net->RemoveConnection(point);
      }
    }
    if (net->GetConnectionCount() == 0) {
      const int before = GetNetCount();
      DeleteNetsWithNumber(net->GetNumber());
      if (GetNetCount() < before) continue;  // the same index again
    }
    ++n;
  }
}

void CPardoDoc::GiveNetsToNetlessPoints() {
  StripIdlePoints();
  CNetNumberIndex numbers(this);
  CNetNameIndex names(this);
  int counter = 0;
  for (int s = 0; s < GetSheetCount(); ++s) {
    CSheet* sheet = GetSheet(s);
    for (int p = 0; p < sheet->GetPointCount(); ++p) {
      CConnection* point = sheet->GetPoint(p);
      if (point == nullptr || point->GetNet() != nullptr) continue;
      const int count = point->GetObjectCount();
      if (count == 0 || point->HasOnlyBusObjects()) continue;
      CSchemaAttributePart* first = point->GetObject(0);
      if (first->GetType() == QS_TYPE_SYMBOLPARTPIN) continue;  // also a pin without logical pin
      if (count == 1 && !IsLine(first)) continue;
      CNet net;
      net.SetName(NewAutoNetName(counter));
      net.SetNumber(NewNetNumber(-1, GetNetNumberHint()));
      CNet* added = AddNet(net);
      added->AddConnection(point, TRUE);
      m_pDirtyNets->AddUnique(added);
    }
  }
}

void CPardoDoc::SplitBusPoints() {
  for (int s = 0; s < GetSheetCount(); ++s) {
    CSheet* sheet = GetSheet(s);
    // Points added here hold one plain object each: no need to revisit.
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
      if (plain.size() > 1) m_pDirtyNets->AddUnique(point->GetNet());
    }
  }
}

// --- Full checks ---

BOOL CPardoDoc::CheckAllNets() {
  PurgeUnplacedSymbols();
  for (const auto& net : m_nets) m_pDirtyNets->AddUnique(net.get());
  if (!UpdateNets(TRUE)) return FALSE;
  for (int n = GetNetCount(); n-- > 0;) {
    if (n >= GetNetCount()) continue;
    PruneStrayObjects(GetNet(n), m_pDirtyNets);
  }
  return TRUE;
}

void CPardoDoc::RepairAllConnections() {
  for (int s = 0; s < GetSheetCount(); ++s) GetSheet(s)->RepairConnections(GetSheet(s));
}

void CPardoDoc::RebuildAllNets() {
  RepairAllConnections();
  MergeConnectionsIntoNets(nullptr);
  CheckAllNets();
}

// --- Renaming ---

void CPardoDoc::ApplyNetRenames(const CObArray& renames) {
  for (INT_PTR r = 0; r < renames.GetSize(); ++r) {
    const auto* order = dynamic_cast<const CNetRename*>(renames.GetAt(r));
    if (order == nullptr) continue;
    for (const auto& net : m_nets) {
      if (!order->HasName(net->GetName())) continue;
      net->SetName(order->m_strName);
      m_pDirtyNets->AddUnique(net.get());
    }
  }
  DeleteEmptyNets();
}

void CPardoDoc::RenameNetLabels(const CString& newName, const CStringArray& oldNames,
                                CSheet* sheet) {
  for (INT_PTR n = 0; n < oldNames.GetSize(); ++n) {
    const CObArray* found = FindLabelInfosNamed(oldNames.GetAt(n));
    if (found == nullptr) continue;
    // Renaming does not refile the entries, but copy them all the same.
    std::vector<CLabelInfo*> entries;
    for (INT_PTR e = 0; e < found->GetSize(); ++e)
      entries.push_back(static_cast<CLabelInfo*>(found->GetAt(e)));
    for (CLabelInfo* entry : entries) {
      if (sheet != nullptr && entry->GetSheet() != sheet) continue;
      CVlAttribute* label = entry->GetLabel();
      if (label == nullptr) continue;
      if (CSchemaAttributePart* owner = label->GetOwner())
        if (CConnection* point = owner->GetConnection(0)) m_pDirtyNets->AddUnique(point->GetNet());
      label->SetText(newName);
    }
  }
  UpdateNets(TRUE);
  UpdateAllViews();
}

BOOL CPardoDoc::CanNameWire(const CString& name, CWire* wire) {
  const CNet* named = FindNetWithName(name);
  if (named == nullptr) return TRUE;
  // The pass below may delete or renumber nets: keep the number, not the
  // net, and look it up again afterwards.
  const int namedNumber = named->GetNumber();

  CVlAttribute* label = wire->FindAttributeByType(QS_NETNAME);
  const CString oldText = label ? label->GetText() : CString();
  if (label != nullptr) {
    label->SetText(name);
  } else {
    CVlAttribute trial;
    trial.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
    trial.SetText(name);
    wire->AddAttribute(&trial);
  }
  RebuildLabelIndex();
  GiveNetsToNetlessPoints();

  BOOL result = FALSE;
  if (CConnection* start = wire->GetConnection(0)) {
    const CNet* target = FindNetByNumber(namedNumber);
    if (target == nullptr || target->GetConnectionCount() == 0 || !target->HasLabel(name))
      target = FindOtherNetWithLabel(name, start->GetNet());
    if (target == nullptr || target->GetConnection(0) == nullptr) {
      result = TRUE;  // no other net carries the name any more
    } else {
      CConnectionList reached;
      CConnection::TraceNet(start, reached, this);
      result = reached.Contains(target->GetConnection(0));
    }
  }

  if (label != nullptr)
    label->SetText(oldText);
  else
    wire->RemoveAttributes("QS_NETNAME");
  RebuildLabelIndex();
  GiveNetsToNetlessPoints();
  return result;
}

// --- Sheet pins, highlights, rule check ---

void CPardoDoc::CreateSheetPinConnections(CSheet* sheet) {
  CSymbolPart* part = sheet ? sheet->GetSheetSymbolPart() : nullptr;
  if (part == nullptr) return;
  for (int i = 0; i < part->GetPartPinCount(); ++i) {
    CPoint at;
    CSymbolPartPin* pin = part->GetPinPosition(i, at);
    if (pin == nullptr || pin->GetConnectionPoint() != nullptr) continue;
    auto* point = new CConnection;
    point->SetPosition(at.x, at.y);
    pin->SetConnection(point);
    point->AddObject(pin);
  }
}

int CPardoDoc::ClearNetHighlights() {
  for (const auto& net : m_nets) net->SetHighlight(this, 0);
  return GetNetCount();
}

BOOL CPardoDoc::IsAnyNetHighlighted() const {
  return std::any_of(m_nets.begin(), m_nets.end(),
                     [](const auto& net) { return net->GetHighlight() != 0; });
}
