/*
 * Ties one part's attribute list to the strings of a symbol variant. A linked attribute points at
 * the variant's keyword and value instead of holding its own, so the links must be cut or the
 * attributes deleted before the variant may go. Reading and SetVariant both end in
 * ApplyVariantAttributes, which matches by keyword and adds a hidden attribute where the part has
 * none. Calls qualified with CSchemaAttributePart work on the part's own list, while the plain
 * AddAttribute tries the variant first.
 */
#include "model/SymbolPartVariant.h"

#include "model/ClassTag.h"
#include "model/StringAttribute.h"
#include "model/SubShape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolVariant.h"
#include "model/VlAttribute.h"
#include "platform/mfc/Archive.h"

IMPLEMENT_SERIAL(CSymbolPartVariant, CSchemaAttributePart,
                 VERSIONABLE_SCHEMA | CSymbolPartVariant::kSchema)

namespace {

constexpr const char* kRefdesMacro = "QS_REFDES";

}  // namespace

CSymbolPartVariant::CSymbolPartVariant() = default;

// The copy belongs to no part until SetPart is called, as CopyVariant leaves m_pPart alone.
CSymbolPartVariant::CSymbolPartVariant(const CSymbolPartVariant& source) {
  CopyVariant(source, TRUE);
}

CSymbolPartVariant::~CSymbolPartVariant() {
  DetachVariant();
}

void CSymbolPartVariant::Serialize(CArchive& ar) {
  // Unlike the other classes the base comes first.
  SerializeClassTag(ar, RUNTIME_CLASS(CSchemaAttributePart));
  if (ar.IsStoring()) {
    CSchemaAttributePart::Serialize(ar);
    ar.WriteObject(m_pVariant);
    return;
  }
  // A cell read in place leaves the variant it had.
  DetachVariant();
  // The variant reference follows the attributes in the file, so linking waits until both are in.
  // After a null reference the attributes keep the strings just read.
  CSchemaAttributePart::Serialize(ar);
  m_pVariant = static_cast<CSymbolVariant*>(ar.ReadReference(RUNTIME_CLASS(CSymbolVariant)));
  if (m_pVariant != nullptr) {
    // Held by its part variants until its symbol takes it.
    ar.LeaveToUsers(m_pVariant);
    m_pVariant->JoinPartVariant(this);
  }
  ApplyVariantAttributes();
}

CVlText* CSymbolPartVariant::AddAttribute(const CVlText* element) {
  return UpdateVariantAttribute(element, FALSE);
}

// --- The symbol variant ---

void CSymbolPartVariant::UnlinkVariantAttributes() {
  for (int i = 0; i < CSchemaAttributePart::GetAttributeCount(); ++i) {
    CVlText* element = CSchemaAttributePart::GetAttribute(i);
    if (!element->OwnsValue()) {
      // GetText answers a reference to the attached string, so the value is copied before the
      // attachment is cut. Writing it back after the cut keeps SetText off the variant's string.
      const CString value = element->GetText();
      element->AttachValue(nullptr);
      element->SetText(value);
    }
    if (element->GetType() != QS_TYPE_ATTRIBUTE) continue;
    auto* attribute = static_cast<CVlAttribute*>(element);
    if (!attribute->OwnsKeyword()) {
      const CString keyword = attribute->GetKeyword();
      attribute->AttachKeyword(nullptr);
      // Passing the present text type along keeps the attribute's kind while its keyword is
      // written anew.
      attribute->SetKeywordAndType(keyword, attribute->GetTextType());
    }
  }
}

void CSymbolPartVariant::SetVariant(CSymbolVariant* symbolVariant) {
  // Strings of a variant this cell leaves are copied: that variant may go.
  if (symbolVariant != m_pVariant) UnlinkVariantAttributes();
  m_pVariant = symbolVariant;
  // Runs for an unchanged variant too, which links attributes it has gained since. With null
  // nothing is linked and the attributes stay in the list.
  ApplyVariantAttributes();
}

// The previous variant is left last because it may delete itself at that moment; SetVariant has
// copied its strings out by then. The comparison with previous keeps a repeated attach from taking
// the cell off the variant's list.
void CSymbolPartVariant::AttachVariant(CSymbolVariant* symbolVariant) {
  CSymbolVariant* previous = m_pVariant;
  SetVariant(symbolVariant);
  if (symbolVariant != nullptr) symbolVariant->JoinPartVariant(this);
  if (previous != nullptr && previous != symbolVariant) previous->RemovePartVariant(this);
}

void CSymbolPartVariant::DetachVariant() {
  CSymbolVariant* previous = m_pVariant;
  m_pVariant = nullptr;
  // The attributes go before the variant is told, since they may point at strings that vanish when
  // it deletes itself.
  DeleteAllAttributes();
  if (previous != nullptr) previous->RemovePartVariant(this);
}

void CSymbolPartVariant::CopyVariant(const CSymbolPartVariant& source, BOOL share) {
  // Copying onto itself would detach, and so empty, the source before it is read.
  if (&source == this) return;
  DetachVariant();
  if (source.m_pVariant != nullptr) {
    auto* copy = new CSymbolVariant;
    copy->CopyFrom(*source.m_pVariant, share);
    m_pVariant = copy;
    copy->JoinPartVariant(this);
  }
  // The clones own their strings until the next link.
  CopyAttributesFrom(source);
}

// Name and design variants live in the symbol variant, so a change made through one cell is seen
// by the others that share it. Without a variant the getters here answer empty, 0 or null and the
// setters do nothing.
CString CSymbolPartVariant::GetVariantName() const {
  return m_pVariant != nullptr ? m_pVariant->GetName() : CString();
}

void CSymbolPartVariant::SetVariantName(const CString& name) {
  if (m_pVariant != nullptr) m_pVariant->SetName(name);
}

int CSymbolPartVariant::GetDesignVariantCount() const {
  return m_pVariant != nullptr ? m_pVariant->GetDesignVariantCount() : 0;
}

CDocVariant* CSymbolPartVariant::GetDesignVariant(int i) const {
  return m_pVariant != nullptr ? m_pVariant->GetDesignVariant(i) : nullptr;
}

void CSymbolPartVariant::AddDesignVariant(CDocVariant* variant) {
  if (m_pVariant != nullptr) m_pVariant->AddDesignVariant(variant);
}

void CSymbolPartVariant::RemoveDesignVariant(CDocVariant* variant) {
  if (m_pVariant != nullptr) m_pVariant->RemoveDesignVariant(variant);
}

// Compares content, not the variant pointer, so a private copy can equal its original. Two cells
// without a variant both have an empty name, and their attributes decide.
BOOL CSymbolPartVariant::IsSameVariant(const CSymbolPartVariant& other) const {
  return GetVariantName() == other.GetVariantName() && AttributesEqual(other);
}

// --- Attributes linked to the variant ---

CVlAttribute* CSymbolPartVariant::FindLinkedAttribute(
    const CStringAttribute& variantAttribute) const {
  for (int i = 0; i < CSchemaAttributePart::GetAttributeCount(); ++i) {
    CVlText* element = CSchemaAttributePart::GetAttribute(i);
    // The address of the string is compared, not its text: two separate strings both reading "10k"
    // do not match, the attached one does.
    if (element->GetType() == QS_TYPE_ATTRIBUTE && &element->GetText() == &variantAttribute.m_value)
      return static_cast<CVlAttribute*>(element);
  }
  return nullptr;
}

void CSymbolPartVariant::LinkVariantAttribute(const CString& keyword) {
  if (m_pVariant == nullptr) return;
  CStringAttribute* shared = m_pVariant->FindAttribute(keyword);
  if (shared == nullptr) return;
  CVlAttribute* own = CSchemaAttributePart::FindAttribute(keyword);
  if (own == nullptr) {
    // A part without this keyword gets an attribute with display mode 0, put straight into its own
    // list. The variant already holds the keyword and needs no update.
    CVlAttribute hidden;
    hidden.SetKeyword(keyword);
    hidden.SetDisplayMode(0);
    own = static_cast<CVlAttribute*>(CSchemaAttributePart::AddAttribute(&hidden));
  }
  own->AttachKeyword(&shared->m_keyword);
  own->AttachValue(&shared->m_value);
}

// A keyword the variant holds changes the shared value, which the linked attributes of other parts
// then show as well. Without a variant nothing is added and null is answered.
CVlText* CSymbolPartVariant::UpdateVariantAttribute(const CVlText* element, BOOL copyPlacement) {
  if (m_pVariant == nullptr || element == nullptr) return nullptr;
  if (element->GetType() == QS_TYPE_ATTRIBUTE) {
    const auto& attribute = *static_cast<const CVlAttribute*>(element);
    if (!attribute.GetKeyword().IsEmpty() &&
        m_pVariant->FindAttribute(attribute.GetKeyword()) != nullptr) {
      CStringAttribute* shared = m_pVariant->UpdateAttribute(attribute);
      if (shared == nullptr) return nullptr;
      // Null here means that no own attribute is attached to the shared string; the variant's
      // update stands all the same.
      CVlAttribute* own = FindLinkedAttribute(*shared);
      if (own == nullptr || !copyPlacement) return own;
      own->SetColor(attribute.GetColor());
      own->SetAlignment(attribute.GetAlignment());
      own->SetDisplayMode(attribute.GetDisplayMode());
      own->SetPosition(attribute.GetX(), attribute.GetY());
      own->SetVertical(attribute.IsVertical());
      LOGFONT font{};
      if (attribute.GetLogFont(font)) own->SetFont(font);
      // The copied placement is relative to the part's origin, so it is moved to where the part
      // stands and turned with it. A cell without a part keeps it as given.
      if (m_pPart != nullptr) {
        CPoint position;
        int orientation = 0;
        m_pPart->GetPosition(position, orientation);
        own->TransformObject(CPoint(0, 0), position, orientation);
      }
      return own;
    }
  }
  // Plain texts, attributes with an empty keyword and keywords unknown to the variant belong to
  // this part alone.
  return CSchemaAttributePart::AddAttribute(element);
}

CVlAttribute* CSymbolPartVariant::SetOrAddAttribute(const CVlAttribute& attribute) {
  if (CVlAttribute* existing = CSchemaAttributePart::FindAttribute(attribute.GetKeyword())) {
    if (existing == &attribute) return existing;
    // Both strings are copied first, because the argument may be attached to the very strings that
    // are about to be written.
    const CString value = attribute.GetText();
    const CString keyword = attribute.GetKeyword();
    existing->SetText(value);
    existing->SetKeyword(keyword);
    return existing;
  }
  // Straight into the list: the symbol variant is the one updating.
  return static_cast<CVlAttribute*>(CSchemaAttributePart::AddAttribute(&attribute));
}

// The variant's value wins: if it holds 10k and the part's attribute of that keyword says 22k, the
// part shows 10k afterwards. Attributes whose keyword the variant lacks are left alone.
void CSymbolPartVariant::ApplyVariantAttributes() {
  if (m_pVariant == nullptr) return;
  for (int i = 0; i < m_pVariant->GetAttributeCount(); ++i) {
    CStringAttribute* shared = m_pVariant->GetAttribute(i);
    CVlAttribute* own = CSchemaAttributePart::FindAttribute(shared->m_keyword);
    if (own == nullptr) {
      CVlAttribute hidden;
      hidden.SetDisplayMode(0);
      own = static_cast<CVlAttribute*>(CSchemaAttributePart::AddAttribute(&hidden));
    }
    own->AttachKeyword(&shared->m_keyword);
    own->AttachValue(&shared->m_value);
  }
}

void CSymbolPartVariant::ReshapeAttribute(const CVlText& shapeAttribute,
                                          const CSubShape* oldSubShape, const CPoint& position,
                                          int orientation) {
  if (shapeAttribute.GetType() == QS_TYPE_ATTRIBUTE) {
    const auto& attribute = static_cast<const CVlAttribute&>(shapeAttribute);
    // An attribute the part already has is not added again. It is adjusted only when the old shape
    // had the keyword too, so that old and new shape can be compared; otherwise it stays as it is.
    if (CVlAttribute* own = CSchemaAttributePart::FindAttribute(attribute.GetKeyword())) {
      const CVlAttribute* old =
          oldSubShape != nullptr ? oldSubShape->FindAttribute(attribute.GetKeyword()) : nullptr;
      if (old != nullptr) own->CopyChangedText(*old, attribute, position, orientation);
      return;
    }
    CVlAttribute placed(attribute);
    placed.TransformObject(CPoint(0, 0), position, orientation);
    // Goes through the variant, so a keyword it holds updates the shared value.
    AddAttribute(&placed);
    return;
  }
  // Plain texts have no keyword, so equal wording counts as already present.
  for (int i = 0; i < CSchemaAttributePart::GetAttributeCount(); ++i) {
    const CVlText* own = CSchemaAttributePart::GetAttribute(i);
    if (own->GetType() == QS_TYPE_TEXT && own->GetText() == shapeAttribute.GetText()) return;
  }
  CVlText placed(shapeAttribute);
  placed.TransformObject(CPoint(0, 0), position, orientation);
  AddAttribute(&placed);
}

// Keywords match case-sensitively. With no own attribute, refdes U1 and part text A, a symbol of
// two parts gives "U1.A" and a symbol of one part gives "U1"; an own attribute's text is put in
// front. TRUE means the macro was recognised, even if the value is empty.
BOOL CSymbolPartVariant::ExpandMacro(const CString& keyword, CString& value) const {
  if (keyword.Compare(kRefdesMacro) != 0) return FALSE;
  const CVlAttribute* own = FindAttribute(keyword);
  value = own != nullptr ? own->GetText() : CString();
  if (m_pPart != nullptr && m_pPart->GetType() == QS_TYPE_SYMBOLPART) {
    const CSymbol* symbol = m_pPart->GetOwner();
    if (symbol != nullptr) {
      value += symbol->GetRefdes();
      if (symbol->GetPartCount() >= 2) value += "." + m_pPart->GetPartText().GetText();
    }
  }
  return TRUE;
}

CSchemaPart* CSymbolPartVariant::GetOwnerPart() {
  return m_pPart;
}
