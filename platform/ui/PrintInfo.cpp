/*
 * Holds a print run's page limits and asked-for pages twice: in its own UINT fields and in the
 * PRINTDLG of the dialog it owns. Setters write both, capping the dialog's copy at 0xFFFF; the
 * getters read the dialog while m_pPD is set, but its from and to only under PD_PAGENUMS.
 */
#include "platform/ui/PrintInfo.h"

#include <algorithm>

#include "platform/ui/PrintDialog.h"

CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)) {
  SetMinPage(1);
  SetMaxPage(0xFFFF);
  m_pPD->m_pd.nFromPage = 1;
  m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() {
  delete m_pPD;
}

void CPrintInfo::SetMinPage(UINT nMinPage) {
  m_nMinPage = nMinPage;
  if (m_pPD) m_pPD->m_pd.nMinPage = static_cast<WORD>(std::min<UINT>(nMinPage, 0xFFFF));
}

void CPrintInfo::SetMaxPage(UINT nMaxPage) {
  m_nMaxPage = nMaxPage;
  if (m_pPD) m_pPD->m_pd.nMaxPage = static_cast<WORD>(std::min<UINT>(nMaxPage, 0xFFFF));
}

UINT CPrintInfo::GetMinPage() const {
  return m_pPD ? m_pPD->m_pd.nMinPage : m_nMinPage;
}

UINT CPrintInfo::GetMaxPage() const {
  return m_pPD ? m_pPD->m_pd.nMaxPage : m_nMaxPage;
}

UINT CPrintInfo::GetFromPage() const {
  UINT from = m_nFromPage;
  // With m_nFromPage 1, a minimum of 3 and no PD_PAGENUMS, the answer is 3.
  if (m_pPD && m_pPD->PrintRange()) from = m_pPD->m_pd.nFromPage;
  return std::max(from, GetMinPage());
}

UINT CPrintInfo::GetToPage() const {
  UINT to = m_nToPage;
  if (m_pPD && m_pPD->PrintRange()) to = m_pPD->m_pd.nToPage;
  return std::min(to, GetMaxPage());
}

void CPrintInfo::SetPageRange(UINT from, UINT to) {
  m_nFromPage = from;
  m_nToPage = to;
  if (m_pPD) {
    m_pPD->m_pd.nFromPage = static_cast<WORD>(std::min<UINT>(from, 0xFFFF));
    m_pPD->m_pd.nToPage = static_cast<WORD>(std::min<UINT>(to, 0xFFFF));
  }
}
