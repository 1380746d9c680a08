/*
 * Stores, compares, copies and moves a library pin on top of what CPin does, adding the number
 * text, the number strings and the attributes. SetPartCount fixes how many number strings exist,
 * and the indexed calls work only within that size. Attributes are owned clones: AddAttribute
 * makes them, CopyFrom goes through it, and Serialize takes ownership of those it reads.
 */
#include "platform/vllib/LibPin.h"

#include "platform/vllib/LibOwned.h"

IMPLEMENT_SERIAL(CLibPin, CPin, VERSIONABLE_SCHEMA | 1)

CLibPin::CLibPin(const CLibPin& other) : CPin() {
  // The base is default-constructed because CopyFrom fills it too, along with clones of the
  // attributes.
  CopyFrom(other);
}

CLibPin::~CLibPin() = default;

void CLibPin::SetNumber(const CText& number) {
  m_number.CopyFrom(number);
}

void CLibPin::SetPartCount(int count) {
  // A count of -3 becomes 0 and 5000 becomes 4096, the same limit Serialize passes when it reads
  // the count.
  if (count < 0) count = 0;
  if (count > kMaxPartCount) count = kMaxPartCount;
  m_numbers.SetSize(count);
}

CString CLibPin::GetNumberString(int i) const {
  return i >= 0 && i < m_numbers.GetSize() ? m_numbers.GetAt(i) : CString();
}

void CLibPin::SetNumberString(int i, const CString& number) {
  if (i >= 0 && i < m_numbers.GetSize()) m_numbers.SetAt(i, number);
}

CText* CLibPin::GetAttribute(int i) const {
  return i >= 0 && i < GetAttributeCount() ? m_attributes[size_t(i)].get() : nullptr;
}

void CLibPin::AddAttribute(const CText* attribute) {
  if (!attribute) return;
  // The downcast below relies on the clone of a CText being a CText.
  std::unique_ptr<CDrawObject> copy(attribute->Clone());
  m_attributes.emplace_back(static_cast<CText*>(copy.release()));
}

// Layout, schema 1: the pin, then the number text (its own data, no tag),
// the number strings (count, strings), the attributes (count, each an
// object of a text class).
void CLibPin::Serialize(CArchive& ar) {
  CPin::Serialize(ar);
  if (ar.IsStoring()) {
    m_number.Serialize(ar);
    ar.WriteCount(m_numbers.GetSize());
    for (INT_PTR i = 0; i < m_numbers.GetSize(); ++i) ar << m_numbers.GetAt(i);
    ar.WriteCount(m_attributes.size());
    for (const auto& a : m_attributes) ar.WriteObject(a.get());
    return;
  }
  // The number text has no tag and so brings no schema of its own, so the object schema is set to
  // NO_SCHEMA before its data is read.
  ar.SetObjectSchema(NO_SCHEMA);
  m_number.Serialize(ar);
  const DWORD_PTR parts = ar.ReadCount(kMaxPartCount, 1);
  m_numbers.SetSize(INT_PTR(parts));
  for (DWORD_PTR i = 0; i < parts; ++i) {
    CString s;
    ar >> s;
    m_numbers.SetAt(INT_PTR(i), s);
  }
  m_attributes.clear();
  const DWORD_PTR count = ar.ReadCount(kMaxAttributes, 2);
  for (DWORD_PTR i = 0; i < count; ++i)
    m_attributes.push_back(vl_lib::ReadOwned<CText>(ar, RUNTIME_CLASS(CText)));
}

BOOL CLibPin::IsEqual(const CDrawObject& other) const {
  const auto* pin = dynamic_cast<const CLibPin*>(&other);
  // The sizes are compared first because the loops index both pins by this pin's sizes. Order
  // counts in both lists.
  if (!pin || !CPin::IsEqual(other) || !m_number.IsEqual(pin->m_number) ||
      m_numbers.GetSize() != pin->m_numbers.GetSize() ||
      m_attributes.size() != pin->m_attributes.size())
    return FALSE;
  for (INT_PTR i = 0; i < m_numbers.GetSize(); ++i)
    if (m_numbers.GetAt(i) != pin->m_numbers.GetAt(i)) return FALSE;
  for (size_t i = 0; i < m_attributes.size(); ++i)
    if (!m_attributes[i]->IsEqual(*pin->m_attributes[i])) return FALSE;
  return TRUE;
}

void CLibPin::CopyFrom(const CDrawObject& other) {
  CPin::CopyFrom(other);
  const auto* pin = dynamic_cast<const CLibPin*>(&other);
  // Copying a pin from itself would empty the lists before they are read. From another class only
  // the CPin part is taken over.
  if (!pin || pin == this) return;
  m_number.CopyFrom(pin->m_number);
  m_numbers.RemoveAll();
  for (INT_PTR i = 0; i < pin->m_numbers.GetSize(); ++i) m_numbers.Add(pin->m_numbers.GetAt(i));
  m_attributes.clear();
  for (const auto& a : pin->m_attributes) AddAttribute(a.get());
}

void CLibPin::TransformObject(const CPoint& before, const CPoint& after, int code) {
  CPin::TransformObject(before, after, code);
  m_number.TransformObject(before, after, code);
  for (auto& a : m_attributes) a->TransformObject(before, after, code);
}
