/*
 * Implements image lists, cut from picture strips, and a tree control on top of QTreeWidget.
 * Callers hold numeric handles, which the Tree helper maps to widget items; each item's data,
 * images and state are kept in roles on the item itself. Qt's signals become TVN_ notifications to
 * the parent, and the quiet counter tells changes made by code from those of the user. Labels are
 * edited in a separate CEdit laid over the item, which ends through EndEdit. The control and its
 * Tree may be destroyed in either order, as each clears the other's pointer.
 */
#include "platform/ui/TreeCtrl.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTreeWidget>
#include <map>
#include <string>

#include "platform/ui/ControlWidgets.h"
#include "platform/ui/ResourceTables.h"
#include "platform/ui/WndPrivate.h"

IMPLEMENT_DYNAMIC(CTreeCtrl, CVlControl)

// --- Image lists ---

CImageList::CImageList() : m_impl(std::make_unique<Impl>()) {}
CImageList::~CImageList() = default;

namespace {

// Tries the SVG text in the table, then an SVG file, then any other image file Qt reads. The
// result is a null image when the id is unknown or nothing loads.
QImage LoadPicture(UINT id) {
  const VlImageRes* res = VlResources().FindImage(id);
  if (!res) return QImage();
  QByteArray svg;
  QString file;
  if (res->svg) svg = QByteArray(res->svg);
  if (res->file) file = QString::fromLocal8Bit(VlResourceFolder().GetString()) + "/" + QString::fromLocal8Bit(res->file);
  // The file is read as SVG only when the table holds no SVG text.
  if (svg.isEmpty() && file.endsWith(".svg", Qt::CaseInsensitive)) {
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) svg = f.readAll();
  }
  if (!svg.isEmpty()) {
    QSvgRenderer renderer(svg);
    // A broken SVG gives up here; the image file is not tried as a replacement.
    if (!renderer.isValid()) return QImage();
    // Drawn at the SVG's own default size, so that size decides how many images Create cuts from
    // the strip.
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    renderer.render(&p);
    return image;
  }
  return file.isEmpty() ? QImage() : QImage(file).convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

BOOL CImageList::Create(UINT nBitmapID, int cx, int, COLORREF crMask) {
  const QImage strip = LoadPicture(nBitmapID);
  // Checked before the list is touched, so a failed Create keeps the old images.
  if (strip.isNull() || cx <= 0) return FALSE;
  m_impl->cx = cx;
  m_impl->cy = strip.height();
  m_impl->images.clear();
  const QRgb mask = qRgb(GetRValue(crMask), GetGValue(crMask), GetBValue(crMask));
  // Only whole images are taken: a strip 70 wide with cx 16 gives 4, and the last 6 columns are
  // dropped.
  for (int x = 0; x + cx <= strip.width(); x += cx) {
    QImage one = strip.copy(x, 0, cx, strip.height()).convertToFormat(QImage::Format_ARGB32);
    // Each pixel in the mask colour becomes fully transparent. Alpha is left out of the
    // comparison, as the mask colour has none.
    for (int y = 0; y < one.height(); ++y)
      for (int i = 0; i < one.width(); ++i)
        if ((one.pixel(i, y) & 0xFFFFFF) == (mask & 0xFFFFFF)) one.setPixel(i, y, 0);
    m_impl->images.push_back(one);
  }
  return TRUE;
}

// Sets the size and empties the list; nothing is loaded.
BOOL CImageList::Create(int cx, int cy, UINT, int, int) {
  m_impl->cx = cx;
  m_impl->cy = cy;
  m_impl->images.clear();
  return TRUE;
}

int CImageList::GetImageCount() const {
  return static_cast<int>(m_impl->images.size());
}

BOOL CImageList::GetImageSize(int& cx, int& cy) const {
  cx = m_impl->cx;
  cy = m_impl->cy;
  return TRUE;
}

// Gives the pixels row by row from the top, so (x, y) is at y * width + x, each as 0xAARRGGBB. A
// bad index leaves the caller's vector alone.
BOOL CImageList::GetImagePixels(int index, std::vector<DWORD>& pixels) const {
  if (index < 0 || index >= GetImageCount()) return FALSE;
  const QImage& image = m_impl->images[static_cast<size_t>(index)];
  pixels.clear();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) pixels.push_back(image.pixel(x, y));
  return TRUE;
}

// --- The tree ---

namespace {

// Where column 0 of an item keeps its handle number, the caller's data, both image indexes and
// whether it was ever expanded. They start above Qt::UserRole to stay clear of Qt's own roles.
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kDataRole = Qt::UserRole + 2;
constexpr int kImageRole = Qt::UserRole + 3;
constexpr int kSelImageRole = Qt::UserRole + 4;
constexpr int kOnceRole = Qt::UserRole + 5;

}  // namespace

// Handles are numbers of their own, so a deleted item's handle finds
// nothing instead of a freed item.
struct CTreeCtrl::Tree : QObject {
  explicit Tree(QObject* parent) : QObject(parent) {}
  // The Tree is a child of the widget and dies with it. Clearing the control's pointer makes later
  // calls on the control return their failure values.
  ~Tree() override {
    if (owner) owner->m_treeImpl = nullptr;
  }
  CTreeCtrl* owner = nullptr;
  QTreeWidget* widget = nullptr;
  // Must hold exactly the items in the widget; an entry that outlives its item would hand out a
  // dangling pointer.
  std::map<ULONG_PTR, QTreeWidgetItem*> items;
  // Starts at 1 so that no item gets the null handle, and it isn't reset, so an old handle does
  // not come to mean a new item.
  ULONG_PTR next = 1;
  QTreeWidgetItem* dropTarget = nullptr;
  // Becomes null by itself when Qt destroys the line edit.
  QPointer<QWidget> editor;
  // Not null means that an edit is running.
  CEdit* editCtrl = nullptr;
  QTreeWidgetItem* editing = nullptr;
  // Above zero while code changes the widget. It is a counter and not a flag, so such sections can
  // nest.
  int quiet = 0;

  HTREEITEM Handle(QTreeWidgetItem* item) const {
    return item ? reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(item->data(0, kIdRole).toULongLong())) : nullptr;
  }
  QTreeWidgetItem* Item(HTREEITEM h) const {
    auto it = items.find(reinterpret_cast<ULONG_PTR>(h));
    return it == items.end() ? nullptr : it->second;
  }
  // Takes an item and all below it out of the map, and drops the pointers to them. It has to run
  // while the item still exists, because Qt deletes the children along with their parent and the
  // handles are read from the items.
  void Forget(QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i) Forget(item->child(i));
    items.erase(static_cast<ULONG_PTR>(item->data(0, kIdRole).toULongLong()));
    if (dropTarget == item) dropTarget = nullptr;
    if (editing == item) editing = nullptr;
  }
  // Fills all fields but the text whatever the mask says; the mask is only passed on. A null item,
  // such as "nothing was selected before", gives a null handle.
  void FillItem(TVITEM& tv, QTreeWidgetItem* item, UINT mask) const {
    tv.mask = mask;
    tv.hItem = Handle(item);
    if (!item) return;
    tv.lParam = static_cast<LPARAM>(item->data(0, kDataRole).toLongLong());
    tv.iImage = item->data(0, kImageRole).toInt();
    tv.iSelectedImage = item->data(0, kSelImageRole).toInt();
    tv.state = (item->isExpanded() ? TVIS_EXPANDED : 0) | (item->data(0, kOnceRole).toBool() ? TVIS_EXPANDEDONCE : 0) |
               (item->isSelected() ? TVIS_SELECTED : 0) | (item == dropTarget ? TVIS_DROPHILITED : 0);
    // A yes or no answer, not the number of children.
    tv.cChildren = item->childCount() > 0 ? 1 : 0;
  }
  LRESULT Notify(UINT code, NMTREEVIEW& nm) {
    return owner->NotifyParent(&nm.hdr, code);
  }
  // Expanding: asked first, told after; the first expansion is kept.
  bool Expand(QTreeWidgetItem* item, bool expand, UINT action) {
    NMTREEVIEW nm;
    nm.action = action;
    FillItem(nm.itemNew, item, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    // A non-zero answer refuses the change. The handler may insert children, but it must not
    // delete this item, which is used again below.
    if (Notify(TVN_ITEMEXPANDING, nm) != 0) return false;
    // Keeps the itemExpanded and itemCollapsed slots from treating this change as the user's and
    // asking again.
    ++quiet;
    item->setExpanded(expand);
    if (expand) item->setData(0, kOnceRole, true);
    --quiet;
    // Filled a second time so that the parent sees the state after the change.
    FillItem(nm.itemNew, item, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    Notify(TVN_ITEMEXPANDED, nm);
    return true;
  }
  void Icon(QTreeWidgetItem* item) {
    CImageList* list = owner->GetImageList(TVSIL_NORMAL);
    if (!list) return;
    // The item has one icon, so it is chosen again when the selection moves. An index outside the
    // list leaves the current icon in place.
    const int index = item->isSelected() ? item->data(0, kSelImageRole).toInt() : item->data(0, kImageRole).toInt();
    if (index >= 0 && index < list->GetImageCount())
      item->setIcon(0, QIcon(QPixmap::fromImage(list->GetImpl()->images[static_cast<size_t>(index)])));
  }
  void EndEdit(bool cancel);
  bool eventFilter(QObject* watched, QEvent* event) override;
};

bool CTreeCtrl::Tree::eventFilter(QObject* watched, QEvent* event) {
  if (editor && watched == editor.data()) {
    if (event->type() == QEvent::KeyPress) {
      auto* ke = static_cast<QKeyEvent*>(event);
      // The edit ends after its own event: it goes away with it.
      if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter || ke->key() == Qt::Key_Escape) {
        const bool cancel = ke->key() == Qt::Key_Escape;
        // The Tree is the context object, so a queued call is dropped if the Tree is destroyed
        // before it runs.
        QMetaObject::invokeMethod(this, [this, cancel] { EndEdit(cancel); }, Qt::QueuedConnection);
        // Keeps the key from the line edit, which would handle it as well.
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      // Leaving the field saves, like Return.
      QMetaObject::invokeMethod(this, [this] { EndEdit(false); }, Qt::QueuedConnection);
    }
  }
  return QObject::eventFilter(watched, event);
}

void CTreeCtrl::Tree::EndEdit(bool cancel) {
  // A second call does nothing: after Return, a FocusOut may have queued another one.
  if (!editCtrl) return;
  CEdit* edit = editCtrl;
  // Cleared before the parent is told, so that a handler or a focus change that leads back here
  // finds no edit to end.
  editCtrl = nullptr;
  if (editor) editor->removeEventFilter(this);
  editor = nullptr;
  QTreeWidgetItem* item = editing;
  editing = nullptr;
  // Has to be read before DestroyWindow below.
  const CString text = edit->GetWindowText();
  NMTVDISPINFO info;
  FillItem(info.item, item, TVIF_HANDLE | TVIF_PARAM | TVIF_TEXT);
  // A cancelled edit offers no text.
  info.item.pszText = cancel ? nullptr : const_cast<char*>(text.GetString());
  // The item is null if it was deleted during the edit; then the field just goes away without a
  // notification.
  const LRESULT take = item ? owner->NotifyParent(&info.hdr, TVN_ENDLABELEDIT) : 0;
  // The tree takes the new text only if the parent answers non-zero.
  if (item && !cancel && take) item->setText(0, VlFrom1252(text));
  edit->DestroyWindow();
  delete edit;
  if (widget) widget->setFocus();
}

namespace {

CTreeCtrl::Tree* TreeOf(const CTreeCtrl* ctrl);

}  // namespace

QWidget* VlMakeTreeWidget(CTreeCtrl* owner, QWidget* parent, const CREATESTRUCT& cs) {
  auto* w = new QTreeWidget(parent);
  w->setHeaderHidden(true);
  w->setColumnCount(1);
  w->setRootIsDecorated((cs.style & TVS_LINESATROOT) != 0);
  // Qt's own in-place editor stays off, as EditLabel puts up a CEdit and asks the parent first.
  w->setEditTriggers(QAbstractItemView::NoEditTriggers);
  w->setSelectionMode(QAbstractItemView::SingleSelection);
  auto* widget = new CVlControl::Widget(owner, w);
  (void)widget;
  // As a child of the widget it needs no delete elsewhere.
  auto* tree = new CTreeCtrl::Tree(w);
  tree->owner = owner;
  tree->widget = w;
  owner->m_treeImpl = tree;
  QObject::connect(w, &QTreeWidget::currentItemChanged, tree, [tree](QTreeWidgetItem* now, QTreeWidgetItem* old) {
    // Both rows need their icon chosen again, since it depends on whether the item is selected.
    if (old) tree->Icon(old);
    if (now) tree->Icon(now);
    NMTREEVIEW nm;
    // Selection changes made by code are reported too, but as TVC_UNKNOWN, so the parent can tell
    // them apart.
    nm.action = tree->quiet ? TVC_UNKNOWN : TVC_BYMOUSE;
    tree->FillItem(nm.itemOld, old, TVIF_HANDLE | TVIF_PARAM | TVIF_STATE);
    tree->FillItem(nm.itemNew, now, TVIF_HANDLE | TVIF_PARAM | TVIF_STATE);
    tree->Notify(TVN_SELCHANGED, nm);
  });
  // The user's expanding, through the same notifications as Expand.
  QObject::connect(w, &QTreeWidget::itemExpanded, tree, [tree](QTreeWidgetItem* item) {
    if (tree->quiet) return;
    ++tree->quiet;
    // Qt has already opened the item when this signal comes. It is closed again so that the parent
    // is asked while the item is still shut; Expand then opens it, or it stays closed if refused.
    item->setExpanded(false);
    --tree->quiet;
    tree->Expand(item, true, TVE_EXPAND);
  });
  QObject::connect(w, &QTreeWidget::itemCollapsed, tree, [tree](QTreeWidgetItem* item) {
    if (tree->quiet) return;
    ++tree->quiet;
    // The mirror case: opened again first, so a refused collapse leaves the item open.
    item->setExpanded(true);
    --tree->quiet;
    tree->Expand(item, false, TVE_COLLAPSE);
  });
  return w;
}

namespace {
CTreeCtrl::Tree* TreeOf(const CTreeCtrl* ctrl) {
  return ctrl ? ctrl->TreeImpl() : nullptr;
}
}  // namespace

CTreeCtrl::~CTreeCtrl() {
  // The widget may live on; its Tree then knows that the control is gone.
  if (m_treeImpl) m_treeImpl->owner = nullptr;
}

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl("", dwStyle, rect, pParentWnd, nID);
}

BOOL CTreeCtrl::ControlMessage(UINT, WPARAM, LPARAM, LRESULT*) {
  return FALSE;
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  return InsertItem(lpszItem, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter) {
  Tree* t = TreeOf(this);
  if (!t) return nullptr;
  // Null and TVI_ROOT both mean the top level.
  QTreeWidgetItem* parent = hParent == TVI_ROOT || !hParent ? nullptr : t->Item(hParent);
  // A handle that no longer finds its parent is refused before an item is allocated, instead of
  // landing at the top level.
  if (hParent != TVI_ROOT && hParent && !parent) return nullptr;
  auto* item = new QTreeWidgetItem();
  item->setText(0, VlFrom1252(lpszItem));
  const ULONG_PTR id = t->next++;
  item->setData(0, kIdRole, QVariant::fromValue<qulonglong>(id));
  item->setData(0, kDataRole, QVariant::fromValue<qlonglong>(0));
  item->setData(0, kImageRole, nImage);
  item->setData(0, kSelImageRole, nSelectedImage);
  const int count = parent ? parent->childCount() : t->widget->topLevelItemCount();
  // Appending is the default, and also what happens when hInsertAfter is unknown or not a child of
  // this parent.
  int at = count;
  if (hInsertAfter == TVI_FIRST) {
    at = 0;
  } else if (hInsertAfter == TVI_SORT) {
    // Goes before the first sibling with a greater text, ignoring case, so equal texts keep their
    // order of insertion: "b" among "a", "B", "c" lands at 2. This places only the new item and
    // expects the siblings to be sorted already.
    at = 0;
    const QString text = item->text(0);
    while (at < count) {
      QTreeWidgetItem* other = parent ? parent->child(at) : t->widget->topLevelItem(at);
      if (QString::compare(text, other->text(0), Qt::CaseInsensitive) < 0) break;
      ++at;
    }
  } else if (hInsertAfter != TVI_LAST) {
    if (QTreeWidgetItem* after = t->Item(hInsertAfter)) {
      const int i = parent ? parent->indexOfChild(after) : t->widget->indexOfTopLevelItem(after);
      if (i >= 0) at = i + 1;
    }
  }
  ++t->quiet;
  if (parent)
    parent->insertChild(at, item);
  else
    t->widget->insertTopLevelItem(at, item);
  --t->quiet;
  t->items[id] = item;
  t->Icon(item);
  // The handle is the number itself in pointer form; it must not be dereferenced.
  return reinterpret_cast<HTREEITEM>(id);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) {
  Tree* t = TreeOf(this);
  if (!t) return FALSE;
  if (hItem == TVI_ROOT) return DeleteAllItems();
  QTreeWidgetItem* item = t->Item(hItem);
  if (!item) return FALSE;
  // Before the delete, because Forget reads the handles from the item and its children.
  t->Forget(item);
  // Deleting the current item can move the selection; the parent then hears of it as a change made
  // by code.
  ++t->quiet;
  delete item;
  --t->quiet;
  return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
  Tree* t = TreeOf(this);
  if (!t) return FALSE;
  ++t->quiet;
  t->widget->clear();
  --t->quiet;
  // The next number is kept, so handles from before the clearing find nothing afterwards.
  t->items.clear();
  t->dropTarget = nullptr;
  t->editing = nullptr;
  return TRUE;
}

UINT CTreeCtrl::GetCount() const {
  Tree* t = TreeOf(this);
  // Counts the items of all levels, including those under collapsed parents.
  return t ? static_cast<UINT>(t->items.size()) : 0;
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
  Tree* t = TreeOf(this);
  QTreeWidgetItem* item = t ? t->Item(hItem) : nullptr;
  return item ? CString(VlTo1252(item->text(0)).constData()) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem) {
  Tree* t = TreeOf(this);
  QTreeWidgetItem* item = t ? t->Item(hItem) : nullptr;
  if (!item) return FALSE;
  item->setText(0, VlFrom1252(lpszItem));
  return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
  Tree* t = TreeOf(this);
  QTreeWidgetItem* item = t ? t->Item(hItem) : nullptr;
  // An unknown handle also gives 0, the same as an item without data.
  return item ? static_cast<DWORD_PTR>(item->data(0, kDataRole).toULongLong()) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
  Tree* t = TreeOf(this);
  QTreeWidgetItem* item = t ? t->Item(hItem) : nullptr;
  if (!item) return FALSE;
  item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(dwData));
  return TRUE;
}

// On an unknown handle both outputs stay as they were.
BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
  Tree* t = TreeOf(this);
  QTreeWidgetItem* item = t ? t->Item(hItem) : nullptr;
  if (!item) return FALSE;
  nImage = item->data(0, kImageRole).toInt();
  nSelectedImage = item->data(0, kSelImageRole).toInt();
  return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) {
  Tree* t = TreeOf(this);
  QTreeWidgetItem* item = t ? t->Item(hItem) : nullptr;
  if (!item) return FALSE;
  item->setData(0, kImageRole, nImage);
  item->setData(0, kSelImageRole, nSelectedImage);
  t->Icon(item);
  return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
  Tree* t = TreeOf(this);
  QTreeWidgetItem* item = t ? t->Item(hItem) : nullptr;
  if (!item) return 0;
  TVITEM tv;
  // Uses the same state as the notifications, read from the widget at this moment.
  t->FillItem(tv, item, TVIF_STATE);
  return tv.state & nStateMask;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
  Tree* t = TreeOf(this);
  QTreeWidgetItem* item = t ? t->Item(hItem) : nullptr;
  return item && item->childCount() > 0;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
  Tree* t = TreeOf(this);
  return t && t->widget->topLevelItemCount() > 0 ? t->Handle(t->widget->topLevelItem(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const {
  Tree* t = TreeOf(this);
  QTreeWidgetItem* item = t ? t->Item(hItem) : nullptr;
  // An item at the top level has no parent item, so the result is null and not TVI_ROOT.
  return item ? t->Handle(item->parent()) : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const {
  Tree* t = TreeOf(this);
  if (!t) return nullptr;
  // Lets a walk over the tree begin at the root: its first child is the first item at the top
  // level.
  if (!hItem || hItem == TVI_ROOT) return GetRootItem();
  QTreeWidgetItem* item = t->Item(hItem);
  return item && item->childCount() > 0 ? t->Handle(item->child(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const {
  Tree* t = TreeOf(this);
  QTreeWidgetItem* item = t ? t->Item(hItem) : nullptr;
  if (!item) return nullptr;
  QTreeWidgetItem* parent = item->parent();
  // Top-level items have no parent item to ask, so the widget gives their position and neighbours.
  const int i = parent ? parent->indexOfChild(item) : t->widget->indexOfTopLevelItem(item);
  const int n = parent ? parent->childCount() : t->widget->topLevelItemCount();
  if (i + 1 >= n) return nullptr;
  return t->Handle(parent ? parent->child(i + 1) : t->widget->topLevelItem(i + 1));
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const {
  Tree* t = TreeOf(this);
  QTreeWidgetItem* item = t ? t->Item(hItem) : nullptr;
  if (!item) return nullptr;
  QTreeWidgetItem* parent = item->parent();
  const int i = parent ? parent->indexOfChild(item) : t->widget->indexOfTopLevelItem(item);
  // Covers the first sibling, which has none before it.
  if (i <= 0) return nullptr;
  return t->Handle(parent ? parent->child(i - 1) : t->widget->topLevelItem(i - 1));
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const {
  switch (nCode) {
    case TVGN_ROOT:
      return GetRootItem();
    case TVGN_NEXT:
      return GetNextSiblingItem(hItem);
    case TVGN_PREVIOUS:
      return GetPrevSiblingItem(hItem);
    case TVGN_PARENT:
      return GetParentItem(hItem);
    case TVGN_CHILD:
      return GetChildItem(hItem);
    case TVGN_CARET:
      return GetSelectedItem();
    case TVGN_DROPHILITE:
      return GetDropHilightItem();
    default:
      return nullptr;
  }
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
  Tree* t = TreeOf(this);
  return t ? t->Handle(t->widget->currentItem()) : nullptr;
}

HTREEITEM CTreeCtrl::GetDropHilightItem() const {
  Tree* t = TreeOf(this);
  return t ? t->Handle(t->dropTarget) : nullptr;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) {
  Tree* t = TreeOf(this);
  if (!t) return FALSE;
  QTreeWidgetItem* item = hItem ? t->Item(hItem) : nullptr;
  // A null handle clears the selection, while a handle that finds nothing is refused and changes
  // nothing.
  if (hItem && !item) return FALSE;
  ++t->quiet;
  t->widget->setCurrentItem(item);
  --t->quiet;
  return TRUE;
}

BOOL CTreeCtrl::SelectDropTarget(HTREEITEM hItem) {
  Tree* t = TreeOf(this);
  if (!t) return FALSE;
  // The old target gets its default background back before the new one is marked, so one item at
  // most is highlighted.
  if (t->dropTarget) t->dropTarget->setBackground(0, QBrush());
  // A null or unknown handle just removes the highlight, and the call still returns TRUE.
  t->dropTarget = hItem ? t->Item(hItem) : nullptr;
  if (t->dropTarget) t->dropTarget->setBackground(0, t->widget->palette().highlight());
  return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
  Tree* t = TreeOf(this);
  QTreeWidgetItem* item = t ? t->Item(hItem) : nullptr;
  if (!item) return FALSE;
  // Toggle opens a closed item. A code other than expand or toggle means collapse.
  const bool expand = nCode == TVE_EXPAND || (nCode == TVE_TOGGLE && !item->isExpanded());
  // Already in the wanted state: success, without any notification.
  if (expand == item->isExpanded()) return TRUE;
  return t->Expand(item, expand, expand ? TVE_EXPAND : TVE_COLLAPSE);
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem) {
  Tree* t = TreeOf(this);
  QTreeWidgetItem* item = t ? t->Item(hItem) : nullptr;
  if (!item) return FALSE;
  // Opens the closed ancestors from the nearest outwards, each with the usual notifications. If
  // the parent refuses one, the loop goes on and the item may stay hidden.
  for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
    if (!p->isExpanded()) t->Expand(p, true, TVE_EXPAND);
  t->widget->scrollToItem(item);
  return TRUE;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const {
  Tree* t = TreeOf(this);
  QTreeWidgetItem* item = t ? t->Item(hItem) : nullptr;
  if (!item || !lpRect) return FALSE;
  QRect r = t->widget->visualItemRect(item);
  // Empty for an item without a visible row, such as one under a collapsed parent.
  if (r.isEmpty()) return FALSE;
  if (bTextOnly) {
    // The label starts after the icon and a gap of 4, and is the text's width plus 6, cut to the
    // row. A row from 20, 200 wide, with a 16 pixel icon and a text of 50, gives 40 to 96.
    const int icon = item->icon(0).isNull() ? 0 : t->widget->iconSize().width() + 4;
    const int text = t->widget->fontMetrics().horizontalAdvance(item->text(0)) + 6;
    r.setLeft(r.left() + icon);
    r.setWidth(std::min(text, r.width()));
  } else {
    // Without bTextOnly the rectangle spans the whole viewport, indent included.
    r.setLeft(0);
    r.setRight(t->widget->viewport()->width() - 1);
  }
  // Qt measures from the viewport, callers from the control. The right and bottom edges are made
  // exclusive below.
  r.translate(t->widget->viewport()->pos());
  *lpRect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  Tree* t = TreeOf(this);
  if (pFlags) *pFlags = TVHT_NOWHERE;
  if (!t) return nullptr;
  // The opposite shift to the one in GetItemRect: the point comes in control coordinates and
  // itemAt wants viewport ones.
  const QPoint vp = QPoint(pt.x, pt.y) - t->widget->viewport()->pos();
  QTreeWidgetItem* item = t->widget->itemAt(vp);
  if (!item) return nullptr;
  const HTREEITEM h = t->Handle(item);
  CRect text;
  GetItemRect(h, &text, TRUE);
  // Shifted into the control's coordinates, like the text rectangle, so that both compare with pt.
  const QRect row = t->widget->visualItemRect(item).translated(t->widget->viewport()->pos());
  const int iconLeft = row.left();
  // The zones run from left to right. With a row from 20 and a label from 40 to 96, x = 10 is the
  // indent, 30 the icon, 60 the label and 120 the space to its right.
  UINT flags;
  if (text.PtInRect(pt))
    flags = TVHT_ONITEMLABEL;
  else if (pt.x >= iconLeft && pt.x < text.left)
    flags = TVHT_ONITEMICON;
  else if (pt.x < iconLeft)
    flags = TVHT_ONITEMINDENT;
  else
    flags = TVHT_ONITEMRIGHT;
  if (pFlags) *pFlags = flags;
  return h;
}

CEdit* CTreeCtrl::EditLabel(HTREEITEM hItem) {
  Tree* t = TreeOf(this);
  QTreeWidgetItem* item = t ? t->Item(hItem) : nullptr;
  if (!item) return nullptr;
  // Only one edit runs at a time; the earlier one is ended as if saved.
  if (t->editCtrl) t->EndEdit(false);
  t->widget->setCurrentItem(item);
  NMTVDISPINFO info;
  t->FillItem(info.item, item, TVIF_HANDLE | TVIF_PARAM | TVIF_TEXT);
  const CString text = GetItemText(hItem);
  info.item.pszText = const_cast<char*>(text.GetString());
  // Asked before the field exists, so a refusal leaves nothing to clean up.
  if (NotifyParent(&info.hdr, TVN_BEGINLABELEDIT) != 0) return nullptr;  // refused
  CRect r;
  GetItemRect(hItem, &r, TRUE);
  // Gives a short label at least 80 pixels to type in.
  r.right = std::max(r.right, r.left + 80);
  auto* edit = new CEdit;
  if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r, this, 1)) {
    delete edit;
    return nullptr;
  }
  edit->SetWindowText(text);
  edit->SetSel(0, -1);
  // Set before the filter and the focus below, because the filter and EndEdit work from these
  // fields.
  t->editCtrl = edit;
  t->editing = item;
  t->editor = edit->GetWidget() ? edit->GetWidget()->line : nullptr;
  if (t->editor) {
    t->editor->setFont(t->widget->font());
    t->editor->installEventFilter(t);
    t->editor->setFocus();
  }
  // The tree still owns the field: EndEdit deletes it, so the caller must not delete it or keep
  // the pointer past the end of the edit.
  return edit;
}

BOOL CTreeCtrl::EndEditLabelNow(BOOL fCancelWithoutSave) {
  Tree* t = TreeOf(this);
  if (!t || !t->editCtrl) return FALSE;
  // Ends the edit at once, not queued as for keys, so this must not be called from within the
  // field's own event.
  t->EndEdit(fCancelWithoutSave != FALSE);
  return TRUE;
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int) {
  CImageList* old = m_images;
  // Kept as a plain pointer and read again whenever an icon is chosen, so the list must live as
  // long as the tree uses it.
  m_images = pImageList;
  if (Tree* t = TreeOf(this)) {
    // The icon size when there is no list.
    int cx = 16, cy = 16;
    if (pImageList) pImageList->GetImageSize(cx, cy);
    t->widget->setIconSize(QSize(cx, cy));
    // Items inserted before the list was set get their icons here.
    for (auto& entry : t->items) t->Icon(entry.second);
  }
  return old;
}
