// Painting, zoom, scroll and pointer snapping of the editing view in a
// real window.
#include <cstdlib>

#include "app/settings/ColorTable.h"
#include "app/settings/Preferences.h"
#include "document/DesignFileIO.h"
#include "platform/gdi/ClientDC.h"
#include "platform/gdi/MemoryDC.h"
#include "platform/qsdraw/ColorArray.h"
#include "tests/view/editing/ViewFixture.h"
#include "view/draw/SchemaDraw.h"

namespace view_test {
namespace {

// Drives a real editing view with window messages and commands, then checks what reaches the
// screen, the sheet and the status line. Painting is judged against a reference image drawn with
// the view's own mapping, so both must be taken at the same zoom, origin and resolution. The sheet
// holds the zoom and the scroll origin, so tests change them there, then invalidate and pump
// messages before they read the result. The tests of scroll steps and snapping use zoom 521, where
// a unit is a pixel at 96 dpi, and skip themselves on other screens.
class ViewDrawTest : public ViewTest {};

// COLORREF keeps red in its lowest byte, while the window's pixels have it in bits 16 to 23: pure
// red 0x0000FF becomes 0xFF0000.
DWORD Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// What the sheet looks like drawn straight into a memory image with the
// view's mapping.
std::vector<DWORD> Reference(CPardoView* view, CSheet* sheet, int w, int h, int dpi) {
  CMemoryDC dc(w, h, dpi, dpi);
  // Takes the zoom and origin the view has at this moment, so a caller must finish changing them
  // before it asks for the reference.
  view->OnPrepareDC(&dc);
  const COLORREF background = Shell().Colors().GetColorByID(VL_COLOR_BACKGROUND)->GetColor();
  dc.Clear(background);
  {
    CSchemaDrawScope scope(&dc, sheet->GetDocument());
    scope.Draw().m_pActiveVariant = sheet->GetDocument()->GetActiveVariant();
    sheet->Draw(&scope.Draw(), 0);
  }
  std::vector<DWORD> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y) * w + x] = Rgb(dc.GetDevicePixel(x, y));
  return pixels;
}

int Differences(const std::vector<DWORD>& a, const std::vector<DWORD>& b) {
  // -1 cannot pass for a match, and returning here keeps the loop from reading past the shorter
  // image.
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

TEST_F(ViewDrawTest, SampleDesignPaintsAsTheSheetDrawsItself) {
  ReadDesignFile(*m_doc, (std::string(VL_TEST_DATA_DIR) + "/sample_nets.QSSCH").c_str());
  // OpenView shows m_sheet, so it has to point at the sheet just read before the window is made.
  m_sheet = m_doc->GetSheet(0);
  OpenView(100);
  Command(IDM_ZOOM_FULL);
  SavePng("sample_nets_zoom_full");
  // Kept to the end, where counting its drawn pixels rules out that two empty images were found
  // equal.
  std::vector<DWORD> shown = Pixels();
  CClientDC client(m_view);
  const int dpi = client.GetDeviceCaps(LOGPIXELSX);
  CRect area;
  m_view->GetClientRect(&area);
  EXPECT_EQ(Differences(shown, Reference(m_view, m_sheet, area.Width(), area.Height(), dpi)), 0);
  // Closer up, the parts and wires too.
  m_sheet->SetZoom(400);
  m_view->CenterOnPoint();
  m_view->Invalidate(TRUE);
  vltest::PumpUntilIdle();
  SavePng("sample_nets_zoom_400");
  EXPECT_EQ(Differences(Pixels(), Reference(m_view, m_sheet, area.Width(), area.Height(), dpi)), 0);
  // Something of the design shows: not every pixel is background.
  const DWORD background = Rgb(Shell().Colors().GetColorByID(VL_COLOR_BACKGROUND)->GetColor());
  int drawn = 0;
  for (DWORD p : shown) drawn += p != background;
  EXPECT_GT(drawn, 100);
}

TEST_F(ViewDrawTest, DenseGridIsNotDrawnAndSaysSo) {
  m_shell.Preferences().VisualGrid = 1;
  m_shell.Preferences().VisualGridSize = 25;
  // Cleared before each paint, so that a text found afterwards comes from that paint. At zoom 25 a
  // grid step is 25 * 25 / 500 = 1.25 pixels.
  ViewFrame().m_lastStatusText.Empty();
  OpenView(25);
  EXPECT_EQ(ViewFrame().m_lastStatusText, CString("Grid too dense to display"));
  ViewFrame().m_lastStatusText.Empty();
  m_sheet->SetZoom(200);  // 25 units are 9.5 pixels
  m_view->Invalidate();
  vltest::PumpUntilIdle();
  EXPECT_TRUE(ViewFrame().m_lastStatusText.IsEmpty());
}

TEST_F(ViewDrawTest, ZoomCommandsStepWithinTheirLimits) {
  OpenView(100);
  struct Step { const char* name; UINT command; int from, to; };
  // Each row sets its own starting zoom, so rows do not depend on each other. Halving truncates:
  // 13 gives 6.
  const Step steps[] = {
      {"in doubles", IDM_ZOOM_IN, 100, 200},    {"in at 400", IDM_ZOOM_IN, 400, 800},
      {"in at 800 does nothing", IDM_ZOOM_IN, 800, 800},
      {"out halves", IDM_ZOOM_OUT, 100, 50},    {"out at 12", IDM_ZOOM_OUT, 12, 6},
      {"out at 6 does nothing", IDM_ZOOM_OUT, 6, 6}, {"out at 13", IDM_ZOOM_OUT, 13, 6},
  };
  for (const Step& s : steps) {
    m_sheet->SetZoom(s.from);
    Command(s.command);
    EXPECT_EQ(m_sheet->GetZoom(), s.to) << s.name;
  }
  Command(IDM_ZOOM_FULL);
  const int full = m_sheet->GetZoom();
  EXPECT_GE(full, 6);
  EXPECT_LT(full, 100);  // 5446 units do not fit 600 pixels at 100
}

TEST_F(ViewDrawTest, ZoomWindowByDraggingAndAZeroBox) {
  OpenView(100);
  Command(IDM_ZOOM_WINDOW);
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActZoomWindow);
  vltest::Drag(m_view, CPoint(100, 100), CPoint(400, 300));
  vltest::PumpUntilIdle();
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActSelect);
  EXPECT_GT(m_sheet->GetZoom(), 100);
  // The box spans half of the nominal 600 by 400 view each way, so the zoom about doubles; the
  // range allows for rounding and the actual client size.
  EXPECT_LE(m_sheet->GetZoom(), 250);
  Command(IDM_ZOOM_WINDOW);
  // A click without movement makes a box of no size, which gives zoom 1500, beyond the 800 at
  // which the zoom-in command stops.
  vltest::Click(m_view, CPoint(200, 200));
  vltest::PumpUntilIdle();
  EXPECT_EQ(m_sheet->GetZoom(), 1500);
}

TEST_F(ViewDrawTest, WheelZoomsOneStepPerNotch) {
  OpenView(100);
  struct Case { int zoom, delta, expected; };
  // A notch multiplies by 1.25 or 0.8 and truncates: 14 gives 11. The half notch must stay last,
  // because its 60 is carried over to the check after the loop.
  const Case cases[] = {{700, 120, 875}, {1400, -120, 1120}, {800, 120, 800},
                        {10, -120, 10},  {14, -120, 11},     {100, 60, 100}};
  for (const Case& c : cases) {
    m_sheet->SetZoom(c.zoom);
    vltest::Wheel(m_view, CPoint(300, 200), c.delta);
    vltest::PumpUntilIdle();
    EXPECT_EQ(m_sheet->GetZoom(), c.expected) << c.zoom << " by " << c.delta;
  }
  // Two half notches make one.
  m_sheet->SetZoom(100);
  vltest::Wheel(m_view, CPoint(300, 200), 60);
  vltest::PumpUntilIdle();
  EXPECT_EQ(m_sheet->GetZoom(), 125);
}

TEST_F(ViewDrawTest, ScrollBarsStepPaceAndStopBeyondTheSheet) {
  OpenView(100, CPoint(0, 0));
  SCROLLINFO info;
  m_view->GetScrollInfo(SB_HORZ, &info, SIF_RANGE);
  // The range reaches one and a half frame widths to either side: 5246 + 2623 = 7869.
  EXPECT_EQ(info.nMin, -7869);
  EXPECT_EQ(info.nMax, 7869);
  // A unit a pixel, so that every step lands on a whole pixel.
  m_sheet->SetZoom(521);
  m_view->Invalidate(TRUE);
  vltest::PumpUntilIdle();
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  CRect area;
  m_view->GetClientRect(&area);
  const CPoint before = m_sheet->GetScrollOrigin();
  m_view->SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(m_sheet->GetScrollOrigin().x - before.x, area.Width() / 10);
  // While the pacing timer waits, a further step is ignored.
  m_view->SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(m_sheet->GetScrollOrigin().x - before.x, area.Width() / 10);
  vltest::PumpFor(50);
  EXPECT_EQ(m_view->GetScrollTimer(), 0);
  m_view->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  // Sheet y grows upwards, so a step down lowers the origin.
  EXPECT_EQ(m_sheet->GetScrollOrigin().y - before.y, -(area.Height() / 10));
  vltest::PumpFor(50);
  // Page after page, the view stops one frame width beyond the sheet.
  for (int i = 0; i < 40; ++i) {
    m_view->SendMessage(WM_HSCROLL, SB_PAGERIGHT, 0);
    vltest::PumpFor(15);
  }
  // The view's right edge stops at 7869, which puts the origin one client width to the left of
  // that.
  EXPECT_EQ(m_sheet->GetScrollOrigin().x, 5246 / 2 - area.Width() + 5246);
  // The way back crosses the sheet and the space on both sides, about twice the distance, hence
  // more pages.
  for (int i = 0; i < 60; ++i) {
    m_view->SendMessage(WM_HSCROLL, SB_PAGELEFT, 0);
    vltest::PumpFor(15);
  }
  EXPECT_EQ(m_sheet->GetScrollOrigin().x, -5246 - 5246 / 2);
  vltest::PumpFor(30);
  EXPECT_EQ(m_view->GetScrollTimer(), 0);
  EXPECT_EQ(vltest::TimerCount(), 0);
}

TEST_F(ViewDrawTest, ScrollPositionsPassSixteenBits) {
  m_sheet->SetFrameRect(CVlRect(0, 0, 30000, 20000));
  OpenView(100, CPoint(0, 0));
  SCROLLINFO info;
  m_view->GetScrollInfo(SB_HORZ, &info, SIF_RANGE);
  EXPECT_EQ(info.nMax, 45000);
  EXPECT_EQ(info.nMin, -45000);
  // The position travels in the upper 32 bits, so WPARAM must be 64 bits wide. Cut to a signed
  // 16-bit value, 40000 would arrive as -25536.
  const WPARAM track = (static_cast<WPARAM>(40000) << 32) | SB_THUMBTRACK;
  m_view->SendMessage(WM_HSCROLL, track, 0);
  EXPECT_EQ(m_sheet->GetScrollOrigin().x, 40000);
  EXPECT_EQ(m_view->GetScrollPos(SB_HORZ), 40000);
  vltest::PumpFor(30);
}

TEST_F(ViewDrawTest, PointerSnapsFromTheFrameCornerWithStatusCoordinates) {
  const CDrawPoint corner = m_sheet->GetFrameRect().GetPoint(0);
  OpenView(521, CPoint(corner.x - 200, corner.y + 200));
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  struct Case { const char* name; int offset, snapped; bool fine; };
  const Case cases[] = {{"-12 idle", -12, -10, false}, {"-13 idle", -13, -15, false},
                        {"12 idle", 12, 10, false},    {"13 idle", 13, 15, false},
                        {"fine", 13, 13, true}};
  for (const Case& c : cases) {
    // The command toggles fine snap, so it is sent just when the state differs from what the case
    // wants.
    if (m_view->IsFineSnap() != (c.fine ? 1 : 0)) Command(IDM_KEY_CTRL_G);
    // Moving away first makes the next move a real change, even from "13 idle" to "fine", which
    // use the same point.
    vltest::MouseMove(m_view, Dev(corner.x + 40, corner.y + 40));
    vltest::MouseMove(m_view, Dev(corner.x + c.offset, corner.y + c.offset));
    vltest::PumpUntilIdle();
    EXPECT_EQ(m_view->GetCurrentPoint(), CPoint(corner.x + c.snapped, corner.y + c.snapped))
        << c.name;
    EXPECT_EQ(ViewFrame().m_lastCoordinates, CPoint(c.snapped, c.snapped)) << c.name;
  }
  if (m_view->IsFineSnap()) Command(IDM_KEY_CTRL_G);
  // During an action the grid of 25 applies.
  Command(IDM_ZOOM_WINDOW);
  // The nearest multiples of 25 differ for the two axes: 13 goes up to 25, 12 goes down to 0.
  vltest::MouseMove(m_view, Dev(corner.x + 13, corner.y + 12));
  vltest::PumpUntilIdle();
  EXPECT_EQ(m_view->GetCurrentPoint(), CPoint(corner.x + 25, corner.y + 0));
  Command(IDM_CANCEL_ACTION);
}

}  // namespace
}  // namespace view_test
