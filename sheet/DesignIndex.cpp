/*
 * Fills and queries two hash tables, one mapping widened ids or raw addresses to values, the other
 * a set of texts; neither touches the document it points to.
 */
#include "sheet/DesignIndex.h"

CDesignPtrIndex::~CDesignPtrIndex() {
  m_pDocument = nullptr;
}

void CDesignPtrIndex::Add(int key, DWORD_PTR value) {
  // Adding a key again replaces its value and leaves the count unchanged.
  m_map[KeyOf(key)] = value;
}

void CDesignPtrIndex::Add(const void* key, const void* value) {
  m_map[KeyOf(key)] = KeyOf(value);
}

void CDesignPtrIndex::AddSelf(int key) {
  // Goes through the virtual Add, so an override sees this entry too; key 0 stores 0, which Lookup
  // cannot tell from absent, though Contains can.
  Add(key, KeyOf(key));
}

void CDesignPtrIndex::AddSelf(const void* key) {
  Add(key, key);
}

BOOL CDesignPtrIndex::Contains(int key) const {
  return m_map.count(KeyOf(key)) != 0 ? TRUE : FALSE;
}

BOOL CDesignPtrIndex::Contains(const void* key) const {
  return m_map.count(KeyOf(key)) != 0 ? TRUE : FALSE;
}

DWORD_PTR CDesignPtrIndex::Lookup(int key) const {
  const auto found = m_map.find(KeyOf(key));
  return found == m_map.end() ? 0 : found->second;
}

DWORD_PTR CDesignPtrIndex::Lookup(const void* key) const {
  const auto found = m_map.find(KeyOf(key));
  return found == m_map.end() ? 0 : found->second;
}

CDesignNameIndex::~CDesignNameIndex() {
  m_pDocument = nullptr;
}

void CDesignNameIndex::Add(const CString& name) {
  // A repeated name changes nothing.
  m_names.emplace(name.GetString(), static_cast<size_t>(name.GetLength()));
}

BOOL CDesignNameIndex::Contains(const CString& name) const {
  return m_names.count(std::string(name.GetString(), static_cast<size_t>(name.GetLength()))) != 0
             ? TRUE
             : FALSE;
}
