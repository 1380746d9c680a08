// Internal to the drawing library: the device behind a device handle and the
// shared data behind an object handle. Includes Qt, so only this library's
// sources include it.
#pragma once

#include <QFont>
#include <QImage>
#include <QRegion>
#include <QString>
#include <memory>
#include <vector>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/RecordingDC.h"

struct VlGdiHandle {
  UINT type = 0;  // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_REGION
  LOGPEN pen{};
  LOGBRUSH brush{};
  LOGFONT font{};
  CRect region;  // the box around area
  QRegion area;  // device units; regions only
  int stockIndex = -1;
  std::shared_ptr<QImage> bitmap;  // bitmaps only
  // The wrapper that made the handle; cleared when it goes.
  CGdiObject* owner = nullptr;
};

namespace vlgdi {

// Creates the process's QGuiApplication when there is none yet.
void EnsureGuiApplication();
// Sets the offscreen platform when no platform is asked for and there is no
// display to start another on.
void ChooseOffscreenWithoutDisplay();

// Windows-1252 to Qt text and back.
QString FromAnsi(const char* text, int count);

std::shared_ptr<VlGdiHandle> StockHandle(int index);

// A LOGFONT made concrete for one device scale.
struct ResolvedFont {
  QFont font;
  int emPixels = 1;
  int ascent = 0;
  int descent = 0;
  int leading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
};
// pixelsPerUnitX/Y: absolute device pixels per logical unit; dpiY for the
// default height of a font with height 0.
const ResolvedFont& ResolveFont(const LOGFONT& lf, double pixelsPerUnitX, double pixelsPerUnitY,
                                int dpiY);
QString FamilyFor(const LOGFONT& lf);

// a * b / c rounded half away from zero (0 when c is 0).
LONG MulDivRound(long long a, long long b, long long c);

// Pixel combination of a raster operation on 0xRRGGBB values.
DWORD ApplyRop2(int rop, DWORD pen, DWORD dst);

struct DCState {
  int mapMode = MM_TEXT;
  CPoint windowOrg;
  CSize windowExt{1, 1};
  CPoint viewportOrg;
  CSize viewportExt{1, 1};
  std::shared_ptr<VlGdiHandle> pen;
  std::shared_ptr<VlGdiHandle> brush;
  std::shared_ptr<VlGdiHandle> font;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  UINT textAlign = TA_LEFT | TA_TOP;
  int polyFillMode = ALTERNATE;
  int arcDirection = AD_COUNTERCLOCKWISE;
  CPoint position;
  bool hasClip = false;
  QRegion clip;  // device units
};

}  // namespace vlgdi

struct VlGdiDevice;

namespace vlgdi {

// Painting figures and text as vectors instead of pixels (printer pages):
// the painter and the map from device pixels to its coordinates.
struct VectorSink;
// A printer device's printer, settings and job.
struct PrintJob;

// A device with default state; with pixels: an own image filled with
// background. bits: the pixels of a window surface, borrowed.
VlGdiDevicePtr MakeDevice(int dpiX, int dpiY, int width, int height, bool withImage,
                          COLORREF background);
VlGdiDevicePtr MakeSurfaceDevice(DWORD* bits, int width, int height, int bytesPerLine, int dpiX,
                                 int dpiY);

// 0x00BBGGRR to 0xRRGGBB and back.
inline DWORD ToRgb(COLORREF c) {
  return (static_cast<DWORD>(GetRValue(c)) << 16) | (static_cast<DWORD>(GetGValue(c)) << 8) |
         GetBValue(c);
}
inline COLORREF FromRgb(DWORD p) {
  return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}

// A figure in device pixels: outlines run through pixel centres; the fill
// covers the pixels whose centres lie inside the fill polygon.
struct Figure {
  std::vector<std::vector<QPoint>> outlines;
  std::vector<bool> closed;
  // Open polylines leave out their last point, as GDI lines do.
  bool hasFill = false;
  std::vector<QPoint> fill;
  // Rectangles are filled exactly: these pixels, right and bottom excluded.
  bool fillIsRect = false;
  QRect fillRect;
};
// Draws the figure with the device's pen, brush, raster operation and clip.
void DrawFigure(VlGdiDevice& dev, const Figure& figure);
// Device width of the current pen; 0 for a null pen.
int PenDeviceWidth(const VlGdiDevice& dev);

// Points of an elliptic arc through pixel centres of the device box
// (right and bottom excluded), from the start radial to the end radial in the
// device's arc direction; start == end gives the whole ellipse.
std::vector<QPoint> ArcPoints(const QRect& box, QPoint start, QPoint end, bool counterclockwise,
                              bool full);

// Text at a device point with the device's font, colours, alignment and clip.
// clip: an extra device clip rectangle or null; opaqueRect: filled with the
// background colour first, or null.
void PaintText(VlGdiDevice& dev, QPoint ref, const QString& text, const QRect* clip,
               const QRect* opaqueRect);
const ResolvedFont& CurrentFont(const VlGdiDevice& dev);

// The vector forms of DrawFigure, PaintText and rectangle fills, for a
// device with a vector sink. Raster operations other than the copy modes
// draw as R2_COPYPEN.
void VectorFigure(VlGdiDevice& dev, const Figure& figure);
void VectorText(VlGdiDevice& dev, QPoint ref, const QString& text, const QRect* clip,
                const QRect* opaqueRect);
void VectorFill(VlGdiDevice& dev, const QRect& box, const LOGBRUSH& brush, int rop);
// Counterclockwise screen angle of the current font's baseline, degrees.
double TextAngle(const VlGdiDevice& dev);
// Text at ref in the device's alignment and escapement: the background box
// when the mode is opaque, then the text in colour.
void DrawAlignedText(QPainter& p, const VlGdiDevice& dev, const ResolvedFont& rf, QPoint ref,
                     const QString& text, const QColor& background, const QColor& colour);

}  // namespace vlgdi

struct VlGdiDevice {
  int dpiX = VL_MEASURE_DPI;
  int dpiY = VL_MEASURE_DPI;
  int width = 1920;  // notional for devices without pixels
  int height = 1080;
  int technology = DT_RASDISPLAY;
  // Pixels: owned, or borrowed from a window surface; null for measuring and
  // recording devices.
  std::unique_ptr<QImage> image;
  bool recording = false;
  std::vector<GdiRecord> records;
  // Printers: the paper in device pixels, the printable area's offset on
  // it (width x height is the printable area), NUMCOLORS.
  bool printer = false;
  int physicalWidth = 0;
  int physicalHeight = 0;
  int physicalOffsetX = 0;
  int physicalOffsetY = 0;
  int numColors = -1;
  vlgdi::VectorSink* vector = nullptr;  // set while a printer page is open
  std::shared_ptr<vlgdi::PrintJob> job;
  // The bitmap that is the surface; its picture gets the surface's pixels
  // back when another is selected or the device goes.
  std::shared_ptr<VlGdiHandle> surfaceBitmap;
  void ReturnSurface();
  vlgdi::DCState state;
  std::vector<vlgdi::DCState> saved;

  bool HasPixels() const { return image != nullptr && !image->isNull(); }
  void SetSize(int w, int h);
  // The device area that may be drawn on: surface ∩ clip region.
  QRegion DrawableRegion() const;
  void Record(const char* op, std::initializer_list<LONG> args, const char* text = nullptr,
              int textLength = -1);
  void RecordPoints(const char* op, const POINT* points, int count);

  // Mapping.
  LONG XLPtoDP(LONG x) const;
  LONG YLPtoDP(LONG y) const;
  LONG XDPtoLP(LONG x) const;
  LONG YDPtoLP(LONG y) const;
  double ScaleX() const;  // signed device pixels per logical unit
  double ScaleY() const;
  void FixIsotropic();
  void SetFixedMapping(int mode);
};
