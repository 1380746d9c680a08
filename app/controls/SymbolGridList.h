// The symbol selection dialog's shape list: the grid list window, which
// also tells the dialog whether a selection change came from the user or
// from the dialog's own changes of the rows.
#pragma once

#include "platform/qsgen/ui/GridListWnd.h"

class CSymbolGridList : public CGridListWnd {
 public:
  int InsertItem(int row, const char* text, CObject* info = nullptr) override;
  BOOL DeleteItem(int row) override;
  BOOL DeleteAllItems() override;
  BOOL SetItemSelected(int row, BOOL selected) override;
  void DeselectAll() override;
  // While set, the list itself is changing the control's selection.
  bool Quiet() const { return m_quiet > 0; }

 private:
  int m_quiet = 0;
};
