/*
 * Creates 32-bit bitmaps as QImage objects and copies pixels between device contexts. CreateBitmap
 * builds the image and adopts it in a shared handle, and the loading and compatible variants both
 * end there. Selecting a bitmap into a memory DC gives the DC's device an image made from that of
 * the bitmap; the blits then read and write device images. BitBlt works out the source extent and
 * leaves the pixel loop to StretchBlt. Pixels written here carry 0xFF in the top byte, whatever
 * the caller's words hold there.
 */
#include <QImage>
#include <algorithm>
#include <cstring>

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiDevice.h"
#include "platform/gdi/GdiObject.h"

IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

namespace {
constexpr int kMaxSide = 32767;

const QImage* Picture(const std::shared_ptr<VlGdiHandle>& h) {
  return h && h->type == OBJ_BITMAP && h->bitmap ? h->bitmap.get() : nullptr;
}
}  // namespace

namespace {
VlPictureLoader g_loader = nullptr;
}

void VlSetPictureLoader(VlPictureLoader loader) {
  g_loader = loader;
}

CBitmap::CBitmap() = default;

BOOL CBitmap::LoadBitmap(UINT nIDResource) {
  std::vector<DWORD> bits;
  int width = 0, height = 0;
  // CreateBitmap reads width * height words without knowing the buffer's length, so the count must
  // match exactly here: a 16 by 16 picture needs 256 words.
  if (g_loader == nullptr || !g_loader(nIDResource, bits, width, height) || width <= 0 ||
      height <= 0 || bits.size() != static_cast<size_t>(width) * height)
    return FALSE;
  return CreateBitmap(width, height, 1, 32, bits.data());
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                           const void* bits) {
  if (planes != 1 || bitsPerPixel != 32 || width <= 0 || height <= 0 || width > kMaxSide ||
      height > kMaxSide)
    return FALSE;
  auto image = std::make_shared<QImage>(width, height, QImage::Format_RGB32);
  if (image->isNull()) return FALSE;
  if (bits == nullptr) {
    image->fill(0xFFFFFFFFu);
  } else {
    const auto* words = static_cast<const DWORD*>(bits);
    // The input rows follow each other without padding. With width 10 the pixel (3, 2) comes from
    // word 2 * 10 + 3 = 23.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        image->setPixel(x, y, 0xFF000000u | (words[static_cast<size_t>(y) * width + x] & 0xFFFFFF));
  }
  auto h = std::make_shared<VlGdiHandle>();
  h->type = OBJ_BITMAP;
  h->bitmap = std::move(image);
  h->owner = this;
  Adopt(std::move(h));
  return TRUE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
  return CreateBitmap(width, height, 1, 32, nullptr);
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const {
  return GetObject(static_cast<int>(sizeof(BITMAP)), pBitMap);
}

CSize CBitmap::GetBitmapDimension() const {
  const QImage* image = Picture(SharedHandle());
  return image ? CSize(image->width(), image->height()) : CSize(0, 0);
}

// count is in bytes, but whole pixels are copied: a count of 10 gives 2 words and the answer 8. A
// larger count stops at the end of the image.
DWORD CBitmap::GetBitmapBits(DWORD count, void* bits) const {
  const QImage* image = Picture(SharedHandle());
  if (image == nullptr || bits == nullptr) return 0;
  auto* out = static_cast<DWORD*>(bits);
  const DWORD words = std::min<DWORD>(count / 4, static_cast<DWORD>(image->width()) * image->height());
  for (DWORD i = 0; i < words; ++i)
    out[i] = 0xFF000000u | (image->pixel(static_cast<int>(i % image->width()),
                                         static_cast<int>(i / image->width())) & 0xFFFFFF);
  return words * 4;
}

COLORREF CBitmap::GetPixel(int x, int y) const {
  const QImage* image = Picture(SharedHandle());
  if (image == nullptr || !image->valid(x, y)) return CLR_INVALID;
  return vlgdi::FromRgb(image->pixel(x, y) & 0xFFFFFF);
}

CBitmap* CBitmap::FromHandle(HBITMAP handle) {
  return dynamic_cast<CBitmap*>(CGdiObject::FromHandle(handle));
}

// Null is the answer both when the selection is refused and when no bitmap was selected before, so
// it does not tell the two apart.
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  if (bitmap == nullptr || m_hDC == nullptr || !m_hDC->image || m_hDC->recording) return nullptr;
  const std::shared_ptr<VlGdiHandle>& h = bitmap->SharedHandle();
  if (!Picture(h)) return nullptr;
  bool owned = false;
  for (const auto& d : m_owned) owned = owned || d.get() == m_hDC;
  if (!owned) return nullptr;  // a window's pixels stay the window's
  std::shared_ptr<VlGdiHandle> previous = m_hDC->surfaceBitmap;
  // This runs while image and surfaceBitmap still belong to the earlier selection; the lines below
  // replace both.
  m_hDC->ReturnSurface();
  // QImage shares its pixels until one side writes, so this copy is cheap and later drawing does
  // not change h->bitmap directly.
  m_hDC->image = std::make_unique<QImage>(*h->bitmap);
  m_hDC->SetSize(h->bitmap->width(), h->bitmap->height());
  m_hDC->surfaceBitmap = h;
  return previous ? dynamic_cast<CBitmap*>(previous->owner) : nullptr;
}

namespace {
// The device rectangle of a logical one, normalised.
QRect DeviceRect(const VlGdiDevice& d, int x, int y, int w, int h) {
  // Edges are mapped one by one because an axis may be flipped. QRect corners are inclusive, hence
  // the - 1: edges 10 and 20, in either order, give pixels 10 to 19.
  const int x0 = d.XLPtoDP(x), x1 = d.XLPtoDP(x + w);
  const int y0 = d.YLPtoDP(y), y1 = d.YLPtoDP(y + h);
  return QRect(QPoint(std::min(x0, x1), std::min(y0, y1)),
               QPoint(std::max(x0, x1) - 1, std::max(y0, y1) - 1));
}
}  // namespace

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* pSrcDC, int xSrc, int ySrc,
                 DWORD rop) {
  if (pSrcDC == nullptr || pSrcDC->m_hDC == nullptr) {
    if (rop != DSTINVERT) return FALSE;
    return StretchBlt(x, y, width, height, nullptr, 0, 0, width, height, rop);
  }
  // The same extent in the source's own units.
  const VlGdiDevice& s = *pSrcDC->m_hDC;
  // Extents go through pixels so that the copy is one to one. If 10 units here cover 20 pixels and
  // the source maps 1:1, the source extent becomes 20.
  const int w = m_hDC ? m_hDC->XLPtoDP(x + width) - m_hDC->XLPtoDP(x) : width;
  const int h = m_hDC ? m_hDC->YLPtoDP(y + height) - m_hDC->YLPtoDP(y) : height;
  const int sw = s.XDPtoLP(s.XLPtoDP(xSrc) + w) - xSrc;
  const int sh = s.YDPtoLP(s.YLPtoDP(ySrc) + h) - ySrc;
  return StretchBlt(x, y, width, height, pSrcDC, xSrc, ySrc, sw, sh, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* pSrcDC, int xSrc, int ySrc,
                     int srcWidth, int srcHeight, DWORD rop) {
  if (rop != SRCCOPY && rop != SRCINVERT && rop != DSTINVERT) return FALSE;
  if (m_hDC == nullptr || !m_hDC->HasPixels()) return FALSE;
  const bool needsSource = rop != DSTINVERT;
  const VlGdiDevice* src = pSrcDC ? pSrcDC->m_hDC : nullptr;
  if (needsSource && (src == nullptr || !src->HasPixels())) return FALSE;
  VlGdiDevice& d = *m_hDC;
  const QRect to = DeviceRect(d, x, y, width, height);
  const QRect from = needsSource ? DeviceRect(*src, xSrc, ySrc, srcWidth, srcHeight) : QRect();
  // An empty area counts as success with nothing drawn; it also keeps the divisions below from
  // dividing by zero.
  if (to.isEmpty() || (needsSource && from.isEmpty())) return TRUE;
  // Read from a copy so that a DC copying onto itself reads what was there.
  const QImage source = needsSource ? src->image->copy() : QImage();
  const QRegion drawable = d.DrawableRegion().intersected(to);
  for (const QRect& band : drawable) {
    for (int dy = band.top(); dy <= band.bottom(); ++dy) {
      for (int dx = band.left(); dx <= band.right(); ++dx) {
        const QRgb old = d.image->pixel(dx, dy);
        QRgb out = ~old;
        if (needsSource) {
          // Nearest lower source pixel: going from 5 to 10 pixels wide, offset 7 reads source
          // offset 7 * 5 / 10 = 3.
          const int sx = from.left() + (dx - to.left()) * from.width() / to.width();
          const int sy = from.top() + (dy - to.top()) * from.height() / to.height();
          // Where the source rectangle reaches beyond its image, the destination pixel keeps its
          // old colour.
          if (!source.valid(sx, sy)) continue;
          const QRgb p = source.pixel(sx, sy);
          out = rop == SRCCOPY ? p : (p ^ old);
        }
        d.image->setPixel(dx, dy, 0xFF000000u | (out & 0xFFFFFF));
      }
    }
  }
  return TRUE;
}
