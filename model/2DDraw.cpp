/*
 * Keeps an ordered list of primitives, each owned by one list, and forwards drawing, comparing and
 * archiving to them in turn. Copies go through CopyFrom, which clones, while Add takes over the
 * pointer it is given. The functions in vl_owned are the non-template part of the array templates
 * that Serialize uses to load.
 */
#include "model/2DDraw.h"

#include "platform/mfc/Arrays.h"
#include "platform/mfc/Exceptions.h"
#include "platform/qsdraw/Draw.h"

IMPLEMENT_SERIAL(C2DDraw, CObject, VERSIONABLE_SCHEMA | C2DDraw::kSchema)

namespace vl_owned {

CObject* ReadOwnedObject(CArchive& ar, const CRuntimeClass* cls) {
  return ar.ReadOwned(cls);
}

DWORD_PTR ReadOwnedCount(CArchive& ar) {
  // A new object takes at least its two-byte class tag.
  return ar.ReadCount(vl_detail::kMaxArchivedCount, 2);
}

}  // namespace vl_owned

C2DDraw::C2DDraw(const C2DDraw& other) : CObject() {
  CopyFrom(other);
}

C2DDraw& C2DDraw::operator=(const C2DDraw& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

CDrawObject* C2DDraw::AddClone(const CDrawObject& primitive) {
  return Add(primitive.CloneOwned());
}

CDrawObject* C2DDraw::Add(std::unique_ptr<CDrawObject> primitive) {
  if (!primitive) return nullptr;
  // The pointer answered leads to the primitive itself, not into the vector, so it stays valid
  // while the list grows.
  m_primitives.push_back(std::move(primitive));
  return m_primitives.back().get();
}

void C2DDraw::RemoveAt(int i) {
  // As unsigned, -1 becomes 4294967295, so one comparison rejects both ends.
  const auto index = static_cast<unsigned>(i);
  if (index >= m_primitives.size()) return;
  m_primitives.erase(m_primitives.begin() + index);
}

void C2DDraw::CopyFrom(const C2DDraw& other) {
  if (this == &other) return;
  // The clones gather in a separate list, so one that throws leaves the present primitives as they
  // were; the old ones go only with the final move.
  std::vector<std::unique_ptr<CDrawObject>> copies;
  copies.reserve(other.m_primitives.size());
  for (const auto& primitive : other.m_primitives) copies.push_back(primitive->CloneOwned());
  m_primitives = std::move(copies);
}

CDrawObject* C2DDraw::GetAt(int i) const {
  const auto index = static_cast<unsigned>(i);
  return index < m_primitives.size() ? m_primitives[index].get() : nullptr;
}

void C2DDraw::Draw(CDraw& draw) const {
  for (const auto& primitive : m_primitives) primitive->Draw(draw, 0);
}

void C2DDraw::DrawTransformed(CDraw& draw, const CPoint& before, const CPoint& after,
                              int code) const {
  for (const auto& primitive : m_primitives) primitive->Draw(draw, 0, before, after, code);
}

BOOL C2DDraw::IsEqual(const C2DDraw& other) const {
  if (m_primitives.size() != other.m_primitives.size()) return FALSE;
  for (size_t i = 0; i < m_primitives.size(); ++i)
    if (!m_primitives[i]->IsEqual(*other.m_primitives[i])) return FALSE;
  return TRUE;
}

void C2DDraw::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring())
    vl_owned::WriteOwnedArray(ar, m_primitives);
  else
    vl_owned::ReadOwnedArray(ar, m_primitives, RUNTIME_CLASS(CDrawObject));
}
