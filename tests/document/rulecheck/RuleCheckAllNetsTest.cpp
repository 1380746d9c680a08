// The rule check over a whole design: nets of real part pins, wired on a
// sheet, give the rows the user reads in the results window.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/Shape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPin.h"
#include "platform/qsgen/GridList.h"
#include "tests/support/NetFixture.h"
#include "tests/support/SymbolFixture.h"

namespace {

using netmaint_test::NetFixture;
using symbol_test::GateSpec;
using symbol_test::MakeShape;
using symbol_test::PinSpec;

enum : BYTE { In = 0, Out = 1, Passive = 6, Power = 7 };

class RuleCheckAllNetsTest : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    auto shape = MakeShape(
        {GateSpec{1, {PinSpec{{"1"}, 0, 50, PIN_FACES_MINUS_X}, PinSpec{{"2"}, 200, 50}}}}, "DRV");
    m_shape = m_doc->AddShapeCopy(*shape, "DRV");
    ASSERT_NE(m_shape, nullptr);
  }

  // A two-pin part placed as the user places it, its pins of the given
  // electrical types.
  CSymbolPart* Place(const char* refdes, int x, int y, BYTE type1, BYTE type2) {
    auto symbol = std::make_unique<CSymbol>(m_shape, m_doc.get());
    CSymbolPart* part = symbol->GetPart(0);
    symbol->SetPart(0, part);
    CVlText refText(symbol->GetRefText());
    refText.SetText(refdes);
    symbol->SetRefdes(refText, nullptr, FALSE);
    EXPECT_TRUE(m_doc->AddSymbol(symbol, refdes));
    part->Offset(x, y);
    m_sheet->SetTransactionHandle(-2);
    part->AddToSheet(m_sheet, FALSE);
    NetPass();
    part->GetPartPin(0)->GetSymbolPin()->SetPinType(type1);
    part->GetPartPin(1)->GetSymbolPin()->SetPinType(type2);
    return part;
  }
  static CPoint PinAt(const CSymbolPart* part, int i) {
    CPoint at;
    EXPECT_NE(part->GetPinPosition(i, at), nullptr);
    return at;
  }
  void Connect(const CSymbolPart* a, int pa, const CSymbolPart* b, int pb) {
    const CPoint from = PinAt(a, pa);
    const CPoint to = PinAt(b, pb);
    Wire(from.x, from.y, to.x, to.y);
  }

  std::vector<std::vector<std::string>> Rows() {
    std::vector<std::vector<std::string>> rows;
    CRuleCheckWindow* window = m_doc->GetRuleCheckRunner().GetWindow();
    if (window == nullptr) return rows;
    CGridList& list = window->GetList();
    for (int r = 0; r < list.GetItemCount(); ++r)
      rows.push_back({std::string(list.GetItemText(r, 0)), std::string(list.GetItemText(r, 1)),
                      std::string(list.GetItemText(r, 2))});
    return rows;
  }

  CShape* m_shape = nullptr;
};

TEST_F(RuleCheckAllNetsTest, TwoOutputsOnOneNetGiveOneErrorRow) {
  // U1.2 (Out) drives U2.1 (Out): an error. U2.2 (Out) drives U1.1 (In):
  // input rows take part in no check.
  CSymbolPart* u1 = Place("U1", 0, 0, In, Out);
  CSymbolPart* u2 = Place("U2", 1000, 0, Out, Out);
  Connect(u1, 1, u2, 0);
  // Around the first net, not over it.
  const CPoint from = PinAt(u2, 1);
  const CPoint to = PinAt(u1, 0);
  Wire(from.x, from.y, from.x, 500);
  Wire(from.x, 500, to.x, 500);
  Wire(to.x, 500, to.x, to.y);
  ASSERT_EQ(m_doc->GetNetCount(), 2);
  m_shell.ClearBoxes();

  EXPECT_FALSE(m_doc->RuleCheckAllNets());

  // The pair is listed in the net's point order.
  CNet* net = u1->GetPartPin(1)->GetConnectionPoint()->GetNet();
  ASSERT_NE(net, nullptr);
  std::string first = "Pin '2' (U1)", second = "Pin '1' (U2)";
  if (net->GetConnection(0) == u2->GetPartPin(0)->GetConnectionPoint()) std::swap(first, second);
  const std::vector<std::vector<std::string>> expected = {
      {first, second, "Error : Connecting 'Out' and 'Out' Pin"}};
  EXPECT_EQ(Rows(), expected);
  // An error shows the window and no "checked out Ok." box.
  ASSERT_NE(m_doc->GetRuleCheckRunner().GetWindow(), nullptr);
  EXPECT_TRUE(m_doc->GetRuleCheckRunner().GetWindow()->IsVisible());
  for (const auto& box : m_shell.Boxes()) EXPECT_NE(box.text, "The net checked out Ok.");

  // Choosing the row's first pin shows its part on its sheet.
  CGridList& list = m_doc->GetRuleCheckRunner().GetWindow()->GetList();
  list.SetItemSelected(0, TRUE);
  list.SetCurrentColumn(0);
  m_shell.m_shown.clear();
  EXPECT_TRUE(m_doc->GetRuleCheckRunner().ShowSelectedPin());
  ASSERT_EQ(m_shell.m_shown.size(), 1u);
  EXPECT_EQ(m_shell.m_shown[0].document, m_doc.get());
  EXPECT_EQ(m_shell.m_shown[0].sheet, m_doc->FindSheetOfObject(u1));
}

TEST_F(RuleCheckAllNetsTest, CleanDesignReportsOk) {
  struct Case {
    BYTE a, b;
  };
  // Output with input, passive or another net's power: nothing offends.
  for (const Case& c : {Case{Out, In}, Case{Out, Passive}, Case{Power, In}}) {
    SCOPED_TRACE(testing::Message() << int(c.a) << "-" << int(c.b));
    m_doc->ClearDesign();
    m_shape = m_doc->AddShapeCopy(
        *MakeShape({GateSpec{1, {PinSpec{{"1"}, 0, 50}, PinSpec{{"2"}, 200, 50}}}}, "DRV"), "DRV");
    m_sheet = m_doc->AddSheet(std::make_unique<CSheet>());
    m_sheet->SetDocument(m_doc.get());
    CSymbolPart* u1 = Place("U1", 0, 0, In, c.a);
    CSymbolPart* u2 = Place("U2", 1000, 0, c.b, In);
    Connect(u1, 1, u2, 0);
    m_shell.ClearBoxes();
    EXPECT_TRUE(m_doc->RuleCheckAllNets());
    EXPECT_TRUE(Rows().empty());
    ASSERT_EQ(m_shell.Boxes().size(), 1u);
    EXPECT_EQ(m_shell.Boxes()[0].text, "The net checked out Ok.");
  }
}

TEST_F(RuleCheckAllNetsTest, PinsOfAPointAreListedInPointOrder) {
  CSymbolPart* u1 = Place("U1", 0, 0, In, Out);
  CSymbolPart* u2 = Place("U2", 1000, 0, Power, Out);
  Connect(u1, 1, u2, 0);
  CConnection* point = u1->GetPartPin(1)->GetConnectionPoint();
  CConnection* other = u2->GetPartPin(0)->GetConnectionPoint();
  const RuleCheckNet pins = CPardoDoc::RuleCheckPinsOf({point, other, nullptr});
  ASSERT_EQ(pins.size(), 2u);
  ASSERT_TRUE(pins[0] && pins[1]);
  EXPECT_EQ(pins[0]->number, "2");
  EXPECT_EQ(pins[0]->designator, "U1");
  EXPECT_EQ(pins[0]->type, Out);
  EXPECT_EQ(pins[1]->designator, "U2");
  EXPECT_EQ(pins[1]->type, Power);
  // The key finds the logical pin again, and only while it lives.
  EXPECT_EQ(m_doc->FindRuleCheckPin(pins[1]->key), u2->GetPartPin(0)->GetSymbolPin());
  EXPECT_EQ(m_doc->FindRuleCheckPin(0), nullptr);
}

}  // namespace
