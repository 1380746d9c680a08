/*
 * Gives a DC a device with an image and reads that image directly. Create makes the device, and
 * one object serves as both output and attribute DC. Until a device with pixels exists, the sizes
 * are 0, GetBits is null and GetDevicePixel answers CLR_INVALID.
 */
#include "platform/gdi/MemoryDC.h"

#include "platform/gdi/GdiDevice.h"

IMPLEMENT_DYNAMIC(CMemoryDC, CDC)

CMemoryDC::CMemoryDC(int width, int height, int dpiX, int dpiY, COLORREF background) {
  Create(width, height, dpiX, dpiY, background);
}

BOOL CMemoryDC::Create(int width, int height, int dpiX, int dpiY, COLORREF background) {
  // 32767 is GDI's coordinate limit and keeps the image below 4 GiB.
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767 || dpiX <= 0 || dpiY <= 0)
    return FALSE;
  auto dev = vlgdi::MakeDevice(dpiX, dpiY, width, height, true, background);
  if (!dev) return FALSE;
  // The old device goes only once the new one exists, so a failed Create leaves the DC as it was.
  DeleteDC();
  // Both pointers are taken before the move below empties dev.
  m_hDC = m_hAttribDC = dev.get();
  Own(std::move(dev));
  return TRUE;
}

void CMemoryDC::SetPrinter(BOOL printer) {
  if (m_hDC != nullptr) m_hDC->technology = printer ? DT_RASPRINTER : DT_RASDISPLAY;
  m_bPrinting = printer;
}

int CMemoryDC::GetWidth() const {
  return m_hDC && m_hDC->HasPixels() ? m_hDC->width : 0;
}
int CMemoryDC::GetHeight() const {
  return m_hDC && m_hDC->HasPixels() ? m_hDC->height : 0;
}

COLORREF CMemoryDC::GetDevicePixel(int x, int y) const {
  if (m_hDC == nullptr || !m_hDC->HasPixels() || !m_hDC->image->rect().contains(x, y))
    return CLR_INVALID;
  return vlgdi::FromRgb(m_hDC->image->pixel(x, y));
}

void CMemoryDC::Clear(COLORREF color) {
  // Setting the top byte keeps the fill opaque, in the 0xFFRRGGBB layout of GetBits.
  if (m_hDC != nullptr && m_hDC->HasPixels()) m_hDC->image->fill(0xFF000000u | vlgdi::ToRgb(color));
}

const DWORD* CMemoryDC::GetBits() const {
  if (m_hDC == nullptr || !m_hDC->HasPixels()) return nullptr;
  return reinterpret_cast<const DWORD*>(m_hDC->image->constBits());
}

int CMemoryDC::GetBytesPerLine() const {
  return m_hDC && m_hDC->HasPixels() ? static_cast<int>(m_hDC->image->bytesPerLine()) : 0;
}
