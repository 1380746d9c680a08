/*
 * Creates pens, brushes, fonts and regions as wrappers around shared VlGdiHandle data. A creation
 * call fills a new handle and passes it to Adopt, which releases the former one; when the input is
 * refused, the wrapper keeps what it had. A raw handle is a plain pointer to that data, and the
 * owner field in it leads FromHandle back to the wrapper. Stock objects come from one table built
 * on first use, and a stockIndex of 0 or more keeps Adopt and DeleteObject from changing their
 * owner.
 */
#include "platform/gdi/GdiObject.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiDevice.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

std::shared_ptr<VlGdiHandle> NewHandle(UINT type) {
  auto h = std::make_shared<VlGdiHandle>();
  h->type = type;
  return h;
}

bool ValidPenStyle(int style) {
  constexpr int known = PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK | PS_TYPE_MASK;
  // A value can fit its mask and still lie beyond the last defined style, so each bit group is
  // also compared with its own maximum.
  return (style & ~known) == 0 && (style & PS_STYLE_MASK) <= PS_ALTERNATE &&
         (style & PS_ENDCAP_MASK) <= PS_ENDCAP_FLAT && (style & PS_JOIN_MASK) <= PS_JOIN_MITER &&
         (style & PS_TYPE_MASK) <= PS_GEOMETRIC;
}

LOGFONT StockLogFont(int index) {
  LOGFONT lf{};
  lf.lfWeight = FW_NORMAL;
  const bool fixed =
      index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == SYSTEM_FIXED_FONT;
  // ResolveFont takes a positive height as ascent plus descent and a negative one as the em size,
  // so 16 is a cell of 16 units and -13 an em of 13.
  lf.lfHeight = index == SYSTEM_FONT || index == SYSTEM_FIXED_FONT ? 16 : -13;
  lf.lfWeight = index == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
  lf.lfPitchAndFamily = fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS;
  const char* face = fixed ? "Courier New" : (index == SYSTEM_FONT ? "System" : "Arial");
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

}  // namespace

// The stock wrappers live for the whole process, like GDI's stock objects.
struct VlGdiStock {
  CGdiObject* objects[DEFAULT_GUI_FONT + 1] = {};
  std::shared_ptr<VlGdiHandle> handles[DEFAULT_GUI_FONT + 1];
  VlGdiStock() {
    const COLORREF greys[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                              RGB(64, 64, 64), RGB(0, 0, 0)};
    for (int i = WHITE_BRUSH; i <= NULL_BRUSH; ++i) {
      auto h = NewHandle(OBJ_BRUSH);
      h->brush.lbStyle = i == NULL_BRUSH ? BS_NULL : BS_SOLID;
      // greys has five entries indexed by stock number, so NULL_BRUSH must not reach it.
      h->brush.lbColor = i == NULL_BRUSH ? 0 : greys[i];
      handles[i] = h;
      objects[i] = new CBrush;
    }
    for (int i = WHITE_PEN; i <= NULL_PEN; ++i) {
      auto h = NewHandle(OBJ_PEN);
      h->pen.lopnStyle = i == NULL_PEN ? PS_NULL : PS_SOLID;
      h->pen.lopnColor = i == WHITE_PEN ? RGB(255, 255, 255) : RGB(0, 0, 0);
      handles[i] = h;
      objects[i] = new CPen;
    }
    for (int i = OEM_FIXED_FONT; i <= DEFAULT_GUI_FONT; ++i) {
      // Slot 15 stays null, so CreateStockObject(15) returns FALSE.
      if (i == 15) continue;
      auto h = NewHandle(OBJ_FONT);
      h->font = StockLogFont(i);
      handles[i] = h;
      objects[i] = new CFont;
    }
    for (int i = 0; i <= DEFAULT_GUI_FONT; ++i) {
      if (!handles[i]) continue;
      handles[i]->stockIndex = i;
      handles[i]->owner = objects[i];
      objects[i]->m_handle = handles[i];
    }
  }
};

namespace {
// The constructors of the stock wrappers must not ask for a stock object, as that would re-enter
// this initialisation.
VlGdiStock& Stock() {
  // Never destroyed: device contexts may refer to stock objects up to exit.
  static VlGdiStock* table = new VlGdiStock;
  return *table;
}
}  // namespace

namespace vlgdi {
std::shared_ptr<VlGdiHandle> StockHandle(int index) {
  if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
  return Stock().handles[index];
}
}  // namespace vlgdi

HGDIOBJ GetStockObject(int index) {
  // The table keeps its own reference, so the pointer stays valid after this temporary shared_ptr
  // is gone.
  return vlgdi::StockHandle(index).get();
}

CGdiObject::CGdiObject() = default;

// Only this wrapper's reference is dropped. A device state that still holds the shared pointer
// keeps the data alive.
CGdiObject::~CGdiObject() {
  DeleteObject();
}

// The old handle is released first so that it stops naming this wrapper as owner. A stock handle
// keeps its table wrapper, so FromHandle returns that one and not this.
void CGdiObject::Adopt(std::shared_ptr<VlGdiHandle> handle) {
  DeleteObject();
  m_handle = std::move(handle);
  if (m_handle && m_handle->stockIndex < 0) m_handle->owner = this;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_handle) return FALSE;
  // Another wrapper may have adopted the same handle since, and its claim must stay.
  if (m_handle->owner == this && m_handle->stockIndex < 0) m_handle->owner = nullptr;
  m_handle.reset();
  return TRUE;
}

BOOL CGdiObject::CreateStockObject(int index) {
  auto h = vlgdi::StockHandle(index);
  if (!h) return FALSE;
  Adopt(std::move(h));
  return TRUE;
}

// Copies the whole description or nothing: a count below the structure's size gives 0, a larger
// one still copies just the structure.
int CGdiObject::GetObject(int count, void* buffer) const {
  if (!m_handle || buffer == nullptr) return 0;
  const void* src = nullptr;
  int size = 0;
  // Declared outside the switch because src may point to it until the memcpy.
  BITMAP bitmap{};
  switch (m_handle->type) {
    case OBJ_BITMAP:
      if (!m_handle->bitmap) return 0;
      bitmap.bmWidth = m_handle->bitmap->width();
      bitmap.bmHeight = m_handle->bitmap->height();
      bitmap.bmWidthBytes = bitmap.bmWidth * 4;
      bitmap.bmPlanes = 1;
      bitmap.bmBitsPixel = 32;
      src = &bitmap, size = sizeof(BITMAP);
      break;
    case OBJ_PEN:
      src = &m_handle->pen, size = sizeof(LOGPEN);
      break;
    case OBJ_BRUSH:
      src = &m_handle->brush, size = sizeof(LOGBRUSH);
      break;
    case OBJ_FONT:
      src = &m_handle->font, size = sizeof(LOGFONT);
      break;
    case OBJ_REGION:
      src = static_cast<const RECT*>(&m_handle->region), size = sizeof(RECT);
      break;
    default:
      return 0;
  }
  if (count < size) return 0;
  std::memcpy(buffer, src, size);
  return size;
}

UINT CGdiObject::GetObjectType() const {
  return m_handle ? m_handle->type : 0;
}

// The handle is dereferenced, so its data must still exist; the result is null once the owning
// wrapper has let go.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) {
  return handle != nullptr ? handle->owner : nullptr;
}

// Pens.

CPen::CPen() = default;
CPen::CPen(int penStyle, int width, COLORREF color) {
  CreatePen(penStyle, width, color);
}

BOOL CPen::CreatePen(int penStyle, int width, COLORREF color) {
  if (!ValidPenStyle(penStyle)) return FALSE;
  auto h = NewHandle(OBJ_PEN);
  h->pen.lopnStyle = static_cast<UINT>(penStyle);
  h->pen.lopnWidth.x = std::max(0, width);
  h->pen.lopnColor = color & 0xFFFFFF;
  Adopt(std::move(h));
  return TRUE;
}

// Reduces a brush-based pen to a plain one: a solid brush passes on its colour, and the two
// unnamed style arguments have no effect.
BOOL CPen::CreatePen(int penStyle, int width, const LOGBRUSH* brush, int, const DWORD*) {
  if (brush == nullptr) return FALSE;
  // Only solid and hollow brushes are supported for pens.
  if (brush->lbStyle == BS_NULL) return CreatePen(PS_NULL, width, COLORREF{0});
  return CreatePen(penStyle, width, brush->lbColor);
}

BOOL CPen::CreatePenIndirect(const LOGPEN* logPen) {
  if (logPen == nullptr) return FALSE;
  return CreatePen(static_cast<int>(logPen->lopnStyle), logPen->lopnWidth.x, logPen->lopnColor);
}

int CPen::GetLogPen(LOGPEN* logPen) const {
  return GetObject(sizeof(LOGPEN), logPen);
}

CPen* CPen::FromHandle(HPEN handle) {
  // The type is checked before the cast, because owner is stored as a plain CGdiObject pointer.
  // The brush, font and region versions follow the same rule.
  return handle != nullptr && handle->type == OBJ_PEN ? static_cast<CPen*>(handle->owner) : nullptr;
}

// Brushes.

CBrush::CBrush() = default;
CBrush::CBrush(COLORREF color) {
  CreateSolidBrush(color);
}
CBrush::CBrush(int hatchIndex, COLORREF color) {
  CreateHatchBrush(hatchIndex, color);
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
  LOGBRUSH lb{BS_SOLID, color, 0};
  return CreateBrushIndirect(&lb);
}

BOOL CBrush::CreateHatchBrush(int hatchIndex, COLORREF color) {
  LOGBRUSH lb{BS_HATCHED, color, hatchIndex};
  return CreateBrushIndirect(&lb);
}

// The solid and hatch creators end here, so style and hatch range are checked in one place.
// lbHatch is checked for hatched brushes only.
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* logBrush) {
  if (logBrush == nullptr) return FALSE;
  if (logBrush->lbStyle != BS_SOLID && logBrush->lbStyle != BS_NULL &&
      logBrush->lbStyle != BS_HATCHED)
    return FALSE;
  if (logBrush->lbStyle == BS_HATCHED &&
      (logBrush->lbHatch < HS_HORIZONTAL || logBrush->lbHatch > HS_DIAGCROSS))
    return FALSE;
  auto h = NewHandle(OBJ_BRUSH);
  h->brush = *logBrush;
  h->brush.lbColor &= 0xFFFFFF;
  Adopt(std::move(h));
  return TRUE;
}

int CBrush::GetLogBrush(LOGBRUSH* logBrush) const {
  return GetObject(sizeof(LOGBRUSH), logBrush);
}

CBrush* CBrush::FromHandle(HBRUSH handle) {
  return handle != nullptr && handle->type == OBJ_BRUSH ? static_cast<CBrush*>(handle->owner)
                                                        : nullptr;
}

// Fonts.

CFont::CFont() = default;

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont) {
  if (logFont == nullptr) return FALSE;
  auto h = NewHandle(OBJ_FONT);
  h->font = *logFont;
  h->font.lfFaceName[LF_FACESIZE - 1] = '\0';
  Adopt(std::move(h));
  return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                       BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                       const char* faceName) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeOut;
  lf.lfCharSet = charSet;
  lf.lfOutPrecision = outPrecision;
  lf.lfClipPrecision = clipPrecision;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitchAndFamily;
  if (faceName != nullptr) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int pointSize, const char* faceName, CDC* dc) {
  LOGFONT lf{};
  lf.lfWeight = FW_NORMAL;
  if (faceName != nullptr) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
  // As the framework: the point size in device pixels, converted to logical
  // units of dc.
  const int dpi = dc != nullptr ? dc->GetDeviceCaps(LOGPIXELSY) : VL_MEASURE_DPI;
  // pointSize is in tenths of a point: 120 at 96 dpi gives 120 * 96 / 720 = 16 pixels.
  POINT pt{0, MulDiv(pointSize, dpi, 720)};
  // DPtoLP also applies the origins, so the zero point is converted too and subtracted. With a
  // logical origin of 100 at scale 1, 116 - 100 leaves 16.
  POINT org{0, 0};
  if (dc != nullptr) {
    dc->DPtoLP(&pt);
    dc->DPtoLP(&org);
  }
  // The minus asks for an em height, and abs covers mappings where y grows upwards. A size of 0
  // stays 0, which ResolveFont turns into its 12-point default.
  lf.lfHeight = -std::abs(pt.y - org.y);
  return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* logFont) const {
  return GetObject(sizeof(LOGFONT), logFont);
}

CFont* CFont::FromHandle(HFONT handle) {
  return handle != nullptr && handle->type == OBJ_FONT ? static_cast<CFont*>(handle->owner)
                                                       : nullptr;
}

// Regions.

CRgn::CRgn() = default;

namespace {

// Corners may come in any order: (10, 10, 5, 20) becomes a region 5 wide and 10 high from (5, 10).
QRegion RectRegion(const CRect& r) {
  CRect n = r;
  n.NormalizeRect();
  return n.IsRectEmpty() ? QRegion() : QRegion(n.left, n.top, n.Width(), n.Height());
}

// QRect's right and bottom name the last pixel inside, CRect's the first one outside: 10 pixels
// from 0 give 9 + 1 = 10.
CRect BoxOf(const QRegion& area) {
  const QRect b = area.boundingRect();
  return area.isEmpty() ? CRect() : CRect(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
}

int KindOf(const QRegion& area) {
  if (area.isEmpty()) return NULLREGION;
  return area.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) {
  auto h = NewHandle(OBJ_REGION);
  h->region = CRect(x1, y1, x2, y2);
  h->region.NormalizeRect();
  h->area = RectRegion(h->region);
  Adopt(std::move(h));
  return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) {
  if (rect == nullptr) return FALSE;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// An existing handle is edited in place, so whoever shares it sees the new rectangle. Box and area
// must change together.
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) {
  if (IsEmpty()) {
    CreateRectRgn(x1, y1, x2, y2);
    return;
  }
  SharedHandle()->region = CRect(x1, y1, x2, y2);
  SharedHandle()->region.NormalizeRect();
  SharedHandle()->area = RectRegion(SharedHandle()->region);
}

// The return value tells how far to trust the box as a shape: with SIMPLEREGION it is the whole
// region, with COMPLEXREGION it only encloses it.
int CRgn::GetRgnBox(LPRECT rect) const {
  if (IsEmpty() || rect == nullptr) return RGN_ERROR;
  *rect = SharedHandle()->region;
  return KindOf(SharedHandle()->area);
}

BOOL CRgn::PtInRegion(int x, int y) const {
  return !IsEmpty() && SharedHandle()->area.contains(QPoint(x, y));
}

BOOL CRgn::RectInRegion(LPCRECT rect) const {
  if (IsEmpty() || rect == nullptr) return FALSE;
  return SharedHandle()->area.intersects(RectRegion(*rect));
}

// The areas of a and b are copied before the target is written, so the target may be either of
// them. Failures return before any change. Two regions that do not meet give NULLREGION under
// RGN_AND, not an error.
int CRgn::CombineRgn(CRgn* a, CRgn* b, int mode) {
  if (a == nullptr || a->IsEmpty()) return RGN_ERROR;
  const QRegion ra = a->SharedHandle()->area;
  QRegion rb;
  if (mode != RGN_COPY) {
    if (b == nullptr || b->IsEmpty()) return RGN_ERROR;
    rb = b->SharedHandle()->area;
  }
  QRegion out;
  switch (mode) {
    case RGN_COPY: out = ra; break;
    case RGN_AND: out = ra.intersected(rb); break;
    case RGN_OR: out = ra.united(rb); break;
    case RGN_XOR: out = ra.xored(rb); break;
    case RGN_DIFF: out = ra.subtracted(rb); break;
    default: return RGN_ERROR;
  }
  if (IsEmpty()) CreateRectRgn(0, 0, 0, 0);
  SharedHandle()->area = out;
  SharedHandle()->region = BoxOf(out);
  return KindOf(out);
}

// Together the rectangles cover the region without overlapping; two separate squares give two
// entries.
std::vector<CRect> CRgn::GetRects() const {
  std::vector<CRect> rects;
  if (IsEmpty()) return rects;
  for (const QRect& r : SharedHandle()->area)
    rects.emplace_back(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
  return rects;
}

CRgn* CRgn::FromHandle(HRGN handle) {
  return handle != nullptr && handle->type == OBJ_REGION ? static_cast<CRgn*>(handle->owner)
                                                         : nullptr;
}
