// The symbol selection dialog's shape list: the window-free grid list
// mirrored into the dialog's list view. Sort mode 2 keeps the rows
// ascending by their first column, ignoring case, then by bytes; an insert
// answers the row it landed on.
#pragma once

#include "platform/qsgen/GridList.h"

class CListCtrl;

// The order of sort mode 2: <0, 0, >0.
int CompareGridRows(const CString& a, const CString& b);

class CSymbolGridList : public CGridList {
 public:
  CSymbolGridList() = default;
  // The list view the rows show in (the dialog's control); null: none.
  void Attach(CListCtrl* list) { m_list = list; }
  CListCtrl* GetListCtrl() const { return m_list; }

  int InsertColumn(int index, const char* heading, int format = 0, int width = -1) override;
  int InsertItem(int row, const char* text, CObject* info = nullptr) override;
  BOOL DeleteItem(int row) override;
  BOOL DeleteAllItems() override;
  BOOL SetItemSelected(int row, BOOL selected) override;
  void DeselectAll() override;
  BOOL EnsureVisible(int row, int column = 0, BOOL partialOK = FALSE) override;
  // Takes the list view's selection (after the user changed it).
  void TakeSelectionFromList();
  // While set, selection changes made here do not notify the dialog.
  bool Quiet() const { return m_quiet > 0; }

 private:
  CListCtrl* m_list = nullptr;
  int m_quiet = 0;
};
