// The document's electrical rule check: the runner reads the part pins of
// each net as plain records, which this file builds from the design.
#include <cstdint>
#include <vector>

#include "app/settings/Preferences.h"
#include "app/services/ShellServices.h"
#include "document/PardoDoc.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPin.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"

namespace {

// The logical pin's address is its identity while it lives; a result whose
// pin was deleted is no longer found among the document's symbols.
ULONGLONG KeyOf(const CSymbolPin* pin) {
  return static_cast<ULONGLONG>(reinterpret_cast<std::uintptr_t>(pin));
}

RuleCheckPin RecordOf(const CSymbolPin& pin) {
  RuleCheckPin record;
  record.key = KeyOf(&pin);
  record.number = pin.GetNumber();
  record.type = pin.GetPinType();
  if (const CSymbol* symbol = pin.GetOwner()) {
    record.designator = symbol->GetRefdes();
    // Gates of one package are told apart by the part text.
    if (symbol->GetPartCount() >= 2 && pin.GetPartPinCount() > 0) {
      const CSymbolPartPin* first = pin.GetPartPin(0);
      if (first != nullptr && first->GetPart() != nullptr)
        record.partText = first->GetPart()->GetPartText().GetText();
    }
  }
  return record;
}

CSymbolPin* FindPinIn(const CSymbol* symbol, ULONGLONG key) {
  if (symbol == nullptr) return nullptr;
  const CMapStringToOb& pins = symbol->GetPinMap();
  for (POSITION pos = pins.GetStartPosition(); pos != nullptr;) {
    CString number;
    CObject* value = nullptr;
    pins.GetNextAssoc(pos, number, value);
    auto* pin = static_cast<CSymbolPin*>(value);
    if (pin != nullptr && KeyOf(pin) == key) return pin;
  }
  return nullptr;
}

}  // namespace

CRuleCheckRunner& CPardoDoc::GetRuleCheckRunner() {
  // The preferences may be replaced by the shell between checks.
  m_ruleCheckRunner.Init(&Shell().Preferences().PinConnectRules, &m_ruleCheckLink);
  return m_ruleCheckRunner;
}

RuleCheckNet CPardoDoc::RuleCheckPinsOf(const std::vector<CConnection*>& points) {
  RuleCheckNet pins;
  for (const CConnection* point : points) {
    if (point == nullptr) continue;
    for (int i = 0; i < point->GetObjectCount(); ++i) {
      CSchemaAttributePart* object = point->GetObject(i);
      if (object == nullptr || !object->IsPartPin()) continue;
      const auto* partPin = static_cast<const CSymbolPartPin*>(object);
      if (partPin->GetPart() == nullptr) continue;
      if (const CSymbolPin* logical = partPin->GetSymbolPin())
        pins.emplace_back(RecordOf(*logical));
      else
        pins.emplace_back(std::nullopt);
    }
  }
  return pins;
}

BOOL CPardoDoc::RuleCheckAllNets() {
  std::vector<RuleCheckNet> nets;
  nets.reserve(m_nets.size());
  for (const auto& net : m_nets) {
    std::vector<CConnection*> points;
    points.reserve(static_cast<size_t>(net->GetConnectionCount()));
    for (int p = 0; p < net->GetConnectionCount(); ++p) points.push_back(net->GetConnection(p));
    nets.push_back(RuleCheckPinsOf(points));
  }
  return GetRuleCheckRunner().CheckNets(nets, TRUE);
}

CSymbolPin* CPardoDoc::FindRuleCheckPin(ULONGLONG key) const {
  for (POSITION pos = GetSymbolStart(); pos != nullptr;)
    if (CSymbolPin* pin = FindPinIn(GetNextSymbol(pos), key)) return pin;
  for (const auto& sheet : m_sheets)
    if (CSymbolPin* pin = FindPinIn(sheet.get(), key)) return pin;
  return nullptr;
}

void CPardoDoc::CRuleCheckLink::ShowRuleCheckPin(ULONGLONG key) {
  CSymbolPin* pin = m_pDocument->FindRuleCheckPin(key);
  if (pin == nullptr) return;
  // The part pin is what stands on a sheet; a logical pin without part pins
  // is handed over as it is.
  CSchemaPart* shown = pin;
  if (pin->GetPartPinCount() > 0 && pin->GetPartPin(0) != nullptr) shown = pin->GetPartPin(0);
  m_pDocument->ShowObject(shown);
}
