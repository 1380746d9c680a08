// Short-lived hash indexes over the design, so that drawing many ids,
// numbers or names in one pass costs one lookup per try instead of a scan
// over every symbol or net. A derived index registers itself with its
// document while it lives; the document then keeps it up to date and uses
// it instead of building a temporary one per call.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

class CPardoDoc;

// Keys are 32-bit values (ids, numbers) or pointers.
class CDesignPtrIndex : public CObject {
 public:
  explicit CDesignPtrIndex(CPardoDoc* document) : m_pDocument(document) {}
  ~CDesignPtrIndex() override;
  CDesignPtrIndex(const CDesignPtrIndex&) = delete;
  CDesignPtrIndex& operator=(const CDesignPtrIndex&) = delete;

  virtual void Add(int key, DWORD_PTR value);
  virtual void Add(const void* key, const void* value);
  virtual void AddSelf(int key);
  virtual void AddSelf(const void* key);
  virtual BOOL Contains(int key) const;
  virtual BOOL Contains(const void* key) const;
  // The value stored for the key; 0 when the key is absent.
  virtual DWORD_PTR Lookup(int key) const;
  virtual DWORD_PTR Lookup(const void* key) const;

  int GetCount() const { return static_cast<int>(m_map.size()); }
  CPardoDoc* GetDocument() const { return m_pDocument; }

 protected:
  CPardoDoc* m_pDocument;

 private:
  // Ids and numbers are widened so that -1 and a pointer never meet.
  static DWORD_PTR KeyOf(int key) { return static_cast<DWORD_PTR>(static_cast<INT_PTR>(key)); }
  static DWORD_PTR KeyOf(const void* key) { return reinterpret_cast<DWORD_PTR>(key); }

  std::unordered_map<DWORD_PTR, DWORD_PTR> m_map;
};

// Keys are texts, compared exactly.
class CDesignNameIndex : public CObject {
 public:
  explicit CDesignNameIndex(CPardoDoc* document) : m_pDocument(document) {}
  ~CDesignNameIndex() override;
  CDesignNameIndex(const CDesignNameIndex&) = delete;
  CDesignNameIndex& operator=(const CDesignNameIndex&) = delete;

  virtual void Add(const CString& name);
  virtual BOOL Contains(const CString& name) const;

  int GetCount() const { return static_cast<int>(m_names.size()); }
  CPardoDoc* GetDocument() const { return m_pDocument; }

 protected:
  CPardoDoc* m_pDocument;

 private:
  std::unordered_set<std::string> m_names;
};
