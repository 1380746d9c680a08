// Gates that leave a sheet for good end with their symbol once no other
// gate keeps it: free gates keep nothing, a gate an undo history holds
// keeps it.
#include "tests/sheet/store/StoreFixture.h"

namespace store_test {
namespace {

class PartReleaseTest : public StoreTest {
 protected:
  static std::unique_ptr<CShape> Dual() {
    return MakeShape({GateSpec{2, {PinSpec{{"1", "3"}, 0, 0}, PinSpec{{"2", "4"}, 200, 0}}}},
                     "NAND");
  }
};

// A pasted sub-sheet that is never placed ends when the store is emptied.
// Each gate leaving it takes a private symbol of its own, whose other
// gates are free: that symbol ends with the gate (LeakSanitizer reports
// it otherwise).
TEST_F(PartReleaseTest, EmptyingTheStoreEndsThePrivateSymbolsOfItsGates) {
  struct Case {
    const char* name;
    std::vector<int> gates;  // the slots of U1 placed on the sub-sheet
  };
  const Case cases[] = {
      {"the first gate of two", {0}},
      {"the second gate of two", {1}},
      {"both gates", {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Design& source = NewDesign();
    CSheet* sub = nullptr;
    CSymbolPart* block = PlaceSubSheet(source, "SUB", 3000, &sub);
    ASSERT_NE(sub, nullptr);
    CShape* shape = Register(source, *Dual());
    CSymbol* u1 = nullptr;
    for (int slot : c.gates) {
      CSymbolPart* gate = Place(source, sub, shape, "U1", 0, 1000 + 500 * slot, u1, slot);
      u1 = gate->GetOwner();
    }
    ASSERT_NE(u1, nullptr);
    ASSERT_EQ(u1->GetPartCount(), 2);

    CObArray objects;
    objects.Add(block);
    m_shell.SetActiveDocument(source.doc.get());
    source.root->CopySelectionToStore(&objects, nullptr, FALSE);
    ASSERT_TRUE(source.root->CopyToClipboard());

    Design& target = NewDesign();
    const int sheets = target.doc->GetSheetCount();
    const std::set<std::string> refdeses = Refdeses(*target.doc);
    m_shell.SetActiveDocument(target.doc.get());
    ASSERT_TRUE(target.root->PasteFromClipboard());
    ASSERT_EQ(target.root->StorePaste(FALSE), 1);
    std::vector<CSymbolPart*> blocks = FloatingParts(*target.root->GetSelectionStore(), true);
    ASSERT_EQ(blocks.size(), 1u);
    auto* pasted = dynamic_cast<CSheet*>(blocks[0]->GetOwner());
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetObjectCount(), static_cast<int>(1 + c.gates.size()))
        << "its resistor and the gates";

    target.root->ClearStore();
    EXPECT_EQ(target.root->GetSelectionStore()->GetFloatingSelection().GetSize(), 0);
    EXPECT_EQ(target.doc->GetSheetCount(), sheets);
    EXPECT_EQ(Refdeses(*target.doc), refdeses) << "the design keeps none of the pasted symbols";
    EXPECT_EQ(target.root->GetObjectCount(), 0);
  }
}

// A symbol without a shape (a damaged file can hold one) gets no private
// copy for a gate that leaves: the gate the history holds still belongs to
// it, so deleting the other gate must leave the symbol, whether the removal
// is undone or the history ends with the design.
TEST_F(PartReleaseTest, AGateTheHistoryHoldsKeepsItsSymbol) {
  struct Case {
    const char* name;
    bool undo;
  };
  const Case cases[] = {
      {"the removal undone", true},
      {"the history ending with the design", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Design& design = NewDesign();
    CSheet* root = design.root;
    CShape* shape = Register(design, *Dual());
    // The design does not list it: its gates are all that keep it.
    auto* u1 = new CSymbol(shape, design.doc.get());
    CSymbolPart* gates[2] = {u1->GetPart(0), u1->GetPart(1)};
    for (int slot = 0; slot < 2; ++slot) {
      u1->SetPart(slot, gates[slot]);
      gates[slot]->Offset(0, 1000 * slot);
      root->SetTransactionHandle(-2);
      gates[slot]->AddToSheet(root, FALSE);
    }
    NetPass(design);
    u1->SetShape(nullptr);

    root->SetTransactionHandle(-2);
    root->RemoveObject(gates[0], nullptr);
    ASSERT_TRUE(root->GetStore().CanUndo());
    ASSERT_EQ(gates[0]->GetOwner(), u1) << "no private copy without a shape";
    root->SetTransactionHandle(-1);
    root->RemoveObject(gates[1], nullptr);
    EXPECT_EQ(u1->GetPart(0), gates[0]);
    EXPECT_EQ(u1->GetPart(1), nullptr) << "the second gate ended alone";
    EXPECT_EQ(root->GetObjectCount(), 0);

    if (c.undo) {
      root->Undo(TRUE);
      ASSERT_EQ(root->GetObjectCount(), 1);
      EXPECT_EQ(root->GetObjectAt(0), gates[0]);
      EXPECT_EQ(gates[0]->GetOwner(), u1);
    }
    // Closing the design ends the symbol once, through the placed gate or
    // the history's.
    design.doc->ClearDesign();
  }
}

}  // namespace
}  // namespace store_test
