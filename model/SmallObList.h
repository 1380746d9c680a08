// A short list of object pointers with the object array's names, kept
// inside its owner while it holds at most kInline of them. A pin lists one
// or two part pins, a part its few pins and one variant cell: read this way
// they take no block of their own. Like the object array it owns nothing,
// and a bad index raises CInvalidArgException.
#pragma once

#include "platform/mfc/Arrays.h"
#include "platform/qsgen/InlineList.h"

template <unsigned kInline>
class SmallObList : public InlineList<CObject*, kInline> {
  using Base = InlineList<CObject*, kInline>;

 public:
  INT_PTR GetSize() const { return static_cast<INT_PTR>(Base::size()); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  BOOL IsEmpty() const { return Base::empty(); }
  CObject* operator[](INT_PTR index) const { return Base::operator[](Checked(index)); }
  CObject*& operator[](INT_PTR index) { return Base::operator[](Checked(index)); }
  INT_PTR Add(CObject* element) {
    Base::push_back(element);
    return GetSize() - 1;
  }
  // Slots added by growing are null.
  void SetSize(INT_PTR size) {
    if (size < 0) vl_detail::ThrowBadArgument("negative array size");
    while (GetSize() > size) Base::pop_back();
    while (GetSize() < size) Base::push_back(nullptr);
  }
  // Count copies of the element at index; an index past the end first
  // grows the list with null slots up to it.
  void InsertAt(INT_PTR index, CObject* element, INT_PTR count = 1) {
    if (index < 0) vl_detail::ThrowBadIndex(index, GetSize());
    if (count < 0) vl_detail::ThrowBadArgument("negative insertion count");
    if (count == 0) return;
    if (index > GetSize()) SetSize(index);
    for (INT_PTR i = 0; i < count; ++i) Base::insert(Base::begin() + index, element);
  }
  void RemoveAt(INT_PTR index, INT_PTR count = 1) {
    Checked(index);
    if (count < 0 || count > GetSize() - index)
      vl_detail::ThrowBadArgument("removal count past the end");
    for (INT_PTR i = 0; i < count; ++i) Base::erase(Base::begin() + index);
  }
  // Empty, giving back what it took from the heap.
  void RemoveAll() { Base::Reset(); }

 private:
  size_t Checked(INT_PTR index) const {
    if (index < 0 || index >= GetSize()) vl_detail::ThrowBadIndex(index, GetSize());
    return static_cast<size_t>(index);
  }
};
