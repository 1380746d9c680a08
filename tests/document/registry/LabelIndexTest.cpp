// The label index: every label filed once under its owner and once under
// its text, and consistent with the objects through add, rename, removal
// and rebuild.
#include "RegistryFixture.h"

namespace {

using registry_test::LabelledLine;

// The entries filed under the owner and under the text agree.
void ExpectFiled(CPardoDoc& doc, const CObject* owner, const char* text, int count) {
  const CObArray* byOwner = doc.FindLabelInfosOf(owner);
  const CObArray* byText = doc.FindLabelInfosNamed(text);
  if (count == 0) {
    EXPECT_EQ(byOwner, nullptr) << text;
    if (byText != nullptr)
      for (INT_PTR i = 0; i < byText->GetSize(); ++i)
        EXPECT_NE(static_cast<CLabelInfo*>(byText->GetAt(i))->GetLabel()->GetOwner(), owner);
    return;
  }
  ASSERT_NE(byOwner, nullptr) << text;
  ASSERT_NE(byText, nullptr) << text;
  EXPECT_EQ(byOwner->GetSize(), count) << text;
  for (INT_PTR i = 0; i < byOwner->GetSize(); ++i) {
    auto* entry = static_cast<CLabelInfo*>(byOwner->GetAt(i));
    EXPECT_EQ(entry->GetLabel()->GetText(), text);
    bool inText = false;
    for (INT_PTR j = 0; j < byText->GetSize(); ++j) inText |= byText->GetAt(j) == entry;
    EXPECT_TRUE(inText) << text;
  }
}

TEST_F(RegistryFixture, AnEqualEntryIsFiledOnce) {
  CSheet* sheet = AddSheet("S");
  LabelledLine* line = AddLine(sheet, "CLK");
  CVlAttribute* label = line->Label("CLK");
  CLabelInfo* first = Doc().AddLabelInfo(CLabelInfo(label, sheet));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Doc().AddLabelInfo(CLabelInfo(label, sheet)), first);
  auto again = std::make_unique<CLabelInfo>(label, sheet);
  EXPECT_FALSE(Doc().IndexLabelInfo(again));
  EXPECT_NE(again, nullptr);  // refused: still ours
  // The same label for another sheet is another entry.
  CSheet* other = AddSheet("T");
  auto elsewhere = std::make_unique<CLabelInfo>(label, other);
  EXPECT_TRUE(Doc().IndexLabelInfo(elsewhere));
  EXPECT_EQ(elsewhere, nullptr);
  ExpectFiled(Doc(), line, "CLK", 2);

  CObArray entries;
  EXPECT_TRUE(Doc().FindLabelInfos(entries, sheet));
  ASSERT_EQ(entries.GetSize(), 1);
  EXPECT_EQ(entries[0], first);
  EXPECT_FALSE(Doc().FindLabelInfos(entries, nullptr));
  CSheet* empty = AddSheet("EMPTY");
  EXPECT_FALSE(Doc().FindLabelInfos(entries, empty));
  EXPECT_EQ(entries.GetSize(), 0);
}

TEST_F(RegistryFixture, AnEntryRefusedAtItsTextLeavesNothingUnderItsOwner) {
  CSheet* sheet = AddSheet("S");
  LabelledLine* from = AddLine(sheet, nullptr);
  LabelledLine* to = AddLine(sheet, nullptr);
  CVlAttribute* label = from->Label("RESET");
  Doc().AddLabelInfo(CLabelInfo(label, sheet));
  // The label changes hands: its new owner has no entries yet, but its
  // text already lists an equal one.
  label->SetOwner(to);
  auto entry = std::make_unique<CLabelInfo>(label, sheet);
  EXPECT_FALSE(Doc().IndexLabelInfo(entry));
  entry.reset();  // the caller deletes what was refused
  EXPECT_EQ(Doc().FindLabelInfosOf(to), nullptr);
  // Had an entry stayed under `to`, this would reach the deleted one.
  Doc().RemoveLabelInfosOf(to);
  label->SetOwner(from);
  ExpectFiled(Doc(), from, "RESET", 1);
}

TEST_F(RegistryFixture, RemovingAnOwnersLabelsKeepsEveryOtherLabel) {
  CSheet* sheet = AddSheet("S");
  LabelledLine* a = AddLine(sheet, "DATA");
  LabelledLine* b = AddLine(sheet, "DATA");
  LabelledLine* c = AddLine(sheet, "ADDR");
  for (LabelledLine* line : {a, b, c})
    Doc().AddLabelInfo(
        CLabelInfo(static_cast<CVlAttribute*>(line->FindAttribute("QS_NETNAME")), sheet));
  Doc().RemoveLabelInfosOf(a);
  ExpectFiled(Doc(), a, "DATA", 0);
  ExpectFiled(Doc(), b, "DATA", 1);
  ExpectFiled(Doc(), c, "ADDR", 1);
  ASSERT_NE(Doc().FindLabelInfosNamed("DATA"), nullptr);
  EXPECT_EQ(Doc().FindLabelInfosNamed("DATA")->GetSize(), 1);
  Doc().RemoveLabelInfosOf(b);
  // A text whose list emptied is gone.
  EXPECT_EQ(Doc().FindLabelInfosNamed("DATA"), nullptr);
  Doc().RemoveLabelInfosOf(b);  // nothing left: nothing happens
  ExpectFiled(Doc(), c, "ADDR", 1);
}

TEST_F(RegistryFixture, RebuildFollowsRenamedLabelsAndNamesTheNets) {
  CSheet* root = AddSheet("ROOT");
  CNet* labelled = AddNet(0, "$$0007");
  CNet* plain = AddNet(1, "OLD");
  CNet* plain2 = AddNet(2, "");
  CNet* automatic = AddNet(3, "$$0000");
  LabelledLine* line = AddLine(root, "CLK", labelled);
  AddLine(root, nullptr, plain);
  AddLine(root, nullptr, plain2);
  AddLine(root, nullptr, automatic);

  Doc().RebuildLabelIndex();
  ExpectFiled(Doc(), line, "CLK", 1);
  EXPECT_EQ(labelled->GetName(), "CLK");
  EXPECT_EQ(automatic->GetName(), "$$0000");
  // Nets without labels and without an automatic name get distinct free
  // automatic names.
  EXPECT_TRUE(CNet::IsAutoName(plain->GetName()));
  EXPECT_TRUE(CNet::IsAutoName(plain2->GetName()));
  EXPECT_NE(plain->GetName(), plain2->GetName());
  EXPECT_NE(plain->GetName(), "$$0000");
  EXPECT_NE(plain2->GetName(), "$$0000");

  // The label is renamed on the wire: the rebuilt index files it under the
  // new text only, and the net follows.
  line->Label("SCLK");
  Doc().RebuildLabelIndex();
  EXPECT_EQ(Doc().FindLabelInfosNamed("CLK"), nullptr);
  ExpectFiled(Doc(), line, "SCLK", 1);
  EXPECT_EQ(labelled->GetName(), "SCLK");

  // Removed: nothing of it is left in either index.
  Doc().RemoveLabelInfosOf(line);
  ExpectFiled(Doc(), line, "SCLK", 0);
  EXPECT_EQ(Doc().FindLabelInfosNamed("SCLK"), nullptr);
}

TEST_F(RegistryFixture, RemovingASymbolKeepsTheIndexAndDropsOnlyItsPinsLabels) {
  CSheet* sheet = AddSheet("S");
  LabelledLine* wire = AddLine(sheet, "VCC");
  Doc().AddLabelInfo(
      CLabelInfo(static_cast<CVlAttribute*>(wire->FindAttribute("QS_NETNAME")), sheet));
  CShape* shape = AddShape(registry_test::MakeShape(1));
  CSymbol* symbol = AddSymbol("U1", shape);
  CSymbolPartPin* pin = symbol->GetPart(0)->GetPartPin(0);
  ASSERT_NE(pin, nullptr);
  CVlAttribute label;
  label.SetKeyword("QS_NETNAME");
  label.SetText("VCC");
  auto* pinLabel = static_cast<CVlAttribute*>(pin->CSchemaAttributePart::AddAttribute(&label));
  ASSERT_NE(pinLabel, nullptr);
  Doc().AddLabelInfo(CLabelInfo(pinLabel, sheet));
  ASSERT_EQ(Doc().FindLabelInfosNamed("VCC")->GetSize(), 2);

  // A failed removal leaves the index as it was.
  EXPECT_FALSE(Doc().RemoveSymbol("U9"));
  EXPECT_EQ(Doc().FindLabelInfosNamed("VCC")->GetSize(), 2);

  EXPECT_TRUE(Doc().RemoveSymbol("U1"));
  ExpectFiled(Doc(), wire, "VCC", 1);
  EXPECT_EQ(Doc().FindLabelInfosNamed("VCC")->GetSize(), 1);
  // Walking the text lists reads every label: a left-over entry of the
  // deleted pin would be caught here.
  Doc().RemoveLabelInfosOf(wire);
  EXPECT_EQ(Doc().FindLabelInfosNamed("VCC"), nullptr);
}

}  // namespace
