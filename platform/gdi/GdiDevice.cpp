/*
 * Maps points between logical and device units, combines pixels by raster operation and logs
 * drawing calls while recording is on. The conversions read the origins and extents in state and
 * scale through MulDivRound. SetFixedMapping and FixIsotropic write those extents, so the same
 * point can convert differently after them.
 */
#include "platform/gdi/GdiDevice.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {
// Device coordinates are kept far inside 32 bits (GDI keeps them inside 27),
// so that edges and widths computed from them cannot overflow.
constexpr long long kDeviceLimit = 1 << 29;
}  // namespace

// The pixels go back to the bitmap first, because deleting the device destroys its image.
void VlGdiDeviceDeleter::operator()(VlGdiDevice* device) const {
  if (device != nullptr) device->ReturnSurface();
  delete device;
}

void VlGdiDevice::ReturnSurface() {
  if (surfaceBitmap && surfaceBitmap->bitmap && image) *surfaceBitmap->bitmap = *image;
}

namespace vlgdi {

LONG MulDivRound(long long a, long long b, long long c) {
  // A zero extent thus maps every point onto the origin instead of dividing by zero.
  if (c == 0) return 0;
  // 128 bits: origins and extents may each use the whole 32-bit range.
  __int128 n = static_cast<__int128>(a) * b;
  __int128 d = c;
  // Signs are set aside so that the division below rounds both directions alike: -7 * 1 / 2 gives
  // n = 7, d = 2, q = 16 / 4 = 4 and the result -4.
  const bool negative = (n < 0) != (d < 0);
  if (n < 0) n = -n;
  if (d < 0) d = -d;
  // Half away from zero: floor((2n + d) / 2d).
  const __int128 q = (2 * n + d) / (2 * d);
  const __int128 r = negative ? -q : q;
  if (r > std::numeric_limits<LONG>::max()) return std::numeric_limits<LONG>::max();
  if (r < std::numeric_limits<LONG>::min()) return std::numeric_limits<LONG>::min();
  return static_cast<LONG>(r);
}

DWORD ApplyRop2(int rop, DWORD p, DWORD d) {
  DWORD r;
  switch (rop) {
    case R2_BLACK:
      r = 0;
      break;
    case R2_NOTMERGEPEN:
      r = ~(p | d);
      break;
    case R2_MASKNOTPEN:
      r = ~p & d;
      break;
    case R2_NOTCOPYPEN:
      r = ~p;
      break;
    case R2_MASKPENNOT:
      r = p & ~d;
      break;
    case R2_NOT:
      r = ~d;
      break;
    case R2_XORPEN:
      r = p ^ d;
      break;
    case R2_NOTMASKPEN:
      r = ~(p & d);
      break;
    case R2_MASKPEN:
      r = p & d;
      break;
    case R2_NOTXORPEN:
      r = ~(p ^ d);
      break;
    case R2_NOP:
      r = d;
      break;
    case R2_MERGENOTPEN:
      r = ~p | d;
      break;
    case R2_MERGEPEN:
      r = p | d;
      break;
    case R2_MERGEPENNOT:
      r = p | ~d;
      break;
    case R2_WHITE:
      r = 0xFFFFFF;
      break;
    case R2_COPYPEN:
    default:
      r = p;
      break;
  }
  // The complements also set the top byte: R2_NOT on 0x00FF00 yields 0xFFFF00FF, which is cut to
  // 0xFF00FF.
  return r & 0xFFFFFF;
}

}  // namespace vlgdi

void VlGdiDevice::SetSize(int w, int h) {
  width = w;
  height = h;
}

QRegion VlGdiDevice::DrawableRegion() const {
  QRegion surface(0, 0, width, height);
  // hasClip tells no clip from an empty one; with an empty clip nothing may be drawn.
  return state.hasClip ? surface.intersected(state.clip) : surface;
}

// A negative textLength means that text runs to its terminator; otherwise exactly textLength
// characters are taken.
void VlGdiDevice::Record(const char* op, std::initializer_list<LONG> args, const char* text,
                         int textLength) {
  if (!recording) return;
  GdiRecord rec;
  rec.op = CString(std::string(op));
  rec.args.assign(args.begin(), args.end());
  if (text != nullptr)
    rec.text = CString(textLength < 0 ? std::string(text) : std::string(text, textLength));
  records.push_back(std::move(rec));
}

// Points are flattened into pairs: (1, 2), (3, 4) is stored as 1, 2, 3, 4.
void VlGdiDevice::RecordPoints(const char* op, const POINT* points, int count) {
  if (!recording) return;
  GdiRecord rec;
  rec.op = CString(std::string(op));
  for (int i = 0; i < count; ++i) {
    rec.args.push_back(points[i].x);
    rec.args.push_back(points[i].y);
  }
  records.push_back(std::move(rec));
}

// Values are widened before subtracting, because the difference of two 32-bit numbers may not fit
// in 32 bits. With extents 254 and 96 and zero origins, x = 127 gives 127 * 96 / 254 = 48.
LONG VlGdiDevice::XLPtoDP(LONG x) const {
  const auto& s = state;
  const long long d = static_cast<long long>(s.viewportOrg.x) +
                      vlgdi::MulDivRound(static_cast<long long>(x) - s.windowOrg.x,
                                         s.viewportExt.cx, s.windowExt.cx);
  return static_cast<LONG>(std::clamp<long long>(d, -kDeviceLimit, kDeviceLimit));
}
LONG VlGdiDevice::YLPtoDP(LONG y) const {
  const auto& s = state;
  const long long d = static_cast<long long>(s.viewportOrg.y) +
                      vlgdi::MulDivRound(static_cast<long long>(y) - s.windowOrg.y,
                                         s.viewportExt.cy, s.windowExt.cy);
  return static_cast<LONG>(std::clamp<long long>(d, -kDeviceLimit, kDeviceLimit));
}
// Uses the extents of XLPtoDP the other way round. Rounding makes the trip inexact: at 254 to 96,
// logical 2 becomes device 1, which comes back as 3.
LONG VlGdiDevice::XDPtoLP(LONG x) const {
  const auto& s = state;
  const long long l = static_cast<long long>(s.windowOrg.x) +
                      vlgdi::MulDivRound(static_cast<long long>(x) - s.viewportOrg.x,
                                         s.windowExt.cx, s.viewportExt.cx);
  return static_cast<LONG>(std::clamp<long long>(l, INT32_MIN, INT32_MAX));
}
LONG VlGdiDevice::YDPtoLP(LONG y) const {
  const auto& s = state;
  const long long l = static_cast<long long>(s.windowOrg.y) +
                      vlgdi::MulDivRound(static_cast<long long>(y) - s.viewportOrg.y,
                                         s.windowExt.cy, s.viewportExt.cy);
  return static_cast<LONG>(std::clamp<long long>(l, INT32_MIN, INT32_MAX));
}
double VlGdiDevice::ScaleX() const {
  return static_cast<double>(state.viewportExt.cx) / state.windowExt.cx;
}
double VlGdiDevice::ScaleY() const {
  return static_cast<double>(state.viewportExt.cy) / state.windowExt.cy;
}

// Shrinks one viewport extent until both axes have the same scale, keeping its sign. Window 200 x
// 100 with viewport 300 x 300 compares 30000 with 60000, so the y extent becomes 300 * 100 / 200 =
// 150.
void VlGdiDevice::FixIsotropic() {
  auto& s = state;
  if (s.mapMode != MM_ISOTROPIC) return;
  const long long wx = std::llabs(s.windowExt.cx), wy = std::llabs(s.windowExt.cy);
  const long long vx = std::llabs(s.viewportExt.cx), vy = std::llabs(s.viewportExt.cy);
  if (wx == 0 || wy == 0 || vx == 0 || vy == 0) return;
  // Compare vx / wx with vy / wy; the larger scale is brought down.
  const long long sx = vx * wy, sy = vy * wx;
  if (sx > sy) {
    // At least 1, since an extent rounded to 0 would collapse the axis.
    LONG n = std::max<LONG>(1, vlgdi::MulDivRound(vy, wx, wy));
    s.viewportExt.cx = s.viewportExt.cx < 0 ? -n : n;
  } else if (sy > sx) {
    LONG n = std::max<LONG>(1, vlgdi::MulDivRound(vx, wy, wx));
    s.viewportExt.cy = s.viewportExt.cy < 0 ? -n : n;
  }
}

void VlGdiDevice::SetFixedMapping(int mode) {
  auto& s = state;
  int perInch = 0;
  switch (mode) {
    case MM_LOMETRIC:
      perInch = 254;
      break;
    case MM_HIMETRIC:
      perInch = 2540;
      break;
    case MM_LOENGLISH:
      perInch = 100;
      break;
    case MM_HIENGLISH:
      perInch = 1000;
      break;
    case MM_TWIPS:
      perInch = 1440;
      break;
    default:
      break;
  }
  if (mode == MM_TEXT) {
    s.windowExt = CSize(1, 1);
    s.viewportExt = CSize(1, 1);
  } else if (perInch != 0) {
    s.windowExt = CSize(perInch, perInch);
    // The minus sign makes y grow upwards. In MM_TWIPS at 96 dpi, 720 units across become 720 * 96
    // / 1440 = 48 pixels.
    s.viewportExt = CSize(dpiX, -dpiY);
  }
}
