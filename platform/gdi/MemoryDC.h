// A DC that draws into an image of its own: off-screen drawing, printer
// pages and pictures for tests.
#pragma once

#include "platform/gdi/DC.h"

class CMemoryDC : public CDC {
  DECLARE_DYNAMIC(CMemoryDC)
 public:
  CMemoryDC() = default;
  // As Create.
  CMemoryDC(int width, int height, int dpiX = VL_MEASURE_DPI, int dpiY = VL_MEASURE_DPI,
            COLORREF background = RGB(255, 255, 255));
  // A new image of width x height pixels (each at least 1) filled with
  // background. FALSE for a size that is not positive or too large.
  BOOL Create(int width, int height, int dpiX = VL_MEASURE_DPI, int dpiY = VL_MEASURE_DPI,
              COLORREF background = RGB(255, 255, 255));
  // Makes the device a printer page: TECHNOLOGY answers DT_RASPRINTER and
  // m_bPrinting is set.
  void SetPrinter(BOOL printer);

  int GetWidth() const;
  int GetHeight() const;
  // The pixel at device coordinates, whatever the mapping and clip;
  // CLR_INVALID outside the image.
  COLORREF GetDevicePixel(int x, int y) const;
  // Fills the whole image, whatever the mapping and clip.
  void Clear(COLORREF color);
  // The image's words (0xFFRRGGBB), top row first; null when not created.
  const DWORD* GetBits() const;
  int GetBytesPerLine() const;
};
