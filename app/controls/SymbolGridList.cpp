#include "app/controls/SymbolGridList.h"

#include <cstring>

#include "platform/ui/ListCtrl.h"

namespace {

int AsciiLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

struct QuietScope {
  explicit QuietScope(int& depth) : m_depth(depth) { ++m_depth; }
  ~QuietScope() { --m_depth; }
  int& m_depth;
};

}  // namespace

int CompareGridRows(const CString& a, const CString& b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a.GetString());
  const auto* y = reinterpret_cast<const unsigned char*>(b.GetString());
  for (size_t i = 0;; ++i) {
    const int cx = AsciiLower(x[i]), cy = AsciiLower(y[i]);
    if (cx != cy) return cx < cy ? -1 : 1;
    if (x[i] == 0) break;
  }
  return std::strcmp(a.GetString(), b.GetString());
}

int CSymbolGridList::InsertColumn(int index, const char* heading, int format, int width) {
  const int column = CGridList::InsertColumn(index, heading, format, width);
  if (m_list != nullptr && column >= 0) m_list->InsertColumn(column, heading, format, width);
  return column;
}

int CSymbolGridList::InsertItem(int row, const char* text, CObject* info) {
  if (row < 0) return -1;
  if (GetSortMode() == 2) {
    // After every equal row, so rows of equal names keep their arrival order.
    const CString name(text);
    int low = 0, high = GetItemCount();
    while (low < high) {
      const int mid = low + (high - low) / 2;
      if (CompareGridRows(GetItemText(mid, 0), name) <= 0)
        low = mid + 1;
      else
        high = mid;
    }
    row = low;
  }
  const int placed = CGridList::InsertItem(row, text, info);
  if (m_list != nullptr && placed >= 0) {
    QuietScope quiet(m_quiet);
    m_list->InsertItem(placed, text);
  }
  return placed;
}

BOOL CSymbolGridList::DeleteItem(int row) {
  if (!CGridList::DeleteItem(row)) return FALSE;
  if (m_list != nullptr) {
    QuietScope quiet(m_quiet);
    m_list->DeleteItem(row);
  }
  return TRUE;
}

BOOL CSymbolGridList::DeleteAllItems() {
  CGridList::DeleteAllItems();
  if (m_list != nullptr) {
    QuietScope quiet(m_quiet);
    m_list->DeleteAllItems();
  }
  return TRUE;
}

BOOL CSymbolGridList::SetItemSelected(int row, BOOL selected) {
  if (!CGridList::SetItemSelected(row, selected)) return FALSE;
  if (m_list != nullptr) {
    QuietScope quiet(m_quiet);
    m_list->SetItemState(row, selected ? LVIS_SELECTED | LVIS_FOCUSED : 0,
                         LVIS_SELECTED | LVIS_FOCUSED);
  }
  return TRUE;
}

void CSymbolGridList::DeselectAll() {
  CGridList::DeselectAll();
  if (m_list == nullptr) return;
  QuietScope quiet(m_quiet);
  for (int row = m_list->GetNextItem(-1, LVNI_SELECTED); row >= 0;
       row = m_list->GetNextItem(row, LVNI_SELECTED))
    m_list->SetItemState(row, 0, LVIS_SELECTED);
}

BOOL CSymbolGridList::EnsureVisible(int row, int column, BOOL partialOK) {
  if (!CGridList::EnsureVisible(row, column, partialOK)) return FALSE;
  if (m_list != nullptr) m_list->EnsureVisible(row, partialOK);
  return TRUE;
}

void CSymbolGridList::TakeSelectionFromList() {
  if (m_list == nullptr) return;
  CGridList::DeselectAll();
  for (int row = m_list->GetNextItem(-1, LVNI_SELECTED); row >= 0;
       row = m_list->GetNextItem(row, LVNI_SELECTED))
    CGridList::SetItemSelected(row, TRUE);
}
