/*
 * Runs one drawing routine against both a recording device and a memory device to show that a
 * played-back recording gives the same picture. Records are taken out of the recorder with Close
 * and handed to Play, which draws them on a target or refuses a malformed list. The window tests
 * plug a fake pixel provider into the global SetWindowSurfaces hook and check what client and
 * paint devices do with its surface, and without one.
 */
#include <gtest/gtest.h>

#include "ImageProbe.h"
#include "platform/gdi/ClientDC.h"
#include "platform/gdi/RecordingDC.h"

namespace {

// One logical unit is half a pixel with y pointing up from device point (25, 25), so the rectangle
// (-40, 40, 20, -20) covers device (5, 5) to (35, 35).
void Draw(CDC& dc) {
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(100, 100);
  dc.SetViewportExt(50, -50);
  dc.SetViewportOrg(25, 25);
  CPen pen(PS_DOT, 0, RGB(255, 0, 0));
  CBrush brush(RGB(0, 0, 255));
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush* oldBrush = dc.SelectObject(&brush);
  dc.SetROP2(R2_XORPEN);
  dc.Rectangle(-40, 40, 20, -20);
  const POINT pts[] = {{-40, -40}, {0, 30}, {40, -40}};
  dc.Polyline(pts, 3);
  dc.SetROP2(R2_COPYPEN);
  dc.SetTextColor(RGB(0, 128, 0));
  dc.TextOut(-40, -10, CString("Ab"));
  // Both objects are locals, so the old ones are selected again before they are destroyed; this is
  // also why the expected list ends with two selections.
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}

TEST(RecordingDC, RecordsCallsInOrderWithTheirArguments) {
  CRecordingDC rec;
  Draw(rec);
  const auto& r = rec.GetRecords();
  std::vector<std::string> ops;
  for (const auto& x : r) ops.push_back(x.op.str());
  const std::vector<std::string> expected = {
      "SetMapMode",   "SetWindowExt", "SetViewportExt", "SetViewportOrg", "SelectPen",
      "SelectBrush",  "SetROP2",      "Rectangle",      "Polyline",       "SetROP2",
      "SetTextColor", "TextOut",      "SelectPen",      "SelectBrush"};
  EXPECT_EQ(ops, expected);
  // A pen is recorded by style, width and colour, so playback does not depend on the pen object,
  // which is gone once Draw returns.
  EXPECT_EQ(r[4].args, (std::vector<LONG>{PS_DOT, 0, static_cast<LONG>(RGB(255, 0, 0))}));
  EXPECT_EQ(r[7].args, (std::vector<LONG>{-40, 40, 20, -20}));
  // Points are flattened into x, y pairs, which is why an odd number of values is refused further
  // down.
  EXPECT_EQ(r[8].args, (std::vector<LONG>{-40, -40, 0, 30, 40, -40}));
  EXPECT_EQ(r[11].text, "Ab");
  // Queries are answered by the attribute device.
  EXPECT_EQ(rec.GetMapMode(), MM_ANISOTROPIC);
  EXPECT_GT(rec.GetTextExtent(CString("Ab")).cx, 0);
  EXPECT_EQ(rec.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
}

TEST(RecordingDC, PlaybackDrawsWhatDirectDrawingDraws) {
  CMemoryDC direct(60, 60), played(60, 60);
  Draw(direct);
  CRecordingDC rec;
  Draw(rec);
  const std::vector<GdiRecord> records = rec.Close();
  EXPECT_TRUE(rec.GetRecords().empty());
  rec.LineTo(5, 5);
  EXPECT_TRUE(rec.GetRecords().empty()) << "a closed recording records nothing";
  ASSERT_TRUE(CRecordingDC::Play(played, records));
  EXPECT_TRUE(SameImage(direct, played));
  EXPECT_EQ(played.GetMapMode(), MM_TEXT) << "playback leaves the target's state alone";
}

TEST(RecordingDC, MalformedRecordsAreRefused) {
  CMemoryDC dc(10, 10);
  // LineTo needs two values and gets one. The other refusals are an unknown operation and a
  // Polyline with half a point; an empty list is valid.
  EXPECT_FALSE(CRecordingDC::Play(dc, {GdiRecord{CString("LineTo"), {1}, CString()}}));
  EXPECT_FALSE(CRecordingDC::Play(dc, {GdiRecord{CString("Bogus"), {}, CString()}}));
  EXPECT_FALSE(CRecordingDC::Play(dc, {GdiRecord{CString("Polyline"), {1, 2, 3}, CString()}}));
  EXPECT_TRUE(CRecordingDC::Play(dc, {}));
}

TEST(WindowDCs, WithoutAWindowLayerTheyMeasureAtTheFixedResolution) {
  CClientDC client(nullptr);
  EXPECT_EQ(client.GetDeviceCaps(LOGPIXELSX), VL_MEASURE_DPI);
  EXPECT_TRUE(client.LineTo(10, 10));
  CMeasureDC measure;
  EXPECT_EQ(client.GetTextExtent(CString("Vorlant")), measure.GetTextExtent(CString("Vorlant")));
}

// A window layer with one window of 40 x 30 pixels at 120 dpi.
class FakeWindows : public IWindowSurfaces {
 public:
  std::vector<DWORD> pixels = std::vector<DWORD>(40 * 30, 0xFFFFFFFFu);
  int released = 0;
  BOOL AcquireSurface(CWnd*, BOOL painting, VlWindowSurface& s) override {
    // The surface points straight into the vector, so the vector must not be resized while a
    // device is using it.
    s.bits = pixels.data();
    s.width = 40;
    s.height = 30;
    s.bytesPerLine = 40 * 4;
    s.dpiX = s.dpiY = 120;
    s.paint = painting ? CRect(0, 0, 20, 30) : CRect();
    return TRUE;
  }
  void ReleaseSurface(CWnd*, BOOL, VlWindowSurface&) override { ++released; }
};

TEST(WindowDCs, DrawIntoTheWindowsPixelsAndPaintOnlyTheInvalidArea) {
  FakeWindows windows;
  SetWindowSurfaces(&windows);
  // The pointer is no real window. It must not be dereferenced, and the fake ignores it.
  auto* wnd = reinterpret_cast<CWnd*>(&windows);  // only passed through
  {
    // The inner scope destroys the device, so its surface is released before the pixels are
    // examined.
    CClientDC dc(wnd);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 120);
    dc.SetPixel(30, 5, RGB(255, 0, 0));
  }
  // Pixel (30, 5) has index 230. The stored order is alpha, red, green, blue from the top byte
  // down, unlike COLORREF, which keeps red in the lowest byte.
  EXPECT_EQ(windows.pixels[5 * 40 + 30], 0xFFFF0000u);
  {
    CPaintDC dc(wnd);
    EXPECT_EQ(CRect(dc.m_ps.rcPaint), CRect(0, 0, 20, 30));
    dc.SetPixel(10, 10, RGB(0, 255, 0));
    // Column 25 is beyond the paint area, which ends at 20, so the pixel is clipped and the call
    // reports it.
    EXPECT_EQ(dc.SetPixel(25, 10, RGB(0, 255, 0)), CLR_INVALID);
  }
  EXPECT_EQ(windows.pixels[10 * 40 + 10], 0xFF00FF00u);
  EXPECT_EQ(windows.pixels[10 * 40 + 25], 0xFFFFFFFFu);
  EXPECT_EQ(windows.released, 2);
  // The hook holds a pointer to a local, so it must be cleared before the local goes away.
  SetWindowSurfaces(nullptr);
}

}  // namespace
