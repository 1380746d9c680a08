// Painting: every surface window keeps its client pixels in an image; the
// device contexts draw there, invalidation collects a region, and WM_PAINT
// is sent for it once the loop has nothing else to do (or at once from
// UpdateWindow). A Qt paint event only copies the image to the screen.
#include <QCoreApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>
#include <vector>

#include "platform/gdi/ClientDC.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndPrivate.h"

namespace {

// RECT excludes its right and bottom edges, while QRect::right() and bottom() name the last pixel
// inside. A RECT of (10, 5, 30, 25) becomes a 20 by 20 QRect whose right() is 29, which is why the
// conversions back to CRect add 1.
QRect ToQ(const RECT& r) {
  CRect n(r);
  n.NormalizeRect();
  return QRect(n.left, n.top, n.Width(), n.Height());
}

QRegion ToQ(const CRgn& region) {
  QRegion area;
  for (const CRect& r : region.GetRects()) area += ToQ(r);
  return area;
}

// The parts of box outside the area, so an erase reaches only the area.
std::vector<CRect> Gaps(const QRect& box, const QRegion& area) {
  std::vector<CRect> gaps;
  // Box minus area leaves disjoint rectangles. With a box 30 wide and area covering columns 0 to 9
  // and 20 to 29, the one gap is left 10, right 20.
  for (const QRect& r : QRegion(box).subtracted(area))
    gaps.emplace_back(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
  return gaps;
}

// The drawing layer's way to a window's pixels. A painting acquire also takes over the invalid
// region and runs the erase; a plain one just hands out the image.
class Surfaces : public IWindowSurfaces {
 public:
  BOOL AcquireSurface(CWnd* wnd, BOOL painting, VlWindowSurface& surface) override {
    CWnd::Impl* impl = wnd ? wnd->GetImpl() : nullptr;
    if (impl == nullptr || !impl->hasSurface || wnd->m_hWnd == nullptr) return FALSE;
    // Bring the image to the current client size before its address is handed out, since resizing
    // replaces the buffer.
    VlResizeSurface(impl);
    if (impl->surface.isNull()) return FALSE;
    if (painting) {
      // The window may have shrunk since the area was invalidated, so what now lies outside the
      // image is dropped.
      const QRegion parts = impl->invalid & impl->surface.rect();
      const QRect box = parts.boundingRect();
      surface.paintParts.clear();
      // Parts are listed just when the box alone would cover too much; an empty list means the box
      // is the exact area.
      if (parts.rectCount() > 1)
        for (const QRect& r : parts)
          surface.paintParts.emplace_back(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
      const bool erase = impl->erasePending;
      // Cleared before the handler runs, so a paint started from inside it does not send a second
      // erase for the same request.
      impl->erasePending = false;
      BOOL erased = FALSE;
      if (erase && !box.isEmpty()) {
        // The background first, clipped to the area to paint.
        CClientDC dc(wnd);
        dc.IntersectClipRect(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
        for (const CRect& gap : Gaps(box, parts)) dc.ExcludeClipRect(&gap);
        // WPARAM carries a CDC pointer here, not an HDC; handlers of this message must read it
        // that way. A nonzero result means the background is done.
        erased = VlDispatch(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(static_cast<CDC*>(&dc)), 0) != 0;
      }
      // The erase handler can tear the window down or give it another Impl, and impl must not be
      // touched after that.
      if (wnd->GetImpl() != impl) return FALSE;
      impl->invalid = QRegion();
      surface.paint = box.isEmpty() ? CRect(0, 0, 0, 0)
                                    : CRect(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
      // Stays set when an erase was asked for and the handler declined it, so the painter knows
      // the background is still old.
      surface.erase = erase && !erased;
    }
    // One DWORD per pixel matches the Format_RGB32 image made by VlResizeSurface. The pointer
    // holds until that function swaps in an image of another size, so it belongs to one acquire
    // and release and must not be kept.
    surface.bits = reinterpret_cast<DWORD*>(impl->surface.bits());
    surface.width = impl->surface.width();
    surface.height = impl->surface.height();
    surface.bytesPerLine = static_cast<int>(impl->surface.bytesPerLine());
    surface.dpiX = VL_MEASURE_DPI;
    surface.dpiY = VL_MEASURE_DPI;
    return TRUE;
  }

  // The drawing is already in the image, so all that remains is to ask Qt to copy it to the
  // screen. A paint knows its box; for other drawing the extent is unknown and the whole client
  // area is refreshed.
  void ReleaseSurface(CWnd* wnd, BOOL painting, VlWindowSurface& surface) override {
    CWnd::Impl* impl = wnd ? wnd->GetImpl() : nullptr;
    if (impl == nullptr || !impl->widget) return;
    if (painting && !surface.paint.IsRectEmpty())
      impl->widget->update(ToQ(surface.paint));
    else
      impl->widget->update(impl->ClientRect());
  }
};

Surfaces& TheSurfaces() {
  // Allocated once and not deleted, so the pointer given to SetWindowSurfaces stays valid until
  // the process ends.
  static Surfaces* surfaces = new Surfaces;
  return *surfaces;
}

// Windows with something to paint, in the order they asked.
std::vector<HWND>& Waiting() {
  // Holds handles instead of pointers, so a window destroyed while it waits is simply not found
  // when its turn comes.
  static std::vector<HWND> waiting;
  return waiting;
}
// True while a PaintEvent sits in Qt's queue, which keeps it to one event however many windows
// wait.
bool g_paintPosted = false;

class PaintEvent : public QEvent {
 public:
  static QEvent::Type Kind() {
    static const int type = QEvent::registerEventType();
    return static_cast<QEvent::Type>(type);
  }
  PaintEvent() : QEvent(Kind()) {}
};

class Painter : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == PaintEvent::Kind()) {
      // Reset before painting, so an invalidation made by a paint handler can post a fresh event.
      g_paintPosted = false;
      VlPaintPending();
      return true;
    }
    return QObject::event(e);
  }
};

// Two flags keep this cheap: paintQueued allows one list entry per window, g_paintPosted one event
// for all of them. Three invalidations of a window in a row give one entry, one event and one
// WM_PAINT for the joined region.
void SchedulePaint(CWnd::Impl* impl) {
  if (!impl->paintQueued) {
    impl->paintQueued = true;
    Waiting().push_back(impl->hwnd);
  }
  if (!g_paintPosted) {
    static Painter* painter = new Painter;
    g_paintPosted = true;
    // Low priority: after every message already waiting.
    QCoreApplication::postEvent(painter, new PaintEvent, Qt::LowEventPriority - 10);
  }
}

void SendPaint(CWnd* wnd) {
  CWnd::Impl* impl = wnd->GetImpl();
  // With redraw off the region is kept and no message goes out. Turning redraw on does not send it
  // either; the window needs a new invalidation or an UpdateWindow.
  if (impl == nullptr || impl->invalid.isEmpty() || impl->redrawOff > 0) return;
  // The handle is saved first because the handler may destroy the window; looking it up afterwards
  // tells whether wnd is still the same live window.
  const HWND self = wnd->m_hWnd;
  VlDispatch(wnd, WM_PAINT, 0, 0);
  // A handler that did not paint leaves nothing to paint again.
  if (CWnd::FromHandle(self) == wnd && wnd->GetImpl()) {
    wnd->GetImpl()->invalid = QRegion();
    wnd->GetImpl()->erasePending = false;
  }
}
}  // namespace

void VlInstallSurfaces() {
  SetWindowSurfaces(&TheSurfaces());
}

// Keeps the old pixels at the top left and fills what is new with white, so a resize does not lose
// what was drawn. Does nothing when the size already matches.
void VlResizeSurface(CWnd::Impl* impl) {
  if (!impl->hasSurface) return;
  const QRect client = impl->ClientRect();
  // At least 1 by 1, because an empty size would give a null QImage, which AcquireSurface refuses.
  const QSize size(std::max(client.width(), 1), std::max(client.height(), 1));
  if (impl->surface.size() == size) return;
  QImage grown(size, QImage::Format_RGB32);
  grown.fill(Qt::white);
  if (!impl->surface.isNull()) {
    QPainter p(&grown);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, impl->surface);
  }
  impl->surface = grown;
}

// The common end of the invalidating calls. A window without a surface paints itself through Qt,
// so its region goes straight to update(); the others collect it until WM_PAINT.
void VlInvalidate(CWnd::Impl* impl, const QRegion& region, bool erase) {
  if (impl == nullptr || !impl->widget) return;
  if (!impl->hasSurface) {
    impl->widget->update(region);
    return;
  }
  const QRegion inside = region & impl->ClientRect();
  // Nothing visible is touched, so no paint is queued and the erase request is dropped as well.
  if (inside.isEmpty()) return;
  impl->invalid |= inside;
  // The flag covers the whole pending region: one call with erase makes earlier areas invalidated
  // without it be erased too.
  if (erase) impl->erasePending = true;
  SchedulePaint(impl);
}

void VlPaintPending() {
  while (!Waiting().empty()) {
    std::vector<HWND> now;
    // Taking the list away first lets handlers queue windows while this round is walked, without
    // upsetting the loop; the outer loop then picks those up.
    now.swap(Waiting());
    for (HWND h : now) {
      CWnd* wnd = CWnd::FromHandle(h);
      if (wnd == nullptr || wnd->GetImpl() == nullptr) continue;
      // Cleared before the message, so that an invalidation from within the handler can put the
      // window in the list again.
      wnd->GetImpl()->paintQueued = false;
      SendPaint(wnd);
    }
  }
}

// Leaves any entry in the waiting list alone; when its turn comes SendPaint finds the region empty
// and returns.
void VlPaintNow(CWnd* wnd) {
  if (wnd && wnd->GetImpl()) SendPaint(wnd);
}

// --- CWnd painting members ---

void CWnd::Invalidate(BOOL bErase) {
  if (CWnd::Impl* impl = GetImpl()) VlInvalidate(impl, impl->ClientRect(), bErase != FALSE);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
  CWnd::Impl* impl = GetImpl();
  if (impl == nullptr) return;
  VlInvalidate(impl, lpRect ? QRegion(ToQ(*lpRect)) : QRegion(impl->ClientRect()), bErase != FALSE);
}

void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase) {
  CWnd::Impl* impl = GetImpl();
  if (impl == nullptr) return;
  if (pRgn == nullptr) {
    Invalidate(bErase);
    return;
  }
  const QRegion area = ToQ(*pRgn);
  // An empty region means nothing to do, unlike a null one, which stands for the whole client
  // area.
  if (area.isEmpty()) return;
  VlInvalidate(impl, area, bErase != FALSE);
}

// Takes the area out of the pending region, all of it for null. The window may stay in the waiting
// list, where SendPaint skips it if nothing is left.
void CWnd::ValidateRect(LPCRECT lpRect) {
  CWnd::Impl* impl = GetImpl();
  if (impl == nullptr) return;
  if (lpRect == nullptr)
    impl->invalid = QRegion();
  else
    impl->invalid -= ToQ(*lpRect);
}

void CWnd::ValidateRgn(CRgn* pRgn) {
  CWnd::Impl* impl = GetImpl();
  if (impl == nullptr) return;
  if (pRgn == nullptr)
    impl->invalid = QRegion();
  else
    impl->invalid -= ToQ(*pRgn);
}

void CWnd::UpdateWindow() {
  if (GetImpl()) SendPaint(this);
}

// Works in a fixed order: this window's region, then the children, then the immediate paint. The
// rectangle wins over the region when both are given, and with neither the whole client area
// counts.
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags) {
  CWnd::Impl* impl = GetImpl();
  if (impl == nullptr) return FALSE;
  QRegion area = impl->ClientRect();
  CRect box;
  if (lpRectUpdate)
    area = ToQ(*lpRectUpdate);
  else if (prgnUpdate && prgnUpdate->GetRgnBox(&box) != RGN_ERROR)
    area = ToQ(*prgnUpdate);
  if (flags & RDW_INVALIDATE) VlInvalidate(impl, area, (flags & RDW_ERASE) != 0);
  if (flags & RDW_VALIDATE) {
    impl->invalid -= area;
    if (flags & RDW_NOERASE) impl->erasePending = false;
  }
  // Children are remembered by handle and looked up again before each use, as the messages sent
  // below may destroy some of them.
  std::vector<HWND> children;
  if (flags & RDW_ALLCHILDREN) {
    if (QWidget* c = impl->Client())
      for (QWidget* w : c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (CWnd* child = VlWndOfWidget(w)) children.push_back(child->m_hWnd);
    // Children are redrawn whole, since the area is in the parent's coordinates. RDW_UPDATENOW is
    // held back so that all the invalidating is done before the first WM_PAINT.
    for (HWND h : children)
      if (CWnd* child = FromHandle(h)) child->RedrawWindow(nullptr, nullptr, flags & ~RDW_UPDATENOW);
  }
  if (flags & RDW_UPDATENOW) {
    UpdateWindow();
    for (HWND h : children)
      if (CWnd* child = FromHandle(h)) child->UpdateWindow();
  } else if ((flags & RDW_ERASENOW) && impl->erasePending && !impl->invalid.isEmpty() && impl->hasSurface) {
    // Only the background is drawn now. The region stays invalid, so WM_PAINT still follows, and
    // clearing erasePending keeps AcquireSurface from erasing a second time.
    const QRect b = impl->invalid.boundingRect();
    CClientDC dc(this);
    dc.IntersectClipRect(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
    if (VlDispatch(this, WM_ERASEBKGND, reinterpret_cast<WPARAM>(static_cast<CDC*>(&dc)), 0) && GetImpl())
      GetImpl()->erasePending = false;
  }
  return TRUE;
}

BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL bErase) {
  CWnd::Impl* impl = GetImpl();
  if (impl == nullptr || impl->invalid.isEmpty()) {
    if (lpRect) *lpRect = CRect(0, 0, 0, 0);
    return FALSE;
  }
  // The box around all pending parts; two small areas in opposite corners give nearly the whole
  // client area.
  const QRect b = impl->invalid.boundingRect();
  if (lpRect) *lpRect = CRect(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
  return TRUE;
}

int CWnd::GetUpdateRgn(CRgn* pRgn, BOOL bErase) {
  CRect box;
  const BOOL any = GetUpdateRect(&box, bErase);
  if (pRgn) {
    // A CRgn without a handle gets a new region; one that already has a handle is set in place.
    if (pRgn->GetSafeHandle() == nullptr)
      pRgn->CreateRectRgnIndirect(&box);
    else
      pRgn->SetRectRgn(box.left, box.top, box.right, box.bottom);
  }
  return any ? SIMPLEREGION : NULLREGION;
}

void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect) {
  // Child windows travel along just when the whole client area scrolls, not a part of it.
  ScrollWindowEx(xAmount, yAmount, lpRect, lpClipRect, nullptr, nullptr,
                 SW_INVALIDATE | SW_ERASE | (lpRect == nullptr ? SW_SCROLLCHILDREN : 0));
}

// Moves pixels, pending paint areas and children by the same offset, then invalidates what the
// move left bare. With a 100 by 100 client and dy -10, moved is rows 0 to 89 and uncovered is rows
// 90 to 99.
int CWnd::ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip,
                         CRgn* prgnUpdate, LPRECT lpRectUpdate, UINT flags) {
  CWnd::Impl* impl = GetImpl();
  if (impl == nullptr) return RGN_ERROR;
  const QRect client = impl->ClientRect();
  const QRect area = (lpRectScroll ? ToQ(*lpRectScroll) : client) & client;
  const QRect clip = (lpRectClip ? ToQ(*lpRectClip) : client) & client;
  const QRect moved = area.translated(dx, dy) & area & clip;
  QRegion uncovered = QRegion(area & clip) - QRegion(moved);
  if (impl->hasSurface && !impl->surface.isNull() && !moved.isEmpty()) {
    // Source and target overlap, so the pixels are copied out first; drawing the image onto itself
    // could read rows already overwritten.
    const QImage source = impl->surface.copy(area);
    QPainter p(&impl->surface);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setClipRect(moved);
    p.drawImage(area.topLeft() + QPoint(dx, dy), source);
    p.end();
    impl->widget->update(client);
  }
  // What was waiting to be painted moves with the pixels.
  if (!impl->invalid.isEmpty()) {
    const QRegion inArea = impl->invalid & area;
    // Rows 50 to 59 waiting to be painted become rows 40 to 49 after a scroll by -10; without this
    // the stale pixels would move away from the area marked for them.
    impl->invalid = (impl->invalid - inArea) | (inArea.translated(dx, dy) & clip);
  }
  if ((flags & SW_SCROLLCHILDREN) && impl->Client()) {
    for (QWidget* w : impl->Client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Widgets that are not windows of this library, such as the window's own scroll bars, stay
      // where they are.
      if (VlWndOfWidget(w) == nullptr) continue;
      if (lpRectScroll == nullptr || area.intersects(w->geometry())) w->move(w->pos() + QPoint(dx, dy));
    }
  }
  if (flags & SW_INVALIDATE) VlInvalidate(impl, uncovered, (flags & SW_ERASE) != 0);
  const QRect ub = uncovered.boundingRect();
  const CRect updateBox = ub.isEmpty() ? CRect(0, 0, 0, 0) : CRect(ub.left(), ub.top(), ub.right() + 1, ub.bottom() + 1);
  if (lpRectUpdate) *lpRectUpdate = updateBox;
  if (prgnUpdate) {
    if (prgnUpdate->GetSafeHandle() == nullptr)
      prgnUpdate->CreateRectRgnIndirect(&updateBox);
    else
      prgnUpdate->SetRectRgn(updateBox.left, updateBox.top, updateBox.right, updateBox.bottom);
  }
  // The result describes the exact region although callers receive its box. A diagonal scroll
  // leaves an L of two rectangles and returns COMPLEXREGION.
  return uncovered.isEmpty() ? NULLREGION : (uncovered.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

// A switch, not a count: one TRUE undoes any number of FALSE calls. Invalidations go on collecting
// while it is off.
void CWnd::SetRedraw(BOOL bRedraw) {
  CWnd::Impl* impl = GetImpl();
  if (impl == nullptr) return;
  if (bRedraw) {
    impl->redrawOff = 0;
    if (impl->widget) impl->widget->setUpdatesEnabled(true);
  } else {
    impl->redrawOff = 1;
    if (impl->widget) impl->widget->setUpdatesEnabled(false);
  }
}

BOOL CWnd::LockWindowUpdate() {
  SetRedraw(FALSE);
  return TRUE;
}

void CWnd::UnlockWindowUpdate() {
  SetRedraw(TRUE);
  // Paints skipped during the lock are not queued again by SetRedraw, so the whole window is
  // invalidated here.
  Invalidate();
}

// The caller owns the new DC and must hand it to ReleaseDC, which deletes it.
CDC* CWnd::GetDC() {
  return new CClientDC(this);
}

int CWnd::ReleaseDC(CDC* pDC) {
  if (pDC == nullptr) return 0;
  delete pDC;
  return 1;
}

// --- The surface widget's paint ---

void VlWindowWidget::paintEvent(QPaintEvent* e) {
  CWnd* wnd = m_wnd;
  CWnd::Impl* impl = wnd ? wnd->GetImpl() : nullptr;
  QPainter p(this);
  if (impl == nullptr || !impl->hasSurface || impl->surface.isNull()) {
    p.fillRect(e->rect(), palette().window());
    return;
  }
  // Outside the client area only the corner between two scroll bars shows.
  const QRegion outside = e->region() - QRegion(impl->ClientRect());
  if (!outside.isEmpty()) {
    p.setClipRegion(outside);
    p.fillRect(rect(), palette().window());
  }
  p.setCompositionMode(QPainter::CompositionMode_Source);
  // Copying is held to the client area, so the image cannot cover the corner filled above.
  p.setClipRegion(e->region() & impl->ClientRect());
  p.drawImage(0, 0, impl->surface);
}

// --- Scroll bars ---

namespace {
// The highest position the thumb can reach, where the last page just fits. Range 0 to 99 with page
// 10 gives 99 - 10 + 1 = 90; with no page it is nMax itself.
int BarMax(const SCROLLINFO& si) {
  if (si.nPage == 0) return si.nMax;
  return std::max(si.nMin, si.nMax - static_cast<int>(si.nPage) + 1);
}

void SendScroll(CWnd* wnd, int bar, UINT code, int pos) {
  const UINT message = bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
  // The code sits in the low bits and the whole 32-bit position starts at bit 32, so a position of
  // 70000 arrives uncut. This needs a 64-bit WPARAM, and handlers must unpack it the same way.
  const WPARAM wParam = static_cast<WPARAM>(code) |
                        (static_cast<WPARAM>(static_cast<UINT>(pos)) << 32);
  VlDispatch(wnd, message, wParam, 0);
}
}  // namespace

void VlUpdateScrollBar(CWnd::Impl* impl, int bar) {
  QScrollBar* sb = impl->bars[bar];
  if (sb == nullptr) return;
  const SCROLLINFO& si = impl->scroll[bar];
  // Without the block, setting the range and value here would send Qt's change signals as if the
  // user had scrolled.
  const QSignalBlocker block(sb);
  sb->setRange(si.nMin, BarMax(si));
  sb->setPageStep(std::max<int>(static_cast<int>(si.nPage), 1));
  sb->setSingleStep(1);
  // During a drag the thumb belongs to the mouse; a window calling SetScrollPos from SB_THUMBTRACK
  // must not pull it away.
  if (!impl->tracking[bar]) sb->setValue(si.nPos);
}

namespace {
void SetupScrollBar(CWnd* wnd, CWnd::Impl* impl, int bar) {
  // Made once, and just for windows that paint from a surface. The bar starts hidden;
  // VlLayoutClient shows it according to the window style.
  if (impl->bars[bar] != nullptr || !impl->hasSurface || !impl->widget) return;
  auto* sb = new QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, impl->widget);
  sb->setTracking(false);
  sb->hide();
  impl->bars[bar] = sb;
  // The lambdas keep the handle and look the window up after each message, because a scroll
  // handler may destroy it.
  const HWND hwnd = wnd->m_hWnd;
  // Qt emits this after moving the slider position but before the value follows, so resetting the
  // position below replaces Qt's step with the one the window chose.
  QObject::connect(sb, &QAbstractSlider::actionTriggered, sb, [hwnd, bar, sb](int action) {
    CWnd* w = CWnd::FromHandle(hwnd);
    if (w == nullptr || w->GetImpl() == nullptr) return;
    UINT code = SB_ENDSCROLL;
    switch (action) {
      // The line and page codes have the same numbers for left and right, so one mapping serves
      // both bars.
      case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
      case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
      case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
      case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
      case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
      case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
      case QAbstractSlider::SliderMove:
        w->GetImpl()->tracking[bar] = true;
        w->GetImpl()->scroll[bar].nTrackPos = sb->sliderPosition();
        SendScroll(w, bar, SB_THUMBTRACK, sb->sliderPosition());
        // A drag step ends here; SB_THUMBPOSITION and SB_ENDSCROLL come from the sliderReleased
        // handler.
        return;
      default: return;
    }
    SendScroll(w, bar, code, w->GetImpl()->scroll[bar].nPos);
    if ((w = CWnd::FromHandle(hwnd)) == nullptr || w->GetImpl() == nullptr) return;
    // The window moves the bar itself (SetScrollPos); the action does not.
    sb->setSliderPosition(w->GetImpl()->scroll[bar].nPos);
    if (!sb->isSliderDown()) SendScroll(w, bar, SB_ENDSCROLL, 0);
  });
  QObject::connect(sb, &QAbstractSlider::sliderReleased, sb, [hwnd, bar, sb] {
    CWnd* w = CWnd::FromHandle(hwnd);
    if (w == nullptr || w->GetImpl() == nullptr) return;
    const int pos = sb->sliderPosition();
    // Ended before the message goes out, so a SetScrollPos in the handler moves the bar again.
    w->GetImpl()->tracking[bar] = false;
    SendScroll(w, bar, SB_THUMBPOSITION, pos);
    if ((w = CWnd::FromHandle(hwnd)) == nullptr) return;
    SendScroll(w, bar, SB_ENDSCROLL, 0);
    if ((w = CWnd::FromHandle(hwnd)) == nullptr || w->GetImpl() == nullptr) return;
    // Lines the bar up with the stored position; if the window ignored the message, the thumb
    // springs back.
    VlUpdateScrollBar(w->GetImpl(), bar);
  });
}
}  // namespace

namespace {
void SetupScrollBarsImpl(CWnd* wnd, CWnd::Impl* impl) {
  SetupScrollBar(wnd, impl, SB_HORZ);
  SetupScrollBar(wnd, impl, SB_VERT);
}
}  // namespace

void VlSetupScrollBars(CWnd* wnd, CWnd::Impl* impl) {
  SetupScrollBarsImpl(wnd, impl);
}

void VlLayoutClient(CWnd* wnd) {
  CWnd::Impl* impl = wnd ? wnd->GetImpl() : nullptr;
  if (impl == nullptr || !impl->widget) return;
  const DWORD style = wnd->GetStyle();
  QWidget* w = impl->widget;
  const bool h = (style & WS_HSCROLL) && impl->bars[SB_HORZ];
  const bool v = (style & WS_VSCROLL) && impl->bars[SB_VERT];
  const int extent = 16;
  if (impl->bars[SB_HORZ]) {
    impl->bars[SB_HORZ]->setVisible(h);
    // Each bar gives up the corner when both show. In a 200 by 100 widget the horizontal one is
    // 184 wide at y 84 and the vertical one 84 high at x 184.
    if (h) impl->bars[SB_HORZ]->setGeometry(0, w->height() - extent, w->width() - (v ? extent : 0), extent);
  }
  if (impl->bars[SB_VERT]) {
    impl->bars[SB_VERT]->setVisible(v);
    if (v) impl->bars[SB_VERT]->setGeometry(w->width() - extent, 0, extent, w->height() - (h ? extent : 0));
  }
  const QSize size = impl->ClientRect().size();
  if (size == impl->lastClientSize) return;
  const bool grew = size.width() > impl->lastClientSize.width() || size.height() > impl->lastClientSize.height();
  const QSize before = impl->lastClientSize;
  // Recorded before WM_SIZE goes out: its handler often calls SetScrollInfo, which comes back
  // here, and an unchanged size then ends the recursion.
  impl->lastClientSize = size;
  if (impl->hasSurface) {
    VlResizeSurface(impl);
    // Redraw classes repaint whole on a change of that extent; others only
    // what came new.
    const bool whole = before.width() < 0 ||
                       ((impl->classStyle & CS_HREDRAW) && before.width() != size.width()) ||
                       ((impl->classStyle & CS_VREDRAW) && before.height() != size.height());
    // The first layout counts as whole, because lastClientSize starts at -1.
    if (whole) {
      VlInvalidate(impl, QRect(QPoint(0, 0), size), true);
    } else if (grew) {
      // Growing from 100 by 50 to 120 by 50 invalidates just columns 100 to 119; shrinking
      // invalidates nothing.
      QRegion fresh = QRegion(QRect(QPoint(0, 0), size)) - QRegion(QRect(QPoint(0, 0), before));
      VlInvalidate(impl, fresh, true);
    }
  }
  const UINT kind = w->isWindow() && w->isMaximized() ? SIZE_MAXIMIZED
                    : (w->isWindow() && w->isMinimized() ? SIZE_MINIMIZED : SIZE_RESTORED);
  VlDispatch(wnd, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(size.width()), static_cast<WORD>(size.height())));
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) {
  SCROLLINFO si;
  si.fMask = SIF_POS;
  si.nPos = nPos;
  // Read before the change, as the old position is the result. No scroll message is sent for a
  // position set by the program.
  const int old = GetScrollPos(nBar);
  SetScrollInfo(nBar, &si, bRedraw);
  return old;
}

int CWnd::GetScrollPos(int nBar) const {
  CWnd::Impl* impl = GetImpl();
  if (impl == nullptr || (nBar != SB_HORZ && nBar != SB_VERT)) return 0;
  return impl->scroll[nBar].nPos;
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  si.nMin = nMinPos;
  si.nMax = nMaxPos;
  SetScrollInfo(nBar, &si, bRedraw);
}

void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const {
  CWnd::Impl* impl = GetImpl();
  const SCROLLINFO si = impl && (nBar == SB_HORZ || nBar == SB_VERT) ? impl->scroll[nBar] : SCROLLINFO{};
  if (lpMinPos) *lpMinPos = si.nMin;
  if (lpMaxPos) *lpMaxPos = si.nMax;
}

// Merges the fields named in the mask, corrects them against each other, then decides whether the
// bar shows. The position is clamped on each call, so a smaller range or larger page pulls it
// along.
BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
  CWnd::Impl* impl = GetImpl();
  if (impl == nullptr || lpScrollInfo == nullptr || (nBar != SB_HORZ && nBar != SB_VERT)) return FALSE;
  SCROLLINFO& si = impl->scroll[nBar];
  const UINT mask = lpScrollInfo->fMask;
  if (mask & SIF_RANGE) {
    si.nMin = lpScrollInfo->nMin;
    // A reversed range collapses to the single position nMin, which keeps the clamp below valid.
    si.nMax = std::max(lpScrollInfo->nMin, lpScrollInfo->nMax);
  }
  if (mask & SIF_PAGE) si.nPage = lpScrollInfo->nPage;
  if (mask & SIF_POS) si.nPos = lpScrollInfo->nPos;
  // The position stays where the bar can reach.
  const long long span = static_cast<long long>(si.nMax) - si.nMin + 1;
  if (si.nPage > span) si.nPage = static_cast<UINT>(std::max(span, 0LL));
  // For range 0 to 99 and page 10, a request for 95 is stored as 90.
  si.nPos = std::clamp(si.nPos, si.nMin, BarMax(si));
  SetupScrollBarsImpl(this, impl);
  // A bar that has nothing to scroll goes away unless asked to stay.
  const bool needed = si.nMax > si.nMin && (si.nPage == 0 || static_cast<long long>(si.nPage) < span);
  const DWORD bit = nBar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
  // With this flag the bar stays visible and is greyed out when there is nothing to scroll.
  if (mask & SIF_DISABLENOSCROLL) {
    m_dwStyle |= bit;
    if (impl->bars[nBar]) impl->bars[nBar]->setEnabled(needed);
  } else if ((mask & (SIF_RANGE | SIF_PAGE)) != 0) {
    // Reached just when range or page was given, so setting the position alone does not show or
    // hide a bar.
    if (needed)
      m_dwStyle |= bit;
    else
      m_dwStyle &= ~bit;
    if (impl->bars[nBar]) impl->bars[nBar]->setEnabled(true);
  }
  VlUpdateScrollBar(impl, nBar);
  // A bar that appears or goes changes the client size, so WM_SIZE can reach the window before
  // this call returns.
  VlLayoutClient(this);
  return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) {
  CWnd::Impl* impl = GetImpl();
  if (impl == nullptr || lpScrollInfo == nullptr || (nBar != SB_HORZ && nBar != SB_VERT)) return FALSE;
  // The mask in the structure wins; the argument counts when that one is zero.
  const UINT mask = lpScrollInfo->fMask ? lpScrollInfo->fMask : nMask;
  const SCROLLINFO& si = impl->scroll[nBar];
  if (mask & SIF_RANGE) {
    lpScrollInfo->nMin = si.nMin;
    lpScrollInfo->nMax = si.nMax;
  }
  if (mask & SIF_PAGE) lpScrollInfo->nPage = si.nPage;
  if (mask & SIF_POS) lpScrollInfo->nPos = si.nPos;
  // Outside a drag the last track position is stale, so the current position is given instead.
  if (mask & SIF_TRACKPOS) lpScrollInfo->nTrackPos = impl->tracking[nBar] ? si.nTrackPos : si.nPos;
  return TRUE;
}

int CWnd::GetScrollLimit(int nBar) {
  CWnd::Impl* impl = GetImpl();
  if (impl == nullptr || (nBar != SB_HORZ && nBar != SB_VERT)) return 0;
  return BarMax(impl->scroll[nBar]);
}

void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) {
  CWnd::Impl* impl = GetImpl();
  if (impl == nullptr) return;
  // The bars must exist before the layout, which shows just those already made.
  SetupScrollBarsImpl(this, impl);
  DWORD bits = 0;
  if (nBar == SB_HORZ || nBar == SB_BOTH) bits |= WS_HSCROLL;
  if (nBar == SB_VERT || nBar == SB_BOTH) bits |= WS_VSCROLL;
  if (bShow)
    m_dwStyle |= bits;
  else
    m_dwStyle &= ~bits;
  // The style bits decide what the layout shows; a later SetScrollInfo with a range or page sets
  // them anew.
  VlLayoutClient(this);
}

BOOL CWnd::EnableScrollBarCtrl(int nBar, BOOL bEnable) {
  CWnd::Impl* impl = GetImpl();
  if (impl == nullptr) return FALSE;
  // The loop index doubles as the bar number: SB_HORZ is 0 and SB_VERT is 1.
  for (int b = 0; b < 2; ++b)
    if ((nBar == b || nBar == SB_BOTH) && impl->bars[b]) impl->bars[b]->setEnabled(bEnable != FALSE);
  return TRUE;
}
