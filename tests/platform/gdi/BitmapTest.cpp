/*
 * These tests check bitmaps as pixel stores, as surfaces selected into a DC, and as sources for
 * BitBlt and StretchBlt. MakeHalves supplies a small picture whose two colours tell left from
 * right, so offsets and scaling show in single pixels. The blit tests select it into a source DC,
 * copy into a white CMemoryDC, and use InkBox to find which pixels changed. Refused operations are
 * tested beside the working ones, by their return values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ImageProbe.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/MemoryDC.h"
#include "platform/gdi/RecordingDC.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A 4 x 2 bitmap: left half red, right half blue.
void MakeHalves(CBitmap& bitmap) {
  // The pixel words hold red in bits 16 to 23 and blue in the lowest byte, the reverse of
  // COLORREF, so 0xFFFF0000 reads back as RGB(255, 0, 0).
  const DWORD r = 0xFFFF0000u, b = 0xFF0000FFu;
  const std::vector<DWORD> bits = {r, r, b, b, r, r, b, b};
  // A failed ASSERT returns from this helper only, not from the test that called it.
  ASSERT_TRUE(bitmap.CreateBitmap(4, 2, 1, 32, bits.data()));
}

TEST(Bitmap, KeepsItsSizeAndPixels) {
  CBitmap bitmap;
  BITMAP info{};
  EXPECT_EQ(bitmap.GetBitmap(&info), 0) << "an empty bitmap has no size";
  MakeHalves(bitmap);
  ASSERT_EQ(bitmap.GetBitmap(&info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 4);
  EXPECT_EQ(info.bmHeight, 2);
  // Four pixels of 4 bytes each; the row needs no padding.
  EXPECT_EQ(info.bmWidthBytes, 16);
  EXPECT_EQ(info.bmBitsPixel, 32);
  EXPECT_EQ(bitmap.GetObjectType(), OBJ_BITMAP);
  BITMAP viaObject{};
  ASSERT_EQ(bitmap.GetObject(sizeof viaObject, &viaObject), static_cast<int>(sizeof viaObject));
  EXPECT_EQ(viaObject.bmWidth, 4);
  EXPECT_EQ(viaObject.bmHeight, 2);
  EXPECT_EQ(bitmap.GetPixel(0, 1), kRed);
  EXPECT_EQ(bitmap.GetPixel(3, 0), kBlue);
  // Columns run from 0 to 3, so 4 is the first one outside.
  EXPECT_EQ(bitmap.GetPixel(4, 0), CLR_INVALID);
  EXPECT_EQ(CBitmap::FromHandle(bitmap.GetSafeHandle()), &bitmap);

  struct Bad {
    const char* name;
    int w, h;
    UINT planes, bpp;
  };
  // Apart from the one value its name points to, each case has arguments that would be accepted,
  // so a refusal can be traced to that value.
  for (const Bad b : {Bad{"zero width", 0, 2, 1, 32}, Bad{"negative height", 2, -1, 1, 32},
                      Bad{"too large", 40000, 2, 1, 32}, Bad{"8 bits a pixel", 2, 2, 1, 8},
                      Bad{"two planes", 2, 2, 2, 32}}) {
    CBitmap other;
    EXPECT_FALSE(other.CreateBitmap(b.w, b.h, b.planes, b.bpp, nullptr)) << b.name;
    EXPECT_TRUE(other.IsEmpty()) << b.name;
  }
}

TEST(Bitmap, SelectedIntoAnImageDcItIsTheSurfaceAndGetsWhatIsDrawn) {
  CBitmap first, second;
  MakeHalves(first);
  ASSERT_TRUE(second.CreateCompatibleBitmap(nullptr, 10, 6));
  CDC mem;
  ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
  EXPECT_EQ(mem.SelectObject(&first), nullptr) << "the DC's own surface was not a bitmap";
  EXPECT_EQ(mem.GetPixel(3, 1), kBlue);
  mem.FillSolidRect(0, 0, 1, 1, RGB(0, 255, 0));
  // Selecting another bitmap returns the previous one, whose pixels can then be checked directly.
  EXPECT_EQ(mem.SelectObject(&second), &first);
  EXPECT_EQ(first.GetPixel(0, 0), RGB(0, 255, 0)) << "drawing reaches the bitmap";
  EXPECT_EQ(first.GetPixel(1, 0), kRed);
  // (9, 5) is the last pixel of a 10 x 6 surface, and one column further is outside. A new
  // compatible bitmap starts out white.
  EXPECT_EQ(mem.GetPixel(9, 5), kWhite) << "the surface has the second bitmap's size";
  EXPECT_EQ(mem.GetPixel(10, 5), CLR_INVALID);
  {
    // The inner scope destroys this DC while the bitmap is still selected, so the pixel checked
    // afterwards shows that destruction also writes the drawing back.
    CDC other;
    other.CreateCompatibleDC(nullptr);
    other.SelectObject(&first);
    other.FillSolidRect(3, 1, 1, 1, RGB(9, 9, 9));
  }
  EXPECT_EQ(first.GetPixel(3, 1), RGB(9, 9, 9)) << "a DC that goes hands its pixels back";

  // A DC without pixels of its own takes no bitmap.
  CRecordingDC rec;
  EXPECT_EQ(rec.SelectObject(&second), nullptr);
}

TEST(Bitmap, BlitsCopyScaleAndCombinePixels) {
  CBitmap halves;
  MakeHalves(halves);
  CDC src;
  src.CreateCompatibleDC(nullptr);
  src.SelectObject(&halves);

  struct Case {
    const char* name;
    int x, y, w, h, xs, ys, ws, hs;  // ws < 0: BitBlt
    DWORD rop;
    CRect ink;      // where the destination changed
    CPoint probe;   // a pixel and its colour
    COLORREF color;
  };
  // The stretch probes sit on either side of the colour change: at double size, destination column
  // 13 comes from source column (13 - 10) * 4 / 8 = 1, red, and column 14 from column 2, blue. Xor
  // of white with red leaves 00FFFF in RGB order. DSTINVERT uses no source pixels, so its 3 x 3
  // area is not cut to the source's two rows.
  const Case cases[] = {
      {"copy at an offset", 5, 7, 4, 2, 0, 0, -1, 0, SRCCOPY, CRect(5, 7, 9, 9), {7, 8}, kBlue},
      {"copy from a source offset", 0, 0, 2, 2, 2, 0, -1, 0, SRCCOPY, CRect(0, 0, 2, 2), {0, 0}, kBlue},
      {"copy past the source's edge stops there", 0, 0, 8, 8, 2, 0, -1, 0, SRCCOPY,
       CRect(0, 0, 2, 2), {1, 1}, kBlue},
      {"stretched to twice the size", 10, 10, 8, 4, 0, 0, 4, 2, SRCCOPY, CRect(10, 10, 18, 14),
       {13, 13}, kRed},
      {"stretched: right half stays right", 10, 10, 8, 4, 0, 0, 4, 2, SRCCOPY,
       CRect(10, 10, 18, 14), {14, 10}, kBlue},
      {"shrunk to one pixel a half", 0, 0, 2, 1, 0, 0, 4, 2, SRCCOPY, CRect(0, 0, 2, 1), {1, 0},
       kBlue},
      {"xor onto white", 0, 0, 4, 2, 0, 0, -1, 0, SRCINVERT, CRect(0, 0, 4, 2), {0, 0},
       RGB(0, 255, 255)},
      {"destination inverted", 2, 2, 3, 3, 0, 0, -1, 0, DSTINVERT, CRect(2, 2, 5, 5), {2, 2},
       RGB(0, 0, 0)},
  };
  for (const Case& c : cases) {
    // A fresh white surface for each case, so that InkBox reports that case's changes alone.
    CMemoryDC dst(40, 30);
    const BOOL ok = c.ws < 0 ? dst.BitBlt(c.x, c.y, c.w, c.h, &src, c.xs, c.ys, c.rop)
                             : dst.StretchBlt(c.x, c.y, c.w, c.h, &src, c.xs, c.ys, c.ws, c.hs, c.rop);
    EXPECT_TRUE(ok) << c.name;
    EXPECT_TRUE(InkBox(dst) == c.ink) << c.name;
    EXPECT_EQ(dst.GetDevicePixel(c.probe.x, c.probe.y), c.color) << c.name;
  }

  // The copy honours the clip, and xor twice restores.
  CMemoryDC dst(40, 30);
  dst.IntersectClipRect(0, 0, 1, 1);
  dst.BitBlt(0, 0, 4, 2, &src, 0, 0, SRCCOPY);
  EXPECT_TRUE(InkBox(dst) == CRect(0, 0, 1, 1));
  CMemoryDC twice(40, 30);
  twice.BitBlt(0, 0, 4, 2, &src, 0, 0, SRCINVERT);
  twice.BitBlt(0, 0, 4, 2, &src, 0, 0, SRCINVERT);
  // White xor s xor s is white again, so an empty box here means restored pixels, not that nothing
  // was drawn.
  EXPECT_TRUE(InkBox(twice).IsRectEmpty());

  // Refusals: an unknown operation, a source without pixels.
  CRecordingDC rec;
  EXPECT_FALSE(twice.BitBlt(0, 0, 4, 2, &src, 0, 0, 0x00EE0086 /* SRCPAINT */));
  EXPECT_FALSE(twice.BitBlt(0, 0, 4, 2, &rec, 0, 0, SRCCOPY));
  EXPECT_FALSE(twice.BitBlt(0, 0, 4, 2, nullptr, 0, 0, SRCCOPY));
}

TEST(Bitmap, BlitFollowsTheDestinationsMapping) {
  CBitmap halves;
  MakeHalves(halves);
  CDC src;
  src.CreateCompatibleDC(nullptr);
  src.SelectObject(&halves);
  CMemoryDC dst(40, 30);
  dst.SetViewportOrg(20, 10);
  // The viewport origin moves (-2, -1) to device (18, 9), and 4 x 2 pixels from there end before
  // column 22 and row 11.
  EXPECT_TRUE(dst.BitBlt(-2, -1, 4, 2, &src, 0, 0, SRCCOPY));
  EXPECT_TRUE(InkBox(dst) == CRect(18, 9, 22, 11));
  EXPECT_EQ(dst.GetDevicePixel(18, 9), kRed);
  EXPECT_EQ(dst.GetDevicePixel(21, 10), kBlue);
}

TEST(Bitmap, WithoutAPictureLoaderNothingLoads) {
  CBitmap bitmap;
  // The test sets up no source of pictures, so the call must report failure and leave the object
  // empty.
  EXPECT_FALSE(bitmap.LoadBitmap(1));
  EXPECT_TRUE(bitmap.IsEmpty());
}

}  // namespace
