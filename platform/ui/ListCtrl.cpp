/*
 * Runs a list control on a QTreeWidget whose top-level items are the rows. VlMakeListViewWidget
 * builds the widget and attaches a List object, which links it to the control and remembers the
 * state last told for each row. The row and column methods reach the widget through ListOf and
 * give an empty or failing result without one. Qt's selection and current-item signals lead to
 * TellChanges, which sends LVN_ITEMCHANGED for rows that differ from the remembered state. Methods
 * that add, remove, select or sort rows raise quiet meanwhile, so that no half-done change is
 * told.
 */
#include "platform/ui/ListCtrl.h"

#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

#include "platform/ui/ControlWidgets.h"
#include "platform/ui/WndPrivate.h"

IMPLEMENT_DYNAMIC(CListCtrl, CVlControl)


namespace {
// The caller's value for a row is kept in column 0 under this role, apart from the text and icon;
// Qt leaves roles from Qt::UserRole up to applications.
constexpr int kDataRole = Qt::UserRole + 2;

// The grid lines: the right and bottom edge of every cell.
class GridLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The cell is painted first, since its background would otherwise cover the lines.
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(QColor(192, 192, 192));
    // QRect's right() and bottom() are the last pixels inside: a cell 10 wide at left 0 has
    // right() 9, so the lines stay within the cell.
    const QRect r = option.rect;
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
    painter->restore();
  }
};
}  // namespace

// A child of the tree widget, so it dies with it. Control and widget may go in either order: this
// destructor clears the control's pointer, and the control's destructor clears owner.
struct CListCtrl::List : QObject {
  explicit List(QObject* parent) : QObject(parent) {}
  ~List() override {
    if (owner) owner->m_listImpl = nullptr;
  }
  CListCtrl* owner = nullptr;
  QTreeWidget* widget = nullptr;
  // A counter rather than a flag, so that quiet sections can nest; signals are passed on only at
  // 0.
  int quiet = 0;
  std::vector<UINT> states;  // the last state told, per item

  // Selected and focused are independent bits: focus is Qt's current item, which need not be
  // selected. A row out of range gives 0.
  UINT StateOf(int i) const {
    QTreeWidgetItem* item = widget->topLevelItem(i);
    if (!item) return 0;
    return (item->isSelected() ? LVIS_SELECTED : 0) | (widget->currentItem() == item ? LVIS_FOCUSED : 0);
  }
  // Tells the parent of every item whose state changed since last told.
  void TellChanges() {
    const int n = widget->topLevelItemCount();
    // Rows not seen before start as neither selected nor focused.
    states.resize(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
      const UINT now = StateOf(i);
      if (now == states[static_cast<size_t>(i)]) continue;
      NMLISTVIEW nm;
      nm.iItem = i;
      nm.uOldState = states[static_cast<size_t>(i)];
      nm.uNewState = now;
      nm.uChanged = LVIF_STATE;
      nm.lParam = static_cast<LPARAM>(widget->topLevelItem(i)->data(0, kDataRole).toLongLong());
      // Stored before the parent is told, so that a handler which changes the list and comes back
      // here does not get the same change again.
      states[static_cast<size_t>(i)] = now;
      owner->NotifyParent(&nm.hdr, LVN_ITEMCHANGED);
    }
  }
};

QWidget* VlMakeListViewWidget(CListCtrl* owner, QWidget* parent, const CREATESTRUCT& cs) {
  auto* w = new QTreeWidget(parent);
  w->setRootIsDecorated(false);
  // The tree has one column for row text even before InsertColumn is called. The "vlColumns"
  // property holds the count of inserted columns and reads as 0 while unset, which marks this
  // column as a placeholder.
  w->setColumnCount(1);
  w->setUniformRowHeights(true);
  w->setEditTriggers(QAbstractItemView::NoEditTriggers);
  w->setSelectionMode((cs.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                  : QAbstractItemView::ExtendedSelection);
  // The view type is a number within the style, not a single bit: LVS_LIST (3) contains the bit of
  // LVS_REPORT (1), so the whole field has to be compared.
  const bool report = (cs.style & LVS_TYPEMASK) == LVS_REPORT;
  w->setHeaderHidden(!report || (cs.style & LVS_NOCOLUMNHEADER));
  new CVlControl::Widget(owner, w);
  auto* list = new CListCtrl::List(w);
  list->owner = owner;
  list->widget = w;
  owner->m_listImpl = list;
  // One user action can raise both this signal and the next. TellChanges compares with what was
  // already told, so the second signal adds only what the first did not cover.
  QObject::connect(w, &QTreeWidget::itemSelectionChanged, list, [list] {
    if (!list->quiet) list->TellChanges();
  });
  QObject::connect(w, &QTreeWidget::currentItemChanged, list, [list] {
    if (!list->quiet) list->TellChanges();
  });
  QObject::connect(w, &QTreeWidget::itemPressed, list, [list](QTreeWidgetItem* item, int column) {
    // The widget can outlive its control, which sets owner to null.
    if (!list->owner) return;
    NMITEMACTIVATE nm;
    nm.iItem = list->widget->indexOfTopLevelItem(item);
    nm.iSubItem = column;
    list->owner->NotifyParent(&nm.hdr, NM_CLICK);
  });
  QObject::connect(w, &QTreeWidget::itemDoubleClicked, list, [list](QTreeWidgetItem* item, int column) {
    NMITEMACTIVATE nm;
    nm.iItem = list->widget->indexOfTopLevelItem(item);
    nm.iSubItem = column;
    list->owner->NotifyParent(&nm.hdr, NM_DBLCLK);
  });
  return w;
}

namespace {
CListCtrl::List* ListOf(const CListCtrl* ctrl) {
  return ctrl ? ctrl->ListImpl() : nullptr;
}
}  // namespace

CListCtrl::~CListCtrl() {
  if (m_listImpl) m_listImpl->owner = nullptr;
}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl("", dwStyle, rect, pParentWnd, nID);
}

// Answers the handled messages through the public methods; for others it returns FALSE and leaves
// *result untouched.
BOOL CListCtrl::ControlMessage(UINT message, WPARAM, LPARAM, LRESULT* result) {
  switch (message) {
    case LVM_GETITEMCOUNT:
      *result = GetItemCount();
      return TRUE;
    case LVM_GETSELECTEDCOUNT:
      *result = GetSelectedCount();
      return TRUE;
    case LVM_DELETEALLITEMS:
      *result = DeleteAllItems();
      return TRUE;
    default:
      return FALSE;
  }
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int) {
  List* l = ListOf(this);
  if (!l) return -1;
  QTreeWidget* w = l->widget;
  QStringList labels;
  // While only the placeholder column exists the count is 0, so the first insert takes that column
  // over instead of adding a second.
  const int count = w->headerItem() && w->property("vlColumns").toInt() > 0 ? w->columnCount() : 0;
  for (int i = 0; i < count; ++i) labels << w->headerItem()->text(i);
  // Positions out of range go to the nearest end: with 2 columns, 99 becomes 2 and -1 becomes 0.
  const int at = std::clamp(nCol, 0, count);
  labels.insert(at, VlFrom1252(lpszColumnHeading));
  w->setColumnCount(static_cast<int>(labels.size()));
  w->setHeaderLabels(labels);
  w->setProperty("vlColumns", static_cast<int>(labels.size()));
  w->headerItem()->setTextAlignment(at, nFormat == LVCFMT_RIGHT    ? Qt::AlignRight
                                        : nFormat == LVCFMT_CENTER ? Qt::AlignHCenter
                                                                   : Qt::AlignLeft);
  if (nWidth >= 0) w->setColumnWidth(at, nWidth);
  return at;
}

BOOL CListCtrl::DeleteColumn(int nCol) {
  List* l = ListOf(this);
  if (!l || nCol < 0 || nCol >= GetColumnCount()) return FALSE;
  QTreeWidget* w = l->widget;
  QStringList labels;
  for (int i = 0; i < w->columnCount(); ++i)
    if (i != nCol) labels << w->headerItem()->text(i);
  // When the last column goes, the tree keeps one as a placeholder while "vlColumns" falls to 0,
  // so the next InsertColumn starts afresh.
  w->setColumnCount(std::max(1, static_cast<int>(labels.size())));
  w->setHeaderLabels(labels);
  w->setProperty("vlColumns", static_cast<int>(labels.size()));
  return TRUE;
}

int CListCtrl::GetColumnCount() const {
  List* l = ListOf(this);
  return l ? l->widget->property("vlColumns").toInt() : 0;
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  return InsertItem(nItem, lpszItem, -1);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
  List* l = ListOf(this);
  if (!l) return -1;
  QTreeWidget* w = l->widget;
  const int n = w->topLevelItemCount();
  int at = std::clamp(nItem, 0, n);
  const QString text = VlFrom1252(lpszItem);
  const DWORD style = GetStyle();
  // A sort style overrides nItem. The scan stops at the first row that belongs after the new one,
  // ignoring case, and relies on the rows being in order already. Ascending with "apple" and
  // "pear", "Orange" passes "apple" and stops at "pear", so it lands at 1. Equal texts go behind
  // those present.
  if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
    const bool down = (style & LVS_SORTDESCENDING) != 0;
    at = 0;
    while (at < n) {
      const int c = QString::compare(text, w->topLevelItem(at)->text(0), Qt::CaseInsensitive);
      if (down ? c > 0 : c < 0) break;
      ++at;
    }
  }
  auto* item = new QTreeWidgetItem();
  item->setText(0, text);
  item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(0));
  // The icon is made at insertion, so a later SetImageList does not change the pictures of
  // existing rows. An index outside the list, such as -1, leaves the row without one.
  if (m_images && nImage >= 0 && nImage < m_images->GetImageCount())
    item->setIcon(0, QIcon(QPixmap::fromImage(m_images->GetImpl()->images[static_cast<size_t>(nImage)])));
  ++l->quiet;
  w->insertTopLevelItem(at, item);
  // The remembered states shift along with the rows. Without this, inserting above a selected row
  // 0 would look like a change to both row 0 and row 1.
  l->states.insert(l->states.begin() + std::min<size_t>(static_cast<size_t>(at), l->states.size()), 0);
  --l->quiet;
  return at;
}

BOOL CListCtrl::DeleteItem(int nItem) {
  List* l = ListOf(this);
  if (!l || nItem < 0 || nItem >= GetItemCount()) return FALSE;
  ++l->quiet;
  // takeTopLevelItem hands the item over to the caller, so it has to be deleted here.
  delete l->widget->takeTopLevelItem(nItem);
  // Later rows keep their own remembered state as they move up. If Qt moves the focus to another
  // row during the removal, that is told at the next TellChanges.
  if (static_cast<size_t>(nItem) < l->states.size()) l->states.erase(l->states.begin() + nItem);
  --l->quiet;
  return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
  List* l = ListOf(this);
  if (!l) return FALSE;
  ++l->quiet;
  // clear() removes the rows and leaves the header, so the columns stay.
  l->widget->clear();
  l->states.clear();
  --l->quiet;
  return TRUE;
}

int CListCtrl::GetItemCount() const {
  List* l = ListOf(this);
  return l ? l->widget->topLevelItemCount() : 0;
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  List* l = ListOf(this);
  QTreeWidgetItem* item = l ? l->widget->topLevelItem(nItem) : nullptr;
  return item ? CString(VlTo1252(item->text(nSubItem)).constData()) : CString();
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
  List* l = ListOf(this);
  QTreeWidgetItem* item = l ? l->widget->topLevelItem(nItem) : nullptr;
  if (!item || nSubItem < 0) return FALSE;
  // Widens the tree so the text has a cell, but leaves "vlColumns" alone: GetColumnCount still
  // reports only inserted columns.
  if (nSubItem >= l->widget->columnCount()) l->widget->setColumnCount(nSubItem + 1);
  item->setText(nSubItem, VlFrom1252(lpszText));
  return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  List* l = ListOf(this);
  QTreeWidgetItem* item = l ? l->widget->topLevelItem(nItem) : nullptr;
  return item ? static_cast<DWORD_PTR>(item->data(0, kDataRole).toULongLong()) : 0;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
  List* l = ListOf(this);
  QTreeWidgetItem* item = l ? l->widget->topLevelItem(nItem) : nullptr;
  if (!item) return FALSE;
  item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(dwData));
  return TRUE;
}

// A negative nItem means every row; on an empty list that does nothing and returns TRUE. Signals
// are held back during the loop and TellChanges runs once at the end, so a row is told its net
// change rather than each step.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  List* l = ListOf(this);
  if (!l) return FALSE;
  const int first = nItem < 0 ? 0 : nItem;
  const int last = nItem < 0 ? GetItemCount() - 1 : nItem;
  if (nItem >= GetItemCount()) return FALSE;
  ++l->quiet;
  for (int i = first; i <= last; ++i) {
    QTreeWidgetItem* item = l->widget->topLevelItem(i);
    if (nMask & LVIS_SELECTED) {
      // In a single-selection list the former selection is dropped first, so no two rows stay
      // selected.
      if ((nState & LVIS_SELECTED) && (GetStyle() & LVS_SINGLESEL)) l->widget->clearSelection();
      item->setSelected((nState & LVIS_SELECTED) != 0);
    }
    // Focus can be given but not taken away: a mask with LVIS_FOCUSED and a state without it has
    // no effect. NoUpdate moves the current item without touching the selection.
    if ((nMask & LVIS_FOCUSED) && (nState & LVIS_FOCUSED))
      l->widget->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
  }
  --l->quiet;
  l->TellChanges();
  return TRUE;
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
  List* l = ListOf(this);
  return l ? l->StateOf(nItem) & nMask : 0;
}

// The search starts after nItem, so -1 starts at row 0. When both flags are given, a row must meet
// both; with neither, the next row is returned.
int CListCtrl::GetNextItem(int nItem, int nFlags) const {
  List* l = ListOf(this);
  if (!l) return -1;
  for (int i = nItem + 1; i < GetItemCount(); ++i) {
    const UINT s = l->StateOf(i);
    if ((nFlags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) continue;
    if ((nFlags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) continue;
    return i;
  }
  return -1;
}

UINT CListCtrl::GetSelectedCount() const {
  List* l = ListOf(this);
  return l ? static_cast<UINT>(l->widget->selectedItems().size()) : 0;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  const int first = GetNextItem(-1, LVNI_SELECTED);
  // A position is the row plus 1, so that row 0 becomes 1 and null can mean the end.
  return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(first) + 1);
}

// Returns the row pos stands for and moves pos to the next selected one. With rows 1 and 4
// selected, pos starts as 2; the first call returns 1 and sets 5, the second returns 4 and sets
// null. The next row is looked up before returning, so the caller may deselect the returned row,
// but deleting it shifts later rows while pos keeps the old number.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  const int current = static_cast<int>(reinterpret_cast<INT_PTR>(pos)) - 1;
  const int next = GetNextItem(current, LVNI_SELECTED);
  pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(next) + 1);
  return current;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL) {
  List* l = ListOf(this);
  QTreeWidgetItem* item = l ? l->widget->topLevelItem(nItem) : nullptr;
  if (!item) return FALSE;
  l->widget->scrollToItem(item);
  return TRUE;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT) const {
  List* l = ListOf(this);
  QTreeWidgetItem* item = l ? l->widget->topLevelItem(nItem) : nullptr;
  if (!item || !lpRect) return FALSE;
  // visualItemRect counts from the viewport, which lies below the header; adding the viewport's
  // position gives widget coordinates. RECT's right and bottom are exclusive, hence the + 1 below:
  // a row with bottom() 19 ends at 20.
  QRect r = l->widget->visualItemRect(item).translated(l->widget->viewport()->pos());
  *lpRect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  return TRUE;
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  List* l = ListOf(this);
  if (pFlags) *pFlags = 0;
  if (!l) return -1;
  // The reverse of the shift in GetItemRect: widget coordinates back to viewport ones.
  QTreeWidgetItem* item = l->widget->itemAt(QPoint(pt.x, pt.y) - l->widget->viewport()->pos());
  return item ? l->widget->indexOfTopLevelItem(item) : -1;
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
  List* l = ListOf(this);
  if (!l || !pfnCompare) return FALSE;
  ++l->quiet;
  std::vector<QTreeWidgetItem*> items;
  while (l->widget->topLevelItemCount() > 0) items.push_back(l->widget->takeTopLevelItem(0));
  // The callback gets the rows' data values, not their indexes or texts, so SetItemData has to
  // come first. It must order them consistently, as std::stable_sort requires; rows it calls equal
  // keep their order.
  std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    return pfnCompare(static_cast<LPARAM>(a->data(0, kDataRole).toLongLong()),
                      static_cast<LPARAM>(b->data(0, kDataRole).toLongLong()), static_cast<LPARAM>(dwData)) < 0;
  });
  for (QTreeWidgetItem* item : items) l->widget->addTopLevelItem(item);
  // The states are read again for the new order, so the move itself is not told as item changes.
  l->states.assign(items.size(), 0);
  for (int i = 0; i < GetItemCount(); ++i) l->states[static_cast<size_t>(i)] = l->StateOf(i);
  --l->quiet;
  return TRUE;
}

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
  const DWORD old = m_exStyle;
  m_exStyle = dwNewStyle;
  // The delegate is swapped only when the grid bit differs between the old and new style; other
  // bits are just stored.
  if (List* l = ListOf(this); l && ((old ^ dwNewStyle) & LVS_EX_GRIDLINES)) {
    QAbstractItemDelegate* previous = l->widget->itemDelegate();
    if (dwNewStyle & LVS_EX_GRIDLINES)
      l->widget->setItemDelegate(new GridLineDelegate(l->widget));
    else
      l->widget->setItemDelegate(new QStyledItemDelegate(l->widget));
    // setItemDelegate does not delete the delegate it replaces, so without this each toggle would
    // leave one behind until the widget goes.
    delete previous;
    l->widget->viewport()->update();
  }
  return old;
}

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int) {
  CImageList* old = m_images;
  // Only the pointer is kept, and InsertItem reads through it later, so the list must live as long
  // as it is set here.
  m_images = pImageList;
  if (List* l = ListOf(this); l && pImageList) {
    int cx = 16, cy = 16;
    pImageList->GetImageSize(cx, cy);
    l->widget->setIconSize(QSize(cx, cy));
  }
  return old;
}
