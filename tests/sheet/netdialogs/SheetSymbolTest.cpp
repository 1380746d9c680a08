// Rebuilding a sheet's block replaces the block it had: the old one leaves
// the parent sheet and is freed.
#include "tests/sheet/netdialogs/NetDialogsFixture.h"

namespace netdialogs_test {
namespace {

class SheetSymbolTest : public DesignTest {
 protected:
  void SetUp() override {
    DesignTest::SetUp();
    using symbol_test::GateSpec;
    using symbol_test::PinSpec;
    auto shape = symbol_test::MakeShape(
        {GateSpec{1, {PinSpec{{"IN"}, 0, 50}, PinSpec{{"OUT"}, 400, 50}}}}, "QS_SHEETSHAPE");
    if (CShape* present = m_doc->FindShape("QS_SHEETSHAPE"))
      present->CopyFrom(*shape);
    else
      ASSERT_NE(m_doc->AddShapeCopy(*shape, "QS_SHEETSHAPE"), nullptr);
  }
  // The blocks of the sub-sheet standing in the root sheet.
  int BlocksOf(const CSheet* sub) const {
    int blocks = 0;
    for (int i = 0; i < m_sheet->GetObjectCount(); ++i) {
      const auto* part = dynamic_cast<const CSymbolPart*>(m_sheet->GetObjectAt(i));
      if (part && part->GetOwner() == sub) ++blocks;
    }
    return blocks;
  }
};

TEST_F(SheetSymbolTest, ARebuiltBlockReplacesTheOldOneInItsParent) {
  for (bool withPinPoints : {false, true}) {
    SCOPED_TRACE(withPinPoints ? "pins with points" : "bare pins");
    TearDown();
    SetUp();
    CSheet* sub = m_doc->AddSheet(std::make_unique<CSheet>());
    sub->SetParentSheet(m_sheet);
    sub->BuildSheetSymbol();
    if (withPinPoints) m_doc->CreateSheetPinConnections(sub);
    ASSERT_EQ(BlocksOf(sub), 1);

    // The leak checker tells whether the first block is freed.
    sub->BuildSheetSymbol();
    if (withPinPoints) m_doc->CreateSheetPinConnections(sub);
    NetPass();

    EXPECT_EQ(BlocksOf(sub), 1) << "the old block left the parent";
    ASSERT_EQ(sub->GetPartCount(), 1);
    CSymbolPart* block = sub->GetSheetSymbolPart();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetOwner(), sub);
    EXPECT_TRUE(m_sheet->ContainsObject(block));
    EXPECT_EQ(block->GetPartPinCount(), 2);
    EXPECT_FALSE(m_sheet->GetStore().CanUndo()) << "no undo step for either build";
  }
}

}  // namespace
}  // namespace netdialogs_test
