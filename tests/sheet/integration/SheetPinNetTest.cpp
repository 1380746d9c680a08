// A sub-sheet's block placed in its parent: a wire on the block's port in
// the parent and the wire carrying the port's label inside the sub-sheet
// are one net.
#include <gtest/gtest.h>

#include "model/Shape.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "tests/support/NetFixture.h"
#include "tests/support/SymbolFixture.h"

namespace {

using netmaint_test::NetFixture;
using symbol_test::GateSpec;
using symbol_test::MakeShape;
using symbol_test::PinSpec;

class SheetPinNetTest : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    auto shape = MakeShape({GateSpec{1, {PinSpec{{"IN"}, 0, 50}}}}, "QS_SHEETSHAPE");
    if (CShape* present = m_doc->FindShape("QS_SHEETSHAPE"))
      present->CopyFrom(*shape);
    else
      ASSERT_NE(m_doc->AddShapeCopy(*shape, "QS_SHEETSHAPE"), nullptr);
  }
  // A sub-sheet whose block stands in the root sheet, its port labelled.
  CSymbolPart* PlaceSubSheet(CSheet*& sub, const char* portLabel = "IN") {
    sub = m_doc->AddSheet(std::make_unique<CSheet>());
    sub->BuildSheetSymbol();
    CSymbolPart* block = sub->GetSheetSymbolPart();
    EXPECT_NE(block, nullptr);
    if (block == nullptr) return nullptr;
    EXPECT_EQ(block->GetPartPinCount(), 1);
    if (portLabel != nullptr) Label(block->GetPartPin(0), portLabel);
    m_root = m_sheet;
    m_sheet->SetTransactionHandle(-2);
    block->AddToSheet(m_sheet, FALSE);
    sub->SetParentSheet(m_sheet);
    NetPass(TRUE);
    return block;
  }

  CSheet* m_root = nullptr;
};

TEST_F(SheetPinNetTest, ASheetPinConnectsItsSubSheetsNet) {
  CSheet* sub = nullptr;
  CSymbolPart* block = PlaceSubSheet(sub);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(sub->GetParentSheet(), m_sheet);
  EXPECT_TRUE(m_sheet->ContainsObject(block));

  CWire* inside = WireOn(sub, 0, 0, 500, 0, "IN");
  CPoint port;
  ASSERT_NE(block->GetPinPosition(0, port), nullptr);
  CWire* outside = Wire(port.x, port.y, port.x - 500, port.y);

  CNet* outer = outside->GetConnection(0)->GetNet();
  CNet* inner = inside->GetConnection(0)->GetNet();
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(outer, inner);
  EXPECT_EQ(outer->GetName(), CString("IN"));
  ExpectConsistentNets();
}

// The port reaches only the inner wires that carry its own label.
TEST_F(SheetPinNetTest, OnlyTheLabelOfThePortJoinsTheInnerNet) {
  struct Case {
    const char* portLabel;
    const char* innerLabel;
    bool joined;
  };
  const Case cases[] = {{"IN", "IN", true}, {"IN", "OTHER", false}, {nullptr, "IN", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.innerLabel);
    CSheet* sub = nullptr;
    CSymbolPart* block = PlaceSubSheet(sub, c.portLabel);
    ASSERT_NE(block, nullptr);
    CWire* inside = WireOn(sub, 0, 0, 500, 0, c.innerLabel);
    CPoint port;
    ASSERT_NE(block->GetPinPosition(0, port), nullptr);
    CWire* outside = Wire(port.x, port.y, port.x - 500, port.y);
    CNet* outer = outside->GetConnection(0)->GetNet();
    CNet* inner = inside->GetConnection(0)->GetNet();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(outer == inner, c.joined);
    ExpectConsistentNets();
    // Next case on a fresh design.
    TearDown();
    SetUp();
  }
}

}  // namespace
