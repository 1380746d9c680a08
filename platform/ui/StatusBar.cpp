/*
 * Keeps a list of panes (id, style, width, text) and shows each as a QLabel in a Qt status bar.
 * m_panes holds the state; SyncPanes carries it over to the labels, where label i belongs to pane
 * i, and runs after a change of ids, styles or widths. SetPaneText takes a shorter way and changes
 * one label in place. Update rounds enter through OnUpdateCmdUI, which offers the panes with a
 * command id to the target; the handlers' answers come back as pane styles and texts.
 */
#include "platform/ui/StatusBar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <algorithm>

#include "platform/ui/FramePrivate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WndPrivate.h"

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {

constexpr const char* kStatusBarClass = "VlStatusBar";

// The flag makes later calls return at once, so each Create can call this without registering the
// class twice.
void RegisterStatusBarClass() {
  static bool done = false;
  if (done)
    return;
  done = true;
  VlWndClass cls;
  cls.name = kStatusBarClass;
  cls.wc.lpszClassName = kStatusBarClass;
  cls.surface = false;
  cls.translateInput = false;
  // Create, SyncPanes and CalcFixedLayout cast the widget back to QStatusBar, so the factory has
  // to keep making that type.
  cls.factory = [](CWnd* wnd, QWidget* parent, const CREATESTRUCT&) -> QWidget* {
    auto* bar = new QStatusBar(parent);
    bar->setSizeGripEnabled(true);
    return bar;
  };
  VlRegisterWidgetClass(kStatusBarClass, cls);
}

// The key indicators' texts when the string table has none.
CString IndicatorText(UINT id) {
  CString s;
  if (s.LoadString(id))
    return s;
  // An id with neither a string nor a case here gets an empty text; as a fixed pane with cxText 0
  // it ends up 6 pixels wide.
  switch (id) {
    case ID_INDICATOR_CAPS: return "CAP";
    case ID_INDICATOR_NUM: return "NUM";
    case ID_INDICATOR_SCRL: return "SCRL";
    case ID_INDICATOR_OVR: return "OVR";
    case ID_INDICATOR_EXT: return "EXT";
    case ID_INDICATOR_REC: return "REC";
    default: return CString();
  }
}

// Update handlers set a pane's state through this.
class CStatusCmdUI : public CCmdUI {
 public:
  explicit CStatusCmdUI(CStatusBar* bar) : m_bar(bar) {}
  // SetPaneStyle lays the whole bar out again, so the style is written back only when the disabled
  // bit really changes. Disabling blanks the shown text but leaves the pane's own text in place
  // for the next enable.
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    UINT style = m_bar->GetPaneStyle(static_cast<int>(m_nIndex));
    UINT want = bOn ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED);
    if (want != style)
      m_bar->SetPaneStyle(static_cast<int>(m_nIndex), want);
  }
  // A nonzero nCheck, the indeterminate 2 included, gives the pane a raised frame.
  void SetCheck(int nCheck) override {
    UINT style = m_bar->GetPaneStyle(static_cast<int>(m_nIndex));
    UINT want = nCheck ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT);
    if (want != style)
      m_bar->SetPaneStyle(static_cast<int>(m_nIndex), want);
  }
  void SetText(LPCTSTR lpszText) override {
    if (m_bar->GetPaneText(static_cast<int>(m_nIndex)) != CString(lpszText))
      m_bar->SetPaneText(static_cast<int>(m_nIndex), lpszText);
  }

 private:
  CStatusBar* m_bar;
};

}  // namespace

// Entry i shows m_panes[i]. The labels are children of the QStatusBar, which deletes them; this
// list doesn't own them.
struct CStatusBar::Impl {
  std::vector<QLabel*> labels;
};

CStatusBar::CStatusBar() : m_statusImpl(new Impl) {}

CStatusBar::~CStatusBar() { delete m_statusImpl; }

// Of dwStyle only WS_VISIBLE reaches the widget; the full style goes to AttachToFrame. Without a
// QMainWindow behind the dock site the bar still exists and the result is TRUE.
BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  RegisterStatusBarClass();
  CRect rc(0, 0, 0, 0);
  if (!CWnd::CreateEx(0, kStatusBarClass, nullptr, WS_CHILD | (dwStyle & WS_VISIBLE), rc, pParentWnd, nID))
    return FALSE;
  AttachToFrame(pParentWnd, dwStyle, nID);
  if (m_pDockSite)
    if (QMainWindow* main = VlMainWindowOf(m_pDockSite))
      if (auto* sb = qobject_cast<QStatusBar*>(VlWidgetOf(this))) {
        // The main window takes ownership of the bar and places it, so the visibility is set after
        // this step.
        main->setStatusBar(sb);
        sb->setVisible(m_barVisible);
      }
  return TRUE;
}

// Replaces all panes, so texts, styles and widths set earlier are lost. A null lpIDArray gives
// nIDCount blank separators.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  m_panes.clear();
  for (int i = 0; i < nIDCount; ++i) {
    Pane p;
    p.nID = lpIDArray ? lpIDArray[i] : ID_SEPARATOR;
    if (p.nID != ID_SEPARATOR)
      p.text = IndicatorText(p.nID);
    m_panes.push_back(p);
  }
  // Only a leading separator becomes the borderless, stretching message pane; a later one keeps
  // style 0 and is a narrow sunken pane.
  if (!m_panes.empty() && m_panes[0].nID == ID_SEPARATOR)
    m_panes[0].nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
  if (!m_panes.empty() && m_panes[0].text.IsEmpty()) {
    CString idle;
    if (idle.LoadString(AFX_IDS_IDLEMESSAGE))
      m_panes[0].text = idle;
  }
  SyncPanes();
  return TRUE;
}

// With duplicate ids the lowest index wins; ID_SEPARATOR finds the first separator.
int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (size_t i = 0; i < m_panes.size(); ++i)
    if (m_panes[i].nID == nIDFind)
      return static_cast<int>(i);
  return -1;
}

// Returns 0 for a bad index, which equals ID_SEPARATOR, so callers can't tell the two apart by the
// result.
UINT CStatusBar::GetItemID(int nIndex) const {
  return nIndex >= 0 && static_cast<size_t>(nIndex) < m_panes.size() ? m_panes[nIndex].nID : 0;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_panes.size()) {
    nID = 0;
    nStyle = 0;
    cxWidth = 0;
    return;
  }
  nID = m_panes[nIndex].nID;
  nStyle = m_panes[nIndex].nStyle;
  cxWidth = m_panes[nIndex].cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_panes.size())
    return;
  Pane& p = m_panes[nIndex];
  p.nID = nID;
  p.nStyle = nStyle;
  // A negative width counts as 0, which leaves the width to the text. The pane keeps its old text
  // even when its id changes.
  p.cxText = std::max(0, cxWidth);
  SyncPanes();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
  return nIndex >= 0 && static_cast<size_t>(nIndex) < m_panes.size() ? m_panes[nIndex].nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_panes.size())
    return;
  m_panes[nIndex].nStyle = nStyle;
  SyncPanes();
}

CString CStatusBar::GetPaneText(int nIndex) const {
  return nIndex >= 0 && static_cast<size_t>(nIndex) < m_panes.size() ? m_panes[nIndex].text : CString();
}

// Sets the text without a new layout: a fixed pane keeps the width the last SyncPanes gave it. An
// unchanged text returns TRUE with no repaint.
BOOL CStatusBar::SetPaneText(int nIndex, const char* lpszNewText, BOOL bUpdate) {
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_panes.size())
    return FALSE;
  CString text(lpszNewText);
  if (m_panes[nIndex].text == text)
    return TRUE;
  m_panes[nIndex].text = text;
  // There are fewer labels than panes if SyncPanes found no widget; the text is then kept in the
  // pane until a later sync.
  if (static_cast<size_t>(nIndex) < m_statusImpl->labels.size()) {
    QLabel* label = m_statusImpl->labels[nIndex];
    label->setText(GetShownPaneText(nIndex).IsEmpty() ? QString() : VlToQt(GetShownPaneText(nIndex)));
    if (bUpdate)
      label->repaint();
  }
  return TRUE;
}

CString CStatusBar::GetShownPaneText(int nIndex) const {
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_panes.size())
    return CString();
  return (m_panes[nIndex].nStyle & SBPS_DISABLED) ? CString() : m_panes[nIndex].text;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  *lpRect = RECT{0, 0, 0, 0};
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_statusImpl->labels.size())
    return;
  // RECT's right and bottom are exclusive, while QRect::right() is one less: a label at 100 with
  // width 50 gives right 150, not 149.
  QRect r = m_statusImpl->labels[nIndex]->geometry();
  *lpRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Does nothing before the widget exists; m_panes keeps the state meanwhile.
void CStatusBar::SyncPanes() {
  auto* sb = qobject_cast<QStatusBar*>(VlWidgetOf(this));
  if (!sb)
    return;
  auto& labels = m_statusImpl->labels;
  while (labels.size() > m_panes.size()) {
    delete labels.back();
    labels.pop_back();
  }
  // The panes are laid out anew in order: pane 0 stretches, the others
  // keep their width (an indicator at least its text's).
  for (QLabel* l : labels)
    sb->removeWidget(l);
  while (labels.size() < m_panes.size())
    labels.push_back(new QLabel(sb));
  QFontMetrics fm(sb->font());
  for (size_t i = 0; i < m_panes.size(); ++i) {
    const Pane& p = m_panes[i];
    QLabel* l = labels[i];
    l->setText(VlToQt(GetShownPaneText(static_cast<int>(i))));
    l->setFrameShape((p.nStyle & SBPS_NOBORDERS) ? QFrame::NoFrame : QFrame::Panel);
    l->setFrameShadow((p.nStyle & SBPS_POPOUT) ? QFrame::Raised : QFrame::Sunken);
    bool stretch = (p.nStyle & SBPS_STRETCH) != 0;
    if (stretch) {
      l->setMinimumWidth(0);
      l->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
      // Measures the pane's own text, not the shown one, so a disabled indicator keeps its width
      // and its neighbours don't shift. With cxText 40 and a text 22 wide the label is 46.
      int w = std::max(p.cxText, p.nID ? fm.horizontalAdvance(VlToQt(p.text)) : 0) + 6;
      l->setFixedWidth(w);
    }
    sb->addWidget(l, stretch ? 1 : 0);
    // removeWidget hides a label, so it must be shown again after it is added back.
    l->show();
  }
}

// Separators are skipped because they have no command to ask for. The loop index is also the pane
// index that CStatusCmdUI writes to.
void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CStatusCmdUI state(this);
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(m_panes.size());
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = m_panes[state.m_nIndex].nID;
    if (state.m_nID == ID_SEPARATOR)
      continue;
    // A pane nothing answers for keeps its state.
    state.DoUpdate(pTarget, FALSE);
  }
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  auto* sb = qobject_cast<QStatusBar*>(VlWidgetOf(this));
  // Without a widget the size falls back to 0 by 20; both parameters are ignored.
  QSize s = sb ? sb->sizeHint() : QSize(0, 20);
  return CSize(s.width(), s.height());
}
