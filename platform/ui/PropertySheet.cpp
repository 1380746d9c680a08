/*
 * Runs a set of pages as one modal dialog, with real windows or headless under a hook or a preset
 * answer. DoModal picks the start page and the way to run; both ways then go through
 * SetActivePage, Apply and Cancel, which call the pages' hooks. The state they share is m_active,
 * the index of the current page, and each page's m_activated mark, which decides who is asked on
 * OK and Cancel. Sheet and page point at each other, and whichever is destroyed first undoes the
 * link.
 */
#include "platform/ui/PropertySheet.h"

#include <algorithm>
#include <utility>

#include "platform/ui/Controls.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

namespace {

// A function-local static is built on first use, so a hook can be set even from another file's
// static initialiser.
CPropertySheet::ModalHook& Hook() {
  static CPropertySheet::ModalHook hook;
  return hook;
}

// The sheet's layout in dialog units.
constexpr int kMargin = 7;
constexpr int kTabBar = 14;
constexpr int kButtonW = 50;
constexpr int kButtonH = 14;
constexpr int kGap = 4;

}  // namespace

// --- Pages ---

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId), m_templateId(templateId) {
  if (captionId != 0) m_caption.LoadString(captionId);
}

CPropertyPage::~CPropertyPage() {
  if (m_sheet) m_sheet->RemovePage(this);
}

CString CPropertyPage::GetCaption() const {
  if ((m_psp.dwFlags & PSP_USETITLE) && m_psp.pszTitle) return CString(m_psp.pszTitle);
  if (!m_caption.IsEmpty()) return m_caption;
  if (const VlDialogTemplate* t = VlFindDialogTemplate(m_templateId)) return CString(t->caption);
  return CString();
}

void CPropertyPage::SetModified(BOOL changed) {
  m_modified = changed != FALSE;
  if (m_sheet) m_sheet->UpdateApply();
}

BOOL CPropertyPage::OnSetActive() {
  return TRUE;
}

BOOL CPropertyPage::OnKillActive() {
  // A page without a window has no controls to take back.
  return GetSafeHwnd() ? UpdateData(TRUE) : TRUE;
}

BOOL CPropertyPage::OnApply() {
  OnOK();
  SetModified(FALSE);
  return TRUE;
}

// --- Sheets ---

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : m_caption(caption), m_parent(parent), m_active(static_cast<int>(selectPage)) {
  m_pParentWnd = parent;
  m_psh.nStartPage = selectPage;
}

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : m_parent(parent), m_active(static_cast<int>(selectPage)) {
  m_pParentWnd = parent;
  m_psh.nStartPage = selectPage;
  m_caption.LoadString(captionId);
}

CPropertySheet::~CPropertySheet() {
  // The pages may outlive the sheet; with m_sheet null their destructors and SetModified no longer
  // call into it.
  for (CPropertyPage* page : m_pages) page->m_sheet = nullptr;
}

void CPropertySheet::SetModalHook(ModalHook hook) {
  Hook() = std::move(hook);
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page || GetPageIndex(page) >= 0) return;
  // A page belongs to one sheet at a time, so adding it here takes it off the other one.
  if (page->m_sheet && page->m_sheet != this) page->m_sheet->RemovePage(page);
  page->m_sheet = this;
  page->m_activated = false;
  m_pages.push_back(page);
  if (m_tab) m_tab->InsertItem(GetPageCount() - 1, page->GetCaption());
  // The first page of a running, empty sheet has no page change to activate it, so that happens
  // here. If OnSetActive refuses, the page stays out of apply and cancel.
  if (IsModal() && m_pages.size() == 1) {
    m_active = 0;
    if (!m_headless) MakePage(page);
    page->m_activated = page->OnSetActive() != FALSE;
  }
}

void CPropertySheet::RemovePage(CPropertyPage* page) {
  RemovePage(GetPageIndex(page));
}

void CPropertySheet::RemovePage(int index) {
  CPropertyPage* page = GetPage(index);
  if (!page) return;
  // Unlinked before its window goes, so a SetModified during the teardown does not reach the
  // sheet.
  page->m_sheet = nullptr;
  if (page->GetSafeHwnd()) page->DestroyWindow();
  m_pages.erase(m_pages.begin() + index);
  if (m_tab) m_tab->DeleteItem(index);
  // Keeps m_active on the same page when an earlier one goes: with 2 active, removing 0 gives 1.
  // Removing the active last page moves to the new last one, and an emptied sheet stays at 0,
  // where GetPage answers null.
  if (index < m_active || m_active >= GetPageCount()) m_active = std::max(m_active - 1, 0);
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  if (index < 0 || index >= GetPageCount()) return nullptr;
  return m_pages[static_cast<size_t>(index)];
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
  auto it = std::find(m_pages.begin(), m_pages.end(), page);
  return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CRect CPropertySheet::PageRect() const {
  if (!m_tab) return CRect();
  CRect r;
  m_tab->GetWindowRect(&r);
  ScreenToClient(&r);
  // AdjustRect with FALSE turns the tab control's whole rectangle into the area left for a page.
  m_tab->AdjustRect(FALSE, &r);
  return r;
}

BOOL CPropertySheet::MakePage(CPropertyPage* page) {
  if (page->GetSafeHwnd()) return TRUE;
  const VlDialogTemplate* t = VlFindDialogTemplate(page->m_templateId);
  VlDialogTemplate blank;
  if (!t) {
    // A page without a template still shows, empty.
    blank.id = page->m_templateId;
    blank.cx = 10;
    blank.cy = 10;
    t = &blank;
  }
  // Works on a copy, so the registered template keeps its own style and position while the page
  // becomes a child without caption, hidden until SetActivePage shows it.
  VlDialogTemplate inside = *t;
  inside.style = (inside.style & ~(WS_POPUP | WS_CAPTION | WS_VISIBLE)) | WS_CHILD | DS_CONTROL;
  inside.x = 0;
  inside.y = 0;
  if (!page->CreateFromTemplate(&inside, this, TRUE)) return FALSE;
  const CRect r = PageRect();
  page->MoveWindow(r.left, r.top, r.Width(), r.Height());
  // Sent after the move, so the page's initialisation sees its final size. The window is tested
  // again below because that code may have destroyed it.
  page->SendMessage(WM_INITDIALOG, 0, 0);
  return page->GetSafeHwnd() != nullptr;
}

BOOL CPropertySheet::SetActivePage(int index) {
  CPropertyPage* page = GetPage(index);
  if (!page) return FALSE;
  if (!IsModal()) {
    m_active = index;
    m_psh.nStartPage = static_cast<UINT>(index);
    return TRUE;
  }
  // Choosing the current page again asks nobody, unless its window has yet to be made.
  if (index == m_active && (m_headless || page->GetSafeHwnd())) return TRUE;
  CPropertyPage* old = GetActivePage();
  // The old page is asked first, then the new one is made and asked. m_active changes only at the
  // end, so a refusal at any step leaves the old page current and visible.
  if (old && old != page && !old->OnKillActive()) return FALSE;
  if (!m_headless && !MakePage(page)) return FALSE;
  if (!page->OnSetActive()) return FALSE;
  page->m_activated = true;
  if (!m_headless) {
    if (old && old != page && old->GetSafeHwnd()) old->ShowWindow(SW_HIDE);
    page->ShowWindow(SW_SHOW);
    if (m_tab) m_tab->SetCurSel(index);
  }
  m_active = index;
  return TRUE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page) {
  return SetActivePage(GetPageIndex(page));
}

void CPropertySheet::SetTitle(const char* caption, UINT) {
  m_caption = caption;
  SetWindowText(caption);
}

BOOL CPropertySheet::Apply() {
  if (CPropertyPage* active = GetActivePage(); active && !active->OnKillActive()) return FALSE;
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* page = m_pages[static_cast<size_t>(i)];
    if (!page->m_activated) continue;
    // Pages accept one by one with no way back: if 0, 1 and 2 were shown and 1 refuses, 0 has
    // already applied and 2 is not asked.
    if (!page->OnApply()) {
      if (i != m_active && !m_headless) {
        SetActivePage(i);
      } else {
        m_active = i;
      }
      return FALSE;
    }
  }
  UpdateApply();
  return TRUE;
}

BOOL CPropertySheet::Cancel() {
  // Two passes, so that a page refusing in OnQueryCancel stops the cancel before any page has
  // dropped its changes.
  for (CPropertyPage* page : m_pages) {
    if (page->m_activated && !page->OnQueryCancel()) return FALSE;
  }
  for (CPropertyPage* page : m_pages) {
    if (!page->m_activated) continue;
    page->OnCancel();
    page->OnReset();
  }
  return TRUE;
}

void CPropertySheet::UpdateApply() {
  if (!GetSafeHwnd() || m_headless) return;
  CWnd* apply = GetDlgItem(static_cast<int>(ID_APPLY_NOW));
  // Under PSH_NOAPPLYNOW the sheet has no such button.
  if (!apply) return;
  bool modified = false;
  for (CPropertyPage* page : m_pages) modified = modified || page->m_modified;
  apply->EnableWindow(modified);
}

INT_PTR CPropertySheet::RunHeadless(INT_PTR fixed) {
  // Both flags are set before any page is touched: SetActivePage then runs the full page protocol
  // for the hook, but makes no page windows.
  m_headless = true;
  m_modal = true;
  CreateHandle();
  SetWindowText(m_caption);
  if (CPropertyPage* start = GetActivePage()) start->m_activated = start->OnSetActive() != FALSE;

  INT_PTR answer = Hook() ? Hook()(*this) : fixed;
  if (answer == IDOK && !Apply()) answer = IDCANCEL;
  // The result is not used: a page refusing in OnQueryCancel misses OnCancel and OnReset, but the
  // run still ends with this answer.
  if (answer != IDOK) Cancel();

  m_modal = false;
  m_headless = false;
  DestroyHandle();
  return answer;
}

INT_PTR CPropertySheet::DoModal() {
  if (IsModal()) return -1;
  for (CPropertyPage* page : m_pages) page->m_activated = false;
  // A start page of 5 among 3 pages becomes 2. The inner max keeps the upper bound at 0 for an
  // empty sheet, since clamp needs its bounds in order.
  m_active = std::clamp(static_cast<int>(m_psh.nStartPage), 0, std::max(GetPageCount() - 1, 0));
  if (Hook() || m_answerSet) {
    const INT_PTR answer = RunHeadless(m_answer);
    // A preset answer serves one run, and is used up even when the hook answered instead.
    m_answerSet = false;
    return answer;
  }

  // The biggest page sets the page area.
  int cx = 100, cy = 60;
  for (CPropertyPage* page : m_pages)
    if (const VlDialogTemplate* t = VlFindDialogTemplate(page->m_templateId)) {
      cx = std::max(cx, t->cx);
      cy = std::max(cy, t->cy);
    }
  m_template = std::make_unique<VlDialogTemplate>();
  VlDialogTemplate& t = *m_template;
  t.caption = m_caption;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  const bool apply = !(m_psh.dwFlags & PSH_NOAPPLYNOW);
  // The buttons' row fits under the pages, however narrow they are.
  const int buttons = (apply ? 3 : 2) * kButtonW + (apply ? 2 : 1) * kGap;
  const int tabW = std::max(cx + 4, buttons);
  const int tabH = kTabBar + cy + 4;
  t.cx = kMargin + tabW + kMargin;
  t.cy = kMargin + tabH + kMargin + kButtonH + kMargin;
  const int by = kMargin + tabH + kMargin;
  // Placed from the right edge: at width 172 Apply is at 115, Cancel at 61 and OK at 7, the left
  // margin. Without Apply, Cancel takes the rightmost place.
  int bx = t.cx - kMargin - kButtonW;
  const int applyX = bx;
  if (apply) bx -= kButtonW + kGap;
  const int cancelX = bx;
  const int okX = bx - kButtonW - kGap;
  const DWORD v = WS_VISIBLE;
  t.items.push_back({"SysTabControl32", static_cast<int>(AFX_IDC_TAB_CONTROL), "", kMargin, kMargin, tabW, tabH,
                     v | WS_TABSTOP | WS_GROUP});
  t.items.push_back({"Button", IDOK, "OK", okX, by, kButtonW, kButtonH, v | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON});
  t.items.push_back({"Button", IDCANCEL, "Cancel", cancelX, by, kButtonW, kButtonH, v | WS_TABSTOP | BS_PUSHBUTTON});
  if (apply)
    t.items.push_back({"Button", static_cast<int>(ID_APPLY_NOW), "&Apply", applyX, by, kButtonW, kButtonH,
                       v | WS_TABSTOP | BS_PUSHBUTTON | WS_DISABLED});
  if (!m_pParentWnd) m_pParentWnd = m_parent;
  const INT_PTR result = RunModal(m_template.get());
  // The control goes with the sheet's window; AddPage and RemovePage test this pointer between
  // runs.
  m_tab = nullptr;
  return result;
}

BOOL CPropertySheet::OnInitDialog() {
  m_tab = dynamic_cast<CTabCtrl*>(GetDlgItem(static_cast<int>(AFX_IDC_TAB_CONTROL)));
  if (m_tab)
    for (int i = 0; i < GetPageCount(); ++i) m_tab->InsertItem(i, GetPage(i)->GetCaption());
  const int start = m_active;
  // With no active page, SetActivePage neither takes its shortcut for the current page nor asks an
  // old page to let go. If the start page refuses, the index is put back.
  m_active = -1;
  if (!SetActivePage(start) && GetPageCount() > 0) {
    m_active = start;
  }
  UpdateApply();
  // The focus goes into the start page.
  if (CPropertyPage* page = GetActivePage(); page && page->GetSafeHwnd())
    if (CWnd* first = page->GetNextDlgTabItem(nullptr)) first->SetFocus();
  // FALSE tells the dialog code that the focus is already set.
  return FALSE;
}

void CPropertySheet::OnOK() {
  if (!Apply()) return;
  EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
  if (!Cancel()) return;
  EndDialog(IDCANCEL);
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(static_cast<DWORD>(wParam)) == ID_APPLY_NOW && HIWORD(static_cast<DWORD>(wParam)) == BN_CLICKED) {
    Apply();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (hdr && m_tab && hdr->hwndFrom == m_tab->GetSafeHwnd() && hdr->code == TCN_SELCHANGE) {
    // The tab control has already moved its selection by now, while m_active still names the old
    // page.
    const int wanted = m_tab->GetCurSel();
    // A page that does not let go keeps its tab.
    if (!SetActivePage(wanted)) m_tab->SetCurSel(m_active);
    *pResult = 0;
    return TRUE;
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}
