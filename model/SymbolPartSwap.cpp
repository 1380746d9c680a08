// Undo and redo of a change to a placed part: the live part and the stored
// copy exchange their contents, the live part staying where the sheet and
// the symbol hold it.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "app/services/ShellServices.h"
#include "document/PardoDoc.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPin.h"
#include "model/VlAttribute.h"
#include "sheet/Connection.h"
#include "sheet/NetNumberList.h"
#include "sheet/Sheet.h"

namespace {

CPardoDoc* DocumentOf(CSheet* sheet) {
  return sheet != nullptr && sheet->GetDocument() != nullptr ? sheet->GetDocument()
                                                             : Shell().GetActiveDocument();
}

BOOL HasNetName(const CSymbolPartPin* pin) {
  return pin != nullptr && pin->FindAttributeByType(QS_NETNAME) != nullptr;
}

// A number no pin of the symbol carries, to park a pin on while another
// takes its number.
CVlText ParkingNumber(const CSymbol* symbol, const CVlText& pattern) {
  CVlText parked(pattern);
  for (int n = 1;; ++n) {
    CString text;
    text.Format("~%d", n);
    if (symbol->FindPin(text) == nullptr) {
      parked.SetText(text);
      return parked;
    }
  }
}

struct NumberChange {
  CSymbolPin* pin;
  CVlText number;
};

// The logical pins take their new numbers. A number still held by another
// pin that changes later is refused at first: the refused ones are tried
// again, from the last, while a pass makes one succeed. Pins that hold each
// other's numbers (two pins swapped) make no pass succeed: one of them is
// parked on a free number so that the others can move.
void ApplyPinNumbers(CSymbol* owner, std::vector<NumberChange> changes) {
  std::vector<size_t> refused;
  for (size_t i = 0; i < changes.size(); ++i)
    if (!changes[i].pin->SetNumberText(changes[i].number, owner)) refused.push_back(i);
  std::vector<std::pair<size_t, CString>> parked;
  while (!refused.empty()) {
    bool progress = false;
    for (size_t k = refused.size(); k-- > 0;) {
      const NumberChange& change = changes[refused[k]];
      if (!change.pin->SetNumberText(change.number, owner)) continue;
      refused.erase(refused.begin() + static_cast<std::ptrdiff_t>(k));
      progress = true;
    }
    if (progress || refused.empty()) continue;
    if (owner == nullptr) break;
    // Park a refused pin whose number another refused pin wants.
    bool freed = false;
    for (size_t k = refused.size(); k-- > 0 && !freed;) {
      CSymbolPin* holder = changes[refused[k]].pin;
      for (size_t j : refused) {
        if (j == refused[k] || changes[j].number.GetText().CompareNoCase(holder->GetNumber()) != 0)
          continue;
        const CString before = holder->GetNumber();
        if (holder->SetNumberText(ParkingNumber(owner, holder->GetNumberText()), owner)) {
          parked.emplace_back(refused[k], before);
          freed = true;
        }
        break;
      }
    }
    if (!freed) break;
  }
  // A pin still refused at the end keeps its old number, also when it was
  // parked on the way.
  for (size_t i : refused) {
    for (const auto& [index, before] : parked) {
      if (index != i) continue;
      CVlText old(changes[i].pin->GetNumberText());
      old.SetText(before);
      changes[i].pin->SetNumberText(old, owner);
    }
  }
}

}  // namespace

void CSymbolPart::SwapContents(CSchemaPart* other, CSheet* sheet) {
  auto* stored = dynamic_cast<CSymbolPart*>(other);
  if (stored == nullptr || stored == this) return;
  CPardoDoc* document = DocumentOf(sheet);
  CNetNumberList* dirtyNets = document != nullptr ? document->m_pDirtyNets : nullptr;

  std::unique_ptr<CSymbolPart> clone(dynamic_cast<CSymbolPart*>(stored->Clone()));
  if (clone == nullptr) return;
  const BOOL moved = clone->m_position != m_position || clone->m_nOrientation != m_nOrientation;
  CSymbol* owner = m_pOwner;
  CSubShape* subShape = m_pSubShape;

  // The stored copy leaves with what this part is now.
  stored->RemoveAll();
  stored->CopyPlacement(*this);
  stored->m_attributes = std::move(m_attributes);
  m_attributes.clear();
  for (const auto& attribute : stored->m_attributes) attribute->SetOwner(stored);
  // Without an owner the copied variants take private symbol variants, so
  // that the stored copy leads to nothing the symbol holds.
  stored->m_pOwner = nullptr;
  stored->m_pSubShape = nullptr;
  stored->CopyPartVariantsFrom(*this, FALSE);

  const int count = GetPartPinCount();
  std::vector<CConnection*> setAside(static_cast<size_t>(count), nullptr);
  std::vector<CShapePin*> shapePins(static_cast<size_t>(count), nullptr);
  std::vector<CSymbolPin*> logicalPins(static_cast<size_t>(count), nullptr);
  for (int i = 0; i < count; ++i) {
    CSymbolPartPin* pin = GetPartPin(i);
    if (pin == nullptr) continue;
    const auto at = static_cast<size_t>(i);
    logicalPins[at] = pin->GetSymbolPin();
    CConnection* shared = pin->GetConnectionPoint();
    auto* copy = new CConnection;
    CPoint position;
    if (shared != nullptr)
      copy->SetPosition(shared->GetX(), shared->GetY());
    else if (GetPinPosition(i, position) != nullptr)
      copy->SetPosition(position.x, position.y);
    if (shared != nullptr) {
      if (moved) {
        pin->DisconnectAt(0, dirtyNets);
      } else {
        // The shared point keeps listing the pin: it comes back to it.
        setAside[at] = shared;
        pin->SetConnection(nullptr);
      }
    }
    pin->SetConnection(copy);
    shapePins[at] = pin->GetShapePin();
    CSymbolPartPin* kept = stored->AddPartPin(*pin);
    pin->SetConnection(nullptr);
    if (kept != nullptr) {
      kept->SetShapePin(nullptr);
    } else {
      CConnection::Destroy(copy);
    }
  }

  // This part takes what the stored copy was; its sub-shape stays.
  CopyPartVariantsFrom(*clone, FALSE);
  m_position = clone->m_position;
  m_nOrientation = clone->m_nOrientation;
  m_bExternalSwap = clone->m_bExternalSwap;
  m_attributes = std::move(clone->m_attributes);
  clone->m_attributes.clear();
  for (const auto& attribute : m_attributes) attribute->SetOwner(this);
  m_pOwner = nullptr;
  m_pSubShape = subShape;

  std::vector<CVlText> numbers(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    CSymbolPartPin* pin = GetPartPin(i);
    CSymbolPartPin* source = clone->GetPartPin(i);
    const auto at = static_cast<size_t>(i);
    if (pin == nullptr) continue;
    numbers[at].CopyFrom(source != nullptr ? source->GetNumberText() : pin->GetNumberText());
    const BOOL labelled = HasNetName(pin) || HasNetName(source);
    CConnection* point = setAside[at];
    if (source != nullptr) {
      pin->CopyFrom2(*source, FALSE);
      // The copy's point goes with the live pin alone, or not at all.
      if (CConnection* taken = pin->GetConnectionPoint()) {
        taken->DropObject(source);
        source->SetConnection(nullptr);
        if (moved || point == nullptr) {
          point = taken;
        } else {
          taken->DropObject(pin);
          pin->SetConnection(nullptr);
          CConnection::Destroy(taken);
        }
      }
    }
    pin->SetPart(this);
    pin->SetShapePin(shapePins[at]);
    if (logicalPins[at] != nullptr) pin->SetSymbolPin(logicalPins[at]);
    if (point == nullptr) {
      point = new CConnection;
      CPoint position;
      if (GetPinPosition(i, position) != nullptr) point->SetPosition(position.x, position.y);
    }
    if (pin->GetConnectionPoint() != point) {
      pin->SetConnection(point);
      if (!point->HasObject(pin)) point->AddObject(pin);
    }
    if (sheet != nullptr) {
      sheet->AddConnection(point);
      sheet->AttachLinesAtConnection(point);
    }
    if (document != nullptr) document->AddConnection(point);
    if (labelled && dirtyNets != nullptr && point->GetNet() != nullptr)
      dirtyNets->AddUnique(point->GetNet());
  }

  if (owner != nullptr) SetOwner(owner, TRUE);
  std::vector<NumberChange> changes;
  for (int i = 0; i < count; ++i) {
    CSymbolPartPin* pin = GetPartPin(i);
    if (pin == nullptr) continue;
    const auto at = static_cast<size_t>(i);
    if (pin->GetSymbolPin() != nullptr)
      changes.push_back({pin->GetSymbolPin(), numbers[at]});
    else
      pin->SetNumberText(numbers[at]);
  }
  ApplyPinNumbers(owner, changes);
  for (int i = 0; i < count; ++i) {
    CSymbolPartPin* pin = GetPartPin(i);
    if (pin != nullptr && pin->GetSymbolPin() != nullptr)
      pin->GetSymbolPin()->CopyAttributesToPartPins(pin);
  }

  m_partText.CopyFrom(clone->m_partText);
  m_partText.SetOwner(this);
}
