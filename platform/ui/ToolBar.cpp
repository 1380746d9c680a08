/*
 * Keeps a toolbar as a model (m_buttons and m_images) and shows it through a QToolBar. A change to
 * the button list goes through RebuildButtons, which discards the widget's actions and makes one
 * per button, separators included, so an index means the same button in both lists. Clicks and
 * hovers come back from the widget as such an index and turn into WM_COMMAND for the owner or
 * prompt text in the frame. OnUpdateCmdUI lets handlers write the model first and then copies it
 * to the existing actions. Without a widget the model still changes but nothing is drawn.
 */
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QToolBar>
#include <QToolTip>
#include <QHelpEvent>
#include <algorithm>
#include <cstring>

#include "platform/ui/FramePrivate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ResourceTables.h"
#include "platform/ui/WndPrivate.h"

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {

constexpr const char* kToolBarClass = "VlToolBar";
constexpr UINT kNoButton = static_cast<UINT>(-1);

// Tells the bar when the pointer leaves it, so the fly-by prompt goes, and
// asks for a button's tooltip when it is to show (the owner may answer).
class LeaveWatcher : public QObject {
 public:
  explicit LeaveWatcher(CToolBar* bar) : m_bar(bar) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Leave)
      m_bar->HoverButton(-1);
    if (e->type() == QEvent::ToolTip) {
      auto* tb = qobject_cast<QToolBar*>(o);
      auto* he = static_cast<QHelpEvent*>(e);
      QAction* a = tb ? tb->actionAt(he->pos()) : nullptr;
      // The action's position is also the button's index in m_buttons, because RebuildButtons adds
      // one action per button in the same order.
      int index = a ? tb->actions().indexOf(a) : -1;
      if (index >= 0) {
        // A separator has an action too; its tip is empty, and showing an empty text hides a tip
        // that is still up. Returning true then keeps the toolbar from handling the event itself.
        QToolTip::showText(he->globalPos(), VlToQt(m_bar->GetButtonTip(index)), tb);
        return true;
      }
    }
    return false;
  }

 private:
  CToolBar* m_bar;
};

// Registers the widget class once per process, however many bars are created; the static flag is
// not guarded against several threads.
void RegisterToolBarClass() {
  static bool done = false;
  if (done)
    return;
  done = true;
  VlWndClass cls;
  cls.name = kToolBarClass;
  cls.wc.lpszClassName = kToolBarClass;
  cls.surface = false;
  cls.translateInput = false;
  cls.factory = [](CWnd* wnd, QWidget* parent, const CREATESTRUCT&) -> QWidget* {
    auto* tb = new QToolBar(parent);
    tb->setFloatable(true);
    tb->setMovable(true);
    // Holds only until RebuildButtons sets the icon size from m_sizeImage.
    tb->setIconSize(QSize(20, 20));
    tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return tb;
  };
  VlRegisterWidgetClass(kToolBarClass, cls);
}

// Draws one button picture at the wanted size. Bytes held in the image win over the resource
// table, and they are tried as SVG first, then as whatever QImage can load. With no usable bytes
// the result is a fully transparent picture of that size, so callers need no null check.
QImage RenderPicture(const CToolBar::Image& image, QSize size) {
  QByteArray bytes;
  if (!image.data.empty()) {
    bytes = QByteArray(reinterpret_cast<const char*>(image.data.data()), static_cast<int>(image.data.size()));
  } else if (const VlImageRes* res = VlResources().FindImage(image.pictureId)) {
    if (res->svg)
      bytes = QByteArray(res->svg);
  }
  QImage out(size, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  if (bytes.isEmpty())
    return out;
  // Keeps the division by slices below away from zero.
  int slices = std::max(1, image.slices);
  QSvgRenderer svg(bytes);
  if (svg.isValid()) {
    QPainter p(&out);
    // A strip of several pictures is drawn shifted so that only the
    // wanted one falls into the button.
    QRectF whole(-image.slice * size.width(), 0, size.width() * slices, size.height());
    svg.render(&p, whole);
    return out;
  }
  QImage png;
  if (png.loadFromData(bytes)) {
    // A strip 64 pixels wide with 4 slices gives w = 16, so slice 2 copies from x = 32 and is then
    // scaled to the button. A remainder of the division is left out at the right end.
    int w = png.width() / slices;
    return png.copy(image.slice * w, 0, w, png.height()).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return out;
}

// Update handlers set a button's state through this.
class CToolCmdUI : public CCmdUI {
 public:
  explicit CToolCmdUI(CToolBar* bar) : m_bar(bar) {}
  // Writes the model only. The changed flag gathers over the whole walk whether some button's
  // state byte really differs, and OnUpdateCmdUI touches the widget only then.
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    auto& tb = m_bar->m_buttons[m_nIndex].tb;
    BYTE old = tb.fsState;
    tb.fsState = bOn ? (tb.fsState | TBSTATE_ENABLED) : (tb.fsState & ~TBSTATE_ENABLED);
    changed |= old != tb.fsState;
  }
  // Takes 0 for off, 1 for checked and 2 for indeterminate. Both bits are cleared first, so they
  // are not set together.
  void SetCheck(int nCheck) override {
    auto& tb = m_bar->m_buttons[m_nIndex].tb;
    BYTE old = tb.fsState;
    tb.fsState &= ~(TBSTATE_CHECKED | TBSTATE_INDETERMINATE);
    if (nCheck == 1)
      tb.fsState |= TBSTATE_CHECKED;
    else if (nCheck == 2)
      tb.fsState |= TBSTATE_INDETERMINATE;
    changed |= old != tb.fsState;
  }
  void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
  // The buttons show icons only, so a command's text has no place on them.
  void SetText(LPCTSTR) override {}
  bool changed = false;

 private:
  CToolBar* m_bar;
};

}  // namespace

struct CToolBar::Impl {
  // The QToolBar is the parent of these actions; the list only points at them and is refilled by
  // RebuildButtons.
  std::vector<QAction*> actions;  // one per button (separators too)
  LeaveWatcher* watcher = nullptr;
};

CToolBar::CToolBar() : m_toolImpl(new Impl) {}

// The watcher is not deleted here, since Create made it a child of the toolbar widget.
CToolBar::~CToolBar() { delete m_toolImpl; }

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  RegisterToolBarClass();
  CRect rc(0, 0, 0, 0);
  // Of the caller's style only WS_VISIBLE reaches the window; the full style, with its CBRS_ bits,
  // goes to AttachToFrame.
  if (!CWnd::CreateEx(0, kToolBarClass, nullptr, WS_CHILD | (dwStyle & WS_VISIBLE), rc, pParentWnd, nID))
    return FALSE;
  AttachToFrame(pParentWnd, dwStyle, nID);
  if (auto* tb = qobject_cast<QToolBar*>(VlWidgetOf(this))) {
    m_toolImpl->watcher = new LeaveWatcher(this);
    m_toolImpl->watcher->setParent(tb);
    tb->installEventFilter(m_toolImpl->watcher);
    // QMainWindow tells toolbars apart by object name when it saves and restores its layout, so
    // bars of one frame need different IDs.
    tb->setObjectName(QString("toolbar%1").arg(nID));
  }
  // Until it is docked elsewhere the bar sits on the side its style names.
  if (m_pDockSite && VlMainWindowOf(m_pDockSite)) {
    // Bottom is tested first, then left, then right; a style with none of these bits docks at the
    // top.
    UINT side = (dwStyle & CBRS_ALIGN_BOTTOM) ? AFX_IDW_DOCKBAR_BOTTOM
                : (dwStyle & CBRS_ALIGN_LEFT) ? AFX_IDW_DOCKBAR_LEFT
                : (dwStyle & CBRS_ALIGN_RIGHT) ? AFX_IDW_DOCKBAR_RIGHT
                                               : AFX_IDW_DOCKBAR_TOP;
    m_pDockSite->DockControlBar(this, side);
  }
  return TRUE;
}

// Of dwCtrlStyle only TBSTYLE_FLAT counts. The look is set after Create because SetFlat needs the
// widget to put its style sheet on.
BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
  if (!Create(pParentWnd, dwStyle, nID))
    return FALSE;
  SetFlat((dwCtrlStyle & TBSTYLE_FLAT) != 0);
  return TRUE;
}

// Replaces buttons and pictures together. An unknown table returns FALSE before anything is
// cleared, so the bar keeps what it had.
BOOL CToolBar::LoadToolBar(UINT nIDResource) {
  const VlToolBarRes* res = VlResources().FindToolBar(nIDResource);
  if (!res)
    return FALSE;
  m_nIDResource = nIDResource;
  m_buttons.clear();
  m_images.clear();
  m_sizeImage = CSize(res->cx, res->cy);
  // Leaves room for a frame around the picture: 20 x 20 images give buttons of 27 x 26, the same
  // as the class defaults.
  m_sizeButton = CSize(res->cx + 7, res->cy + 6);
  for (const VlToolBarButtonRes& b : res->buttons) {
    Button button;
    // Command id 0 marks a separator in the table; it takes no picture.
    if (b.id == 0) {
      button.tb.fsStyle = TBSTYLE_SEP;
      button.tb.iBitmap = 0;
    } else {
      button.tb.idCommand = static_cast<int>(b.id);
      // Read before the push below, so it is the index the new picture is about to get.
      button.tb.iBitmap = static_cast<int>(m_images.size());
      Image image;
      image.pictureId = b.image;
      m_images.push_back(image);
    }
    m_buttons.push_back(button);
  }
  RebuildButtons();
  return TRUE;
}

// Replaces the buttons but keeps the pictures. Pictures are numbered over the commands only: the
// ids 100, 0, 101 become picture 0, a separator and picture 1. A null array gives nIDCount
// separators.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  m_buttons.clear();
  int image = 0;
  for (int i = 0; i < nIDCount; ++i) {
    Button b;
    if (!lpIDArray || lpIDArray[i] == 0) {
      b.tb.fsStyle = TBSTYLE_SEP;
    } else {
      b.tb.idCommand = static_cast<int>(lpIDArray[i]);
      b.tb.iBitmap = image++;
    }
    m_buttons.push_back(b);
  }
  RebuildButtons();
  return TRUE;
}

// Makes the widget match the model from scratch. It must run after each insertion or removal,
// because the lambdas below capture plain indexes that a shift in m_buttons would make wrong.
void CToolBar::RebuildButtons() {
  auto* tb = qobject_cast<QToolBar*>(VlWidgetOf(this));
  if (!tb)
    return;
  tb->clear();
  m_toolImpl->actions.clear();
  tb->setIconSize(QSize(m_sizeImage.cx, m_sizeImage.cy));
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    const TBBUTTON& b = m_buttons[i].tb;
    if (b.fsStyle & TBSTYLE_SEP) {
      // The separator's action is stored as well, to keep both lists in step.
      m_toolImpl->actions.push_back(tb->addSeparator());
      continue;
    }
    QIcon icon;
    // A picture index outside m_images leaves the button without an icon instead of reading past
    // the list.
    if (b.iBitmap >= 0 && static_cast<size_t>(b.iBitmap) < m_images.size())
      icon = QIcon(QPixmap::fromImage(RenderPicture(m_images[b.iBitmap], QSize(m_sizeImage.cx, m_sizeImage.cy))));
    QAction* a = tb->addAction(icon, QString());
    // Asks the owner by WM_NOTIFY for each command button, in the middle of this loop. A handler
    // must not edit the bar's buttons then, since b refers into m_buttons.
    a->setToolTip(VlToQt(GetButtonTip(static_cast<int>(i))));
    // Qt shows only checkable actions as checked, so a plain button that is checked at the moment
    // has to be made checkable too.
    a->setCheckable((b.fsStyle & TBSTYLE_CHECK) || (b.fsState & TBSTATE_CHECKED));
    a->setChecked(b.fsState & TBSTATE_CHECKED);
    a->setEnabled(b.fsState & TBSTATE_ENABLED);
    a->setVisible(!(b.fsState & TBSTATE_HIDDEN));
    int index = static_cast<int>(i);
    QObject::connect(a, &QAction::triggered, tb, [this, index] { ClickButton(index); });
    QObject::connect(a, &QAction::hovered, tb, [this, index] { HoverButton(index); });
    m_toolImpl->actions.push_back(a);
  }
  // On a vertical bar the height is its length, so the fixed height is applied to a horizontal one
  // only.
  if (m_cyHeight > 0 && tb->orientation() == Qt::Horizontal)
    tb->setFixedHeight(m_cyHeight);
}

// Returns the first match when a command appears twice, or -1. Separators are skipped because
// their idCommand is 0 by default and would answer a search for 0.
int CToolBar::CommandToIndex(UINT nIDFind) const {
  for (size_t i = 0; i < m_buttons.size(); ++i)
    if (!(m_buttons[i].tb.fsStyle & TBSTYLE_SEP) && static_cast<UINT>(m_buttons[i].tb.idCommand) == nIDFind)
      return static_cast<int>(i);
  return -1;
}

// Returns 0 both for an index out of range and for a separator; the tip, click and hover code rely
// on 0 meaning "no command".
UINT CToolBar::GetItemID(int nIndex) const {
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_buttons.size())
    return 0;
  const TBBUTTON& b = m_buttons[nIndex].tb;
  return (b.fsStyle & TBSTYLE_SEP) ? 0 : static_cast<UINT>(b.idCommand);
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  *lpRect = RECT{0, 0, 0, 0};
  auto* tb = qobject_cast<QToolBar*>(VlWidgetOf(this));
  // Checked against the actions rather than m_buttons, since the geometry comes from the widget.
  if (!tb || nIndex < 0 || static_cast<size_t>(nIndex) >= m_toolImpl->actions.size())
    return;
  // Right and bottom of the result are exclusive: left 10 and width 27 give right 37, where
  // QRect::right() would say 36.
  QRect r = tb->actionGeometry(m_toolImpl->actions[nIndex]);
  *lpRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_buttons.size())
    return 0;
  const TBBUTTON& b = m_buttons[nIndex].tb;
  UINT style = (b.fsStyle & TBSTYLE_SEP) ? TBBS_SEPARATOR : (b.fsStyle & TBSTYLE_CHECK) ? TBBS_CHECKBOX : TBBS_BUTTON;
  if (b.fsState & TBSTATE_CHECKED)
    style |= TBBS_CHECKED;
  if (!(b.fsState & TBSTATE_ENABLED))
    style |= TBBS_DISABLED;
  return style;
}

// Takes the flags GetButtonStyle returns. The separator flag wins over the checkbox flag, and
// state bits without a TBBS_ flag, such as hidden, stay as they were.
void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_buttons.size())
    return;
  TBBUTTON& b = m_buttons[nIndex].tb;
  b.fsStyle = (nStyle & TBBS_SEPARATOR) ? TBSTYLE_SEP : (nStyle & TBBS_CHECKBOX) ? TBSTYLE_CHECK : TBSTYLE_BUTTON;
  b.fsState = (nStyle & TBBS_DISABLED) ? (b.fsState & ~TBSTATE_ENABLED) : (b.fsState | TBSTATE_ENABLED);
  b.fsState = (nStyle & TBBS_CHECKED) ? (b.fsState | TBSTATE_CHECKED) : (b.fsState & ~TBSTATE_CHECKED);
  RebuildButtons();
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  m_sizeButton = CSize(sizeButton.cx, sizeButton.cy);
  m_sizeImage = CSize(sizeImage.cx, sizeImage.cy);
  RebuildButtons();
}

// The height is remembered even when it can't be applied now; RebuildButtons applies it later, and
// CalcFixedLayout uses it as a minimum.
void CToolBar::SetHeight(int cyHeight) {
  m_cyHeight = cyHeight;
  if (auto* tb = qobject_cast<QToolBar*>(VlWidgetOf(this)))
    if (tb->orientation() == Qt::Horizontal)
      tb->setFixedHeight(cyHeight);
}

void CToolBar::SetFlat(BOOL bFlat) {
  m_bFlat = bFlat;
  // An empty style sheet gives the buttons back the platform style's own look.
  if (auto* tb = qobject_cast<QToolBar*>(VlWidgetOf(this)))
    tb->setStyleSheet(bFlat ? QString() : QString("QToolButton { border: 1px outset palette(mid); }"));
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CToolCmdUI state(this);
  state.m_pOther = this;
  // The count is taken once, so an update handler must not remove buttons during the walk.
  state.m_nIndexMax = static_cast<UINT>(m_buttons.size());
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    const TBBUTTON& b = m_buttons[state.m_nIndex].tb;
    if (b.fsStyle & TBSTYLE_SEP)
      continue;
    state.m_nID = static_cast<UINT>(b.idCommand);
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
  // Most of the widget work is saved here when the handlers left each state byte as it was.
  if (!state.changed)
    return;
  // Bounded by both lists, because the actions are fewer than the buttons while there is no
  // widget.
  for (size_t i = 0; i < m_buttons.size() && i < m_toolImpl->actions.size(); ++i) {
    const TBBUTTON& b = m_buttons[i].tb;
    QAction* a = m_toolImpl->actions[i];
    if (b.fsStyle & TBSTYLE_SEP)
      continue;
    a->setEnabled(b.fsState & TBSTATE_ENABLED);
    if (b.fsState & TBSTATE_CHECKED)
      a->setCheckable(true);
    // setChecked emits toggled but not triggered, so an update can't run the command through
    // ClickButton.
    a->setChecked(b.fsState & TBSTATE_CHECKED);
  }
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  int n = 0;
  int seps = 0;
  for (const Button& b : m_buttons)
    (b.tb.fsStyle & TBSTYLE_SEP) ? ++seps : ++n;
  // Separators count 8 pixels and the ends 8 together: 5 buttons of 27 and 2 separators give 135 +
  // 16 + 8 = 159. Across, a 26 high button gives 32 unless m_cyHeight is larger.
  int along = n * m_sizeButton.cx + seps * 8 + 8;
  int across = std::max<int>(m_sizeButton.cy + 6, m_cyHeight);
  return bHorz ? CSize(along, across) : CSize(across, along);
}

namespace {

// Finds who gets the bar's commands and tip requests: the explicit owner, then the docking frame,
// then the parent frame. It can still be null, so callers check.
CWnd* OwnerOf(const CToolBar* bar) {
  CWnd* owner = bar->GetOwner();
  if (!owner)
    owner = bar->GetDockingFrame();
  if (!owner)
    owner = bar->GetParentFrame();
  return owner;
}

// Prompts need a frame; when the owner is some other kind of window, the parent frame serves
// instead.
CFrameWnd* FrameOf(const CToolBar* bar) {
  CWnd* owner = OwnerOf(bar);
  auto* frame = dynamic_cast<CFrameWnd*>(owner);
  return frame ? frame : bar->GetParentFrame();
}

}  // namespace

CString CToolBar::GetButtonTip(int nIndex) const {
  UINT id = GetItemID(nIndex);
  if (id == 0)
    return CString();
  // The owner may answer first (add-in buttons); else the prompt's tip.
  if (CWnd* owner = OwnerOf(this)) {
    TOOLTIPTEXT ttt;
    ttt.hdr.hwndFrom = GetSafeHwnd();
    ttt.hdr.idFrom = id;
    ttt.hdr.code = TTN_NEEDTEXT;
    owner->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&ttt));
    // Ends the text even if the owner filled all 80 bytes. The answer to the message is not looked
    // at; only a non-empty text counts, with lpszText before szText.
    ttt.szText[sizeof(ttt.szText) - 1] = 0;
    if (ttt.lpszText && *ttt.lpszText)
      return CString(ttt.lpszText);
    if (ttt.szText[0])
      return CString(ttt.szText);
  }
  CString tip;
  if (CFrameWnd* frame = FrameOf(this))
    frame->GetToolTipString(id, tip);
  return tip;
}

void CToolBar::ClickButton(int nIndex) {
  UINT id = GetItemID(nIndex);
  if (id == 0)
    return;
  CWnd* owner = OwnerOf(this);
  if (!owner)
    return;
  // The command's state as its update handler says now: a disabled
  // command does not run, whatever the button showed.
  CTestCmdUI state;
  state.m_nID = id;
  state.DoUpdate(owner, TRUE);
  if (!state.m_bEnabled)
    return;
  // The id travels in the low word, so a command id must fit into 16 bits.
  owner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
}

void CToolBar::HoverButton(int nIndex) {
  if (!(m_dwStyle & CBRS_FLYBY))
    return;
  CFrameWnd* frame = FrameOf(this);
  if (!frame)
    return;
  // Both -1 and a separator end up as id 0, which puts the idle message back.
  UINT id = nIndex >= 0 ? GetItemID(nIndex) : 0;
  frame->SetMessageText(id ? id : static_cast<UINT>(AFX_IDS_IDLEMESSAGE));
}

// --- CToolBarCtrl ---

int CToolBarCtrl::GetButtonCount() const { return static_cast<int>(m_bar->m_buttons.size()); }

BOOL CToolBarCtrl::GetButton(int nIndex, TBBUTTON* lpButton) const {
  if (!lpButton || nIndex < 0 || nIndex >= GetButtonCount())
    return FALSE;
  *lpButton = m_bar->m_buttons[nIndex].tb;
  return TRUE;
}

BOOL CToolBarCtrl::DeleteButton(int nIndex) {
  if (nIndex < 0 || nIndex >= GetButtonCount())
    return FALSE;
  // The picture stays in m_images, since removing it would shift the iBitmap of the other buttons.
  m_bar->m_buttons.erase(m_bar->m_buttons.begin() + nIndex);
  m_bar->RebuildButtons();
  return TRUE;
}

BOOL CToolBarCtrl::InsertButton(int nIndex, const TBBUTTON* lpButton) {
  if (!lpButton || nIndex < 0)
    return FALSE;
  // A picture index the bar does not have would show nothing: refused.
  if (!(lpButton->fsStyle & TBSTYLE_SEP) &&
      (lpButton->iBitmap < 0 || static_cast<size_t>(lpButton->iBitmap) >= m_bar->m_images.size()))
    return FALSE;
  // An index past the end appends: inserting at 9 into a bar of 3 buttons inserts at 3.
  size_t at = std::min(static_cast<size_t>(nIndex), m_bar->m_buttons.size());
  CToolBar::Button b;
  b.tb = *lpButton;
  m_bar->m_buttons.insert(m_bar->m_buttons.begin() + static_cast<std::ptrdiff_t>(at), b);
  m_bar->RebuildButtons();
  return TRUE;
}

// Stops at the first refused button, and the ones before it stay on the bar. Each insertion
// rebuilds the widget.
BOOL CToolBarCtrl::AddButtons(int nNumButtons, const TBBUTTON* lpButtons) {
  for (int i = 0; i < nNumButtons; ++i)
    if (!InsertButton(GetButtonCount(), &lpButtons[i]))
      return FALSE;
  return TRUE;
}

// Registers the strip's parts as consecutive pictures. If 6 exist and 4 are added, the result is 6
// and the buttons use iBitmap 6 to 9.
int CToolBarCtrl::AddBitmap(int nNumButtons, UINT nBitmapID) {
  if (nNumButtons <= 0 || !VlResources().FindImage(nBitmapID))
    return -1;
  int first = static_cast<int>(m_bar->m_images.size());
  for (int i = 0; i < nNumButtons; ++i) {
    CToolBar::Image image;
    image.pictureId = nBitmapID;
    image.slice = i;
    image.slices = nNumButtons;
    m_bar->m_images.push_back(image);
  }
  return first;
}

int CToolBarCtrl::AddBitmapData(int nNumButtons, const BYTE* data, UINT size) {
  if (nNumButtons <= 0 || !data || size == 0)
    return -1;
  int first = static_cast<int>(m_bar->m_images.size());
  for (int i = 0; i < nNumButtons; ++i) {
    CToolBar::Image image;
    image.slice = i;
    image.slices = nNumButtons;
    // Each part holds its own copy of the whole strip, so the caller may free its bytes
    // afterwards, and RenderPicture cuts out the part when it draws.
    image.data.assign(data, data + size);
    m_bar->m_images.push_back(image);
  }
  return first;
}

int CToolBarCtrl::CommandToIndex(UINT nID) const { return m_bar->CommandToIndex(nID); }

BOOL CToolBarCtrl::IsButtonEnabled(int nID) const {
  int i = m_bar->CommandToIndex(static_cast<UINT>(nID));
  return i >= 0 && (m_bar->m_buttons[i].tb.fsState & TBSTATE_ENABLED) ? TRUE : FALSE;
}

BOOL CToolBarCtrl::IsButtonChecked(int nID) const {
  int i = m_bar->CommandToIndex(static_cast<UINT>(nID));
  return i >= 0 && (m_bar->m_buttons[i].tb.fsState & TBSTATE_CHECKED) ? TRUE : FALSE;
}

namespace {
// Sets or clears one state bit of the button with command nID, not of an index; FALSE when the bar
// has no such command. It redraws through the public RefreshButtons, as RebuildButtons is
// protected.
BOOL SetState(CToolBar* bar, int nID, BYTE flag, BOOL on) {
  int i = bar->CommandToIndex(static_cast<UINT>(nID));
  if (i < 0)
    return FALSE;
  BYTE& s = bar->m_buttons[i].tb.fsState;
  s = on ? (s | flag) : (s & ~flag);
  bar->RefreshButtons();
  return TRUE;
}
}  // namespace

BOOL CToolBarCtrl::EnableButton(int nID, BOOL bEnable) { return SetState(m_bar, nID, TBSTATE_ENABLED, bEnable); }
BOOL CToolBarCtrl::CheckButton(int nID, BOOL bCheck) { return SetState(m_bar, nID, TBSTATE_CHECKED, bCheck); }
BOOL CToolBarCtrl::HideButton(int nID, BOOL bHide) { return SetState(m_bar, nID, TBSTATE_HIDDEN, bHide); }

// The null check belongs here, because the bar's own GetItemRect writes through the pointer at
// once.
BOOL CToolBarCtrl::GetItemRect(int nIndex, LPRECT lpRect) const {
  if (!lpRect || nIndex < 0 || nIndex >= GetButtonCount())
    return FALSE;
  m_bar->GetItemRect(nIndex, lpRect);
  return TRUE;
}

// SetSizes replaces both sizes, so the one that stays is read back and passed along.
void CToolBarCtrl::SetButtonSize(CSize size) { m_bar->SetSizes(size, m_bar->GetImageSize()); }
void CToolBarCtrl::SetBitmapSize(CSize size) { m_bar->SetSizes(m_bar->GetButtonSize(), size); }
void CToolBarCtrl::AutoSize() { m_bar->RefreshButtons(); }
