// The view's print run and the start of its preview.
#include <algorithm>

#include "platform/gdi/DC.h"
#include "platform/gdi/Printer.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr int IDC_PRINTING_TEXT = 100;

const VlDialogTemplate& CancelBoxTemplate() {
  // Built on the first call and kept for the run, so the address handed to CreateFromTemplate
  // stays valid as long as a box uses it.
  static const VlDialogTemplate t = [] {
    VlDialogTemplate d;
    d.id = 0x7703;
    d.caption = "Printing";
    d.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    d.cx = 180;
    d.cy = 60;
    // clang-format off
    d.items = {
        {"Static", IDC_PRINTING_TEXT, "", 7, 7, 166, 24, WS_VISIBLE | SS_CENTER},
        {"Button", IDCANCEL, "Cancel", 65, 38, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    };
    // clang-format on
    return d;
  }();
  return t;
}

// The box that shows which page prints and takes Cancel.
class CPrintingBox : public CDialog {
 public:
  BOOL Open(CWnd* owner) { return CreateFromTemplate(&CancelBoxTemplate(), owner, FALSE); }
  // Sets the flag and leaves the window open; the page loop in OnFilePrint reads it after pumping
  // messages and takes the box down itself.
  void OnCancel() override { cancelled = true; }
  void OnOK() override {}
  // The box is a local of OnFilePrint, so the window's end must not delete the object.
  void PostNcDestroy() override {}
  bool cancelled = false;
};

// Set while the page loop of OnFilePrint runs and null otherwise. It points at a local, so it has
// to be cleared before that local goes out of scope.
CPrintingBox* g_printingBox = nullptr;

}  // namespace

CDialog* VlCurrentPrintCancelBox() {
  return g_printingBox;
}

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) {
  return DoPreparePrinting(pInfo);
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrint(CDC* pDC, CPrintInfo*) {
  OnDraw(pDC);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

// Leaves a printer DC in pInfo->m_pPD->m_pd.hDC on TRUE. FALSE makes OnFilePrint return before
// OnBeginPrinting, so a cancelled dialog prints nothing and shows no error.
BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  if (pInfo == nullptr || pInfo->m_pPD == nullptr) return FALSE;
  CPrintDialog* pd = pInfo->m_pPD;
  CWinApp* app = AfxGetApp();
  if (pInfo->m_bPreview || pInfo->m_bDirect) {
    // The current printer, without asking.
    if (app != nullptr) {
      if (!app->GetPrinterDeviceDefaults(&pd->m_pd)) return FALSE;
    } else if (!pd->GetDefaults()) {
      return FALSE;
    }
  } else {
    // The dialog's page fields are 16 bits wide, so larger numbers are capped instead of cut: a
    // last page of 70000 becomes 65535, not 4464.
    pd->m_pd.nFromPage = static_cast<WORD>(std::min<UINT>(pInfo->GetMinPage(), 0xFFFF));
    pd->m_pd.nToPage = static_cast<WORD>(std::min<UINT>(pInfo->GetMaxPage(), 0xFFFF));
    const INT_PTR answer = app != nullptr ? app->DoPrintDialog(pd) : pd->DoModal();
    if (answer != IDOK) return FALSE;
  }
  // A DC already in the structure is used as it is; one is made here only when that field is still
  // empty.
  if (pd->m_pd.hDC == nullptr && pd->CreatePrinterDC() == nullptr) return FALSE;
  return TRUE;
}

void CView::OnFilePrint() {
  CPrintInfo info;
  const MSG* msg = CWnd::GetCurrentMessage();
  // The command ID in the message being handled is what tells direct printing from printing with
  // the dialog, since the handler takes no argument.
  if (msg != nullptr && msg->message == WM_COMMAND &&
      LOWORD(static_cast<DWORD>(msg->wParam)) == ID_FILE_PRINT_DIRECT)
    info.m_bDirect = TRUE;
  if (!OnPreparePrinting(&info)) return;
  CDC dcPrint;
  if (info.m_pPD->m_pd.hDC == nullptr || !dcPrint.Attach(info.m_pPD->m_pd.hDC)) return;
  dcPrint.m_bPrinting = TRUE;
  OnBeginPrinting(&dcPrint, &info);

  CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
  DOCINFO di;
  di.lpszDocName = title.GetString();
  CString failure;
  bool cancelled = false;
  if (dcPrint.StartDoc(&di) <= 0) {
    failure = VlLastPrintError();
  } else {
    // The windows take no input while the job runs (the box pumps
    // messages between pages), so nothing closes the view under it; the
    // box stays a window of its own that takes Cancel.
    CWinApp* app = AfxGetApp();
    // This comes before the box opens because it disables the windows visible at that moment; a
    // box opened earlier would be disabled too and could not take Cancel.
    if (app != nullptr) app->EnableModeless(FALSE);
    CPrintingBox box;
    box.Open(nullptr);
    box.ShowWindow(SW_SHOW);
    g_printingBox = &box;
    const UINT from = info.GetFromPage();
    const UINT to = info.GetToPage();
    for (info.m_nCurPage = from; info.m_nCurPage <= to; ++info.m_nCurPage) {
      OnPrepareDC(&dcPrint, &info);
      // Asked after OnPrepareDC, which may end the job early. With the base version and an unknown
      // length (a maximum of 0xFFFF), page 1 passes and page 2 stops here.
      if (!info.m_bContinuePrinting) break;
      CString text;
      text.Format("Printing page %u of \"%s\"", info.m_nCurPage, title.GetString());
      box.SetDlgItemText(IDC_PRINTING_TEXT, text);
      AfxPumpWaitingMessages();
      if (box.cancelled) {
        cancelled = true;
        break;
      }
      // Set anew for each page, and after OnPrepareDC, because DPtoLP converts the device size
      // with the mapping that call has chosen.
      info.m_rectDraw.SetRect(0, 0, dcPrint.GetDeviceCaps(HORZRES), dcPrint.GetDeviceCaps(VERTRES));
      dcPrint.DPtoLP(&info.m_rectDraw);
      if (dcPrint.StartPage() <= 0) {
        failure = VlLastPrintError();
        break;
      }
      OnPrint(&dcPrint, &info);
      if (dcPrint.EndPage() <= 0) {
        failure = VlLastPrintError();
        break;
      }
      AfxPumpWaitingMessages();
      // Looked at again after the page, so that Cancel during the last page still leads to
      // AbortDoc instead of EndDoc.
      if (box.cancelled) {
        cancelled = true;
        break;
      }
      // Incrementing the highest UINT would wrap to 0 and, with the same value as the last page,
      // the loop would never end.
      if (info.m_nCurPage == 0xFFFFFFFFu) break;
    }
    g_printingBox = nullptr;
    box.DestroyWindow();
    if (app != nullptr) app->EnableModeless(TRUE);
    if (cancelled || !failure.IsEmpty()) {
      dcPrint.AbortDoc();
    } else if (dcPrint.EndDoc() <= 0) {
      failure = VlLastPrintError();
    }
  }
  // Reached after a failed StartDoc and a cancelled job as well, so whatever OnBeginPrinting set
  // up gets its matching call.
  OnEndPrinting(&dcPrint, &info);
  // Lets go of the handle before dcPrint is destroyed; the print dialog's structure still holds
  // it.
  dcPrint.Detach();
  if (!failure.IsEmpty()) AfxMessageBox(failure, MB_OK | MB_ICONEXCLAMATION);
}

void CView::OnFilePrintPreview() {
  auto* state = new CPrintPreviewState;
  if (!DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, this, RUNTIME_CLASS(CPreviewView), state)) {
    // The state is freed here only when the preview did not start; after a success it must outlive
    // this call.
    delete state;
    CString text;
    if (!text.LoadString(AFX_IDP_FAILED_TO_CREATE)) text = "The print preview could not start.";
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  }
}
