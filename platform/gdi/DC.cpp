/*
 * Implements the device context on top of VlGdiDevice. Drawing goes to the output device m_hDC,
 * queries go to the attribute device m_hAttribDC, and state changes go to both. A typical drawing
 * call records its logical arguments, maps them to device pixels and passes a figure, a fill or a
 * text on to be painted. Devices handed to Own belong to the CDC until DeleteDC or its
 * destruction, while attached ones are just pointed to. Clips are held in device pixels, other
 * coordinates in the state in logical units.
 */
#include "platform/gdi/DC.h"

#include <QFontMetrics>
#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/gdi/GdiDevice.h"

IMPLEMENT_DYNAMIC(CDC, CObject)

using vlgdi::DCState;

namespace {

// The device that answers queries.
const VlGdiDevice* Attr(const CDC& dc) {
  // The output device answers when no attribute device is set. The result is null when there is
  // neither, so callers test it.
  return dc.m_hAttribDC ? dc.m_hAttribDC : dc.m_hDC;
}

// Applies f to the output device and, when different, the attribute device;
// answers f's result on the attribute device (as the framework does).
template <class F>
auto Both(CDC& dc, F&& f) -> decltype(f(*dc.m_hDC)) {
  using R = decltype(f(*dc.m_hDC));
  // With no device at all the answer is this zero value. When both pointers name one device, f
  // runs once; a second run would make SaveDC push the state twice or give a setter its new value
  // as the old one.
  R result{};
  if (dc.m_hDC != nullptr && dc.m_hDC != dc.m_hAttribDC) result = f(*dc.m_hDC);
  if (dc.m_hAttribDC != nullptr) result = f(*dc.m_hAttribDC);
  return result;
}

QPoint ToDevice(const VlGdiDevice& d, LONG x, LONG y) {
  return QPoint(d.XLPtoDP(x), d.YLPtoDP(y));
}

// The mapped rectangle, normalised; right and bottom stay exclusive.
QRect DeviceBox(const VlGdiDevice& d, int x1, int y1, int x2, int y2) {
  CRect r(d.XLPtoDP(x1), d.YLPtoDP(y1), d.XLPtoDP(x2), d.YLPtoDP(y2));
  r.NormalizeRect();
  // QRect takes inclusive corners, hence the - 1: edges 10 and 20 give pixels 10 to 19. Equal
  // edges give a right side left of the left one, which isEmpty reports as empty.
  return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// Figures drawn with an inside-frame pen wider than a pixel keep the pen
// inside the box.
QRect InsideFrame(const VlGdiDevice& d, QRect box) {
  const int w = vlgdi::PenDeviceWidth(d);
  if ((d.state.pen->pen.lopnStyle & PS_STYLE_MASK) != PS_INSIDEFRAME || w <= 1) return box;
  // Half the pen width moves each side inward: with a 5 pixel pen a box from 0 to 19 becomes 2 to
  // 17.
  const int in = w / 2;
  return box.adjusted(in, in, -in, -in);
}

std::shared_ptr<VlGdiHandle> HandleOf(CGdiObject* o) {
  return o ? o->SharedHandle() : nullptr;
}

template <class T>
T* Wrapper(const std::shared_ptr<VlGdiHandle>& h) {
  // The cast is unchecked, so T must fit the slot the handle comes from. A handle whose wrapper is
  // gone answers null here, without the stock object that SelectHandle falls back on.
  return h ? static_cast<T*>(h->owner) : nullptr;
}

// Puts the handle into the slot of its kind on both devices and answers the wrapper of what was
// there. The state shares ownership of the handle, so a selected pen, brush or font stays usable
// after its wrapper is destroyed.
CGdiObject* SelectHandle(CDC& dc, std::shared_ptr<VlGdiHandle> h) {
  if (!h) return nullptr;
  if (dc.m_hDC == nullptr && dc.m_hAttribDC == nullptr) return nullptr;
  std::shared_ptr<VlGdiHandle> previous;
  auto select = [&](VlGdiDevice& d) {
    std::shared_ptr<VlGdiHandle>* slot = nullptr;
    switch (h->type) {
      case OBJ_PEN:
        slot = &d.state.pen;
        break;
      case OBJ_BRUSH:
        slot = &d.state.brush;
        break;
      case OBJ_FONT:
        slot = &d.state.font;
        break;
      // Other kinds, such as a bitmap passed as CGdiObject, change no slot; previous stays null
      // and so does the answer.
      default:
        return 0;
    }
    // With two devices this is assigned twice, and the attribute device's object, coming last, is
    // the one answered.
    previous = *slot;
    *slot = h;
    return 0;
  };
  Both(dc, select);
  // The values are recorded rather than the handle, so the record does not depend on the object's
  // lifetime.
  if (dc.m_hDC != nullptr) {
    switch (h->type) {
      case OBJ_PEN:
        dc.m_hDC->Record("SelectPen", {static_cast<LONG>(h->pen.lopnStyle), h->pen.lopnWidth.x,
                                       static_cast<LONG>(h->pen.lopnColor)});
        break;
      case OBJ_BRUSH:
        dc.m_hDC->Record("SelectBrush", {static_cast<LONG>(h->brush.lbStyle),
                                         static_cast<LONG>(h->brush.lbColor), h->brush.lbHatch});
        break;
      case OBJ_FONT: {
        const LOGFONT& f = h->font;
        dc.m_hDC->Record("SelectFont",
                         {f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight,
                          f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision,
                          f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily},
                         f.lfFaceName);
        break;
      }
      default:
        break;
    }
  }
  // A previous object whose wrapper is gone answers as the stock object of
  // its kind, so callers never get a dangling pointer back.
  if (previous && previous->owner == nullptr) {
    const int stock = previous->type == OBJ_PEN     ? BLACK_PEN
                      : previous->type == OBJ_BRUSH ? WHITE_BRUSH
                                                    : SYSTEM_FONT;
    return CGdiObject::FromHandle(GetStockObject(stock));
  }
  return previous ? previous->owner : nullptr;
}

}  // namespace

CDC::CDC() = default;

CDC::~CDC() = default;

void CDC::Own(VlGdiDevicePtr device) {
  m_owned.push_back(std::move(device));
}

// Refuses to replace an output device. The handle does not enter m_owned, so whoever made it must
// keep it alive while it is attached.
BOOL CDC::Attach(HDC hdc) {
  if (m_hDC != nullptr || hdc == nullptr) return FALSE;
  m_hDC = m_hAttribDC = hdc;
  return TRUE;
}

// Clears the pointers but leaves m_owned alone: a device this CDC created is still held here after
// the call.
HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  return h;
}

void CDC::SetAttribDC(HDC hdc) {
  m_hAttribDC = hdc;
}
void CDC::SetOutputDC(HDC hdc) {
  m_hDC = hdc;
}
void CDC::ReleaseAttribDC() {
  m_hAttribDC = nullptr;
}
void CDC::ReleaseOutputDC() {
  m_hDC = nullptr;
}

BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr && m_hAttribDC == nullptr && m_owned.empty()) return FALSE;
  // The pointers are cleared before the devices are released, so they never point at a destroyed
  // one. An attached device is just forgotten.
  m_hDC = m_hAttribDC = nullptr;
  m_owned.clear();
  return TRUE;
}

BOOL CDC::CreateMeasuringDC(int dpi) {
  if (dpi <= 0) return FALSE;
  DeleteDC();
  auto dev = vlgdi::MakeDevice(dpi, dpi, 1920, 1080, false, 0);
  m_hDC = m_hAttribDC = dev.get();
  Own(std::move(dev));
  return TRUE;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
  const VlGdiDevice* ref = pDC != nullptr ? Attr(*pDC) : nullptr;
  // The resolution is read before DeleteDC because pDC may be this very DC, whose device DeleteDC
  // releases.
  const int dx = ref ? ref->dpiX : VL_MEASURE_DPI, dy = ref ? ref->dpiY : VL_MEASURE_DPI;
  DeleteDC();
  // The surface starts as a single pixel; SetSurfaceSize or selecting a bitmap gives it a useful
  // size.
  auto dev = vlgdi::MakeDevice(dx, dy, 1, 1, true, RGB(255, 255, 255));
  if (!dev) return FALSE;
  m_hDC = m_hAttribDC = dev.get();
  Own(std::move(dev));
  return TRUE;
}

// Replaces the pixels with a white image of the new size. The old picture is not carried over, so
// the size has to be set before drawing.
BOOL CDC::SetSurfaceSize(int width, int height) {
  if (m_hDC == nullptr || !m_hDC->image || width <= 0 || height <= 0 || width > 32767 ||
      height > 32767)
    return FALSE;
  bool owned = false;
  for (const auto& d : m_owned) owned = owned || d.get() == m_hDC;
  if (!owned) return FALSE;  // a window's pixels are not ours to replace
  auto img = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
  if (img->isNull()) return FALSE;
  img->fill(0xFFFFFFFFu);
  // The image is swapped in after its allocation has been checked, so a failure leaves the old
  // surface as it was.
  m_hDC->image = std::move(img);
  m_hDC->SetSize(width, height);
  return TRUE;
}

// Saved states.

int CDC::SaveDC() {
  if (m_hDC) m_hDC->Record("SaveDC", {});
  return Both(*this, [](VlGdiDevice& d) {
    d.saved.push_back(d.state);
    // The answer is the 1-based level of the saved state, which RestoreDC takes back.
    return static_cast<int>(d.saved.size());
  });
}

BOOL CDC::RestoreDC(int savedDC) {
  if (m_hDC) m_hDC->Record("RestoreDC", {savedDC});
  return Both(*this, [savedDC](VlGdiDevice& d) -> BOOL {
    const int n = static_cast<int>(d.saved.size());
    // Negative values count from the newest state: with 3 saved, -1 gives level 3 and -3 gives
    // level 1. Zero and levels outside the stack are refused without touching the state.
    const int level = savedDC < 0 ? n + 1 + savedDC : savedDC;
    if (savedDC == 0 || level < 1 || level > n) return FALSE;
    d.state = d.saved[level - 1];
    // Drops the restored state and those saved after it: restoring level 1 of 3 leaves the stack
    // empty.
    d.saved.resize(level - 1);
    return TRUE;
  });
}

int CDC::GetDeviceCaps(int index) const {
  const VlGdiDevice* d = Attr(*this);
  if (d == nullptr) return 0;
  switch (index) {
    case TECHNOLOGY:
      // A recording device calls itself a metafile just when it is also the output device; with a
      // separate attribute device that device's own technology is answered.
      return d->recording && d == m_hDC && !d->printer ? DT_METAFILE : d->technology;
    case HORZSIZE:
      // Pixels to millimetres, with 25.4 scaled by ten to stay in integers: 1920 pixels at 96 dpi
      // give 1920 * 254 / 960 = 508.
      return MulDiv(d->width, 254, d->dpiX * 10);
    case VERTSIZE:
      return MulDiv(d->height, 254, d->dpiY * 10);
    case HORZRES:
      return d->width;
    case VERTRES:
      return d->height;
    case PHYSICALWIDTH:
      return d->printer ? d->physicalWidth : d->width;
    case PHYSICALHEIGHT:
      return d->printer ? d->physicalHeight : d->height;
    case PHYSICALOFFSETX:
      return d->printer ? d->physicalOffsetX : 0;
    case PHYSICALOFFSETY:
      return d->printer ? d->physicalOffsetY : 0;
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return d->numColors;  // -1: more than 256 colours
    case LOGPIXELSX:
      return d->dpiX;
    case LOGPIXELSY:
      return d->dpiY;
    case ASPECTX:
    case ASPECTY:
      return 36;
    case ASPECTXY:
      return 51;
    default:
      return 0;
  }
}

// Mapping.

int CDC::GetMapMode() const {
  return Attr(*this) ? Attr(*this)->state.mapMode : 0;
}

int CDC::SetMapMode(int mapMode) {
  if (mapMode < MM_TEXT || mapMode > MM_ANISOTROPIC) return 0;
  if (m_hDC) m_hDC->Record("SetMapMode", {mapMode});
  return Both(*this, [mapMode](VlGdiDevice& d) {
    const int old = d.state.mapMode;
    d.state.mapMode = mapMode;
    // The fixed modes bring their own mapping. The two scalable modes are left out because their
    // extents come from SetWindowExt and SetViewportExt.
    if (mapMode != MM_ISOTROPIC && mapMode != MM_ANISOTROPIC) d.SetFixedMapping(mapMode);
    d.FixIsotropic();
    return old;
  });
}

CPoint CDC::GetViewportOrg() const {
  return Attr(*this) ? Attr(*this)->state.viewportOrg : CPoint();
}
CSize CDC::GetViewportExt() const {
  return Attr(*this) ? Attr(*this)->state.viewportExt : CSize();
}
CPoint CDC::GetWindowOrg() const {
  return Attr(*this) ? Attr(*this)->state.windowOrg : CPoint();
}
CSize CDC::GetWindowExt() const {
  return Attr(*this) ? Attr(*this)->state.windowExt : CSize();
}

CPoint CDC::SetViewportOrg(int x, int y) {
  if (m_hDC) m_hDC->Record("SetViewportOrg", {x, y});
  return Both(*this, [x, y](VlGdiDevice& d) {
    const CPoint old = d.state.viewportOrg;
    d.state.viewportOrg = CPoint(x, y);
    return old;
  });
}

// The sum starts from the attribute device's origin and is then set on both devices, so they end
// up with the same origin even if they differed before.
CPoint CDC::OffsetViewportOrg(int width, int height) {
  const CPoint o = GetViewportOrg();
  return SetViewportOrg(o.x + width, o.y + height);
}

CPoint CDC::SetWindowOrg(int x, int y) {
  if (m_hDC) m_hDC->Record("SetWindowOrg", {x, y});
  return Both(*this, [x, y](VlGdiDevice& d) {
    const CPoint old = d.state.windowOrg;
    d.state.windowOrg = CPoint(x, y);
    return old;
  });
}

CPoint CDC::OffsetWindowOrg(int width, int height) {
  const CPoint o = GetWindowOrg();
  return SetWindowOrg(o.x + width, o.y + height);
}

// The mode has to be set first: in a fixed mode the extents are ignored. The answer is the old
// extent either way, so it does not show whether the new one was taken.
CSize CDC::SetViewportExt(int cx, int cy) {
  if (m_hDC) m_hDC->Record("SetViewportExt", {cx, cy});
  return Both(*this, [cx, cy](VlGdiDevice& d) {
    const CSize old = d.state.viewportExt;
    // Only the two scalable modes take extents; a zero extent is refused.
    if ((d.state.mapMode == MM_ISOTROPIC || d.state.mapMode == MM_ANISOTROPIC) && cx != 0 &&
        cy != 0) {
      d.state.viewportExt = CSize(cx, cy);
      // Runs after a change to either extent, since in the isotropic mode the two extents together
      // decide the scale.
      d.FixIsotropic();
    }
    return old;
  });
}

CSize CDC::SetWindowExt(int cx, int cy) {
  if (m_hDC) m_hDC->Record("SetWindowExt", {cx, cy});
  return Both(*this, [cx, cy](VlGdiDevice& d) {
    const CSize old = d.state.windowExt;
    if ((d.state.mapMode == MM_ISOTROPIC || d.state.mapMode == MM_ANISOTROPIC) && cx != 0 &&
        cy != 0) {
      d.state.windowExt = CSize(cx, cy);
      d.FixIsotropic();
    }
    return old;
  });
}

// Multiplies the current extent by a fraction on each axis: 400 with 3 / 2 becomes 600. A zero
// denominator on one axis leaves both axes alone. A result rounded to zero, such as 1 * 1 / 4, is
// refused by SetViewportExt.
CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) {
  const CSize e = GetViewportExt();
  const CSize old = e;
  if (xDenom != 0 && yDenom != 0)
    SetViewportExt(MulDiv(e.cx, xNum, xDenom), MulDiv(e.cy, yNum, yDenom));
  return old;
}

CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) {
  const CSize e = GetWindowExt();
  const CSize old = e;
  if (xDenom != 0 && yDenom != 0)
    SetWindowExt(MulDiv(e.cx, xNum, xDenom), MulDiv(e.cy, yNum, yDenom));
  return old;
}

void CDC::DPtoLP(LPPOINT points, int count) const {
  const VlGdiDevice* d = Attr(*this);
  if (d == nullptr || points == nullptr) return;
  for (int i = 0; i < count; ++i)
    points[i] = POINT{d->XDPtoLP(points[i].x), d->YDPtoLP(points[i].y)};
}

void CDC::DPtoLP(LPRECT rect) const {
  // A RECT is four LONGs in the order left, top, right, bottom, so it is treated as its two corner
  // points. The result is not normalised: a flipped axis leaves the edges in reversed order.
  DPtoLP(reinterpret_cast<LPPOINT>(rect), 2);
}

// A size has no position, so just the ratio of the extents counts and the origins play no part.
// With window extent 100 and viewport extent 200, 50 pixels become 25 units. The sign of a
// negative ratio is kept.
void CDC::DPtoLP(LPSIZE size) const {
  const VlGdiDevice* d = Attr(*this);
  if (d == nullptr || size == nullptr) return;
  size->cx = vlgdi::MulDivRound(size->cx, d->state.windowExt.cx, d->state.viewportExt.cx);
  size->cy = vlgdi::MulDivRound(size->cy, d->state.windowExt.cy, d->state.viewportExt.cy);
}

void CDC::LPtoDP(LPPOINT points, int count) const {
  const VlGdiDevice* d = Attr(*this);
  if (d == nullptr || points == nullptr) return;
  for (int i = 0; i < count; ++i)
    points[i] = POINT{d->XLPtoDP(points[i].x), d->YLPtoDP(points[i].y)};
}

void CDC::LPtoDP(LPRECT rect) const {
  LPtoDP(reinterpret_cast<LPPOINT>(rect), 2);
}

// The inverse ratio of DPtoLP for sizes. Both round to whole numbers, so a round trip can lose a
// unit.
void CDC::LPtoDP(LPSIZE size) const {
  const VlGdiDevice* d = Attr(*this);
  if (d == nullptr || size == nullptr) return;
  size->cx = vlgdi::MulDivRound(size->cx, d->state.viewportExt.cx, d->state.windowExt.cx);
  size->cy = vlgdi::MulDivRound(size->cy, d->state.viewportExt.cy, d->state.windowExt.cy);
}

void CDC::DPtoHIMETRIC(LPSIZE size) const {
  if (size == nullptr) return;
  // A distance of one inch, 96 pixels at 96 dpi, becomes exactly HIMETRIC_INCH.
  size->cx = MulDiv(size->cx, HIMETRIC_INCH, GetDeviceCaps(LOGPIXELSX));
  size->cy = MulDiv(size->cy, HIMETRIC_INCH, GetDeviceCaps(LOGPIXELSY));
}

void CDC::HIMETRICtoDP(LPSIZE size) const {
  if (size == nullptr) return;
  size->cx = MulDiv(size->cx, GetDeviceCaps(LOGPIXELSX), HIMETRIC_INCH);
  size->cy = MulDiv(size->cy, GetDeviceCaps(LOGPIXELSY), HIMETRIC_INCH);
}

// The way leads through whole device pixels, so the result is no finer than the resolution of the
// device.
void CDC::LPtoHIMETRIC(LPSIZE size) const {
  LPtoDP(size);
  DPtoHIMETRIC(size);
}

void CDC::HIMETRICtoLP(LPSIZE size) const {
  HIMETRICtoDP(size);
  DPtoLP(size);
}

// Objects.

CPen* CDC::SelectObject(CPen* pen) {
  // The downcast holds because the handle's type picks the slot, and a pen slot gives back a pen.
  // A null pen, or one without a handle, changes nothing and answers null.
  return static_cast<CPen*>(SelectHandle(*this, HandleOf(pen)));
}
CBrush* CDC::SelectObject(CBrush* brush) {
  return static_cast<CBrush*>(SelectHandle(*this, HandleOf(brush)));
}
CFont* CDC::SelectObject(CFont* font) {
  return static_cast<CFont*>(SelectHandle(*this, HandleOf(font)));
}
CGdiObject* CDC::SelectObject(CGdiObject* object) {
  return SelectHandle(*this, HandleOf(object));
}
CGdiObject* CDC::SelectStockObject(int index) {
  return SelectHandle(*this, vlgdi::StockHandle(index));
}
CPen* CDC::GetCurrentPen() const {
  return Attr(*this) ? Wrapper<CPen>(Attr(*this)->state.pen) : nullptr;
}
CBrush* CDC::GetCurrentBrush() const {
  return Attr(*this) ? Wrapper<CBrush>(Attr(*this)->state.brush) : nullptr;
}
CFont* CDC::GetCurrentFont() const {
  return Attr(*this) ? Wrapper<CFont>(Attr(*this)->state.font) : nullptr;
}

// Colours and modes.

#define VL_STATE_GETTER(Type, Name, field)                  \
  Type CDC::Name() const {                                  \
    return Attr(*this) ? Attr(*this)->state.field : Type{}; \
  }
// These setters take the value unchecked, unlike SetBkMode and the others below, which refuse
// unknown modes. #Name makes the recorded word the method's own name.
#define VL_STATE_SETTER(Type, Name, field, Record)               \
  Type CDC::Name(Type value) {                                   \
    if (m_hDC) m_hDC->Record(#Name, {static_cast<LONG>(value)}); \
    return Both(*this, [value](VlGdiDevice& d) {                 \
      const Type old = d.state.field;                            \
      d.state.field = value;                                     \
      return old;                                                \
    });                                                          \
  }

VL_STATE_GETTER(COLORREF, GetTextColor, textColor)
VL_STATE_GETTER(COLORREF, GetBkColor, bkColor)
VL_STATE_GETTER(int, GetBkMode, bkMode)
VL_STATE_GETTER(int, GetROP2, rop2)
VL_STATE_GETTER(UINT, GetTextAlign, textAlign)
VL_STATE_GETTER(int, GetPolyFillMode, polyFillMode)
VL_STATE_GETTER(int, GetArcDirection, arcDirection)
VL_STATE_SETTER(COLORREF, SetTextColor, textColor, Record)
VL_STATE_SETTER(COLORREF, SetBkColor, bkColor, Record)
VL_STATE_SETTER(UINT, SetTextAlign, textAlign, Record)

int CDC::SetBkMode(int mode) {
  // Refused before recording, so a bad mode leaves no trace. Zero is no valid mode, which lets
  // callers see the failure.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  if (m_hDC) m_hDC->Record("SetBkMode", {mode});
  return Both(*this, [mode](VlGdiDevice& d) { return std::exchange(d.state.bkMode, mode); });
}

int CDC::SetROP2(int drawMode) {
  // The raster operations are consecutive numbers, so a range test is enough.
  if (drawMode < R2_BLACK || drawMode > R2_WHITE) return 0;
  if (m_hDC) m_hDC->Record("SetROP2", {drawMode});
  return Both(*this, [drawMode](VlGdiDevice& d) { return std::exchange(d.state.rop2, drawMode); });
}

int CDC::SetPolyFillMode(int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  if (m_hDC) m_hDC->Record("SetPolyFillMode", {mode});
  return Both(*this, [mode](VlGdiDevice& d) { return std::exchange(d.state.polyFillMode, mode); });
}

int CDC::SetArcDirection(int direction) {
  if (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE) return 0;
  if (m_hDC) m_hDC->Record("SetArcDirection", {direction});
  return Both(*this, [direction](VlGdiDevice& d) {
    return std::exchange(d.state.arcDirection, direction);
  });
}

// Clipping.

namespace {
int RegionKind(const QRegion& r) {
  // The kind describes the region rather than its box: an L-shaped area is complex although its
  // bounding box is a single rectangle.
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
}  // namespace

int CDC::GetClipBox(LPRECT rect) const {
  const VlGdiDevice* d = Attr(*this);
  if (d == nullptr || rect == nullptr) return RGN_ERROR;
  // The box covers what can really be drawn, so it may be smaller than the clip the caller set.
  const QRegion region = d->DrawableRegion();
  const QRect b = region.boundingRect();
  if (region.isEmpty()) {
    *rect = CRect();
    return NULLREGION;
  }
  // Device edges (right and bottom exclusive) mapped corner by corner.
  *rect = CRect(d->XDPtoLP(b.left()), d->YDPtoLP(b.top()), d->XDPtoLP(b.right() + 1),
                d->YDPtoLP(b.bottom() + 1));
  return RegionKind(region);
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
  if (m_hDC) m_hDC->Record("IntersectClipRect", {x1, y1, x2, y2});
  return Both(*this, [=](VlGdiDevice& d) {
    // The corners are mapped now and the clip is stored in pixels. A later change of origin or
    // extent does not move it.
    CRect r(d.XLPtoDP(x1), d.YLPtoDP(y1), d.XLPtoDP(x2), d.YLPtoDP(y2));
    r.NormalizeRect();
    const QRegion add(r.left, r.top, r.Width(), r.Height());
    // Without a clip the rectangle becomes the clip. hasClip has to be tested because clip alone
    // cannot tell "no clip" from "clip of nothing".
    d.state.clip = d.state.hasClip ? d.state.clip.intersected(add) : add;
    d.state.hasClip = true;
    return RegionKind(d.DrawableRegion());
  });
}

int CDC::IntersectClipRect(LPCRECT rect) {
  return rect ? IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom) : RGN_ERROR;
}

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
  if (m_hDC) m_hDC->Record("ExcludeClipRect", {x1, y1, x2, y2});
  return Both(*this, [=](VlGdiDevice& d) {
    CRect r(d.XLPtoDP(x1), d.YLPtoDP(y1), d.XLPtoDP(x2), d.YLPtoDP(y2));
    r.NormalizeRect();
    const QRegion cut(r.left, r.top, r.Width(), r.Height());
    // With no clip set there is nothing to cut from, so the whole device area serves as the start.
    const QRegion base = d.state.hasClip ? d.state.clip : QRegion(0, 0, d.width, d.height);
    d.state.clip = base.subtracted(cut);
    d.state.hasClip = true;
    return RegionKind(d.DrawableRegion());
  });
}

int CDC::ExcludeClipRect(LPCRECT rect) {
  return rect ? ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom) : RGN_ERROR;
}

// The region's rectangles are taken as device pixels, without mapping. A null region removes the
// clip, while an existing but empty one sets a clip that lets nothing through.
int CDC::SelectClipRgn(CRgn* region) {
  CRect box;
  const bool has = region != nullptr && region->GetRgnBox(&box) != RGN_ERROR;
  // The record holds the region's bounding box, not its single rectangles; an empty argument list
  // stands for removing the clip.
  if (m_hDC) {
    if (has)
      m_hDC->Record("SelectClipRgn", {box.left, box.top, box.right, box.bottom});
    else
      m_hDC->Record("SelectClipRgn", {});
  }
  QRegion area;
  if (has)
    for (const CRect& r : region->GetRects()) area += QRect(r.left, r.top, r.Width(), r.Height());
  return Both(*this, [&](VlGdiDevice& d) {
    d.state.hasClip = has;
    d.state.clip = area;
    return RegionKind(d.DrawableRegion());
  });
}

BOOL CDC::PtVisible(int x, int y) const {
  const VlGdiDevice* d = Attr(*this);
  return d != nullptr && d->DrawableRegion().contains(ToDevice(*d, x, y));
}

BOOL CDC::RectVisible(LPCRECT rect) const {
  const VlGdiDevice* d = Attr(*this);
  if (d == nullptr || rect == nullptr) return FALSE;
  const QRect r = DeviceBox(*d, rect->left, rect->top, rect->right, rect->bottom);
  // One common pixel is enough. An empty rectangle is never visible, even inside the clip.
  return !r.isEmpty() && d->DrawableRegion().intersects(r);
}

// Lines and figures.

CPoint CDC::GetCurrentPosition() const {
  return Attr(*this) ? Attr(*this)->state.position : CPoint();
}

CPoint CDC::MoveTo(int x, int y) {
  if (m_hDC) m_hDC->Record("MoveTo", {x, y});
  return Both(*this,
              [x, y](VlGdiDevice& d) { return std::exchange(d.state.position, CPoint(x, y)); });
}

BOOL CDC::LineTo(int x, int y) {
  if (m_hDC == nullptr) return FALSE;
  // The line starts at the output device's position, so that position must not move until the
  // figure is drawn.
  m_hDC->Record("LineTo", {x, y});
  vlgdi::Figure f;
  f.outlines.push_back(
      {ToDevice(*m_hDC, m_hDC->state.position.x, m_hDC->state.position.y), ToDevice(*m_hDC, x, y)});
  f.closed.push_back(false);
  vlgdi::DrawFigure(*m_hDC, f);
  // Both devices take the end point, so GetCurrentPosition, which asks the attribute device,
  // agrees with the next LineTo.
  Both(*this, [x, y](VlGdiDevice& d) {
    d.state.position = CPoint(x, y);
    return 0;
  });
  return TRUE;
}

// The current position is neither used nor moved, in contrast to LineTo.
BOOL CDC::Polyline(const POINT* points, int count) {
  if (m_hDC == nullptr || points == nullptr || count < 2) return FALSE;
  m_hDC->RecordPoints("Polyline", points, count);
  vlgdi::Figure f;
  std::vector<QPoint> line;
  for (int i = 0; i < count; ++i) line.push_back(ToDevice(*m_hDC, points[i].x, points[i].y));
  f.outlines.push_back(std::move(line));
  // closed runs parallel to outlines, with one entry for each outline.
  f.closed.push_back(false);
  vlgdi::DrawFigure(*m_hDC, f);
  return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count) {
  if (m_hDC == nullptr || points == nullptr || count < 2) return FALSE;
  m_hDC->RecordPoints("Polygon", points, count);
  vlgdi::Figure f;
  std::vector<QPoint> line;
  for (int i = 0; i < count; ++i) line.push_back(ToDevice(*m_hDC, points[i].x, points[i].y));
  // The fill keeps the corners as given, while the outline repeats the first one to draw the last
  // side: a triangle fills with 3 points and is outlined with 4. The copy therefore comes before
  // the push below.
  f.fill = line;
  f.hasFill = true;
  line.push_back(line.front());
  f.outlines.push_back(std::move(line));
  f.closed.push_back(true);
  vlgdi::DrawFigure(*m_hDC, f);
  return TRUE;
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) {
  if (m_hDC == nullptr) return FALSE;
  m_hDC->Record("Rectangle", {x1, y1, x2, y2});
  // The box has inclusive corners, so the outline runs on the last pixels inside: with a 1:1
  // mapping and a thin pen, 0, 0, 10, 10 draws along 0 and 9. Without a pen the fill ends at 8.
  const QRect box = InsideFrame(*m_hDC, DeviceBox(*m_hDC, x1, y1, x2, y2));
  if (box.isEmpty()) return TRUE;
  vlgdi::Figure f;
  const bool pen = vlgdi::PenDeviceWidth(*m_hDC) > 0;
  f.hasFill = true;
  f.fillIsRect = true;
  // Without a pen GDI fills one pixel less to the right and bottom.
  f.fillRect = pen ? box : box.adjusted(0, 0, -1, -1);
  if (pen) {
    f.outlines.push_back(
        {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft(), box.topLeft()});
    f.closed.push_back(true);
  }
  vlgdi::DrawFigure(*m_hDC, f);
  return TRUE;
}

BOOL CDC::Rectangle(LPCRECT rect) {
  return rect ? Rectangle(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

namespace {
enum class ArcKind { kArc, kPie, kChord, kEllipse };

// Common path of arcs, pies, chords and ellipses. The points (x3, y3) and (x4, y4) give the start
// and end of the curve; they are mapped to pixels like the box.
BOOL DrawArcFigure(VlGdiDevice& d, ArcKind kind, int x1, int y1, int x2, int y2, int x3, int y3,
                   int x4, int y4) {
  const QRect box = InsideFrame(d, DeviceBox(d, x1, y1, x2, y2));
  if (box.isEmpty()) return TRUE;
  const QPoint s = ToDevice(d, x3, y3), e = ToDevice(d, x4, y4);
  // Start and end falling on the same pixel mean the whole ellipse. The test is made after
  // mapping, so logical points that differ can still meet at a small scale.
  const bool full = kind == ArcKind::kEllipse || s == e;
  std::vector<QPoint> pts =
      vlgdi::ArcPoints(box, s, e, d.state.arcDirection == AD_COUNTERCLOCKWISE, full);
  vlgdi::Figure f;
  if (kind == ArcKind::kPie && !full) {
    // The centre joins the two ends of the curve into a wedge. A full pie gets none, as it would
    // draw a radius into the ellipse. A box from 0 to 9 has its centre at (10 - 1) / 2 = 4.
    const QPoint c(box.left() + (box.width() - 1) / 2, box.top() + (box.height() - 1) / 2);
    pts.push_back(c);
  }
  if (kind != ArcKind::kArc) {
    f.hasFill = true;
    f.fill = pts;
    // The outline has to return to its start; a full curve may already do so, and then no point is
    // added.
    if (pts.front() != pts.back()) pts.push_back(pts.front());
  }
  f.closed.push_back(kind != ArcKind::kArc);
  f.outlines.push_back(std::move(pts));
  vlgdi::DrawFigure(d, f);
  return TRUE;
}
}  // namespace

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) {
  if (m_hDC == nullptr) return FALSE;
  m_hDC->Record("Ellipse", {x1, y1, x2, y2});
  return DrawArcFigure(*m_hDC, ArcKind::kEllipse, x1, y1, x2, y2, 0, 0, 0, 0);
}

BOOL CDC::Ellipse(LPCRECT rect) {
  return rect ? Ellipse(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

// Each use makes a pair of overloads: one takes the numbers, the other takes a rectangle and two
// points and answers FALSE for a null rectangle. Kind is the one thing that differs in the
// drawing.
#define VL_ARC_FUNCTION(Name, Kind)                                                               \
  BOOL CDC::Name(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {                \
    if (m_hDC == nullptr) return FALSE;                                                           \
    m_hDC->Record(#Name, {x1, y1, x2, y2, x3, y3, x4, y4});                                       \
    return DrawArcFigure(*m_hDC, Kind, x1, y1, x2, y2, x3, y3, x4, y4);                           \
  }                                                                                               \
  BOOL CDC::Name(LPCRECT rect, POINT start, POINT end) {                                          \
    return rect ? Name(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, \
                       end.y)                                                                     \
                : FALSE;                                                                          \
  }

VL_ARC_FUNCTION(Arc, ArcKind::kArc)
VL_ARC_FUNCTION(Pie, ArcKind::kPie)
VL_ARC_FUNCTION(Chord, ArcKind::kChord)

namespace {
// Copies colour into the device rectangle (right and bottom excluded),
// within the clip; raster operations do not apply.
void FillDevice(VlGdiDevice& d, const QRect& box, const LOGBRUSH& brush, int rop = 0) {
  // A device with vector output takes the whole fill, and the pixel loop below is skipped.
  if (d.vector != nullptr) {
    vlgdi::VectorFill(d, box, brush, rop);
    return;
  }
  if (!d.HasPixels() || brush.lbStyle == BS_NULL) return;
  const DWORD c = vlgdi::ToRgb(brush.lbColor);
  // The region falls into rectangles that do not overlap, so each pixel is changed once. With
  // R2_NOT a second visit would undo the first.
  for (const QRect& r : d.DrawableRegion().intersected(box)) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(d.image->scanLine(y));
      // A rop of 0 means a plain copy; R2 codes start at 1, so 0 is free for that.
      for (int x = r.left(); x <= r.right(); ++x)
        row[x] = 0xFF000000u | (rop ? vlgdi::ApplyRop2(rop, c, row[x] & 0xFFFFFF) : c);
    }
  }
}
}  // namespace

void CDC::FillRect(LPCRECT rect, CBrush* brush) {
  if (m_hDC == nullptr || rect == nullptr || brush == nullptr || brush->IsEmpty()) return;
  // A reference into the brush's shared handle, so the brush has to stay alive until the fill is
  // done.
  const LOGBRUSH& lb = brush->SharedHandle()->brush;
  m_hDC->Record("FillRect", {rect->left, rect->top, rect->right, rect->bottom,
                             static_cast<LONG>(lb.lbStyle), static_cast<LONG>(lb.lbColor)});
  FillDevice(*m_hDC, DeviceBox(*m_hDC, rect->left, rect->top, rect->right, rect->bottom), lb);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  if (m_hDC == nullptr || rect == nullptr) return;
  // The background colour stays changed after the call, as in GDI, and the record shows SetBkColor
  // ahead of the fill.
  SetBkColor(color);
  m_hDC->Record("FillSolidRect",
                {rect->left, rect->top, rect->right, rect->bottom, static_cast<LONG>(color)});
  LOGBRUSH lb{BS_SOLID, color & 0xFFFFFF, 0};
  FillDevice(*m_hDC, DeviceBox(*m_hDC, rect->left, rect->top, rect->right, rect->bottom), lb);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  const CRect r(x, y, x + cx, y + cy);
  FillSolidRect(&r, color);
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush) {
  if (m_hDC == nullptr || rect == nullptr || brush == nullptr || brush->IsEmpty()) return;
  const QRect b = DeviceBox(*m_hDC, rect->left, rect->top, rect->right, rect->bottom);
  if (b.isEmpty()) return;
  const LOGBRUSH& lb = brush->SharedHandle()->brush;
  m_hDC->Record("FrameRect",
                {rect->left, rect->top, rect->right, rect->bottom, static_cast<LONG>(lb.lbColor)});
  // Four strips one pixel thick, whatever the mapping. The corners are painted twice, which does
  // not matter for a plain copy but would cancel out with an inverting operation.
  FillDevice(*m_hDC, QRect(b.left(), b.top(), b.width(), 1), lb);
  FillDevice(*m_hDC, QRect(b.left(), b.bottom(), b.width(), 1), lb);
  FillDevice(*m_hDC, QRect(b.left(), b.top(), 1, b.height()), lb);
  FillDevice(*m_hDC, QRect(b.right(), b.top(), 1, b.height()), lb);
}

void CDC::InvertRect(LPCRECT rect) {
  if (m_hDC == nullptr || rect == nullptr) return;
  m_hDC->Record("InvertRect", {rect->left, rect->top, rect->right, rect->bottom});
  // R2_NOT looks at the destination alone, so the black here has no effect. Inverting the same
  // rectangle twice restores the pixels.
  LOGBRUSH lb{BS_SOLID, 0, 0};
  FillDevice(*m_hDC, DeviceBox(*m_hDC, rect->left, rect->top, rect->right, rect->bottom), lb,
             R2_NOT);
}

void CDC::DrawFocusRect(LPCRECT rect) {
  if (m_hDC == nullptr || rect == nullptr) return;
  m_hDC->Record("DrawFocusRect", {rect->left, rect->top, rect->right, rect->bottom});
  VlGdiDevice& d = *m_hDC;
  if (!d.HasPixels()) return;
  const QRect b = DeviceBox(d, rect->left, rect->top, rect->right, rect->bottom);
  if (b.isEmpty()) return;
  const QRegion drawable = d.DrawableRegion();
  // Every other pixel of the frame, each once.
  QRegion frame = QRegion(b).subtracted(QRegion(b.adjusted(1, 1, -1, -1)));
  // The pixels are flipped with XOR, so drawing the same rectangle again removes it. A box one or
  // two pixels wide has no inside to subtract and is dotted throughout.
  for (const QRect& r : drawable.intersected(frame)) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(d.image->scanLine(y));
      for (int x = r.left(); x <= r.right(); ++x)
        if (((x + y) & 1) == 0) row[x] ^= 0xFFFFFF;
    }
  }
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
  if (m_hDC == nullptr) return CLR_INVALID;
  m_hDC->Record("SetPixel", {x, y, static_cast<LONG>(color)});
  VlGdiDevice& d = *m_hDC;
  const QPoint p = ToDevice(d, x, y);
  // The pixel counts as failed when the clip keeps it out, even though the call has been recorded
  // by then.
  if (!d.DrawableRegion().contains(p)) return CLR_INVALID;
  if (d.vector != nullptr)
    vlgdi::VectorFill(d, QRect(p, QSize(1, 1)), LOGBRUSH{BS_SOLID, color & 0xFFFFFF, 0}, R2_COPYPEN);
  if (d.HasPixels()) d.image->setPixel(p, 0xFF000000u | vlgdi::ToRgb(color));
  // With the top byte cleared the answer can never equal CLR_INVALID, which SetPixelV relies on to
  // tell success from failure.
  return color & 0xFFFFFF;
}

BOOL CDC::SetPixelV(int x, int y, COLORREF color) {
  return SetPixel(x, y, color) != CLR_INVALID;
}

COLORREF CDC::GetPixel(int x, int y) const {
  // Pixels live on the output device, so this query does not go through Attr. A point outside the
  // clip answers CLR_INVALID even if the image has it.
  const VlGdiDevice* d = m_hDC;
  if (d == nullptr || !d->HasPixels()) return CLR_INVALID;
  const QPoint p = ToDevice(*d, x, y);
  if (!d->DrawableRegion().contains(p)) return CLR_INVALID;
  return vlgdi::FromRgb(d->image->pixel(p));
}

// Text.

BOOL CDC::TextOut(int x, int y, const char* text, int count) {
  return ExtTextOut(x, y, 0, nullptr, text, count < 0 ? 0 : static_cast<UINT>(count), nullptr);
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
  return TextOut(x, y, text.GetString(), text.GetLength());
}

// Character spacing is not applied: the last parameter has no name and is ignored. A null text is
// accepted as long as count is 0, which still allows an opaque rectangle to be painted.
BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, const char* text, UINT count,
                     const int*) {
  if (m_hDC == nullptr || (text == nullptr && count > 0)) return FALSE;
  VlGdiDevice& d = *m_hDC;
  const bool updateCp = (d.state.textAlign & TA_UPDATECP) != 0;
  // With TA_UPDATECP the current position replaces the caller's point, and that position is also
  // what gets recorded.
  if (updateCp) {
    x = d.state.position.x;
    y = d.state.position.y;
  }
  if (rect != nullptr)
    d.Record("ExtTextOut",
             {x, y, static_cast<LONG>(options), rect->left, rect->top, rect->right, rect->bottom},
             text, static_cast<int>(count));
  else
    d.Record("TextOut", {x, y}, text, static_cast<int>(count));
  const QString s = vlgdi::FromAnsi(text, static_cast<int>(count));
  QRect box;
  if (rect != nullptr) box = DeviceBox(d, rect->left, rect->top, rect->right, rect->bottom);
  // The rectangle has two independent uses, clipping and background, each passed on just when its
  // option is set.
  vlgdi::PaintText(d, ToDevice(d, x, y), s, rect && (options & ETO_CLIPPED) ? &box : nullptr,
                   rect && (options & ETO_OPAQUE) ? &box : nullptr);
  if (updateCp) {
    // Measured on the output device, because its font painted the text; the attribute device may
    // measure differently.
    const CSize ext = GetOutputTextExtent(CString(std::string(text ? text : "", count)));
    Both(*this, [&ext](VlGdiDevice& dev) {
      // Extents are never negative, so the direction comes from the scale: on a flipped x axis the
      // position moves towards smaller values. y stays as it is.
      dev.state.position.x += ext.cx * (dev.ScaleX() < 0 ? -1 : 1);
      return 0;
    });
  }
  return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, const int* dx) {
  return ExtTextOut(x, y, options, rect, text.GetString(), static_cast<UINT>(text.GetLength()), dx);
}

namespace {
CSize MeasureOn(const VlGdiDevice* d, const char* text, int count) {
  if (d == nullptr) return CSize();
  const vlgdi::ResolvedFont& rf = vlgdi::CurrentFont(*d);
  // The width is taken in device pixels with the resolved font and then scaled to logical units:
  // 30 pixels with window extent 100 and viewport extent 200 give 15. The absolute value keeps
  // flipped axes from giving negative sizes.
  const int w = QFontMetrics(rf.font).horizontalAdvance(vlgdi::FromAnsi(text, count));
  // The height depends on the font alone, so an empty text has a height too.
  const int h = rf.ascent + rf.descent;
  const auto& s = d->state;
  return CSize(std::abs(vlgdi::MulDivRound(w, s.windowExt.cx, s.viewportExt.cx)),
               std::abs(vlgdi::MulDivRound(h, s.windowExt.cy, s.viewportExt.cy)));
}

BOOL MetricsOn(const VlGdiDevice* d, LPTEXTMETRIC tm) {
  if (d == nullptr || tm == nullptr) return FALSE;
  const vlgdi::ResolvedFont& rf = vlgdi::CurrentFont(*d);
  const auto& s = d->state;
  auto ly = [&](int v) {
    return std::abs(vlgdi::MulDivRound(v, s.windowExt.cy, s.viewportExt.cy));
  };
  auto lx = [&](int v) {
    return std::abs(vlgdi::MulDivRound(v, s.windowExt.cx, s.viewportExt.cx));
  };
  const LOGFONT& lf = s.font->font;
  *tm = TEXTMETRIC{};
  const int height = rf.ascent + rf.descent;
  tm->tmHeight = ly(height);
  tm->tmAscent = ly(rf.ascent);
  // Taken as a difference so that ascent and descent add up to the height after rounding. At a
  // third of the scale, 8 and 5 pixels would round to 3 and 2, but the height 13 rounds to 4; the
  // descent becomes 1.
  tm->tmDescent = tm->tmHeight - tm->tmAscent;
  // The font's cell can be lower than its em size; the leading is then 0 rather than negative.
  tm->tmInternalLeading = ly(std::max(0, height - rf.emPixels));
  tm->tmExternalLeading = ly(rf.leading);
  tm->tmAveCharWidth = lx(rf.aveCharWidth);
  tm->tmMaxCharWidth = lx(rf.maxCharWidth);
  // A weight of zero means "do not care" in a LOGFONT, so the normal weight is reported.
  tm->tmWeight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
  tm->tmDigitizedAspectX = d->dpiX;
  tm->tmDigitizedAspectY = d->dpiY;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = static_cast<char>(0xFF);
  tm->tmDefaultChar = '?';
  tm->tmBreakChar = ' ';
  tm->tmItalic = lf.lfItalic;
  tm->tmUnderlined = lf.lfUnderline;
  tm->tmStruckOut = lf.lfStrikeOut;
  tm->tmPitchAndFamily = lf.lfPitchAndFamily;
  tm->tmCharSet = lf.lfCharSet;
  return TRUE;
}
}  // namespace

namespace {
// "&&" shows one ampersand, a single one marks a mnemonic and is dropped.
std::string StripPrefixes(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Steps over the mark and lets the next character through unseen, which is why "A&&B" keeps
    // one ampersand while "&File" becomes "File". A mark at the very end has nothing after it and
    // is dropped below.
    if (s[i] == '&' && i + 1 < s.size())
      ++i;
    else if (s[i] == '&')
      continue;
    out += s[i];
  }
  return out;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Breaks one paragraph into lines no wider than width: at blanks where it
// can (the blanks at a break belong to no line), inside a word only when
// the word alone is wider. Every line takes at least one character, so a
// width too small for anything still ends.
template <class Measure>
void WrapParagraph(const std::string& s, int width, const Measure& measure,
                   std::vector<std::string>& lines) {
  // pos is the start of the next line. Each round either puts out the whole rest or cuts off one
  // line and moves pos beyond it.
  size_t pos = 0;
  const auto skipBlanks = [&] {
    while (pos < s.size() && s[pos] == ' ') ++pos;
  };
  while (true) {
    const std::string rest = TrimRight(s.substr(pos));
    if (measure(rest) <= width) {
      lines.push_back(rest);
      return;
    }
    size_t fitEnd = std::string::npos;
    // Looks for the last blank up to which the text fits. With 8 characters of equal width, "one
    // two three" fits up to the blank after "two", so the lines are "one two" and "three".
    for (size_t b = pos; b < s.size(); ++b) {
      if (s[b] != ' ') continue;
      const std::string candidate = TrimRight(s.substr(pos, b - pos));
      // Blanks at the start of the line give no text to break after, so they do not count as a
      // break.
      if (candidate.empty()) continue;
      if (measure(candidate) > width) break;
      fitEnd = b;
    }
    if (fitEnd != std::string::npos) {
      lines.push_back(TrimRight(s.substr(pos, fitEnd - pos)));
      pos = fitEnd;
    } else {
      skipBlanks();
      // The first character is taken unmeasured, so pos always advances. With room for 4 equal
      // characters "abcdef" gives "abcd", and the rest goes round again as "ef".
      size_t n = 1;
      while (pos + n < s.size() && s[pos + n] != ' ' && measure(s.substr(pos, n + 1)) <= width)
        ++n;
      lines.push_back(s.substr(pos, n));
      pos += n;
    }
    skipBlanks();
    // Blanks at the end of the paragraph do not open an empty line.
    if (pos >= s.size()) return;
  }
}
}  // namespace

// Breaks the text into lines, then either measures them into rect (DT_CALCRECT) or paints them one
// below the other. The answer is the total height in logical units, also when clipping hides some
// of the lines.
int CDC::DrawText(const CString& text, LPRECT rect, UINT format) {
  if (rect == nullptr) return 0;
  std::string all = text.str();
  if (!(format & DT_NOPREFIX)) all = StripPrefixes(all);
  // Lines are measured on the attribute device, so the breaks follow its font even when the output
  // device differs.
  const auto measure = [this](const std::string& s) {
    return GetTextExtent(s.data(), static_cast<int>(s.size())).cx;
  };

  // The lines: one for a single-line format (breaks drawn as blanks), else
  // one per paragraph, each wrapped to the rectangle's width with
  // DT_WORDBREAK. A break at the very end opens no further line.
  std::vector<std::string> lines;
  if (format & DT_SINGLELINE) {
    for (char& c : all)
      if (c == '\r' || c == '\n') c = ' ';
    lines.push_back(all);
  } else {
    std::vector<std::string> paragraphs(1);
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i] == '\r' || all[i] == '\n') {
        // A carriage return with a line feed counts as one break; each of them alone counts as one
        // too.
        if (all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n') ++i;
        paragraphs.emplace_back();
      } else {
        paragraphs.back() += all[i];
      }
    }
    // "A\n" gives one line, while "A\n\n" keeps the empty second one and gives two.
    if (paragraphs.size() > 1 && paragraphs.back().empty()) paragraphs.pop_back();
    const int width = static_cast<int>(rect->right - rect->left);
    for (const std::string& p : paragraphs) {
      if ((format & DT_WORDBREAK) && !p.empty())
        WrapParagraph(p, width, measure, lines);
      else
        lines.push_back(p);
    }
  }

  // A blank supplies the line height, so lines without text take the same room as the others.
  const int lineHeight = GetTextExtent(" ", 1).cy;
  const int height = lineHeight * static_cast<int>(lines.size());
  // This branch comes before the test for an output device, because measuring needs just the
  // attribute device.
  if (format & DT_CALCRECT) {
    const VlGdiDevice* d = Attr(*this);
    // Where y grows upwards the bottom lies below the top with a smaller value, so the height is
    // subtracted.
    const int sy = d && d->ScaleY() < 0 ? -1 : 1;
    int widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, measure(line));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + sy * height;
    return height;
  }
  if (m_hDC == nullptr) return 0;
  const CRect r(*rect);
  const int sy = m_hDC->ScaleY() < 0 ? -1 : 1;
  int y = r.top;
  if (format & DT_SINGLELINE) {
    // The sign makes this work in both directions: with height 20, a rectangle from 0 down to 100
    // starts the text at 40, and one from 100 at the top to 0 at the bottom starts it at 60.
    if (format & DT_VCENTER)
      y = r.top + (r.Height() - sy * height) / 2;
    else if (format & DT_BOTTOM)
      y = r.bottom - sy * height;
  }
  // x and y below are the top left corner of each line, so any other alignment would shift them.
  // It also switches off TA_UPDATECP, with which ExtTextOut would ignore them. The caller's
  // alignment returns after the loop.
  const UINT oldAlign = SetTextAlign(TA_LEFT | TA_TOP);
  for (const std::string& line : lines) {
    const int w = measure(line);
    int x = r.left;
    if (format & DT_CENTER)
      x = r.left + (r.Width() - w) / 2;
    else if (format & DT_RIGHT)
      x = r.right - w;
    if (!line.empty())
      ExtTextOut(x, y, (format & DT_NOCLIP) ? 0 : ETO_CLIPPED, &r, line.data(),
                 static_cast<UINT>(line.size()), nullptr);
    // Empty lines are not painted but still move y on.
    y += sy * lineHeight;
  }
  SetTextAlign(oldAlign);
  return height;
}

CSize CDC::GetTextExtent(const char* text, int count) const {
  // A negative count is treated as an empty text; it is not taken as a request to find the length.
  return MeasureOn(Attr(*this), text, count < 0 ? 0 : count);
}

CSize CDC::GetTextExtent(const CString& text) const {
  return GetTextExtent(text.GetString(), text.GetLength());
}

CSize CDC::GetOutputTextExtent(const CString& text) const {
  // Goes straight to the output device, so it can differ from GetTextExtent and gives a zero size
  // when there is none.
  return MeasureOn(m_hDC, text.GetString(), text.GetLength());
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC metrics) const {
  return MetricsOn(Attr(*this), metrics);
}

BOOL CDC::GetOutputTextMetrics(LPTEXTMETRIC metrics) const {
  return MetricsOn(m_hDC, metrics);
}

int CDC::GetTextFace(CString& faceName) const {
  const VlGdiDevice* d = Attr(*this);
  if (d == nullptr) return 0;
  // The name comes from the font the device resolved, which need not be the face name in the
  // selected LOGFONT.
  const QString family = vlgdi::CurrentFont(*d).font.family();
  faceName = CString(family.toLatin1().toStdString());
  return faceName.GetLength();
}

BOOL CDC::SaveImagePng(const CString& path) const {
  if (m_hDC == nullptr || !m_hDC->HasPixels() || path.IsEmpty()) return FALSE;
  // The format is fixed here, so the path's extension has no influence on it.
  QImageWriter writer(vlgdi::FromAnsi(path.GetString(), path.GetLength()), "png");
  // The whole image is written, whatever clip is set.
  return writer.write(*m_hDC->image) ? TRUE : FALSE;
}
