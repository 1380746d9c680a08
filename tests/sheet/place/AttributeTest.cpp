#include <gtest/gtest.h>

#include <string>

#include "PlaceFixture.h"
#include "model/VlAttribute.h"
#include "sheet/Bus.h"

namespace place_test {
namespace {

class AttributeTest : public PlaceFixture {
 protected:
  static CVlAttribute Attribute(const char* keyword, const char* value) {
    CVlAttribute attribute;
    attribute.SetKeyword(keyword);
    attribute.SetText(value);
    return attribute;
  }
  // One drop, as the view does it: the store holds a copy, a new undo step.
  BOOL Drop(CSheet* sheet, const CVlText& text, CSchemaPart* target) {
    sheet->StoreAttributeCopy(&text);
    sheet->SetTransactionHandle(-2);
    const BOOL result = sheet->PlaceAttribute(CPoint(0, 0), CPoint(100, 100), 0, target);
    sheet->ClearStore();
    m_doc->RebuildLabelIndex();
    return result;
  }
  // The values of the sheet's free attributes with the keyword.
  std::vector<CString> FreeValues(const char* keyword) const {
    std::vector<CString> values;
    for (int i = 0; i < m_sheet->GetObjectCount(); ++i) {
      auto* attribute = dynamic_cast<CVlAttribute*>(m_sheet->GetObjectAt(i));
      if (attribute != nullptr && attribute->GetKeyword() == keyword)
        values.push_back(attribute->GetText());
    }
    return values;
  }
  static std::vector<CString> Labels(const CSchemaAttributePart* object) {
    std::vector<CString> labels;
    for (int i = 0; i < object->GetAttributeCount(); ++i)
      labels.push_back(object->GetAttribute(i)->GetText());
    return labels;
  }
};

TEST_F(AttributeTest, AFreeAttributeReplacesTheOnesWithItsKeyword) {
  ASSERT_TRUE(Drop(m_sheet, Attribute("AUTHOR", "ann"), nullptr));
  ASSERT_TRUE(Drop(m_sheet, Attribute("TITLE", "amp"), nullptr));
  ASSERT_TRUE(Drop(m_sheet, Attribute("AUTHOR", "bob"), nullptr));

  EXPECT_EQ(FreeValues("AUTHOR"), std::vector<CString>{"bob"});
  EXPECT_EQ(FreeValues("TITLE"), std::vector<CString>{"amp"});
  // Dropped where the drop point took it.
  auto* placed = dynamic_cast<CVlText*>(m_sheet->GetObjectAt(m_sheet->GetObjectCount() - 1));
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetText(), CString("bob"));

  // The replacement is one undo step.
  m_sheet->Undo(TRUE);
  EXPECT_EQ(FreeValues("AUTHOR"), std::vector<CString>{"ann"});
  EXPECT_EQ(FreeValues("TITLE"), std::vector<CString>{"amp"});
}

// A net label dropped on a wire. Sub-sheet 1 holds X labelled CLK; sub-
// sheet 2 holds Y labelled EN and, apart from it, Z labelled RST. Labels do
// not join nets across the two sub-sheets.
struct LabelCase {
  const char* name;
  const char* label;
  char target;  // 'X', 'Y'
  BOOL expected;
  const char* box;  // the message shown, or null
  // The target's labels afterwards.
  std::vector<CString> labels;
};

class LabelDropTest : public AttributeTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(LabelDropTest, NamesTheNetOrLeavesTheWireAsItWas) {
  const LabelCase& c = GetParam();
  CSheet* sub1 = m_doc->AddSheet(std::make_unique<CSheet>());
  sub1->SetParentSheet(m_sheet);
  CSheet* sub2 = m_doc->AddSheet(std::make_unique<CSheet>());
  sub2->SetParentSheet(m_sheet);
  CWire* x = Wire(0, 0, 500, 0, "CLK", sub1);
  CWire* y = Wire(0, 0, 500, 0, "EN", sub2);
  Wire(0, 1000, 500, 1000, "RST", sub2);
  CWire* target = c.target == 'X' ? x : y;
  CSheet* sheet = c.target == 'X' ? sub1 : sub2;
  const int nets = m_doc->GetNetCount();
  m_shell.ClearBoxes();

  EXPECT_EQ(Drop(sheet, NetLabel(c.label), target), c.expected);

  if (c.box != nullptr) {
    ASSERT_EQ(m_shell.Boxes().size(), 1u);
    EXPECT_EQ(m_shell.Boxes()[0].text, CString(c.box));
  } else {
    EXPECT_TRUE(m_shell.Boxes().empty());
  }
  EXPECT_EQ(Labels(target), c.labels);
  EXPECT_EQ(m_doc->GetNetCount(), nets);
  if (c.expected) {
    // One undo step takes the label off again.
    sheet->Undo(TRUE);
    m_doc->RebuildLabelIndex();
    EXPECT_EQ(Labels(target).size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Labels, LabelDropTest,
    ::testing::Values(
        LabelCase{"OnItsOwnNet", "CLK", 'X', TRUE, nullptr, {"CLK"}},
        LabelCase{"NetOfAnotherSheet", "CLK", 'Y', FALSE, "Net exists in other sheet", {"EN"}},
        // RST is reachable on the same sheet, but joining EN and RST asks
        // for a name, and the user cancels.
        LabelCase{"JoinCancelled", "RST", 'Y', FALSE, nullptr, {"EN"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AttributeTest, ALabelOnAnUnnamedWireNamesItsNet) {
  CWire* wire = Wire(0, 0, 500, 0);
  ASSERT_NE(NetAt(0, 0), nullptr);
  ASSERT_TRUE(Drop(m_sheet, NetLabel("DATA"), wire));
  ASSERT_NE(NetAt(0, 0), nullptr);
  EXPECT_EQ(NetAt(0, 0)->GetName(), CString("DATA"));
  EXPECT_EQ(Labels(wire), std::vector<CString>{"DATA"});
  m_sheet->Undo(TRUE);
  m_doc->RebuildLabelIndex();
  EXPECT_TRUE(Labels(wire).empty());
  EXPECT_NE(NetAt(0, 0)->GetName(), CString("DATA"));
}

// Parts and buses carry what is dropped on them; pins and texts do not.
TEST_F(AttributeTest, AttachesToPartsAndBusesOnly) {
  CSymbolPart* part = Part("R1", 0, 0);
  CBus* bus = new CBus;
  bus->SetLine(0, 1000, 1000, 1000);
  m_sheet->SetTransactionHandle(-2);
  bus->AddToSheet(m_sheet, FALSE);
  NetPass();
  struct Target {
    CSchemaAttributePart* object;
    bool attaches;
  } const targets[] = {{part, true}, {bus, true}, {part->GetPartPin(0), false}};
  for (const Target& t : targets) {
    const int before = t.object->GetAttributeCount();
    EXPECT_TRUE(Drop(m_sheet, Attribute("NOTE", "n"), t.object));
    EXPECT_EQ(t.object->GetAttributeCount(), before + (t.attaches ? 1 : 0));
    EXPECT_EQ(t.object->FindAttribute("NOTE") != nullptr, t.attaches);
  }
  // Each attachment is its own undo step: the last one (the bus) goes.
  m_sheet->Undo(TRUE);
  EXPECT_EQ(bus->FindAttribute("NOTE"), nullptr);
  EXPECT_NE(part->FindAttribute("NOTE"), nullptr);
}

}  // namespace
}  // namespace place_test
