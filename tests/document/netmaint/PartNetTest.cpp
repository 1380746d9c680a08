#include <gtest/gtest.h>

#include <memory>

#include "tests/support/NetFixture.h"
#include "model/Shape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"

namespace netmaint_test {
namespace {

class PartNetTest : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    m_shape = AddResistorShape();
    ASSERT_NE(m_shape, nullptr);
  }

  // A resistor placed on the sheet at (x, y), as a placement does it.
  CSymbolPart* Place(const char* refdes, int x, int y) {
    return PlaceShape(m_shape, refdes, x, y, TRUE);
  }

  CShape* m_shape = nullptr;
};

TEST_F(PartNetTest, AWireBetweenTwoPartPinsMakesOneNet) {
  CSymbolPart* r1 = Place("R1", 0, 0);
  CSymbolPart* r2 = Place("R2", 1000, 0);
  ASSERT_EQ(r1->GetPartPinCount(), 2);
  ASSERT_NE(PinAt(r1, 0), PinAt(r1, 1));
  EXPECT_TRUE(m_sheet->ContainsObject(r1));
  ASSERT_NE(r1->GetPartPin(1)->GetConnectionPoint(), nullptr);
  EXPECT_EQ(r1->GetPartPin(1)->GetConnectionPoint()->GetSheet(), m_sheet);
  // Lone unlabelled pins carry no net.
  EXPECT_EQ(PinNet(r1, 1), nullptr);
  EXPECT_EQ(m_doc->GetNetCount(), 0);

  const CPoint from = PinAt(r1, 1);
  const CPoint to = PinAt(r2, 0);
  CWire* wire = Wire(from.x, from.y, to.x, to.y);

  CNet* net = PinNet(r1, 1);
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(PinNet(r2, 0), net);
  EXPECT_EQ(wire->GetConnection(0)->GetNet(), net);
  EXPECT_EQ(m_doc->GetNetCount(), 1);
  // The pin and the wire end share one point.
  EXPECT_TRUE(r1->GetPartPin(1)->GetConnectionPoint()->HasObject(wire));
  EXPECT_EQ(PinNet(r1, 0), nullptr);
  EXPECT_EQ(PinNet(r2, 1), nullptr);
  ExpectConsistentNets();

  Erase(wire);
  EXPECT_EQ(PinNet(r1, 1), nullptr);
  EXPECT_EQ(PinNet(r2, 0), nullptr);
  EXPECT_EQ(m_doc->GetNetCount(), 0);
}

// After the wire between them goes, a lone pin keeps its net only while it
// carries a label.
TEST_F(PartNetTest, OnlyALabelledLonePinKeepsItsNet) {
  CSymbolPart* r1 = Place("R1", 0, 0);
  CSymbolPart* r2 = Place("R2", 1000, 0);
  Label(r1->GetPartPin(1), "VCC");
  const CPoint from = PinAt(r1, 1);
  const CPoint to = PinAt(r2, 0);
  CWire* wire = Wire(from.x, from.y, to.x, to.y);
  ASSERT_NE(PinNet(r1, 1), nullptr);
  EXPECT_EQ(PinNet(r1, 1)->GetName(), CString("VCC"));

  Erase(wire);
  m_doc->CheckAllNets();
  ASSERT_NE(PinNet(r1, 1), nullptr);
  EXPECT_EQ(PinNet(r1, 1)->GetName(), CString("VCC"));
  EXPECT_EQ(PinNet(r2, 0), nullptr);
  EXPECT_EQ(m_doc->GetNetCount(), 1);
  ExpectConsistentNets();
}

TEST_F(PartNetTest, RemovingAPartLeavesAFreeGateAndDisconnectsItsPins) {
  CSymbolPart* r1 = Place("R1", 0, 0);
  CSymbolPart* r2 = Place("R2", 1000, 0);
  const CPoint from = PinAt(r1, 1);
  const CPoint to = PinAt(r2, 0);
  CWire* wire = Wire(from.x, from.y, to.x, to.y);
  CSymbol* owner = r2->GetOwner();
  ASSERT_NE(owner, nullptr);

  // Recorded removal: the part goes into the undo store with a private
  // symbol; the document's symbol R2 has no own part left and goes.
  m_sheet->SetTransactionHandle(-2);
  m_sheet->RemoveObject(r2, m_doc->m_pDirtyNets);
  NetPass(TRUE);
  EXPECT_FALSE(m_sheet->ContainsObject(r2));
  EXPECT_EQ(m_doc->FindSymbol("R2"), nullptr);
  ASSERT_NE(r2->GetOwner(), nullptr);
  EXPECT_NE(r2->GetOwner(), owner);
  EXPECT_NE(r2->GetOwner()->GetShape(), m_shape) << "a private shape copy";
  // The wire's far end is an open end now, on no net with the pin.
  CConnection* pinPoint = r2->GetPartPin(0)->GetConnectionPoint();
  ASSERT_NE(pinPoint, nullptr);
  EXPECT_FALSE(pinPoint->HasObject(wire));
  EXPECT_EQ(pinPoint->GetSheet(), nullptr);
  ExpectConsistentNets();
}

}  // namespace
}  // namespace netmaint_test
