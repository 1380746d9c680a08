/*
 * Mirrors the columns, rows and selection held by CGridList into a list-view control. The
 * overrides that change the list update the base first, then repeat the change in the control if
 * there is one, with m_updating raised against echoes. User actions come the other way: Control
 * catches its reflected notifications and hands them to SelectionFromControl and
 * ColumnFromControl. The list also works with no control; ShowAll fills one in when it is
 * attached.
 */
#include "platform/qsgen/ui/GridListWnd.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/ListCtrl.h"

// The list view of one grid list; it reads its own notifications and then
// lets its parent have them.
class CGridListWnd::Control : public CListCtrl {
 public:
  explicit Control(CGridListWnd* list) : m_list(list) {}

 protected:
  BOOL OnItemChanged(NMHDR* hdr, LRESULT* result);
  BOOL OnClick(NMHDR* hdr, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  CGridListWnd* m_list;
};

// The _EX forms let the handler decide whether the parent also gets the notification: FALSE passes
// it on. The plain form would end it here.
BEGIN_MESSAGE_MAP(CGridListWnd::Control, CListCtrl)
  ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, OnItemChanged)
  ON_NOTIFY_REFLECT_EX(NM_CLICK, OnClick)
  ON_NOTIFY_REFLECT_EX(NM_DBLCLK, OnClick)
END_MESSAGE_MAP()

BOOL CGridListWnd::Control::OnItemChanged(NMHDR* hdr, LRESULT*) {
  const auto* nm = reinterpret_cast<const NMLISTVIEW*>(hdr);
  // The exclusive-or keeps changes of the selected bit and skips the others, such as a move of the
  // focus.
  if ((nm->uNewState ^ nm->uOldState) & LVIS_SELECTED) m_list->SelectionFromControl(nm->iItem);
  return FALSE;
}

BOOL CGridListWnd::Control::OnClick(NMHDR* hdr, LRESULT*) {
  m_list->ColumnFromControl(reinterpret_cast<const NMITEMACTIVATE*>(hdr)->iSubItem);
  return FALSE;
}

CGridListWnd::CGridListWnd() = default;

// The window goes while the Control object and the list's members still exist, so messages sent
// during destruction reach live objects.
CGridListWnd::~CGridListWnd() {
  if (m_control && m_control->GetSafeHwnd()) m_control->DestroyWindow();
}

// The Control object can outlive its window, so the handle is tested too. A list whose window is
// gone counts as having none and may be attached again.
CListCtrl* CGridListWnd::GetListCtrl() const {
  return m_control && m_control->GetSafeHwnd() ? m_control.get() : nullptr;
}

BOOL CGridListWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (GetListCtrl()) return FALSE;
  // Held locally until the attachment succeeds, so a failure leaves m_control unchanged.
  auto control = std::make_unique<Control>(this);
  if (!control->SubclassDlgItem(nID, pParent)) return FALSE;
  // Must come before ShowAll, which finds the control through m_control.
  m_control = std::move(control);
  ShowAll();
  return TRUE;
}

BOOL CGridListWnd::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (GetListCtrl()) return FALSE;
  auto control = std::make_unique<Control>(this);
  if (!control->Create(dwStyle | LVS_REPORT, rect, pParentWnd, nID)) return FALSE;
  m_control = std::move(control);
  ShowAll();
  return TRUE;
}

// Rebuilds the control from the list. Columns go in before the rows, since the cell texts need
// their columns to exist.
void CGridListWnd::ShowAll() {
  CListCtrl* control = GetListCtrl();
  if (!control) return;
  // Keeps notifications raised by the rebuild from being written into the list as if the user had
  // changed the selection. It is a counter, so such sections may nest.
  ++m_updating;
  // The list decides the order of the rows, the control only shows it.
  if (control->GetStyle() & (LVS_SORTASCENDING | LVS_SORTDESCENDING))
    control->ModifyStyle(LVS_SORTASCENDING | LVS_SORTDESCENDING, 0);
  control->DeleteAllItems();
  while (control->GetColumnCount() > 0) control->DeleteColumn(0);
  for (int c = 0; c < GetColumnCount(); ++c)
    control->InsertColumn(c, GetColumnHeading(c), GetColumnFormat(c), GetColumnWidth(c));
  const int columns = std::max(1, GetColumnCount());
  for (int r = 0; r < GetItemCount(); ++r) {
    // Inserting the row already sets column 0, so the loop below starts at 1.
    control->InsertItem(r, GetItemText(r, 0));
    for (int c = 1; c < columns; ++c) control->SetItemText(r, c, GetItemText(r, c));
  }
  const DWORD ex = control->GetExtendedStyle() | LVS_EX_FULLROWSELECT;
  control->SetExtendedStyle(HasRasterLines() ? ex | LVS_EX_GRIDLINES : ex & ~LVS_EX_GRIDLINES);
  --m_updating;
  ShowSelection();
  // A negative row means none was asked to be visible.
  if (GetEnsuredVisible() >= 0) control->EnsureVisible(GetEnsuredVisible(), FALSE);
}

// Sends a message just for the rows whose state differs. Both sides are reduced to true or false
// first: the control answers with the bit LVIS_SELECTED, which is 2, and would not equal a TRUE of
// 1.
void CGridListWnd::ShowSelection() {
  CListCtrl* control = GetListCtrl();
  if (!control) return;
  ++m_updating;
  for (int r = 0; r < GetItemCount(); ++r)
    if ((control->GetItemState(r, LVIS_SELECTED) != 0) != (IsItemSelected(r) != FALSE))
      control->SetItemState(r, IsItemSelected(r) ? LVIS_SELECTED : 0, LVIS_SELECTED);
  --m_updating;
}

// Takes the user's selection into the list. The base version of SetItemSelected is called by name,
// because the override would send the state back to the control.
void CGridListWnd::SelectionFromControl(int row) {
  if (m_updating) return;
  CListCtrl* control = GetListCtrl();
  if (!control) return;
  // The control may have changed several rows at once (a click that
  // selects one row deselects the others): take them all.
  if (row < 0 || row >= GetItemCount()) {
    // The control reports a change to all its items at once with row -1, so the state is read
    // again for each row.
    for (int r = 0; r < GetItemCount(); ++r)
      CGridList::SetItemSelected(r, control->GetItemState(r, LVIS_SELECTED) != 0);
    return;
  }
  CGridList::SetItemSelected(row, control->GetItemState(row, LVIS_SELECTED) != 0);
}

void CGridListWnd::ColumnFromControl(int column) {
  if (column >= 0) SetCurrentColumn(column);
}

int CGridListWnd::InsertColumn(int index, const char* heading, int format, int width) {
  // The base answers with the index it used, or a negative one on failure; the control gets that
  // index so that both agree.
  const int at = CGridList::InsertColumn(index, heading, format, width);
  if (at >= 0)
    if (CListCtrl* control = GetListCtrl()) {
      ++m_updating;
      control->InsertColumn(at, heading, format, width);
      --m_updating;
    }
  return at;
}

BOOL CGridListWnd::DeleteColumn(int index) {
  if (!CGridList::DeleteColumn(index)) return FALSE;
  if (CListCtrl* control = GetListCtrl()) {
    ++m_updating;
    control->DeleteColumn(index);
    --m_updating;
  }
  return TRUE;
}

void CGridListWnd::SetSortMode(int mode) {
  CGridList::SetSortMode(mode);
  // Sorting may have moved every row.
  if (mode == 2) ShowAll();
}

void CGridListWnd::SetRasterMode(int horizontal, int vertical) {
  CGridList::SetRasterMode(horizontal, vertical);
  if (CListCtrl* control = GetListCtrl()) {
    const DWORD ex = control->GetExtendedStyle();
    control->SetExtendedStyle(HasRasterLines() ? ex | LVS_EX_GRIDLINES : ex & ~LVS_EX_GRIDLINES);
  }
}

int CGridListWnd::InsertItem(int row, const char* text, CObject* info) {
  // As with columns, the control inserts at the row the base reports, not at the one asked for.
  const int at = CGridList::InsertItem(row, text, info);
  if (at >= 0)
    if (CListCtrl* control = GetListCtrl()) {
      ++m_updating;
      control->InsertItem(at, text);
      --m_updating;
    }
  return at;
}

BOOL CGridListWnd::DeleteItem(int row) {
  if (!CGridList::DeleteItem(row)) return FALSE;
  if (CListCtrl* control = GetListCtrl()) {
    ++m_updating;
    control->DeleteItem(row);
    --m_updating;
  }
  return TRUE;
}

BOOL CGridListWnd::DeleteAllItems() {
  CGridList::DeleteAllItems();
  if (CListCtrl* control = GetListCtrl()) {
    ++m_updating;
    control->DeleteAllItems();
    --m_updating;
  }
  return TRUE;
}

BOOL CGridListWnd::SetItemText(int row, int column, const char* text) {
  if (!CGridList::SetItemText(row, column, text)) return FALSE;
  if (CListCtrl* control = GetListCtrl()) {
    ++m_updating;
    control->SetItemText(row, column, text);
    --m_updating;
  }
  return TRUE;
}

BOOL CGridListWnd::SetItemSelected(int row, BOOL selected) {
  if (!CGridList::SetItemSelected(row, selected)) return FALSE;
  // The one row only: selecting rows one by one stays linear.
  if (CListCtrl* control = GetListCtrl()) {
    // A single-selection control keeps one row selected; so does the list.
    if (selected && (control->GetStyle() & LVS_SINGLESEL)) {
      // The control drops its old selected row by itself, but that notification is ignored while
      // m_updating is set, so the list must clear the old row here. The base calls leave the
      // control alone.
      CGridList::DeselectAll();
      CGridList::SetItemSelected(row, TRUE);
    }
    ++m_updating;
    control->SetItemState(row, selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
    --m_updating;
  }
  return TRUE;
}

void CGridListWnd::DeselectAll() {
  CGridList::DeselectAll();
  if (CListCtrl* control = GetListCtrl()) {
    ++m_updating;
    // Index -1 applies the state to all items in one message.
    control->SetItemState(-1, 0, LVIS_SELECTED);
    --m_updating;
  }
}

BOOL CGridListWnd::EnsureVisible(int row, int column, BOOL partialOK) {
  if (!CGridList::EnsureVisible(row, column, partialOK)) return FALSE;
  // Scrolling changes no selection, so m_updating is not needed. The control is given the row; the
  // column stays with the list.
  if (CListCtrl* control = GetListCtrl()) control->EnsureVisible(row, partialOK);
  return TRUE;
}
