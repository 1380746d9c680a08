// Copying a sub-circuit and pasting it as the user does: into the sheet it
// came from, into another sheet of the design and into another design.
#include <gtest/gtest.h>

#include "model/DocVariant.h"
#include "model/SymbolVariant.h"
#include "sheet/Bus.h"
#include "tests/sheet/store/StoreFixture.h"

namespace store_test {
namespace {

// Drives copy and paste through the selection stores of sheets and checks the objects left
// floating there. A test builds a design with the fixture's helpers, copies objects into the store
// of the sheet that will receive them, calls StorePaste on that sheet and reads the floating
// selection back by type. The results are then compared with the target document, which must hold
// the pasted symbols, shapes, nets, sheets and variants as its own. The copy has to go into the
// target sheet's own store before the paste, with the same live-or-archived flag. One test stops
// after the copy and reads the numbering and the archived bytes instead.
class PasteTest : public StoreTest {};

enum class Target { sameSheet, otherSheet, otherDesign };

// The whole sub-circuit goes into the floating selection of the target
// sheet with fresh designators, a free sheet name and nets of their own.
TEST_F(PasteTest, ASubCircuitPastesIntoTheSameSheetAnotherSheetAndAnotherDesign) {
  struct Case {
    Target target;
    const char* sheetName;
    // False where the target document already has a net called DATA, since the pasted net is a
    // separate one and cannot share the name.
    bool netKeepsName;
    // R1 and R2 are also the first numbers an empty design would give, so this does not prove that
    // numbers are carried over: in FreeGatesOfEqualSymbolsAreReused a lone U2 arrives in another
    // design as U1.
    bool keepsDesignators;
  };
  // The first two targets share the source's document, where SUB, DATA, R1 and R2 are all taken,
  // so SUB becomes SUB_1. The other design holds none of them and the names survive.
  const Case cases[] = {
      {Target::sameSheet, "SUB_1", false, false},
      {Target::otherSheet, "SUB_1", false, false},
      {Target::otherDesign, "SUB", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.target));
    // Each case builds its designs anew, so a name taken by one paste, such as SUB_1, is free
    // again for the next.
    Design& source = NewDesign();
    Selection selection;
    BuildSubCircuit(source, selection);
    // Taken before the paste, this holds R1, R2 and also R9, the resistor inside the sub-sheet.
    const std::set<std::string> before = Refdeses(*source.doc);
    CSheet* target = source.root;
    if (c.target == Target::otherSheet) {
      auto sheet = std::make_unique<CSheet>();
      sheet->SetName("SECOND", FALSE);
      sheet->SetDocument(source.doc.get());
      target = source.doc->AddSheet(std::move(sheet));
    } else if (c.target == Target::otherDesign) {
      // This adds to the fixture's deque while source is still in use; a deque keeps references to
      // its elements valid when it grows at the end. The new design also becomes the active
      // document.
      target = NewDesign().root;
    }
    CPardoDoc* targetDoc = target->GetDocument();

    source.root->CopySelectionToStore(&selection.objects, &selection.texts, FALSE);
    ASSERT_FALSE(source.root->GetSelectionStore()->GetArchiveBytes().empty());
    CStoreObject& store = *target->GetSelectionStore();
    // CopySelectionToStore filled only the store of the source's root sheet. Another target pastes
    // from its own store, so the same selection is copied there too, still naming the source
    // document and sheet as its origin.
    if (target != source.root)
      store.CopySelection(&selection.objects, &selection.texts, source.doc.get(), source.root,
                          FALSE);
    // With the source active, a paste into the other design has to work on a document that is not
    // the current one, which gives the check after it something to catch.
    m_shell.SetActiveDocument(source.doc.get());
    ASSERT_EQ(target->StorePaste(FALSE), 1);
    EXPECT_EQ(Shell().GetActiveDocument(), source.doc.get()) << "the previous document is back";
    // The store compares documents, not sheets: a paste into the second sheet still counts as the
    // same document.
    EXPECT_EQ(store.IsSameDocument(), c.target != Target::otherDesign);

    const std::vector<CSymbolPart*> parts = FloatingParts(store, false);
    const std::vector<CSymbolPart*> blocks = FloatingParts(store, true);
    // Floating casts statically on the type code, so the class and the code passed here must
    // belong together.
    const std::vector<CWire*> wires = Floating<CWire>(store, QS_TYPE_WIRE);
    const std::vector<CVlText*> texts = Floating<CVlText>(store, QS_TYPE_TEXT);
    // Only the two resistors of the root sheet float as parts; R9 stays an object of the pasted
    // sub-sheet and is checked there.
    ASSERT_EQ(parts.size(), 2u);
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(wires.size(), 1u);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetText(), CString("NOTE"));
    for (INT_PTR i = 0; i < store.GetFloatingSelection().GetSize(); ++i)
      EXPECT_EQ(static_cast<CSchemaPart*>(store.GetFloatingSelection()[i])->GetState(), 1);

    // Designators: unique in the target, new where the old ones are taken.
    std::set<std::string> pasted;
    for (CSymbolPart* part : parts) {
      ASSERT_NE(part->GetOwner(), nullptr);
      // Getting the same pointer back by designator shows both that the symbol is registered in
      // the target and that no other symbol answers to its name.
      EXPECT_EQ(targetDoc->FindSymbol(part->GetOwner()->GetRefdes()), part->GetOwner());
      pasted.insert(part->GetOwner()->GetRefdes().GetString());
      // The part must use the target document's registered shape; in another design, one still
      // pointing at the source's RES would fail here.
      EXPECT_EQ(part->GetOwner()->GetShape(), targetDoc->FindShape("RES"));
    }
    EXPECT_EQ(pasted.size(), 2u);
    if (c.keepsDesignators) {
      EXPECT_EQ(pasted, (std::set<std::string>{"R1", "R2"}));
    } else {
      for (const std::string& name : pasted) EXPECT_EQ(before.count(name), 0u) << name;
    }
    EXPECT_EQ(parts[0]->GetPartPosition(), CPoint(0, 0));
    EXPECT_EQ(parts[1]->GetPartPosition(), CPoint(1000, 0));

    // The wire ends on the pasted pins' points and has no ends-only flag.
    CWire* wire = wires[0];
    // BuildSubCircuit sets this flag on the source wire, so a copy that carried it along unchanged
    // would fail.
    EXPECT_FALSE(wire->IsEndsOnly());
    ASSERT_EQ(wire->GetConnectionCount(), 2);
    // Compared as sets, because which end comes first does not matter: one must be pin 1 of the
    // first resistor, the other pin 0 of the second, as in the source.
    const std::set<CConnection*> ends{wire->GetConnection(0), wire->GetConnection(1)};
    EXPECT_EQ(ends, (std::set<CConnection*>{parts[0]->GetPartPin(1)->GetConnectionPoint(),
                                            parts[1]->GetPartPin(0)->GetConnectionPoint()}));
    CNet* net = wire->GetConnection(0)->GetNet();
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net, wire->GetConnection(1)->GetNet());
    // The net must be listed in the target document under its own number, because the dirty list
    // below is also looked up by number.
    EXPECT_EQ(targetDoc->FindNetByNumber(net->GetNumber()), net);
    EXPECT_EQ(net->GetName() == CString("DATA"), c.netKeepsName) << net->GetName().GetString();
    EXPECT_TRUE(targetDoc->GetDirtyNets()->Contains(net->GetNumber()));
    EXPECT_EQ(wire->GetConnection(0)->GetSheet(), target);

    // The sub-sheet: a new sheet with its resistor, named free.
    auto* sub = dynamic_cast<CSheet*>(blocks[0]->GetOwner());
    // The owner of a sheet block is the sheet itself, which is how FloatingParts tells blocks from
    // ordinary parts.
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetName(), CString(c.sheetName));
    EXPECT_EQ(sub->GetDocument(), targetDoc);
    EXPECT_EQ(sub->GetParentSheet(), target);
    ASSERT_EQ(sub->GetObjectCount(), 1);
    auto* inner = dynamic_cast<CSymbolPart*>(sub->GetObjectAt(0));
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(inner->GetOwner(), nullptr);
    EXPECT_EQ(targetDoc->FindSymbol(inner->GetOwner()->GetRefdes()), inner->GetOwner());
    EXPECT_EQ(blocks[0]->GetPartPosition(), CPoint(3000, 0));
    // The name is held twice, by the sheet and by an attribute of its block, so a rename to SUB_1
    // has to reach both.
    const CVlAttribute* nameAttribute = blocks[0]->FindAttributeByType(QS_SHEETNAME);
    ASSERT_NE(nameAttribute, nullptr);
    EXPECT_EQ(nameAttribute->GetText(), CString(c.sheetName));

    // The points that travel are those the root sheet listed: among them
    // the wire's ends.
    const CObArray& travelling = store.GetSheetConnections();
    // Each list entry that is one of the two wire ends adds one, so an extra entry for either end
    // would push the total past two.
    int wireEnds = 0;
    for (INT_PTR i = 0; i < travelling.GetSize(); ++i)
      wireEnds += ends.count(static_cast<CConnection*>(travelling[i])) != 0;
    EXPECT_EQ(wireEnds, 2);
    m_stores.clear();
    // The paste was never placed and still refers to its document, so it is dropped before the
    // designs are destroyed; TearDown keeps the same order.
    store.Clear();
    m_designs.clear();
  }
}

// The store numbers stay on the source points in list order, and the
// archive starts with the source document value, nothing before it.
TEST_F(PasteTest, CopyingNumbersTheSourcePointsAndArchivesWithoutAClassTag) {
  Design& design = NewDesign();
  CWire* wire = Wire(design, design.root, CPoint(0, 0), CPoint(500, 0));
  CObArray objects;
  objects.Add(wire);
  CStoreObject& store = NewStore();
  // TRUE keeps the copies as objects in the store's arrays, where they can be counted; FALSE,
  // further down, writes them to the archive and empties the arrays.
  store.CopySelection(&objects, nullptr, design.doc.get(), design.root, TRUE);
  ASSERT_EQ(wire->GetConnectionCount(), 2);
  // The numbers are written onto the design's own points, not just onto their copies.
  EXPECT_EQ(wire->GetConnection(0)->GetStoreNumber(), 0u);
  EXPECT_EQ(wire->GetConnection(1)->GetStoreNumber(), 1u);
  EXPECT_EQ(store.GetPointCopies().GetSize(), 2);
  EXPECT_EQ(store.GetWireCopies().GetSize(), 1);
  EXPECT_EQ(store.GetSheetStoreNumbers().GetSize(), 2);
  EXPECT_TRUE(store.GetArchiveBytes().empty()) << "kept copies are not archived";

  store.CopySelection(&objects, nullptr, design.doc.get(), design.root, FALSE);
  EXPECT_EQ(store.GetWireCopies().GetSize(), 0) << "archived and emptied";
  const std::vector<BYTE>& bytes = store.GetArchiveBytes();
  // The checks below read eight bytes: a four-byte document value, a two-byte count and a two-byte
  // tag.
  ASSERT_GE(bytes.size(), 8u);
  // The value is put together low byte first. The last byte is widened to DWORD before the shift,
  // since shifting it by 24 as an int could reach the sign bit.
  const DWORD source =
      bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<DWORD>(bytes[3]) << 24;
  EXPECT_EQ(source, CStoreObject::GetDocumentIdentity(design.doc.get()));
  // MFC writes the length of a small object array as a 16-bit word and puts 0xFFFF before an
  // object whose class is new to the archive. A count of 2 directly after the document value
  // therefore shows that no tag for the store itself stands between them.
  EXPECT_EQ(bytes[4] | bytes[5] << 8, 2) << "the point copies come first";
  EXPECT_EQ(bytes[6] | bytes[7] << 8, 0xFFFF) << "a new class tag for the first point";

  // Without an objects list nothing is copied, whatever the texts.
  CObArray texts;
  CVlText text;
  texts.Add(&text);
  store.CopySelection(nullptr, &texts, design.doc.get(), design.root, TRUE);
  EXPECT_EQ(store.GetTextCopies().GetSize(), 0);
  EXPECT_EQ(store.GetPointCopies().GetSize(), 0);
  store.Clear();
}

// A copied gate of a two-gate symbol takes the other gate's free slot in
// the same design; two gates of one stored symbol share one new symbol.
TEST_F(PasteTest, FreeGatesOfEqualSymbolsAreReused) {
  Design& source = NewDesign();
  auto dual =
      MakeShape({GateSpec{2, {PinSpec{{"1", "3"}, 0, 0}, PinSpec{{"2", "4"}, 200, 0}}}}, "NAND");
  CShape* shape = Register(source, *dual);
  CSymbolPart* gateA = Place(source, source.root, shape, "U1", 0, 0);
  CSymbol* u1 = gateA->GetOwner();
  ASSERT_EQ(u1->GetPartCount(), 2);
  // A free gate is a part that exists in its slot but has no owner; placing it through SetPart is
  // what takes it into use.
  ASSERT_EQ(u1->GetPart(1)->GetOwner(), nullptr) << "gate B is free";

  CObArray one;
  one.Add(gateA);
  source.root->CopySelectionToStore(&one, nullptr, FALSE);
  // Counted after the copy and before the paste, so an unchanged count shows that no symbol was
  // added.
  const int symbols = source.doc->GetSymbolCount();
  ASSERT_EQ(source.root->StorePaste(FALSE), 1);
  std::vector<CSymbolPart*> pasted = FloatingParts(*source.root->GetSelectionStore(), false);
  ASSERT_EQ(pasted.size(), 1u);
  EXPECT_EQ(pasted[0]->GetOwner(), u1) << "the free gate of U1 serves";
  // The floating part is the very object in slot 1 of U1, not a duplicate of gate A.
  EXPECT_EQ(pasted[0], u1->GetPart(1));
  EXPECT_EQ(source.doc->GetSymbolCount(), symbols);
  source.root->ClearStore();
  EXPECT_EQ(u1->GetPart(1)->GetOwner(), nullptr) << "a paste given up frees the gate again";

  // Both gates of U2 into another design: one symbol, both gates.
  CSymbolPart* u2a = Place(source, source.root, shape, "U2", 0, 1000);
  // The designator is null because Place ignores it when given a symbol; this only puts slot 1 of
  // U2 on the sheet.
  CSymbolPart* u2b = Place(source, source.root, shape, nullptr, 500, 1000, u2a->GetOwner(), 1);
  CObArray both;
  both.Add(u2a);
  both.Add(u2b);
  source.root->CopySelectionToStore(&both, nullptr, FALSE);
  Design& other = NewDesign();
  CStoreObject& store = *other.root->GetSelectionStore();
  store.CopySelection(&both, nullptr, source.doc.get(), source.root, FALSE);
  ASSERT_EQ(other.root->StorePaste(FALSE), 1);
  pasted = FloatingParts(store, false);
  ASSERT_EQ(pasted.size(), 2u);
  EXPECT_EQ(pasted[0]->GetOwner(), pasted[1]->GetOwner());
  // The new design starts without symbols, so a count of one rules out a separate symbol for each
  // gate.
  EXPECT_EQ(other.doc->GetSymbolCount(), 1);
  EXPECT_EQ(pasted[0]->GetOwner()->GetRefdes(), CString("U1"));
}

// Symbol variants follow the target's design variants: by number in the
// design they came from, onto every design variant in another design.
TEST_F(PasteTest, SymbolVariantsAreMappedOntoTheTargetsDesignVariants) {
  Design& source = NewDesign();
  CDocVariant alt;
  alt.SetName("ALT");
  alt.SetVisible(FALSE);
  CDocVariant* second = source.doc->AddVariant(alt, nullptr);
  ASSERT_NE(second, nullptr);
  CShape* res = Register(source, *Resistor());
  CSymbolPart* r1 = Place(source, source.root, res, "R1", 0, 0);
  CSymbolVariant* variant = r1->GetOwner()->GetFirstVariant();
  ASSERT_NE(variant, nullptr);
  // ALT was added before R1 was placed, and the symbol's variant is tied to two design variants;
  // the first case below expects the same two after the paste.
  ASSERT_EQ(variant->GetDesignVariantCount(), 2);

  Design& other = NewDesign();
  // Three additions give this design more variants than the two tied to R1, so mapping by number
  // and mapping onto all of them cannot give the same count.
  for (const char* name : {"X", "Y", "Z"}) {
    CDocVariant extra;
    extra.SetName(name);
    other.doc->AddVariant(extra, nullptr);
  }
  struct Case {
    Design* target;
    int expectedDesignVariants;
  };
  const Case cases[] = {{&source, 2}, {&other, other.doc->GetVariantCount()}};
  for (const Case& c : cases) {
    CObArray objects;
    objects.Add(r1);
    CStoreObject& store = *c.target->root->GetSelectionStore();
    store.CopySelection(&objects, nullptr, source.doc.get(), source.root, FALSE);
    ASSERT_EQ(c.target->root->StorePaste(FALSE), 1);
    std::vector<CSymbolPart*> pasted = FloatingParts(store, false);
    ASSERT_EQ(pasted.size(), 1u);
    CSymbolVariant* mapped = pasted[0]->GetOwner()->FindVariant(variant->GetName());
    ASSERT_NE(mapped, nullptr);
    ASSERT_EQ(mapped->GetDesignVariantCount(), c.expectedDesignVariants);
    // Looking the number up in the target and getting the same pointer back rules out a variant
    // that still belongs to the source document.
    for (int d = 0; d < mapped->GetDesignVariantCount(); ++d)
      EXPECT_EQ(c.target->doc->FindVariantByIndex(mapped->GetDesignVariant(d)->GetNumber()),
                mapped->GetDesignVariant(d))
          << "a design variant of the target";
  }
}

// A net pasted where its name is taken gets the first free automatic
// name; the second clashing net of the same paste starts two further on.
// Nets marked dirty before the paste stay marked.
TEST_F(PasteTest, ClashingNetsTakeAutomaticNamesAndEarlierDirtyMarksStay) {
  Design& design = NewDesign();
  CWire* a = Wire(design, design.root, CPoint(0, 0), CPoint(500, 0), "DATA");
  CWire* b = Wire(design, design.root, CPoint(0, 1000), CPoint(500, 1000), "CLK");
  CWire* other = Wire(design, design.root, CPoint(0, 3000), CPoint(500, 3000), "KEEP");
  ASSERT_EQ(a->GetConnection(0)->GetNet()->GetName(), CString("DATA"));
  CObArray objects;
  objects.Add(a);
  objects.Add(b);
  design.root->CopySelectionToStore(&objects, nullptr, FALSE);
  CNetNumberList* dirty = design.doc->GetDirtyNets();
  // Marked after the copy and before the paste, on a net that is not copied, so only a paste that
  // preserves existing marks leaves it in the list.
  dirty->AddUnique(other->GetConnection(0)->GetNet());
  const int marked = other->GetConnection(0)->GetNet()->GetNumber();

  ASSERT_EQ(design.root->StorePaste(FALSE), 1);
  std::vector<CWire*> wires = Floating<CWire>(*design.root->GetSelectionStore(), QS_TYPE_WIRE);
  ASSERT_EQ(wires.size(), 2u);
  CString expected[2];
  // DATA and CLK are both taken in this design. The first pasted net gets automatic number 0 and
  // the second gets 2; number 1 is passed over.
  expected[0].Format(CNet::kAutoNameFormat, 0);
  expected[1].Format(CNet::kAutoNameFormat, 2);
  // The wires float in the order they were copied, so index 0 is the copy of DATA and index 1 that
  // of CLK.
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(wires[i]->GetConnection(0)->GetNet(), nullptr);
    EXPECT_EQ(wires[i]->GetConnection(0)->GetNet()->GetName(), expected[i]);
  }
  EXPECT_TRUE(dirty->Contains(marked)) << "the paste keeps earlier dirty marks";
}

// Buses travel as wires and come back as buses.
TEST_F(PasteTest, BusesComeBackAsBuses) {
  Design& design = NewDesign();
  // The fixture's Wire helper makes only a CWire, so its steps are repeated here for a bus, ending
  // with the net pass.
  auto* bus = new CBus;
  bus->SetLine(0, 0, 1000, 0);
  design.root->SetTransactionHandle(-2);
  bus->AddToSheet(design.root, FALSE);
  NetPass(design);
  CObArray objects;
  objects.Add(bus);
  CStoreObject& store = *design.root->GetSelectionStore();
  // Kept live so that the stored copy can be inspected before the paste; StorePaste is then given
  // TRUE as well.
  store.CopySelection(&objects, nullptr, design.doc.get(), design.root, TRUE);
  ASSERT_EQ(store.GetBusCopies().GetSize(), 1);
  EXPECT_EQ(static_cast<CSchemaPart*>(store.GetBusCopies()[0])->GetType(), QS_TYPE_WIRE);
  ASSERT_EQ(design.root->StorePaste(TRUE), 1);
  std::vector<CBus*> buses = Floating<CBus>(store, QS_TYPE_BUS);
  ASSERT_EQ(buses.size(), 1u);
  // The far end shows that the line's geometry survived the change to a wire and back.
  EXPECT_EQ(buses[0]->GetEnd(), CPoint(1000, 0));
}

}  // namespace
}  // namespace store_test
