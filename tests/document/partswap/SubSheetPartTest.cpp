// A sub-sheet's block leaving its parent sheet takes the sub-sheet (and the
// sheets below it) out of the document; undoing the removal brings them
// back, and the store's final release ends them.
#include <gtest/gtest.h>

#include <memory>

#include "model/Shape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "tests/support/NetFixture.h"
#include "tests/support/SymbolFixture.h"

namespace {

using netmaint_test::NetFixture;
using symbol_test::GateSpec;
using symbol_test::MakeShape;
using symbol_test::PinSpec;

class SubSheetPartTest : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    auto shape = MakeShape({GateSpec{1, {PinSpec{{"IN"}, 0, 50}, PinSpec{{"OUT"}, 400, 50}}}},
                           "QS_SHEETSHAPE");
    if (CShape* present = m_doc->FindShape("QS_SHEETSHAPE"))
      present->CopyFrom(*shape);
    else
      ASSERT_NE(m_doc->AddShapeCopy(*shape, "QS_SHEETSHAPE"), nullptr);
  }
  // A sub-sheet of parent with its block placed there, without an undo step.
  CSheet* NewSubSheet(CSheet* parent) {
    CSheet* sub = m_doc->AddSheet(std::make_unique<CSheet>());
    sub->SetParentSheet(parent);
    sub->BuildSheetSymbol();
    return sub;
  }
  bool Listed(const CSheet* sheet) const {
    for (int i = 0; i < m_doc->GetSheetCount(); ++i)
      if (m_doc->GetSheet(i) == sheet) return true;
    return false;
  }
  void RemoveRecorded(CSheet* sheet, CSchemaPart* object) {
    sheet->SetTransactionHandle(-2);
    sheet->RemoveObject(object, m_doc->m_pDirtyNets);
    NetPass();
  }
};

TEST_F(SubSheetPartTest, RemovedBlockTakesItsSheetsOutAndUndoBringsThemBack) {
  const int roots = m_doc->GetSheetCount();
  CSheet* sub = NewSubSheet(m_sheet);
  CSheet* inner = NewSubSheet(sub);
  CSymbolPart* block = sub->GetSheetSymbolPart();
  ASSERT_NE(block, nullptr);
  ASSERT_TRUE(m_sheet->ContainsObject(block));
  ASSERT_EQ(m_doc->GetSheetCount(), roots + 2);

  RemoveRecorded(m_sheet, block);
  EXPECT_FALSE(m_sheet->ContainsObject(block));
  EXPECT_EQ(m_doc->GetSheetCount(), roots);
  EXPECT_FALSE(Listed(sub));
  EXPECT_FALSE(Listed(inner));
  // The block still belongs to its sheet, which no longer shares the
  // document's sheet shape.
  EXPECT_EQ(block->GetOwner(), sub);
  EXPECT_NE(sub->GetShape(), m_doc->FindShape("QS_SHEETSHAPE"));

  m_sheet->Undo(TRUE);
  EXPECT_TRUE(m_sheet->ContainsObject(block));
  EXPECT_EQ(m_doc->GetSheetCount(), roots + 2);
  EXPECT_TRUE(Listed(sub));
  EXPECT_TRUE(Listed(inner));
  EXPECT_EQ(sub->GetParentSheet(), m_sheet);
  EXPECT_EQ(sub->GetDocument(), m_doc.get());
  EXPECT_EQ(inner->GetParentSheet(), sub);
  EXPECT_EQ(inner->GetDocument(), m_doc.get());
  EXPECT_EQ(block->GetOwner(), sub);

  // Removed again, and ended with the design while the store holds it.
  m_sheet->Redo();
  EXPECT_EQ(m_doc->GetSheetCount(), roots);
}

TEST_F(SubSheetPartTest, PartsOfARestoredSubSheetAreRegisteredAgain) {
  auto resistor = MakeShape({GateSpec{1, {PinSpec{{"1"}, 0, 50}, PinSpec{{"2"}, 200, 50}}}}, "RES");
  CShape* shape = m_doc->AddShapeCopy(*resistor, "RES");
  CSheet* sub = NewSubSheet(m_sheet);
  auto symbol = std::make_unique<CSymbol>(shape, m_doc.get());
  CSymbolPart* part = symbol->GetPart(0);
  symbol->SetPart(0, part);
  ASSERT_TRUE(m_doc->AddSymbol(symbol, "R1"));
  {
    CSuspendRecording suspend(sub);
    part->AddToSheet(sub, FALSE);
  }
  NetPass();
  ASSERT_EQ(m_doc->GetSymbolCount(), 1);

  RemoveRecorded(m_sheet, sub->GetSheetSymbolPart());
  EXPECT_EQ(m_doc->GetSymbolCount(), 0);
  EXPECT_TRUE(sub->ContainsObject(part));

  m_sheet->Undo(TRUE);
  ASSERT_EQ(m_doc->GetSymbolCount(), 1);
  ASSERT_NE(part->GetOwner(), nullptr);
  EXPECT_EQ(m_doc->FindSymbol(part->GetOwner()->GetRefdes()), part->GetOwner());
  EXPECT_EQ(part->GetOwner()->GetShape(), shape);
  EXPECT_EQ(part->GetSubShape(), shape->GetSubShape(0));
  ExpectConsistentNets();
}

}  // namespace
