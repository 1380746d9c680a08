/*
 * Keeps menus as trees of nodes found through a handle table, and accelerator tables as indexed
 * vectors. Each node has one owner: the root map, the loose list or the item of a parent menu;
 * adopting, removing and destroying popups moves that ownership. A QMenu is built from the tree
 * for showing and refilled just before it opens, after the owner window has handled
 * WM_INITMENUPOPUP. The chosen command is posted as WM_COMMAND or returned to the caller. Handlers
 * may destroy a menu or window, so code that runs after them looks handles up again instead of
 * trusting pointers.
 */
#include "platform/ui/Menu.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/ResourceTables.h"
#include "platform/ui/WndPrivate.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

struct CMenu::Node {
  // A popup is recognised by a non-null sub, not by MF_POPUP, which is masked out before flags are
  // stored. Its id is 0. The unique_ptr makes items move-only and destroys a whole subtree with
  // its item.
  struct Item {
    UINT id = 0;
    CString text;
    UINT flags = 0;  // MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_RADIOCHECK, MF_DEFAULT
    std::unique_ptr<Node> sub;
  };
  HMENU handle = nullptr;
  std::vector<Item> items;
  std::unique_ptr<CMenu> wrapper;  // what FromHandle answers
  Node();
  ~Node();
};

// Hands out references to CMenu's private members, so code here can clear them and not just read
// them.
struct CMenuAccess {
  static CMenu::Node*& NodeOf(CMenu* m) { return m->m_node; }
  static bool& Owns(CMenu* m) { return m->m_owns; }
};

namespace {
using Node = CMenu::Node;
using Item = CMenu::Node::Item;

std::map<std::uintptr_t, Node*>& MenuHandles() {
  // Allocated once and never deleted, so a CMenu with static lifetime can still use the table when
  // it is destroyed at program exit.
  static auto* table = new std::map<std::uintptr_t, Node*>;
  return *table;
}
// Handles are counter values, not addresses: 0x20000, 0x20004 and so on. They aren't reused, so a
// stale handle finds nothing in the table instead of naming a newer menu.
std::uintptr_t g_nextMenu = 0x20000;

// Popups taken out with RemoveMenu live on until destroyed by handle.
std::vector<std::unique_ptr<Node>>& Loose() {
  static auto* list = new std::vector<std::unique_ptr<Node>>;
  return *list;
}

Node* NodeOf(HMENU h) {
  auto& t = MenuHandles();
  auto it = t.find(reinterpret_cast<std::uintptr_t>(h));
  return it == t.end() ? nullptr : it->second;
}

void FillFrom(Node* node, const std::vector<VlMenuItemRes>& items) {
  for (const VlMenuItemRes& r : items) {
    Item item;
    item.id = r.id;
    item.text = r.text ? r.text : "";
    item.flags = r.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_RADIOCHECK | MF_DEFAULT |
                            MF_MENUBREAK | MF_MENUBARBREAK);
    // MF_POPUP keeps an empty popup a popup; judged by its child list alone it would turn into a
    // command.
    if (!r.items.empty() || (r.flags & MF_POPUP)) {
      item.sub = std::make_unique<Node>();
      item.id = 0;
      FillFrom(item.sub.get(), r.items);
    }
    node->items.push_back(std::move(item));
  }
}

// The item by command (depth first, popups included) or position.
bool Locate(Node* node, UINT nItem, UINT nFlags, Node*& owner, size_t& index) {
  if (node == nullptr) return false;
  // A position counts only the direct items of this node; popups aren't entered.
  if (nFlags & MF_BYPOSITION) {
    if (nItem >= node->items.size()) return false;
    owner = node;
    index = nItem;
    return true;
  }
  for (size_t i = 0; i < node->items.size(); ++i) {
    Item& item = node->items[i];
    // Separators and popups never match by command, even for id 0, so a popup item can be reached
    // only by position. With duplicate ids the first in depth-first order wins: a match inside an
    // earlier popup comes before a later sibling.
    if (!item.sub && !(item.flags & MF_SEPARATOR) && item.id == nItem) {
      owner = node;
      index = i;
      return true;
    }
    if (item.sub && Locate(item.sub.get(), nItem, nFlags, owner, index)) return true;
  }
  return false;
}

std::map<Node*, std::unique_ptr<Node>>& RootsOf();

// Fills an item from the arguments of AppendMenu, InsertMenu or ModifyMenu. For a popup it also
// takes ownership of the node, so a caller must have settled where the item goes before calling;
// false means nothing was adopted.
bool MakeItem(Item& item, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  item.flags = nFlags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_RADIOCHECK | MF_DEFAULT |
                         MF_MENUBREAK | MF_MENUBARBREAK);
  item.text = (nFlags & MF_SEPARATOR) || lpszNewItem == nullptr ? "" : lpszNewItem;
  if (nFlags & MF_POPUP) {
    // The popup's handle is adopted: the item owns it from now on.
    Node* sub = NodeOf(reinterpret_cast<HMENU>(nIDNewItem));
    if (sub == nullptr) return false;
    auto& loose = Loose();
    for (auto it = loose.begin(); it != loose.end(); ++it)
      if (it->get() == sub) {
        item.sub = std::move(*it);
        loose.erase(it);
        break;
      }
    if (!item.sub) {
      // A popup made by a CMenu of its own: it passes to the item.
      auto& roots = RootsOf();
      auto it = roots.find(sub);
      // A node in neither store already belongs to another menu's item. Refusing it keeps a popup
      // from having two parents.
      if (it == roots.end()) return false;
      item.sub = std::move(it->second);
      roots.erase(it);
    }
    item.id = 0;
  } else {
    item.id = static_cast<UINT>(nIDNewItem);
  }
  return true;
}
}  // namespace

CMenu::Node::Node() {
  handle = reinterpret_cast<HMENU>(g_nextMenu);
  g_nextMenu += 4;
  MenuHandles()[reinterpret_cast<std::uintptr_t>(handle)] = this;
}

CMenu::Node::~Node() {
  MenuHandles().erase(reinterpret_cast<std::uintptr_t>(handle));
  if (wrapper) {
    // The wrapper is deleted after this body. With its node cleared, DestroyMenu called from its
    // destructor would return at once instead of working on a node that is going away.
    CMenuAccess::NodeOf(wrapper.get()) = nullptr;
    wrapper->m_hMenu = nullptr;
  }
}

CMenu::CMenu() = default;

CMenu::~CMenu() {
  if (m_owns) DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU hMenu) {
  Node* node = NodeOf(hMenu);
  if (node == nullptr) return nullptr;
  // One wrapper is made per node and kept, so repeated calls answer the same pointer, valid as
  // long as the node lives. Its m_owns stays false, so deleting the wrapper doesn't destroy the
  // menu. It is a different object from the CMenu that created the menu.
  if (!node->wrapper) {
    node->wrapper = std::make_unique<CMenu>();
    node->wrapper->m_node = node;
    node->wrapper->m_hMenu = node->handle;
  }
  return node->wrapper.get();
}

namespace {
// Root menus made by a CMenu: owned by the handle table until destroyed.
std::map<Node*, std::unique_ptr<Node>>& Roots() {
  static auto* roots = new std::map<Node*, std::unique_ptr<Node>>;
  return *roots;
}
std::map<Node*, std::unique_ptr<Node>>& RootsOf() {
  return Roots();
}

Node* NewRoot() {
  auto node = std::make_unique<Node>();
  Node* raw = node.get();
  Roots()[raw] = std::move(node);
  return raw;
}
}  // namespace

BOOL CMenu::LoadMenu(UINT nIDResource) {
  const VlMenuRes* res = VlResources().FindMenu(nIDResource);
  // An object that already holds a menu is refused, not overwritten; call DestroyMenu or Detach
  // first.
  if (res == nullptr || m_node != nullptr) return FALSE;
  m_node = NewRoot();
  FillFrom(m_node, res->items);
  m_hMenu = m_node->handle;
  m_owns = true;
  return TRUE;
}

BOOL CMenu::CreateMenu() {
  if (m_node != nullptr) return FALSE;
  m_node = NewRoot();
  m_hMenu = m_node->handle;
  m_owns = true;
  return TRUE;
}

BOOL CMenu::CreatePopupMenu() {
  return CreateMenu();
}

BOOL CMenu::DestroyMenu() {
  if (m_node == nullptr) return FALSE;
  Node* node = m_node;
  // The members are cleared before the search, so this object lets go of the menu even when FALSE
  // is returned because a parent item owns the node.
  m_node = nullptr;
  m_hMenu = nullptr;
  m_owns = false;
  auto& roots = Roots();
  if (auto it = roots.find(node); it != roots.end()) {
    // The node is moved out and its map entry erased first, so its destructor runs when the map no
    // longer refers to it.
    std::unique_ptr<Node> gone = std::move(it->second);
    roots.erase(it);
    // When called on the node's own wrapper, destroying the node would delete this object while
    // its method is still running; release prevents that.
    if (gone->wrapper.get() == this) (void)gone->wrapper.release();
    return TRUE;
  }
  auto& loose = Loose();
  for (auto it = loose.begin(); it != loose.end(); ++it)
    if (it->get() == node) {
      std::unique_ptr<Node> gone = std::move(*it);
      loose.erase(it);
      if (gone->wrapper.get() == this) (void)gone->wrapper.release();
      return TRUE;
    }
  // A popup inside another menu goes with that menu.
  return FALSE;
}

BOOL CMenu::Attach(HMENU hMenu) {
  Node* node = NodeOf(hMenu);
  if (node == nullptr || m_node != nullptr) return FALSE;
  m_node = node;
  m_hMenu = hMenu;
  m_owns = true;
  return TRUE;
}

// The node stays in its store and the handle stays live. Whoever receives the handle has to attach
// and destroy it, or append it to a menu as a popup.
HMENU CMenu::Detach() {
  const HMENU h = m_hMenu;
  m_node = nullptr;
  m_hMenu = nullptr;
  m_owns = false;
  return h;
}

UINT CMenu::GetMenuItemCount() const {
  // Without a menu the answer is 0xFFFFFFFF, so check for it before using the count as a loop
  // bound.
  return m_node ? static_cast<UINT>(m_node->items.size()) : static_cast<UINT>(-1);
}

UINT CMenu::GetMenuItemID(int nPos) const {
  if (m_node == nullptr || nPos < 0 || static_cast<size_t>(nPos) >= m_node->items.size()) return static_cast<UINT>(-1);
  const Item& item = m_node->items[static_cast<size_t>(nPos)];
  if (item.sub) return static_cast<UINT>(-1);
  if (item.flags & MF_SEPARATOR) return 0;
  return item.id;
}

UINT CMenu::GetMenuState(UINT nIDItem, UINT nFlags) const {
  Node* owner = nullptr;
  size_t index = 0;
  if (!Locate(m_node, nIDItem, nFlags, owner, index)) return 0xFFFFFFFFu;
  const Item& item = owner->items[index];
  UINT state = item.flags;
  // The count takes over bits 8 to 15, so flags above the low byte, such as MF_DEFAULT, are
  // dropped for popups. A grayed popup with 3 items gives 0x0001 | 0x0010 | 0x0300 = 0x0311.
  // Counts over 255 are reported as 255 to stay within the byte.
  if (item.sub) state = (state & 0xFF) | MF_POPUP | (static_cast<UINT>(std::min<size_t>(item.sub->items.size(), 255)) << 8);
  return state;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  Node* owner = nullptr;
  size_t index = 0;
  if (!Locate(m_node, nIDItem, nFlags, owner, index)) {
    rString.Empty();
    return 0;
  }
  rString = owner->items[index].text;
  return rString.GetLength();
}

CMenu* CMenu::GetSubMenu(int nPos) const {
  if (m_node == nullptr || nPos < 0 || static_cast<size_t>(nPos) >= m_node->items.size()) return nullptr;
  const Item& item = m_node->items[static_cast<size_t>(nPos)];
  return item.sub ? FromHandle(item.sub->handle) : nullptr;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  if (m_node == nullptr) return FALSE;
  Item item;
  if (!MakeItem(item, nFlags, nIDNewItem, lpszNewItem)) return FALSE;
  m_node->items.push_back(std::move(item));
  return TRUE;
}

// By command, the new item goes in front of the one found, in whichever popup holds it. By
// position, it goes into this menu itself.
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  if (m_node == nullptr) return FALSE;
  Node* owner = m_node;
  size_t index = m_node->items.size();
  if (nFlags & MF_BYPOSITION) {
    // Past the end (as 0xFFFFFFFF): appended.
    index = std::min<size_t>(nPosition, m_node->items.size());
  } else if (!Locate(m_node, nPosition, nFlags, owner, index)) {
    return FALSE;
  }
  Item item;
  if (!MakeItem(item, nFlags & ~MF_BYPOSITION, nIDNewItem, lpszNewItem)) return FALSE;
  owner->items.insert(owner->items.begin() + static_cast<long>(index), std::move(item));
  return TRUE;
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  Node* owner = nullptr;
  size_t index = 0;
  if (!Locate(m_node, nPosition, nFlags, owner, index)) return FALSE;
  Item& item = owner->items[index];
  if (nFlags & MF_POPUP) {
    // Built apart from the old item, so a failed adoption leaves the menu unchanged. On success
    // the move assignment destroys any popup the item held before.
    Item fresh;
    if (!MakeItem(fresh, nFlags, nIDNewItem, lpszNewItem)) return FALSE;
    item = std::move(fresh);
    return TRUE;
  }
  // The popup of an item turned into a command is kept alive loose.
  if (item.sub) Loose().push_back(std::move(item.sub));
  item.flags = nFlags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_RADIOCHECK | MF_DEFAULT);
  item.id = static_cast<UINT>(nIDNewItem);
  item.text = (nFlags & MF_SEPARATOR) || lpszNewItem == nullptr ? "" : lpszNewItem;
  return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
  Node* owner = nullptr;
  size_t index = 0;
  if (!Locate(m_node, nPosition, nFlags, owner, index)) return FALSE;
  owner->items.erase(owner->items.begin() + static_cast<long>(index));
  return TRUE;
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
  Node* owner = nullptr;
  size_t index = 0;
  if (!Locate(m_node, nPosition, nFlags, owner, index)) return FALSE;
  Item& item = owner->items[index];
  // The popup has to be moved out before the erase, which would otherwise destroy it along with
  // its item.
  if (item.sub) Loose().push_back(std::move(item.sub));
  owner->items.erase(owner->items.begin() + static_cast<long>(index));
  return TRUE;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
  Node* owner = nullptr;
  size_t index = 0;
  // nEnable carries both the new state and the lookup mode, so MF_BYPOSITION may be combined with
  // MF_GRAYED. Failure is 0xFFFFFFFF because 0 is a valid answer: the item was enabled.
  if (!Locate(m_node, nIDEnableItem, nEnable, owner, index)) return 0xFFFFFFFFu;
  Item& item = owner->items[index];
  const UINT old = item.flags & (MF_GRAYED | MF_DISABLED);
  item.flags = (item.flags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
  return old;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
  Node* owner = nullptr;
  size_t index = 0;
  if (!Locate(m_node, nIDCheckItem, nCheck, owner, index)) return 0xFFFFFFFFu;
  Item& item = owner->items[index];
  const UINT old = item.flags & MF_CHECKED;
  // Both mark bits are replaced together, so a plain MF_CHECKED also turns a radio mark back into
  // a check mark. The returned old state reports only MF_CHECKED.
  item.flags = (item.flags & ~(MF_CHECKED | MF_RADIOCHECK)) | (nCheck & (MF_CHECKED | MF_RADIOCHECK));
  return old;
}

BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
  if (m_node == nullptr) return FALSE;
  BOOL found = FALSE;
  if (nFlags & MF_BYPOSITION) {
    for (UINT i = nIDFirst; i <= nIDLast && i < m_node->items.size(); ++i) {
      Item& item = m_node->items[i];
      item.flags &= ~(MF_CHECKED | MF_RADIOCHECK);
      if (i == nIDItem) {
        item.flags |= MF_CHECKED | MF_RADIOCHECK;
        found = TRUE;
      }
    }
    return found;
  }
  // Ids in the range that no item has are skipped. For 10 to 12 with nIDItem 11, items 10 and 12
  // are cleared and 11 is marked. If nIDItem is outside the range, the whole range ends up cleared
  // and the answer is FALSE.
  for (UINT id = nIDFirst; id <= nIDLast; ++id) {
    Node* owner = nullptr;
    size_t index = 0;
    if (!Locate(m_node, id, MF_BYCOMMAND, owner, index)) continue;
    Item& item = owner->items[index];
    item.flags &= ~(MF_CHECKED | MF_RADIOCHECK);
    if (id == nIDItem) {
      item.flags |= MF_CHECKED | MF_RADIOCHECK;
      found = TRUE;
    }
  }
  return found;
}

BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) {
  Node* owner = nullptr;
  size_t index = 0;
  if (!Locate(m_node, uItem, fByPos ? MF_BYPOSITION : MF_BYCOMMAND, owner, index)) return FALSE;
  // The default is cleared only among the siblings of the found item, so each popup in the tree
  // can have a default of its own.
  for (Item& item : owner->items) item.flags &= ~MF_DEFAULT;
  owner->items[index].flags |= MF_DEFAULT;
  return TRUE;
}

// --- Showing menus ---

namespace {
// Works with VlBuildQMenu by mutual recursion, one QMenu per popup. It runs when the menu is built
// and again before each showing, so it has to discard the earlier content first.
void FillQMenu(QMenu* qmenu, Node* node, HWND owner, bool post) {
  // The popups made for the last showing go with their items.
  for (QMenu* old : qmenu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) old->deleteLater();
  qmenu->clear();
  for (size_t i = 0; i < node->items.size(); ++i) {
    Item& item = node->items[i];
    if (item.flags & MF_SEPARATOR) {
      qmenu->addSeparator();
      continue;
    }
    const QString text = VlToQt(item.text);
    if (item.sub) {
      QMenu* sub = VlBuildQMenu(CMenu::FromHandle(item.sub->handle), CWnd::FromHandle(owner), qmenu, post);
      sub->setTitle(text);
      sub->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
      qmenu->addMenu(sub);
      continue;
    }
    QAction* action = qmenu->addAction(text);
    // The command id travels as the action's data; the triggered handler and TrackPopupMenu read
    // it back from there.
    action->setData(item.id);
    action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    if (item.flags & MF_CHECKED) {
      // A click toggles only the QAction. The tree keeps its own flag, and the next refill shows
      // that again.
      action->setCheckable(true);
      action->setChecked(true);
    }
  }
}
}  // namespace

QMenu* VlBuildQMenu(CMenu* menu, CWnd* owner, QWidget* parent, bool postCommands) {
  auto* qmenu = new QMenu(parent);
  if (menu == nullptr || menu->GetNode() == nullptr) return qmenu;
  // The connections below capture handles, not the CMenu or CWnd pointers, because either object
  // may be gone by the time a signal arrives.
  const HMENU hmenu = menu->m_hMenu;
  const HWND howner = owner ? owner->m_hWnd : nullptr;
  const bool post = postCommands;
  FillQMenu(qmenu, menu->GetNode(), howner, post);
  // No idle work while a menu shows: the menu bar's menus run in the main
  // loop, not in a loop of their own.
  auto noIdle = std::make_shared<std::unique_ptr<VlIdleBlock>>();
  QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [noIdle] {
    if (!*noIdle) *noIdle = std::make_unique<VlIdleBlock>();
  });
  QObject::connect(qmenu, &QMenu::aboutToHide, qmenu, [noIdle] { noIdle->reset(); });
  QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [qmenu, hmenu, howner, post] {
    Node* node = NodeOf(hmenu);
    if (node == nullptr) return;
    // The owner's update handlers set the items before they show.
    if (CWnd* o = CWnd::FromHandle(howner))
      VlDispatch(o, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hmenu), 0);
    // The handler may have destroyed the menu, so the node is looked up afresh; the refill then
    // picks up the states the handler has set.
    if ((node = NodeOf(hmenu)) != nullptr) FillQMenu(qmenu, node, howner, post);
  });
  QObject::connect(qmenu, &QMenu::triggered, qmenu, [qmenu, howner, post](QAction* action) {
    // Only the menu that holds the action sends it (parents see it too).
    if (!post || action->parent() != qmenu) return;
    const UINT id = action->data().toUInt();
    // Posted, so the command runs after this signal has returned. The id is cut to 16 bits and has
    // to fit a WORD; the zero high word tells a menu choice from an accelerator, which sends 1.
    if (id != 0 && howner != nullptr) ::PostMessage(howner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
  });
  return qmenu;
}

namespace {
std::vector<std::pair<UINT, std::tuple<CString, bool, bool>>> g_lastPopup;
}

void VlRecordPopup(CMenu* menu) {
  // Keeps copies of text, enabled state and checked state, so the record outlives the menu. Popups
  // and separators are recorded with id 0.
  g_lastPopup.clear();
  Node* node = menu ? menu->GetNode() : nullptr;
  if (node == nullptr) return;
  for (const Item& item : node->items)
    g_lastPopup.push_back({item.sub || (item.flags & MF_SEPARATOR) ? 0u : item.id,
                           {item.text, !(item.flags & (MF_GRAYED | MF_DISABLED)), (item.flags & MF_CHECKED) != 0}});
}

std::vector<std::pair<UINT, std::tuple<CString, bool, bool>>> VlLastPopup() {
  return g_lastPopup;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT) {
  if (m_node == nullptr || pWnd == nullptr || pWnd->m_hWnd == nullptr) return FALSE;
  const HWND owner = pWnd->m_hWnd;
  const HMENU self = m_hMenu;
  VlIdleBlock noIdle;
  if (!(nFlags & TPM_NONOTIFY)) VlDispatch(pWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(self), 0);
  // WM_INITMENUPOPUP runs the owner's code, which may have destroyed the menu or the window, so
  // both handles are checked again.
  if (NodeOf(self) == nullptr || CWnd::FromHandle(owner) == nullptr) return FALSE;
  VlRecordPopup(this);
  UINT chosen = 0;
  if (!VlAnswerPopup(this, chosen)) {
    // The owner's updates run for every popup as it opens; the choice is
    // sent once, below.
    QMenu* qmenu = VlBuildQMenu(this, CWnd::FromHandle(owner), nullptr, false);
    QAction* action = qmenu->exec(QPoint(x, y));
    // Read before qmenu is deleted, since the action goes with it. A dismissed menu gives a null
    // action and so 0.
    chosen = action ? action->data().toUInt() : 0;
    delete qmenu;
  } else if (chosen != 0) {
    // A command the menu does not offer, or offers disabled, is not chosen.
    Node* owner2 = nullptr;
    size_t index = 0;
    if (!Locate(NodeOf(self), chosen, MF_BYCOMMAND, owner2, index) ||
        (owner2->items[index].flags & (MF_GRAYED | MF_DISABLED)))
      chosen = 0;
  }
  if (nFlags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // Dismissing the popup posts nothing but still returns TRUE; only TPM_RETURNCMD lets the caller
  // tell a choice from a dismissal.
  if (chosen != 0) ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
  return TRUE;
}

// --- Accelerators ---

namespace {
std::vector<std::vector<ACCEL>>& AccelTables() {
  static auto* tables = new std::vector<std::vector<ACCEL>>;
  return *tables;
}
std::map<UINT, HACCEL>& LoadedAccels() {
  static auto* loaded = new std::map<UINT, HACCEL>;
  return *loaded;
}
// A handle is 0x9000 plus the table's index, so 0x9002 names the third table. The lower bound is
// tested first because the unsigned subtraction would wrap. The pointer leads into a vector that
// NewAccel may reallocate, so don't keep it across the making of another table.
const std::vector<ACCEL>* AccelOf(HACCEL h) {
  const auto v = reinterpret_cast<std::uintptr_t>(h);
  auto& t = AccelTables();
  if (v < 0x9000 || v - 0x9000 >= t.size()) return nullptr;
  return &t[v - 0x9000];
}
HACCEL NewAccel(std::vector<ACCEL> entries) {
  auto& t = AccelTables();
  t.push_back(std::move(entries));
  return reinterpret_cast<HACCEL>(static_cast<std::uintptr_t>(0x9000 + t.size() - 1));
}
}  // namespace

HACCEL LoadAccelerators(UINT nIDResource) {
  auto& loaded = LoadedAccels();
  // Only successful loads are remembered; an id with no table is looked up again on each call.
  if (auto it = loaded.find(nIDResource); it != loaded.end()) return it->second;
  const VlAccelTableRes* res = VlResources().FindAccelerators(nIDResource);
  if (res == nullptr) return nullptr;
  std::vector<ACCEL> entries;
  for (const VlAccelRes& e : res->entries) entries.push_back({e.fVirt, e.key, e.cmd});
  const HACCEL h = NewAccel(std::move(entries));
  loaded[nIDResource] = h;
  return h;
}

HACCEL LoadAccelerators(HINSTANCE, LPCTSTR lpTableName) {
  // Only numeric ids packed into the pointer are accepted; a real string name answers null.
  if (lpTableName == nullptr || !IS_INTRESOURCE(lpTableName)) return nullptr;
  return LoadAccelerators(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(lpTableName)));
}

HACCEL CreateAcceleratorTable(LPACCEL paccel, int cAccel) {
  if (paccel == nullptr || cAccel <= 0) return nullptr;
  return NewAccel(std::vector<ACCEL>(paccel, paccel + cAccel));
}

BOOL DestroyAcceleratorTable(HACCEL hAccel) {
  // Tables live for the run (handles are never reused).
  return AccelOf(hAccel) != nullptr;
}

int CopyAcceleratorTable(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries) {
  const std::vector<ACCEL>* t = AccelOf(hAccelSrc);
  if (t == nullptr) return 0;
  // A null destination asks for the size, so a caller can allocate first and then call again to
  // copy.
  if (lpAccelDst == nullptr) return static_cast<int>(t->size());
  const int n = std::min<int>(cAccelEntries, static_cast<int>(t->size()));
  for (int i = 0; i < n; ++i) lpAccelDst[i] = (*t)[static_cast<size_t>(i)];
  return n;
}

WORD VlFindAccelerator(HACCEL hAccel, const MSG& msg) {
  const std::vector<ACCEL>* t = AccelOf(hAccel);
  if (t == nullptr) return 0;
  const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  const bool charMsg = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
  if (!keyDown && !charMsg) return 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  // Bit 29 of lParam is the context code, set when Alt was down for the keystroke, so Alt counts
  // even if GetKeyState doesn't report it.
  const bool alt = GetKeyState(VK_MENU) < 0 || (msg.lParam & (1 << 29)) != 0;
  for (const ACCEL& a : *t) {
    if (a.fVirt & FVIRTKEY) {
      if (!keyDown || a.key != msg.wParam) continue;
      // All three modifiers must match exactly: an entry for Ctrl+S doesn't fire on Ctrl+Shift+S,
      // which needs an entry of its own.
      if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl ||
          ((a.fVirt & FALT) != 0) != alt)
        continue;
      return a.cmd;
    }
    // A character already reflects Shift and Ctrl, so only Alt is compared for entries without
    // FVIRTKEY.
    if (charMsg && a.key == msg.wParam && ((a.fVirt & FALT) != 0) == alt) return a.cmd;
  }
  return 0;
}

int TranslateAccelerator(HWND hWnd, HACCEL hAccel, LPMSG lpMsg) {
  if (lpMsg == nullptr || CWnd::FromHandle(hWnd) == nullptr) return 0;
  const WORD cmd = VlFindAccelerator(hAccel, *lpMsg);
  // 0 means no match, so an entry whose command is 0 never sends anything. A match is sent, not
  // posted: the handler has finished when 1 is returned.
  if (cmd == 0) return 0;
  ::SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(cmd, 1), 0);
  return 1;
}

// Apply it once to raw text: A&B becomes A&&B, but a second pass would give A&&&&B.
CString VlDoubleAmpersands(const CString& s) {
  CString out;
  for (int i = 0; i < s.GetLength(); ++i) {
    out += s[i];
    if (s[i] == '&')
      out += '&';
  }
  return out;
}
