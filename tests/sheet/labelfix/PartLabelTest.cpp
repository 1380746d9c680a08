// A part deleted off the sheet takes its pins' label entries with it.
#include "model/Shape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "tests/support/SymbolFixture.h"
#include "tests/sheet/labelfix/LabelFixFixture.h"

namespace labelfix_test {
namespace {

class ErasingAPart : public LabelFixTest, public ::testing::WithParamInterface<bool> {};

// Deleted at once, or kept by the history until it lets go of it.
TEST_P(ErasingAPart, WithALabelledPinLeavesNoEntryOfItsPins) {
  const bool recorded = GetParam();
  // A resistor: pin 1 on the left edge, pin 2 on the right.
  auto shape = symbol_test::MakeShape(
      {symbol_test::GateSpec{1,
                             {symbol_test::PinSpec{{"1"}, 0, 50, PIN_FACES_MINUS_X},
                              symbol_test::PinSpec{{"2"}, 200, 50}}}},
      "RES");
  CShape* res = m_doc->AddShapeCopy(*shape, "RES");
  ASSERT_NE(res, nullptr);
  auto symbol = std::make_unique<CSymbol>(res, m_doc.get());
  CSymbolPart* part = symbol->GetPart(0);
  symbol->SetPart(0, part);
  ASSERT_TRUE(m_doc->AddSymbol(symbol, "R1"));
  m_sheet->SetTransactionHandle(-2);
  part->AddToSheet(m_sheet, FALSE);
  NetPass(TRUE);
  AddLabel(*part->GetPartPin(0), "VCC");
  // A wire on pin 2 carries the same name: the trace from it reaches pin 1.
  ASSERT_NE(DrawWire(200, 50, 600, 50, "VCC"), nullptr);
  ASSERT_EQ(EntriesNamed("VCC"), 2);
  ASSERT_NE(NetAt(600, 50), nullptr);

  Erase(part, recorded);
  if (recorded) {
    NetPass();
    m_doc->ClearUndoBuffers();
  }
  m_doc->m_pDirtyNets->AddUnique(NetAt(600, 50));
  NetPass();

  EXPECT_EQ(EntriesNamed("VCC"), 1);
  ASSERT_NE(NetAt(600, 50), nullptr);
  ExpectNetsOnlyHoldSheetPoints();
  m_doc->ClearDesign();
}

INSTANTIATE_TEST_SUITE_P(Parts, ErasingAPart, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Recorded" : "Deleted"; });

}  // namespace
}  // namespace labelfix_test
