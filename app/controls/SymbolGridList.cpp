/*
 * Each override raises a depth counter around the base class's change of rows or selection, so
 * Quiet() is true for code that runs during the call.
 */
#include "app/controls/SymbolGridList.h"

namespace {

struct QuietScope {
  // A count, not a flag: a nested override leaves Quiet() true until the outermost returns.
  explicit QuietScope(int& depth) : m_depth(depth) { ++m_depth; }
  ~QuietScope() { --m_depth; }
  int& m_depth;
};

}  // namespace

int CSymbolGridList::InsertItem(int row, const char* text, CObject* info) {
  QuietScope quiet(m_quiet);
  return CGridListWnd::InsertItem(row, text, info);
}

BOOL CSymbolGridList::DeleteItem(int row) {
  QuietScope quiet(m_quiet);
  return CGridListWnd::DeleteItem(row);
}

BOOL CSymbolGridList::DeleteAllItems() {
  QuietScope quiet(m_quiet);
  return CGridListWnd::DeleteAllItems();
}

BOOL CSymbolGridList::SetItemSelected(int row, BOOL selected) {
  QuietScope quiet(m_quiet);
  return CGridListWnd::SetItemSelected(row, selected);
}

void CSymbolGridList::DeselectAll() {
  QuietScope quiet(m_quiet);
  CGridListWnd::DeselectAll();
}
