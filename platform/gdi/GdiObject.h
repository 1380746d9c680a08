// Pens, brushes, fonts and rectangular regions in the framework's model.
//
// A GDI object wraps a shared handle. A device context that has the object
// selected holds the handle too, so destroying the wrapper while it is still
// selected leaves the device drawing with it (as GDI does) instead of
// dangling; the handle goes with its last holder.
#pragma once

#include <vector>

#include <memory>

#include "platform/gdi/GdiTypes.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

class CDC;

// GetObjectType answers.
constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_REGION = 8;
constexpr UINT OBJ_FONT = 6;
constexpr UINT OBJ_BITMAP = 7;

// The handle of a stock object; never deleted.
HGDIOBJ GetStockObject(int index);

class CGdiObject : public CObject {
  DECLARE_DYNAMIC(CGdiObject)
 public:
  CGdiObject();
  ~CGdiObject() override;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ GetSafeHandle() const { return m_handle.get(); }
  operator HGDIOBJ() const { return m_handle.get(); }
  BOOL IsEmpty() const { return m_handle == nullptr; }

  // Drops this wrapper's hold on the handle; FALSE when there was none.
  BOOL DeleteObject();
  // Makes this wrapper refer to stock object index; FALSE for an unknown one.
  BOOL CreateStockObject(int index);
  // Copies the LOGPEN, LOGBRUSH, LOGFONT or BITMAP (or region box as a RECT) into
  // buffer; the number of bytes copied, 0 when empty or count is too small.
  int GetObject(int count, void* buffer) const;
  // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_REGION, OBJ_BITMAP; 0 when empty.
  UINT GetObjectType() const;

  // The wrapper that made the handle, or the stock wrapper; null when the
  // wrapper is gone or the handle is null.
  static CGdiObject* FromHandle(HGDIOBJ handle);

  // For the library's own use: the shared handle.
  const std::shared_ptr<VlGdiHandle>& SharedHandle() const { return m_handle; }

 protected:
  void Adopt(std::shared_ptr<VlGdiHandle> handle);

 private:
  friend struct VlGdiStock;
  std::shared_ptr<VlGdiHandle> m_handle;
};

class CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)
 public:
  CPen();
  // As CreatePen; an invalid style leaves the pen empty.
  CPen(int penStyle, int width, COLORREF color);
  // style: PS_SOLID ... PS_INSIDEFRAME, optionally or'ed with PS_GEOMETRIC and
  // cap/join flags. width in logical units, 0 meaning one device pixel.
  // A negative width counts as 0. FALSE for an unknown style.
  BOOL CreatePen(int penStyle, int width, COLORREF color);
  BOOL CreatePen(int penStyle, int width, const LOGBRUSH* brush, int styleCount = 0,
                 const DWORD* styles = nullptr);
  BOOL CreatePenIndirect(const LOGPEN* logPen);
  int GetLogPen(LOGPEN* logPen) const;
  static CPen* FromHandle(HPEN handle);
};

class CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)
 public:
  CBrush();
  explicit CBrush(COLORREF color);
  CBrush(int hatchIndex, COLORREF color);
  BOOL CreateSolidBrush(COLORREF color);
  BOOL CreateHatchBrush(int hatchIndex, COLORREF color);
  // BS_SOLID, BS_NULL (BS_HOLLOW) and BS_HATCHED; FALSE for another style.
  BOOL CreateBrushIndirect(const LOGBRUSH* logBrush);
  int GetLogBrush(LOGBRUSH* logBrush) const;
  static CBrush* FromHandle(HBRUSH handle);
};

class CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)
 public:
  CFont();
  // The LOGFONT is kept as given and read back unchanged by GetLogFont; the
  // face name is cut to 31 characters. Height in logical units of the device
  // the font is used on: > 0 the cell height, < 0 the character (em) height,
  // 0 a default size. Escapement in tenths of a degree.
  BOOL CreateFontIndirect(const LOGFONT* logFont);
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                  BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, const char* faceName);
  // pointSize in tenths of a point, for dc (or 96 pixels per inch without).
  BOOL CreatePointFont(int pointSize, const char* faceName, CDC* dc = nullptr);
  int GetLogFont(LOGFONT* logFont) const;
  static CFont* FromHandle(HFONT handle);
};

// A picture of 32-bit pixels. Selected into an image DC (CreateCompatibleDC)
// it becomes the DC's surface: what is drawn there lands in the bitmap, and
// the DC's pixels can be copied elsewhere with BitBlt / StretchBlt.
class CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)
 public:
  CBitmap();
  // bits: width * height words 0xFFRRGGBB, top row first, or null for
  // white. Only 32 bits per pixel in one plane; FALSE otherwise or for a
  // size that is not positive or too large.
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
  // A white bitmap of the size, for drawing into.
  BOOL CreateCompatibleBitmap(CDC* pDC, int width, int height);
  // The picture of the image table with this id, drawn at its own size.
  // FALSE (and the bitmap unchanged) for an id not in the table or a
  // picture that cannot be read.
  BOOL LoadBitmap(UINT nIDResource);
  // Sizes: width, height, bytes per line, 1 plane, 32 bits per pixel; the
  // bits pointer stays null. 0 when empty.
  int GetBitmap(BITMAP* pBitMap) const;
  CSize GetBitmapDimension() const;
  // Copies up to count bytes of the pixels (words as CreateBitmap takes
  // them, top row first); the number of bytes copied.
  DWORD GetBitmapBits(DWORD count, void* bits) const;
  // The pixel at x, y (top row 0); CLR_INVALID outside or when empty.
  COLORREF GetPixel(int x, int y) const;
  static CBitmap* FromHandle(HBITMAP handle);
};

// Where LoadBitmap finds its pictures: the window layer installs a loader
// reading its image table (width * height words 0xFFRRGGBB, top row
// first); without one LoadBitmap fails.
using VlPictureLoader = bool (*)(UINT id, std::vector<DWORD>& bits, int& width, int& height);
void VlSetPictureLoader(VlPictureLoader loader);

// A region in device units: any union of rectangles, as clip and update
// regions are.
class CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)
 public:
  CRgn();
  BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
  BOOL CreateRectRgnIndirect(LPCRECT rect);
  void SetRectRgn(int x1, int y1, int x2, int y2);
  // The box around the region: NULLREGION, SIMPLEREGION (one rectangle) or
  // COMPLEXREGION; RGN_ERROR without a region.
  int GetRgnBox(LPRECT rect) const;
  BOOL PtInRegion(int x, int y) const;
  BOOL RectInRegion(LPCRECT rect) const;
  // This region becomes a combined with b (RGN_AND, RGN_OR, RGN_XOR,
  // RGN_DIFF; RGN_COPY takes a). Answers the kind of the result, RGN_ERROR
  // for a missing operand or an unknown mode.
  int CombineRgn(CRgn* a, CRgn* b, int mode);
  // The disjoint rectangles the region is made of, top to bottom, left to
  // right; empty for an empty region.
  std::vector<CRect> GetRects() const;
  static CRgn* FromHandle(HRGN handle);
};
