#include <gtest/gtest.h>

#include <string>

#include "PlaceFixture.h"

namespace place_test {
namespace {

class PasteTest : public PlaceFixture {
 protected:
  // Copies the objects into the sheet's store, as Copy does.
  void Copy(const std::vector<CSchemaPart*>& objects) {
    CObArray list = ListOf(objects);
    m_sheet->CopySelectionToStore(&list, nullptr, FALSE);
  }
  // Paste and drop in one undo step; the placed objects are deselected.
  int Paste(CPoint after, BOOL check) {
    m_sheet->SetTransactionHandle(-2);
    const int result = m_sheet->PlaceStore(CPoint(0, 0), after, 0, TRUE, check);
    for (int i = 0; i < m_sheet->GetObjectCount(); ++i)
      m_sheet->GetObjectAt(i)->SetState(0, nullptr, FALSE);
    m_doc->RebuildLabelIndex();
    return result;
  }
};

// A part with a wire on its pin 1, copied and pasted 1000 or 2000 higher;
// a sheet wire waits where the pasted wire's free end lands at 2000.
struct PasteCase {
  const char* name;
  int dy;
  BOOL check;
  bool joinsSheetWire;
};

class PasteWhereTest : public PasteTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteWhereTest, PlacesTheCopyWithItsNetsMerged) {
  const PasteCase& c = GetParam();
  CSymbolPart* part = Part("R1", 0, 0);
  const CPoint pin = PinAt(part, 1);
  CWire* wire = Wire(pin.x, pin.y, 600, pin.y);
  CWire* waiting = Wire(600, pin.y + 2000, 600, pin.y + 2400, "SIG");
  const int objects = m_sheet->GetObjectCount();
  const int nets = m_doc->GetNetCount();
  Copy({part, wire});

  ASSERT_EQ(Paste(CPoint(0, c.dy), c.check), 1);

  EXPECT_EQ(m_sheet->GetObjectCount(), objects + 2);
  EXPECT_FALSE(m_sheet->GetSelectionStore()->IsLive());
  EXPECT_EQ(m_sheet->GetSelectionStore()->GetFloatingSelection().GetSize(), 0);
  CConnection* pastedPin = PointAt(pin.x, pin.y + c.dy);
  ASSERT_NE(pastedPin, nullptr);
  EXPECT_EQ(pastedPin->GetObjectCount(), 2);  // the copied pin and wire
  CNet* pasted = pastedPin->GetNet();
  ASSERT_NE(pasted, nullptr);
  EXPECT_NE(pasted, NetAt(pin.x, pin.y));
  EXPECT_EQ(NetAt(600, pin.y + c.dy), pasted);
  EXPECT_EQ(pasted == waiting->GetConnection(0)->GetNet(), c.joinsSheetWire);
  EXPECT_EQ(m_doc->GetNetCount(), c.joinsSheetWire ? nets : nets + 1);
  ExpectConsistent();

  // One undo step takes the paste back.
  m_sheet->Undo(TRUE);
  EXPECT_EQ(m_sheet->GetObjectCount(), objects);
  EXPECT_EQ(PointAt(pin.x, pin.y + c.dy), nullptr);
  EXPECT_EQ(m_doc->GetNetCount(), nets);
  ASSERT_NE(waiting->GetConnection(0)->GetNet(), nullptr);
  EXPECT_EQ(waiting->GetConnection(0)->GetNet()->GetName(), CString("SIG"));
  ExpectConsistent();
}

INSTANTIATE_TEST_SUITE_P(Places, PasteWhereTest,
                         ::testing::Values(PasteCase{"FreeSpace", 1000, TRUE, false},
                                           PasteCase{"OntoASheetWire", 2000, TRUE, true},
                                           PasteCase{"OntoASheetWireUnchecked", 2000, FALSE, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A driver copied and pasted with its output on a net another output
// drives: only the rule check can refuse a paste, and only when it runs.
struct PasteRuleCase {
  const char* name;
  int realTime;
  BOOL check;
  int expected;
};

class PasteRuleTest : public PasteTest, public ::testing::WithParamInterface<PasteRuleCase> {};

TEST_P(PasteRuleTest, IsRefusedOnlyByTheRuleCheck) {
  const PasteRuleCase& c = GetParam();
  CSymbolPart* driver = Part("U1", 0, 0, m_drv);
  const CPoint out = PinAt(driver, 1);
  Wire(out.x, out.y, out.x, out.y + 1000);
  const int objects = m_sheet->GetObjectCount();
  Copy({driver});
  m_shell.Preferences().RealTimeCheck = c.realTime;
  m_shell.ClearBoxes();

  EXPECT_EQ(Paste(CPoint(0, 1000), c.check), c.expected);

  EXPECT_TRUE(m_shell.Boxes().empty());
  EXPECT_EQ(m_sheet->GetObjectCount(), objects + (c.expected ? 1 : 0));
  CConnection* landed = PointAt(out.x, out.y + 1000);
  ASSERT_NE(landed, nullptr);
  EXPECT_EQ(landed->GetObjectCount(), c.expected ? 2 : 1);
  m_sheet->ClearStore();
  ExpectConsistent();
}

INSTANTIATE_TEST_SUITE_P(Checks, PasteRuleTest,
                         ::testing::Values(PasteRuleCase{"Checked", 1, TRUE, 0},
                                           PasteRuleCase{"RealTimeOff", 0, TRUE, 1},
                                           PasteRuleCase{"Unchecked", 1, FALSE, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PasteTest, NothingToPasteIsNoPlacement) {
  m_sheet->SetTransactionHandle(-2);
  EXPECT_EQ(m_sheet->PlaceStore(CPoint(0, 0), CPoint(0, 0), 0, TRUE, TRUE), 0);
  EXPECT_EQ(m_sheet->GetObjectCount(), 0);
}

}  // namespace
}  // namespace place_test
