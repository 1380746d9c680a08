/*
 * Keeps a net: its connection points, its number and name, and the label texts found on its
 * objects. Points enter and leave through a few methods that keep the list, the optional hash set
 * beside it and each point's link back to its net in step, then tell the registry if there is one.
 * Changing points does not refresh the label texts; ChooseName does, by walking the points to
 * their objects and on to the document's label index. Merging moves the points over first and then
 * lets the receiving net choose its name. Reading from an archive refills the same lists.
 */
#include "sheet/Net.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

#include "app/services/ShellServices.h"
#include "document/PardoDoc.h"
#include "model/CloningScope.h"
#include "model/SchemaAttributePart.h"
#include "model/VlAttribute.h"
#include "platform/mfc/Archive.h"
#include "platform/qsgen/Helpers.h"
#include "platform/qsgen/StatusBar.h"
#include "sheet/Connection.h"
#include "sheet/LabelInfo.h"
#include "sheet/NetRegistry.h"
#include "sheet/Sheet.h"

IMPLEMENT_SERIAL(CNet, CObject, VERSIONABLE_SCHEMA | CNet::kSchema)

namespace {
// A point reference takes at least its two-byte tag.
constexpr UINT kMinReferenceBytes = 2;
// Room taken ahead for a list being read; past it the list grows as it
// fills (a count in a damaged file may be far beyond what follows).
constexpr DWORD_PTR kReadReserve = 256;
}  // namespace

// Both nets list the same points afterwards, but a point links back to one net only: with relink
// that becomes the copy, without it the links stay as they were. The registry is not taken over
// from the other net.
CNet::CNet(const CNet& other, BOOL relink)
    : CObject(),
      m_nNumber(other.m_nNumber),
      m_strName(other.m_strName),
      m_connections(other.m_connections) {
  m_labelNames.Copy(other.m_labelNames);
  IndexMembers();
  if (relink)
    for (CConnection* point : m_connections)
      if (point) point->SetNet(this);
}

// 7 gives "$$0007", -7 gives "$$-007" and 12345 gives "$$12345", as the width is a minimum. The
// buffer needs 14 bytes for the longest int: two prefix characters, a sign, ten digits and the end
// mark.
int CNet::FormatAutoName(int counter, char* out) {
  // "%04d": the sign, then the digits zero-padded to a width of four with it.
  char digits[16];
  int count = 0;
  // Widened before the sign is turned, since the lowest int has no positive counterpart in an int.
  long long magnitude = counter < 0 ? -static_cast<long long>(counter) : counter;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int length = 0;
  out[length++] = '$';
  out[length++] = '$';
  if (counter < 0) out[length++] = '-';
  for (int pad = 4 - count - (counter < 0 ? 1 : 0); pad > 0; --pad) out[length++] = '0';
  while (count > 0) out[length++] = digits[--count];
  out[length] = '\0';
  return length;
}

CString CNet::AutoName(int counter) {
  char text[24];
  FormatAutoName(counter, text);
  return CString(text);
}

CNet::~CNet() {
  // Told first, while the net still has its points, number and name.
  if (m_pRegistry) m_pRegistry->Release(this);
  Clear();
}

void CNet::Clear() {
  // Only links that lead here are cut. A copy made without relink lists points that still belong
  // to the other net, and clearing it must leave them attached there.
  for (CConnection* point : m_connections)
    if (point && point->GetNet() == this) point->SetNet(nullptr);
  // The registry reads the list as it stands after the change.
  const bool hadPoints = !m_connections.empty();
  m_connections.clear();
  m_members.reset();
  if (hadPoints) PointsChanged();
  if (m_labelNames.GetSize() != 0) {
    m_labelNames.RemoveAll();
    LabelNamesChanged();
  }
  SetNumber(-1);
  SetName(CString());
}

// The registry is called before the field changes and gets both values, so during the call the net
// still carries the old number. ChangeName keeps the same order.
void CNet::ChangeNumber(int number) {
  if (m_pRegistry) m_pRegistry->NumberChanging(this, m_nNumber, number);
  m_nNumber = number;
}

void CNet::ChangeName(const CString& name) {
  if (m_pRegistry) m_pRegistry->NameChanging(this, m_strName, name);
  m_strName = name;
}

void CNet::PointsChanged() {
  if (m_pRegistry) m_pRegistry->PointsChanged(this);
}

void CNet::LabelNamesChanged() {
  if (m_pRegistry) m_pRegistry->LabelNamesChanged(this);
}

BOOL CNet::IsAutoName(const CString& name) {
  return name.GetLength() > 1 && name.Left(2) == kAutoPrefix;
}

// --- Points ---

void CNet::IndexMembers() {
  // Short lists do without the set. Once built, it stays when removals shorten the list again, and
  // must then follow each change.
  if (m_connections.size() < kIndexedFrom) {
    m_members.reset();
    return;
  }
  m_members = std::make_unique<std::unordered_set<const CConnection*>>(m_connections.begin(),
                                                                       m_connections.end());
}

void CNet::AddConnection(CConnection* point, BOOL setNet) {
  if (!point) return;
  if (!Lists(point)) {
    m_connections.push_back(point);
    // Counts entries into the list; the removals below do not lower it.
    ++m_joins;
    if (m_members)
      m_members->insert(point);
    else if (m_connections.size() >= kIndexedFrom)
      IndexMembers();
    PointsChanged();
  }
  // Also done for a point already listed, so this can repair a link that leads elsewhere.
  if (setNet) point->SetNet(this);
}

void CNet::RemoveConnectionAt(int i) {
  if (i < 0 || i >= GetConnectionCount()) return;
  CConnection* point = m_connections[static_cast<size_t>(i)];
  // A point that has already moved to another net keeps that link.
  if (point && point->GetNet() == this) point->SetNet(nullptr);
  m_connections.erase(m_connections.begin() + i);
  if (m_members) m_members->erase(point);
  PointsChanged();
}

void CNet::RemoveConnection(CConnection* point) {
  // Entries are never null and each point is listed once (entering and
  // reading both refuse others), so only a listed point needs the walk.
  if (point && Lists(point)) {
    m_connections.erase(std::find(m_connections.begin(), m_connections.end(), point));
    if (m_members) m_members->erase(point);
    PointsChanged();
  }
  if (point && point->GetNet() == this) point->SetNet(nullptr);
}

void CNet::MoveConnection(CConnection* point, CNet* other) {
  if (!other || other == this) return;
  // Removal comes first: it clears the point's link, which the other net then sets to itself.
  RemoveConnection(point);
  other->AddConnection(point, TRUE);
}

void CNet::MergeInto(CNet* other, CPardoDoc* document) {
  // Compared before the points move, because ChooseName rebuilds the other net's labels. With 1
  // label here against 2 there the other name is preferred; with 2 against 2 this net's name is.
  const BOOL fewerLabels = GetLabelCount() < (other ? other->GetLabelCount() : 0);
  if (!other || other == this) return;
  // Each pass removes the front point, so the loop ends and the points arrive in their old order.
  while (!m_connections.empty()) {
    CConnection* point = m_connections.front();
    RemoveConnection(point);
    other->AddConnection(point, TRUE);
  }
  m_labelNames.RemoveAll();
  LabelNamesChanged();
  const CString preferred = fewerLabels ? other->GetName() : m_strName;
  // The preferred name is only a proposal: the other net keeps its own name if that is no
  // automatic one and still among its labels.
  other->ChooseName(document, preferred);
}

// --- Names and labels ---

BOOL CNet::ChooseName(CPardoDoc* document, const CString& preferred) {
  m_labelNames.RemoveAll();
  // A text from a smaller sheet depth goes to the front, others to the end. Texts A, B and C at
  // depths 2, 1 and 1 end as B, A, C, because C does not beat B. At depth 0 nothing can be better,
  // so depths are no longer read.
  int bestDepth = INT_MAX;
  // A wire comes up at both its ends, mostly one after the other; all its
  // texts are listed after the first visit, so a second one adds nothing.
  const CSchemaAttributePart* previous = nullptr;
  // An empty index names no net: its objects need no visit.
  const bool labelled = document != nullptr && !document->GetLabelIndex().IsEmpty();
  for (CConnection* point : m_connections) {
    if (!labelled) break;
    for (int k = 0; point && k < point->GetObjectCount(); ++k) {
      CSchemaAttributePart* object = point->GetObject(k);
      if (!object || object == previous || object->GetType() == QS_TYPE_BUS) continue;
      previous = object;
      const CObArray* entries = document->FindLabelInfosOf(object);
      for (INT_PTR e = 0; entries && e < entries->GetSize(); ++e) {
        auto* entry = static_cast<CLabelInfo*>(entries->GetAt(e));
        if (!entry || !entry->GetLabel()) continue;
        const CString& text = entry->GetLabel()->GetText();
        if (text.IsEmpty() || ElementInArray(text, m_labelNames)) continue;
        if (bestDepth != 0) {
          // An entry without a sheet has no depth: it never comes first.
          const int depth = entry->GetSheet() ? entry->GetSheet()->GetDepth() : INT_MAX;
          if (depth < bestDepth) {
            m_labelNames.InsertAt(0, text);
            bestDepth = depth;
            continue;
          }
        }
        m_labelNames.Add(text);
      }
    }
  }
  LabelNamesChanged();
  // Without labels the net keeps the name it has.
  if (m_labelNames.GetSize() == 0) return FALSE;
  // A name that was given and is still a label stays. An automatic or vanished one gives way to
  // the preferred name if that is a label, else to the first text, the one from the smallest
  // depth.
  if (IsAutoName(m_strName) || !HasLabel(m_strName))
    SetName(!preferred.IsEmpty() && HasLabel(preferred) ? preferred : m_labelNames.GetAt(0));
  return TRUE;
}

BOOL CNet::HasLabel(const CString& name) const {
  for (INT_PTR i = 0; i < m_labelNames.GetSize(); ++i)
    if (m_labelNames.GetAt(i) == name) return TRUE;
  return FALSE;
}

BOOL CNet::HasLabelInList(const CString& name) const {
  return ElementInArray(name, m_labelNames);
}

// An object comes up once for each listed point that holds it, so a wire with both ends on the net
// is visited twice; callers that mind must sort that out. The visit must not add or remove points,
// as that would upset the loop.
template <class Visit>
void CNet::ForEachObject(Visit visit) const {
  for (CConnection* point : m_connections)
    for (int k = 0; point && k < point->GetObjectCount(); ++k)
      if (CSchemaAttributePart* object = point->GetObject(k)) visit(object);
}

void CNet::RenameLabel(const CString& oldName, const CString& newName) {
  // Without this, a wire with two equal labels of one kind would have the first renamed at one end
  // and the second at the other.
  std::unordered_set<CSchemaAttributePart*> seen;
  ForEachObject([&](CSchemaAttributePart* object) {
    if (!seen.insert(object).second) return;
    // The first label of each of the two kinds that reads the old text.
    BOOL netNameDone = FALSE, sheetNetNameDone = FALSE;
    for (int i = 0; i < object->GetAttributeCount(); ++i) {
      CVlText* text = object->GetAttribute(i);
      if (!text || text->GetType() != QS_TYPE_ATTRIBUTE || text->GetText() != oldName) continue;
      BOOL* done = text->GetTextType() == QS_NETNAME        ? &netNameDone
                   : text->GetTextType() == QS_SHEETNETNAME ? &sheetNetNameDone
                                                            : nullptr;
      if (!done || *done) continue;
      *done = TRUE;
      text->SetText(newName);
    }
  });
}

void CNet::SetHighlight(CPardoDoc* document, int value) {
  ForEachObject([&](CSchemaAttributePart* object) {
    if (!object->IsBus()) object->SetNetColor(value);
  });
  if (document) document->UpdateAllViews();
  m_nHighlight = value;
}

// --- Objects on the net ---

CSchemaAttributePart* CNet::GetFirstWire() const {
  // The walk cannot be stopped early, so the test on found keeps the first match.
  CSchemaAttributePart* found = nullptr;
  ForEachObject([&](CSchemaAttributePart* object) {
    if (!found && object->GetType() == QS_TYPE_WIRE) found = object;
  });
  return found;
}

CSchemaAttributePart* CNet::GetFirstPartPin() const {
  CSchemaAttributePart* found = nullptr;
  ForEachObject([&](CSchemaAttributePart* object) {
    if (!found && object->GetType() == QS_TYPE_SYMBOLPARTPIN) found = object;
  });
  return found;
}

// Each object once, in the order first met. GetAttributeCount and GetAttribute both number
// attributes along this list.
std::vector<CSchemaAttributePart*> CNet::WiresAndPartPins() const {
  std::vector<CSchemaAttributePart*> objects;
  ForEachObject([&](CSchemaAttributePart* object) {
    const BYTE type = object->GetType();
    if ((type == QS_TYPE_WIRE || type == QS_TYPE_SYMBOLPARTPIN) &&
        std::find(objects.begin(), objects.end(), object) == objects.end())
      objects.push_back(object);
  });
  return objects;
}

int CNet::GetAttributeCount() const {
  int count = 0;
  for (CSchemaAttributePart* object : WiresAndPartPins()) count += object->GetAttributeCount();
  return count;
}

CVlText* CNet::GetAttribute(int i) const {
  if (i < 0) return nullptr;
  for (CSchemaAttributePart* object : WiresAndPartPins()) {
    const int count = object->GetAttributeCount();
    // With objects of 2 and 3 attributes, index 3 becomes 1 in the second object, while index 5
    // runs past both and gives null.
    if (i < count) return object->GetAttribute(i);
    i -= count;
  }
  return nullptr;
}

// --- Storage ---

void CNet::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    // The order is fixed by the reading branch: points, label texts, name, number.
    ar.WriteCount(m_connections.size());
    for (const CConnection* point : m_connections) ar << static_cast<const CObject*>(point);
    m_labelNames.Serialize(ar);
    ar << m_strName;
    ar << static_cast<LONG>(m_nNumber);
  } else {
    const UINT schema = ar.GetObjectSchema();
    const DWORD_PTR count = ar.ReadCount(vl_detail::kMaxArchivedCount, kMinReferenceBytes);
    const bool hadPoints = !m_connections.empty();
    m_connections.clear();
    m_members.reset();
    if (hadPoints) PointsChanged();
    m_connections.reserve(static_cast<size_t>(std::min<DWORD_PTR>(count, kReadReserve)));
    for (DWORD_PTR i = 0; i < count; ++i) {
      auto* point = static_cast<CConnection*>(ar.ReadReference(RUNTIME_CLASS(CConnection)));
      // Each point once; a damaged file's empty slots are dropped.
      if (point && !Lists(point)) {
        // Enters the point as AddConnection does, but leaves its link to the net untouched.
        m_connections.push_back(point);
        ++m_joins;
        if (m_members)
          m_members->insert(point);
        else if (m_connections.size() >= kIndexedFrom)
          IndexMembers();
        PointsChanged();
      }
    }
    // A read without a schema is taken to have the current layout.
    if (schema == NO_SCHEMA || schema >= kSchema) {
      m_labelNames.Serialize(ar);
    } else {
      // Older nets kept label entries; only their texts count now.
      m_labelNames.RemoveAll();
      const DWORD_PTR entries = ar.ReadCount(vl_detail::kMaxArchivedCount, kMinReferenceBytes);
      auto* document = dynamic_cast<CPardoDoc*>(ar.m_pDocument);
      for (DWORD_PTR i = 0; i < entries; ++i) {
        auto* entry = static_cast<CLabelInfo*>(ar.ReadObject(RUNTIME_CLASS(CLabelInfo)));
        if (!entry) continue;
        if (entry->GetLabel() && !ElementInArray(entry->GetLabel()->GetText(), m_labelNames))
          m_labelNames.Add(entry->GetLabel()->GetText());
        // The same entry may come back later in the file (the document's
        // label array refers to it), so it is not deleted here: the
        // document, or the shell without one, keeps it until the read is
        // over.
        if (document)
          document->KeepReadLabelInfo(entry);
        else
          CCloningScope::AddTempObject(entry);
      }
    }
    LabelNamesChanged();
    CString name;
    ar >> name;
    LONG number = -1;
    ar >> number;
    // Names are compared exactly in HasLabel, so the case they are read in matters; storing writes
    // the name as it is.
    name.MakeUpper();
    SetNumber(number);
    SetName(name);
  }
  if (ar.m_pDocument) Shell().GetStatusBar()->SetCurrentPos(ar.GetFile()->GetPosition());
}
