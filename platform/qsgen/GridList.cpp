/*
 * Holds a list's columns, rows, row objects and selection in memory and answers queries from them.
 * A row's texts may be fewer than the columns; a missing one reads as empty. Inserts, deletes and
 * sorting also move the remembered visible row, so that it keeps naming the same row. Row objects
 * are let go through Release, after the list has stopped pointing to them. Indexes that do not
 * exist are answered with a failure or empty value.
 */
#include "platform/qsgen/GridList.h"

#include <algorithm>
#include <cstring>

namespace {

// Case-insensitive first; texts equal but for case in byte order.
int SortOrder(const CString& a, const CString& b) {
  const int noCase = a.CompareNoCase(b);
  return noCase != 0 ? noCase : std::strcmp(a.GetString(), b.GetString());
}

const CString& FirstText(const std::vector<CString>& texts) {
  static const CString empty;
  return texts.empty() ? empty : texts.front();
}

}  // namespace

CGridList::~CGridList() {
  std::vector<Row> rows;
  rows.swap(m_rows);
  for (Row& row : rows) Release(row.info);
}

void CGridList::Release(CObject* info) {
  // Ownership is looked up at this moment, not when the row was added, so switching it on also
  // covers the rows already there.
  if (m_ownsInfo) delete info;
}

int CGridList::InsertColumn(int index, const char* heading, int format, int width) {
  if (index < 0) return -1;
  index = std::min(index, GetColumnCount());
  m_columns.insert(m_columns.begin() + index, Column{CString(heading), format, width});
  for (Row& row : m_rows) {
    // Inserting at 1 turns the texts A, B into A, empty, B; a row holding only A is left alone, as
    // its missing text reads as empty anyway.
    if (static_cast<int>(row.texts.size()) > index)
      row.texts.insert(row.texts.begin() + index, CString());
  }
  return index;
}

BOOL CGridList::DeleteColumn(int index) {
  if (index < 0 || index >= GetColumnCount()) return FALSE;
  m_columns.erase(m_columns.begin() + index);
  for (Row& row : m_rows) {
    if (static_cast<int>(row.texts.size()) > index) row.texts.erase(row.texts.begin() + index);
  }
  return TRUE;
}

CString CGridList::GetColumnHeading(int index) const {
  if (index < 0 || index >= GetColumnCount()) return CString();
  return m_columns[static_cast<size_t>(index)].heading;
}

int CGridList::GetColumnFormat(int index) const {
  if (index < 0 || index >= GetColumnCount()) return 0;
  return m_columns[static_cast<size_t>(index)].format;
}

int CGridList::GetColumnWidth(int index) const {
  if (index < 0 || index >= GetColumnCount()) return 0;
  return m_columns[static_cast<size_t>(index)].width;
}

void CGridList::SetSortMode(int mode) {
  m_sortMode = mode;
  if (mode != 2) return;
  // Indexes are sorted instead of the rows, so that the visible row can be followed. Rows b, A, a
  // give the order 1, 2, 0, and a visible row 0 becomes 2.
  std::vector<size_t> order(m_rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    return SortOrder(FirstText(m_rows[a].texts), FirstText(m_rows[b].texts)) < 0;
  });
  std::vector<Row> sorted;
  sorted.reserve(m_rows.size());
  int visible = -1;
  for (size_t i = 0; i < order.size(); ++i) {
    if (static_cast<int>(order[i]) == m_visibleRow) visible = static_cast<int>(i);
    sorted.push_back(std::move(m_rows[order[i]]));
  }
  m_rows.swap(sorted);
  m_visibleRow = visible;  // the row asked to be shown, at its new place
}

int CGridList::SortedPlace(const CString& text) const {
  // Finds the first row that sorts after the text, which puts a new row behind its equals. The
  // binary search relies on the rows being in sort order.
  const auto at = std::upper_bound(m_rows.begin(), m_rows.end(), text,
                                   [](const CString& t, const Row& r) {
                                     return SortOrder(t, FirstText(r.texts)) < 0;
                                   });
  return static_cast<int>(at - m_rows.begin());
}

int CGridList::InsertItem(int row, const char* text, CObject* info) {
  if (row < 0) return -1;
  Row added;
  added.texts.emplace_back(text);
  row = m_sortMode == 2 ? SortedPlace(added.texts.front()) : std::min(row, GetItemCount());
  added.info = info;
  m_rows.insert(m_rows.begin() + row, std::move(added));
  // The row that stood at this index has moved down by one, hence >= and not >. With no visible
  // row, -1 stays as it is, because row is never negative here.
  if (m_visibleRow >= row) ++m_visibleRow;
  return row;
}

BOOL CGridList::DeleteItem(int row) {
  if (row < 0 || row >= GetItemCount()) return FALSE;
  // Fetched before the erase and released last, so the row is gone and the visible row is settled
  // by the time the object is deleted.
  CObject* info = m_rows[static_cast<size_t>(row)].info;
  m_rows.erase(m_rows.begin() + row);
  if (m_visibleRow == row)
    m_visibleRow = -1;
  else if (m_visibleRow > row)
    --m_visibleRow;
  Release(info);
  return TRUE;
}

BOOL CGridList::DeleteAllItems() {
  std::vector<Row> rows;
  // The list is already empty when the objects are deleted, so a destructor that looks back at it
  // finds no half-removed rows.
  rows.swap(m_rows);
  m_visibleRow = -1;
  for (Row& row : rows) Release(row.info);
  return TRUE;
}

bool CGridList::ValidCell(int row, int column) const {
  // Without columns, column 0 still counts, since InsertItem stores a first text for every row.
  return row >= 0 && row < GetItemCount() && column >= 0 && column < std::max(1, GetColumnCount());
}

BOOL CGridList::SetItemText(int row, int column, const char* text) {
  if (!ValidCell(row, column)) return FALSE;
  auto& texts = m_rows[static_cast<size_t>(row)].texts;
  // Grows only as far as needed: setting column 3 of a row with one text makes four, with columns
  // 1 and 2 empty.
  if (static_cast<int>(texts.size()) <= column) texts.resize(static_cast<size_t>(column) + 1);
  texts[static_cast<size_t>(column)] = text;
  return TRUE;
}

CString CGridList::GetItemText(int row, int column) const {
  if (!ValidCell(row, column)) return CString();
  const auto& texts = m_rows[static_cast<size_t>(row)].texts;
  if (static_cast<int>(texts.size()) <= column) return CString();
  return texts[static_cast<size_t>(column)];
}

BOOL CGridList::SetItemInfo(int row, CObject* info) {
  if (row < 0 || row >= GetItemCount()) return FALSE;
  CObject*& slot = m_rows[static_cast<size_t>(row)].info;
  // Setting the same object again must not release it, or an owning list would delete the object
  // its row still holds.
  if (slot == info) return TRUE;
  CObject* old = slot;
  slot = info;
  Release(old);
  return TRUE;
}

CObject* CGridList::GetItemInfo(int row) const {
  if (row < 0 || row >= GetItemCount()) return nullptr;
  return m_rows[static_cast<size_t>(row)].info;
}

BOOL CGridList::SetItemSelected(int row, BOOL selected) {
  if (row < 0 || row >= GetItemCount()) return FALSE;
  m_rows[static_cast<size_t>(row)].selected = selected != FALSE;
  return TRUE;
}

BOOL CGridList::IsItemSelected(int row) const {
  if (row < 0 || row >= GetItemCount()) return FALSE;
  return m_rows[static_cast<size_t>(row)].selected;
}

void CGridList::DeselectAll() {
  for (Row& row : m_rows) row.selected = false;
}

int CGridList::GetSelectedItems(CUIntArray& rows) const {
  rows.RemoveAll();
  for (size_t i = 0; i < m_rows.size(); ++i) {
    if (m_rows[i].selected) rows.Add(static_cast<UINT>(i));
  }
  return static_cast<int>(rows.GetSize());
}

int CGridList::GetFirstSelectedItem() const {
  for (size_t i = 0; i < m_rows.size(); ++i) {
    if (m_rows[i].selected) return static_cast<int>(i);
  }
  return -1;
}

int CGridList::FindExact(int column, int start, const char* text, BOOL noCase) const {
  for (int row = std::max(start, 0); row < GetItemCount(); ++row) {
    // The row is in range here, so this can fail only for a column that does not exist, and then
    // no later row could match either.
    if (!ValidCell(row, column)) return -1;
    const CString cell = GetItemText(row, column);
    if (noCase ? cell.CompareNoCase(text) == 0 : cell.Compare(text) == 0) return row;
  }
  return -1;
}

BOOL CGridList::EnsureVisible(int row, int, BOOL) {
  if (row < 0 || row >= GetItemCount()) return FALSE;
  m_visibleRow = row;
  return TRUE;
}
