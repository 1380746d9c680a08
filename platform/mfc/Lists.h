// The framework's doubly linked lists. A POSITION is the address of a node;
// nodes never move, so a POSITION stays valid until its element is removed.
// A null, removed or foreign POSITION raises CInvalidArgException (a list
// that became empty has released its nodes, so its old POSITIONs must not
// be used again). The lists do not own the objects their pointers refer to.
#pragma once

#include <deque>
#include <vector>

#include "platform/mfc/Arrays.h"

namespace vl_detail {

template <class TYPE, class ARG_TYPE>
class ListOf : public CObject {
 protected:
  struct Node {
    Node* next = nullptr;
    Node* prev = nullptr;
    const ListOf* owner = nullptr;  // null while the node is free
    TYPE data{};
  };

 public:
  explicit ListOf(INT_PTR blockSize = 10) {}
  ListOf(const ListOf&) = delete;
  ListOf& operator=(const ListOf&) = delete;

  INT_PTR GetCount() const { return m_count; }
  INT_PTR GetSize() const { return m_count; }
  BOOL IsEmpty() const { return m_count == 0; }

  TYPE& GetHead() { return NonEmpty(m_head)->data; }
  const TYPE& GetHead() const { return NonEmpty(m_head)->data; }
  TYPE& GetTail() { return NonEmpty(m_tail)->data; }
  const TYPE& GetTail() const { return NonEmpty(m_tail)->data; }

  TYPE RemoveHead() {
    Node* node = NonEmpty(m_head);
    TYPE value = node->data;
    Unlink(node);
    return value;
  }
  TYPE RemoveTail() {
    Node* node = NonEmpty(m_tail);
    TYPE value = node->data;
    Unlink(node);
    return value;
  }

  POSITION AddHead(ARG_TYPE element) { return Link(element, nullptr, m_head); }
  POSITION AddTail(ARG_TYPE element) { return Link(element, m_tail, nullptr); }
  // The other list's elements in their order, before the head or after the
  // tail; the list may be this one.
  void AddHead(const ListOf* list) {
    std::vector<TYPE> values = Values(list);
    for (auto it = values.rbegin(); it != values.rend(); ++it) AddHead(*it);
  }
  void AddTail(const ListOf* list) {
    for (const TYPE& v : Values(list)) AddTail(v);
  }
  void RemoveAll() {
    m_pool.clear();
    m_free = m_head = m_tail = nullptr;
    m_count = 0;
  }

  POSITION GetHeadPosition() const { return ToPosition(m_head); }
  POSITION GetTailPosition() const { return ToPosition(m_tail); }
  // The element at position; position moves on to the next (or previous)
  // one, null past the end.
  TYPE& GetNext(POSITION& position) {
    Node* node = Valid(position);
    position = ToPosition(node->next);
    return node->data;
  }
  const TYPE& GetNext(POSITION& position) const {
    Node* node = Valid(position);
    position = ToPosition(node->next);
    return node->data;
  }
  TYPE& GetPrev(POSITION& position) {
    Node* node = Valid(position);
    position = ToPosition(node->prev);
    return node->data;
  }
  const TYPE& GetPrev(POSITION& position) const {
    Node* node = Valid(position);
    position = ToPosition(node->prev);
    return node->data;
  }
  TYPE& GetAt(POSITION position) { return Valid(position)->data; }
  const TYPE& GetAt(POSITION position) const { return Valid(position)->data; }
  void SetAt(POSITION position, ARG_TYPE element) { Valid(position)->data = element; }
  void RemoveAt(POSITION position) { Unlink(Valid(position)); }

  // A null position inserts at the head (before) or the tail (after).
  POSITION InsertBefore(POSITION position, ARG_TYPE element) {
    if (position == nullptr) return AddHead(element);
    Node* node = Valid(position);
    return Link(element, node->prev, node);
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE element) {
    if (position == nullptr) return AddTail(element);
    Node* node = Valid(position);
    return Link(element, node, node->next);
  }

  // The first element equal to value after startAfter (from the head when
  // null); null when there is none.
  POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const {
    Node* node = startAfter == nullptr ? m_head : Valid(startAfter)->next;
    for (; node != nullptr; node = node->next)
      if (node->data == value) return ToPosition(node);
    return nullptr;
  }
  // The position of the index-th element; null when out of range.
  POSITION FindIndex(INT_PTR index) const {
    if (index < 0 || index >= m_count) return nullptr;
    Node* node = m_head;
    while (index-- > 0) node = node->next;
    return ToPosition(node);
  }

 private:
  static POSITION ToPosition(Node* node) { return reinterpret_cast<POSITION>(node); }

  Node* Valid(POSITION position) const {
    Node* node = reinterpret_cast<Node*>(position);
    if (node == nullptr || position == BEFORE_START_POSITION || node->owner != this)
      ThrowBadArgument("list position that is not an element of this list");
    return node;
  }
  Node* NonEmpty(Node* end) const {
    if (end == nullptr) ThrowBadArgument("the list is empty");
    return end;
  }
  static std::vector<TYPE> Values(const ListOf* list) {
    if (list == nullptr) ThrowBadArgument("no list to add");
    std::vector<TYPE> values;
    for (Node* n = list->m_head; n != nullptr; n = n->next) values.push_back(n->data);
    return values;
  }

  POSITION Link(ARG_TYPE element, Node* prev, Node* next) {
    TYPE value(element);  // element may be another node's data
    Node* node = m_free;
    if (node != nullptr) {
      m_free = node->next;
    } else {
      node = &m_pool.emplace_back();
    }
    node->data = std::move(value);
    node->owner = this;
    node->prev = prev;
    node->next = next;
    (prev != nullptr ? prev->next : m_head) = node;
    (next != nullptr ? next->prev : m_tail) = node;
    ++m_count;
    return ToPosition(node);
  }
  void Unlink(Node* node) {
    (node->prev != nullptr ? node->prev->next : m_head) = node->next;
    (node->next != nullptr ? node->next->prev : m_tail) = node->prev;
    node->data = TYPE{};
    node->owner = nullptr;
    node->prev = nullptr;
    node->next = m_free;
    m_free = node;
    // As the framework does: an emptied list gives back all its nodes.
    if (--m_count == 0) RemoveAll();
  }

 protected:
  // Nodes live in the pool so that their addresses stay fixed; removed ones
  // wait on the free chain for reuse.
  std::deque<Node> m_pool;
  Node* m_free = nullptr;
  Node* m_head = nullptr;
  Node* m_tail = nullptr;
  INT_PTR m_count = 0;
};

}  // namespace vl_detail

class CObList : public vl_detail::ListOf<CObject*, CObject*> {
  DECLARE_SERIAL(CObList)
 public:
  using BASE_TYPE = CObject*;
  using ListOf::ListOf;
  // Count, then each element with its class tag; loading appends.
  void Serialize(CArchive& ar) override;
};

// Not serialisable.
class CPtrList : public vl_detail::ListOf<void*, void*> {
  DECLARE_DYNAMIC(CPtrList)
 public:
  using BASE_TYPE = void*;
  using ListOf::ListOf;
};

class CStringList : public vl_detail::ListOf<CString, const CString&> {
  DECLARE_SERIAL(CStringList)
 public:
  using ListOf::ListOf;
  void Serialize(CArchive& ar) override;
};

// A CObList or CPtrList that hands out TYPE pointers.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
  using Base = BASE_CLASS;
  using Ref = vl_detail::TypedPtrRef<typename BASE_CLASS::BASE_TYPE, TYPE>;

 public:
  using BASE_CLASS::BASE_CLASS;

  Ref GetHead() { return Ref(Base::GetHead()); }
  TYPE GetHead() const { return static_cast<TYPE>(Base::GetHead()); }
  Ref GetTail() { return Ref(Base::GetTail()); }
  TYPE GetTail() const { return static_cast<TYPE>(Base::GetTail()); }
  TYPE RemoveHead() { return static_cast<TYPE>(Base::RemoveHead()); }
  TYPE RemoveTail() { return static_cast<TYPE>(Base::RemoveTail()); }
  Ref GetNext(POSITION& position) { return Ref(Base::GetNext(position)); }
  TYPE GetNext(POSITION& position) const { return static_cast<TYPE>(Base::GetNext(position)); }
  Ref GetPrev(POSITION& position) { return Ref(Base::GetPrev(position)); }
  TYPE GetPrev(POSITION& position) const { return static_cast<TYPE>(Base::GetPrev(position)); }
  Ref GetAt(POSITION position) { return Ref(Base::GetAt(position)); }
  TYPE GetAt(POSITION position) const { return static_cast<TYPE>(Base::GetAt(position)); }
  void SetAt(POSITION position, TYPE p) { Base::SetAt(position, p); }
  POSITION AddHead(TYPE p) { return Base::AddHead(p); }
  POSITION AddTail(TYPE p) { return Base::AddTail(p); }
  void AddHead(const CTypedPtrList* list) { Base::AddHead(list); }
  void AddTail(const CTypedPtrList* list) { Base::AddTail(list); }
  POSITION InsertBefore(POSITION position, TYPE p) { return Base::InsertBefore(position, p); }
  POSITION InsertAfter(POSITION position, TYPE p) { return Base::InsertAfter(position, p); }
  POSITION Find(TYPE p, POSITION startAfter = nullptr) const { return Base::Find(p, startAfter); }
};
