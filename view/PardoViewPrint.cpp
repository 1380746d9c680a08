// The editing view's printing: the job's pages, the mapping of each page,
// its header and footer, and the page drawn through OnDraw.
#include <algorithm>
#include <climits>

#include "app/services/ShellServices.h"
#include "app/settings/ColorTable.h"
#include "app/settings/Preferences.h"
#include "document/PardoDoc.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/qsgen/DesignManager.h"
#include "platform/qsdraw/ColorArray.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/WinApp.h"
#include "resources/PrintTemplates.h"
#include "resources/Resource.h"
#include "model/VlRect.h"
#include "sheet/Sheet.h"
#include "view/PardoView.h"

#include "view/PrintPreviewView.h"
#include "view/ViewFrame.h"
#include "view/VorlPrintDialog.h"

namespace {

// Font output settings of the header and footer (the GDI values).
constexpr BYTE kClipLhAngles = 0x10;
constexpr BYTE kProofQuality = 2;
constexpr BYTE kModernFamily = 48;  // FF_MODERN, default pitch
constexpr int kHeaderHeight = -55;   // sheet units: about 2.8 mm

int ClampToInt(long long value) {
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

CPrintPage* CPardoView::GetPrintPage(UINT page) const {
  if (page < 1 || page > m_printPages.size()) return nullptr;
  return m_printPages[page - 1].get();
}

void CPardoView::GetPrintPageCount(CDC* dc, int& across, int& down, CSheet* sheet) const {
  across = down = 1;
  if (sheet != nullptr) sheet->GetPrintPageCount(dc, across, down);
}

CPoint CPardoView::PrintTileOrigin(int index, int across, CSize window, CSize viewport, CSize page,
                                   CPoint corner) {
  across = std::max(across, 1);
  index = std::max(index, 0);
  const long long row = index / across;
  const long long column = index - row * across;
  // A page of a large job spans more sheet units than 32 bits hold once
  // multiplied out: every product is 64-bit.
  long long x = static_cast<long long>(corner.x) - 100;
  if (viewport.cx != 0)
    x += static_cast<long long>(window.cx) * page.cx * column / viewport.cx;
  long long y = 150 - static_cast<long long>(corner.y);
  if (viewport.cy != 0) y += static_cast<long long>(page.cy) * window.cy * row / viewport.cy;
  return CPoint(ClampToInt(x), ClampToInt(y));
}

void CPardoView::SetPrintPageOrigin(CDC* dc, CPrintInfo* info) {
  if (dc == nullptr || info == nullptr) return;
  const CPrintPage* page = GetPrintPage(info->m_nCurPage);
  if (page == nullptr || page->m_pSheet == nullptr) return;
  int across = 1, down = 1;
  GetPrintPageCount(dc, across, down, page->m_pSheet);
  const CVlRect& frame = page->m_pSheet->GetFrameRect();
  const CSize size(dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
  dc->SetWindowOrg(PrintTileOrigin(page->m_nIndex, across, dc->GetWindowExt(),
                                   dc->GetViewportExt(), size, CPoint(frame.MinX(), frame.MinY())));
}

void CPardoView::PreparePrinterDC(CDC* dc, CPrintInfo* info) {
  if (info != nullptr) m_nPrintPage = static_cast<int>(info->m_nCurPage);
  const CPrintPage* page = m_nPrintPage > 0 ? GetPrintPage(static_cast<UINT>(m_nPrintPage)) : nullptr;
  if (page != nullptr && page->m_pSheet != nullptr) {
    page->m_pSheet->PreparePrintDC(dc, info);
    if (!Shell().Preferences().FitThePaper) SetPrintPageOrigin(dc, info);
    return;
  }
  // A page outside the job: the plain printer mapping, nothing to draw.
  dc->SetBkMode(OPAQUE);
  dc->SetMapMode(MM_ISOTROPIC);
  dc->SetWindowExt(viewmath::kUnitsPerInch, viewmath::kUnitsPerInch);
  if (const CColorInfo* background = Shell().Colors().GetColorByID(VL_COLOR_BACKGROUND))
    dc->SetBkColor(background->GetColor());
}

bool CPardoView::BeginPrintDraw() {
  const CPrintPage* page = m_nPrintPage > 0 ? GetPrintPage(static_cast<UINT>(m_nPrintPage)) : nullptr;
  if (page == nullptr || page->m_pSheet == nullptr) return false;
  m_pSheet = page->m_pSheet;
  // The add-ins are handed their command blocks again at the next screen
  // paint.
  ViewFrame().SetAddInReload(TRUE);
  return true;
}

CString CPardoView::PrintDateText(BOOL printDate, const CTime& now) {
  if (!printDate) return CString();
  return now.Format("(%d-%b-%Y)");
}

CString CPardoView::PrintFooterText(BOOL pageNumbers, UINT page, UINT maxPage,
                                    const CString& date) {
  if (!pageNumbers) return date;
  CString footer;
  footer.Format("Page %d of %d %s", static_cast<int>(page), static_cast<int>(maxPage),
                date.GetString());
  return footer;
}

CString CPardoView::PrintHeaderText(BOOL sheetNames) const {
  CPardoDoc* doc = GetDocument();
  if (!sheetNames || doc == nullptr || m_pSheet == nullptr) return CString();
  CString header;
  header.Format("%s - %s", doc->GetTitle().GetString(), m_pSheet->GetName().GetString());
  return header;
}

void CPardoView::OnPrint(CDC* dc, CPrintInfo* info) {
  if (dc == nullptr || info == nullptr) return;
  const CPreferences& prefs = Shell().Preferences();
  const CString date = PrintDateText(prefs.PrintDate, CTime::GetCurrentTime());
  const CString footer = PrintFooterText(prefs.PrintPageNum, info->m_nCurPage, info->GetMaxPage(), date);
  // The header names the sheet of the page, which the view shows only while
  // the page draws.
  CString header;
  {
    CSheet* const shown = m_pSheet;
    if (const CPrintPage* page = GetPrintPage(info->m_nCurPage)) m_pSheet = page->m_pSheet;
    header = PrintHeaderText(prefs.PrintSheetName);
    m_pSheet = shown;
  }
  dc->SetBkMode(TRANSPARENT);
  CFont font;
  font.CreateFont(kHeaderHeight, 0, 0, 0, 400, FALSE, FALSE, FALSE, 0, 0, kClipLhAngles,
                  kProofQuality, kModernFamily, "Arial");
  CFont* previous = dc->SelectObject(&font);
  const CRect& area = info->m_rectDraw;
  const int middle = area.left + (area.right - area.left) / 2;
  dc->SetTextAlign(TA_BOTTOM | TA_CENTER);
  dc->TextOut(middle, area.bottom, footer);
  if (!header.IsEmpty()) {
    dc->SetTextAlign(TA_CENTER);
    dc->TextOut(middle, area.top, header);
  }
  dc->SelectObject(previous);
  font.DeleteObject();
  CView::OnPrint(dc, info);
}

// --- The job ---

BOOL CPardoView::OnPreparePrinting(CPrintInfo* info) {
  m_bColorPrint = 0;
  if (info == nullptr) return FALSE;
  CPreferences& prefs = Shell().Preferences();
  // The printer record seeds every job: its printer and device settings
  // become the application's, so the orientation chosen from the sheet's
  // shape reaches the paper.
  CVorlPrintDialog::SelectRecordPrinter(AfxGetApp(), prefs.PrinterSettings);
  // The program's dialog takes the print information's place, with the
  // range and printer blocks the framework's one held.
  auto dialog = std::make_unique<CVorlPrintDialog>(FALSE, CVorlPrintDialog::kPrintFlags);
  if (CPrintDialog* own = info->m_pPD) {
    const PRINTDLG before = own->m_pd;
    dialog->m_pd.hDevMode = before.hDevMode;
    dialog->m_pd.hDevNames = before.hDevNames;
    dialog->m_pd.nFromPage = before.nFromPage;
    dialog->m_pd.nToPage = before.nToPage;
    dialog->m_pd.nMinPage = before.nMinPage;
    dialog->m_pd.nMaxPage = before.nMaxPage;
    own->m_pd.hDevMode = nullptr;
    own->m_pd.hDevNames = nullptr;
    delete own;
  }
  info->m_pPD = dialog.release();
  const BOOL prepared = DoPreparePrinting(info);
  if (!prepared) return FALSE;
  if (!info->m_bPreview)
    CVorlPrintDialog::TakeIntoRecord(*info->m_pPD, prefs.PrinterSettings);
  if (!prefs.BlackAndWhite) m_bColorPrint = 1;
  BuildPrintPages(info);
  return prepared;
}

BOOL CPardoView::BuildPrintPages(CPrintInfo* info) {
  if (info == nullptr || info->m_pPD == nullptr) return FALSE;
  CPrintDialog& dialog = *info->m_pPD;
  // An information context of the chosen printer answers the page size
  // and resolution; the job's own DC stays the framework's.
  CDC dc;
  if (!dc.CreateIC(dialog.GetDriverName(), dialog.GetDeviceName(), dialog.GetPortName(),
                   dialog.GetDevMode()))
    return FALSE;
  dc.m_bPrinting = TRUE;
  CPardoDoc* doc = GetDocument();
  if (doc != nullptr) {
    doc->BuildPrintPages(&dc, info, m_printPages, Shell().Preferences().AllSheets ? nullptr : m_pSheet);
  } else {
    m_printPages.clear();
  }
  info->SetMaxPage(static_cast<UINT>(m_printPages.size()));
  return TRUE;
}

void CPardoView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CPardoView::OnEndPrinting(CDC*, CPrintInfo*) {
  if (CDocument* document = GetDocument()) {
    CDesignManager manager(document->GetPathName());
    manager.AddLogEntry(CDesignManager::kPrinted);
  }
}

// --- Preview ---

void CPardoView::OnFilePrintPreview() {
  VlRegisterPrintTemplates();
  auto state = std::make_unique<CPrintPreviewState>();
  if (DoPrintPreview(IDD_PREVIEW_TOOLBAR, this, RUNTIME_CLASS(CPrintPreviewView), state.get())) {
    state.release();  // the preview window deletes it when it closes
    return;
  }
  CString text;
  text.LoadString(IDS_PREVIEW_FAILED);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}
