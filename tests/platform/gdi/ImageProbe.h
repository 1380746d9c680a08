// Small helpers that read back what a memory DC drew.
#pragma once

#include <filesystem>
#include <string>

#include "platform/gdi/MemoryDC.h"

// The device bounding box (right and bottom exclusive) of every pixel that
// differs from background; empty when nothing was drawn.
inline CRect InkBox(const CMemoryDC& dc, COLORREF background = RGB(255, 255, 255)) {
  CRect box;
  bool any = false;
  for (int y = 0; y < dc.GetHeight(); ++y)
    for (int x = 0; x < dc.GetWidth(); ++x)
      if (dc.GetDevicePixel(x, y) != background) {
        if (!any) box = CRect(x, y, x + 1, y + 1);
        box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1),
        box.bottom = std::max<LONG>(box.bottom, y + 1);
        any = true;
      }
  return box;
}

inline int CountPixels(const CMemoryDC& dc, COLORREF color) {
  int n = 0;
  for (int y = 0; y < dc.GetHeight(); ++y)
    for (int x = 0; x < dc.GetWidth(); ++x) n += dc.GetDevicePixel(x, y) == color;
  return n;
}

inline bool SameImage(const CMemoryDC& a, const CMemoryDC& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y)
    for (int x = 0; x < a.GetWidth(); ++x)
      if (a.GetDevicePixel(x, y) != b.GetDevicePixel(x, y)) return false;
  return true;
}

inline std::string OutPath(const std::string& name) {
  std::filesystem::create_directories(VL_TEST_OUT_DIR);
  return std::string(VL_TEST_OUT_DIR) + "/" + name;
}
