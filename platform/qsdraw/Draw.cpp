/*
 * Draws through a device context and puts back what it changed there. InitDraw notes the raster
 * operation and text colour, the first pen, brush or font selected notes the one it displaced, and
 * EndDraw restores them. Pens and brushes are built from the caller's last request and the current
 * mode, so that a change of XOR mode or of DC can build them again. The visibility tests stand
 * apart: they read the stored clip rectangle and not the device context.
 */
#include "platform/qsdraw/Draw.h"

#include <algorithm>

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

// The flags tell "never replaced" from "replaced, but the DC reported null": in the second case
// RestoreSaved has to select a stock pen or brush to get this context's own object out of the DC.
struct CDraw::SavedState {
  int rop2 = R2_COPYPEN;
  COLORREF textColor = 0;
  bool penSaved = false;
  CPen* pen = nullptr;
  bool brushSaved = false;
  CBrush* brush = nullptr;
  bool fontSaved = false;
  CFont* font = nullptr;
};

namespace {

CRect Normalized(int x1, int y1, int x2, int y2) {
  CRect r(x1, y1, x2, y2);
  r.NormalizeRect();
  return r;
}

// Both rectangles must be normalised. Touching edges count: a box ending at x = 10 overlaps a clip
// rectangle starting at 10.
bool Overlaps(const CRect& a, const CRect& clip) {
  return a.left <= clip.right && a.right >= clip.left && a.top <= clip.bottom &&
         a.bottom >= clip.top;
}

// Liang-Barsky: does the segment meet the closed rectangle?
bool SegmentMeetsRect(double x1, double y1, double x2, double y2, const CRect& r) {
  // t0 to t1 is the stretch of the segment still inside the borders tested so far. From (0, 5) to
  // (20, 5) against x 10 to 30, y 0 to 10, the left border gives t = -10 / -20 and raises t0 to
  // 0.5, the right one gives 1.5 and leaves t1 at 1, so they meet.
  double t0 = 0.0, t1 = 1.0;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - r.left, r.right - x1, y1 - r.top, r.bottom - y1};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this border: the segment is wholly outside it, or the border sets no limit. This
    // also avoids a division by zero, and decides the case of a single point.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

CDraw::CDraw() = default;

CDraw::~CDraw() {
  CDraw::EndDraw();
}

void CDraw::InitDraw(CDC* dc, CDrawSetting* setting) {
  // Must come before m_pDC changes, or the old DC would keep this context's pen and brush.
  EndDraw();
  m_pDC = dc;
  m_pSetting = setting;
  SaveState();
}

void CDraw::RestoreSaved() {
  if (m_pDC && m_saved) {
    if (m_saved->penSaved) {
      if (m_saved->pen)
        m_pDC->SelectObject(m_saved->pen);
      else
        m_pDC->SelectStockObject(BLACK_PEN);
    }
    if (m_saved->brushSaved) {
      if (m_saved->brush)
        m_pDC->SelectObject(m_saved->brush);
      else
        m_pDC->SelectStockObject(WHITE_BRUSH);
    }
    if (m_saved->fontSaved && m_saved->font) m_pDC->SelectObject(m_saved->font);
    m_pDC->SetROP2(m_saved->rop2);
    m_pDC->SetTextColor(m_saved->textColor);
  }
  m_saved.reset();
}

void CDraw::SaveState() {
  // The pen, brush and font are not noted here but when each is first replaced.
  m_saved = std::make_unique<SavedState>();
  if (m_pDC) {
    m_saved->rop2 = m_pDC->GetROP2();
    m_saved->textColor = m_pDC->GetTextColor();
  }
}

void CDraw::EndDraw() {
  // Needs m_pDC and must come before the pen and brush are freed, since a GDI object must not be
  // deleted while a DC has it selected.
  RestoreSaved();
  m_pen.reset();
  m_brush.reset();
  m_pDC = nullptr;
  m_bXorMode = FALSE;
  // Without this, a later change of mode would select a pen or brush of the finished drawing. The
  // no-colour flag and the clip rectangle carry over.
  m_bPenChosen = m_bBrushChosen = false;
}

int CDraw::SetPolyFillMode(int mode) {
  return m_pDC ? m_pDC->SetPolyFillMode(mode) : 0;
}

void CDraw::MoveTo(int x, int y) {
  if (m_pDC) m_pDC->MoveTo(x, y);
}

void CDraw::LineTo(int x, int y) {
  if (m_pDC) m_pDC->LineTo(x, y);
}

void CDraw::Line(int x1, int y1, int x2, int y2) {
  MoveTo(x1, y1);
  LineTo(x2, y2);
}

void CDraw::Rectangle(int x1, int y1, int x2, int y2) {
  if (m_pDC) m_pDC->Rectangle(x1, y1, x2, y2);
}

void CDraw::Polyline(const POINT* points, int count) {
  if (m_pDC && points && count > 0) m_pDC->Polyline(points, count);
}

void CDraw::Polygon(const POINT* points, int count) {
  if (m_pDC && points && count > 0) m_pDC->Polygon(points, count);
}

void CDraw::Ellipse(int x1, int y1, int x2, int y2) {
  if (m_pDC) m_pDC->Ellipse(x1, y1, x2, y2);
}

BOOL CDraw::TextOut(int x, int y, const CString& text) {
  return m_pDC ? m_pDC->TextOut(x, y, text) : FALSE;
}

void CDraw::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (m_pDC) m_pDC->Arc(x1, y1, x2, y2, x3, y3, x4, y4);
}

void CDraw::Arc(const RECT& box, const POINT& start, const POINT& end) {
  Arc(box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y);
}

void CDraw::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (m_pDC) m_pDC->Pie(x1, y1, x2, y2, x3, y3, x4, y4);
}

void CDraw::Pie(const RECT& box, const POINT& start, const POINT& end) {
  Pie(box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y);
}

void CDraw::FillRect(const RECT& rect, COLORREF color) {
  if (!m_pDC) return;
  // A brush for this call alone; the XOR reference is not applied to its colour.
  CBrush brush(m_bNoColor ? RGB(0, 0, 0) : color);
  m_pDC->FillRect(&rect, &brush);
}

int CDraw::SetDrawMode(int rop2) {
  return m_pDC ? m_pDC->SetROP2(rop2) : 0;
}

COLORREF CDraw::SetTextColor(COLORREF color) {
  if (!m_pDC) return CLR_INVALID;
  return m_pDC->SetTextColor(m_bNoColor ? RGB(0, 0, 0) : color);
}

COLORREF CDraw::XorReference() const {
  if (m_bNoColor) return RGB(255, 255, 255);
  // Without a setting the reference is black, and XOR with 0 leaves a colour as it is.
  return m_pSetting ? m_pSetting->GetColorByID(0) : RGB(0, 0, 0);
}

COLORREF CDraw::GetDeviceColor(COLORREF color) const {
  COLORREF c = m_bNoColor ? RGB(0, 0, 0) : (color & 0xFFFFFFu);
  // Red 0x0000FF over a white reference 0xFFFFFF gives a pen of 0xFFFF00; XORed onto white it
  // shows 0x0000FF, and a second time white again.
  if (m_bXorMode) c = (c ^ XorReference()) & 0xFFFFFFu;
  return c;
}

void CDraw::ApplyPen() {
  if (!m_pDC) return;
  // A DC given by SetDC before any InitDraw has no saved state yet, so it is taken at the first
  // selection.
  if (!m_saved) SaveState();
  auto pen = std::make_unique<CPen>(m_penStyle, m_penWidth, GetDeviceColor(m_penColor));
  // An unknown style still draws, solid.
  if (pen->IsEmpty()) pen->CreatePen(PS_SOLID, m_penWidth, GetDeviceColor(m_penColor));
  CPen* previous = m_pDC->SelectObject(pen.get());
  // Only the first displaced pen belongs to the DC's owner; later ones are this context's own and
  // are about to be freed.
  if (!m_saved->penSaved) {
    m_saved->penSaved = true;
    m_saved->pen = previous;
  }
  // Frees the old pen, which is possible only now that the new one has taken its place in the DC.
  m_pen = std::move(pen);
}

void CDraw::ApplyBrush() {
  if (!m_pDC) return;
  if (!m_saved) SaveState();
  auto brush = std::make_unique<CBrush>(GetDeviceColor(m_brushColor));
  CBrush* previous = m_pDC->SelectObject(brush.get());
  if (!m_saved->brushSaved) {
    m_saved->brushSaved = true;
    m_saved->brush = previous;
  }
  m_brush = std::move(brush);
}

void CDraw::SelectPen(int style, int width, COLORREF color) {
  // The request is recorded even without a DC, so that SetDC or SetXorMode can apply it later.
  m_bPenChosen = true;
  m_penStyle = style;
  m_penWidth = width;
  m_penColor = color;
  ApplyPen();
}

void CDraw::SelectBrush(COLORREF color) {
  m_bBrushChosen = true;
  m_brushColor = color;
  ApplyBrush();
}

// The font is not owned: the caller must keep it alive while it is selected.
CFont* CDraw::SelectFont(CFont* font) {
  if (!m_pDC || !font) return nullptr;
  if (!m_saved) SaveState();
  CFont* previous = m_pDC->SelectObject(font);
  if (!m_saved->fontSaved) {
    m_saved->fontSaved = true;
    m_saved->font = previous;
  }
  return previous;
}

void CDraw::CheckClipBox() {
  if (!m_pDC) return;
  CRect box;
  m_pDC->GetClipBox(&box);
  // The overlap tests need left <= right and top <= bottom, which a mapping with y upwards may not
  // deliver.
  box.NormalizeRect();
  m_clip = box;
  m_bClipSet = true;
}

void CDraw::SetClipRect(const CRect& rect) {
  m_clip = rect;
  m_clip.NormalizeRect();
  m_bClipSet = true;
}

BOOL CDraw::LineVisible(int x1, int y1, int x2, int y2) const {
  if (!m_bClipSet) return TRUE;
  return SegmentMeetsRect(x1, y1, x2, y2, m_clip) ? TRUE : FALSE;
}

BOOL CDraw::PolyLineVisible(const POINT* points, int count) const {
  if (!points || count <= 0) return FALSE;
  // One point is tested as a segment of no length.
  if (count == 1) return LineVisible(points[0].x, points[0].y, points[0].x, points[0].y);
  for (int i = 0; i + 1 < count; ++i)
    if (LineVisible(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y)) return TRUE;
  return FALSE;
}

BOOL CDraw::ArcVisible(int x1, int y1, int x2, int y2) const {
  // Tests the whole circle's box, so an arc can count as visible although its drawn part misses
  // the clip rectangle.
  return RectInnerVisible(x1, y1, x2, y2);
}

BOOL CDraw::RectVisible(int x1, int y1, int x2, int y2) const {
  if (!m_bClipSet) return TRUE;
  const CRect r = Normalized(x1, y1, x2, y2);
  if (!Overlaps(r, m_clip)) return FALSE;
  // A box from 0 to 100 both ways around a clip rectangle from 10 to 20 shows none of its outline.
  // The comparisons are strict, so an edge lying on the clip border still counts as visible.
  const bool clipInsideInterior = r.left < m_clip.left && m_clip.right < r.right &&
                                  r.top < m_clip.top && m_clip.bottom < r.bottom;
  return clipInsideInterior ? FALSE : TRUE;
}

BOOL CDraw::RectInnerVisible(int x1, int y1, int x2, int y2) const {
  if (!m_bClipSet) return TRUE;
  return Overlaps(Normalized(x1, y1, x2, y2), m_clip) ? TRUE : FALSE;
}

CDC* CDraw::SetDC(CDC* dc) {
  CDC* previous = m_pDC;
  if (dc == previous) return previous;
  // With nothing saved there is nothing to give back, and the new DC is left untouched until the
  // first selection.
  if (!m_saved) {
    m_pDC = dc;
    return previous;
  }
  // The old DC gets its own state back; the new one starts in this
  // context's mode with the pen and brush asked for last.
  RestoreSaved();
  m_pDC = dc;
  SaveState();
  if (m_pDC && m_bXorMode) {
    // Leaving XOR mode later must return to the new DC's own operation, not to that of the old DC.
    m_ropBeforeXor = m_saved->rop2;
    m_pDC->SetROP2(R2_XORPEN);
  }
  if (m_bPenChosen) ApplyPen();
  if (m_bBrushChosen) ApplyBrush();
  return previous;
}

CDrawSetting* CDraw::SetDrawSetting(CDrawSetting* setting) {
  CDrawSetting* previous = m_pSetting;
  m_pSetting = setting;
  return previous;
}

BOOL CDraw::SetXorMode(BOOL xorMode) {
  const BOOL previous = m_bXorMode;
  xorMode = xorMode ? TRUE : FALSE;
  // A repeated TRUE must stop here, or R2_XORPEN itself would be noted as the operation to go back
  // to.
  if (xorMode == previous) return previous;
  if (m_pDC) {
    if (xorMode) {
      m_ropBeforeXor = m_pDC->GetROP2();
      m_pDC->SetROP2(R2_XORPEN);
    } else {
      m_pDC->SetROP2(m_ropBeforeXor);
    }
  }
  // Set before the pen and brush are rebuilt, because GetDeviceColor reads it.
  m_bXorMode = xorMode;
  if (m_bPenChosen) ApplyPen();
  if (m_bBrushChosen) ApplyBrush();
  return previous;
}
