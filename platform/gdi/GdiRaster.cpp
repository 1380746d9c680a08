// Rasterising figures and text the way GDI does: aliased, with every raster
// operation applied per pixel on the image.
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <cmath>

#include "platform/gdi/GdiDevice.h"

namespace vlgdi {

// Draws figures and text on a device's 32-bit image, or hands them to the vector routines when the
// device has a vector target. The device carries all the shared state: surface, selected handles,
// modes and scale. DrawFigure first marks each touched pixel in a label map, brush before pen, and
// only then mixes colours into the image, limited to the drawable region. Text skips the labels:
// PaintText sets up clipping and an optional filled rectangle, and DrawAlignedText places and
// turns the string. The stock pen, brush and font are set at creation because the drawing code
// reads them without null checks.
VlGdiDevicePtr MakeDevice(int dpiX, int dpiY, int width, int height, bool withImage,
                          COLORREF background) {
  VlGdiDevicePtr dev(new VlGdiDevice);
  dev->dpiX = dpiX;
  dev->dpiY = dpiY;
  dev->width = width;
  dev->height = height;
  dev->state.pen = StockHandle(BLACK_PEN);
  dev->state.brush = StockHandle(WHITE_BRUSH);
  dev->state.font = StockHandle(SYSTEM_FONT);
  if (withImage) {
    EnsureGuiApplication();
    dev->image = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
    // QImage is null when the size is not positive or memory cannot be had, so callers must be
    // ready for a null device.
    if (dev->image->isNull()) return nullptr;
    dev->image->fill(0xFF000000u | ToRgb(background));
  }
  return dev;
}

// Wraps pixels owned by the caller instead of allocating. QImage does not copy or free this
// buffer, so bits must outlive the device, and whatever is drawn appears there at once. MakeDevice
// is asked for no image, so it leaves the buffer's contents alone and cannot return null here.
VlGdiDevicePtr MakeSurfaceDevice(DWORD* bits, int width, int height, int bytesPerLine, int dpiX,
                                 int dpiY) {
  VlGdiDevicePtr dev = MakeDevice(dpiX, dpiY, width, height, false, 0);
  EnsureGuiApplication();
  dev->image = std::make_unique<QImage>(reinterpret_cast<uchar*>(bits), width, height, bytesPerLine,
                                        QImage::Format_RGB32);
  return dev;
}

// Turns the pen's logical width into pixels, using the horizontal extents only. 0 means no pen at
// all and 1 selects the pixel-exact line code in DrawFigure. A width of 12 with a viewport extent
// of 1 and a window extent of 4 gives 3. A mirrored axis gives a negative product, hence the
// absolute value, and a real pen never shrinks below 1.
int PenDeviceWidth(const VlGdiDevice& dev) {
  const auto& pen = dev.state.pen->pen;
  if ((pen.lopnStyle & PS_STYLE_MASK) == PS_NULL) return 0;
  if (pen.lopnWidth.x <= 0) return 1;
  const LONG w =
      std::labs(MulDivRound(pen.lopnWidth.x, dev.state.viewportExt.cx, dev.state.windowExt.cx));
  return std::max<LONG>(1, w);
}

namespace {

// What a pixel belongs to. Later marks replace earlier ones, so pen and gap win over the brush.
// kNone must stay 0, because a new LabelMap is zero-filled.
enum Label : uchar { kNone = 0, kPen = 1, kBrush = 2, kGap = 3 };

// On/off runs of the cosmetic pen styles, in pixels.
std::vector<int> DashPattern(int style) {
  // Even entries are on, odd entries are off, so each list needs an even length. An empty list
  // means a solid line, which is also what PS_INSIDEFRAME and PS_USERSTYLE get.
  switch (style) {
    case PS_DASH:
      return {18, 6};
    case PS_DOT:
      return {3, 3};
    case PS_DASHDOT:
      return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
      return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE:
      return {1, 1};
    default:
      return {};
  }
}

// Hatch lines repeat every 8 pixels and are tied to the device origin, not to the figure, so the
// patterns of neighbouring figures join up. An unknown hatch counts as solid.
bool HatchOn(int hatch, int x, int y) {
  auto m = [](int v) { return ((v % 8) + 8) % 8 == 0; };
  switch (hatch) {
    case HS_HORIZONTAL:
      return m(y);
    case HS_VERTICAL:
      return m(x);
    case HS_FDIAGONAL:
      return m(x - y);
    case HS_BDIAGONAL:
      return m(x + y);
    case HS_CROSS:
      return m(x) || m(y);
    case HS_DIAGCROSS:
      return m(x - y) || m(x + y);
    default:
      return true;
  }
}

// One label per pixel of a rectangle, row by row. It lets a pixel crossed twice by the same figure
// be combined once; with R2_XORPEN a second pass would undo the first.
class LabelMap {
 public:
  explicit LabelMap(const QRect& r) : m_r(r), m_l(static_cast<size_t>(r.width()) * r.height()) {}
  void Set(int x, int y, uchar v) {
    if (!m_r.contains(x, y)) return;
    m_l[static_cast<size_t>(y - m_r.top()) * m_r.width() + (x - m_r.left())] = v;
  }
  // Unlike Set, this does not check bounds: x and y must lie inside the rectangle.
  uchar Get(int x, int y) const {
    return m_l[static_cast<size_t>(y - m_r.top()) * m_r.width() + (x - m_r.left())];
  }
  // Sets v wherever the painted mask is set.
  void Merge(const QImage& mask, uchar v) {
    // The mask must have the size of the rectangle. Its alpha byte is set everywhere, so only the
    // colour bits tell painted pixels from empty ones.
    for (int y = 0; y < m_r.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
      for (int x = 0; x < m_r.width(); ++x)
        if (line[x] & 0xFFFFFF) m_l[static_cast<size_t>(y) * m_r.width() + x] = v;
    }
  }
  const QRect& Rect() const { return m_r; }

 private:
  QRect m_r;
  std::vector<uchar> m_l;
};

QImage NewMask(const QRect& r) {
  QImage mask(r.size(), QImage::Format_RGB32);
  mask.fill(0xFF000000u);
  return mask;
}

// Bresenham from a up to b, b itself left out.
template <class F>
void LinePixels(QPoint a, QPoint b, F&& plot) {
  // Plots exactly Chebyshev(a, b) pixels, which the dash bookkeeping relies on. From (0,0) to
  // (3,1) these are (0,0), (1,0) and (2,1). Leaving out b keeps a shared corner from using up two
  // dash steps.
  int x = a.x(), y = a.y();
  const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
  const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
  int err = dx + dy;
  while (x != b.x() || y != b.y()) {
    plot(x, y);
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
}

long long Chebyshev(QPoint a, QPoint b) {
  return std::max(std::llabs(static_cast<long long>(b.x()) - a.x()),
                  std::llabs(static_cast<long long>(b.y()) - a.y()));
}

// Cuts segment a-b to r (Liang-Barsky). keepEnd: b was moved, so the new end
// pixel is to be drawn too. false when the segment misses r.
bool ClipSegment(const QRect& r, QPoint& a, QPoint& b, bool& keepEnd) {
  const double x0 = a.x(), y0 = a.y();
  const double dx = double(b.x()) - x0, dy = double(b.y()) - y0;
  // Each p/q pair is one edge: left, right, top, bottom. Negative p means the segment enters
  // across that edge and raises t0, positive p means it leaves and lowers t1. For x from 0 to 10,
  // a segment from (-5,5) to (15,5) gets t0 = 0.25 and t1 = 0.75, so it is cut to (0,5) and
  // (10,5).
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {x0 - r.left(), r.right() - x0, y0 - r.top(), r.bottom() - y0};
  double t0 = 0, t1 = 1;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      // Parallel to this edge, so the segment lies wholly on one side of it; dividing by p would
      // fail.
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  const QPoint na(static_cast<int>(std::lround(x0 + t0 * dx)),
                  static_cast<int>(std::lround(y0 + t0 * dy)));
  const QPoint nb(static_cast<int>(std::lround(x0 + t1 * dx)),
                  static_cast<int>(std::lround(y0 + t1 * dy)));
  keepEnd = t1 < 1;
  a = na;
  b = nb;
  return true;
}

QRect BoundsOf(const Figure& f, int pad) {
  QRect r;
  auto add = [&](const QPoint& p) {
    // Each point adds a square of 2 * pad + 1 pixels, so even a single point gives a non-empty
    // box.
    r |= QRect(p.x() - pad, p.y() - pad, 2 * pad + 1, 2 * pad + 1);
  };
  for (const auto& line : f.outlines)
    for (const auto& p : line) add(p);
  for (const auto& p : f.fill) add(p);
  if (f.fillIsRect) r |= f.fillRect;
  return r;
}

}  // namespace

void DrawFigure(VlGdiDevice& dev, const Figure& fig) {
  if (dev.vector != nullptr) {
    VectorFigure(dev, fig);
    return;
  }
  if (!dev.HasPixels()) return;
  const auto& st = dev.state;
  const int penWidth = PenDeviceWidth(dev);
  const int penStyle = static_cast<int>(st.pen->pen.lopnStyle & PS_STYLE_MASK);
  const bool hasBrush = fig.hasFill && st.brush->brush.lbStyle != BS_NULL;
  const QRegion drawable = dev.DrawableRegion();
  // Labels are kept only for what can be seen, so memory and work follow the visible part and not
  // the size of the figure.
  const QRect area = BoundsOf(fig, penWidth / 2 + 2).intersected(drawable.boundingRect());
  if (area.isEmpty()) return;
  LabelMap labels(area);

  if (hasBrush) {
    if (fig.fillIsRect) {
      const QRect r = fig.fillRect.intersected(area);
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) labels.Set(x, y, kBrush);
    } else if (fig.fill.size() >= 3) {
      QPolygonF poly;
      // Half a pixel moves the points to pixel centres. The wide pen's path below uses the same
      // shift, so fill and outline agree.
      for (const auto& p : fig.fill) poly << QPointF(p.x() + 0.5, p.y() + 0.5);
      QPainterPath path;
      path.setFillRule(st.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
      path.addPolygon(poly);
      path.closeSubpath();
      QImage mask = NewMask(area);
      QPainter p(&mask);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.translate(-area.left(), -area.top());
      p.fillPath(path, QColor(0, 0, 255));
      p.end();
      labels.Merge(mask, kBrush);
    }
  }

  // A PS_NULL pen has width 0 and takes neither branch, which leaves just the fill.
  if (penWidth == 1) {
    const std::vector<int> dash = DashPattern(penStyle);
    for (size_t i = 0; i < fig.outlines.size(); ++i) {
      const auto& line = fig.outlines[i];
      // The dash pattern starts afresh for each outline but runs on through the corners within
      // one.
      size_t run = 0;
      int left = dash.empty() ? 0 : dash[0];
      auto advance = [&](long long n) {
        if (dash.empty() || n <= 0) return;
        long long period = 0;
        for (int v : dash) period += v;
        // A whole period brings the pattern back to where it was, so only the remainder is
        // stepped. PS_DASH has a period of 24, so 50 skipped pixels take 2 steps.
        for (n %= period; n > 0; --n)
          if (--left == 0) {
            run = (run + 1) % dash.size();
            left = dash[run];
          }
      };
      auto plot = [&](int x, int y) {
        if (dash.empty()) {
          labels.Set(x, y, kPen);
          return;
        }
        const bool on = run % 2 == 0;
        if (on)
          labels.Set(x, y, kPen);
        else if (st.bkMode == OPAQUE)
          labels.Set(x, y, kGap);
        if (--left == 0) {
          run = (run + 1) % dash.size();
          left = dash[run];
        }
      };
      // Long segments reaching far outside are cut to the area first, so a
      // zoomed-in line costs its visible length only; the dash pattern moves
      // on by the pixels cut away.
      const QRect near = area.adjusted(-64, -64, 64, 64);
      for (size_t k = 0; k + 1 < line.size(); ++k) {
        const QPoint a = line[k], b = line[k + 1];
        if (near.contains(a) && near.contains(b)) {
          LinePixels(a, b, plot);
          continue;
        }
        const long long total = Chebyshev(a, b);
        QPoint ca = a, cb = b;
        bool keepEnd = false;
        if (!ClipSegment(near, ca, cb, keepEnd)) {
          // A segment that is out of sight still uses up its share of the pattern, or the dashes
          // after it would shift.
          advance(total);
          continue;
        }
        const long long before = Chebyshev(a, ca);
        advance(before);
        LinePixels(ca, cb, plot);
        if (keepEnd) plot(cb.x(), cb.y());
        // Skips the pixels beyond the cut end. If x is kept from -64 to 163, a level line from
        // -100 to 200 skips 36, draws 227 plus the end pixel, and skips the last 36, 300 in all.
        // Rounding can make this count negative, which advance ignores.
        advance(total - before - Chebyshev(ca, cb) - (keepEnd ? 1 : 0));
      }
      // A lone point has no segment to draw, so a closed one is plotted here; an open one leaves
      // no mark.
      if (line.size() == 1 && fig.closed[i]) plot(line[0].x(), line[0].y());
    }
  } else if (penWidth > 1) {
    // Wider pens are stroked as solid shapes; the dash pattern is not used for them.
    QPainterPath path;
    for (size_t i = 0; i < fig.outlines.size(); ++i) {
      const auto& line = fig.outlines[i];
      if (line.empty()) continue;
      path.moveTo(line[0].x() + 0.5, line[0].y() + 0.5);
      for (size_t k = 1; k < line.size(); ++k) path.lineTo(line[k].x() + 0.5, line[k].y() + 0.5);
      if (fig.closed[i]) path.closeSubpath();
    }
    const UINT style = st.pen->pen.lopnStyle;
    QPainterPathStroker stroker;
    stroker.setWidth(penWidth);
    const UINT cap = style & PS_ENDCAP_MASK, join = style & PS_JOIN_MASK;
    stroker.setCapStyle(cap == PS_ENDCAP_SQUARE ? Qt::SquareCap
                        : cap == PS_ENDCAP_FLAT ? Qt::FlatCap
                                                : Qt::RoundCap);
    stroker.setJoinStyle(join == PS_JOIN_BEVEL   ? Qt::BevelJoin
                         : join == PS_JOIN_MITER ? Qt::MiterJoin
                                                 : Qt::RoundJoin);
    QPainterPath stroke = stroker.createStroke(path);
    // With the path's default odd-even rule, places where the stroke overlaps itself would become
    // holes.
    stroke.setFillRule(Qt::WindingFill);
    QImage mask = NewMask(area);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.translate(-area.left(), -area.top());
    p.fillPath(stroke, QColor(0, 0, 255));
    p.end();
    labels.Merge(mask, kPen);
  }

  // Combine every labelled pixel once with the image.
  const DWORD pen = ToRgb(st.pen->pen.lopnColor);
  const DWORD brush = ToRgb(st.brush->brush.lbColor);
  const DWORD bk = ToRgb(st.bkColor);
  const bool hatched = st.brush->brush.lbStyle == BS_HATCHED;
  const int hatch = st.brush->brush.lbHatch;
  QImage& img = *dev.image;
  // These rectangles do not overlap and lie inside area, which is what the unchecked labels.Get
  // needs.
  for (const QRect& r : drawable.intersected(area)) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = r.left(); x <= r.right(); ++x) {
        DWORD src;
        switch (labels.Get(x, y)) {
          case kPen:
            src = pen;
            break;
          case kGap:
            src = bk;
            break;
          case kBrush:
            if (!hatched || HatchOn(hatch, x, y)) {
              src = brush;
            } else if (st.bkMode == OPAQUE) {
              src = bk;
            } else {
              continue;
            }
            break;
          default:
            continue;
        }
        // The raster operation sees colour bits only, and the alpha byte is put back afterwards.
        row[x] = 0xFF000000u | ApplyRop2(st.rop2, src, row[x] & 0xFFFFFF);
      }
    }
  }
}

std::vector<QPoint> ArcPoints(const QRect& box, QPoint start, QPoint end, bool ccw, bool full) {
  std::vector<QPoint> pts;
  // The box counts whole pixels, so the radius spans width - 1: a box 11 wide from 0 has centre 5
  // and radius 5, reaching pixels 0 to 10. start and end serve only as directions from the centre,
  // and are ignored when full is set.
  const double cx = box.left() + (box.width() - 1) / 2.0;
  const double cy = box.top() + (box.height() - 1) / 2.0;
  const double rx = (box.width() - 1) / 2.0, ry = (box.height() - 1) / 2.0;
  // Angles counterclockwise as seen on the device (y grows downwards).
  double a0 = full ? 0.0 : std::atan2(cy - start.y(), start.x() - cx);
  double a1 = full ? 2 * M_PI : std::atan2(cy - end.y(), end.x() - cx);
  // Moves a1 to the proper side of a0, so the sign of the sweep gives the direction. Equal angles
  // become a full turn, not an empty arc.
  if (!full) {
    if (ccw) {
      while (a1 <= a0) a1 += 2 * M_PI;
    } else {
      while (a1 >= a0) a1 -= 2 * M_PI;
    }
  }
  const double sweep = a1 - a0;
  // About a pixel per step, bounded for figures far larger than a surface.
  const double wanted = std::ceil(std::fabs(sweep) * std::max(rx, ry));
  const int steps = static_cast<int>(std::clamp(wanted, 8.0, 20000.0));
  for (int i = 0; i <= steps; ++i) {
    const double a = a0 + sweep * i / steps;
    QPoint p(static_cast<int>(std::lround(cx + rx * std::cos(a))),
             static_cast<int>(std::lround(cy - ry * std::sin(a))));
    // Steps that round to the same pixel are dropped, so a box of one pixel yields a single point.
    if (pts.empty() || pts.back() != p) pts.push_back(p);
  }
  return pts;
}

// Glyph size depends on the scale without its sign; mirrored axes matter only for the direction
// found by TextAngle.
const ResolvedFont& CurrentFont(const VlGdiDevice& dev) {
  return ResolveFont(dev.state.font->font, std::fabs(dev.ScaleX()), std::fabs(dev.ScaleY()),
                     dev.dpiY);
}

// Degrees counterclockwise as seen on the device. An escapement of 900 gives 90 with an upright y
// axis, and -90 when ScaleY is negative.
double TextAngle(const VlGdiDevice& dev) {
  const double e = dev.state.font->font.lfEscapement / 10.0 * M_PI / 180.0;
  // The baseline runs along (cos e, -sin e) in logical units.
  const double dx = std::cos(e) * (dev.ScaleX() < 0 ? -1 : 1);
  const double dy = -std::sin(e) * (dev.ScaleY() < 0 ? -1 : 1);
  double deg = std::atan2(-dy, dx) * 180.0 / M_PI;
  // Keep quarter turns exact.
  const double q = std::round(deg / 90.0) * 90.0;
  if (std::fabs(deg - q) < 1e-9) deg = q;
  return deg;
}

void PaintText(VlGdiDevice& dev, QPoint ref, const QString& text, const QRect* clip,
               const QRect* opaqueRect) {
  if (dev.vector != nullptr) {
    VectorText(dev, ref, text, clip, opaqueRect);
    return;
  }
  if (!dev.HasPixels()) return;
  const ResolvedFont& rf = CurrentFont(dev);
  QPainter p(dev.image.get());
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  QRegion region = dev.DrawableRegion();
  if (clip != nullptr) region = region.intersected(*clip);
  // Set before the opaque fill, so that the rectangle is clipped as well as the text.
  p.setClipRegion(region);
  const QColor bk(0xFF000000u | ToRgb(dev.state.bkColor));
  if (opaqueRect != nullptr) p.fillRect(*opaqueRect, bk);
  // Tested after the fill, so an empty string still paints its opaque rectangle.
  if (text.isEmpty()) return;
  DrawAlignedText(p, dev, rf, ref, text, bk, QColor(0xFF000000u | ToRgb(dev.state.textColor)));
}

// Leaves the painter with a changed font, pen and transform, so a caller that goes on drawing with
// it must save and restore them.
void DrawAlignedText(QPainter& p, const VlGdiDevice& dev, const ResolvedFont& rf, QPoint ref,
                     const QString& text, const QColor& background, const QColor& colour) {
  p.setFont(rf.font);
  QFontMetrics fm(rf.font);
  const int w = fm.horizontalAdvance(text);
  const UINT align = dev.state.textAlign;
  int x = 0;
  // TA_CENTER contains the TA_RIGHT bit, as TA_BASELINE contains TA_BOTTOM, so the wider value
  // must be compared in full first.
  if ((align & TA_CENTER) == TA_CENTER)
    x = -w / 2;
  else if (align & TA_RIGHT)
    x = -w;
  // Offset of the baseline from the reference point. With ascent 12 and descent 3, top alignment
  // gives 12 and a box from 0 to 15, bottom alignment gives -3 and a box from -15 to 0.
  int baseline = rf.ascent;  // TA_TOP
  if ((align & TA_BASELINE) == TA_BASELINE)
    baseline = 0;
  else if (align & TA_BOTTOM)
    baseline = -rf.descent;
  // Moving the origin first makes the text turn about the reference point. Qt counts positive
  // angles clockwise, hence the minus sign in the rotation.
  p.translate(ref);
  p.rotate(-TextAngle(dev));
  if (dev.state.bkMode == OPAQUE)
    p.fillRect(QRect(x, baseline - rf.ascent, w, rf.ascent + rf.descent), background);
  p.setPen(colour);
  p.drawText(QPoint(x, baseline), text);
}

}  // namespace vlgdi
