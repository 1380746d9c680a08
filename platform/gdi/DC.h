// A GDI-style device context drawing into a raster image.
//
// As in the framework, a CDC carries two device handles: the output device
// (m_hDC), which is drawn on, and the attribute device (m_hAttribDC), which
// answers every query: text is measured and the raster operation, mapping and
// colours are read there. State changes go to both. Normally both are the
// same device; print preview and recording give them different ones.
//
// Conventions kept from GDI (GM_COMPATIBLE):
// - Logical to device: Dx = (Lx - WOx) * VEx / WEx + VOx, rounded half away
//   from zero; device to logical the inverse, rounded the same way.
// - MM_ISOTROPIC: after every change of an extent the viewport extent is
//   shrunk on the axis with the larger scale so that both scales are equal;
//   the signs of the extents are kept. Switching to MM_ISOTROPIC or
//   MM_ANISOTROPIC keeps the current extents; MM_TEXT resets them to 1:1.
// - Rectangle, Ellipse, Pie, Chord and FillRect exclude the right and bottom
//   edge in device space (after normalising the mapped rectangle); lines
//   exclude their last point.
// - Pen widths are logical and mapped by the x scale; 0 is one pixel. Dashed
//   and dotted styles apply only to pens one device pixel wide; wider pens
//   draw solid, with round caps and joins.
// - Every raster operation (R2_*) is applied per pixel to pen and brush
//   pixels: each pixel of a figure is combined once, with the pen colour
//   where the outline covers it, else with the brush colour. Text, SetPixel
//   and FillRect copy (GDI ignores the raster operation for them).
// - Nothing is antialiased.
// - Arcs run counterclockwise as seen on the device by default
//   (AD_COUNTERCLOCKWISE), from the start radial to the end radial.
// - Text: the font's escapement turns the baseline in logical space the way
//   GDI does in MM_TEXT: the baseline runs along (cos e, -sin e) in logical
//   units. So 900 reads bottom to top in MM_TEXT, and under a mapping with
//   y growing upwards 2700 reads bottom to top. Glyphs stay upright and
//   unmirrored in their own frame; TA_* flags refer to that frame.
//   GetTextExtent answers the unturned extent in logical units.
#pragma once

#include <memory>
#include <vector>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

struct VlGdiDeviceDeleter {
  void operator()(VlGdiDevice* device) const;
};
using VlGdiDevicePtr = std::unique_ptr<VlGdiDevice, VlGdiDeviceDeleter>;

struct DOCINFO;

// The pixels per inch of measuring devices, so that text boxes are the same
// with and without a window.
constexpr int VL_MEASURE_DPI = 96;

class CDC : public CObject {
  DECLARE_DYNAMIC(CDC)
 public:
  CDC();
  ~CDC() override;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
  BOOL m_bPrinting = FALSE;

  HDC GetSafeHdc() const { return m_hDC; }
  // Both handles become hdc (not owned). FALSE when already attached.
  BOOL Attach(HDC hdc);
  HDC Detach();
  virtual void SetAttribDC(HDC hdc);
  virtual void SetOutputDC(HDC hdc);
  virtual void ReleaseAttribDC();
  virtual void ReleaseOutputDC();
  BOOL DeleteDC();
  BOOL IsPrinting() const { return m_bPrinting; }

  // Makes this DC a measuring device: no window and no pixels, a notional
  // 1920 x 1080 surface at dpi pixels per inch, MM_TEXT. Drawing is accepted
  // and discarded; text is measured with real font metrics.
  BOOL CreateMeasuringDC(int dpi = VL_MEASURE_DPI);
  // An image device of the same resolution as pDC (a measuring one without
  // pDC), 1 x 1 pixel until a size is given with SetSurfaceSize.
  BOOL CreateCompatibleDC(CDC* pDC);
  // Gives an image device of this DC a new blank (white) surface.
  BOOL SetSurfaceSize(int width, int height);

  // Printer DCs (see Printer.h). lpszDriverName is ignored; lpszDeviceName
  // names a printer of VlPrinters(); lpszOutput is the PDF printer's file;
  // lpInitData a DEVMODE or null for the defaults. An information context
  // (CreateIC) answers queries and takes no jobs. FALSE for an unknown
  // printer.
  BOOL CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput,
                const void* lpInitData);
  BOOL CreateIC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput,
                const void* lpInitData);
  // A job: StartDoc, then StartPage ... EndPage per page, then EndDoc (the
  // output is complete) or AbortDoc (nothing is output; a PDF file that
  // existed before is left as it was). Answers > 0, or SP_ERROR with the
  // cause in VlLastPrintError().
  int StartDoc(const DOCINFO* lpDocInfo);
  int StartDoc(LPCTSTR lpszDocName);
  int StartPage();
  int EndPage();
  int EndDoc();
  int AbortDoc();

  // Saved states are numbered from 1; RestoreDC(-1) restores the last one,
  // RestoreDC(n > 0) state n, dropping later ones. 0 / FALSE on failure.
  virtual int SaveDC();
  virtual BOOL RestoreDC(int savedDC);

  int GetDeviceCaps(int index) const;

  // Mapping.
  int GetMapMode() const;
  virtual int SetMapMode(int mapMode);
  CPoint GetViewportOrg() const;
  virtual CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
  virtual CPoint OffsetViewportOrg(int width, int height);
  CSize GetViewportExt() const;
  virtual CSize SetViewportExt(int cx, int cy);
  CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
  virtual CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
  CPoint GetWindowOrg() const;
  virtual CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
  virtual CPoint OffsetWindowOrg(int width, int height);
  CSize GetWindowExt() const;
  virtual CSize SetWindowExt(int cx, int cy);
  CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
  virtual CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);

  void DPtoLP(LPPOINT points, int count = 1) const;
  void DPtoLP(LPRECT rect) const;
  // Sizes convert by the scale only (no origins); signs follow the extents.
  void DPtoLP(LPSIZE size) const;
  void LPtoDP(LPPOINT points, int count = 1) const;
  void LPtoDP(LPRECT rect) const;
  void LPtoDP(LPSIZE size) const;
  // HIMETRIC (0.01 mm) sizes to and from device or logical units.
  void DPtoHIMETRIC(LPSIZE size) const;
  void HIMETRICtoDP(LPSIZE size) const;
  void LPtoHIMETRIC(LPSIZE size) const;
  void HIMETRICtoLP(LPSIZE size) const;

  // Objects. Each answers the previously selected object; null pointers
  // select nothing and answer null.
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  virtual CFont* SelectObject(CFont* font);
  CGdiObject* SelectObject(CGdiObject* object);
  // Only into a DC with pixels of its own (CreateCompatibleDC, CMemoryDC):
  // the bitmap becomes its surface, at the bitmap's size. Answers the bitmap
  // that was the surface before, null when it was the DC's own (or the DC
  // takes no bitmap, as a window's or a recording DC).
  CBitmap* SelectObject(CBitmap* bitmap);
  virtual CGdiObject* SelectStockObject(int index);
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;
  CFont* GetCurrentFont() const;

  // Colours and modes.
  COLORREF GetTextColor() const;
  virtual COLORREF SetTextColor(COLORREF color);
  COLORREF GetBkColor() const;
  virtual COLORREF SetBkColor(COLORREF color);
  int GetBkMode() const;
  int SetBkMode(int mode);
  int GetROP2() const;
  // 0 (and no change) for a code outside R2_BLACK ... R2_WHITE.
  int SetROP2(int drawMode);
  UINT GetTextAlign() const;
  UINT SetTextAlign(UINT flags);
  int GetPolyFillMode() const;
  int SetPolyFillMode(int mode);
  int GetArcDirection() const;
  int SetArcDirection(int direction);

  // Clipping, in logical units. GetClipBox answers the clip bounds (the
  // surface without a clip region) mapped corner by corner, so under a
  // y-up mapping top > bottom.
  virtual int GetClipBox(LPRECT rect) const;
  virtual int IntersectClipRect(int x1, int y1, int x2, int y2);
  int IntersectClipRect(LPCRECT rect);
  virtual int ExcludeClipRect(int x1, int y1, int x2, int y2);
  int ExcludeClipRect(LPCRECT rect);
  // A region in device units; null removes the clip region.
  virtual int SelectClipRgn(CRgn* region);
  BOOL PtVisible(int x, int y) const;
  BOOL PtVisible(POINT point) const { return PtVisible(point.x, point.y); }
  BOOL RectVisible(LPCRECT rect) const;

  // Lines and figures (logical units).
  CPoint GetCurrentPosition() const;
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
  BOOL Polyline(const POINT* points, int count);
  BOOL Polygon(const POINT* points, int count);
  BOOL Rectangle(int x1, int y1, int x2, int y2);
  BOOL Rectangle(LPCRECT rect);
  BOOL Ellipse(int x1, int y1, int x2, int y2);
  BOOL Ellipse(LPCRECT rect);
  BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  BOOL Arc(LPCRECT rect, POINT start, POINT end);
  BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  BOOL Pie(LPCRECT rect, POINT start, POINT end);
  BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  BOOL Chord(LPCRECT rect, POINT start, POINT end);
  void FillRect(LPCRECT rect, CBrush* brush);
  // As the framework: sets the background colour to color, then fills.
  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void FrameRect(LPCRECT rect, CBrush* brush);
  // Copies the source DC's pixels at (xSrc, ySrc) onto width x height at
  // (x, y), both in their DC's logical units; StretchBlt scales (nearest
  // pixel). rop: SRCCOPY, SRCINVERT (XOR) or DSTINVERT (source ignored).
  // FALSE without pixels on either side or for another rop.
  BOOL BitBlt(int x, int y, int width, int height, CDC* pSrcDC, int xSrc, int ySrc, DWORD rop);
  BOOL StretchBlt(int x, int y, int width, int height, CDC* pSrcDC, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, DWORD rop);
  void InvertRect(LPCRECT rect);
  // XOR of a dotted frame: drawing it twice removes it.
  void DrawFocusRect(LPCRECT rect);
  // The colour actually set, CLR_INVALID outside the surface or clip.
  COLORREF SetPixel(int x, int y, COLORREF color);
  COLORREF SetPixel(POINT point, COLORREF color) { return SetPixel(point.x, point.y, color); }
  BOOL SetPixelV(int x, int y, COLORREF color);
  COLORREF GetPixel(int x, int y) const;
  COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }

  // Text (the text is Windows-1252).
  virtual BOOL TextOut(int x, int y, const char* text, int count);
  BOOL TextOut(int x, int y, const CString& text);
  virtual BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const char* text, UINT count,
                          const int* dx);
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, const int* dx);
  // Lines end at line breaks ("\r\n", "\n" or "\r"; DT_SINGLELINE draws
  // them as blanks instead); DT_WORDBREAK wraps each line to the
  // rectangle's width at blanks, inside a word only when the word alone is
  // wider. DT_CENTER / DT_RIGHT place each line; DT_VCENTER / DT_BOTTOM
  // only apply to DT_SINGLELINE. DT_CALCRECT draws nothing and sets the
  // rectangle's right and bottom to the box of the lines. Answers the
  // height of the lines.
  virtual int DrawText(const CString& text, LPRECT rect, UINT format);
  CSize GetTextExtent(const char* text, int count) const;
  CSize GetTextExtent(const CString& text) const;
  CSize GetOutputTextExtent(const CString& text) const;
  BOOL GetTextMetrics(LPTEXTMETRIC metrics) const;
  BOOL GetOutputTextMetrics(LPTEXTMETRIC metrics) const;
  // The face the current font resolved to on this system.
  int GetTextFace(CString& faceName) const;

  // Writes the output device's pixels as a PNG file; FALSE when the output
  // device has no pixels or the file cannot be written.
  BOOL SaveImagePng(const CString& path) const;

 protected:
  // Takes ownership of a device made by this library; it is deleted with
  // this DC or by DeleteDC.
  void Own(VlGdiDevicePtr device);

 private:
  std::vector<VlGdiDevicePtr> m_owned;
};

// A DC for measuring text without a window.
class CMeasureDC : public CDC {
 public:
  explicit CMeasureDC(int dpi = VL_MEASURE_DPI) { CreateMeasuringDC(dpi); }
};
