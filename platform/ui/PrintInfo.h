// What a view's print run knows: the page range, the page being printed
// and where on it to draw, whether it is a preview. The print dialog and
// the printer device come with the printing layer.
#pragma once

#include <algorithm>

#include "platform/mfc/Geometry.h"
#include "platform/mfc/String.h"

class CPrintDialog;

struct CPrintInfo {
  CPrintDialog* m_pPD = nullptr;
  BOOL m_bDirect = FALSE;     // print without asking
  BOOL m_bPreview = FALSE;    // drawing for the preview
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 1;
  LPVOID m_lpUserData = nullptr;
  CRect m_rectDraw;  // the printable area of the page, logical units
  CString m_strPageDesc;

  void SetMinPage(UINT nMinPage) { m_nMinPage = nMinPage; }
  void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
  UINT GetMinPage() const { return m_nMinPage; }
  UINT GetMaxPage() const { return m_nMaxPage; }
  // The pages asked for, within the document's range.
  UINT GetFromPage() const { return std::max(m_nFromPage, m_nMinPage); }
  UINT GetToPage() const { return std::min(m_nToPage, m_nMaxPage); }
  void SetPageRange(UINT from, UINT to) {
    m_nFromPage = from;
    m_nToPage = to;
  }

 private:
  UINT m_nMinPage = 1;
  UINT m_nMaxPage = 0xFFFF;
  UINT m_nFromPage = 1;
  UINT m_nToPage = 0xFFFF;
};
