// The graphic body of a sub-shape: an ordered, owned list of drawing
// primitives, drawn, compared and archived in its order.
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/Archive.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/Object.h"
#include "platform/qsdraw/DrawObject.h"

class CDraw;

namespace vl_owned {

// Reads an object that its reader will own. It may have been read before
// where it was only referred to; a null, or an object another owner already
// took (CArchive::AdoptObject), is an archive error, so that a damaged file
// can never give one object two owners.
CObject* ReadOwnedObject(CArchive& ar, const CRuntimeClass* cls);

// Reads an owned object array (the count, then each element as an object),
// appending to `into`. Each element is owned as soon as it is read.
template <class T>
void ReadOwnedArray(CArchive& ar, std::vector<std::unique_ptr<T>>& into, const CRuntimeClass* cls);

// Writes `items` in the layout ReadOwnedArray reads.
template <class T>
void WriteOwnedArray(CArchive& ar, const std::vector<std::unique_ptr<T>>& items);

DWORD_PTR ReadOwnedCount(CArchive& ar);

template <class T>
void ReadOwnedArray(CArchive& ar, std::vector<std::unique_ptr<T>>& into, const CRuntimeClass* cls) {
  const DWORD_PTR count = ReadOwnedCount(ar);
  into.reserve(into.size() + count);
  for (DWORD_PTR i = 0; i < count; ++i)
    into.emplace_back(static_cast<T*>(ReadOwnedObject(ar, cls)));
}

template <class T>
void WriteOwnedArray(CArchive& ar, const std::vector<std::unique_ptr<T>>& items) {
  ar.WriteCount(items.size());
  for (const auto& item : items) ar.WriteObject(item.get());
}

}  // namespace vl_owned

class C2DDraw : public CObject {
  DECLARE_SERIAL(C2DDraw)

 public:
  static constexpr UINT kSchema = 530;

  C2DDraw() = default;
  // Deep copies: every primitive is cloned.
  C2DDraw(const C2DDraw& other);
  C2DDraw& operator=(const C2DDraw& other);
  ~C2DDraw() override = default;

  // Appends a clone; the caller keeps its primitive.
  CDrawObject* AddClone(const CDrawObject& primitive);
  // Takes over a primitive made by the caller.
  CDrawObject* Add(std::unique_ptr<CDrawObject> primitive);
  // Deletes primitive i; an index not below the count (taken unsigned, so
  // negative ones too) changes nothing.
  void RemoveAt(int i);
  void RemoveAll() { m_primitives.clear(); }
  // Replaces every own primitive by a clone of the other list's.
  void CopyFrom(const C2DDraw& other);

  int GetCount() const { return static_cast<int>(m_primitives.size()); }
  // Null when i is out of range.
  CDrawObject* GetAt(int i) const;

  void Draw(CDraw& draw) const;
  // Draws as if TransformObject(before, after, code) had been applied; the
  // list stays as it is.
  void DrawTransformed(CDraw& draw, const CPoint& before, const CPoint& after, int code) const;

  // Same count and, position by position, equal primitives.
  BOOL IsEqual(const C2DDraw& other) const;

  // The framework's object-array layout: the count, then each primitive as
  // an object. Loading appends what it reads.
  void Serialize(CArchive& ar) override;

 private:
  std::vector<std::unique_ptr<CDrawObject>> m_primitives;
};
