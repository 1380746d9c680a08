/*
 * Checks how a symbol's variants, the cells its parts hold for them and the document's design
 * variants depend on one another. A symbol variant carries default values and a list of the design
 * variants it serves, and each part's cell links its attributes to that variant's strings.
 * Activating a design variant on the symbol picks the cell through which a part answers, so the
 * attribute tests switch it before they read. The ownership tests then follow who releases design
 * variants after copying, sharing and reading from a stream. Several of them need the address and
 * leak sanitizers to see a wrong release.
 */
#include "tests/support/SymbolFixture.h"
#include "model/StringAttribute.h"

using symbol_test::Bytes;
using symbol_test::GateSpec;
using symbol_test::LoadAll;
using symbol_test::MakeAttribute;
using symbol_test::MakeShape;
using symbol_test::Store;

namespace {

// The single pin lists two numbers to match the two parts per package, so a symbol built on this
// shape has the parts 0 and 1 that the tests use.
std::unique_ptr<CShape> TwoGates() {
  GateSpec gate;
  gate.partsPerPackage = 2;
  gate.pins = {{{"1", "2"}, 0, 20, 2}};
  return MakeShape({gate});
}

CString ValueOf(const CSymbolPart& part, const char* keyword) {
  const CVlAttribute* found = part.FindAttribute(keyword);
  return found != nullptr ? found->GetText() : CString("<none>");
}

}  // namespace

class VariantTest : public SymbolFixture {};

TEST_F(VariantTest, NewSymbolVariantHasTheThreeDefaultValues) {
  CSymbolVariant variant(nullptr);
  ASSERT_EQ(variant.GetAttributeCount(), 3);
  const char* keywords[] = {"QS_DEVICE", "QS_VALUE", "QS_PKGTYPE"};
  const SHORT kinds[] = {QS_DEVICE, QS_VALUE, QS_PKGTYPE};
  // The order is checked as well as the content: other tests here change the value through
  // GetAttribute(1), which holds QS_VALUE only because of this order.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(variant.GetAttribute(i)->GetKeyword(), keywords[i]);
    EXPECT_EQ(variant.GetAttribute(i)->m_kind, kinds[i]);
    EXPECT_EQ(variant.GetAttribute(i)->m_value, "-");
  }
}

TEST_F(VariantTest, FirstVariantServesEveryDesignVariantAndANewOneTakesOneAway) {
  CDocVariant* first = AddDesignVariant("Assembly A", 1, TRUE);
  CDocVariant* second = AddDesignVariant("Assembly B", 2, FALSE);
  auto shape = TwoGates();
  // The design variants are added before the symbol is built because construction takes in those
  // the document already has. One added later is served by no variant of the symbol until it is
  // assigned.
  CSymbol symbol(shape.get(), &m_doc);
  ASSERT_EQ(symbol.GetVariantCount(), 1);
  CSymbolVariant* symVar1 = symbol.FindVariant("SYMVAR1");
  ASSERT_NE(symVar1, nullptr);
  EXPECT_EQ(symVar1->GetName(), "SYMVAR1");
  EXPECT_TRUE(symVar1->HasDesignVariant(first));
  EXPECT_TRUE(symVar1->HasDesignVariant(second));
  EXPECT_FALSE(symVar1->OwnsDesignVariant(0)) << "the document's own";

  CObArray only;
  only.Add(second);
  // Within a symbol a design variant is served by one variant at a time, so handing "Assembly B"
  // to the new variant must also take it off SYMVAR1's list. Otherwise the lookup by design
  // variant would have two candidates.
  CSymbolVariant* symVar2 = symbol.AddNewVariant(only, nullptr);
  EXPECT_EQ(symVar2->GetName(), "SYMVAR2");
  EXPECT_FALSE(symVar1->HasDesignVariant(second));
  EXPECT_TRUE(symVar2->HasDesignVariant(second));
  EXPECT_EQ(symbol.FindVariantServing(second), symVar2);
  // Every part got a cell for it, copying the source's values.
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(symbol.GetPart(k)->GetPartVariantCount(), 2);
    EXPECT_NE(symbol.GetPart(k)->FindPartVariantByName("SYMVAR2"), nullptr);
  }
  // Two cells because the shape has two parts: the count on the variant's side must agree with the
  // one cell found on each part.
  EXPECT_EQ(symVar2->GetPartVariantCount(), 2);
}

TEST_F(VariantTest, AttributesAreAnsweredThroughThePartVariantOfTheActiveDesignVariant) {
  CDocVariant* assembly = AddDesignVariant("A", 1, TRUE);
  auto shape = TwoGates();
  CSymbol symbol(shape.get(), &m_doc);
  PlaceAll(symbol);
  CSymbolPart& part = *symbol.GetPart(0);

  // No active design variant: nothing is answered, an addition reaches
  // every part variant.
  EXPECT_EQ(part.GetAttributeCount(), 0);
  EXPECT_EQ(part.FindAttribute("QS_VALUE"), nullptr);
  const CVlAttribute note = MakeAttribute("NOTE", "fragile");
  EXPECT_EQ(part.AddAttribute(&note), nullptr);
  // The qualified call looks in the cell's own list, so the result does not depend on which design
  // variant is active.
  EXPECT_NE(part.GetPartVariant(0)->CSchemaAttributePart::FindAttribute("NOTE"), nullptr);

  symbol.SetActiveVariant(assembly);
  EXPECT_EQ(part.GetAttributeCount(), part.GetPartVariant(0)->GetAttributeCount());
  EXPECT_EQ(ValueOf(part, "QS_VALUE"), "-");
  EXPECT_EQ(ValueOf(part, "NOTE"), "fragile");
  EXPECT_EQ(part.FindAttributeByType(QS_DEVICE), part.FindAttribute("QS_DEVICE"));

  // An active design variant that no part variant serves: no attributes,
  // and adding does nothing.
  CDocVariant* unserved = AddDesignVariant("B", 2, FALSE);
  // "B" joined the document after the symbol was built, so SYMVAR1 does not list it and the part
  // has no cell to answer through.
  symbol.SetActiveVariant(unserved);
  EXPECT_EQ(part.GetAttributeCount(), 0);
  EXPECT_EQ(part.GetAttribute(0), nullptr);
  const CVlAttribute other = MakeAttribute("OTHER", "1");
  EXPECT_EQ(part.AddAttribute(&other), nullptr);
  EXPECT_EQ(part.GetPartVariant(0)->CSchemaAttributePart::FindAttribute("OTHER"), nullptr);
  // The removal is tried while "B" is active and judged after switching back, because under "B"
  // every lookup finds nothing whether or not the note survived.
  part.RemoveAttributes("NOTE");
  symbol.SetActiveVariant(assembly);
  EXPECT_EQ(ValueOf(part, "NOTE"), "fragile");
}

TEST_F(VariantTest, ValueSetThroughOnePartShowsInTheOtherPartOfTheSameVariantOnly) {
  CDocVariant* a = AddDesignVariant("A", 1, TRUE);
  CDocVariant* b = AddDesignVariant("B", 2, FALSE);
  auto shape = TwoGates();
  CSymbol symbol(shape.get(), &m_doc);
  PlaceAll(symbol);
  CObArray onlyB;
  onlyB.Add(b);
  symbol.AddNewVariant(onlyB, nullptr);

  symbol.SetActiveVariant(a);
  const CVlAttribute value = MakeAttribute("QS_VALUE", "10k");
  // The keyword exists already, so this changes its value instead of adding an entry. The cell's
  // value is linked to the variant's string, which is how part 1 shows "10k" without being
  // touched.
  symbol.GetPart(0)->AddAttribute(&value);
  EXPECT_EQ(ValueOf(*symbol.GetPart(1), "QS_VALUE"), "10k");
  symbol.SetActiveVariant(b);
  EXPECT_EQ(ValueOf(*symbol.GetPart(0), "QS_VALUE"), "-");
  EXPECT_EQ(ValueOf(*symbol.GetPart(1), "QS_VALUE"), "-");
  // This asks the symbol variant itself, by kind, and must agree with what the parts' cells show.
  EXPECT_EQ(symbol.GetActiveVariantAttribute(QS_VALUE)->m_value, "-");
  symbol.SetActiveVariant(a);
  EXPECT_EQ(symbol.GetActiveVariantAttribute(QS_VALUE)->m_value, "10k");
}

TEST_F(VariantTest, EmptiedVariantLeavesItsCellsOwningTheirValues) {
  AddDesignVariant("A", 1, TRUE);
  auto shape = TwoGates();
  CSymbol symbol(shape.get(), &m_doc);
  PlaceAll(symbol);
  CSymbolPartVariant* cell = symbol.GetPart(0)->GetPartVariant(0);
  // The pointer is taken before the variant is emptied and read again afterwards: the cell's
  // attribute object has to survive, with just its link to the string replaced by a copy.
  const CVlAttribute* value = cell->CSchemaAttributePart::FindAttribute("QS_VALUE");
  ASSERT_NE(value, nullptr);
  EXPECT_FALSE(value->OwnsValue()) << "linked to the symbol variant's string";
  // The variant deletes its strings; the cell keeps copies (AddressSanitizer
  // reports a read of freed memory otherwise).
  symbol.FindVariant("SYMVAR1")->RemoveAll();
  EXPECT_EQ(cell->GetVariant(), nullptr);
  EXPECT_TRUE(value->OwnsValue());
  EXPECT_EQ(value->GetText(), "-");
  EXPECT_EQ(value->GetKeyword(), "QS_VALUE");
}

TEST_F(VariantTest, AttachingToAnotherVariantLeavesThePreviousOne) {
  // Both variants come from plain new because an owner-less variant is deleted by the last cell
  // that leaves it. A smart pointer or a stack object here would delete them twice.
  auto* first = new CSymbolVariant(nullptr);
  auto* second = new CSymbolVariant(nullptr);
  first->SetName("ONE");
  second->SetName("TWO");
  {
    CSymbolPartVariant cell;
    cell.AttachVariant(first);
    EXPECT_EQ(first->GetPartVariantCount(), 1);
    // The owner-less first variant goes once its last cell leaves it.
    cell.AttachVariant(second);
    // From this point the first variant is deleted and its pointer must not be read, which is why
    // its count is checked before the switch.
    EXPECT_EQ(cell.GetVariantName(), "TWO");
    EXPECT_EQ(second->GetPartVariantCount(), 1);
  }
  // Both went with their last holder; LeakSanitizer reports otherwise.
}

TEST_F(VariantTest, VariantsWithDifferentValuesButSameNameAndServiceCompareEqual) {
  CDocVariant* a = AddDesignVariant("A", 1, TRUE);
  CSymbolVariant left(nullptr);
  CSymbolVariant right(nullptr);
  left.SetName("V");
  right.SetName("V");
  left.AddDesignVariant(a);
  right.AddDesignVariant(a);
  // Changes QS_VALUE on one side only. The comparison looks at the name and the design variants
  // served, so "-" against "47k" still counts as equal.
  right.GetAttribute(1)->m_value = "47k";
  EXPECT_TRUE(left.IsEqual(right));
  right.SetName("W");
  EXPECT_FALSE(left.IsEqual(right));
}

TEST_F(VariantTest, RefdesMacroOfAPartVariantNamesItsGate) {
  auto shape = TwoGates();
  CSymbol symbol(shape.get(), &m_doc);
  CVlText ref;
  ref.SetText("U7");
  symbol.SetRefdes(ref, nullptr, FALSE);
  PlaceAll(symbol);
  const CSymbolPartVariant* cell = symbol.GetPart(1)->GetPartVariant(0);
  // Part index 1 is the second gate, so the reference "U7" gains the suffix ".B".
  EXPECT_EQ(cell->ExpandText("\\@QS_REFDES\\@"), "U7.B");
}

// --- Who owns the design variants a symbol variant serves ---

namespace {

// Tells which document is current at the moment the copied variant is destroyed.
enum class Current { own, none, other };

struct OwnershipCase {
  const char* name;
  BOOL share;
  Current current;
};

const OwnershipCase kOwnership[] = {
    {"shared, own document current", TRUE, Current::own},
    {"shared, no document current", TRUE, Current::none},
    {"shared, another document current", TRUE, Current::other},
    {"private copies, own document current", FALSE, Current::own},
    {"private copies, no document current", FALSE, Current::none},
    {"private copies, another document current", FALSE, Current::other},
};

class OwnershipTest : public SymbolFixture, public ::testing::WithParamInterface<OwnershipCase> {};

}  // namespace

TEST_P(OwnershipTest, CleanUpReleasesOnlyPrivateCopies) {
  const OwnershipCase& c = GetParam();
  CDocVariant* a = AddDesignVariant("A", 1, TRUE);
  CDocVariant* b = AddDesignVariant("B", 2, FALSE);
  CSymbolVariant source(nullptr);
  source.SetName("V");
  source.AddDesignVariant(a);
  source.AddDesignVariant(b);

  CPardoDoc other;
  auto copy = std::make_unique<CSymbolVariant>();
  // With share set, the copy lists the same design variant objects as the source and owns none of
  // them. Without it, each entry is a new object that the copy must delete.
  copy->CopyFrom(source, c.share);
  ASSERT_EQ(copy->GetDesignVariantCount(), 2);
  EXPECT_EQ(copy->GetDesignVariant(0) == a, c.share == TRUE);
  EXPECT_EQ(copy->OwnsDesignVariant(0), c.share ? FALSE : TRUE);

  // The current document is switched just before the destruction, so a clean-up that asked the
  // current document who owns an entry would go wrong in the "none" and "other" cases.
  m_shell.SetActiveDocument(c.current == Current::own    ? &m_doc
                            : c.current == Current::none ? nullptr
                                                         : &other);
  copy.reset();
  // The other document is a local of this test, so the shell is pointed back at the fixture's
  // document before it ends.
  m_shell.SetActiveDocument(&m_doc);
  // The document's own design variants are alive whatever was current
  // (AddressSanitizer reports a use after free otherwise) ...
  EXPECT_EQ(a->GetName(), "A");
  EXPECT_EQ(b->GetName(), "B");
  EXPECT_EQ(m_doc.GetActiveVariant(), a);
  // ... and private copies went with the copy (LeakSanitizer checks).
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnershipTest, ::testing::ValuesIn(kOwnership),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so "shared,
                           // own document current" becomes "shared__own_document_current". The
                           // cast matters because isalnum is undefined for negative char values.
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST_F(VariantTest, SharingAPrivateCopyKeepsItAliveForTheLastHolder) {
  CDocVariant* a = AddDesignVariant("A", 1, TRUE);
  CSymbolVariant source(nullptr);
  source.AddDesignVariant(a);
  auto privateOne = std::make_unique<CSymbolVariant>();
  privateOne->CopyFrom(source, FALSE);
  // Copy construction shares the entries. Since this entry is a private copy and not the
  // document's, both variants become holders and the last one to go deletes it.
  auto sharing = std::make_unique<CSymbolVariant>(*privateOne);
  CDocVariant* copy = sharing->GetDesignVariant(0);
  ASSERT_EQ(copy, privateOne->GetDesignVariant(0));
  EXPECT_TRUE(sharing->OwnsDesignVariant(0));
  privateOne.reset();
  EXPECT_EQ(copy->GetName(), "A") << "still held by the sharing variant";
  sharing.reset();
}

TEST_F(VariantTest, ReadingOwnsExactlyTheEntriesTheDocumentDoesNotHold) {
  CDocVariant* a = AddDesignVariant("A", 1, TRUE);
  // This design variant lives on the stack and is never added to the document, so after reading it
  // must count as owned by the symbol variants.
  CDocVariant stray;
  stray.SetName("stray");
  stray.SetNumber(9);
  CSymbolVariant first(nullptr);
  first.SetName("sv1");
  first.AddDesignVariant(a);
  first.AddDesignVariant(&stray);
  CSymbolVariant second(nullptr);
  second.SetName("sv2");
  second.AddDesignVariant(&stray);

  // The document's own variant is in the stream before the symbols, as
  // the design file keeps it.
  const Bytes bytes = Store(&m_doc, a, &first, &second);
  {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    // Stand-in for the document reading its own list first.
    auto held = std::make_unique<CPardoDoc>();
    // The archive must know the document before the symbol variants are read, because ownership is
    // decided by whether that document holds the entry.
    ar.m_pDocument = held.get();
    auto* ownA = held->AddVariant(
        std::unique_ptr<CDocVariant>(static_cast<CDocVariant*>(ar.ReadObject(nullptr))));
    std::unique_ptr<CSymbolVariant> r1(static_cast<CSymbolVariant*>(ar.ReadObject(nullptr)));
    std::unique_ptr<CSymbolVariant> r2(static_cast<CSymbolVariant*>(ar.ReadObject(nullptr)));
    EXPECT_EQ(r1->GetName(), "SV1") << "names are upper-cased on reading";
    ASSERT_EQ(r1->GetDesignVariantCount(), 2);
    EXPECT_EQ(r1->GetDesignVariant(0), ownA);
    EXPECT_FALSE(r1->OwnsDesignVariant(0));
    EXPECT_TRUE(r1->OwnsDesignVariant(1));
    // One stray copy in the stream, listed by both: held by both.
    EXPECT_EQ(r2->GetDesignVariant(0), r1->GetDesignVariant(1));
    EXPECT_TRUE(r2->OwnsDesignVariant(0));
    r1.reset();
    EXPECT_EQ(r2->GetDesignVariant(0)->GetName(), "stray");
    r2.reset();
    EXPECT_EQ(ownA->GetName(), "A");
  }
}

TEST_F(VariantTest, ReplacingAVariantMovesItsCellsAndServiceToTheEditedCopy) {
  CDocVariant* a = AddDesignVariant("A", 1, TRUE);
  auto shape = TwoGates();
  CSymbol symbol(shape.get(), &m_doc);
  PlaceAll(symbol);
  symbol.SetActiveVariant(a);
  CSymbolVariant edited(*symbol.FindVariant("SYMVAR1"));
  edited.GetAttribute(1)->m_value = "22k";

  // The replacement goes by name: "SYMVAR1" exists, so the count stays at 1. The symbol installs
  // an object of its own, and later checks use the returned pointer, not the local copy.
  CSymbolVariant* installed = symbol.ReplaceVariant(edited);
  EXPECT_EQ(symbol.GetVariantCount(), 1);
  EXPECT_EQ(symbol.FindVariant("SYMVAR1"), installed);
  EXPECT_EQ(installed->GetOwner(), &symbol);
  EXPECT_TRUE(installed->HasDesignVariant(a));
  EXPECT_EQ(installed->GetPartVariantCount(), 2) << "the old variant's cells moved over";
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(symbol.GetPart(k)->GetPartVariant(0)->GetVariant(), installed);
    EXPECT_EQ(symbol.GetPart(k)->FindAttribute("QS_VALUE")->GetText(), "22k");
  }

  // A variant of a new name gives every part a cell for it.
  edited.SetName("LOWCOST");
  CSymbolVariant* added = symbol.ReplaceVariant(edited);
  EXPECT_EQ(symbol.GetVariantCount(), 2);
  EXPECT_EQ(added->GetPartVariantCount(), 2);
  EXPECT_TRUE(added->HasDesignVariant(a)) << "it took the design variants it serves";
  EXPECT_FALSE(installed->HasDesignVariant(a));
}
