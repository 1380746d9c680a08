// The framework's dynamic arrays. Like the framework's, they do not own the
// objects their pointers refer to: whoever fills an array deletes what it
// holds. A bad index or count raises CInvalidArgException where the framework
// would only assert.
#pragma once

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

class CArchive;

namespace vl_detail {

[[noreturn]] void ThrowBadIndex(INT_PTR index, INT_PTR size);
[[noreturn]] void ThrowBadArgument(const char* what);

// Largest element count an archive may announce for a collection.
constexpr DWORD_PTR kMaxArchivedCount = 0x7FFFFFFF;

// The common body of the framework's array classes.
template <class TYPE, class ARG_TYPE>
class ArrayOf : public CObject {
 public:
  ArrayOf() = default;
  ArrayOf(const ArrayOf&) = default;
  ArrayOf(ArrayOf&&) noexcept = default;
  ArrayOf& operator=(const ArrayOf&) = default;
  ArrayOf& operator=(ArrayOf&&) noexcept = default;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_data.empty(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }

  // Elements added by growing are null, zero or empty. growBy is accepted
  // for the framework's signature; growth is amortised anyway.
  void SetSize(INT_PTR newSize, INT_PTR growBy = -1) {
    if (newSize < 0) ThrowBadArgument("negative array size");
    m_data.resize(static_cast<size_t>(newSize));
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  // Room for count elements in all, so that adding up to them allocates once.
  void Reserve(INT_PTR count) {
    if (count > 0) m_data.reserve(static_cast<size_t>(count));
  }
  void RemoveAll() { m_data.clear(); }

  const TYPE& GetAt(INT_PTR index) const { return m_data[Checked(index)]; }
  void SetAt(INT_PTR index, ARG_TYPE element) { m_data[Checked(index)] = element; }
  TYPE& ElementAt(INT_PTR index) { return m_data[Checked(index)]; }
  const TYPE& ElementAt(INT_PTR index) const { return m_data[Checked(index)]; }
  const TYPE& operator[](INT_PTR index) const { return GetAt(index); }
  TYPE& operator[](INT_PTR index) { return ElementAt(index); }

  // Null when the array is empty.
  const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
  TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

  void SetAtGrow(INT_PTR index, ARG_TYPE element) {
    if (index < 0) ThrowBadIndex(index, GetSize());
    TYPE value(element);  // element may live in this array
    if (index >= GetSize()) m_data.resize(static_cast<size_t>(index) + 1);
    m_data[static_cast<size_t>(index)] = std::move(value);
  }
  INT_PTR Add(ARG_TYPE element) {
    TYPE value(element);
    m_data.push_back(std::move(value));
    return GetSize() - 1;
  }
  // Returns the index of the first element appended.
  INT_PTR Append(const ArrayOf& src) {
    INT_PTR oldSize = GetSize();
    if (&src == this) {
      std::vector<TYPE> copy(m_data);
      m_data.insert(m_data.end(), copy.begin(), copy.end());
    } else {
      m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
    }
    return oldSize;
  }
  void Copy(const ArrayOf& src) {
    if (&src != this) m_data = src.m_data;
  }

  // Inserts count copies of element at index; an index past the end first
  // grows the array with null elements up to it.
  void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1) {
    if (index < 0) ThrowBadIndex(index, GetSize());
    if (count < 0) ThrowBadArgument("negative insertion count");
    if (count == 0) return;
    TYPE value(element);
    if (index > GetSize()) m_data.resize(static_cast<size_t>(index));
    m_data.insert(m_data.begin() + index, static_cast<size_t>(count), value);
  }
  // Inserts every element of array at startIndex (the same growing rule).
  void InsertAt(INT_PTR startIndex, const ArrayOf* array) {
    if (array == nullptr) ThrowBadArgument("no array to insert");
    if (startIndex < 0) ThrowBadIndex(startIndex, GetSize());
    if (array->m_data.empty()) return;
    std::vector<TYPE> copy(array->m_data);
    if (startIndex > GetSize()) m_data.resize(static_cast<size_t>(startIndex));
    m_data.insert(m_data.begin() + startIndex, copy.begin(), copy.end());
  }
  void RemoveAt(INT_PTR index, INT_PTR count = 1) {
    if (index < 0 || index >= GetSize()) ThrowBadIndex(index, GetSize());
    if (count < 0 || count > GetSize() - index) ThrowBadArgument("removal count past the end");
    m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
  }

 protected:
  size_t Checked(INT_PTR index) const {
    if (index < 0 || index >= GetSize()) ThrowBadIndex(index, GetSize());
    return static_cast<size_t>(index);
  }

  std::vector<TYPE> m_data;
};

// Stands for a base-typed pointer slot but reads and writes the typed
// pointer, so typed collections need no reinterpreting casts.
template <class SLOT, class TYPE>
class TypedPtrRef {
 public:
  explicit TypedPtrRef(SLOT& slot) : m_slot(slot) {}
  TypedPtrRef(const TypedPtrRef&) = default;
  operator TYPE() const { return static_cast<TYPE>(m_slot); }
  TYPE operator->() const { return static_cast<TYPE>(m_slot); }
  TypedPtrRef& operator=(TYPE p) {
    m_slot = p;
    return *this;
  }
  TypedPtrRef& operator=(const TypedPtrRef& other) {
    m_slot = other.m_slot;
    return *this;
  }

 private:
  SLOT& m_slot;
};

}  // namespace vl_detail

class CObArray : public vl_detail::ArrayOf<CObject*, CObject*> {
  DECLARE_SERIAL(CObArray)
 public:
  using BASE_TYPE = CObject*;
  // Each element with its class tag (shared objects as references).
  void Serialize(CArchive& ar) override;
};

// Not serialisable: pointers mean nothing in a file.
class CPtrArray : public vl_detail::ArrayOf<void*, void*> {
  DECLARE_DYNAMIC(CPtrArray)
 public:
  using BASE_TYPE = void*;
};

class CStringArray : public vl_detail::ArrayOf<CString, const CString&> {
  DECLARE_SERIAL(CStringArray)
 public:
  void Serialize(CArchive& ar) override;
};

class CDWordArray : public vl_detail::ArrayOf<DWORD, DWORD> {
  DECLARE_SERIAL(CDWordArray)
 public:
  // Count, then the raw little-endian elements.
  void Serialize(CArchive& ar) override;
};

class CWordArray : public vl_detail::ArrayOf<WORD, WORD> {
  DECLARE_SERIAL(CWordArray)
 public:
  void Serialize(CArchive& ar) override;
};

class CByteArray : public vl_detail::ArrayOf<BYTE, BYTE> {
  DECLARE_SERIAL(CByteArray)
 public:
  void Serialize(CArchive& ar) override;
};

// Not serialisable, as in the framework.
class CUIntArray : public vl_detail::ArrayOf<UINT, UINT> {
  DECLARE_DYNAMIC(CUIntArray)
 public:
};

// A CObArray or CPtrArray that hands out TYPE pointers.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
  using Base = BASE_CLASS;
  using Ref = vl_detail::TypedPtrRef<typename BASE_CLASS::BASE_TYPE, TYPE>;

 public:
  TYPE GetAt(INT_PTR index) const { return static_cast<TYPE>(Base::GetAt(index)); }
  Ref ElementAt(INT_PTR index) { return Ref(Base::ElementAt(index)); }
  TYPE operator[](INT_PTR index) const { return GetAt(index); }
  Ref operator[](INT_PTR index) { return ElementAt(index); }
  void SetAt(INT_PTR index, TYPE p) { Base::SetAt(index, p); }
  void SetAtGrow(INT_PTR index, TYPE p) { Base::SetAtGrow(index, p); }
  INT_PTR Add(TYPE p) { return Base::Add(p); }
  INT_PTR Append(const CTypedPtrArray& src) { return Base::Append(src); }
  void Copy(const CTypedPtrArray& src) { Base::Copy(src); }
  void InsertAt(INT_PTR index, TYPE p, INT_PTR count = 1) { Base::InsertAt(index, p, count); }
  void InsertAt(INT_PTR startIndex, const CTypedPtrArray* array) {
    Base::InsertAt(startIndex, array);
  }
};
