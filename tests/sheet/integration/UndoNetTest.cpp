// Edits as a user makes them on a sheet, then undo and redo: the objects
// that shared a net share one again, and the nets keep their label names.
#include <gtest/gtest.h>

#include "model/Shape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "tests/support/NetFixture.h"
#include "tests/support/SymbolFixture.h"

namespace {

using netmaint_test::NetFixture;

class UndoNetTest : public NetFixture {
 protected:
  // A recorded removal: one undo step.
  void EraseRecorded(CSchemaPart* object) {
    m_sheet->SetTransactionHandle(-2);
    m_sheet->RemoveObject(object, m_doc->m_pDirtyNets);
    NetPass();
  }
  CNet* EndNet(const CWire* wire, int end) const {
    CConnection* point = wire->GetConnection(end);
    return point != nullptr ? point->GetNet() : nullptr;
  }
};

// A path of three wires in a zigzag (collinear ones would merge): erasing
// the middle one splits the net; undo joins it again, redo splits it once
// more.
TEST_F(UndoNetTest, UndoAndRedoRestoreWhichWiresShareANet) {
  CWire* left = Wire(0, 0, 500, 0);
  CWire* middle = Wire(500, 0, 500, 500);
  CWire* right = Wire(500, 500, 1500, 500);
  ASSERT_NE(NetAt(0, 0), nullptr);
  EXPECT_EQ(NetAt(0, 0), NetAt(1500, 500));
  (void)left, (void)right;

  EraseRecorded(middle);
  ASSERT_NE(NetAt(0, 0), nullptr);
  ASSERT_NE(NetAt(1500, 500), nullptr);
  EXPECT_NE(NetAt(0, 0), NetAt(1500, 500));
  EXPECT_FALSE(m_sheet->ContainsObject(middle));

  m_sheet->Undo(TRUE);
  EXPECT_EQ(m_sheet->GetObjectCount(), 3);
  ASSERT_NE(NetAt(0, 0), nullptr);
  ASSERT_TRUE(m_sheet->ContainsObject(middle));
  EXPECT_EQ(EndNet(middle, 0), NetAt(0, 0));
  EXPECT_EQ(NetAt(0, 0), NetAt(1500, 500));
  ExpectConsistentNets();

  m_sheet->Redo();
  EXPECT_EQ(m_sheet->GetObjectCount(), 2);
  ASSERT_NE(NetAt(0, 0), nullptr);
  EXPECT_NE(NetAt(0, 0), NetAt(1500, 500));
  ExpectConsistentNets();
}

// The labelled wire carries the name of the whole net; after its removal
// the rest has an automatic name, and undo brings the label's name back.
TEST_F(UndoNetTest, UndoRestoresTheLabelNameOfTheNet) {
  Wire(0, 0, 500, 0);
  CWire* labelled = Wire(500, 0, 500, 500, "DATA");
  ASSERT_NE(NetAt(0, 0), nullptr);
  EXPECT_EQ(NetAt(0, 0)->GetName(), CString("DATA"));

  EraseRecorded(labelled);
  ASSERT_NE(NetAt(0, 0), nullptr);
  EXPECT_NE(NetAt(0, 0)->GetName(), CString("DATA"));

  m_sheet->Undo(TRUE);
  ASSERT_NE(NetAt(0, 0), nullptr);
  EXPECT_EQ(NetAt(0, 0)->GetName(), CString("DATA"));
  EXPECT_EQ(NetAt(0, 0), NetAt(500, 500));
  ExpectConsistentNets();

  m_sheet->Redo();
  ASSERT_NE(NetAt(0, 0), nullptr);
  EXPECT_NE(NetAt(0, 0)->GetName(), CString("DATA"));
  ExpectConsistentNets();
}

// Undo of a wire that joined two labelled nets brings both names back.
TEST_F(UndoNetTest, UndoOfAJoiningWireGivesBothNetsTheirNamesBack) {
  Wire(0, 0, 500, 0, "A");
  Wire(500, 500, 1500, 500, "B");
  ASSERT_NE(NetAt(0, 0), NetAt(1500, 500));
  m_sheet->SetTransactionHandle(-2);
  auto* bridge = new CWire;
  bridge->SetLine(500, 0, 500, 500);
  bridge->AddToSheet(m_sheet, FALSE);
  NetPass();
  ASSERT_NE(NetAt(0, 0), nullptr);
  EXPECT_EQ(NetAt(0, 0), NetAt(1500, 500));

  m_sheet->Undo(TRUE);
  ASSERT_NE(NetAt(0, 0), nullptr);
  ASSERT_NE(NetAt(1500, 500), nullptr);
  EXPECT_NE(NetAt(0, 0), NetAt(1500, 500));
  EXPECT_EQ(NetAt(0, 0)->GetName(), CString("A"));
  EXPECT_EQ(NetAt(1500, 500)->GetName(), CString("B"));
  ExpectConsistentNets();
}

// Two resistors joined by a wire: one net over both pins; undoing the
// wire's removal gives both pins one net again.
TEST_F(UndoNetTest, UndoRestoresTheNetBetweenTwoPartPins) {
  using symbol_test::GateSpec;
  using symbol_test::PinSpec;
  auto made = symbol_test::MakeShape(
      {GateSpec{1, {PinSpec{{"1"}, 0, 50, PIN_FACES_MINUS_X}, PinSpec{{"2"}, 200, 50}}}}, "RES");
  CShape* shape = m_doc->AddShapeCopy(*made, "RES");
  ASSERT_NE(shape, nullptr);
  auto place = [&](const char* refdes, int x) {
    auto symbol = std::make_unique<CSymbol>(shape, m_doc.get());
    CSymbolPart* part = symbol->GetPart(0);
    symbol->SetPart(0, part);
    EXPECT_TRUE(m_doc->AddSymbol(symbol, refdes));
    part->Offset(x, 0);
    m_sheet->SetTransactionHandle(-2);
    part->AddToSheet(m_sheet, FALSE);
    NetPass(TRUE);
    return part;
  };
  auto pinNet = [](const CSymbolPart* part, int i) {
    CConnection* point = part->GetPartPin(i)->GetConnectionPoint();
    return point != nullptr ? point->GetNet() : nullptr;
  };
  CSymbolPart* r1 = place("R1", 0);
  CSymbolPart* r2 = place("R2", 1000);
  CPoint from, to;
  ASSERT_NE(r1->GetPinPosition(1, from), nullptr);
  ASSERT_NE(r2->GetPinPosition(0, to), nullptr);
  CWire* wire = Wire(from.x, from.y, to.x, to.y);
  ASSERT_NE(pinNet(r1, 1), nullptr);
  EXPECT_EQ(pinNet(r1, 1), pinNet(r2, 0));

  EraseRecorded(wire);
  EXPECT_EQ(pinNet(r1, 1), nullptr);
  EXPECT_EQ(pinNet(r2, 0), nullptr);

  m_sheet->Undo(TRUE);
  ASSERT_NE(pinNet(r1, 1), nullptr);
  EXPECT_EQ(pinNet(r1, 1), pinNet(r2, 0));
  EXPECT_EQ(m_doc->GetNetCount(), 1);
  ExpectConsistentNets();

  m_sheet->Redo();
  EXPECT_EQ(pinNet(r1, 1), nullptr);
  EXPECT_EQ(m_doc->GetNetCount(), 0);
}

}  // namespace
