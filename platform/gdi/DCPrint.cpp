// Printer DCs: a device at the printer's resolution whose pages are painted
// as vectors through QPainter, on a PDF file or a system printer, or kept
// as recordings for the preview.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiDevice.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/RecordingDC.h"

namespace {

// Printer pages are drawn at this resolution (PDF and test printers).
constexpr int kPdfDpi = 600;

// Process-wide printer settings behind one mutex. Readers copy what they need under the lock and
// work on the copy, so the lock is not held while the system is asked for its printers.
struct PrinterRegistry {
  std::mutex mutex;
  std::vector<VlPrinterInfo> test;
  bool system = true;
  CString pdfPath;
};
// A function-local static is built on first use, so the setters also work when called during
// static initialisation.
PrinterRegistry& Registry() {
  static PrinterRegistry registry;
  return registry;
}

// One text per thread: a cause must be read on the thread whose call failed. Of the job calls only
// StartDoc clears it, so it means something only right after an SP_ERROR.
thread_local CString t_lastError;

// Stores the cause and answers SP_ERROR, so a failing job call can leave with a single return.
int Fail(const CString& why) {
  t_lastError = why;
  return SP_ERROR;
}

CString CannotWrite(const CString& path, const char* cause) {
  CString s;
  s.Format("The file \"%s\" cannot be written: %s.", path.GetString(), cause);
  return s;
}

// Inverse of FromQt. Printer names leave Qt through one and come back through the other, so both
// must keep using the same encoding.
QString ToQt(const CString& s) {
  return QString::fromLocal8Bit(s.GetString(), s.GetLength());
}
CString FromQt(const QString& s) {
  return CString(s.toLocal8Bit().toStdString());
}

}  // namespace

// One recorded preview page: the drawing calls, the DC state they started from and the geometry
// needed to rebuild an equal device when VlPaintPrintedPage replays them.
class VlPrintedPage {
 public:
  vlgdi::DCState initial;
  // The saved states under it, so numbered RestoreDC calls find theirs.
  std::vector<vlgdi::DCState> initialSaved;
  std::vector<GdiRecord> records;
  int dpiX = kPdfDpi;
  int dpiY = kPdfDpi;
  int width = 0;  // printable area
  int height = 0;
  // The whole sheet in device pixels. The printable area above lies inside it at (offsetX,
  // offsetY), and device point (0, 0) is the corner of the printable area, not of the sheet.
  int physicalWidth = 0;
  int physicalHeight = 0;
  int offsetX = 0;
  int offsetY = 0;
};

namespace vlgdi {

// Where a device's vector drawing goes while a page is open. The painter is borrowed, so a device
// must drop its sink before that painter is destroyed.
struct VectorSink {
  QPainter* painter = nullptr;
  QTransform transform;  // device pixels to painter coordinates
};

// The job state of one printer device, kept from job to job. A running job has either a QPdfWriter
// with its file, or a QPrinter, or in preview neither. inPage implies inDoc.
struct PrintJob {
  VlPrinterInfo info;
  // The output file named when the DC was made; StartDoc falls back to it when the DOCINFO names
  // none.
  CString port;
  DEVMODE devMode{};
  bool informationOnly = false;
  bool preview = false;

  bool inDoc = false;
  bool inPage = false;
  // Pages finished in this job. Zero tells StartPage to begin the painter, which opens the first
  // page by itself; later pages need newPage.
  int pages = 0;
  CString target;
  // The file being written until EndDoc renames it to target. Empty means there is no temporary
  // file to remove.
  CString temp;
  std::unique_ptr<QFile> file;
  std::unique_ptr<QPdfWriter> pdf;
  std::unique_ptr<QPrinter> qprinter;
  std::unique_ptr<QPainter> painter;
  VectorSink sink;
  // The DC state and saved states at StartPage, kept for preview only: a replay has to start from
  // them, not from what the page left behind.
  vlgdi::DCState pageStart;
  std::vector<vlgdi::DCState> pageStartSaved;
  // Finished preview pages, held until VlTakePrintedPages collects them or the next StartDoc
  // clears them.
  std::vector<VlPrintedPagePtr> kept;

  // Deleting a printer DC in the middle of a job therefore acts as a cancel: no half-written file
  // stays behind.
  ~PrintJob() { Discard(); }

  // The paint device of the running job; null in preview and before StartDoc has opened one.
  QPagedPaintDevice* Device() const {
    if (pdf) return pdf.get();
    return qprinter.get();
  }

  // Ends the painter and drops the output: the temporary file goes, a
  // system job is aborted.
  void Discard() {
    // The order matters: the painter must end before its paint device goes, and the PDF writer
    // must go before the file it writes to. Each step tolerates a missing object, so calling this
    // twice or without a job does no harm.
    if (painter && painter->isActive()) painter->end();
    painter.reset();
    if (qprinter) qprinter->abort();
    qprinter.reset();
    pdf.reset();
    if (file) {
      file->close();
      file.reset();
    }
    if (!temp.IsEmpty()) ::unlink(temp.GetString());
    temp.Empty();
    inDoc = inPage = false;
  }
};

namespace {

// Turns a raster operation into a plain colour, because painting vectors does not read back what
// lies underneath. Black, white and the inverted pen need only the source; the other codes paint
// like a copy. An RGB value of 0xFF0000 under R2_NOTCOPYPEN gives 0x00FFFF.
QColor Colour(COLORREF c, int rop) {
  switch (rop) {
    case R2_BLACK:
      return QColor(0, 0, 0);
    case R2_WHITE:
      return QColor(255, 255, 255);
    case R2_NOTCOPYPEN:
      return QColor(0xFF000000u | (~ToRgb(c) & 0xFFFFFF));
    default:
      return QColor(0xFF000000u | ToRgb(c));
  }
}

// Any style but BS_HATCHED gives a solid brush, BS_NULL included, so callers must sort out null
// brushes first. The gaps of a hatch stay transparent; an opaque background has to be filled
// beforehand.
QBrush BrushOf(const LOGBRUSH& lb, int rop) {
  const QColor c = Colour(lb.lbColor, rop);
  if (lb.lbStyle != BS_HATCHED) return QBrush(c);
  switch (lb.lbHatch) {
    case HS_HORIZONTAL:
      return QBrush(c, Qt::HorPattern);
    case HS_VERTICAL:
      return QBrush(c, Qt::VerPattern);
    case HS_FDIAGONAL:
      return QBrush(c, Qt::FDiagPattern);
    case HS_BDIAGONAL:
      return QBrush(c, Qt::BDiagPattern);
    case HS_CROSS:
      return QBrush(c, Qt::CrossPattern);
    default:
      return QBrush(c, Qt::DiagCrossPattern);
  }
}

// Points through pixel centres.
QPolygonF Centres(const std::vector<QPoint>& points) {
  QPolygonF poly;
  poly.reserve(static_cast<int>(points.size()));
  // Pixel (3, 4) becomes (3.5, 4.5), so a horizontal or vertical line one unit wide covers exactly
  // that row or column of pixels instead of straddling two.
  for (const QPoint& p : points) poly << QPointF(p.x() + 0.5, p.y() + 0.5);
  return poly;
}

// Sets the painter up for one figure: the sink's map and the device clip.
void Begin(QPainter& p, const VlGdiDevice& dev) {
  // Pairs with the restore at the end of each caller; without it the transform and clip would pile
  // up from figure to figure.
  p.save();
  p.setTransform(dev.vector->transform, true);
  // Set after the transform, so the clip, given in device pixels, is mapped like the drawing.
  // Intersecting keeps a clip the painter already has, such as the sheet's in VlPaintPrintedPage.
  if (dev.state.hasClip) p.setClipRegion(dev.state.clip, Qt::IntersectClip);
}

}  // namespace

// Paints a figure given in device pixels, fill first and outline on top. As the colours are
// opaque, the outline simply hides the fill below it, which matches combining each pixel once with
// the pen where the outline covers it.
void VectorFigure(VlGdiDevice& dev, const Figure& fig) {
  const int rop = dev.state.rop2;
  if (rop == R2_NOP || dev.vector->painter == nullptr) return;
  QPainter& p = *dev.vector->painter;
  Begin(p, dev);
  const LOGBRUSH& lb = dev.state.brush->brush;
  if (fig.hasFill && lb.lbStyle != BS_NULL) {
    // Only a hatch has gaps, so only it needs the background colour laid first. That colour is
    // copied whatever the raster operation is.
    if (lb.lbStyle == BS_HATCHED && dev.state.bkMode == OPAQUE && fig.fillIsRect)
      p.fillRect(QRectF(fig.fillRect.left(), fig.fillRect.top(), fig.fillRect.width(),
                        fig.fillRect.height()),
                 QBrush(Colour(dev.state.bkColor, R2_COPYPEN)));
    const QBrush brush = BrushOf(lb, rop);
    // Rectangles are filled edge to edge, not through pixel centres: left 10 and width 5 cover
    // pixels 10 to 14 and leave 15 free.
    if (fig.fillIsRect) {
      p.fillRect(QRectF(fig.fillRect.left(), fig.fillRect.top(), fig.fillRect.width(),
                        fig.fillRect.height()),
                 brush);
    } else if (!fig.fill.empty()) {
      QPainterPath path;
      // Decides what happens where a polygon crosses itself: WINDING fills the overlaps, every
      // other mode leaves doubly enclosed parts open.
      path.setFillRule(dev.state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
      path.addPolygon(Centres(fig.fill));
      path.closeSubpath();
      if (lb.lbStyle == BS_HATCHED && dev.state.bkMode == OPAQUE)
        p.fillPath(path, QBrush(Colour(dev.state.bkColor, R2_COPYPEN)));
      p.fillPath(path, brush);
    }
  }
  // In device pixels; a width of 0 means no outline is drawn.
  const int width = PenDeviceWidth(dev);
  if (width > 0) {
    const LOGPEN& lp = dev.state.pen->pen;
    QPen pen(Colour(lp.lopnColor, rop));
    pen.setWidthF(width);
    if (width == 1) {
      switch (lp.lopnStyle & PS_STYLE_MASK) {
        case PS_DASH:
          pen.setStyle(Qt::DashLine);
          break;
        case PS_DOT:
          pen.setStyle(Qt::DotLine);
          break;
        case PS_DASHDOT:
          pen.setStyle(Qt::DashDotLine);
          break;
        case PS_DASHDOTDOT:
          pen.setStyle(Qt::DashDotDotLine);
          break;
        default:
          break;
      }
      // A square cap reaches half a unit beyond the end point, so a line between the centres 0.5
      // and 5.5 covers pixels 0 to 5 whole. It also makes a single point come out as a full pixel.
      pen.setCapStyle(Qt::SquareCap);
      pen.setJoinStyle(Qt::MiterJoin);
    } else {
      pen.setCapStyle(Qt::RoundCap);
      pen.setJoinStyle(Qt::RoundJoin);
    }
    p.setPen(pen);
    // drawPolygon would otherwise fill the closed outlines with the painter's brush, over the fill
    // made above.
    p.setBrush(Qt::NoBrush);
    for (size_t i = 0; i < fig.outlines.size(); ++i) {
      const QPolygonF line = Centres(fig.outlines[i]);
      // A line without length has no direction to stroke, so one point, or two equal ones, is
      // drawn as a dot.
      if (line.size() == 1 || (line.size() == 2 && line[0] == line[1])) {
        p.drawPoint(line[0]);
      } else if (i < fig.closed.size() && fig.closed[i]) {
        p.drawPolygon(line);
      } else {
        p.drawPolyline(line);
      }
    }
  }
  p.restore();
}

// Draws text at a reference point in device pixels; clip and opaqueRect may each be null. The
// raster operation is not consulted, since text copies its colours. The clip is set before the
// background is filled, so it limits both.
void VectorText(VlGdiDevice& dev, QPoint ref, const QString& text, const QRect* clip,
                const QRect* opaqueRect) {
  if (dev.vector->painter == nullptr) return;
  QPainter& p = *dev.vector->painter;
  Begin(p, dev);
  if (clip != nullptr) p.setClipRect(*clip, Qt::IntersectClip);
  const QColor bk = Colour(dev.state.bkColor, R2_COPYPEN);
  // Filled even when the text is empty, so a call without text still paints its rectangle.
  if (opaqueRect != nullptr) p.fillRect(*opaqueRect, bk);
  if (!text.isEmpty())
    DrawAlignedText(p, dev, CurrentFont(dev), ref, text, bk, Colour(dev.state.textColor, R2_COPYPEN));
  p.restore();
}

// Fills a device rectangle with the operation the caller passes, not the one in the device state,
// so a fill that must copy can do so under any drawing mode.
void VectorFill(VlGdiDevice& dev, const QRect& box, const LOGBRUSH& brush, int rop) {
  if (dev.vector->painter == nullptr || brush.lbStyle == BS_NULL || box.isEmpty()) return;
  if (rop == R2_NOP) return;
  QPainter& p = *dev.vector->painter;
  Begin(p, dev);
  p.fillRect(QRectF(box.left(), box.top(), box.width(), box.height()), BrushOf(brush, rop));
  p.restore();
}

}  // namespace vlgdi

// --- Printers ---

std::vector<VlPrinterInfo> VlPrinters() {
  // Built anew on each call in a fixed order: system printers, test printers, then the built-in
  // PDF printer. The list is thus never empty, and some entry is always the default.
  std::vector<VlPrinterInfo> list;
  bool system;
  std::vector<VlPrinterInfo> test;
  {
    std::lock_guard<std::mutex> lock(Registry().mutex);
    system = Registry().system;
    test = Registry().test;
  }
  bool haveDefault = false;
  if (system) {
    vlgdi::EnsureGuiApplication();
    const QString def = QPrinterInfo::defaultPrinterName();
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
      const QPrinterInfo qi = QPrinterInfo::printerInfo(name);
      VlPrinterInfo info;
      info.name = FromQt(name);
      const auto modes = qi.supportedColorModes();
      // A printer that reports no colour modes at all is taken to print in colour.
      info.color = modes.isEmpty() || modes.contains(QPrinter::Color);
      info.isDefault = name == def;
      haveDefault = haveDefault || info.isDefault;
      list.push_back(info);
    }
  }
  // Test printers write PDF files and never become the default, whatever their entries say.
  for (VlPrinterInfo& t : test) {
    t.isPdf = TRUE;
    t.isDefault = FALSE;
    list.push_back(t);
  }
  VlPrinterInfo pdf;
  pdf.name = VL_PDF_PRINTER;
  pdf.color = TRUE;
  pdf.isPdf = TRUE;
  // The PDF printer is the default only when no listed system printer is.
  pdf.isDefault = !haveDefault;
  list.push_back(pdf);
  return list;
}

// The first match wins, so a system printer hides a test printer of the same name. info may be
// null and is left untouched when nothing matches.
BOOL VlFindPrinter(const CString& name, VlPrinterInfo* info) {
  for (const VlPrinterInfo& p : VlPrinters()) {
    if (p.name == name) {
      if (info) *info = p;
      return TRUE;
    }
  }
  return FALSE;
}

CString VlDefaultPrinterName() {
  for (const VlPrinterInfo& p : VlPrinters())
    if (p.isDefault) return p.name;
  return VL_PDF_PRINTER;
}

// Replaces the whole list. Printer DCs that exist already keep the entry they copied when they
// were made.
void VlSetTestPrinters(std::vector<VlPrinterInfo> printers) {
  std::lock_guard<std::mutex> lock(Registry().mutex);
  Registry().test = std::move(printers);
}

// With FALSE the system is not even asked for its printers, and the PDF printer becomes the
// default.
void VlSetSystemPrintersListed(BOOL listed) {
  std::lock_guard<std::mutex> lock(Registry().mutex);
  Registry().system = listed != FALSE;
}

// StartDoc does not read this path; it takes effect only where a caller passes it on as the
// output.
void VlSetDefaultPdfPath(const CString& path) {
  std::lock_guard<std::mutex> lock(Registry().mutex);
  Registry().pdfPath = path;
}

CString VlDefaultPdfPath() {
  std::lock_guard<std::mutex> lock(Registry().mutex);
  return Registry().pdfPath;
}

CString VlLastPrintError() {
  return t_lastError;
}

// --- Printer devices ---

namespace {

// The DEVMODE a printer DC runs with: the given fields over the defaults.
DEVMODE Settle(const DEVMODE* given, const CString& name) {
  // Starts from the printer's defaults, so fields that are not given or not handled below keep a
  // usable value.
  DEVMODE dm = VlDefaultDevMode(name.GetString());
  if (given == nullptr) return dm;
  // A DEVMODE that names no fields gives every field it has a value for.
  const DWORD fields = given->dmFields != 0 ? given->dmFields : ~DWORD{0};
  // A field is taken only if it is flagged and not zero. With dmFields = DM_ORIENTATION a dmCopies
  // of 3 is ignored; with dmFields = 0 it counts, while a dmPaperSize of 0 still leaves the
  // default paper.
  auto take = [&](DWORD flag, SHORT value, SHORT& slot) {
    if ((fields & flag) && value != 0) slot = value;
  };
  take(DM_ORIENTATION, given->dmOrientation, dm.dmOrientation);
  take(DM_PAPERSIZE, given->dmPaperSize, dm.dmPaperSize);
  take(DM_SCALE, given->dmScale, dm.dmScale);
  take(DM_COPIES, given->dmCopies, dm.dmCopies);
  take(DM_PRINTQUALITY, given->dmPrintQuality, dm.dmPrintQuality);
  take(DM_COLOR, given->dmColor, dm.dmColor);
  take(DM_DUPLEX, given->dmDuplex, dm.dmDuplex);
  take(DM_TTOPTION, given->dmTTOption, dm.dmTTOption);
  return dm;
}

// Paper sizes are in tenths of a millimetre, so 2100 becomes 210.0 mm. The size stays in portrait
// terms and the orientation turns it. ExactMatch keeps a custom size from being snapped to a
// similar standard one.
QPageLayout LayoutOf(const DEVMODE& dm) {
  const VlPaperSize paper = VlPaperSizeOf(dm.dmPaperSize);
  const QPageSize size(QSizeF(paper.width / 10.0, paper.height / 10.0), QPageSize::Millimeter,
                       QString(), QPageSize::ExactMatch);
  return QPageLayout(
      size, dm.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait,
      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Builds the device and its job from a printer name, null meaning the default printer, and answers
// null for an unknown name. No file or print job is opened here; that waits for StartDoc.
VlGdiDevicePtr MakePrinterDevice(LPCTSTR deviceName, LPCTSTR output, const void* initData,
                                 bool informationOnly, bool preview) {
  const CString name = deviceName ? CString(deviceName) : VlDefaultPrinterName();
  VlPrinterInfo info;
  if (!VlFindPrinter(name, &info)) return nullptr;
  auto job = std::make_shared<vlgdi::PrintJob>();
  job->info = info;
  job->port = output ? CString(output) : CString();
  job->devMode = Settle(static_cast<const DEVMODE*>(initData), name);
  job->informationOnly = informationOnly;
  job->preview = preview;

  int dpi = kPdfDpi;
  const VlPaperSize paper = VlPaperSizeOf(job->devMode.dmPaperSize);
  const bool landscape = job->devMode.dmOrientation == DMORIENT_LANDSCAPE;
  // An inch has 254 tenths of a millimetre: paper 2100 wide at 600 dpi gives 2100 * 600 / 254,
  // about 4961 pixels. Landscape swaps the two sides.
  int physW = vlgdi::MulDivRound(landscape ? paper.height : paper.width, dpi, 254);
  int physH = vlgdi::MulDivRound(landscape ? paper.width : paper.height, dpi, 254);
  QRect printable(0, 0, physW, physH);
  if (!info.isPdf) {
    // A system printer: its own resolution and printable area.
    vlgdi::EnsureGuiApplication();
    QPrinter probe(QPrinterInfo::printerInfo(ToQt(name)), QPrinter::HighResolution);
    QPageLayout layout = LayoutOf(job->devMode);
    // LayoutOf sets zero margins, so the printer's own are carried over before its layout is
    // replaced; otherwise the printable area would come out as the full sheet. StartDoc repeats
    // these steps so that the job matches what was measured here.
    layout.setMargins(probe.pageLayout().margins(QPageLayout::Millimeter));
    probe.setPageLayout(layout);
    dpi = probe.resolution() > 0 ? probe.resolution() : kPdfDpi;
    const QRect full = probe.pageLayout().fullRectPixels(dpi);
    printable = probe.pageLayout().paintRectPixels(dpi);
    physW = full.width();
    physH = full.height();
  }
  // The surface is only the printable area; the sheet size and the offset are stored beside it.
  VlGdiDevicePtr dev = vlgdi::MakeDevice(dpi, dpi, printable.width(), printable.height(), false, 0);
  if (!dev) return nullptr;
  dev->technology = DT_RASPRINTER;
  dev->printer = true;
  dev->physicalWidth = physW;
  dev->physicalHeight = physH;
  dev->physicalOffsetX = printable.left();
  dev->physicalOffsetY = printable.top();
  dev->numColors = info.color ? 256 : 2;
  dev->job = std::move(job);
  return dev;
}

// Looks at the output device, not the attribute device. Null for a DC without a device or with one
// that is no printer.
vlgdi::PrintJob* JobOf(const CDC& dc) {
  return dc.m_hDC != nullptr ? dc.m_hDC->job.get() : nullptr;
}

}  // namespace

VlGdiDevicePtr VlCreatePrinterDevice(LPCTSTR deviceName, LPCTSTR output, const DEVMODE* devMode,
                                     BOOL informationOnly) {
  return MakePrinterDevice(deviceName, output, devMode, informationOnly != FALSE, false);
}

// For devices not owned by a CDC: one held by a CDC is deleted by it, and would be deleted twice.
BOOL DeleteDC(VlGdiDevice* hdc) {
  if (hdc == nullptr) return FALSE;
  VlGdiDeviceDeleter()(hdc);
  return TRUE;
}

BOOL CDC::CreateDC(LPCTSTR, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData) {
  // The new device is made before the old one is dropped, so an unknown printer leaves this DC as
  // it was.
  VlGdiDevicePtr dev = MakePrinterDevice(lpszDeviceName, lpszOutput, lpInitData, false, false);
  if (!dev) return FALSE;
  DeleteDC();
  m_hDC = m_hAttribDC = dev.get();
  Own(std::move(dev));
  m_bPrinting = TRUE;
  return TRUE;
}

BOOL CDC::CreateIC(LPCTSTR, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData) {
  // Marked as information only, which makes StartDoc refuse it; m_bPrinting is not set either.
  VlGdiDevicePtr dev = MakePrinterDevice(lpszDeviceName, lpszOutput, lpInitData, true, false);
  if (!dev) return FALSE;
  DeleteDC();
  m_hDC = m_hAttribDC = dev.get();
  Own(std::move(dev));
  return TRUE;
}

BOOL VlCreatePreviewDC(CDC& dc, const CString& deviceName, const DEVMODE* devMode) {
  if (!dc.CreateDC(VL_PRINTER_DRIVER, deviceName.GetString(), nullptr, devMode)) return FALSE;
  // Must be set before StartDoc, which then opens neither file nor printer, so that StartPage
  // records instead of painting.
  dc.m_hDC->job->preview = true;
  return TRUE;
}

int CDC::StartDoc(LPCTSTR lpszDocName) {
  DOCINFO di;
  di.lpszDocName = lpszDocName;
  return StartDoc(&di);
}

int CDC::StartDoc(const DOCINFO* lpDocInfo) {
  t_lastError.Empty();
  vlgdi::PrintJob* job = JobOf(*this);
  if (job == nullptr || job->informationOnly) return Fail("The device is not a printer.");
  if (job->inDoc) return Fail("A print job is already running on this device.");
  job->pages = 0;
  // Preview pages of an earlier job that were not collected are dropped here.
  job->kept.clear();
  if (job->preview) {
    job->inDoc = true;
    return 1;
  }
  const QString title =
      lpDocInfo && lpDocInfo->lpszDocName ? QString::fromLocal8Bit(lpDocInfo->lpszDocName) : "";
  vlgdi::EnsureGuiApplication();
  if (!job->info.isPdf) {
    job->qprinter = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(ToQt(job->info.name)),
                                               QPrinter::HighResolution);
    QPrinter& pr = *job->qprinter;
    pr.setDocName(title);
    // At least one copy, even if the settings hold zero or a negative count.
    pr.setCopyCount(std::max<int>(1, job->devMode.dmCopies));
    pr.setColorMode(job->devMode.dmColor == DMCOLOR_MONOCHROME ? QPrinter::GrayScale
                                                               : QPrinter::Color);
    pr.setDuplex(job->devMode.dmDuplex == DMDUP_VERTICAL     ? QPrinter::DuplexLongSide
                 : job->devMode.dmDuplex == DMDUP_HORIZONTAL ? QPrinter::DuplexShortSide
                                                             : QPrinter::DuplexNone);
    QPageLayout layout = LayoutOf(job->devMode);
    layout.setMargins(pr.pageLayout().margins(QPageLayout::Millimeter));
    pr.setPageLayout(layout);
    job->inDoc = true;
    return 1;
  }
  // A PDF file: written beside its place under a temporary name and put in
  // place when the job ends, so a failed or cancelled job leaves a file that
  // was there as it was.
  CString target = lpDocInfo && lpDocInfo->lpszOutput && *lpDocInfo->lpszOutput
                       ? CString(lpDocInfo->lpszOutput)
                       : job->port;
  if (target.IsEmpty()) return Fail("No file is named for the PDF printer.");
  // Checked up front, as a folder in the target's place would otherwise show only at the rename,
  // after all pages were printed.
  struct stat st {};
  if (::stat(target.GetString(), &st) == 0 && S_ISDIR(st.st_mode))
    return Fail(CannotWrite(target, "it is a folder"));
  const QFileInfo fi(ToQt(target));
  const CString folder = FromQt(fi.absolutePath());
  // For out.pdf the temporary name is .out.pdf. plus six characters, in the same folder: a rename
  // replaces a file in one step only within one file system.
  CString pattern = folder + "/." + FromQt(fi.fileName()) + ".XXXXXX";
  // mkstemp writes the chosen name into its argument, so it needs a buffer of its own.
  std::string buf = pattern.GetString();
  const int fd = ::mkstemp(buf.data());
  if (fd < 0) {
    // Saved at once, because the stat below can overwrite errno.
    const int err = errno;
    if (::stat(folder.GetString(), &st) != 0)
      return Fail(CannotWrite(target, "the folder does not exist"));
    return Fail(CannotWrite(target, std::strerror(err)));
  }
  ::fchmod(fd, 0644);
  job->target = target;
  // Noted before anything else can fail, so that Discard removes the file on each error path from
  // here on.
  job->temp = CString(buf);
  job->file = std::make_unique<QFile>();
  if (!job->file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    job->Discard();
    return Fail(CannotWrite(target, "it cannot be opened"));
  }
  job->pdf = std::make_unique<QPdfWriter>(job->file.get());
  // Must equal the device's resolution, since StartPage maps device pixels to painter units one to
  // one.
  job->pdf->setResolution(m_hDC->dpiX);
  job->pdf->setPageLayout(LayoutOf(job->devMode));
  job->pdf->setTitle(title);
  job->pdf->setCreator("Vorlant");
  // Set last: a StartDoc that failed earlier leaves no job running and can be tried again.
  job->inDoc = true;
  return 1;
}

int CDC::StartPage() {
  vlgdi::PrintJob* job = JobOf(*this);
  if (job == nullptr || !job->inDoc) return Fail("No print job is running.");
  if (job->inPage) return Fail("A page is already open.");
  if (job->preview) {
    job->pageStart = m_hDC->state;
    job->pageStartSaved = m_hDC->saved;
    // Drops what was recorded earlier, so the page holds only calls made after the snapshot above.
    m_hDC->records.clear();
    m_hDC->recording = true;
    job->inPage = true;
    return 1;
  }
  // The painter begins with the first page, not in StartDoc, so EndDoc can tell a job without
  // pages by its missing painter.
  if (job->pages == 0) {
    job->painter = std::make_unique<QPainter>();
    if (!job->painter->begin(job->Device())) {
      const CString target = job->target;
      job->Discard();
      return Fail(target.IsEmpty() ? CString("The printer cannot start the job.")
                                   : CannotWrite(target, "the PDF cannot be started"));
    }
  } else if (!job->Device()->newPage()) {
    job->Discard();
    return Fail("The printer cannot start a new page.");
  }
  job->sink.painter = job->painter.get();
  job->sink.transform = QTransform();
  // From here until EndPage drawing on this device has a painter to go to.
  m_hDC->vector = &job->sink;
  job->inPage = true;
  return 1;
}

int CDC::EndPage() {
  vlgdi::PrintJob* job = JobOf(*this);
  if (job == nullptr || !job->inPage) return Fail("No page is open.");
  job->inPage = false;
  ++job->pages;
  if (job->preview) {
    auto page = std::make_shared<VlPrintedPage>();
    page->initial = job->pageStart;
    page->initialSaved = std::move(job->pageStartSaved);
    page->records = std::move(m_hDC->records);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before the next
    // page.
    m_hDC->records.clear();
    m_hDC->recording = false;
    page->dpiX = m_hDC->dpiX;
    page->dpiY = m_hDC->dpiY;
    page->width = m_hDC->width;
    page->height = m_hDC->height;
    page->physicalWidth = m_hDC->physicalWidth;
    page->physicalHeight = m_hDC->physicalHeight;
    page->offsetX = m_hDC->physicalOffsetX;
    page->offsetY = m_hDC->physicalOffsetY;
    job->kept.push_back(std::move(page));
    return 1;
  }
  m_hDC->vector = nullptr;
  return 1;
}

int CDC::EndDoc() {
  vlgdi::PrintJob* job = JobOf(*this);
  if (job == nullptr || !job->inDoc) return Fail("No print job is running.");
  if (job->inPage) EndPage();
  if (job->preview) {
    job->inDoc = false;
    return 1;
  }
  // False when no page was ever started. The output is then discarded, and an existing file stays
  // untouched.
  const bool painted = job->painter && job->painter->isActive();
  if (painted && !job->painter->end()) {
    const CString target = job->target;
    job->Discard();
    return Fail(target.IsEmpty() ? CString("The printer did not take the job.")
                                 : CannotWrite(target, "the PDF could not be finished"));
  }
  job->painter.reset();
  if (job->qprinter) {
    // Destroyed without abort, unlike in Discard, so the job goes to the printer.
    job->qprinter.reset();
    job->inDoc = false;
    return 1;
  }
  // The writer must be gone before the file is flushed and closed, as it still refers to it.
  job->pdf.reset();
  if (!painted) {
    // Nothing was printed: nothing replaces the file.
    job->Discard();
    return 1;
  }
  // The data is forced to disk before the rename; otherwise a crash could leave the target's name
  // on an incomplete file.
  const bool flushed = job->file->flush() && ::fsync(job->file->handle()) == 0;
  const int flushErr = errno;
  job->file->close();
  job->file.reset();
  if (!flushed) {
    const CString target = job->target;
    job->Discard();
    return Fail(CannotWrite(target, std::strerror(flushErr)));
  }
  if (::rename(job->temp.GetString(), job->target.GetString()) != 0) {
    const int err = errno;
    const CString target = job->target;
    job->Discard();
    return Fail(CannotWrite(target, std::strerror(err)));
  }
  // The temporary name no longer exists, so a later Discard has nothing to unlink.
  job->temp.Empty();
  job->inDoc = false;
  return 1;
}

int CDC::AbortDoc() {
  vlgdi::PrintJob* job = JobOf(*this);
  if (job == nullptr) return SP_ERROR;
  // The device lets go of the sink before Discard destroys the painter the sink points to.
  // Aborting without a running job also answers 1.
  if (m_hDC != nullptr) {
    m_hDC->vector = nullptr;
    m_hDC->recording = false;
    m_hDC->records.clear();
  }
  job->Discard();
  return 1;
}

// Hands the pages over, so a second call answers an empty list. Call it before the next StartDoc,
// which clears them.
std::vector<VlPrintedPagePtr> VlTakePrintedPages(CDC& dc) {
  vlgdi::PrintJob* job = JobOf(dc);
  if (job == nullptr) return {};
  return std::exchange(job->kept, {});
}

CSize VlPrintedPageSize(const VlPrintedPage& page) {
  return CSize(page.physicalWidth, page.physicalHeight);
}

// Replays a page onto a target with pixels, scaled to fill sheetRect, which is in the target's
// device pixels and not in logical units. Without pixels, or with an empty rectangle or sheet,
// nothing is drawn.
void VlPaintPrintedPage(CDC& target, const VlPrintedPage& page, const CRect& sheetRect) {
  VlGdiDevice* out = target.m_hDC;
  if (out == nullptr || !out->HasPixels() || sheetRect.IsRectEmpty() || page.physicalWidth <= 0 ||
      page.physicalHeight <= 0)
    return;
  QPainter p(out->image.get());
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  const QRect sheet(sheetRect.left, sheetRect.top, sheetRect.Width(), sheetRect.Height());
  p.setClipRegion(out->DrawableRegion().intersected(sheet));
  p.fillRect(sheet, Qt::white);
  const double sx = static_cast<double>(sheet.width()) / page.physicalWidth;
  const double sy = static_cast<double>(sheet.height()) / page.physicalHeight;
  QTransform t;
  // Points are scaled first and then moved, so the offset is scaled by hand. With sx = 0.1, a
  // sheet starting at 20 and offsetX = 100, device x 1000 lands at 20 + 10 + 100 = 130.
  t.translate(sheet.left() + page.offsetX * sx, sheet.top() + page.offsetY * sy);
  t.scale(sx, sy);
  VlGdiDevicePtr dev = vlgdi::MakeDevice(page.dpiX, page.dpiY, page.width, page.height, false, 0);
  if (!dev) return;
  dev->technology = DT_RASPRINTER;
  dev->printer = true;
  dev->physicalWidth = page.physicalWidth;
  dev->physicalHeight = page.physicalHeight;
  dev->physicalOffsetX = page.offsetX;
  dev->physicalOffsetY = page.offsetY;
  dev->state = page.initial;
  dev->saved = page.initialSaved;
  vlgdi::VectorSink sink;
  sink.painter = &p;
  sink.transform = t;
  dev->vector = &sink;
  CDC play;
  play.Attach(dev.get());
  play.m_bPrinting = TRUE;
  // Playing saves the target's state first, one level above the states
  // saved before the page: numbered restores of the page's own levels move
  // up by one.
  const LONG before = static_cast<LONG>(page.initialSaved.size());
  // A copy, because the numbers are changed below and the same page may be painted again.
  std::vector<GdiRecord> records = page.records;
  for (GdiRecord& r : records)
    if (r.op == "RestoreDC" && r.args.size() == 1 && r.args[0] > before) ++r.args[0];
  CRecordingDC::Play(play, records);
  play.Detach();
}
