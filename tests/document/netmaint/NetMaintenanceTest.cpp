#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "tests/support/NetFixture.h"
#include "sheet/NetRename.h"

namespace netmaint_test {
namespace {

TEST_F(NetFixture, WiresEndToEndShareOnePointAndOneNet) {
  CWire* a = Wire(0, 0, 100, 0);
  CWire* b = Wire(100, 0, 100, 100);
  CConnection* corner = PointAt(100, 0);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(m_sheet->FindConnection(100, 0, 1), nullptr) << "coincident points merged";
  EXPECT_TRUE(corner->HasObject(a));
  EXPECT_TRUE(corner->HasObject(b));
  ASSERT_NE(NetAt(0, 0), nullptr);
  EXPECT_EQ(NetAt(0, 0), NetAt(100, 100));
  EXPECT_EQ(m_doc->GetNetCount(), 1);
  ExpectConsistentNets();
}

TEST_F(NetFixture, TeeJoinsTheNetOfTheWireItEndsOn) {
  Wire(0, 0, 200, 0);
  Wire(100, 0, 100, 100);
  Wire(500, 500, 600, 500);  // unrelated
  ASSERT_NE(NetAt(100, 100), nullptr);
  EXPECT_EQ(NetAt(100, 100), NetAt(0, 0));
  EXPECT_EQ(NetAt(100, 100), NetAt(200, 0));
  EXPECT_NE(NetAt(500, 500), NetAt(0, 0));
  EXPECT_EQ(m_doc->GetNetCount(), 2);
  ExpectConsistentNets();
}

// The chains turn a corner at each joint: collinear wires that touch are
// merged into one as they are placed.
TEST_F(NetFixture, ErasingTheMiddleWireSplitsTheNet) {
  Wire(0, 0, 100, 0);
  CWire* middle = Wire(100, 0, 100, 100);
  Wire(100, 100, 200, 100);
  CNet* before = NetAt(0, 0);
  ASSERT_NE(before, nullptr);
  ASSERT_EQ(before, NetAt(200, 100));
  const int number = before->GetNumber();

  Erase(middle);

  CNet* left = NetAt(0, 0);
  CNet* right = NetAt(200, 100);
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_NE(left, right);
  EXPECT_EQ(m_doc->GetNetCount(), 2);
  // One side keeps the old number; the other has a new one and, without
  // labels, an automatic name.
  const bool leftKept = left->GetNumber() == number;
  const bool rightKept = right->GetNumber() == number;
  EXPECT_NE(leftKept, rightKept);
  const CNet* fresh = leftKept ? right : left;
  EXPECT_TRUE(CNet::IsAutoName(fresh->GetName())) << fresh->GetName().GetString();
  EXPECT_EQ(left->GetConnectionCount() + right->GetConnectionCount(), 4);
  ExpectConsistentNets();
}

TEST_F(NetFixture, LabelledSideKeepsItsNameAfterASplit) {
  Wire(0, 0, 100, 0, "DATA");
  CWire* middle = Wire(100, 0, 100, 100);
  Wire(100, 100, 200, 100);
  NetPass(TRUE);
  ASSERT_EQ(NetAt(200, 100)->GetName(), CString("DATA"));
  Erase(middle);
  NetPass(TRUE);
  EXPECT_EQ(NetAt(0, 0)->GetName(), CString("DATA"));
  EXPECT_TRUE(CNet::IsAutoName(NetAt(200, 100)->GetName()));
}

// Unconnected wires carrying the same label are told apart: the later
// nets' labels get "-%d" suffixes counted on from any suffix they had.
struct ClashCase {
  std::vector<const char*> labels;    // one unconnected wire each, in order
  std::vector<const char*> expected;  // their labels afterwards
};

class ClashRenaming : public NetFixture, public ::testing::WithParamInterface<ClashCase> {};

TEST_P(ClashRenaming, LaterNetsTakeSuffixes) {
  const ClashCase& c = GetParam();
  m_shell.SetDefaultAnswer(IDNO);
  std::vector<CWire*> wires;
  for (const char* label : c.labels) wires.push_back(WireOn(SubSheet(), 0, 0, 100, 0, label));
  for (size_t i = 0; i < wires.size(); ++i)
    EXPECT_EQ(LabelOf(wires[i]), CString(c.expected[i])) << "wire " << i;
  // No two nets share a label any more.
  for (int n = 0; n < m_doc->GetNetCount(); ++n)
    for (int m = n + 1; m < m_doc->GetNetCount(); ++m)
      EXPECT_FALSE(m_doc->NetsShareLabel(m_doc->GetNet(n), m_doc->GetNet(m)));
  ExpectConsistentNets();
}

INSTANTIATE_TEST_SUITE_P(Labels, ClashRenaming,
                         ::testing::Values(ClashCase{{"CLK", "CLK"}, {"CLK", "CLK-1"}},
                                           ClashCase{{"CLK", "CLK", "CLK"},
                                                     {"CLK", "CLK-1", "CLK-2"}},
                                           ClashCase{{"CLK-7", "CLK-7"}, {"CLK-7", "CLK-8"}},
                                           ClashCase{{"A", "A-1", "A"}, {"A", "A-1", "A-2"}},
                                           ClashCase{{"B-X", "B-X"}, {"B-X", "B-X-1"}},
                                           ClashCase{{"A", "B"}, {"A", "B"}}));

TEST_F(NetFixture, ClashRenamingAsksOnceAndReportsWhenNoSheetPinLacksAName) {
  WireOn(SubSheet(), 0, 0, 100, 0, "CLK");
  m_shell.ClearBoxes();
  m_shell.QueueAnswer(IDYES);
  WireOn(SubSheet(), 0, 0, 100, 0, "CLK");
  ASSERT_EQ(m_shell.Boxes().size(), 2u);
  EXPECT_EQ(m_shell.Boxes()[0].text,
            CString("Not connected nets with equal names where found and have been renamed. \n"
                    "This may have been caused by using sheet symbols without pins with "
                    "QS_NETNAME or QS_SHEETNETNAME attributes.\nWould you like to check this?"));
  EXPECT_EQ(m_shell.Boxes()[0].type & 0x0F, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(m_shell.Boxes()[1].text,
            CString("No pins where found in the sheets without a QS_NETNAME or "
                    "QS_SHEETNETNAME attribute.\nCheck if you have added the appropriate pins "
                    "to the (sub)sheets.  "));

  // Nothing left to rename: no question.
  m_shell.ClearBoxes();
  Wire(0, 0, 100, 0);
  EXPECT_TRUE(m_shell.Boxes().empty());
}

TEST_F(NetFixture, ClashRenamingOffLeavesEqualLabels) {
  m_doc->m_bClashRenamingOff = TRUE;
  CWire* a = WireOn(SubSheet(), 0, 0, 100, 0, "CLK");
  CWire* b = WireOn(SubSheet(), 0, 0, 100, 0, "CLK");
  EXPECT_EQ(LabelOf(a), CString("CLK"));
  EXPECT_EQ(LabelOf(b), CString("CLK"));
}

TEST_F(NetFixture, SuspendedUpdatesChangeNothing) {
  Wire(0, 0, 100, 0);
  CWire* middle = Wire(100, 0, 100, 100);
  Wire(100, 100, 200, 100);
  m_doc->m_bNetUpdatesSuspended = TRUE;
  {
    CSuspendRecording suspend(m_sheet);
    m_sheet->RemoveObject(middle, m_doc->m_pDirtyNets);
  }
  m_doc->MergeConnectionsIntoNets(nullptr);
  const int nets = m_doc->GetNetCount();
  EXPECT_TRUE(m_doc->UpdateNets(TRUE));
  EXPECT_EQ(m_doc->GetNetCount(), nets);
  EXPECT_EQ(NetAt(0, 0), NetAt(200, 100)) << "not split while suspended";

  m_doc->m_bNetUpdatesSuspended = FALSE;
  m_doc->UpdateNets(TRUE);
  EXPECT_NE(NetAt(0, 0), NetAt(200, 100));
}

TEST_F(NetFixture, CanNameWireOnlyWhereTheNameIsNotTakenElsewhere) {
  CSheet* inner = SubSheet();
  WireOn(inner, 0, 0, 100, 0, "A");
  CWire* joined = WireOn(inner, 100, 0, 100, 100);
  CWire* sameSheet = WireOn(inner, 500, 0, 600, 0);  // a label A joins it by name
  CWire* apart = WireOn(SubSheet(), 500, 0, 600, 0);
  const int nets = m_doc->GetNetCount();

  EXPECT_TRUE(m_doc->CanNameWire("A", joined));
  EXPECT_TRUE(m_doc->CanNameWire("A", sameSheet));
  EXPECT_FALSE(m_doc->CanNameWire("A", apart));
  EXPECT_TRUE(m_doc->CanNameWire("FREE", apart));
  // The trial labels are gone again.
  EXPECT_EQ(apart->FindAttributeByType(QS_NETNAME), nullptr);
  EXPECT_EQ(joined->FindAttributeByType(QS_NETNAME), nullptr);
  EXPECT_EQ(m_doc->GetNetCount(), nets);

  // A wire with a label of its own gets its old text back.
  Label(apart, "B");
  NetPass(TRUE);
  EXPECT_FALSE(m_doc->CanNameWire("A", apart));
  EXPECT_EQ(LabelOf(apart), CString("B"));
  ExpectConsistentNets();
}

TEST_F(NetFixture, RenameOrdersRenameEveryListedNet) {
  Wire(0, 0, 100, 0);
  Wire(0, 200, 100, 200);
  Wire(0, 400, 100, 400);
  const CString first = NetAt(0, 0)->GetName();
  const CString second = NetAt(0, 200)->GetName();
  const CString third = NetAt(0, 400)->GetName();

  CObArray orders;
  auto order = std::make_unique<CNetRename>("VCC", m_doc.get(), m_sheet);
  order->m_names.Add(first);
  order->m_names.Add(second);
  orders.Add(order.get());
  m_doc->m_pDirtyNets->RemoveAll();
  m_doc->ApplyNetRenames(orders);

  EXPECT_EQ(NetAt(0, 0)->GetName(), CString("VCC"));
  EXPECT_EQ(NetAt(0, 200)->GetName(), CString("VCC"));
  EXPECT_EQ(NetAt(0, 400)->GetName(), third);
  EXPECT_TRUE(m_doc->m_pDirtyNets->Contains(NetAt(0, 0)->GetNumber()));
  EXPECT_FALSE(m_doc->m_pDirtyNets->Contains(NetAt(0, 400)->GetNumber()));
}

TEST_F(NetFixture, RenameNetLabelsRenamesTheLabelsAndUpdates) {
  CWire* a = WireOn(SubSheet(), 0, 0, 100, 0, "OLD");
  CWire* b = WireOn(SubSheet(), 0, 0, 100, 0, "OTHER");
  CStringArray old;
  old.Add("OLD");
  old.Add("OTHER");
  m_doc->RenameNetLabels("NEW", old, nullptr);
  EXPECT_EQ(LabelOf(a), CString("NEW"));
  // Two separate nets named alike: the later one is told apart.
  EXPECT_EQ(LabelOf(b), CString("NEW-1"));
  EXPECT_EQ(a->GetConnection(0)->GetNet()->GetName(), CString("NEW"));
  EXPECT_EQ(b->GetConnection(0)->GetNet()->GetName(), CString("NEW-1"));
}

TEST_F(NetFixture, HighlightsClearOnEveryNet) {
  Wire(0, 0, 100, 0);
  Wire(0, 200, 100, 200);
  NetAt(0, 0)->SetHighlight(m_doc.get(), 1);
  EXPECT_TRUE(m_doc->IsAnyNetHighlighted());
  EXPECT_EQ(m_doc->ClearNetHighlights(), 2);
  EXPECT_FALSE(m_doc->IsAnyNetHighlighted());
}

TEST_F(NetFixture, CheckAllNetsKeepsAConsistentDesign) {
  Wire(0, 0, 100, 0);
  CWire* middle = Wire(100, 0, 100, 100);
  Wire(100, 100, 200, 100);
  {
    // An edit whose net pass never ran.
    CSuspendRecording suspend(m_sheet);
    m_sheet->RemoveObject(middle, m_doc->m_pDirtyNets);
  }
  m_doc->m_pDirtyNets->RemoveAll();
  EXPECT_TRUE(m_doc->CheckAllNets());
  EXPECT_NE(NetAt(0, 0), NetAt(200, 100));
  ExpectConsistentNets();
}

// A line that left the sheet but still lies on points of a net (as an
// edit whose clean-up never ran leaves it): the split makes the part it
// holds together a net of its own, which no split looks at again, and the
// full check's last prune must still take the line off its points.
TEST_F(NetFixture, CheckAllNetsPrunesTheNetsTheSplitMakes) {
  Wire(0, 0, 100, 0);
  CWire* lower = Wire(0, 200, 100, 200);
  CConnection* start = PointAt(0, 200);
  CConnection* end = PointAt(100, 200);
  ASSERT_NE(start, nullptr);
  ASSERT_NE(end, nullptr);
  // Both wires in one net, and a copy of the lower one off the sheet.
  CNet* upper = NetAt(0, 0);
  for (CConnection* point : {start, end}) point->GetNet()->MoveConnection(point, upper);
  auto stray = std::make_unique<CWire>();
  stray->SetLine(0, 200, 100, 200);
  stray->AddConnection(start);
  stray->AddConnection(end);
  m_doc->m_pDirtyNets->RemoveAll();

  EXPECT_TRUE(m_doc->CheckAllNets());
  EXPECT_FALSE(start->HasObject(stray.get()));
  EXPECT_FALSE(end->HasObject(stray.get()));
  EXPECT_TRUE(start->HasObject(lower));
  EXPECT_NE(NetAt(0, 0), NetAt(0, 200));
  ExpectConsistentNets();
}

}  // namespace
}  // namespace netmaint_test
