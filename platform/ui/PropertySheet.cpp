#include "platform/mfc/PropertySheet.h"

#include <algorithm>
#include <utility>

IMPLEMENT_DYNAMIC(CPropertyPage, CWnd)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {

CPropertySheet::ModalHook& Hook() {
  static CPropertySheet::ModalHook hook;
  return hook;
}

}  // namespace

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : m_templateId(templateId) {
  if (captionId != 0) m_caption.LoadString(captionId);
}

CPropertyPage::~CPropertyPage() {
  if (m_sheet) m_sheet->RemovePage(this);
}

BOOL CPropertyPage::OnSetActive() {
  return TRUE;
}

BOOL CPropertyPage::OnKillActive() {
  return TRUE;
}

BOOL CPropertyPage::OnApply() {
  OnOK();
  SetModified(FALSE);
  return TRUE;
}

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : m_caption(caption), m_parent(parent), m_active(static_cast<int>(selectPage)) {}

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : m_parent(parent), m_active(static_cast<int>(selectPage)) {
  m_caption.LoadString(captionId);
}

CPropertySheet::~CPropertySheet() {
  for (CPropertyPage* page : m_pages) page->m_sheet = nullptr;
}

void CPropertySheet::SetModalHook(ModalHook hook) {
  Hook() = std::move(hook);
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page || GetPageIndex(page) >= 0) return;
  if (page->m_sheet && page->m_sheet != this) page->m_sheet->RemovePage(page);
  page->m_sheet = this;
  page->m_activated = false;
  m_pages.push_back(page);
  if (m_modal && m_pages.size() == 1) {
    m_active = 0;
    page->m_activated = page->OnSetActive() != FALSE;
  }
}

void CPropertySheet::RemovePage(CPropertyPage* page) {
  RemovePage(GetPageIndex(page));
}

void CPropertySheet::RemovePage(int index) {
  CPropertyPage* page = GetPage(index);
  if (!page) return;
  page->m_sheet = nullptr;
  m_pages.erase(m_pages.begin() + index);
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

BOOL CPropertySheet::SetActivePage(int index) {
  CPropertyPage* page = GetPage(index);
  if (!page) return FALSE;
  if (!m_modal) {
    m_active = index;
    return TRUE;
  }
  if (index == m_active) return TRUE;
  if (CPropertyPage* old = GetActivePage(); old && !old->OnKillActive()) return FALSE;
  if (!page->OnSetActive()) return FALSE;
  page->m_activated = true;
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
    if (!page->OnApply()) {
      m_active = i;
      return FALSE;
    }
  }
  return TRUE;
}

void CPropertySheet::Cancel() {
  for (CPropertyPage* page : m_pages) {
    if (page->m_activated && !page->OnQueryCancel()) return;
  }
  for (CPropertyPage* page : m_pages) {
    if (!page->m_activated) continue;
    page->OnCancel();
    page->OnReset();
  }
}

INT_PTR CPropertySheet::DoModal() {
  if (m_modal) return -1;
  for (CPropertyPage* page : m_pages) page->m_activated = false;
  m_active = std::clamp(m_active, 0, std::max(GetPageCount() - 1, 0));
  m_modal = true;
  CreateHandle();
  SetWindowText(m_caption);
  if (CPropertyPage* start = GetActivePage()) start->m_activated = start->OnSetActive() != FALSE;

  INT_PTR answer = Hook() ? Hook()(*this) : m_answer;
  if (answer == IDOK && !Apply()) answer = IDCANCEL;
  if (answer != IDOK) Cancel();

  m_modal = false;
  DestroyHandle();
  return answer;
}
