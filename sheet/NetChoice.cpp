// Which net a new wire takes, the question before differently named nets
// join, and the rename orders a dropped net label needs.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "app/settings/Preferences.h"
#include "app/services/ShellServices.h"
#include "document/PardoDoc.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPin.h"
#include "model/VlText.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "sheet/AutoWire.h"
#include "sheet/Connection.h"
#include "sheet/NameChoice.h"
#include "sheet/Net.h"
#include "sheet/NetRename.h"
#include "sheet/RuleCheckRunner.h"
#include "sheet/Sheet.h"
#include "sheet/StoreObject.h"
#include "sheet/Wire.h"

namespace {

// Entry order is kept and null points are dropped, so callers can pass GetConnection results
// unchecked. Each call searches the whole list.
void AddUniquePoint(std::vector<CConnection*>& points, CConnection* point) {
  if (point && std::find(points.begin(), points.end(), point) == points.end())
    points.push_back(point);
}

BOOL RealTimeCheckOn() {
  return Shell().Preferences().RealTimeCheck != 0;
}

// FALSE when the pins on the points break a rule (the runner showed why).
// The document's own runner: its window is the one the user already has,
// and its rows lead to the pins.
BOOL PassesRealTimeCheck(CPardoDoc* document, const std::vector<CConnection*>& points) {
  if (!document) return TRUE;
  return document->GetRuleCheckRunner().CheckNets({CPardoDoc::RuleCheckPinsOf(points)}, FALSE);
}

// Returns copies, so a list taken before a label index rebuild still shows the names of that
// moment.
std::vector<CString> LabelNames(const CNet* net) {
  std::vector<CString> names;
  for (int i = 0; i < net->GetLabelCount(); ++i) names.push_back(net->GetLabel(i));
  return names;
}

bool Contains(const std::vector<CString>& names, const CString& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Without a document there is nowhere to keep the net and the answer is null. The local net only
// carries name and number: it ends with this function, so callers must get the pointer AddNet
// answers.
CNet* NewAutomaticNet(CPardoDoc* document) {
  if (!document) return nullptr;
  int counter = 0;
  CNet net;
  net.SetName(document->NewAutoNetName(counter));
  net.SetNumber(document->NewNetNumber(-1, -1));
  return document->AddNet(net);
}

// A net's name and labels as they stood before the trial labels went on, held as copies that a
// rebuild cannot change.
struct NetBefore {
  CString name;
  std::vector<CString> labels;
};

// CObArray does not delete what it points to, so the orders are deleted before the array is
// emptied.
void DeleteOrders(CObArray& orders) {
  for (INT_PTR i = 0; i < orders.GetSize(); ++i) delete orders.GetAt(i);
  orders.RemoveAll();
}

}  // namespace

// Answers the net the wire is to take. Null means that the wire gets none: no wire, a broken rule,
// a declined question or no matching net. When the wire meets no net a new automatic one is made;
// otherwise labels decide among those it meets.
CNet* CSheet::GetNetForNewWire(CWire* wire, CRouteRequest* request) {
  if (!wire) return nullptr;
  MakeDocumentCurrent(m_pDocument);
  std::vector<CConnection*> points;
  std::vector<CNet*> nets;
  wire->CollectPointsOnLine(points, &nets, this);

  if (RealTimeCheckOn()) {
    // Everything the wire would join, checked as one net.
    std::vector<CConnection*> joined;
    for (CConnection* point : points) AddUniquePoint(joined, point);
    for (const CNet* net : nets)
      for (int i = 0; i < net->GetConnectionCount(); ++i)
        AddUniquePoint(joined, net->GetConnection(i));
    if (!PassesRealTimeCheck(m_pDocument, joined)) {
      TidyConnections();
      return nullptr;
    }
  }
  TidyConnections();

  if (nets.empty()) return NewAutomaticNet(m_pDocument);

  // The first net is the fallback, and the first net with labels replaces it. With nets 4 (no
  // labels), 7 (label CLK) and 9 (no labels) the candidate goes from 4 to 7 and stays there.
  int candidate = nets.front()->GetNumber();
  bool haveCandidate = false;
  bool asked = false;
  CNetNameChoice::Request choice;
  for (size_t p = 0; p < nets.size(); ++p) {
    const CNet* net = nets[p];
    const std::vector<CString> labels = LabelNames(net);
    if (labels.empty()) continue;
    if (!haveCandidate) candidate = net->GetNumber(), haveCandidate = true;
    for (const CString& label : labels) {
      // names and values run in parallel. A label found on several nets is offered once, with the
      // number of the first net that has it.
      if (Contains(choice.names, label)) continue;
      choice.names.push_back(label);
      choice.values.push_back(net->GetNumber());
    }
    // One question covers the whole wire. Later nets are no longer compared, but the outer loop
    // goes on so that their labels still reach the choice.
    if (asked) continue;
    for (size_t q = p + 1; q < nets.size() && !asked; ++q) {
      const CNet* other = nets[q];
      if (other == net) continue;
      const std::vector<CString> otherLabels = LabelNames(other);
      if (otherLabels.empty()) continue;
      // Two labelled nets join without a question when they have a label in common, or when the
      // request carries a label of the later one. CLK against CLK and RST passes; CLK against DATA
      // asks.
      const bool shared =
          std::any_of(otherLabels.begin(), otherLabels.end(), [&](const CString& s) {
            return Contains(labels, s) || (request && request->HasLabelName(s));
          });
      if (shared) continue;
      asked = true;
      if (Shell().MessageBoxCaption(VlLookupString(IDS_JOIN_NAMED_NETS),
                                    VlLookupString(IDS_WIRE_PLACE_WARNING), MB_OKCANCEL) != IDOK)
        return nullptr;
    }
  }

  if (!m_pDocument) return nullptr;
  if (!asked) return m_pDocument->FindNetByNumber(candidate);
  // A request settles the choice by its own net name, so no name dialog opens. If none of the nets
  // met has that name, the wire gets no net.
  if (request) {
    for (CNet* net : nets)
      if (net->GetName() == request->m_strNetName) return net;
    return nullptr;
  }
  if (choice.names.size() <= 1) return m_pDocument->FindNetByNumber(candidate);
  CNetNameChoice::Answer answer;
  if (!NetNameChoice().Choose(choice, answer) || !answer.hasValue) return nullptr;
  CNet* chosen = m_pDocument->FindNetByNumber(answer.value);
  // A net may carry several labels, so the chosen text can differ from its present name; the net
  // takes the text the user picked.
  if (chosen) chosen->SetName(answer.name);
  return chosen;
}

// Each net is listed once, in the order its first point appears. CheckLabelOnLine relies on that
// order when it lets the first net keep its name.
void CSheet::CollectNetsOfPoints(const CConnectionList& points, std::vector<CNet*>& nets) {
  nets.clear();
  for (int i = 0; i < points.GetSize(); ++i) {
    CNet* net = points.GetAt(i) ? points.GetAt(i)->GetNet() : nullptr;
    if (net && std::find(nets.begin(), nets.end(), net) == nets.end()) nets.push_back(net);
  }
}

void CSheet::RemoveTrialLabels(const CObArray& objects, CSchemaAttributePart* target) {
  if (!target) return;
  for (INT_PTR i = 0; i < objects.GetSize(); ++i) {
    auto* object = dynamic_cast<CSchemaPart*>(objects.GetAt(i));
    if (!object || object->GetType() != QS_TYPE_ATTRIBUTE) continue;
    const auto* label = static_cast<const CVlText*>(static_cast<CSchemaPart*>(object));
    // Runs from the last attribute down, so a removal does not shift the ones still to be looked
    // at.
    for (int k = target->GetAttributeCount(); k-- > 0;) {
      const CVlText* own = target->GetAttribute(k);
      if (own && own->GetType() == QS_TYPE_ATTRIBUTE && own->IsEqual(*label))
        target->RemoveAttributeAt(k);
    }
  }
  // The nets take their label names from the index, so it has to follow the removal.
  if (m_pDocument) m_pDocument->RebuildLabelIndex();
}

// Puts the labels of the floating selection on the target for a trial, traces what becomes one net
// and writes the rename it needs into orders, which the caller then owns. TRUE with empty orders
// means that fewer than two nets meet and nothing needs renaming.
BOOL CSheet::CheckLabelOnLine(CWire* target, CObArray& orders) {
  DeleteOrders(orders);
  if (!target) return FALSE;
  CObArray trial;
  // Only the pointers are copied. The same list serves to add the labels and later to find them
  // for removal.
  if (m_pStore) trial.Copy(m_pStore->GetFloatingSelection());
  // The trial labels rename the target's net when the label index is
  // rebuilt; the orders must speak of the nets as they are now.
  std::map<const CNet*, NetBefore> before;
  for (int i = 0; m_pDocument && i < m_pDocument->GetNetCount(); ++i)
    if (const CNet* net = m_pDocument->GetNet(i))
      before[net] = NetBefore{net->GetName(), LabelNames(net)};
  auto nameOf = [&](const CNet* net) {
    const auto found = before.find(net);
    return found != before.end() ? found->second.name : net->GetName();
  };
  auto labelsOf = [&](const CNet* net) {
    const auto found = before.find(net);
    return found != before.end() ? found->second.labels : LabelNames(net);
  };
  // Taking the trial back leaves a net that the trial had named with a new
  // automatic name, maybe not the one it had: it gets its own back, unless
  // another net took that meanwhile.
  auto takeBack = [&] {
    RemoveTrialLabels(trial, target);
    for (int i = 0; m_pDocument && i < m_pDocument->GetNetCount(); ++i) {
      CNet* net = m_pDocument->GetNet(i);
      const auto found = net ? before.find(net) : before.end();
      if (found == before.end()) continue;
      const CString& old = found->second.name;
      // Only a change from one automatic name to another is undone here. A net that was $$0012,
      // became CLK in the trial and came back as $$0031 gets $$0012 again; a net that had a label
      // name before is left alone.
      if (net->GetName() == old || !CNet::IsAutoName(old) || !CNet::IsAutoName(net->GetName()))
        continue;
      bool taken = false;
      for (int k = 0; k < m_pDocument->GetNetCount() && !taken; ++k)
        taken = m_pDocument->GetNet(k) && m_pDocument->GetNet(k)->GetName() == old;
      if (!taken) net->SetName(old);
    }
  };
  for (INT_PTR i = 0; i < trial.GetSize(); ++i) {
    auto* object = dynamic_cast<CSchemaPart*>(trial.GetAt(i));
    if (object && object->GetType() == QS_TYPE_ATTRIBUTE)
      target->AddAttribute(static_cast<const CVlText*>(object));
  }
  if (m_pDocument) m_pDocument->RebuildLabelIndex();
  if (target->GetConnectionCount() == 0 || !target->GetConnection(0)) return FALSE;

  CConnectionList traced;
  // The trace must follow the rebuild above, so that it runs with the trial labels in place.
  CConnection::TraceNet(target->GetConnection(0), traced, m_pDocument);
  std::vector<CNet*> nets;
  CollectNetsOfPoints(traced, nets);

  if (RealTimeCheckOn()) {
    std::vector<CConnection*> joined;
    for (const CNet* net : nets)
      for (int i = 0; i < net->GetConnectionCount(); ++i)
        AddUniquePoint(joined, net->GetConnection(i));
    if (!PassesRealTimeCheck(m_pDocument, joined)) {
      takeBack();
      return FALSE;
    }
  }

  if (nets.size() >= 2) {
    // The order stays with this pointer until it is added to orders, so a cancelled choice deletes
    // it.
    auto order = std::make_unique<CNetRename>(CString(), m_pDocument, this);
    std::vector<const CNet*> named;
    for (const CNet* net : nets)
      if (!CNet::IsAutoName(nameOf(net))) named.push_back(net);
    const bool sameName =
        !named.empty() && std::all_of(named.begin(), named.end(), [&](const CNet* net) {
          return nameOf(net) == nameOf(named.front());
        });
    // No choice is needed when at most one real name is involved. For $$0003, VCC and $$0007 the
    // keeper is VCC and the two automatic names give way; if all are automatic, the first net
    // traced keeps its name.
    if (named.empty() || sameName) {
      const CNet* keeper = named.empty() ? nets.front() : named.front();
      order->m_strName = nameOf(keeper);
      for (const CNet* net : nets)
        if (net != keeper) order->m_names.Add(nameOf(net));
    } else {
      CNetNameChoice::Request choice;
      for (const CNet* net : named)
        for (const CString& label : labelsOf(net)) {
          if (Contains(choice.names, label)) continue;
          choice.names.push_back(label);
          choice.values.push_back(net->GetNumber());
        }
      CNetNameChoice::Answer answer;
      if (!NetNameChoice().Choose(choice, answer) || !answer.hasValue) {
        takeBack();
        return FALSE;
      }
      // The answer leads back to its net by number. The names of all other nets, automatic ones
      // included, go on the list that gives way.
      for (const CNet* net : nets) {
        if (net->GetNumber() == answer.value)
          order->m_strName = nameOf(net);
        else
          order->m_names.Add(nameOf(net));
      }
    }
    orders.Add(order.release());
  }
  // The trial ends on success too: the caller learns the outcome from orders, not from labels left
  // on the target.
  takeBack();
  return TRUE;
}
