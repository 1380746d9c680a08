// Device contexts of a window: the client area (CClientDC) and the area to
// repaint (CPaintDC). The window layer owns the windows; it hands a DC the
// window's pixels through the IWindowSurfaces service it registers. Without
// such a service (no window system, or before the windows exist) both DCs
// are measuring DCs, so text measures the same with and without windows.
#pragma once

#include <vector>

#include "platform/gdi/DC.h"

class CWnd;

// Pixels of a window's client area, 32 bits per pixel as 0xAARRGGBB words,
// top row first.
struct VlWindowSurface {
  DWORD* bits = nullptr;
  int width = 0;
  int height = 0;
  int bytesPerLine = 0;
  int dpiX = VL_MEASURE_DPI;
  int dpiY = VL_MEASURE_DPI;
  // For painting: the area to repaint, in client pixels, and whether the
  // background is to be erased.
  CRect paint;
  // The rectangles of the area to repaint when it is not one rectangle;
  // paint is the box around them.
  std::vector<CRect> paintParts;
  BOOL erase = FALSE;
};

class IWindowSurfaces {
 public:
  virtual ~IWindowSurfaces() = default;
  // Fills surface for wnd; FALSE when the window has no pixels to draw on.
  // painting: for a CPaintDC (the paint area is asked for and validated).
  virtual BOOL AcquireSurface(CWnd* wnd, BOOL painting, VlWindowSurface& surface) = 0;
  // The DC is done with the pixels; the window shows them.
  virtual void ReleaseSurface(CWnd* wnd, BOOL painting, VlWindowSurface& surface) = 0;
};

// The window layer makes the process's application itself (one that can
// show windows); the drawing layer calls it instead of making its own.
using VlApplicationFactory = void (*)();
void VlSetApplicationFactory(VlApplicationFactory factory);

// Not owned; null unregisters.
void SetWindowSurfaces(IWindowSurfaces* surfaces);
IWindowSurfaces* GetWindowSurfaces();

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
};

class CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;
  CWnd* m_pWnd = nullptr;

 private:
  VlWindowSurface m_surface;
  BOOL m_acquired = FALSE;
};

class CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  CWnd* m_pWnd = nullptr;
  PAINTSTRUCT m_ps{};

 private:
  VlWindowSurface m_surface;
  BOOL m_acquired = FALSE;
};
