// A set of net numbers: the nets an edit touched, which the next net update
// must look at. The document keeps one as its dirty-net list.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/mfc/Arrays.h"

class CNet;

class CNetNumberList : public CDWordArray {
 public:
  CNetNumberList() = default;
  ~CNetNumberList() override;

  // Adds the net's number unless it is listed already; no net, nothing.
  void AddUnique(const CNet* net);
  BOOL Contains(int number) const;

  INT_PTR Add(DWORD number);
  void RemoveAll();

  // The list only grows at its end or is emptied, so that Contains can
  // answer from a set that follows it.
  void SetAt(INT_PTR, DWORD) = delete;
  DWORD& ElementAt(INT_PTR) = delete;
  DWORD operator[](INT_PTR index) const { return GetAt(index); }
  void SetAtGrow(INT_PTR, DWORD) = delete;
  void InsertAt(INT_PTR, DWORD, INT_PTR = 1) = delete;
  void RemoveAt(INT_PTR, INT_PTR = 1) = delete;
  void SetSize(INT_PTR, INT_PTR = -1) = delete;
  INT_PTR Append(const CDWordArray&) = delete;
  void Copy(const CDWordArray&) = delete;
  DWORD* GetData() = delete;
  const DWORD* GetData() const { return CDWordArray::GetData(); }

 private:
  // Brings the set up to the list; a list emptied behind its back is
  // taken afresh.
  void Follow() const;
  void Mark(DWORD number) const;

  // Net numbers are small and dense: one bit each below kDense, the rest
  // (a damaged design's) in the set.
  static constexpr DWORD kDense = DWORD{1} << 20;
  mutable std::vector<std::uint64_t> m_bits;
  mutable std::unordered_set<DWORD> m_listed;
  mutable INT_PTR m_followed = 0;  // entries of the list the set holds
};
