// Going to an object: which sheet comes up with which box, what is refused,
// and the repair of a part that lies on no sheet.
#include <gtest/gtest.h>

#include <memory>

#include "app/services/HeadlessShell.h"
#include "document/PardoDoc.h"
#include "model/Shape.h"
#include "model/ShapePin.h"
#include "model/SubShape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPin.h"
#include "model/VlAttribute.h"
#include "model/VlRect.h"
#include "model/VlText.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"

namespace {

// One gate of `parts` repetitions, one pin at (0, 50) facing left.
std::unique_ptr<CShape> GateShape(int parts) {
  auto shape = std::make_unique<CShape>();
  shape->SetName("GATE");
  shape->GetNameText().SetText("U?");
  CSubShape& gate = *shape->GetSubShape(0);
  gate.SetPartsPerPackage(parts);
  gate.SetOutline(0, 0, 100, 100);
  gate.GetNameText().SetText("$");
  CShapePin pin;
  pin.Init(0, 50, 0, PIN_FACES_MINUS_X, PIN_TYPE_INPUT, 0);
  // The slots for the numbers are made before the loop fills them by index. With parts = 2 the pin
  // is numbered "1" in the first repetition and "2" in the second.
  pin.AddNumberTexts(parts);
  for (int i = 0; i < parts; ++i) {
    CVlText number;
    CString text;
    text.Format("%d", i + 1);
    number.SetText(text);
    pin.SetNumberText(i, number);
  }
  gate.AddShapePin(pin);
  return shape;
}

// The box is normalised on a local copy, so the object stays as it is. PtInRect and the
// comparisons in the tests need ordered corners.
CRect BoxOf(const CSchemaPart& object) {
  CVlRect box = object.GetBoundingRect();
  box.Normalize();
  return box.GetRect();
}

// The shell must be installed before the document is built, because the tests read the outcome of
// ShowObject from what the headless shell records in m_shown. The document brings sheet 0 with it,
// and m_sub is added as its child so that a test can tell the right sheet from the first one.
class ShowObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = SetShellServices(&m_shell);
    m_doc = std::make_unique<CPardoDoc>();
    m_shell.SetActiveDocument(m_doc.get());
    std::unique_ptr<CShape> shape = GateShape(2);
    // The raw pointer is taken while the unique_ptr still holds the shape, because AddShape
    // receives that pointer itself. AddSymbol below keeps its symbol in the same way.
    m_gate = shape.get();
    m_doc->AddShape(shape, "GATE");
    auto sub = std::make_unique<CSheet>(m_doc->FindShape("QS_SHEETSHAPE"), m_doc.get());
    sub->SetName("SUB", FALSE);
    sub->SetParentSheet(m_doc->GetSheet(0));
    m_sub = m_doc->AddSheet(std::move(sub));
  }
  void TearDown() override {
    // The document ends while the headless shell is still installed, so whatever its destruction
    // asks of the shell does not reach the services restored afterwards.
    m_doc.reset();
    SetShellServices(m_previous);
  }

  // A symbol of two parts under refdes, its parts owned by it; none placed.
  CSymbol* AddSymbol(const char* refdes) {
    auto symbol = std::make_unique<CSymbol>(m_gate, m_doc.get());
    CSymbol* kept = symbol.get();
    for (int i = 0; i < kept->GetPartCount(); ++i) kept->SetPart(i, kept->GetPart(i));
    kept->GetRefText().SetText(refdes);
    EXPECT_TRUE(m_doc->AddSymbol(symbol, refdes));
    return kept;
  }
  // The part is moved by (x, y) from where it stands, not to an absolute position, so a second
  // call on the same part would add up.
  void Place(CSheet* sheet, CSymbolPart* part, int x, int y) {
    part->Offset(x, y);
    Place(sheet, part);
  }
  // Adding the object is not enough for the net tests: the connections are merged and the nets
  // updated afterwards, so that a pin and a wire end at the same point can be found through one
  // net. The wires passed in come from plain new and are not deleted by the tests.
  void Place(CSheet* sheet, CSchemaPart* object) {
    sheet->SetTransactionHandle(-2);
    object->AddToSheet(sheet, FALSE);
    m_doc->MergeConnectionsIntoNets(nullptr);
    m_doc->UpdateNets(FALSE);
  }

  HeadlessShell m_shell;
  CShellServices* m_previous = nullptr;
  std::unique_ptr<CPardoDoc> m_doc;
  CShape* m_gate = nullptr;
  CSheet* m_sub = nullptr;
};

// The second part and the child sheet are used on purpose: code that fell back to the first part
// or the first sheet would fail here.
TEST_F(ShowObjectTest, PartAndItsPinBringUpTheSheetThatHoldsThePart) {
  CSymbol* symbol = AddSymbol("U1");
  CSymbolPart* part = symbol->GetPart(1);
  Place(m_sub, part, 1000, 2000);
  ASSERT_GT(part->GetPartPinCount(), 0);
  CSchemaPart* asked[] = {part, part->GetPartPin(0)};
  for (CSchemaPart* object : asked) {
    // The record is emptied in each round, so the size of 1 below counts this call alone.
    m_shell.m_shown.clear();
    EXPECT_TRUE(m_doc->ShowObject(object));
    ASSERT_EQ(m_shell.m_shown.size(), 1u);
    EXPECT_EQ(m_shell.m_shown[0].document, m_doc.get());
    EXPECT_EQ(m_shell.m_shown[0].sheet, m_sub);
    // The part's own box, wherever it was moved to.
    const CRect box = BoxOf(*part);
    EXPECT_EQ(m_shell.m_shown[0].box, box);
    // The outline (0, 0)-(100, 100) moved by (1000, 2000) has its middle at (1050, 2050). Finding
    // that point or the moved origin inside the box shows that the box is in sheet coordinates,
    // not in those of the shape.
    EXPECT_TRUE(box.PtInRect(CPoint(1050, 2050)) || box.PtInRect(CPoint(1000, 2000)));
  }
  // The view's answer is the result.
  m_shell.m_showAnswer = FALSE;
  EXPECT_FALSE(m_doc->ShowObject(part));
}

TEST_F(ShowObjectTest, RefusesWhatDoesNotStandOnASheetByItself) {
  // Both parts are placed, so no refusal below can be mistaken for the repair of a stray part. The
  // symbol count at the end confirms that nothing was removed.
  CSymbol* symbol = AddSymbol("U1");
  Place(m_doc->GetSheet(0), symbol->GetPart(0), 0, 0);
  Place(m_doc->GetSheet(0), symbol->GetPart(1), 500, 0);
  auto* wire = new CWire;
  wire->SetLine(-100, 50, 0, 50);
  Place(m_doc->GetSheet(0), wire);
  CSymbolPartPin loosePin;  // a pin of no part
  ASSERT_GT(symbol->GetPinCount(), 0);
  // The first entry of the pin map supplies a pin of the symbol itself, as opposed to the pin of a
  // placed part. The assertion before it matters, since GetNextAssoc needs a valid start position.
  POSITION position = symbol->GetPinMap().GetStartPosition();
  CString key;
  CObject* logical = nullptr;
  symbol->GetPinMap().GetNextAssoc(position, key, logical);

  CSchemaPart* refused[] = {nullptr, wire, &loosePin, static_cast<CSymbolPin*>(logical)};
  for (CSchemaPart* object : refused) {
    EXPECT_FALSE(m_doc->ShowObject(object));
  }
  EXPECT_TRUE(m_shell.m_shown.empty());
  EXPECT_EQ(m_doc->GetSymbolCount(), 1);
}

TEST_F(ShowObjectTest, PartOnNoSheetLeavesItsSymbolAndAnEmptiedSymbolGoes) {
  CSymbol* kept = AddSymbol("U1");
  Place(m_doc->GetSheet(0), kept->GetPart(0), 0, 0);
  CSymbolPart* stray = kept->GetPart(1);  // never placed
  CSymbol* emptied = AddSymbol("U2");
  CSymbolPart* lone = emptied->GetPart(0);
  // Taking the second part away from U2 leaves the first as its last own part, so losing that one
  // empties the symbol.
  emptied->GetPart(1)->SetOwner(nullptr);
  // The calls are counted from here, so those made while the symbols were set up do not matter.
  const int barCalls = m_shell.m_symbolsBarCalls;

  // One part of U1 is still placed: U1 stays, the stray part leaves it.
  EXPECT_FALSE(m_doc->ShowObject(stray));
  // The part is still readable after the repair: it has lost its owner but has not been deleted.
  EXPECT_EQ(stray->GetOwner(), nullptr);
  EXPECT_EQ(m_doc->FindSymbol("U1"), kept);
  EXPECT_EQ(m_shell.m_symbolsBarCalls, barCalls);

  // U2's last own part lies on no sheet: U2 goes, and the bar forgets it.
  EXPECT_FALSE(m_doc->ShowObject(lone));
  EXPECT_EQ(m_doc->FindSymbol("U2"), nullptr);
  EXPECT_EQ(m_doc->GetSymbolCount(), 1);
  EXPECT_EQ(m_shell.m_symbolsBarCalls, barCalls + 1);
  EXPECT_TRUE(m_shell.m_shown.empty());
  // The placed part still comes up.
  EXPECT_TRUE(m_doc->ShowObject(kept->GetPart(0)));
}

TEST_F(ShowObjectTest, RepairRebuildsTheLabelIndex) {
  auto* wire = new CWire;
  wire->SetLine(0, 0, 100, 0);
  CVlAttribute label;
  label.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
  label.SetText("CLK");
  wire->AddAttribute(&label);
  Place(m_doc->GetSheet(0), wire);
  // The label must be found once before the index is cleared. Otherwise the final check could not
  // tell a rebuilt index from a label that was never indexed.
  m_doc->RebuildLabelIndex();
  ASSERT_NE(m_doc->FindLabelInfosNamed("CLK"), nullptr);
  m_doc->ClearLabelIndex();  // an index gone stale

  CSymbol* symbol = AddSymbol("U1");
  // The call fails because the part lies on no sheet, yet the repair it sets off is what brings
  // the label back.
  EXPECT_FALSE(m_doc->ShowObject(symbol->GetPart(0)));
  EXPECT_NE(m_doc->FindLabelInfosNamed("CLK"), nullptr);
}

TEST_F(ShowObjectTest, NothingComesUpWhileTheDocumentIsTornDown) {
  CSymbol* symbol = AddSymbol("U1");
  CSymbolPart* part = symbol->GetPart(0);
  Place(m_doc->GetSheet(0), part, 0, 0);
  auto* wire = new CWire;
  // The wire ends at (0, 50), exactly on the pin of a part placed at (0, 0), which gives the pin a
  // connection point and a net.
  wire->SetLine(-300, 50, 0, 50);
  Place(m_doc->GetSheet(0), wire);
  CConnection* point = part->GetPartPin(0)->GetConnectionPoint();
  ASSERT_NE(point, nullptr);
  ASSERT_NE(point->GetNet(), nullptr);
  m_doc->m_bDestroying = TRUE;
  EXPECT_FALSE(m_doc->ShowObject(part));
  EXPECT_FALSE(m_doc->ShowFirstObjectOfNet(point->GetNet()));
  EXPECT_TRUE(m_shell.m_shown.empty());
  // With the flag lowered the same net is shown, so the flag alone caused the refusals. The
  // document is also back in its normal state for TearDown.
  m_doc->m_bDestroying = FALSE;
  EXPECT_TRUE(m_doc->ShowFirstObjectOfNet(point->GetNet()));
}

TEST_F(ShowObjectTest, FirstObjectOfNetIsShownWithAMargin) {
  CSymbol* symbol = AddSymbol("U1");
  CSymbolPart* part = symbol->GetPart(0);
  Place(m_sub, part, 0, 0);
  auto* wire = new CWire;
  wire->SetLine(-300, 50, 0, 50);
  Place(m_sub, wire);
  CConnection* point = part->GetPartPin(0)->GetConnectionPoint();
  ASSERT_NE(point, nullptr);
  CNet* net = point->GetNet();
  ASSERT_NE(net, nullptr);

  EXPECT_TRUE(m_doc->ShowFirstObjectOfNet(net));
  ASSERT_EQ(m_shell.m_shown.size(), 1u);
  EXPECT_EQ(m_shell.m_shown[0].sheet, m_sub);
  // The first object at the net's first point, 500 units around it.
  CSchemaPart* first = nullptr;
  // The search repeats the expected choice instead of assuming whether wire or part comes first.
  // Points without a sheet or without objects are passed over, and a part pin is replaced by its
  // part, whose box is the one shown.
  for (int i = 0; i < net->GetConnectionCount() && first == nullptr; ++i) {
    CConnection* at = net->GetConnection(i);
    if (at->GetSheet() == nullptr || at->GetObjectCount() == 0) continue;
    first = at->GetObject(0);
    if (auto* pin = dynamic_cast<CSymbolPartPin*>(first)) first = pin->GetPart();
  }
  ASSERT_NE(first, nullptr);
  CRect expected = BoxOf(*first);
  // InflateRect moves all four sides outwards: a box (0, 0)-(100, 100) would become (-500,
  // -500)-(600, 600).
  expected.InflateRect(500, 500);
  EXPECT_EQ(m_shell.m_shown[0].box, expected);

  EXPECT_FALSE(m_doc->ShowFirstObjectOfNet(nullptr));
  CNet empty;
  EXPECT_FALSE(m_doc->ShowFirstObjectOfNet(&empty));
  // The count is still that of the successful call, so neither the null net nor the empty one
  // reached the shell.
  EXPECT_EQ(m_shell.m_shown.size(), 1u);
}

}  // namespace
