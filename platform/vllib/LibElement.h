// What listing a library answers: one element per symbol, in the library's
// order (names ascending by bytes).
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/String.h"

class CLibElement {
 public:
  explicit CLibElement(const CString& name) : m_strSymbolName(name) {}
  const CString& GetSymbolName() const { return m_strSymbolName; }

 private:
  CString m_strSymbolName;
};

class CLibElementArray {
 public:
  CLibElementArray() = default;
  ~CLibElementArray() = default;
  CLibElementArray(const CLibElementArray&) = delete;
  CLibElementArray& operator=(const CLibElementArray&) = delete;

  int GetCount() const { return static_cast<int>(m_elements.size()); }
  // Null for an index out of range.
  CLibElement* GetAt(int i) const {
    return i >= 0 && i < GetCount() ? m_elements[size_t(i)].get() : nullptr;
  }
  void RemoveAll() { m_elements.clear(); }
  void Add(const CString& name) { m_elements.push_back(std::make_unique<CLibElement>(name)); }

  std::vector<std::unique_ptr<CLibElement>> m_elements;
};
