// What a view's print run knows: the page range, the page being printed
// and where on it to draw, whether it is a preview. The print dialog it
// holds asks for the printer and the range.
#pragma once

#include "platform/mfc/Geometry.h"
#include "platform/mfc/String.h"

class CPrintDialog;

struct CPrintInfo {
  // Makes the print dialog (print, not setup; all pages, copies from the
  // DEVMODE, no selection).
  CPrintInfo();
  // Deletes m_pPD.
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  // The run's print dialog, owned: a view may delete it and put a dialog of
  // its own class in its place in OnPreparePrinting.
  CPrintDialog* m_pPD = nullptr;
  BOOL m_bDirect = FALSE;   // print without asking
  BOOL m_bPreview = FALSE;  // drawing for the preview
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 1;  // 1 or 2 pages side by side
  LPVOID m_lpUserData = nullptr;
  CRect m_rectDraw;  // the printable area of the page, logical units
  CString m_strPageDesc;

  // The page range lives in the dialog's PRINTDLG (nMinPage, nMaxPage);
  // without a dialog these keep it here.
  void SetMinPage(UINT nMinPage);
  void SetMaxPage(UINT nMaxPage);
  UINT GetMinPage() const;
  UINT GetMaxPage() const;
  // The pages asked for, within the document's range: the dialog's page
  // range when it asked for one, else all pages.
  UINT GetFromPage() const;
  UINT GetToPage() const;
  void SetPageRange(UINT from, UINT to);

 private:
  UINT m_nMinPage = 1;
  UINT m_nMaxPage = 0xFFFF;
  UINT m_nFromPage = 1;
  UINT m_nToPage = 0xFFFF;
};
