// A set of net numbers: the nets an edit touched, which the next net update
// must look at. The document keeps one as its dirty-net list.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/mfc/Arrays.h"
#include "sheet/Net.h"

class CNetNumberList : public CDWordArray {
 public:
  CNetNumberList() = default;
  ~CNetNumberList() override;

  // Adds the net's number unless it is listed already; no net, nothing.
  // Passes over a design meet one net many times in a row: the last entry
  // answers those inline.
  void AddUnique(const CNet* net) {
    if (!net) return;
    const auto number = static_cast<DWORD>(net->GetNumber());
    const INT_PTR size = GetSize();
    if (size > 0 && GetAt(size - 1) == number) return;
    // The number asked for last is listed already, while the list keeps
    // what the set followed.
    if (number == m_lastMet && size >= m_followed) return;
    AddUniqueNumber(number);
  }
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
  void AddUniqueNumber(DWORD number);
  void Mark(DWORD number) const;

  // Net numbers are small and dense: one bit each below kDense, the rest
  // (a damaged design's) in the set.
  static constexpr DWORD kDense = DWORD{1} << 20;
  mutable std::vector<std::uint64_t> m_bits;
  mutable std::unordered_set<DWORD> m_listed;
  mutable INT_PTR m_followed = 0;  // entries of the list the set holds
  // The number AddUnique found or listed last; none after emptying.
  mutable std::int64_t m_lastMet = -1;
};
