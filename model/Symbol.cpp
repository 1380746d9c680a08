#include "model/Symbol.h"

#include <algorithm>
#include <map>
#include <vector>

#include "app/services/ShellServices.h"
#include "document/PardoDoc.h"
#include "model/ClassTag.h"
#include "model/DocVariant.h"
#include "model/Shape.h"
#include "model/StringAttribute.h"
#include "model/SubShape.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPartVariant.h"
#include "model/SymbolPin.h"
#include "model/SymbolVariant.h"
#include "model/VlAttribute.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "platform/qsgen/Helpers.h"
#include "platform/qsgen/StatusBar.h"

IMPLEMENT_SERIAL(CSymbol, CSchemaAttributePart, VERSIONABLE_SCHEMA | CSymbol::kSchema)

namespace {

// A symbol has no more parts, pins or variants than this; more is damage.
constexpr DWORD_PTR kMaxSymbolElements = 0x10000;
constexpr UINT kMinReferenceBytes = 2;
constexpr UINT kMinEntryBytes = 3;
// Where an empty part-name template is put when it is first filled in.
constexpr int kTemplateDrop = 100;
constexpr COLORREF kTemplateColor = 0x0000FFFF;

CString Upper(const CString& text) {
  CString upper = text;
  upper.MakeUpper();
  return upper;
}

template <class T>
std::vector<T*> MapValues(const CMapStringToOb& map) {
  std::vector<T*> values;
  values.reserve(static_cast<size_t>(map.GetCount()));
  map.ForEachAssoc(
      [&values](const CString&, CObject* value) { values.push_back(static_cast<T*>(value)); });
  return values;
}

}  // namespace

CSymbol::CSymbol() {
  m_refText.SetTextType(QS_TEXT_NAME);
  m_refText.SetDisplayMode(0);
  m_refText.SetOwner(this);
}

CSymbol::CSymbol(CShape* shape, CPardoDoc* document) : CSymbol() {
  m_pShape = shape;
  if (shape == nullptr) return;
  WORD number = 1;
  for (int i = 0; i < shape->GetSubShapeCount(); ++i) {
    CSubShape* subShape = shape->GetSubShape(i);
    for (int r = 0; r < subShape->GetPartsPerPackage(); ++r)
      m_parts.Add(CreatePartForSubShape(subShape, number++, r, document));
  }
  CObArray designVariants;
  if (document != nullptr) document->GetVariants(designVariants);
  AddNewVariant(designVariants, nullptr);
  for (int i = 0; i < shape->GetAttributeCount(); ++i) AddAttribute(shape->GetAttribute(i));
  for (int k = 0; k < GetPartCount(); ++k) {
    CSymbolPart* part = GetPart(k);
    const CSubShape* subShape = part->GetSubShape();
    for (int i = 0; i < subShape->GetAttributeCount(); ++i)
      part->AddVariantAttribute(subShape->GetAttribute(i), TRUE);
  }
  m_nSymbolId = 0;
  m_bShowInNetlist = shape->GetShowInNetlist();
}

CSymbol::~CSymbol() {
  RemoveAll();
}

// --- Storage ---

void CSymbol::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<LONG>(m_nSymbolId);
    ar.WriteObject(m_pShape);
    ar << static_cast<LONG>(m_bShowInNetlist);
    m_refText.Serialize(ar);
    ar.WriteCount(m_parts.GetSize());
    for (INT_PTR i = 0; i < m_parts.GetSize(); ++i) ar.WriteObject(m_parts[i]);
    m_pinMap.Serialize(ar);
    m_variantMap.Serialize(ar);
  } else {
    RemoveAll();
    // A part in a slot is the symbol's from then on, even one still being
    // read around it (its owner reference led here): should reading fail,
    // the symbol ends it and the archive leaves it alone.
    try {
      LoadSymbolData(ar);
    } catch (...) {
      ForgetUnheldClaims();
      throw;
    }
    return;
  }
  SerializeClassTag(ar, RUNTIME_CLASS(CSchemaAttributePart));
  CSchemaAttributePart::Serialize(ar);
  if (ar.m_pDocument != nullptr && ar.GetFile() != nullptr)
    Shell().GetStatusBar()->SetCurrentPos(static_cast<LONGLONG>(ar.GetFile()->GetPosition()));
}

void CSymbol::LoadSymbolData(CArchive& ar) {
  {
    LONG id = 0, show = 0;
    ar >> id;
    m_nSymbolId = id;
    m_pShape = static_cast<CShape*>(ar.ReadReference(RUNTIME_CLASS(CShape)));
    ar >> show;
    m_bShowInNetlist = show;
    m_refText.Serialize(ar);
    const DWORD_PTR parts = ar.ReadCount(kMaxSymbolElements, kMinReferenceBytes);
    for (DWORD_PTR i = 0; i < parts; ++i) {
      // A slot may be empty. A part is its symbol's and is listed by the
      // store of the sheet it lies on as well, whichever is read first.
      CObject* part = ar.ReadReference(RUNTIME_CLASS(CSymbolPart));
      for (INT_PTR j = 0; part != nullptr && j < m_parts.GetSize(); ++j)
        if (m_parts[j] == part)
          AfxThrowArchiveException(CArchiveException::badIndex, "a part in two slots");
      if (part != nullptr) ar.AdoptObject(part);
      // One still being read around the symbol names it only later; until
      // then nothing may take it for a part without a symbol.
      auto* placed = static_cast<CSymbolPart*>(part);
      if (placed != nullptr && placed->GetOwner() == nullptr) placed->SetOwner(this);
      m_parts.Add(part);
    }
    // Each value is the symbol's as soon as it is read, so that whatever
    // fails further on finds it owned and listed. One under a key taken
    // already is let go of at once (its users may still hold it).
    auto readMap = [&](CMapStringToOb& map, const CRuntimeClass* cls, auto setOwner) {
      const DWORD_PTR count = ar.ReadCount(kMaxSymbolElements, kMinEntryBytes);
      map.Reserve(static_cast<INT_PTR>(count));
      for (DWORD_PTR i = 0; i < count; ++i) {
        CString key;
        ar >> key;
        CObject* value = ar.ReadOwned(cls);
        if (!map.SetAtIfNew(std::move(key), value)) {
          setOwner(value, nullptr);
          AfxThrowArchiveException(CArchiveException::badIndex, "a key listed twice");
        }
        setOwner(value, this);
      }
      // Written in the map's order: turned, it is in that order again.
      map.ReverseBucketOrder();
    };
    readMap(m_pinMap, RUNTIME_CLASS(CSymbolPin),
            [](CObject* pin, CSymbol* owner) { static_cast<CSymbolPin*>(pin)->SetOwner(owner); });
    readMap(m_variantMap, RUNTIME_CLASS(CSymbolVariant), [](CObject* variant, CSymbol* owner) {
      static_cast<CSymbolVariant*>(variant)->SetOwner(owner);
    });
    MapToUpper(m_pinMap);
    MapToUpper(m_variantMap);
    // What the maps hold, the symbol owns, whatever the entries say.
    // Everything inside is read by now, so lists naming objects that name
    // something else can be put right.
    // Neither step changes the map (an owner set keeps its object), so
    // the map is walked in place.
    m_pinMap.ForEachAssoc([this](const CString&, CObject* value) {
      auto* pin = static_cast<CSymbolPin*>(value);
      pin->SetOwner(this);
      pin->DropStrayPartPins();
    });
    m_variantMap.ForEachAssoc([this](const CString&, CObject* value) {
      auto* variant = static_cast<CSymbolVariant*>(value);
      variant->SetOwner(this);
      variant->DropStrayPartVariants();
    });
    m_refText.SetOwner(this);
  }
  SerializeClassTag(ar, RUNTIME_CLASS(CSchemaAttributePart));
  CSchemaAttributePart::Serialize(ar);
  if (ar.m_pDocument != nullptr && ar.GetFile() != nullptr)
    Shell().GetStatusBar()->SetCurrentPos(static_cast<LONGLONG>(ar.GetFile()->GetPosition()));
}

// --- Attributes ---

CVlText* CSymbol::AddAttribute(const CVlText* element) {
  if (element == nullptr || element->GetType() != QS_TYPE_ATTRIBUTE) return nullptr;
  const auto& attribute = *static_cast<const CVlAttribute*>(element);
  if (m_pActiveVariant != nullptr) {
    if (CSymbolVariant* serving = FindVariantServing(m_pActiveVariant))
      serving->UpdateAttribute(attribute);
    return nullptr;
  }
  for (CSymbolVariant* variant : MapValues<CSymbolVariant>(m_variantMap))
    variant->UpdateAttribute(attribute);
  return nullptr;
}

// --- Parts ---

void CSymbol::RemoveAll() {
  DeleteAllAttributes();
  while (!m_parts.IsEmpty()) {
    CObject* part = m_parts[m_parts.GetUpperBound()];
    m_parts.RemoveAt(m_parts.GetUpperBound());
    delete part;
  }
  ReleasePins();
  ReleaseVariants();
  m_refText.SetText(CString());
  m_bShowInNetlist = 0;
}

void CSymbol::ForgetUnheldClaims() {
  const std::vector<CSymbolPin*> pins = MapValues<CSymbolPin>(m_pinMap);
  const std::vector<CSymbolVariant*> variants = MapValues<CSymbolVariant>(m_variantMap);
  auto held = [](const auto& values, const auto* value) {
    return std::find(values.begin(), values.end(), value) != values.end();
  };
  for (INT_PTR slot = 0; slot < m_parts.GetSize(); ++slot) {
    const auto* part = static_cast<const CSymbolPart*>(m_parts[slot]);
    if (part == nullptr) continue;
    for (int i = 0; i < part->GetPartPinCount(); ++i) {
      const CSymbolPartPin* partPin = part->GetPartPin(i);
      CSymbolPin* pin = partPin != nullptr ? partPin->GetSymbolPin() : nullptr;
      if (pin != nullptr && pin->GetOwner() == this && !held(pins, pin)) pin->ForgetOwner();
    }
    for (int i = 0; i < part->GetPartVariantCount(); ++i) {
      const CSymbolPartVariant* partVariant = part->GetPartVariant(i);
      CSymbolVariant* variant = partVariant != nullptr ? partVariant->GetVariant() : nullptr;
      if (variant != nullptr && variant->GetOwner() == this && !held(variants, variant))
        variant->ForgetOwner();
    }
  }
}

void CSymbol::ReleasePins() {
  std::vector<CSymbolPin*> pins = MapValues<CSymbolPin>(m_pinMap);
  m_pinMap.RemoveAll();
  for (CSymbolPin* pin : pins) pin->SetOwner(nullptr);
}

void CSymbol::ReleaseVariants() {
  std::vector<CSymbolVariant*> variants = MapValues<CSymbolVariant>(m_variantMap);
  m_variantMap.RemoveAll();
  for (CSymbolVariant* variant : variants) variant->SetOwner(nullptr);
}

void CSymbol::SetPart(int slot, CSymbolPart* part) {
  if (slot < 0 || slot >= m_parts.GetSize()) return;
  m_parts[slot] = part;
  if (part != nullptr) part->SetOwner(this);
}

int CSymbol::InitPartSlots(int count) {
  if (m_parts.IsEmpty() && count > 0) m_parts.SetSize(count);
  return GetPartCount();
}

CSymbolPart* CSymbol::GetPart(int slot) const {
  if (slot < 0 || slot >= m_parts.GetSize()) return nullptr;
  return static_cast<CSymbolPart*>(m_parts[slot]);
}

CSymbolPart* CSymbol::GetPartByLetter(const CString& letter) const {
  CString text = Upper(letter);
  text.TrimLeft();
  if (text.IsEmpty()) return nullptr;
  return GetPart(text[0] - 'A');
}

CSymbolPart* CSymbol::FindPartOfSubShape(const CSubShape* subShape, int n) const {
  if (subShape == nullptr) return nullptr;
  for (int k = 0; k < GetPartCount(); ++k) {
    CSymbolPart* part = GetPart(k);
    if (part != nullptr && part->GetSubShape() == subShape && n-- == 0) return part;
  }
  return nullptr;
}

int CSymbol::CountPartsOfSubShape(const CSubShape* subShape) const {
  if (subShape == nullptr) return 0;
  int count = 0;
  for (int k = 0; k < GetPartCount(); ++k)
    if (GetPart(k) != nullptr && GetPart(k)->GetSubShape() == subShape) ++count;
  return count;
}

BOOL CSymbol::HasOwnParts() const {
  for (int k = 0; k < GetPartCount(); ++k)
    if (GetPart(k) != nullptr && GetPart(k)->GetOwner() == this) return TRUE;
  return FALSE;
}

int CSymbol::FirstNullSlot() const {
  for (int k = 0; k < GetPartCount(); ++k)
    if (GetPart(k) == nullptr) return k;
  return -1;
}

BOOL CSymbol::CanChangeShape(const CShape* newShape) const {
  if (newShape == nullptr || m_pShape == nullptr) return FALSE;
  for (int k = 0; k < GetPartCount(); ++k) {
    const CSymbolPart* part = GetPart(k);
    if (part == nullptr) continue;
    int subShape = 0, repetition = 0;
    // Every slot in use must map, free parts too: nothing may fail later.
    if (!m_pShape->FindPartSlot(k, subShape, repetition)) return FALSE;
    if (part->GetOwner() != this) continue;
    const CSubShape* target = newShape->GetSubShape(subShape);
    if (target == nullptr || target->GetPartsPerPackage() <= repetition) return FALSE;
  }
  return TRUE;
}

CSymbolPart* CSymbol::CreatePartForSubShape(CSubShape* subShape, WORD number, int repetition,
                                            CPardoDoc*) {
  auto* part = new CSymbolPart;
  part->SetSubShape(subShape);
  part->SetExternalSwap(subShape->GetExternalSwap());
  CVlText& templ = subShape->GetNameText();
  if (templ.GetText().IsEmpty()) {
    // An empty template shows the part's letter from now on.
    templ.SetText("$");
    templ.SetColor(kTemplateColor);
    templ.TransformObject(CPoint(0, kTemplateDrop), CPoint(0, 0), 0);
    templ.SetTextType(QS_TEXT_NAME);
  }
  CVlText& text = part->GetPartText();
  text.CopyFrom(templ);
  text.SetOwner(part);
  text.SetNumber(number, FALSE);
  for (int i = 0; i < subShape->GetPinCount(); ++i)
    part->CreatePartPin(subShape->GetPin(i), this, repetition);
  return part;
}

BOOL CSymbol::ChangeShape(CShape* newShape, CPardoDoc* document) {
  // Every slot is checked before anything changes, so a refusal leaves
  // the symbol as it was.
  if (!CanChangeShape(newShape)) return FALSE;
  CShape* oldShape = m_pShape;
  // Free parts go; their slots stay, so every placed part keeps its slot
  // within its sub-shape's run.
  std::map<const CSymbolPart*, int> oldSlots;
  for (int k = 0; k < GetPartCount(); ++k) {
    CSymbolPart* part = GetPart(k);
    if (part == nullptr) continue;
    if (part->GetOwner() == this) {
      oldSlots[part] = k;
    } else {
      m_parts[k] = nullptr;
      delete part;
    }
  }
  // Each sub-shape's run takes the new number of slots: null slots are
  // added after the old run or dropped from its end (only free slots lie
  // there: CanChangeShape checked the placed ones).
  int start = 0;
  const int newCount = newShape->GetSubShapeCount();
  const int oldCount = oldShape->GetSubShapeCount();
  for (int i = 0; i < std::max(newCount, oldCount); ++i) {
    const int had = i < oldCount ? oldShape->GetSubShape(i)->GetPartsPerPackage() : 0;
    const int wants = i < newCount ? newShape->GetSubShape(i)->GetPartsPerPackage() : 0;
    if (wants > had)
      m_parts.InsertAt(start + had, nullptr, wants - had);
    else if (wants < had)
      m_parts.RemoveAt(start + wants, had - wants);
    start += wants;
  }
  m_parts.SetSize(start);
  // Placed parts are re-targeted with their own slot's repetition; empty
  // slots get new parts numbered by their slot, so letters follow slots and
  // stay unique.
  int slot = 0;
  for (int i = 0; i < newCount; ++i) {
    CSubShape* target = newShape->GetSubShape(i);
    for (int r = 0; r < target->GetPartsPerPackage(); ++r, ++slot) {
      CSymbolPart* part = GetPart(slot);
      if (part != nullptr) {
        const int oldSlot = oldSlots[part];
        CVlText oldLetter(part->GetSubShape() != nullptr ? part->GetSubShape()->GetNameText()
                                                         : target->GetNameText());
        oldLetter.SetNumber(static_cast<DWORD>(oldSlot + 1), FALSE);
        const bool generated = part->GetPartText().GetText() == oldLetter.GetText();
        CSheet* sheet = document != nullptr ? document->FindSheetOfObject(part) : nullptr;
        part->Reshape(target, r, sheet);
        if (generated) {
          // A letter made from the template follows its slot; one the user
          // typed stays.
          CVlText letter(target->GetNameText());
          letter.SetNumber(static_cast<DWORD>(slot + 1), FALSE);
          part->GetPartText().SetText(letter.GetText());
        }
        continue;
      }
      part = CreatePartForSubShape(target, static_cast<WORD>(slot + 1), r, document);
      m_parts[slot] = part;
      for (CSymbolVariant* variant : MapValues<CSymbolVariant>(m_variantMap))
        part->AddPartVariantFor(variant);
      for (int a = 0; a < target->GetAttributeCount(); ++a)
        part->AddVariantAttribute(target->GetAttribute(a), TRUE);
    }
  }
  if (oldShape != nullptr)
    m_refText.CopyChangedText(oldShape->GetNameText(), newShape->GetNameText(), CPoint(0, 0), 0);
  m_pShape = newShape;
  return TRUE;
}

// --- Copying ---

void CSymbol::CopyFrom(const CSymbol& other, BOOL parts) {
  if (&other == this) return;
  RemoveAll();
  if (parts)
    for (int k = 0; k < other.GetPartCount(); ++k)
      m_parts.Add(other.GetPart(k) != nullptr ? new CSymbolPart(*other.GetPart(k)) : nullptr);
  POSITION pos = other.m_pinMap.GetStartPosition();
  while (pos != nullptr) {
    CString key;
    CObject* value = nullptr;
    other.m_pinMap.GetNextAssoc(pos, key, value);
    auto* pin = new CSymbolPin;
    pin->CopyFrom(*static_cast<CSymbolPin*>(value));
    m_pinMap.SetAt(key, pin);
    pin->SetOwner(this);
  }
  pos = other.m_variantMap.GetStartPosition();
  while (pos != nullptr) {
    CString key;
    CObject* value = nullptr;
    other.m_variantMap.GetNextAssoc(pos, key, value);
    auto* variant = new CSymbolVariant;
    variant->CopyFrom(*static_cast<CSymbolVariant*>(value), parts);
    m_variantMap.SetAt(key, variant);
    variant->SetOwner(this);
  }
  m_pShape = other.m_pShape;
  m_nSymbolId = other.m_nSymbolId;
  m_refText.CopyFrom(other.m_refText);
  m_refText.SetOwner(this);
  m_bShowInNetlist = other.m_bShowInNetlist;
}

// --- Pins ---

int CSymbol::GetFreePinSerial(int start) const {
  std::vector<CSymbolPin*> pins = MapValues<CSymbolPin>(m_pinMap);
  for (int serial = start;; ++serial) {
    bool taken = false;
    for (const CSymbolPin* pin : pins) taken = taken || pin->GetPinSerial() == serial;
    if (!taken) return serial;
  }
}

CSymbolPin* CSymbol::FindPin(const CString& number) const {
  CObject* value = nullptr;
  // Keys are held upper-cased, as a file gives them back.
  if (!m_pinMap.Lookup(Upper(number), value)) return nullptr;
  return static_cast<CSymbolPin*>(value);
}

CSymbolPin* CSymbol::FindOrAddPin(const CSymbolPin& pattern) {
  CString key = Upper(pattern.GetNumber());
  if (key.IsEmpty()) {
    key = "QS";
    CObject* unused = nullptr;
    for (int i = 1; m_pinMap.Lookup(key, unused); ++i) key.Format("QS_%d", i);
  }
  if (CSymbolPin* found = FindPin(key)) return found;
  auto* pin = new CSymbolPin;
  pin->CopyFrom(pattern);
  if (pattern.GetNumber().IsEmpty()) {
    CVlText number(pattern.GetNumberText());
    number.SetText(key);
    pin->SetNumberText(number, nullptr);
  }
  pin->SetPinSerial(GetFreePinSerial(pattern.GetPinSerial()));
  m_pinMap.SetAt(key, pin);
  pin->SetOwner(this);
  return pin;
}

BOOL CSymbol::RenamePin(const CString& oldNumber, const CString& newNumber) {
  const CString oldKey = Upper(oldNumber);
  const CString newKey = Upper(newNumber);
  CObject* pin = nullptr;
  if (!m_pinMap.Lookup(oldKey, pin)) return FALSE;
  if (oldKey == newKey) return TRUE;
  CObject* taken = nullptr;
  if (m_pinMap.Lookup(newKey, taken)) return FALSE;
  m_pinMap.RemoveKey(oldKey);
  m_pinMap.SetAt(newKey, pin);
  return TRUE;
}

int CSymbol::GetInternallyConnectedPins(CSymbolPin* pin, CObArray& pins) const {
  pins.RemoveAll();
  if (pin == nullptr) return 0;
  pins.Add(pin);
  const BYTE id = pin->GetInternalConnectId();
  // Pins are connected inside the component by a shared non-zero id.
  if (id != 0)
    for (CSymbolPin* other : MapValues<CSymbolPin>(m_pinMap))
      if (other != pin && other->GetInternalConnectId() == id && !ElementInArray(other, pins))
        pins.Add(other);
  return static_cast<int>(pins.GetSize());
}

// --- Variants ---

CSymbolVariant* CSymbol::FindVariant(const CString& name) const {
  CObject* value = nullptr;
  if (!m_variantMap.Lookup(Upper(name), value)) return nullptr;
  return static_cast<CSymbolVariant*>(value);
}

CSymbolVariant* CSymbol::GetFirstVariant() const {
  POSITION pos = m_variantMap.GetStartPosition();
  if (pos == nullptr) return nullptr;
  CString key;
  CObject* value = nullptr;
  m_variantMap.GetNextAssoc(pos, key, value);
  return static_cast<CSymbolVariant*>(value);
}

CSymbolVariant* CSymbol::AddNewVariant(const CObArray& designVariants, CSymbolVariant* source) {
  const std::vector<CSymbolVariant*> existing = MapValues<CSymbolVariant>(m_variantMap);
  for (INT_PTR d = 0; d < designVariants.GetSize() && source == nullptr; ++d)
    for (CSymbolVariant* variant : existing)
      if (source == nullptr &&
          variant->HasDesignVariant(static_cast<CDocVariant*>(designVariants[d])))
        source = variant;
  if (source == nullptr && !existing.empty()) source = existing.front();

  auto* created = new CSymbolVariant(nullptr);
  CString name;
  CObject* unused = nullptr;
  for (int i = 1;; ++i) {
    name.Format("SymVar%d", i);
    name.MakeUpper();
    if (!m_variantMap.Lookup(name, unused)) break;
  }
  created->SetName(name);
  m_variantMap.SetAt(name, created);
  created->SetOwner(this);
  // Served by the new variant before the others give it up: a private
  // copy stays alive through the move.
  for (INT_PTR d = 0; d < designVariants.GetSize(); ++d) {
    auto* designVariant = static_cast<CDocVariant*>(designVariants[d]);
    created->AddDesignVariant(designVariant);
    for (CSymbolVariant* variant : existing) variant->RemoveDesignVariant(designVariant);
  }
  for (int k = 0; k < GetPartCount(); ++k)
    if (GetPart(k) != nullptr) GetPart(k)->AddPartVariantFor(created);
  if (source != nullptr && source->GetPartVariantCount() > 0 &&
      created->GetPartVariantCount() > 0) {
    const CSymbolPartVariant* from = source->GetPartVariant(0);
    CSymbolPartVariant* to = created->GetPartVariant(0);
    for (int i = 0; i < from->CSchemaAttributePart::GetAttributeCount(); ++i)
      to->AddAttribute(from->CSchemaAttributePart::GetAttribute(i));
  }
  return created;
}

CSymbolVariant* CSymbol::ReplaceVariant(const CSymbolVariant& variant) {
  auto* copy = new CSymbolVariant(variant);
  const CString key = Upper(copy->GetName());
  CSymbolVariant* old = FindVariant(key);
  if (old == copy) old = nullptr;
  if (old != nullptr)
    for (int i = 0; i < old->GetDesignVariantCount(); ++i)
      copy->AddDesignVariant(old->GetDesignVariant(i));
  for (CSymbolVariant* other : MapValues<CSymbolVariant>(m_variantMap))
    for (int i = 0; i < copy->GetDesignVariantCount(); ++i)
      if (other != copy && other != old) other->RemoveDesignVariant(copy->GetDesignVariant(i));
  if (old != nullptr) {
    while (old->GetPartVariantCount() > 0) {
      CSymbolPartVariant* partVariant = old->GetPartVariant(0);
      old->RemovePartVariant(partVariant);  // still owned: it stays
      partVariant->SetVariant(copy);
      copy->JoinPartVariant(partVariant);
    }
    // The old variant leaves the map whether or not parts used it, so it
    // is never left unowned in memory.
    m_variantMap.RemoveKey(key);
    old->SetOwner(nullptr);
  } else {
    for (int k = 0; k < GetPartCount(); ++k)
      if (GetPart(k) != nullptr) GetPart(k)->AddPartVariantFor(copy);
  }
  m_variantMap.SetAt(key, copy);
  copy->SetOwner(this);
  return copy;
}

CSymbolVariant* CSymbol::FindVariantServing(const CDocVariant* designVariant) const {
  for (CSymbolVariant* variant : MapValues<CSymbolVariant>(m_variantMap))
    if (variant->HasDesignVariant(designVariant)) return variant;
  return nullptr;
}

CStringAttribute* CSymbol::GetActiveVariantAttribute(SHORT kind) const {
  if (m_pActiveVariant == nullptr) return nullptr;
  const CSymbolVariant* serving = FindVariantServing(m_pActiveVariant);
  return serving != nullptr ? serving->FindAttributeByType(kind) : nullptr;
}

void CSymbol::RemoveDesignVariant(CDocVariant* designVariant) {
  for (CSymbolVariant* variant : MapValues<CSymbolVariant>(m_variantMap))
    variant->RemoveDesignVariant(designVariant);
}

BOOL CSymbol::UsesDesignVariant(const CDocVariant* designVariant) const {
  if (designVariant == nullptr) return FALSE;
  for (int k = 0; k < GetPartCount(); ++k) {
    const CSymbolPart* part = GetPart(k);
    if (part != nullptr && part->GetOwner() == this && part->UsesDesignVariant(designVariant))
      return TRUE;
  }
  return FALSE;
}

void CSymbol::RemoveVariantFromParts(const CString& name) {
  for (int k = 0; k < GetPartCount(); ++k)
    if (GetPart(k) != nullptr) GetPart(k)->RemovePartVariantByName(name);
}

// --- Designator and comparison ---

BOOL CSymbol::SetRefdes(const CVlText& text, CPardoDoc* document, BOOL refreshBar) {
  if (document != nullptr && !document->RenameSymbol(GetRefdes(), text.GetText())) return FALSE;
  m_refText.CopyFrom(text);
  m_refText.SetOwner(this);
  if (document != nullptr && refreshBar) {
    Shell().SymbolsBarClear();
    Shell().SymbolsBarFill(document);
  }
  return TRUE;
}

BOOL CSymbol::IsEqual(const CSymbol& other) const {
  if (m_pShape != other.m_pShape || GetVariantCount() != other.GetVariantCount()) return FALSE;
  POSITION pos = other.m_pinMap.GetStartPosition();
  while (pos != nullptr) {
    CString key;
    CObject* value = nullptr;
    other.m_pinMap.GetNextAssoc(pos, key, value);
    CObject* mine = nullptr;
    if (!m_pinMap.Lookup(key, mine)) return FALSE;
  }
  pos = other.m_variantMap.GetStartPosition();
  while (pos != nullptr) {
    CString key;
    CObject* value = nullptr;
    other.m_variantMap.GetNextAssoc(pos, key, value);
    const CSymbolVariant* mine = FindVariant(static_cast<CSymbolVariant*>(value)->GetName());
    if (mine == nullptr || !mine->IsEqual(*static_cast<CSymbolVariant*>(value))) return FALSE;
  }
  return TRUE;
}
