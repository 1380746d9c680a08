// The printers a printer DC can be made for: the system's (CUPS through
// the window system's print support) and the "PDF file" printer, which is
// always there and writes each job to a PDF file. Tests add printers of
// their own and name the PDF file in advance.
#pragma once

#include <memory>
#include <vector>

#include "platform/gdi/DevMode.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/String.h"

class CDC;

// The name of the printer that writes PDF files; its port (the output of
// CreateDC) is the file's path.
constexpr const char* VL_PDF_PRINTER = "PDF file";
// The driver name a DEVNAMES block carries for every printer.
constexpr const char* VL_PRINTER_DRIVER = "winspool";

struct VlPrinterInfo {
  CString name;
  BOOL color = TRUE;       // FALSE: grey only (NUMCOLORS 2)
  BOOL isDefault = FALSE;  // the system's default printer
  BOOL isPdf = FALSE;      // writes PDF files (the PDF printer, test printers)
};

// The system's printers, test printers after them, the PDF printer last.
std::vector<VlPrinterInfo> VlPrinters();
// The printer of that name, or FALSE.
BOOL VlFindPrinter(const CString& name, VlPrinterInfo* info = nullptr);
// The system's default printer, else the PDF printer.
CString VlDefaultPrinterName();

// --- Test hooks ---
// Printers that write PDF files like the PDF printer, listed before it
// (a grey-only one for colour tests). Empty removes them.
void VlSetTestPrinters(std::vector<VlPrinterInfo> printers);
// Whether the system's printers are listed (tests turn them off so that a
// machine's printers do not change the list). On by default.
void VlSetSystemPrintersListed(BOOL listed);
// The file the print dialogs offer for the PDF printer until the user
// types another; empty for none.
void VlSetDefaultPdfPath(const CString& path);
CString VlDefaultPdfPath();

// A printer device for a DC to attach (as CreateDC, or CreateIC when
// informationOnly); null for an unknown printer. The caller owns it.
struct VlGdiDevice;
struct VlGdiDeviceDeleter;
std::unique_ptr<VlGdiDevice, VlGdiDeviceDeleter> VlCreatePrinterDevice(LPCTSTR deviceName,
                                                                       LPCTSTR output,
                                                                       const DEVMODE* devMode,
                                                                       BOOL informationOnly);

// Deletes a device made by VlCreatePrinterDevice and handed over as an
// HDC (PrintDlg's hDC). FALSE for null.
BOOL DeleteDC(VlGdiDevice* hdc);

// --- Jobs ---
struct DOCINFO {
  int cbSize = sizeof(DOCINFO);
  LPCTSTR lpszDocName = nullptr;
  LPCTSTR lpszOutput = nullptr;  // a PDF file instead of the DC's port
  LPCTSTR lpszDatatype = nullptr;
  DWORD fwType = 0;
};
using LPDOCINFO = DOCINFO*;
// StartDoc, EndDoc, StartPage and EndPage answer this (or less) on failure.
constexpr int SP_ERROR = -1;

// Why the last StartDoc, StartPage, EndPage or EndDoc of this thread
// failed, naming the file and the cause ("The file \"/x/a.pdf\" cannot be
// written: No such file or directory."); empty when it did not fail.
CString VlLastPrintError();

// --- Pages kept for showing (print preview) ---
// A printer DC made with VlCreatePreviewDC keeps each page it is given
// instead of printing it; the pages paint into any other DC at any scale.
class VlPrintedPage;
using VlPrintedPagePtr = std::shared_ptr<const VlPrintedPage>;

// Makes dc a printer DC for the printer and settings (as CreateDC) whose
// pages are kept, not printed. FALSE for an unknown printer.
BOOL VlCreatePreviewDC(CDC& dc, const CString& deviceName, const DEVMODE* devMode);
// The pages dc kept so far, first page first; and forgets them.
std::vector<VlPrintedPagePtr> VlTakePrintedPages(CDC& dc);
// Paints a kept page into target: the whole sheet (paper, not only its
// printable area) scaled into target's device rectangle sheetRect, vector
// drawing scaled, not pixels. The sheet is painted white first.
void VlPaintPrintedPage(CDC& target, const VlPrintedPage& page, const CRect& sheetRect);
// The sheet's size in the printer's device pixels.
CSize VlPrintedPageSize(const VlPrintedPage& page);
