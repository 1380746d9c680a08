// The grid list on the screen: the rows, columns, selection and modes that
// CGridList keeps, mirrored into a list-view control in report mode. The
// list stays the one record of the rows; the control shows them and tells
// back what the user does: a selection, the column of a click or double
// click (the current column), the double click itself (NM_DBLCLK, which
// the control's parent gets as from any list view).
#pragma once

#include <memory>

#include "platform/mfc/Geometry.h"
#include "platform/qsgen/GridList.h"

class CListCtrl;
class CWnd;

class CGridListWnd : public CGridList {
 public:
  CGridListWnd();
  ~CGridListWnd() override;

  // Takes over the dialog's list-view control nID, or makes one; the rows
  // and columns the list holds already show. FALSE when there is no such
  // control or the list has a window already.
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // The control; null until it is made or once its window is gone.
  CListCtrl* GetListCtrl() const;

  int InsertColumn(int index, const char* heading, int format = 0, int width = -1) override;
  BOOL DeleteColumn(int index) override;
  void SetSortMode(int mode) override;
  void SetRasterMode(int horizontal, int vertical) override;
  int InsertItem(int row, const char* text, CObject* info = nullptr) override;
  BOOL DeleteItem(int row) override;
  BOOL DeleteAllItems() override;
  BOOL SetItemText(int row, int column, const char* text) override;
  BOOL SetItemSelected(int row, BOOL selected) override;
  void DeselectAll() override;
  BOOL EnsureVisible(int row, int column = 0, BOOL partialOK = FALSE) override;

 private:
  class Control;
  friend class Control;
  // Shows everything the list holds in a control just made.
  void ShowAll();
  void ShowSelection();
  // What the user did in the control.
  void SelectionFromControl(int row);
  void ColumnFromControl(int column);

  std::unique_ptr<Control> m_control;
  // Set while the list itself changes the control, so the control's
  // notifications of that change are not taken back.
  int m_updating = 0;
};
