// The store's own rules: renaming clashing shapes, sheet names, which
// registered shape serves a renamed copy, new parts, sub-sheets and
// attribute copies, forgetting and containing, and a paste that fails.
#include <gtest/gtest.h>

#include "model/CloningScope.h"
#include "model/LibraryConverter.h"
#include "model/SubShape.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "tests/sheet/store/StoreFixture.h"

// A remark whose copies can be made to fail, as a damaged object would.
class CFailingRemark : public CSchemaPart {
  DECLARE_SERIAL(CFailingRemark)

 public:
  static inline bool s_failLoading = false;
  BYTE GetType() const override { return QS_TYPE_SHEETLINE; }
  void Serialize(CArchive& ar) override {
    CSchemaPart::Serialize(ar);
    if (ar.IsLoading() && s_failLoading)
      AfxThrowArchiveException(CArchiveException::genericException, "failing remark");
  }
};
IMPLEMENT_SERIAL(CFailingRemark, CSchemaPart, 1)

namespace store_test {
namespace {

class StoreRulesTest : public StoreTest {};

// The shape takes candidates until one is free or held by an equal shape.
TEST_F(StoreRulesTest, AClashingShapeNameFollowsTheRenamingRule) {
  struct Case {
    const char* name;
    std::vector<const char*> heldByOthers;  // besides the name itself
    const char* expected;
  };
  const Case cases[] = {
      {"NAND", {}, "NAND_1"},   {"NAND", {"NAND_1", "NAND_2"}, "NAND_3"},
      {"NAND_3", {}, "NAND_4"}, {"NAND_3", {"NAND_4"}, "NAND_5"},
      {"R_0805", {}, "R_805"},  {"A_B_2", {}, "A_2"},
      {"AB_CD", {}, "AB_1"},    {"NAND_", {}, "NAND__1"},
      {"R_ 7", {}, "R_7"},      {"R_+4", {}, "R_4"},
      {"R_-2", {}, "R_-1"},     {"R_12x", {}, "R_12"},
      {"R_  ", {}, "R_  _1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPardoDoc doc;
    m_shell.SetActiveDocument(&doc);
    auto other = Resistor(c.name, 3);
    ASSERT_NE(doc.AddShapeCopy(*other, c.name), nullptr);
    for (const char* held : c.heldByOthers) ASSERT_NE(doc.AddShapeCopy(*other, held), nullptr);
    auto shape = Resistor(c.name, 2);
    // NAND_3 is itself a candidate: held by a different shape, it is passed.
    EXPECT_EQ(CStoreObject::RenameShapeFor(*shape, doc), CString(c.expected));
    EXPECT_EQ(shape->GetName(), CString(c.expected));
    m_shell.SetActiveDocument(nullptr);
  }
  // An equal shape under a candidate ends the search there.
  CPardoDoc doc;
  m_shell.SetActiveDocument(&doc);
  ASSERT_NE(doc.AddShapeCopy(*Resistor("NAND", 3), "NAND"), nullptr);
  auto equal = Resistor("NAND_1", 2);
  ASSERT_NE(doc.AddShapeCopy(*equal, "NAND_1"), nullptr);
  auto shape = Resistor("NAND", 2);
  EXPECT_EQ(CStoreObject::RenameShapeFor(*shape, doc), CString("NAND_1"));
  m_shell.SetActiveDocument(nullptr);
}

// A different shape of the same name is registered renamed and used; the
// same data pasted again finds the renamed one equal and adds nothing.
TEST_F(StoreRulesTest, ADifferentShapeOfTheSameNameIsRegisteredRenamedOnce) {
  Design& source = NewDesign();
  CShape* nand = Register(source, *Resistor("NAND", 2));
  CSymbolPart* part = Place(source, source.root, nand, "U1", 0, 0);
  Design& target = NewDesign();
  Register(target, *Resistor("NAND", 3));
  CObArray objects;
  objects.Add(part);
  CStoreObject& store = *target.root->GetSelectionStore();
  store.CopySelection(&objects, nullptr, source.doc.get(), source.root, FALSE);
  ASSERT_EQ(target.root->StorePaste(FALSE), 1);
  CShape* renamed = target.doc->FindShape("NAND_1");
  ASSERT_NE(renamed, nullptr);
  EXPECT_EQ(renamed->GetSubShape(0)->GetPinCount(), 2);
  ASSERT_EQ(FloatingParts(store, false).size(), 1u);
  EXPECT_EQ(FloatingParts(store, false)[0]->GetOwner()->GetShape(), renamed);
  const int shapes = ShapeCount(*target.doc);
  store.Clear();
  ASSERT_EQ(target.root->StorePaste(FALSE), 1);
  EXPECT_EQ(ShapeCount(*target.doc), shapes);
  EXPECT_EQ(FloatingParts(store, false)[0]->GetOwner()->GetShape(), renamed);
}

// The store holds A and A_1, the target a different A: A lands on A_1 and
// A_1 on A_2, and each part keeps the shape it was copied with.
TEST_F(StoreRulesTest, EachRenamedShapeServesThePartsOfItsOwnCopy) {
  Design& source = NewDesign();
  CShape* a = Register(source, *Resistor("A", 1));
  CShape* a1 = Register(source, *Resistor("A_1", 2));
  CSymbolPart* pa = Place(source, source.root, a, "R1", 0, 0);
  CSymbolPart* pa1 = Place(source, source.root, a1, "R2", 1000, 0);
  Design& target = NewDesign();
  Register(target, *Resistor("A", 3));
  CObArray objects;
  objects.Add(pa);
  objects.Add(pa1);
  CStoreObject& store = *target.root->GetSelectionStore();
  store.CopySelection(&objects, nullptr, source.doc.get(), source.root, FALSE);
  ASSERT_EQ(target.root->StorePaste(FALSE), 1);
  std::vector<CSymbolPart*> parts = FloatingParts(store, false);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0]->GetOwner()->GetShape()->GetName(), CString("A_1"));
  EXPECT_EQ(parts[0]->GetPartPinCount(), 1);
  EXPECT_EQ(parts[1]->GetOwner()->GetShape()->GetName(), CString("A_2"));
  EXPECT_EQ(parts[1]->GetPartPinCount(), 2);
}

// A stored sub-sheet is named free in the design it enters; entered as a
// root sheet of the design it came from, Sheet_1 and then Sheet_2.
TEST_F(StoreRulesTest, PastedSubSheetsTakeTheFirstFreeSheetName) {
  Design& design = NewDesign();
  CSymbolPart* block = PlaceSubSheet(design, "Sheet", 2000);
  CObArray objects;
  objects.Add(block);
  for (const char* expected : {"Sheet_1", "Sheet_2"}) {
    CStoreObject store;
    store.CopySelection(&objects, nullptr, design.doc.get(), nullptr, FALSE);
    const int sheets = design.doc->GetSheetCount();
    ASSERT_TRUE(store.PasteIntoDocument(design.doc.get()));
    ASSERT_EQ(design.doc->GetSheetCount(), sheets + 1);
    CSheet* added = design.doc->GetSheet(sheets);
    EXPECT_EQ(added->GetName(), CString(expected));
    EXPECT_EQ(added->GetParentSheet(), nullptr) << "a root sheet";
    EXPECT_EQ(added->GetObjectCount(), 1) << "with its resistor";
    store.Clear();
    EXPECT_EQ(design.doc->FindSheetByName(expected), added) << "the document keeps it";
  }
}

TEST_F(StoreRulesTest, NewPartsUseAnEqualShapeRegisterAFreeOneAndRenameAClash) {
  Design& design = NewDesign();
  Register(design, *Resistor("NAND", 3));
  struct Case {
    const char* name;
    int pins;
    int gate;
    const char* registeredAs;  // null: no part
    int newSymbols;
  };
  const Case cases[] = {
      {"RES", 2, 0, "RES", 1},      // free name: registered
      {"RES", 2, 0, "RES", 0},      // equal: the same one, and the gate the
                                    // given-up part left free
      {"NAND", 2, 0, "NAND_1", 1},  // different: renamed
      {"RES", 2, 1, nullptr, 0},    // no such gate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto shape = Resistor(c.name, c.pins);
    const int symbols = design.doc->GetSymbolCount();
    CSymbolPart* part = design.root->StoreNewPart(shape.get(), c.gate);
    CStoreObject& store = *design.root->GetSelectionStore();
    EXPECT_EQ(design.doc->GetSymbolCount(), symbols + c.newSymbols);
    if (c.registeredAs == nullptr) {
      EXPECT_EQ(part, nullptr);
      EXPECT_FALSE(store.IsLive());
      continue;
    }
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetOwner()->GetShape(), design.doc->FindShape(c.registeredAs));
    EXPECT_EQ(design.doc->FindSymbol(part->GetOwner()->GetRefdes()), part->GetOwner());
    ASSERT_EQ(store.GetFloatingSelection().GetSize(), 1);
    EXPECT_EQ(store.GetSheetConnections().GetSize(), c.pins);
    EXPECT_TRUE(store.IsLive());
    EXPECT_EQ(part->GetState(), 1);
    CConnection* point = part->GetPartPin(0)->GetConnectionPoint();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetSheet(), design.root);
    design.root->ClearStore();
  }
}

class FakeConverter : public CLibraryConverter {
 public:
  BOOL LoadSymbol(const CString& library, const CString& symbol, CShape& shape) override {
    asked = library + "|" + symbol;
    if (!loads) return FALSE;
    auto made = MakeShape({GateSpec{1, {PinSpec{{"A"}, 0, 0}, PinSpec{{"B"}, 0, 50}}}}, "LIBSHEET");
    shape.CopyFrom(*made);
    return TRUE;
  }
  bool loads = true;
  CString asked;
};

TEST_F(StoreRulesTest, NewSubSheetsTakeTheLibrarysSheetShapeOrTheDesignsOwn) {
  Design& design = NewDesign();
  m_shell.Preferences().SheetLibraryPath = "lib.qslib";
  m_shell.Preferences().SheetShapeName = "SHEETSYM";
  FakeConverter converter;
  CLibraryConverter* previous = SetLibraryConverter(&converter);
  struct Case {
    bool loads;
    const char* shape;
    int ports;
    int registered;
  };
  const Case cases[] = {
      {true, "LIBSHEET", 2, 1}, {true, "LIBSHEET", 2, 0}, {false, "QS_SHEETSHAPE", 1, 0}};
  for (const Case& c : cases) {
    converter.loads = c.loads;
    const int shapes = ShapeCount(*design.doc);
    m_shell.SetActiveDocument(design.doc.get());
    CSheet* sheet = design.root->StoreNewSubSheet(CSize(2000, 1000), "CHILD");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(converter.asked, CString("lib.qslib|SHEETSYM"));
    EXPECT_EQ(sheet->GetShape(), design.doc->FindShape(c.shape));
    EXPECT_EQ(ShapeCount(*design.doc), shapes + c.registered);
    EXPECT_EQ(sheet->GetName(), CString("CHILD"));
    EXPECT_EQ(sheet->GetFrameRect().GetWidth(), 2000);
    CStoreObject& store = *design.root->GetSelectionStore();
    ASSERT_EQ(store.GetFloatingSelection().GetSize(), 1);
    EXPECT_EQ(store.GetFloatingSelection()[0], sheet->GetSheetSymbolPart());
    EXPECT_EQ(store.GetSheetConnections().GetSize(), c.ports);
    design.root->ClearStore();  // the unplaced sheet goes with it
  }
  // Neither the library nor the design has a sheet shape: nothing, and the
  // store keeps what it held.
  converter.loads = false;
  design.doc->RemoveShape(CPardoDoc::kSheetShapeName);
  CVlText text;
  text.SetText("KEEP");
  design.root->StoreAttributeCopy(&text);
  EXPECT_EQ(design.root->StoreNewSubSheet(CSize(100, 100), "X"), nullptr);
  EXPECT_EQ(design.root->GetSelectionStore()->GetFloatingSelection().GetSize(), 1);
  SetLibraryConverter(previous);
  m_shell.Preferences().SheetLibraryPath = CString();
  m_shell.Preferences().SheetShapeName = CString();
}

TEST_F(StoreRulesTest, AttributeCopiesKeepTheirKind) {
  Design& design = NewDesign();
  CVlAttribute keyed;
  keyed.SetKeywordAndType("QS_VALUE", QS_VALUE);
  keyed.SetText("10k");
  CVlText plain;
  plain.SetText("just text");
  struct Case {
    const CVlText* source;
    BYTE type;
  };
  const Case cases[] = {{&keyed, QS_TYPE_ATTRIBUTE}, {&plain, QS_TYPE_TEXT}};
  for (const Case& c : cases) {
    CVlText* copy = design.root->StoreAttributeCopy(c.source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, c.source);
    EXPECT_EQ(copy->GetType(), c.type);
    EXPECT_EQ(copy->GetText(), c.source->GetText());
    EXPECT_EQ(copy->GetState(), 1);
    EXPECT_TRUE(design.root->GetSelectionStore()->IsLive());
  }
}

TEST_F(StoreRulesTest, ForgetAndContainsSeeEveryOccurrence) {
  Design& design = NewDesign();
  CShape* res = Register(design, *Resistor());
  CSymbolPart* part = Place(design, design.root, res, "R1", 0, 0);
  CSheet* sub = nullptr;
  CSymbolPart* block = PlaceSubSheet(design, "SUB", 2000, &sub);
  CObArray objects;
  objects.Add(part);
  objects.Add(part);
  objects.Add(block);
  CStoreObject& store = NewStore();
  store.CopySelection(&objects, nullptr, design.doc.get(), design.root, TRUE);
  ASSERT_EQ(store.GetFloatingSelection().GetSize(), 3);
  EXPECT_TRUE(store.Contains(part));
  EXPECT_TRUE(store.Contains(part->GetPartPin(0)));
  EXPECT_TRUE(store.Contains(sub->GetObjectAt(0))) << "an object of a floating sheet";
  EXPECT_FALSE(store.Contains(part->GetPartPin(0)->GetConnectionPoint())) << "a point";
  store.Forget(part);
  EXPECT_EQ(store.GetFloatingSelection().GetSize(), 1);
  EXPECT_FALSE(store.Contains(part));

  CConnection* point = block->GetPartPin(0)->GetConnectionPoint();
  store.GetSheetConnections().Add(point);
  ASSERT_GE(store.GetSheetConnections().GetSize(), 2);
  store.ForgetConnection(point);
  for (INT_PTR i = 0; i < store.GetSheetConnections().GetSize(); ++i)
    EXPECT_NE(store.GetSheetConnections()[i], point);
  store.Clear();
}

// A paste that fails half way gives 0 and restores the current document
// and the cloning flag, whether it fails reading or rebuilding.
TEST_F(StoreRulesTest, AFailingPasteRestoresTheCurrentDocumentAndTheCloningFlag) {
  Design& design = NewDesign();
  Design& elsewhere = NewDesign();
  auto* remark = new CFailingRemark;
  design.root->SetTransactionHandle(-2);
  design.root->AddObject(remark);
  CObArray objects;
  objects.Add(remark);
  for (BOOL live : {TRUE, FALSE}) {
    SCOPED_TRACE(live);
    CStoreObject& store = *design.root->GetSelectionStore();
    m_shell.SetActiveDocument(design.doc.get());
    store.CopySelection(&objects, nullptr, design.doc.get(), design.root, live);
    m_shell.SetActiveDocument(elsewhere.doc.get());
    CFailingRemark::s_failLoading = true;
    EXPECT_EQ(design.root->StorePaste(live), 0);
    CFailingRemark::s_failLoading = false;
    EXPECT_EQ(Shell().GetActiveDocument(), elsewhere.doc.get());
    EXPECT_EQ(CCloningScope::GetCloning(), 0);
    EXPECT_EQ(CCloningScope::GetTempObjectCount(), 0);
    EXPECT_FALSE(store.IsLive());
    EXPECT_EQ(store.GetFloatingSelection().GetSize(), 0);
  }
}

}  // namespace
}  // namespace store_test

namespace store_test {
namespace {

// A pasted sub-sheet holding a sub-sheet of its own, left floating when
// its design closes: the inner sheet the design took and the outer one
// nobody took both end once.
TEST_F(StoreRulesTest, AnUnplacedPasteOfNestedSheetsEndsWithItsDesign) {
  Design& source = NewDesign();
  CSheet* outer = nullptr;
  CSymbolPart* block = PlaceSubSheet(source, "OUTER", 2000, &outer);
  ASSERT_NE(outer, nullptr);
  CSheet* inner = source.doc->AddSheet(std::make_unique<CSheet>());
  inner->BuildSheetSymbol();
  inner->SetName("INNER", FALSE);
  CSymbolPart* innerBlock = inner->GetSheetSymbolPart();
  ASSERT_NE(innerBlock, nullptr);
  outer->SetTransactionHandle(-2);
  innerBlock->AddToSheet(outer, FALSE);
  inner->SetParentSheet(outer);
  NetPass(source);

  CObArray objects;
  objects.Add(block);
  Design& target = NewDesign();
  CStoreObject& store = *target.root->GetSelectionStore();
  store.CopySelection(&objects, nullptr, source.doc.get(), source.root, FALSE);
  const int sheets = target.doc->GetSheetCount();
  ASSERT_EQ(target.root->StorePaste(FALSE), 1);
  std::vector<CSymbolPart*> blocks = FloatingParts(store, true);
  ASSERT_EQ(blocks.size(), 1u);
  auto* pasted = dynamic_cast<CSheet*>(blocks[0]->GetOwner());
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->GetName(), CString("OUTER"));
  EXPECT_EQ(pasted->GetObjectCount(), 2) << "its resistor and the inner block";
  EXPECT_EQ(target.doc->GetSheetCount(), sheets + 1) << "the inner sheet joins the design";
  EXPECT_NE(target.doc->FindSheetByName("INNER"), nullptr);
  // The design closes with the paste still floating.
  target.doc->ClearDesign();
  EXPECT_EQ(target.doc->GetSheetCount(), 0);
}

}  // namespace
}  // namespace store_test
