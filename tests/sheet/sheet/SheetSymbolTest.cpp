// The sheet's own symbol (its ports and block), the free-place search for a
// new part, and the print set-up of a sheet.
#include <gtest/gtest.h>

#include <memory>

#include "app/settings/ColorTable.h"
#include "app/services/HeadlessShell.h"
#include "app/settings/TraceLog.h"
#include "document/PardoDoc.h"
#include "model/Shape.h"
#include "model/ShapePin.h"
#include "model/SubShape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "platform/gdi/RecordingDC.h"
#include "sheet/Sheet.h"
#include "tests/support/SymbolFixture.h"

namespace {

using symbol_test::GateSpec;
using symbol_test::MakeShape;
using symbol_test::PinSpec;

class SheetSymbolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = SetShellServices(&m_shell);
    GetTraceLog()->SetOrigin(CPoint(0, 0));
    m_doc = std::make_unique<CPardoDoc>();
    m_shell.SetActiveDocument(m_doc.get());
    m_root = m_doc->AddSheet(std::make_unique<CSheet>());
    m_root->SetDocument(m_doc.get());
  }
  void TearDown() override {
    m_doc->ClearDesign();
    m_shell.SetActiveDocument(nullptr);
    m_doc.reset();
    SetShellServices(m_previous);
  }

  // A sheet shape with two ports, a bus port and a pin without a number.
  CShape* AddSheetShape() {
    auto shape =
        MakeShape({GateSpec{1,
                            {PinSpec{{"IN"}, 0, 50}, PinSpec{{"BUS"}, 0, 100, 0, 0, PIN_STYLE_BUS},
                             PinSpec{{"OUT"}, 400, 50}}}},
                  "QS_SHEETSHAPE");
    // A new document may carry its own sheet shape already: ours replaces it.
    if (CShape* present = m_doc->FindShape("QS_SHEETSHAPE")) {
      present->CopyFrom(*shape);
      return present;
    }
    return m_doc->AddShapeCopy(*shape, "QS_SHEETSHAPE");
  }
  CSymbolPart* PlaceResistor(CShape* shape, int x, int y, const char* refdes) {
    auto symbol = std::make_unique<CSymbol>(shape, m_doc.get());
    CSymbolPart* part = symbol->GetPart(0);
    symbol->SetPart(0, part);
    EXPECT_TRUE(m_doc->AddSymbol(symbol, refdes));
    part->Offset(x, y);
    CSuspendRecording suspend(m_root);
    m_root->AddObject(part);
    return part;
  }

  HeadlessShell m_shell;
  std::unique_ptr<CPardoDoc> m_doc;
  CSheet* m_root = nullptr;

 private:
  CShellServices* m_previous = nullptr;
};

TEST_F(SheetSymbolTest, BuildSheetSymbolSkipsBusPinsAndEntersTheParent) {
  CShape* shape = AddSheetShape();
  ASSERT_NE(shape, nullptr);
  CSheet* sub = m_doc->AddSheet(std::make_unique<CSheet>());
  sub->SetParentSheet(m_root);
  sub->BuildSheetSymbol();

  EXPECT_EQ(sub->GetShape(), shape);
  CSymbolPart* block = sub->GetSheetSymbolPart();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->GetOwner(), sub);
  EXPECT_EQ(block->GetSubShape(), shape->GetSubShape(0));
  EXPECT_FALSE(block->GetExternalSwap());
  ASSERT_EQ(block->GetPartPinCount(), 2);
  EXPECT_EQ(block->GetPartPin(0)->GetNumberText().GetText(), CString("IN"));
  EXPECT_EQ(block->GetPartPin(1)->GetNumberText().GetText(), CString("OUT"));
  EXPECT_EQ(sub->FindPin("BUS"), nullptr);
  EXPECT_NE(sub->FindPin("IN"), nullptr);
  EXPECT_EQ(sub->GetSymbolId(), 0);
  EXPECT_FALSE(sub->IsInNetlist());
  EXPECT_EQ(sub->GetRefText().GetDisplayMode(), 0);
  // Entered without an undo step.
  EXPECT_TRUE(m_root->ContainsObject(block));
  EXPECT_FALSE(m_root->GetStore().CanUndo());
}

TEST_F(SheetSymbolTest, TakeOwnShapeCopyMovesTheBlockOffTheSharedShape) {
  CShape* shape = AddSheetShape();
  CSheet* sub = m_doc->AddSheet(std::make_unique<CSheet>());
  sub->BuildSheetSymbol();
  CSymbolPart* block = sub->GetSheetSymbolPart();
  ASSERT_NE(block, nullptr);

  sub->TakeOwnShapeCopy();
  CShape* own = sub->GetShape();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shape);
  EXPECT_EQ(block->GetSubShape(), own->GetSubShape(0));
  EXPECT_EQ(m_doc->FindShape("QS_SHEETSHAPE"), shape);
  ASSERT_EQ(block->GetPartPinCount(), 2);
  EXPECT_EQ(block->GetPartPin(0)->GetShapePin(), own->GetSubShape(0)->GetPin(0));

  // A second copy replaces the first without leaving the block behind.
  sub->TakeOwnShapeCopy();
  EXPECT_NE(sub->GetShape(), own);
  EXPECT_EQ(block->GetSubShape(), sub->GetShape()->GetSubShape(0));
}

// Sub-sheets placed in a sheet that the document does not list yet are
// taken into the document by the hierarchy walk, each once.
TEST_F(SheetSymbolTest, HierarchyWalkHandsPlacedSubSheetsToTheDocument) {
  AddSheetShape();
  auto detached = std::make_unique<CSheet>();
  CSheet* sub = detached.get();
  sub->BuildSheetSymbol();
  const int before = m_doc->GetSheetCount();
  {
    CSuspendRecording suspend(m_root);
    m_root->AddObject(sub->GetSheetSymbolPart());
  }
  // Placing the block on a sheet of the design hands the sub-sheet over.
  ASSERT_EQ(m_doc->GetSheetCount(), before + 1);
  detached.release();  // the document has it now
  m_root->SetDocument(m_doc.get());
  ASSERT_EQ(m_doc->GetSheetCount(), before + 1);
  EXPECT_EQ(sub->GetParentSheet(), m_root);
  EXPECT_EQ(sub->GetDocument(), m_doc.get());
  m_root->SetDocument(m_doc.get());
  EXPECT_EQ(m_doc->GetSheetCount(), before + 1);
}

TEST_F(SheetSymbolTest, FreePlaceStartsAboveTheFrameAndStepsPastPlacedParts) {
  auto resistor = MakeShape({GateSpec{1, {PinSpec{{"1"}, 0, 50}, PinSpec{{"2"}, 200, 50}}}}, "RES");
  CShape* shape = m_doc->AddShapeCopy(*resistor, "RES");
  CVlRect size = shape->GetSubShape(0)->GetOutline();
  size.Normalize();
  const int w = size.GetWidth();

  CSymbol probe(shape, m_doc.get());
  CSymbolPart* part = probe.GetPart(0);
  // Default frame (-2625, -1775) to (2621, 1759): first try at (-2600, 1775).
  EXPECT_EQ(m_root->PlaceStoreAtFreePlace(part), CPoint(-2600, 1775));

  CVlRect outline;
  EXPECT_FALSE(m_root->FindOverlappingPart(CVlRect(-2600, 1775, -2600 + w, 1775 + 100), outline));
  CSymbolPart* placed = PlaceResistor(shape, -2600 - size.MinX(), 1775 - size.MinY(), "R1");
  ASSERT_TRUE(m_root->FindOverlappingPart(CVlRect(-2600, 1775, -2600 + w, 1775 + 100), outline));
  EXPECT_EQ(outline.MinX(), -2600);
  // Within one grid step of the outline still counts as overlapping.
  EXPECT_TRUE(m_root->FindOverlappingPart(
      CVlRect(outline.MaxX() + 25, 1775, outline.MaxX() + 25 + w, 1875), outline));
  CVlRect far;
  EXPECT_FALSE(m_root->FindOverlappingPart(
      CVlRect(outline.MaxX() + 26, 1775, outline.MaxX() + 26 + w, 1875), far));
  (void)placed;

  // The next free place is two grid steps right of the placed part.
  EXPECT_EQ(m_root->PlaceStoreAtFreePlace(part), CPoint(outline.MaxX() + 50, 1775));
}

// A sheet leaving the design hands each part of it a private symbol; the
// document's symbol goes once it holds no placed part.
TEST_F(SheetSymbolTest, ReleasePartsGivesEachPartAPrivateSymbol) {
  auto resistor = MakeShape({GateSpec{1, {PinSpec{{"1"}, 0, 50}, PinSpec{{"2"}, 200, 50}}}}, "RES");
  CShape* shape = m_doc->AddShapeCopy(*resistor, "RES");
  CSymbolPart* part = PlaceResistor(shape, 0, 0, "R1");
  CSymbol* shared = part->GetOwner();
  ASSERT_NE(shared, nullptr);
  const CString refdes = shared->GetRefdes();

  m_root->ReleaseParts();
  CSymbol* own = part->GetOwner();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->GetRefdes(), refdes);
  EXPECT_NE(own->GetShape(), shape);
  EXPECT_EQ(part->GetSubShape(), own->GetShape()->GetSubShape(0));
  EXPECT_EQ(m_doc->GetSymbolCount(), 0);
  EXPECT_TRUE(m_root->ContainsObject(part));
}

class PrintingDC : public CRecordingDC {
 public:
  PrintingDC() { m_bPrinting = TRUE; }
};

TEST_F(SheetSymbolTest, PrintSetUpUsesTheBackgroundColour) {
  m_shell.Colors().GetColorByID(VL_COLOR_BACKGROUND)->SetColor(RGB(10, 20, 30));
  PrintingDC printer;
  m_root->PreparePrintDC(&printer, nullptr);
  EXPECT_EQ(printer.GetBkColor(), RGB(10, 20, 30));
  EXPECT_EQ(printer.GetMapMode(), MM_ISOTROPIC);
  const CVlRect& frame = m_root->GetFrameRect();
  EXPECT_EQ(printer.GetWindowExt(), CSize(frame.GetWidth() + 300, frame.GetHeight() + 300));

  // A screen DC gets the mapping only.
  CRecordingDC screen;
  const COLORREF before = screen.GetBkColor();
  m_root->PreparePrintDC(&screen, nullptr);
  EXPECT_EQ(screen.GetWindowExt(), CSize(500, 500));
  EXPECT_EQ(screen.GetBkColor(), before);
}

}  // namespace
