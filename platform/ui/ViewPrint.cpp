#include "platform/gdi/DC.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/View.h"

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}
void CView::OnEndPrintPreview(CDC*, CPrintInfo*, POINT, CPreviewView*) {}
BOOL CView::DoPreparePrinting(CPrintInfo*) { return FALSE; }
BOOL CView::DoPrintPreview(UINT, CView*, CRuntimeClass*, CPrintPreviewState*) { return FALSE; }
void CView::OnFilePrint() {}
void CView::OnFilePrintPreview() {}
