// Registries: what is added is found until it is removed; sheets, variants
// and free parts.
#include <functional>

#include "RegistryFixture.h"
#include "model/SymbolPartVariant.h"

namespace {

// One registry: fill it with one item under a key, look the key up, take it
// out again.
struct RegistryCase {
  // Doubles as the suffix of the generated test name, so two cases must still differ once their
  // spaces have become underscores.
  const char* what;
  std::function<void(RegistryFixture&)> add;
  // Asked both before and after the removal, so it has to answer true as long as any lookup still
  // reaches the item.
  std::function<bool(RegistryFixture&)> found;
  std::function<void(RegistryFixture&)> remove;
};

// GoogleTest builds a new fixture object for each case, so every case starts on its own emptied
// document and nothing carries over between registries.
class FindAfterRemoveTest : public RegistryFixture,
                            public ::testing::WithParamInterface<RegistryCase> {};

TEST_P(FindAfterRemoveTest, FindsNothingOnceRemoved) {
  const RegistryCase& c = GetParam();
  c.add(*this);
  // Without this check an add that did nothing would let the final expectation pass.
  ASSERT_TRUE(c.found(*this));
  c.remove(*this);
  EXPECT_FALSE(c.found(*this));
}

// The reference stays valid while the vector grows, because only the owning pointers move and not
// the variants they hold. The `active` flag is carried as the variant's visibility.
const CDocVariant& Variant(const char* name, BOOL active = FALSE) {
  // Kept until the test program ends: AddVariant copies what it is given.
  static std::vector<std::unique_ptr<CDocVariant>> made;
  made.push_back(std::make_unique<CDocVariant>());
  made.back()->SetName(name);
  made.back()->SetVisible(active);
  return *made.back();
}

// The lambdas capture nothing, since the cases are made before any fixture exists. Each one
// reaches the document through the fixture it is given and looks its item up again by key.
INSTANTIATE_TEST_SUITE_P(
    Registries, FindAfterRemoveTest,
    ::testing::Values(
        RegistryCase{
            "shape",
            [](RegistryFixture& f) { f.AddShape(registry_test::MakeShape(1, "U?", "NAND")); },
            [](RegistryFixture& f) { return f.Doc().FindShape("NAND") != nullptr; },
            [](RegistryFixture& f) { f.Doc().RemoveShape("NAND"); }},
        RegistryCase{"symbol by designator", [](RegistryFixture& f) { f.AddSymbol("R1"); },
                     [](RegistryFixture& f) { return f.Doc().FindSymbol("R1") != nullptr; },
                     [](RegistryFixture& f) { EXPECT_TRUE(f.Doc().RemoveSymbol("R1")); }},
        RegistryCase{"symbol by object", [](RegistryFixture& f) { f.AddSymbol("R2"); },
                     [](RegistryFixture& f) { return f.Doc().FindSymbol("R2") != nullptr; },
                     [](RegistryFixture& f) {
                       CPardoDoc& doc = f.Doc();
                       EXPECT_TRUE(doc.RemoveSymbolObject(doc.FindSymbol("R2")));
                     }},
        RegistryCase{"sheet", [](RegistryFixture& f) { f.AddSheet("MAIN"); },
                     [](RegistryFixture& f) { return f.Doc().FindSheetByName("MAIN") != nullptr; },
                     [](RegistryFixture& f) {
                       CPardoDoc& doc = f.Doc();
                       // With the last argument FALSE nothing is handed back, hence the empty
                       // result; TRUE would return the detached sheets to the caller.
                       EXPECT_TRUE(
                           doc.RemoveSheet(doc.FindSheetByName("MAIN"), TRUE, FALSE).empty());
                     }},
        RegistryCase{"net", [](RegistryFixture& f) { f.AddNet(4, "DATA"); },
                     [](RegistryFixture& f) {
                       CPardoDoc& doc = f.Doc();
                       // Joined with "or", so the case passes only when the net is gone from the
                       // lookup by number and from the lookup by name.
                       return doc.FindNetByNumber(4) != nullptr ||
                              doc.FindNetByName("DATA") != nullptr;
                     },
                     [](RegistryFixture& f) { f.Doc().DeleteNetsWithNumber(4); }},
        RegistryCase{
            "variant",
            [](RegistryFixture& f) {
              CPardoDoc& doc = f.Doc();
              // A second variant has to exist first: the last remaining variant is never removed,
              // so LITE on its own would still be found afterwards.
              doc.AddVariant(Variant("DEFAULT", TRUE), nullptr);
              doc.AddVariant(Variant("LITE"), nullptr);
            },
            [](RegistryFixture& f) { return f.Doc().FindVariantByName("LITE") != nullptr; },
            [](RegistryFixture& f) {
              CPardoDoc& doc = f.Doc();
              doc.RemoveVariant(doc.FindVariantByName("LITE"));
            }},
        RegistryCase{"label",
                     [](RegistryFixture& f) {
                       auto& t = f;
                       // SetUp left no sheets, so this one gets index 0, which is where the lookup
                       // below expects it.
                       CSheet* sheet = t.AddSheet("S");
                       auto* line = t.AddLine(sheet, "CLK");
                       // AddLine has already set the text; calling Label again with the same text
                       // is a way to get at the attribute.
                       t.Doc().AddLabelInfo(CLabelInfo(line->Label("CLK"), sheet));
                     },
                     [](RegistryFixture& f) {
                       CPardoDoc& doc = f.Doc();
                       CObArray entries;
                       return doc.FindLabelInfosNamed("CLK") != nullptr ||
                              doc.FindLabelInfos(entries, doc.GetSheet(0));
                     },
                     [](RegistryFixture& f) {
                       auto& t = f;
                       // The line itself stays alive in m_lines until TearDown; only its index
                       // entries go.
                       t.Doc().RemoveLabelInfosOf(t.m_lines.front().get());
                     }}),
    [](const auto& info) {
      // GoogleTest wants names of letters, digits and underscores, so "symbol by designator"
      // becomes "symbol_by_designator".
      std::string name = info.param.what;
      std::replace_if(
          name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
      return name;
    });

TEST_F(RegistryFixture, TakenKeysAreRefusedAndChangeNothing) {
  CShape* shape = AddShape(registry_test::MakeShape(1, "U?", "NAND"));
  // Two parts per package against one in the registered shape, so the two can be told apart later
  // although they share a name.
  auto second = registry_test::MakeShape(2, "U?", "NAND");
  // AddShape takes the pointer by reference: a refusal leaves it filled, and the caller keeps the
  // ownership.
  EXPECT_FALSE(Doc().AddShape(second, "NAND"));
  EXPECT_NE(second, nullptr);  // still the caller's
  EXPECT_EQ(Doc().AddShapeCopy(*second, "NAND"), nullptr);
  EXPECT_EQ(Doc().FindShape("NAND"), shape);
  EXPECT_EQ(Doc().FindShape(""), nullptr);

  CShape* copy = Doc().AddShapeCopy(*second, "NOR");
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, second.get());
  // The 2 comes from `second`; the registered NAND has 1.
  EXPECT_EQ(copy->GetSubShape(0)->GetPartsPerPackage(), 2);
  // A rename fails for either of two reasons: here the new name is taken, and on the next line
  // there is no shape under the old name. A successful one changes both the key and the name
  // stored in the shape.
  EXPECT_FALSE(Doc().RenameShape("NOR", "NAND"));
  EXPECT_FALSE(Doc().RenameShape("XOR", "AND"));
  EXPECT_TRUE(Doc().RenameShape("NOR", "OR"));
  EXPECT_EQ(Doc().FindShape("OR"), copy);
  EXPECT_EQ(copy->GetName(), "OR");
  EXPECT_EQ(Doc().FindShape("NOR"), nullptr);

  CSymbol* r1 = AddSymbol("R1");
  CSymbol* r2 = AddSymbol("R2");
  // The fixture answers null when the document refuses the designator.
  EXPECT_EQ(AddSymbol("R1"), nullptr);
  EXPECT_FALSE(Doc().RenameSymbol("R1", "R2"));
  EXPECT_EQ(Doc().FindSymbol("R1"), r1);
  EXPECT_EQ(Doc().FindSymbol("R2"), r2);
  EXPECT_FALSE(Doc().RemoveSymbol("R9"));
  // Still R1 and R2 alone, after a refused add, a refused rename and a removal that found nothing.
  EXPECT_EQ(Doc().GetSymbolCount(), 2);

  const CDocVariant& variant = Variant("DEFAULT", TRUE);
  ASSERT_NE(Doc().AddVariant(variant, nullptr), nullptr);
  EXPECT_EQ(Doc().AddVariant(variant, nullptr), nullptr);
  EXPECT_EQ(Doc().GetVariantCount(), 1);
}

TEST_F(RegistryFixture, SymbolWalkVisitsEachSymbolOnce) {
  for (const char* refdes : {"R1", "R2", "C1"}) AddSymbol(refdes);
  std::vector<CString> seen;
  // GetNextSymbol moves the position on by reference. After the last symbol the position is null,
  // and asking again with null gives null instead of starting over.
  POSITION position = Doc().GetSymbolStart();
  while (CSymbol* symbol = Doc().GetNextSymbol(position)) seen.push_back(symbol->GetRefdes());
  EXPECT_EQ(position, nullptr);
  EXPECT_EQ(Doc().GetNextSymbol(position), nullptr);
  // The walk promises no order, so the result is sorted to C1, R1, R2 before single places are
  // compared.
  std::sort(seen.begin(), seen.end(),
            [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], "C1");
  EXPECT_EQ(seen[2], "R2");
}

// Works without the fixture, whose SetUp would already have cleared the document. The inner block
// ends the document while the shell is still alive and registered, so the shell can be asked
// afterwards what it holds as current.
TEST(NewDocument, ClearingTheDesignEmptiesEveryRegistry) {
  HeadlessShell shell;
  CShellServices* previous = SetShellServices(&shell);
  {
    CPardoDoc doc;
    // A new document brings at least one sheet and one variant; otherwise the zero counts after
    // clearing would prove nothing.
    ASSERT_GT(doc.GetSheetCount(), 0);
    ASSERT_GT(doc.GetVariantCount(), 0);
    CNet net;
    net.SetNumber(3);
    doc.AddNet(net);
    doc.ClearDesign();
    EXPECT_EQ(doc.GetSheetCount(), 0);
    EXPECT_EQ(doc.GetVariantCount(), 0);
    EXPECT_EQ(doc.GetNetCount(), 0);
    EXPECT_EQ(doc.GetSymbolCount(), 0);
    EXPECT_EQ(doc.GetShapeMap().GetCount(), 0);
    EXPECT_EQ(doc.GetSymbolIdHint(), -1);
    EXPECT_EQ(doc.GetNetNumberHint(), -1);
    // Clearing empties the design but leaves the document current.
    EXPECT_EQ(shell.GetActiveDocument(), &doc);
  }
  // The ended document is current no more.
  EXPECT_EQ(shell.GetActiveDocument(), nullptr);
  // The shell is a local object, so the previous services must be back in place before it goes out
  // of scope.
  SetShellServices(previous);
}

// --- Sheets ---

TEST_F(RegistryFixture, RemovingARootRemovesEverySheetBelowItWhereverItStands) {
  // Added first and outside the tree, so it must be the one sheet left, at index 0.
  CSheet* other = AddSheet("OTHER");
  CSheet* root = AddSheet("ROOT");
  CSheet* a = AddSheet("A", root);
  AddSheet("A1", a);  // a grandchild
  AddSheet("B", root);
  ASSERT_EQ(Doc().GetSheetCount(), 5);
  // ROOT is not the only root because OTHER is one too, and A has a parent.
  EXPECT_FALSE(Doc().IsOnlyRootSheet(root));
  EXPECT_FALSE(Doc().IsOnlyRootSheet(a));
  // Taken after the sheets were added, so that only calls made by the removal count below.
  const int hierarchyCalls = m_shell.m_hierarchyCalls;

  EXPECT_TRUE(Doc().RemoveSheet(root, TRUE, FALSE).empty());
  ASSERT_EQ(Doc().GetSheetCount(), 1);
  EXPECT_EQ(Doc().GetSheet(0), other);
  for (const char* name : {"ROOT", "A", "A1", "B"})
    EXPECT_EQ(Doc().FindSheetByName(name), nullptr) << name;
  EXPECT_GT(m_shell.m_hierarchyCalls, hierarchyCalls);
  EXPECT_TRUE(Doc().IsOnlyRootSheet(other));
  // With one sheet left, 1 is just past the end and -1 just before the start; both give null.
  EXPECT_EQ(Doc().GetSheet(1), nullptr);
  EXPECT_EQ(Doc().GetSheet(-1), nullptr);
}

TEST_F(RegistryFixture, DetachingHandsBackTheSheetAndItsSubSheetsOnce) {
  AddSheet("ROOT");
  CSheet* block = AddSheet("BLOCK");
  CSheet* inner = AddSheet("INNER", block);
  // The returned vector owns the sheets, which is why `block` may still be passed to the second
  // removal, where it is no longer listed.
  auto detached = Doc().RemoveSheet(block, TRUE, TRUE);
  ASSERT_EQ(detached.size(), 2u);
  EXPECT_EQ(detached[0].get(), inner);
  EXPECT_EQ(detached[1].get(), block);  // the sheet comes last
  EXPECT_EQ(Doc().GetSheetCount(), 1);
  EXPECT_TRUE(Doc().RemoveSheet(block, TRUE, TRUE).empty());
  // Given back, they can join again (an undone removal).
  for (auto& sheet : detached) EXPECT_NE(Doc().AddSheet(std::move(sheet)), nullptr);
  EXPECT_EQ(Doc().GetSheetCount(), 3);
}

TEST_F(RegistryFixture, TheLastSheetIsDeletedTooAndNeverListedTwice) {
  CSheet* only = AddSheet("ONLY");
  EXPECT_TRUE(Doc().IsOnlyRootSheet(only));
  // A sheet already listed is not listed again (nor owned twice).
  EXPECT_EQ(Doc().AddSheet(std::unique_ptr<CSheet>(only)), only);
  EXPECT_EQ(Doc().GetSheetCount(), 1);
  CObArray sheets;
  // The null makes the placing visible: the result has two entries with the sheet at index 0, not
  // behind the null.
  sheets.Add(nullptr);
  Doc().GetSheets(sheets);
  ASSERT_EQ(sheets.GetSize(), 2);
  EXPECT_EQ(sheets[0], only);
  // Nothing is left to the caller: the leak checker sees a leak otherwise.
  EXPECT_TRUE(Doc().RemoveSheetAt(0, FALSE, FALSE).empty());
  EXPECT_EQ(Doc().GetSheetCount(), 0);
  EXPECT_TRUE(Doc().RemoveSheetAt(0, FALSE, FALSE).empty());
}

TEST_F(RegistryFixture, SheetObjectsAreFoundOnTheirSheet) {
  CShape* shape = AddShape(registry_test::MakeShape(1));
  CSymbol* symbol = AddSymbol("U1", shape);
  // Stands before the sheet that holds the part, so a search that merely answered the first sheet
  // would fail.
  CSheet* first = AddSheet("FIRST");
  CSheet* second = AddSheet("SECOND");
  CSymbolPart* part = symbol->GetPart(0);
  // Storing a part back into its own slot is how these tests mark it as placed.
  symbol->SetPart(0, part);
  second->AddObject(part);
  EXPECT_EQ(Doc().FindSheetOfObject(part), second);
  EXPECT_EQ(Doc().FindSheetOfObject(nullptr), nullptr);
  EXPECT_NE(first, second);
  // Removing the symbol takes its part off the sheet before deleting it.
  EXPECT_TRUE(Doc().RemoveSymbol("U1"));
  EXPECT_EQ(second->GetObjectCount(), 0);
  // No undo step may keep the deleted part.
  EXPECT_FALSE(second->GetStore().CanUndo());
}

// --- Variants ---

TEST_F(RegistryFixture, NewVariantsTakeTheLowestFreeNumberAndOneIsActive) {
  CDocVariant* def = Doc().AddVariant(Variant("DEFAULT", TRUE), nullptr);
  CDocVariant* two = Doc().AddVariant(Variant("TWO"), nullptr);
  CDocVariant* three = Doc().AddVariant(Variant("THREE"), nullptr);
  EXPECT_EQ(def->GetNumber(), 0);
  EXPECT_EQ(two->GetNumber(), 1);
  EXPECT_EQ(three->GetNumber(), 2);
  Doc().RemoveVariant(two);
  CDocVariant* fresh = Doc().AddVariant(Variant("FRESH", TRUE), nullptr);
  // Numbers 0 and 2 are in use after TWO was removed, so the gap at 1 is filled instead of going
  // on to 3.
  EXPECT_EQ(fresh->GetNumber(), 1);
  EXPECT_EQ(Doc().GetActiveVariant(), fresh);
  EXPECT_FALSE(def->IsVisible());
  EXPECT_EQ(Doc().FindVariantByIndex(2), three);
  EXPECT_EQ(Doc().GetVariant(3), nullptr);

  // Removing the active one makes the first remaining one active.
  Doc().RemoveVariant(fresh);
  EXPECT_EQ(Doc().GetActiveVariant(), def);
  // DEFAULT and THREE are left at this point, and index 1 is THREE.
  Doc().RemoveVariantAt(1);
  ASSERT_EQ(Doc().GetVariantCount(), 1);
  // The last variant stays.
  Doc().RemoveVariantAt(0);
  Doc().RemoveVariant(def);
  EXPECT_EQ(Doc().GetVariantCount(), 1);
  EXPECT_EQ(Doc().GetVariant(0), def);
}

TEST_F(RegistryFixture, AnActiveNewVariantSharesThePartsOfThePreviouslyActiveOne) {
  CDocVariant* def = Doc().AddVariant(Variant("DEFAULT", TRUE), nullptr);
  CShape* shape = AddShape(registry_test::MakeShape(2));
  CSymbol* symbol = AddSymbol("U1", shape);
  symbol->SetActiveVariant(def);
  CSymbolPart* part = symbol->GetPart(0);
  CSymbolPartVariant* serving = part->FindPartVariantFor(def);
  ASSERT_NE(serving, nullptr);

  CDocVariant* lite = Doc().AddVariant(Variant("LITE", TRUE), nullptr);
  // The same object serves both variants: the part's data is shared, not copied, so a change made
  // through one shows in the other.
  EXPECT_EQ(part->FindPartVariantFor(lite), serving);
  EXPECT_EQ(symbol->GetPart(1)->FindPartVariantFor(lite),
            symbol->GetPart(1)->FindPartVariantFor(def));

  // Deleting the variant the symbol shows leaves it showing the active one.
  symbol->SetActiveVariant(lite);
  Doc().RemoveVariant(lite);
  EXPECT_EQ(symbol->GetActiveVariant(), def);
  EXPECT_EQ(part->FindPartVariantFor(lite), nullptr);
}

// --- Free parts ---

TEST_F(RegistryFixture, FreePartIsFoundOnAnEqualSymbolOfTheSameShape) {
  CShape* shape = AddShape(registry_test::MakeShape(3));
  // Needs a name of its own, as the first shape already holds the default one. X1 has free parts
  // but the wrong shape, and U1 has the right shape but no free part, which leaves U2 as the only
  // match.
  CShape* otherShape = AddShape(registry_test::MakeShape(3, "U?", "OTHER"));
  AddSymbol("X1", otherShape);
  CSymbol* full = AddSymbol("U1", shape);
  for (int k = 0; k < full->GetPartCount(); ++k) full->SetPart(k, full->GetPart(k));
  CSymbol* partly = AddSymbol("U2", shape);
  partly->SetPart(0, partly->GetPart(0));  // placed; parts 1 and 2 are free
  // The free part shows the name of a placed one: it gets a free one.
  partly->GetPart(1)->GetPartText().SetText(partly->GetPart(0)->GetPartText().GetText());

  // Never added to the document; it only tells the search which shape is wanted.
  CSymbol placing(shape, &Doc());
  CSymbolPart* freePart = nullptr;
  EXPECT_EQ(Doc().FindSymbolWithFreePart(&placing, 0, freePart), partly);
  // Parts 1 and 2 are both free, and the lower one is taken.
  ASSERT_EQ(freePart, partly->GetPart(1));
  for (int k = 0; k < partly->GetPartCount(); ++k)
    if (k != 1)
      EXPECT_NE(partly->GetPart(k)->GetPartText().GetText(), freePart->GetPartText().GetText())
          << k;

  // A gate the shape does not have: null at once, the out value untouched.
  EXPECT_EQ(Doc().FindSymbolWithFreePart(&placing, 1, freePart), nullptr);
  EXPECT_EQ(freePart, partly->GetPart(1));
  // No symbol of that shape with a free part: null and no part.
  for (int k = 0; k < partly->GetPartCount(); ++k) partly->SetPart(k, partly->GetPart(k));
  EXPECT_EQ(Doc().FindSymbolWithFreePart(&placing, 0, freePart), nullptr);
  // Unlike the unknown gate above, a search that ran and found nothing clears the out value.
  EXPECT_EQ(freePart, nullptr);
}

}  // namespace
