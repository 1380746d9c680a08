#include "platform/gdi/DC.h"
#include "platform/gdi/Printer.h"

BOOL CDC::CreateDC(LPCTSTR, LPCTSTR, LPCTSTR, const void*) { return FALSE; }
BOOL CDC::CreateIC(LPCTSTR, LPCTSTR, LPCTSTR, const void*) { return FALSE; }
int CDC::StartDoc(const DOCINFO*) { return SP_ERROR; }
int CDC::StartDoc(LPCTSTR) { return SP_ERROR; }
int CDC::StartPage() { return SP_ERROR; }
int CDC::EndPage() { return SP_ERROR; }
int CDC::EndDoc() { return SP_ERROR; }
int CDC::AbortDoc() { return SP_ERROR; }

std::vector<VlPrinterInfo> VlPrinters() { return {}; }
BOOL VlFindPrinter(const CString&, VlPrinterInfo*) { return FALSE; }
CString VlDefaultPrinterName() { return VL_PDF_PRINTER; }
void VlSetTestPrinters(std::vector<VlPrinterInfo>) {}
void VlSetSystemPrintersListed(BOOL) {}
void VlSetDefaultPdfPath(const CString&) {}
CString VlDefaultPdfPath() { return CString(); }
CString VlLastPrintError() { return CString(); }
BOOL VlCreatePreviewDC(CDC&, const CString&, const DEVMODE*) { return FALSE; }
std::vector<VlPrintedPagePtr> VlTakePrintedPages(CDC&) { return {}; }
void VlPaintPrintedPage(CDC&, const VlPrintedPage&, const CRect&) {}
CSize VlPrintedPageSize(const VlPrintedPage&) { return CSize(); }
