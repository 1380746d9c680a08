// The symbol preview: the fit of a box into the button, and what the
// button shows inside the dialog (pixels).
#include <string>
#include <vector>

#include "app/controls/SymbolPreviewCtrl.h"
#include "app/settings/Preferences.h"
#include "model/Shape.h"
#include "model/ShapePin.h"
#include "model/SubShape.h"
#include "platform/gdi/MemoryDC.h"
#include "resources/Resource.h"
#include "tests/app/controls/ControlsFixture.h"

namespace controls_test {
namespace {

// Checks the preview from arithmetic up to pixels. The first two tests call the scale and label
// functions on objects built in memory, with no dialog. The later ones run the real dialog through
// the fixture, wait for its listing, and count pixels along the middle of the preview that differ
// from the background. Counts are compared with a low threshold or with zero, so the exact drawing
// may change without breaking them.
TEST(PreviewScale, FitsTheBoxIntoTheButtonWithinSixToFifteenHundredPercent) {
  CMemoryDC dc(10, 10, 96, 96);
  CSymbolPreviewCtrl preview;
  // The scale grows with the units that one pixel has to cover: 1000 units over 100 pixels gives
  // 192, and 2000 units over the same height gives 384. A 10-unit box in 160 pixels would come to
  // about 1.2 and is raised to 6. The last box is 4,000,000,000 units wide, more than a 32-bit int
  // holds, and still has to end at 1500.
  const struct {
    const char* what;
    int x1, y1, x2, y2, width, height, scale;
  } cases[] = {
      {"1000 units in 100 pixels at 96 dpi", 0, 0, 1000, 0, 100, 100, 192},
      {"the corners in any order", 1000, 0, 0, 0, 100, 100, 192},
      {"the higher axis wins", 0, 0, 1000, 2000, 100, 100, 384},
      {"no width: fitted by the height", 0, 0, 0, 1000, 100, 100, 192},
      {"a tiny box", 0, 0, 10, 10, 160, 160, 6},
      {"a button without width", 0, 0, 10, 10, 0, 100, 1500},
      {"a huge box", -2000000000, 0, 2000000000, 0, 100, 100, 1500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(preview.ComputeScale(c.x1, c.y1, c.x2, c.y2, &dc, c.width, c.height), c.scale);
  }
  // Without objects the box is inverted, which nothing may use as a clip.
  CVlRect box = preview.GetObjectsRect();
  EXPECT_GT(box.GetPoint(0).x, box.GetPoint(2).x);
}

// A shape with one sub-shape and one part per package is labelled by its name alone. Either
// several parts per package or several sub-shapes adds the gate name. The repetition moves the
// gate letter on, so A with repetition 2 becomes C.
TEST(PreviewLabel, NamesTheGateWhenTheShapeHasSeveral) {
  CShape shape;
  shape.GetNameText().SetText("7400");
  CSubShape& a = *shape.GetSubShape(0);
  a.GetNameText().SetText("A");
  EXPECT_EQ(CSymbolPreviewCtrl::NameLabel(shape, a), CString("7400"));
  a.SetPartsPerPackage(4);
  EXPECT_EQ(CSymbolPreviewCtrl::NameLabel(shape, a), CString("7400.A"));
  EXPECT_EQ(CSymbolPreviewCtrl::NameLabel(shape, a, 2), CString("7400.C"));
  // Back to one part per package, so that the suffix checked below can come only from there being
  // two sub-shapes.
  a.SetPartsPerPackage(1);
  CSubShape b;
  b.GetNameText().SetText("B");
  shape.AddSubShape(b);
  EXPECT_EQ(CSymbolPreviewCtrl::NameLabel(shape, *shape.GetSubShape(1)), CString("7400.B"));
}

// Pixels of the preview, as the dialog shows it, that are not its
// background, along its middle row and column (a gate and a resistor both
// cross the middle: their pins run through it).
int DrawnPixels(CSelectSymbolDlg& dialog) {
  const CRect rect = vltest::ControlRect(dialog, IDC_PREVIEWDISP);
  const COLORREF background = PreviewBackgroundColor();
  // A COLORREF keeps red in its lowest byte, while the grabbed pixel is compared with red in the
  // highest, so the bytes are reordered. RGB(255, 128, 0) is 0x0080FF as a COLORREF and becomes
  // 0xFF8000 here.
  const DWORD rgb = (static_cast<DWORD>(GetRValue(background)) << 16) |
                    (static_cast<DWORD>(GetGValue(background)) << 8) | GetBValue(background);
  int drawn = 0;
  const CPoint middle = rect.CenterPoint();
  // Three pixels at either end are left out to keep the button's edge from counting as drawing.
  // The centre pixel can be counted by both loops, so the result is a measure to compare with a
  // threshold and no exact count.
  for (int x = rect.left + 3; x < rect.right - 3; ++x)
    if (vltest::GrabbedPixel(&dialog, x, middle.y) != rgb) ++drawn;
  for (int y = rect.top + 3; y < rect.bottom - 3; ++y)
    if (vltest::GrabbedPixel(&dialog, middle.x, y) != rgb) ++drawn;
  return drawn;
}

using PreviewTest = ControlsTest;

TEST_F(PreviewTest, TheChosenSymbolIsDrawnWithEverythingShownAndTheUsersSettingsStay) {
  CPreferences& user = m_shell.Preferences();
  // The user's settings are switched off beforehand, so a preview that turned them on for its own
  // drawing and did not put them back would show up in the checks at the end.
  user.PinNumbers = 0;
  user.Attributes = 0;
  user.ReferenceDesignator = 0;
  CSelectSymbolDlg dialog;
  dialog.m_strLibrary = LibraryPath("Discrete.qslib");
  Run(dialog, [&](CSelectSymbolDlg& d) {
    ASSERT_TRUE(WaitListed(d));
    vltest::Show(&d);
    std::vector<int> drawn;
    for (const char* filter : {"74*", "RES", "ZZZ"}) {
      SCOPED_TRACE(filter);
      d.GetDlgItem(IDC_SYMBOL_FILTER)->SetWindowText(filter);
      ASSERT_TRUE(WaitListed(d));
      drawn.push_back(DrawnPixels(d));
      // The star of the filter is kept out of the file name by writing 7400 instead.
      const std::string png = (OutDir() / ("select-symbol-" + std::string(filter == std::string("74*") ? "7400" : filter) + ".png")).string();
      EXPECT_TRUE(vltest::SaveWindowPng(&d, png.c_str()));
    }
    // A gate, a resistor, then nothing to show: the background alone.
    EXPECT_GT(drawn[0], 4);
    EXPECT_GT(drawn[1], 4);
    // Zero proves that the previous resistor was wiped when the filter left no row, not merely
    // that nothing new was drawn.
    EXPECT_EQ(drawn[2], 0);
    d.OnCancel();
  });
  EXPECT_EQ(user.PinNumbers, 0);
  EXPECT_EQ(user.Attributes, 0);
  EXPECT_EQ(user.ReferenceDesignator, 0);
}

}  // namespace
}  // namespace controls_test

namespace controls_test {
namespace {

TEST_F(PreviewTest, APinWithoutNumberTextsShowsNoNumberAndTheRestIsDrawn) {
  CShape shape;
  CLibraryConverter reader;
  ASSERT_TRUE(reader.LoadSymbol(LibraryPath("Discrete.qslib"), "RES", shape));
  shape.SetName("BARE");
  // Emptying the pins leaves them in the shape but without number texts, so the lookup for a
  // number answers null. The preview has to cope with that while drawing.
  for (int p = 0; p < shape.GetSubShape(0)->GetPinCount(); ++p)
    shape.GetSubShape(0)->GetPin(p)->RemoveAll();
  ASSERT_EQ(shape.GetSubShape(0)->GetPin(0)->GetNumberText(0), nullptr);
  // Without an initial library the dialog opens on Local, which lists the document's shapes. BARE
  // sorts before the default sheet shape, so it is the one shown without any further choice.
  ASSERT_NE(m_doc->AddShapeCopy(shape, "BARE"), nullptr);
  CSelectSymbolDlg dialog;
  Run(dialog, [&](CSelectSymbolDlg& d) {
    ASSERT_TRUE(WaitListed(d));
    vltest::Show(&d);
    vltest::PumpUntilIdle();
    ASSERT_NE(d.GetShownShape(), nullptr);
    EXPECT_EQ(d.GetShownShape()->GetName(), CString("BARE"));
    EXPECT_GT(DrawnPixels(d), 4);
    d.OnCancel();
  });
}

}  // namespace
}  // namespace controls_test
