/*
 * Gives the window DCs a device over the window's pixels when the registered service offers usable
 * ones, and a measuring device otherwise. Both constructors own the device and remember in
 * m_acquired whether a surface must be handed back. The paint DC also limits its clip to the area
 * to repaint.
 */
#include "platform/gdi/ClientDC.h"

#include "platform/gdi/GdiDevice.h"

IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)

namespace {
IWindowSurfaces* g_surfaces = nullptr;

// A device over the window's pixels, or a measuring one when the window has
// none to offer.
bool AttachSurface(CDC& dc, CWnd* wnd, BOOL painting, VlWindowSurface& surface,
                   VlGdiDevicePtr& device) {
  if (g_surfaces != nullptr && wnd != nullptr &&
      g_surfaces->AcquireSurface(wnd, painting, surface)) {
    // A row must hold 4 bytes per pixel, so a width of 100 needs at least 400. A surface that
    // fails is released at once below, as the caller is told nothing was acquired.
    if (surface.bits != nullptr && surface.width > 0 && surface.height > 0 &&
        surface.bytesPerLine >= surface.width * 4 && surface.dpiX > 0 && surface.dpiY > 0) {
      device = vlgdi::MakeSurfaceDevice(surface.bits, surface.width, surface.height,
                                        surface.bytesPerLine, surface.dpiX, surface.dpiY);
      return true;
    }
    g_surfaces->ReleaseSurface(wnd, painting, surface);
  }
  device = vlgdi::MakeDevice(VL_MEASURE_DPI, VL_MEASURE_DPI, 1920, 1080, false, 0);
  return false;
}
}  // namespace

void SetWindowSurfaces(IWindowSurfaces* surfaces) {
  g_surfaces = surfaces;
}
IWindowSurfaces* GetWindowSurfaces() {
  return g_surfaces;
}

CClientDC::CClientDC(CWnd* wnd) : m_pWnd(wnd) {
  VlGdiDevicePtr dev;
  m_acquired = AttachSurface(*this, wnd, FALSE, m_surface, dev);
  m_hDC = m_hAttribDC = dev.get();
  Own(std::move(dev));
}

CClientDC::~CClientDC() {
  // The device was made over the surface's bits, so it goes before the surface is released.
  DeleteDC();
  if (m_acquired && g_surfaces != nullptr) g_surfaces->ReleaseSurface(m_pWnd, FALSE, m_surface);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_pWnd(wnd) {
  VlGdiDevicePtr dev;
  m_acquired = AttachSurface(*this, wnd, TRUE, m_surface, dev);
  m_hDC = m_hAttribDC = dev.get();
  Own(std::move(dev));
  m_ps.hdc = m_hDC;
  m_ps.fErase = m_surface.erase;
  if (m_acquired) {
    CRect paint = m_surface.paint;
    paint.NormalizeRect();
    m_ps.rcPaint = paint;
    // Painting reaches only the area to repaint.
    m_hDC->state.hasClip = true;
    m_hDC->state.clip = QRegion(paint.left, paint.top, paint.Width(), paint.Height());
    // The separate rectangles replace the box: with two far corners to repaint, the area between
    // them stays untouched.
    if (!m_surface.paintParts.empty()) {
      QRegion parts;
      for (const CRect& r : m_surface.paintParts) parts += QRect(r.left, r.top, r.Width(), r.Height());
      m_hDC->state.clip = parts;
    }
  } else {
    m_ps.rcPaint = CRect(0, 0, m_hDC->width, m_hDC->height);
  }
}

CPaintDC::~CPaintDC() {
  DeleteDC();
  if (m_acquired && g_surfaces != nullptr) g_surfaces->ReleaseSurface(m_pWnd, TRUE, m_surface);
}
