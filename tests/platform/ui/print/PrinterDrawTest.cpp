// What a printer page draws, read back from the PDF as pixels: figures as
// paths, the copy raster modes, the clip.
#include <functional>

#include "PrintFixture.h"
#include "platform/gdi/MemoryDC.h"
#include "platform/ui/TestDriver.h"

namespace {

// Millimetres to MM_LOMETRIC (y up from the top left corner).
int X(double mm) {
  // One unit is 0.1 mm, so X(20) is 200.
  return static_cast<int>(mm * 10);
}
int Y(double mm) {
  // Negated because y grows upwards in this mode: Y(50) is -500, a point 50 mm below the top edge.
  return -static_cast<int>(mm * 10);
}

// The draw function works in logical units through X and Y, while its probes are plain millimetres
// with y running down, as in the rendered image. Each figure keeps to its own area of the page,
// since all are drawn before the first probe is read.
struct Figure {
  const char* name;
  std::function<void(CDC&)> draw;
  struct Probe {
    double xMm, yMm;
    bool ink;  // dark (< 96) or paper (> 200)
  };
  std::vector<Probe> probes;
};

}  // namespace

TEST(PrinterDraw, FiguresRasterModesAndClipPrintWhereTheyShould) {
  vltest::EnsureApplication();
  VlSetSystemPrintersListed(FALSE);
  const std::string dir = std::string(VL_TEST_OUT_DIR) + "/print/draw";
  std::filesystem::create_directories(dir);
  const std::string pdf = dir + "/figures.pdf";
  CBrush black(RGB(0, 0, 0)), white(RGB(255, 255, 255)), red(RGB(255, 0, 0));
  // The pen width is in logical units, so 20 is 2 mm once the page is in MM_LOMETRIC.
  CPen thick(PS_SOLID, 20, RGB(0, 0, 0));
  CPen none(PS_NULL, 0, RGB(0, 0, 0));
  // The lambdas hold the brushes and pens by reference, so those must stay alive until the drawing
  // loop is done.
  const std::vector<Figure> figures = {
      {"a filled ellipse",
       [&](CDC& dc) {
         dc.SelectObject(&black);
         // The probes at 21, 21 and 59, 49 lie inside the bounding box but outside the curve, so a
         // filled rectangle would fail.
         dc.Ellipse(X(20), Y(20), X(60), Y(50));
       },
       {{40, 35, true}, {21, 21, false}, {59, 49, false}}},
      {"a pie from east to north is the upper right quarter",
       [&](CDC& dc) {
         dc.SelectObject(&black);
         // The centre is 100, 40. The last four arguments name a start direction, 120, 40 to the
         // east, and an end direction, 100, 20 to the north; the arc runs counterclockwise between
         // them. Swapped directions would fill the other three quarters.
         dc.Pie(X(80), Y(20), X(120), Y(60), X(120), Y(40), X(100), Y(20));
       },
       {{110, 30, true}, {90, 50, false}, {90, 30, false}}},
      {"a polygon",
       [&](CDC& dc) {
         dc.SelectObject(&black);
         const POINT pts[] = {{X(20), Y(70)}, {X(60), Y(70)}, {X(20), Y(110)}};
         // The slanted side joins 60, 70 and 20, 110, where x + y is 130. The probe at 25, 75 sums
         // to 100 and is inside; 55, 105 sums to 160 and is outside, though still within the
         // bounding box.
         dc.Polygon(pts, 3);
       },
       {{25, 75, true}, {55, 105, false}}},
      {"a 2 mm line",
       [&](CDC& dc) {
         dc.SelectObject(&thick);
         dc.MoveTo(X(80), Y(90));
         // The width is centred on the path, so ink reaches from 89 to 91 mm. The probe at 89.3
         // fails if the pen shrinks to a hairline, the one at 93 if it grows too wide.
         dc.LineTo(X(160), Y(90));
       },
       {{120, 90, true}, {120, 89.3, true}, {120, 93, false}}},
      {"R2_NOP draws nothing",
       [&](CDC& dc) {
         dc.SelectObject(&black);
         dc.SetROP2(R2_NOP);
         dc.Rectangle(X(20), Y(130), X(60), Y(160));
       },
       {{40, 145, false}}},
      {"R2_WHITE paints white over black",
       [&](CDC& dc) {
         dc.SelectObject(&black);
         dc.Rectangle(X(80), Y(130), X(160), Y(170));
         dc.SelectObject(&none);
         dc.SetROP2(R2_WHITE);
         // The black brush is still selected here, so the white centre can only come from the
         // raster mode. The probe at 85, 135 checks that the black rectangle around it survives.
         dc.Rectangle(X(100), Y(140), X(140), Y(160));
       },
       {{120, 150, false}, {85, 135, true}}},
      {"R2_NOTCOPYPEN of white is black",
       [&](CDC& dc) {
         dc.SelectObject(&white);
         // The mode paints the inverse of the selected colour, so 255 in each channel becomes 0.
         dc.SetROP2(R2_NOTCOPYPEN);
         dc.Rectangle(X(20), Y(180), X(60), Y(210));
       },
       {{40, 195, true}}},
      {"the clip keeps the fill inside it",
       [&](CDC& dc) {
         dc.IntersectClipRect(X(80), Y(180), X(120), Y(200));
         dc.SelectObject(&black);
         // The rectangle runs on to 160 mm but the clip ends at 120, so 140 would be ink without
         // the clip.
         dc.Rectangle(X(80), Y(180), X(160), Y(200));
       },
       {{100, 190, true}, {140, 190, false}}},
  };
  CDC dc;
  ASSERT_TRUE(dc.CreateDC(VL_PRINTER_DRIVER, VL_PDF_PRINTER, pdf.c_str(), nullptr));
  ASSERT_GT(dc.StartDoc("figures"), 0);
  ASSERT_GT(dc.StartPage(), 0);
  dc.SetMapMode(MM_LOMETRIC);
  for (const Figure& f : figures) {
    // Every figure starts from the same state. Without the restore, R2_NOP would blank the figures
    // after it, and brushes and clips would carry over. The map mode is set before the save and so
    // survives each restore.
    const int saved = dc.SaveDC();
    f.draw(dc);
    dc.RestoreDC(saved);
  }
  ASSERT_GT(dc.EndPage(), 0);
  ASSERT_GT(dc.EndDoc(), 0);

  const int dpi = 100;
  const GreyImage img = PdfPageImage(pdf, 1, dpi);
  ASSERT_GT(img.width, 0);
  for (const Figure& f : figures) {
    for (const auto& p : f.probes) {
      const int v =
          img.At(static_cast<int>(p.xMm / 25.4 * dpi), static_cast<int>(p.yMm / 25.4 * dpi));
      if (p.ink)
        EXPECT_LT(v, 96) << f.name << " at " << p.xMm << ", " << p.yMm;
      else
        EXPECT_GT(v, 200) << f.name << " at " << p.xMm << ", " << p.yMm;
    }
  }
}

// A kept page paints into another DC at that DC's scale, numbered saved
// states and all.
TEST(PrinterDraw, AKeptPagePaintsScaledIntoAnotherDc) {
  vltest::EnsureApplication();
  VlSetSystemPrintersListed(FALSE);
  // In the second round the save inside the page is one level deeper, so inner differs between the
  // rounds. Replaying the kept page must still return to the right state when the target DC has a
  // different number of saves.
  for (const bool savedBeforePage : {false, true}) {
    SCOPED_TRACE(savedBeforePage ? "a state saved before the page" : "none saved before");
    CDC dc;
    ASSERT_TRUE(VlCreatePreviewDC(dc, VL_PDF_PRINTER, nullptr));
    ASSERT_GT(dc.StartDoc("kept"), 0);
    if (savedBeforePage) dc.SaveDC();
    ASSERT_GT(dc.StartPage(), 0);
    dc.SetViewportOrg(600, 0);  // one inch to the right, then saved
    const int inner = dc.SaveDC();
    dc.SetMapMode(MM_LOMETRIC);
    // This origin and the map mode above must both be undone by the restore; if either stayed in
    // force, the box would land elsewhere and the probes would miss it.
    dc.SetViewportOrg(3000, 3000);
    dc.RestoreDC(inner);
    CBrush black(RGB(0, 0, 0));
    dc.SelectObject(&black);
    // Back in device units at 600 per inch with the origin at 600: x from 0 to 1200 becomes 600 to
    // 1800, and y stays 1200 to 2400.
    dc.Rectangle(0, 1200, 1200, 2400);  // 1..3 inches across, 2..4 down
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
    const std::vector<VlPrintedPagePtr> pages = VlTakePrintedPages(dc);
    ASSERT_EQ(pages.size(), 1u);
    // Taking the pages empties the DC's store, so a second take finds nothing.
    EXPECT_TRUE(VlTakePrintedPages(dc).empty());
    const CSize sheet = VlPrintedPageSize(*pages[0]);
    EXPECT_EQ(sheet.cx, dc.GetDeviceCaps(PHYSICALWIDTH));

    // The sheet at 60 pixels per inch, 10 pixels in from the image's corner.
    CMemoryDC image(600, 800);
    // Grey is neither the paper's white nor the box's black, so a pixel that stays grey shows that
    // painting kept inside the target.
    image.Clear(RGB(128, 128, 128));
    // A tenth of the 600 units per inch gives 60 pixels per inch.
    const CRect target(10, 10, 10 + sheet.cx / 10, 10 + sheet.cy / 10);
    VlPaintPrintedPage(image, *pages[0], target);
    // At this scale the box covers x from 60 to 180 and y from 120 to 240, plus the offset of 10.
    // The probes beside its left and right edges keep 5 pixels away, so rounding at the edge
    // doesn't matter.
    const struct {
      const char* where;
      int x, y;
      COLORREF expected;
    } probes[] = {
        {"inside the box, near its left edge", 10 + 65, 10 + 180, RGB(0, 0, 0)},
        {"inside the box, near its right edge", 10 + 175, 10 + 180, RGB(0, 0, 0)},
        {"left of the box", 10 + 55, 10 + 180, RGB(255, 255, 255)},
        {"right of the box", 10 + 185, 10 + 180, RGB(255, 255, 255)},
        {"below the box", 10 + 120, 10 + 260, RGB(255, 255, 255)},
        {"outside the sheet", 5, 5, RGB(128, 128, 128)},
    };
    for (const auto& p : probes) EXPECT_EQ(image.GetDevicePixel(p.x, p.y), p.expected) << p.where;
  }
}
