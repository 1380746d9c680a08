/*
 * Builds dialogs from templates, runs them modal or modeless, and handles their keyboard
 * navigation. Create and RunModal share CreateFromTemplate, which makes a hidden window with its
 * controls; WM_INITDIALOG follows, and the window is shown only after that. m_controls keeps the
 * controls in template order, on which group moves, mnemonics and the tab order rest. Buttons,
 * Enter, Escape and closing arrive as WM_COMMAND, by default at OnOK or OnCancel, and EndDialog
 * stores the result that RunModal returns once its loop has ended.
 */
#include "platform/ui/Dialog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>

#include "platform/mfc/Exceptions.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/DialogPrivate.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace {

// A static inside the function exists from the first call on, so the hook can be set even during
// static initialization.
VlDialogHook& Hook() {
  static VlDialogHook hook;
  return hook;
}

CString& LastError() {
  static CString error;
  return error;
}

// The class is registered on the first call; later calls reuse its name.
LPCTSTR DialogClass() {
  static CString name = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW),
                                            GetSysColorBrush(COLOR_BTNFACE));
  return name;
}

bool IsKind(CWnd* wnd, VlControlKind kind) {
  return wnd && VlControlKindOf(wnd->GetClassName(), wnd->GetStyle()) == kind;
}

// Group boxes are left out although they share the button class: they take neither focus nor
// clicks.
bool IsButtonKind(VlControlKind k) {
  return k == VlControlKind::PushButton || k == VlControlKind::DefPushButton ||
         k == VlControlKind::CheckBox || k == VlControlKind::RadioButton ||
         k == VlControlKind::OwnerDrawButton;
}

// The letter a text marks with "&" ("&&" is a plain "&"); 0 without one.
char MnemonicOf(const CString& text) {
  const char* s = text.GetString();
  for (size_t i = 0; s[i]; ++i) {
    if (s[i] != '&') continue;
    // Skips both signs of a pair: "Save && E&xit" gives 'x'.
    if (s[i + 1] == '&') {
      ++i;
      continue;
    }
    // For a lone "&" at the end this is the terminating null, the same answer as for no mark.
    return s[i + 1];
  }
  return 0;
}

}  // namespace

// Empty after a successful creation, because CreateFromTemplate clears it on entry.
CString VlLastDialogError() {
  return LastError();
}

void VlSetDialogHook(VlDialogHook hook) {
  Hook() = std::move(hook);
}

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

// PostNcDestroy makes the same call, so VlForgetDialog must bear being called twice for one
// dialog.
CDialog::~CDialog() {
  VlForgetDialog(this);
}

// The control objects are released only here, after the window is gone, so they outlive its
// destruction and the dialog object can be created again.
void CDialog::PostNcDestroy() {
  VlForgetDialog(this);
  m_controls.clear();
  CWnd::PostNcDestroy();
}

// On failure returns FALSE and leaves the reason for VlLastDialogError.
BOOL CDialog::CreateFromTemplate(const VlDialogTemplate* t, CWnd* pParent, BOOL child) {
  LastError().Empty();
  if (!t) {
    LastError().Format("Dialog template %u is missing", m_nIDTemplate);
    return FALSE;
  }
  CString error;
  if (!VlCheckDialogTemplate(*t, &error)) {
    LastError() = error;
    return FALSE;
  }
  m_nIDTemplate = t->id;
  // The units depend on the template's font, so they must be known before the box or a control is
  // mapped to pixels.
  m_baseUnits = VlDialogBaseUnits(t->faceName, t->pointSize);
  const CRect box = VlMapDialogRect(CRect(t->x, t->y, t->x + t->cx, t->y + t->cy), m_baseUnits);
  // The window stays hidden until WM_INITDIALOG has filled it; Create looks at the template's own
  // WS_VISIBLE later.
  DWORD style = t->style & ~WS_VISIBLE;
  m_child = child != FALSE;
  if (m_child)
    style = (style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME)) | WS_CHILD;
  else
    style = (style & ~WS_CHILD) | WS_POPUP;
  // A popup dialog is owned, not parented: disabling its owner while it
  // is modal must leave the dialog itself working.
  HWND parentHandle = pParent && m_child ? pParent->GetSafeHwnd() : nullptr;
  if (!CreateEx(WS_EX_CONTROLPARENT, DialogClass(), t->caption, style, box.left, box.top,
                box.Width(), box.Height(), parentHandle,
                m_child ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(0)) : nullptr)) {
    LastError().Format("Dialog template %u: the window could not be made", t->id);
    return FALSE;
  }
  if (pParent && !m_child) SetOwner(pParent);
  VlPrepareDialogWindow(this, t->faceName, t->pointSize, box.Width(), box.Height());
  if (pParent && !m_child) VlSetDialogOwner(this, pParent);
  MakeControls(*t);
  // IDOK is the default unless the template has a default push button; of several, the last one
  // wins. The loop tests the kind as well as the style, because the same low style bits mean
  // something else on a static or an edit.
  m_defId = IDOK;
  for (const Control& c : m_controls)
    if ((c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && VlControlKindOf(c.kind, c.style) == VlControlKind::DefPushButton)
      m_defId = static_cast<UINT>(c.id);
  return TRUE;
}

void CDialog::MakeControls(const VlDialogTemplate& t) {
  m_controls.clear();
  for (const VlDialogItem& item : t.items) {
    const CRect r = VlMapDialogRect(CRect(item.x, item.y, item.x + item.cx, item.y + item.cy), m_baseUnits);
    Control c{item.id, item.kind, item.style, nullptr, nullptr};
    std::unique_ptr<CWnd> wnd = VlCreateTemplateControl(item, r, this);
    // A control that cannot be made is left out and the dialog still opens, so GetDlgItem may
    // answer null for a template id. The up-down's buddy below is then the last control that was
    // made.
    if (!wnd) continue;
    // An up-down control with UDS_AUTOBUDDY takes the control before it.
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(wnd.get()); spin && (item.style & UDS_AUTOBUDDY) && !m_controls.empty())
      spin->SetBuddy(CWnd::FromHandle(m_controls.back().wnd));
    // The handle is taken before the move, which leaves wnd null.
    c.wnd = wnd->GetSafeHwnd();
    c.own = std::move(wnd);
    m_controls.push_back(std::move(c));
  }
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_nIDTemplate = nIDTemplate;
  // A null parent keeps the one given to the constructor.
  if (pParentWnd) m_pParentWnd = pParentWnd;
  const VlDialogTemplate* t = VlFindDialogTemplate(nIDTemplate);
  const BOOL child = t && (t->style & WS_CHILD) != 0;
  // Only a popup falls back on the main window; a child dialog without a parent gets none.
  CWnd* parent = m_pParentWnd ? m_pParentWnd : (child ? nullptr : AfxGetMainWnd());
  m_modal = false;
  m_ended = false;
  if (!CreateFromTemplate(t, parent, child)) return FALSE;
  const BOOL focus = static_cast<BOOL>(SendMessage(WM_INITDIALOG, 0, 0));
  // The WM_INITDIALOG handler may have destroyed the window.
  if (!GetSafeHwnd()) return FALSE;
  if (t->style & WS_VISIBLE) {
    ShowWindow(SW_SHOW);
    if (!child) VlActivateDialog(this);
  }
  // A handler that answers FALSE has placed the focus itself.
  if (focus)
    if (CWnd* first = GetNextDlgTabItem(nullptr)) first->SetFocus();
  return TRUE;
}

INT_PTR CDialog::DoModal() {
  return RunModal(VlFindDialogTemplate(m_nIDTemplate));
}

// Blocks until the dialog ends and returns the EndDialog result, or -1 when it could not be
// created or its window went away without EndDialog.
INT_PTR CDialog::RunModal(const VlDialogTemplate* t) {
  CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  // Moves up to the top-level window: disabling just an inner window would leave the rest of the
  // owner usable.
  if (owner) owner = owner->GetTopLevelParent() ? owner->GetTopLevelParent() : owner;
  m_modal = true;
  m_ended = false;
  m_result = -1;
  if (!CreateFromTemplate(t, owner, FALSE)) {
    m_modal = false;
    return -1;
  }
  // Remembered so that an owner that was already disabled, for example by another modal dialog, is
  // not enabled at the end.
  const bool ownerWasEnabled = owner && owner->GetSafeHwnd() && owner->IsWindowEnabled();
  if (ownerWasEnabled) owner->EnableWindow(FALSE);

  const BOOL focus = static_cast<BOOL>(SendMessage(WM_INITDIALOG, 0, 0));
  // EndDialog may be called during WM_INITDIALOG; the dialog is then never shown and the loop
  // never starts.
  if (GetSafeHwnd() && !m_ended) {
    CenterWindow(owner);
    ShowWindow(SW_SHOW);
    VlActivateDialog(this);
    if (focus)
      if (CWnd* first = GetNextDlgTabItem(nullptr)) first->SetFocus();
    // The hook is copied, so it may replace itself while running. It may also end the dialog,
    // which is why the state is tested again before the loop.
    if (VlDialogHook hook = Hook()) hook(*this);
    if (GetSafeHwnd() && !m_ended) RunModalLoop();
  }
  // Enabled before the dialog is hidden, because a disabled window could not take the activation
  // back.
  if (ownerWasEnabled && owner->GetSafeHwnd()) owner->EnableWindow(TRUE);
  const INT_PTR result = m_result;
  if (GetSafeHwnd()) {
    ShowWindow(SW_HIDE);
    DestroyWindow();
  }
  m_modal = false;
  return result;
}

// Does not destroy the window. A modal dialog leaves its loop and RunModal destroys it; a modeless
// one is only hidden and lives until DestroyWindow. The result is stored first, so it holds even
// without a window.
void CDialog::EndDialog(int nResult) {
  m_result = nResult;
  m_ended = true;
  if (!GetSafeHwnd()) return;
  if (m_modal)
    EndModalLoop(nResult);
  else
    ShowWindow(SW_HIDE);
}

// TRUE asks the creator to focus the first tab item; an override that sets the focus itself
// returns FALSE.
BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

// Only CUserException, the sign of a failed exchange, is caught; other exceptions pass through.
// Values stored before the failure keep their new contents.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const CUserException&) {
    return FALSE;
  }
  return TRUE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // A handler in a derived map may take it; else OnInitDialog.
      LRESULT result = 0;
      if (OnWndMsg(message, wParam, lParam, &result)) return result;
      return OnInitDialog();
    }
    case WM_CLOSE:
      // Closing goes the way of the Cancel button, so a derived class's IDCANCEL handler sees it
      // too.
      SendCommand(IDCANCEL, BN_CLICKED, nullptr);
      return 0;
    case DM_GETDEFID:
      return MAKELONG(static_cast<WORD>(m_defId), static_cast<WORD>(DC_HASDEFID));
    case DM_SETDEFID:
      SetDefID(static_cast<UINT>(wParam));
      return TRUE;
    case WM_NEXTDLGCTL:
      // With lParam set, wParam is the handle of the control to focus; otherwise a nonzero wParam
      // means backwards.
      if (lParam)
        GotoDlgCtrl(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
      else if (wParam)
        PrevDlgCtrl();
      else
        NextDlgCtrl();
      return 0;
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  return CWnd::OnCommand(wParam, lParam);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Passes 0 as the character, so only Tab, Enter, Escape and the arrows are handled here and no
// mnemonic is tried. The high bit of GetKeyState tells that Shift is down.
BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN)) {
    const BOOL shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const BOOL alt = pMsg->message == WM_SYSKEYDOWN;
    if (HandleDialogKey(CWnd::FromHandle(pMsg->hwnd), static_cast<int>(pMsg->wParam), shift, alt, 0))
      return TRUE;
  }
  return CWnd::PreTranslateMessage(pMsg);
}

std::vector<CWnd*> CDialog::GetControls() const {
  std::vector<CWnd*> out;
  for (const Control& c : m_controls)
    if (CWnd* w = CWnd::FromHandle(c.wnd)) out.push_back(w);
  return out;
}

int CDialog::IndexOf(const CWnd* wnd) const {
  for (size_t i = 0; i < m_controls.size(); ++i)
    if (wnd && m_controls[i].wnd == wnd->GetSafeHwnd()) return static_cast<int>(i);
  return -1;
}

// Merges the controls of visible child dialogs into this dialog's own order, recursively. Hidden
// pages are left out, so Tab does not enter them.
std::vector<CWnd*> CDialog::TabOrder() const {
  std::vector<CDialog*> inner;
  for (CWnd* w = GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT))
    if (auto* d = dynamic_cast<CDialog*>(w); d && d->m_child && d->IsWindowVisible()) inner.push_back(d);
  std::vector<bool> placed(inner.size(), false);
  std::vector<CWnd*> out;
  auto place = [&](size_t k) {
    placed[k] = true;
    for (CWnd* c : inner[k]->TabOrder()) out.push_back(c);
  };
  for (CWnd* c : GetControls()) {
    out.push_back(c);
    // A child dialog (a sheet's page) follows the control it lies on.
    CRect box;
    c->GetWindowRect(&box);
    for (size_t k = 0; k < inner.size(); ++k) {
      if (placed[k]) continue;
      CRect r;
      inner[k]->GetWindowRect(&r);
      CRect both;
      // The page must lie wholly on the control: a page (4,24,196,146) on a tab control
      // (0,0,200,150) intersects to itself and is placed here.
      if (both.IntersectRect(box, r) && both == r) place(k);
    }
  }
  // Pages that lie on no control come last.
  for (size_t k = 0; k < inner.size(); ++k)
    if (!placed[k]) place(k);
  return out;
}

// Answers the next visible, enabled tab stop, wrapping at the ends; null when there is none. A
// null pWndCtl starts from the first item, or the last when going backwards.
CWnd* CDialog::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
  const std::vector<CWnd*> all = TabOrder();
  const int n = static_cast<int>(all.size());
  if (n == 0) return nullptr;
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (all[static_cast<size_t>(i)] == pWndCtl) at = i;
  // The window may be an inner part of a control; the control around it then gives the position.
  if (at < 0 && pWndCtl)
    for (int i = 0; i < n; ++i)
      if (all[static_cast<size_t>(i)]->IsChild(pWndCtl)) at = i;
  auto usable = [](CWnd* w) {
    return (w->GetStyle() & WS_TABSTOP) && w->IsWindowVisible() && w->IsWindowEnabled();
  };
  // The n-th step comes back to the start, so a sole tab stop answers itself.
  for (int step = 1; step <= n; ++step) {
    int i = at < 0 ? (bPrevious ? n - step : step - 1) : (bPrevious ? at - step : at + step);
    // Keeps the index in range for negative values too: with three controls, one back from 0 is
    // -1, which becomes 2.
    i = ((i % n) + n) % n;
    CWnd* w = all[static_cast<size_t>(i)];
    if (!usable(w)) continue;
    // In a radio group, the checked button stands for the group.
    auto* owner = dynamic_cast<CDialog*>(w->GetParent());
    if (owner && IsKind(w, VlControlKind::RadioButton) && w->SendMessage(BM_GETCHECK) != BST_CHECKED) {
      CWnd* checked = nullptr;
      CWnd* g = w;
      // Walks the group from w until it finds the checked button or is back at w; with none
      // checked, w itself is the answer.
      for (int k = 0; k < n; ++k) {
        g = owner->GetNextDlgGroupItem(g, FALSE);
        if (!g || g == w) break;
        if (IsKind(g, VlControlKind::RadioButton) && g->SendMessage(BM_GETCHECK) == BST_CHECKED) {
          checked = g;
          break;
        }
      }
      if (checked) return checked;
    }
    return w;
  }
  return nullptr;
}

CWnd* CDialog::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const {
  const std::vector<CWnd*> all = GetControls();
  const int n = static_cast<int>(all.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (all[static_cast<size_t>(i)] == pWndCtl) at = i;
  // Only this dialog's own controls belong to a group here; one on a child page gives null.
  if (at < 0) return nullptr;
  // The group runs from its WS_GROUP control to the one before the next.
  int first = at;
  while (first > 0 && !(all[static_cast<size_t>(first)]->GetStyle() & WS_GROUP)) --first;
  int last = at;
  while (last + 1 < n && !(all[static_cast<size_t>(last + 1)]->GetStyle() & WS_GROUP)) ++last;
  const int size = last - first + 1;
  for (int step = 1; step <= size; ++step) {
    // Offsets count from the group's first control and wrap inside it. In a group at 2 to 4,
    // forward from 4 gives offset 3, which wraps to 0 and so control 2; backward from 2 gives -1,
    // which wraps to control 4.
    const int off = bPrevious ? (at - first - step) : (at - first + step);
    CWnd* w = all[static_cast<size_t>(first + ((off % size) + size) % size)];
    if (w->IsWindowVisible() && w->IsWindowEnabled()) return w;
  }
  return pWndCtl;
}

void CDialog::NextDlgCtrl() const {
  if (CWnd* w = const_cast<CDialog*>(this)->GetNextDlgTabItem(CWnd::GetFocus(), FALSE))
    const_cast<CDialog*>(this)->GotoDlgCtrl(w);
}

void CDialog::PrevDlgCtrl() const {
  if (CWnd* w = const_cast<CDialog*>(this)->GetNextDlgTabItem(CWnd::GetFocus(), TRUE))
    const_cast<CDialog*>(this)->GotoDlgCtrl(w);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (!pWndCtrl) return;
  pWndCtrl->SetFocus();
  // Arriving by keyboard selects an edit's whole text, so typing replaces it.
  if (IsKind(pWndCtrl, VlControlKind::Edit)) pWndCtrl->SendMessage(EM_SETSEL, 0, -1);
}

// The old default goes back to a plain push button first, so that two buttons do not show as
// default. Owner-drawn buttons keep their style, and the id is kept even when no such control
// exists.
void CDialog::SetDefID(UINT nID) {
  if (CWnd* old = GetDlgItem(static_cast<int>(m_defId)); old && IsKind(old, VlControlKind::DefPushButton))
    old->SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  m_defId = nID;
  if (CWnd* now = GetDlgItem(static_cast<int>(nID)); now && IsKind(now, VlControlKind::PushButton))
    now->SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

DWORD CDialog::GetDefID() const {
  return MAKELONG(static_cast<WORD>(m_defId), static_cast<WORD>(DC_HASDEFID));
}

CWnd* CDialog::DefaultButton() const {
  return GetDlgItem(static_cast<int>(m_defId));
}

// Without a sender the control with that id is looked up; if there is none, the command still goes
// out with a null handle. Escape thus works in a dialog without a Cancel button.
void CDialog::SendCommand(int id, UINT code, CWnd* from) {
  HWND h = from ? from->GetSafeHwnd() : nullptr;
  if (!h)
    if (CWnd* item = GetDlgItem(id)) h = item->GetSafeHwnd();
  SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)),
              reinterpret_cast<LPARAM>(h));
}

BOOL CDialog::Mnemonic(UINT ch) {
  if (ch == 0 || ch > 0xFF) return FALSE;
  const char want = VlToUpper(static_cast<char>(ch));
  const std::vector<CWnd*> all = GetControls();
  const int n = static_cast<int>(all.size());
  // -1 when the focus is not on one of these controls; the search then begins at the first.
  const int at = IndexOf(CWnd::GetFocus());
  for (int step = 1; step <= n; ++step) {
    // Starting after the focused control lets repeated presses move through controls that share a
    // letter.
    const int i = ((at + step) % n + n) % n;
    CWnd* w = all[static_cast<size_t>(i)];
    if (!w->IsWindowVisible() || !w->IsWindowEnabled()) continue;
    const VlControlKind kind = VlControlKindOf(w->GetClassName(), w->GetStyle());
    if (kind != VlControlKind::Static && kind != VlControlKind::GroupBox && !IsButtonKind(kind))
      continue;
    // Such a label shows its "&" as plain text, so it marks nothing.
    if (kind == VlControlKind::Static && (w->GetStyle() & SS_NOPREFIX)) continue;
    const char mark = MnemonicOf(w->GetWindowText());
    if (!mark || VlToUpper(mark) != want) continue;
    if (IsButtonKind(kind)) {
      w->SetFocus();
      if (auto* button = dynamic_cast<CButton*>(w)) button->Click();
      return TRUE;
    }
    // A label gives the focus to the next control that takes it.
    for (int k = 1; k < n; ++k) {
      CWnd* next = all[static_cast<size_t>((i + k) % n)];
      if ((next->GetStyle() & WS_TABSTOP) && next->IsWindowEnabled() && next->IsWindowVisible()) {
        GotoDlgCtrl(next);
        return TRUE;
      }
    }
    // The letter counts as handled even when no control could take the focus.
    return TRUE;
  }
  return FALSE;
}

// TRUE means the key is used up. ch is the typed character for mnemonics, 0 when there is none.
BOOL CDialog::HandleDialogKey(CWnd* pFocus, int vk, BOOL shift, BOOL alt, UINT ch) {
  const VlControlKind kind =
      pFocus ? VlControlKindOf(pFocus->GetClassName(), pFocus->GetStyle()) : VlControlKind::Unknown;
  const bool multiline = kind == VlControlKind::Edit && (pFocus->GetStyle() & ES_MULTILINE);
  switch (vk) {
    case VK_TAB:
      if (alt) return FALSE;
      // The outer dialog walks its pages' controls with its own.
      if (m_child && GetParent() && dynamic_cast<CDialog*>(GetParent())) return FALSE;
      // pFocus may belong to a page or be an inner window; the real focus is then looked up in the
      // merged tab order.
      if (CWnd* next = GetNextDlgTabItem(IndexOf(pFocus) >= 0 ? pFocus : CWnd::GetFocus(), shift))
        GotoDlgCtrl(next);
      return TRUE;
    case VK_RETURN: {
      // Such an edit takes Enter as a new line.
      if (multiline && (pFocus->GetStyle() & ES_WANTRETURN)) return FALSE;
      if (kind == VlControlKind::PushButton || kind == VlControlKind::DefPushButton ||
          kind == VlControlKind::OwnerDrawButton) {
        // Enter presses the focused button rather than the default one. The command goes to the
        // button's own parent, which may be a page and not this dialog.
        if (CWnd* owner = pFocus->GetParent())
          owner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(pFocus->GetDlgCtrlID()), BN_CLICKED),
                             reinterpret_cast<LPARAM>(pFocus->GetSafeHwnd()));
        return TRUE;
      }
      // Inside a child dialog (a sheet's page) the outer dialog answers.
      if (m_child) return FALSE;
      CWnd* def = DefaultButton();
      // A disabled default button uses up Enter with a beep. A missing one does not stop the
      // command: m_defId is sent anyway.
      if (def && !def->IsWindowEnabled()) {
        MessageBeep(0);
        return TRUE;
      }
      SendCommand(static_cast<int>(m_defId), BN_CLICKED, def);
      return TRUE;
    }
    case VK_ESCAPE: {
      if (m_child) return FALSE;
      CWnd* cancel = GetDlgItem(IDCANCEL);
      if (cancel && !cancel->IsWindowEnabled()) return TRUE;
      SendCommand(IDCANCEL, BN_CLICKED, cancel);
      return TRUE;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      // Edits, lists and other controls keep the arrow keys for themselves.
      if (alt || !IsButtonKind(kind)) return FALSE;
      const BOOL previous = vk == VK_LEFT || vk == VK_UP;
      // Labels and frames inside a group take no focus: step over them.
      CWnd* next = GetNextDlgGroupItem(pFocus, previous);
      // The walk stops when it is back at the start, and guard bounds it at 64 steps in any case.
      for (int guard = 0; next && next != pFocus && guard < 64; ++guard) {
        const VlControlKind k = VlControlKindOf(next->GetClassName(), next->GetStyle());
        if (k != VlControlKind::Static && k != VlControlKind::GroupBox) break;
        next = GetNextDlgGroupItem(next, previous);
      }
      if (!next || next == pFocus) return TRUE;
      next->SetFocus();
      // The check follows the focus among auto radio buttons; others only get the focus.
      if (IsKind(next, VlControlKind::RadioButton) &&
          (next->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
        if (auto* button = dynamic_cast<CButton*>(next)) button->Click();
      return TRUE;
    }
    default:
      break;
  }
  if (ch == 0) return FALSE;
  // Letters: with Alt always; without, where the focus takes no text.
  const bool takesText = kind == VlControlKind::Edit || kind == VlControlKind::ComboBox ||
                         kind == VlControlKind::ListBox || kind == VlControlKind::Registered ||
                         kind == VlControlKind::Tree || kind == VlControlKind::ListView;
  // Without Alt the letter belongs to the focused control, as typing or a search in its list.
  if (!alt && takesText) return FALSE;
  if (Mnemonic(ch)) return TRUE;
  return alt ? FALSE : FALSE;
}

// Converts in place, with the units set by CreateFromTemplate, so the dialog must have been
// created.
void CDialog::MapDialogRect(LPRECT lpRect) const {
  if (!lpRect) return;
  *lpRect = VlMapDialogRect(CRect(*lpRect), m_baseUnits);
}

void CDialog::SetDlgItemText(int nID, LPCTSTR lpszString) {
  if (CWnd* w = GetDlgItem(nID)) w->SetWindowText(lpszString);
}

int CDialog::GetDlgItemText(int nID, CString& rString) const {
  // Emptied first, so a missing control gives an empty string and length 0.
  rString.Empty();
  if (CWnd* w = GetDlgItem(nID)) rString = w->GetWindowText();
  return rString.GetLength();
}

void CDialog::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
  CString text;
  // The same bits print either way: 0xFFFFFFFF is "-1" signed and "4294967295" unsigned.
  if (bSigned)
    text.Format("%d", static_cast<int>(nValue));
  else
    text.Format("%u", nValue);
  SetDlgItemText(nID, text);
}

// Failure answers 0, so only lpTrans tells it from a real 0. A negative number comes back as its
// unsigned bits, -5 as 4294967291, for the caller to cast.
UINT CDialog::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
  CString text;
  GetDlgItemText(nID, text);
  long long v = 0;
  const BOOL ok = bSigned ? VlParseInt(text, INT32_MIN, INT32_MAX, &v) : VlParseInt(text, 0, UINT32_MAX, &v);
  if (lpTrans) *lpTrans = ok;
  return ok ? static_cast<UINT>(v) : 0;
}

void CDialog::CheckDlgButton(int nIDButton, UINT nCheck) {
  if (CWnd* w = GetDlgItem(nIDButton)) w->SendMessage(BM_SETCHECK, nCheck);
}

UINT CDialog::IsDlgButtonChecked(int nIDButton) const {
  CWnd* w = GetDlgItem(nIDButton);
  // A missing button reads as unchecked.
  return w ? static_cast<UINT>(w->SendMessage(BM_GETCHECK)) : 0;
}

// Covers every id in the range, so the group's ids should be consecutive. An nIDCheckButton
// outside the range unchecks them all.
void CDialog::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    CheckDlgButton(id, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
}

int CDialog::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    if (IsDlgButtonChecked(id) == BST_CHECKED) return id;
  return 0;
}

LRESULT CDialog::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* w = GetDlgItem(nID);
  return w ? w->SendMessage(message, wParam, lParam) : 0;
}

BOOL CDialog::SubclassItem(UINT nID, CWnd* pWnd) {
  // pWnd must not have a window yet, since one is created for it below.
  if (!pWnd || pWnd->GetSafeHwnd()) return FALSE;
  for (Control& c : m_controls) {
    CWnd* old = CWnd::FromHandle(c.wnd);
    if (!old || c.id != static_cast<int>(nID)) continue;
    CRect r;
    old->GetWindowRect(&r);
    ScreenToClient(&r);
    // Everything the new control takes over is read before the old window is destroyed.
    const CString text = old->GetWindowText();
    const DWORD style = old->GetStyle();
    const DWORD exStyle = old->GetExStyle();
    const bool focused = CWnd::GetFocus() == old;
    // The old control goes first, so that two windows never share the id. The entry then keeps
    // only the new handle: pWnd stays the caller's, who must keep it alive.
    old->DestroyWindow();
    c.own.reset();
    c.wnd = nullptr;
    BOOL made = FALSE;
    // A control class creates its window with its own class name, any other window with the
    // template's.
    if (auto* control = dynamic_cast<CVlControl*>(pWnd))
      made = control->CreateControl(text, style, r, this, nID, exStyle);
    else
      made = pWnd->CreateEx(exStyle, c.kind, text, style | WS_CHILD, r, this, nID);
    if (!made) return FALSE;
    // The entry keeps its place in m_controls, and with it its position in the tab order and
    // group.
    c.wnd = pWnd->GetSafeHwnd();
    if (focused) pWnd->SetFocus();
    return TRUE;
  }
  return FALSE;
}

// Works only for a CDialog parent; any other window, or null, answers FALSE.
BOOL VlSubclassDlgItem(CWnd* pWnd, UINT nID, CWnd* pParent) {
  auto* dialog = dynamic_cast<CDialog*>(pParent);
  return dialog ? dialog->SubclassItem(nID, pWnd) : FALSE;
}
