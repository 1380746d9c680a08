// The label-index rebuild after an edit looks only at the points that
// changed; the index it leaves must be the one a whole walk files.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/services/HeadlessShell.h"
#include "app/settings/TraceLog.h"
#include "document/PardoDoc.h"
#include "model/Shape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/VlAttribute.h"
#include "sheet/Connection.h"
#include "sheet/LabelInfo.h"
#include "sheet/NetChangeLog.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"
#include "tests/support/SymbolFixture.h"

namespace labelindex_test {
namespace {

// Grid step for the wire ends below. The shape built in SetUp has its pins at (0, 50) and (2 *
// kGrid, 50), that is (100, 50), so a part offset by whole steps can meet a wire end exactly.
constexpr int kGrid = 50;

// Sets both keyword and type because the tests reach the label both ways: RemoveAttributes goes by
// the keyword, FindAttributeByType by the type. A second call on the same object adds a further
// label and does not replace the first.
void Label(CSchemaAttributePart* object, const char* name) {
  CVlAttribute label;
  label.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
  label.SetText(name);
  object->AddAttribute(&label);
}

// Both maps of the index in their own orders, entries in list order.
std::string DumpIndex(const CLabelIndex& index) {
  // The dump holds addresses, so two dumps compare only within one run and over the same live
  // objects. Map order and list order count too: the same entries in another order give a
  // different string. Each entry's text is read from the label itself, so an entry left under an
  // old name shows as a key that differs from the quoted text.
  std::ostringstream out;
  const auto entries = [&out](const CObArray* list) {
    for (INT_PTR e = 0; e < list->GetSize(); ++e) {
      const auto* entry = static_cast<const CLabelInfo*>(list->GetAt(e));
      out << " " << entry->GetLabel() << "@" << entry->GetSheet() << "'"
          << entry->GetLabel()->GetText().GetString() << "'";
    }
    out << "\n";
  };
  // GetNextAssoc moves the position on and sets it to null after the last pair, which ends the
  // loop.
  for (POSITION at = index.ByOwner().GetStartPosition(); at != nullptr;) {
    void* owner = nullptr;
    void* value = nullptr;
    index.ByOwner().GetNextAssoc(at, owner, value);
    out << "owner " << owner;
    entries(static_cast<const CObArray*>(value));
  }
  for (POSITION at = index.ByText().GetStartPosition(); at != nullptr;) {
    CString text;
    CObject* value = nullptr;
    index.ByText().GetNextAssoc(at, text, value);
    out << "text " << text.GetString();
    entries(static_cast<const CObArray*>(value));
  }
  return out.str();
}

// Every test starts from a document with two empty sheets and one two-pin shape. The helpers place
// objects and bring the nets up to date but leave the label index alone, so each test decides when
// a rebuild happens and what is pending for it.
class LabelIndexUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shell goes in before the document is made, and the one it replaces is kept for TearDown
    // to put back.
    m_previous = SetShellServices(&m_shell);
    GetTraceLog()->SetOrigin(CPoint(0, 0));
    m_shell.SetDefaultAnswer(IDNO);
    m_doc = std::make_unique<CPardoDoc>();
    m_shell.SetActiveDocument(m_doc.get());
    for (int s = 0; s < 2; ++s)
      m_doc->AddSheet(std::make_unique<CSheet>())->SetDocument(m_doc.get());
    auto shape = symbol_test::MakeShape(
        {symbol_test::GateSpec{1,
                               {symbol_test::PinSpec{{"1"}, 0, 50, PIN_FACES_MINUS_X},
                                symbol_test::PinSpec{{"2"}, 2 * kGrid, 50}}}},
        "RES");
    m_shape = m_doc->AddShapeCopy(*shape, "RES");
  }
  void TearDown() override {
    // The order matters: the design is emptied while its document is still the active one, the
    // shell lets go of the document before it is destroyed, and the earlier services return last,
    // since m_shell itself dies with the fixture.
    m_doc->ClearDesign();
    m_shell.SetActiveDocument(nullptr);
    m_doc.reset();
    SetShellServices(m_previous);
  }

  CSheet* Sheet(int s) const { return m_doc->GetSheet(s); }
  // The label goes on before the wire joins the sheet, so it arrives with the wire and is not an
  // edit of a placed one. A null label leaves the wire unlabelled.
  CWire* AddWire(int s, int x0, int y0, int x1, int y1, const char* label) {
    auto* wire = new CWire;
    wire->SetLine(x0, y0, x1, y1);
    if (label != nullptr) Label(wire, label);
    Sheet(s)->SetTransactionHandle(-2);
    wire->AddToSheet(Sheet(s), FALSE);
    NetPass();
    return wire;
  }
  // The offset is applied before placing, so the pins are already at their final spots when the
  // part joins the sheet. With x = 0 and y = 200 they lie at (0, 250) and (100, 250).
  CSymbolPart* AddPart(int s, int x, int y) {
    auto symbol = std::make_unique<CSymbol>(m_shape, m_doc.get());
    CSymbolPart* part = symbol->GetPart(0);
    symbol->SetPart(0, part);
    m_doc->AddSymbol(symbol, ("R" + std::to_string(++m_parts)).c_str());
    part->Offset(x, y);
    Sheet(s)->SetTransactionHandle(-2);
    part->AddToSheet(Sheet(s), FALSE);
    NetPass();
    return part;
  }
  void NetPass() {
    m_doc->MergeConnectionsIntoNets(nullptr);
    m_doc->UpdateNets(TRUE);
  }
  // Rebuilds, then answers whether the index equals the one filed from
  // empty by a whole walk (which then stands).
  ::testing::AssertionResult RebuildMatchesWholeWalk() {
    // The kept index is dumped first because clearing destroys it; the clearing is what forces the
    // second rebuild to walk everything. Changed and WasLabelRebuildWhole describe the latest
    // rebuild, so tests must ask them before calling this.
    m_doc->RebuildLabelIndex();
    const std::string kept = DumpIndex(m_doc->GetLabelIndex());
    m_doc->ClearLabelIndex();
    m_doc->RebuildLabelIndex();
    const std::string whole = DumpIndex(m_doc->GetLabelIndex());
    if (kept == whole) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "kept:\n" << kept << "whole walk:\n" << whole;
  }
  bool Changed(const CConnection* point) const {
    // Compares addresses only and does not look into the point.
    const auto& changed = m_doc->GetLabelChangedPoints();
    return std::find(changed.begin(), changed.end(), point) != changed.end();
  }

  // Declared before the document so that it is destroyed after it, even if TearDown did not run to
  // its end.
  HeadlessShell m_shell;
  std::unique_ptr<CPardoDoc> m_doc;
  CShape* m_shape = nullptr;
  // Counts up before use, so parts are named R1, R2 and so on, with no name repeated within a
  // test.
  int m_parts = 0;

 private:
  CShellServices* m_previous = nullptr;
};

TEST_F(LabelIndexUpdate, AWireLabelEditIsSeenWithoutAWholeWalk) {
  CWire* wire = AddWire(0, 0, 0, 4 * kGrid, 0, "A");
  AddWire(0, 0, 2 * kGrid, 4 * kGrid, 2 * kGrid, "B");
  // The same name on the other sheet: renaming the first wire's label must move one entry and
  // leave this one.
  AddWire(1, 0, 0, 0, 4 * kGrid, "A");
  m_doc->RebuildLabelIndex();
  // The first rebuild takes in the new wires. The second has nothing pending, so it must report no
  // points at all.
  m_doc->RebuildLabelIndex();
  EXPECT_FALSE(m_doc->WasLabelRebuildWhole());
  EXPECT_TRUE(m_doc->GetLabelChangedPoints().empty());

  // The text is set on the attribute itself; neither the wire nor its points are called.
  wire->FindAttributeByType(QS_NETNAME)->SetText("CLK");
  m_doc->RebuildLabelIndex();
  EXPECT_FALSE(m_doc->WasLabelRebuildWhole());
  // Exactly the two ends of the edited wire. The other two wires add none.
  ASSERT_EQ(m_doc->GetLabelChangedPoints().size(), 2u);
  EXPECT_TRUE(Changed(wire->GetConnection(0)));
  EXPECT_TRUE(Changed(wire->GetConnection(1)));
  const CObArray* named = m_doc->FindLabelInfosNamed("CLK");
  ASSERT_NE(named, nullptr);
  // Both ends offer the same label, yet it is filed once.
  EXPECT_EQ(named->GetSize(), 1);
  EXPECT_TRUE(RebuildMatchesWholeWalk());
}

// Edits that change what a wire offers without going through its points.
struct WireEdit {
  const char* what;
  // A plain function pointer, so the lambdas in the table cannot capture. Each gets both wires and
  // uses what it needs.
  void (*apply)(CWire* wire, CWire* other);
};

const WireEdit kWireEdits[] = {
    {"the label removed", [](CWire* wire, CWire*) { wire->RemoveAttributes("QS_NETNAME"); }},
    {"a second label", [](CWire* wire, CWire*) { Label(wire, "D-7"); }},
    {"the label's kind changed",
     [](CWire* wire, CWire*) { wire->FindAttributeByType(QS_NETNAME)->SetTextType(QS_TEXT_USER); }},
    {"every attribute deleted", [](CWire* wire, CWire*) { wire->DeleteAllAttributes(); }},
    {"the attributes copied from another wire",
     [](CWire* wire, CWire* other) { wire->CopyAttributesFrom(*other); }},
    {"a label added to an unlabelled wire",
     [](CWire*, CWire* other) { other->FindAttributeByType(QS_NETNAME)->SetText("E"); }},
};

TEST_F(LabelIndexUpdate, EveryWireAttributeEditReachesTheRebuild) {
  for (const WireEdit& edit : kWireEdits) {
    // Each edit starts from an empty design, so nothing carries over from the case before. The
    // sheets go with the design and have to be added again.
    m_doc->ClearDesign();
    for (int s = 0; s < 2; ++s)
      m_doc->AddSheet(std::make_unique<CSheet>())->SetDocument(m_doc.get());
    CWire* wire = AddWire(0, 0, 0, 4 * kGrid, 0, "A");
    CWire* other = AddWire(0, 0, 2 * kGrid, 4 * kGrid, 2 * kGrid, "B");
    // Uses up what placing the wires left pending, so the next rebuild answers for the edit alone.
    m_doc->RebuildLabelIndex();
    edit.apply(wire, other);
    m_doc->RebuildLabelIndex();
    EXPECT_FALSE(m_doc->WasLabelRebuildWhole()) << edit.what;
    EXPECT_FALSE(m_doc->GetLabelChangedPoints().empty()) << edit.what;
    EXPECT_TRUE(RebuildMatchesWholeWalk()) << edit.what;
  }
}

TEST_F(LabelIndexUpdate, APartPinLabelEditIsSeen) {
  CSymbolPart* part = AddPart(0, 0, 0);
  // The wire runs at y = 200 while the pins lie at y = 50, so it shares no point with the part.
  AddWire(0, 0, 4 * kGrid, 4 * kGrid, 4 * kGrid, "A");
  CSymbolPartPin* pin = part->GetPartPin(0);
  ASSERT_NE(pin, nullptr);
  ASSERT_NE(pin->GetConnectionPoint(), nullptr);
  m_doc->RebuildLabelIndex();

  Label(pin, "P");
  m_doc->RebuildLabelIndex();
  EXPECT_FALSE(m_doc->WasLabelRebuildWhole());
  EXPECT_TRUE(Changed(pin->GetConnectionPoint()));
  const CObArray* own = m_doc->FindLabelInfosOf(pin);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetSize(), 1);
  EXPECT_TRUE(RebuildMatchesWholeWalk());

  pin->FindAttributeByType(QS_NETNAME)->SetText("Q");
  m_doc->RebuildLabelIndex();
  EXPECT_FALSE(m_doc->WasLabelRebuildWhole());
  EXPECT_NE(m_doc->FindLabelInfosNamed("Q"), nullptr);
  // A name whose last entry has gone gives null, not an empty list.
  EXPECT_EQ(m_doc->FindLabelInfosNamed("P"), nullptr);
  EXPECT_TRUE(RebuildMatchesWholeWalk());
}

// A whole walk files the labels of every object on a point, not only of the
// first: a labelled wire met only after unlabelled wires at both its points,
// and a labelled part pin before or after the wire on its point.
TEST_F(LabelIndexUpdate, AWholeWalkFilesTheLabelsOfObjectsAfterTheFirst) {
  // A zigzag, so that no two of them run on as one.
  CWire* before = AddWire(0, 0, 0, 2 * kGrid, 0, nullptr);
  CWire* after = AddWire(0, 2 * kGrid, 2 * kGrid, 4 * kGrid, 2 * kGrid, nullptr);
  // Runs from (100, 0) to (100, 100), joining the end of one wire to the start of the other. Being
  // added last, it is not the first object at either point, which the loop below confirms.
  CWire* middle = AddWire(0, 2 * kGrid, 0, 2 * kGrid, 2 * kGrid, "M");
  for (int c = 0; c < middle->GetConnectionCount(); ++c) {
    const CConnection* point = middle->GetConnection(c);
    ASSERT_GE(point->GetObjectCount(), 2);
    ASSERT_NE(point->GetObject(0), middle);
  }
  // A part whose second pin meets a wire added before the part, and a part
  // whose first pin meets a wire added after it.
  AddWire(1, 2 * kGrid, 50, 4 * kGrid, 50, nullptr);
  CSymbolPart* late = AddPart(1, 0, 0);
  // Its first pin lands at (0, 250), where the next wire ends. The part before it has its second
  // pin at (100, 50), where the wire already placed begins.
  CSymbolPart* early = AddPart(1, 0, 4 * kGrid);
  AddWire(1, -2 * kGrid, 4 * kGrid + 50, 0, 4 * kGrid + 50, nullptr);
  CSymbolPartPin* latePin = late->GetPartPin(1);
  CSymbolPartPin* earlyPin = early->GetPartPin(0);
  ASSERT_NE(latePin->GetConnectionPoint(), nullptr);
  ASSERT_NE(earlyPin->GetConnectionPoint(), nullptr);
  EXPECT_GE(latePin->GetConnectionPoint()->GetObjectCount(), 2);
  EXPECT_GE(earlyPin->GetConnectionPoint()->GetObjectCount(), 2);
  Label(latePin, "L");
  Label(earlyPin, "E");

  // Without the clearing, the rebuild could handle the new pin labels as edits and the whole walk
  // would go untested.
  m_doc->ClearLabelIndex();
  m_doc->RebuildLabelIndex();
  EXPECT_TRUE(m_doc->WasLabelRebuildWhole());
  struct Expected {
    const char* name;
    const CObject* owner;
  };
  const Expected expected[] = {{"M", middle}, {"L", latePin}, {"E", earlyPin}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    const CObArray* own = m_doc->FindLabelInfosOf(e.owner);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetSize(), 1);
    EXPECT_NE(m_doc->FindLabelInfosNamed(e.name), nullptr);
  }
  // Sharing a point with a labelled wire gives an unlabelled one no entry: labels are filed under
  // the object that carries them.
  EXPECT_EQ(m_doc->FindLabelInfosOf(before), nullptr);
  EXPECT_EQ(m_doc->FindLabelInfosOf(after), nullptr);
  EXPECT_TRUE(RebuildMatchesWholeWalk());
}

TEST_F(LabelIndexUpdate, APointEndingWithALabelledWireDropsItsEntries) {
  CWire* wire = AddWire(0, 0, 0, 4 * kGrid, 0, "A");
  AddWire(0, 0, 2 * kGrid, 4 * kGrid, 2 * kGrid, "B");
  m_doc->RebuildLabelIndex();
  {
    CSuspendRecording suspend(Sheet(0));
    // Both end points go with the wire, which is not used after this.
    Sheet(0)->RemoveObject(wire, m_doc->GetDirtyNets());
  }
  m_doc->MergeConnectionsIntoNets(nullptr);
  m_doc->RebuildLabelIndex();
  EXPECT_FALSE(m_doc->WasLabelRebuildWhole());
  EXPECT_TRUE(m_doc->GetLabelChangedPoints().empty());  // they ended
  // The entry has to go even though no changed point was reported: ended points reach the rebuild
  // by another way than changed ones.
  EXPECT_EQ(m_doc->FindLabelInfosNamed("A"), nullptr);
  EXPECT_NE(m_doc->FindLabelInfosNamed("B"), nullptr);
  EXPECT_TRUE(RebuildMatchesWholeWalk());
  // New points, maybe at the ended points' addresses, are seen afresh.
  AddWire(0, 0, 0, 4 * kGrid, 0, "C");
  m_doc->RebuildLabelIndex();
  EXPECT_FALSE(m_doc->WasLabelRebuildWhole());
  EXPECT_NE(m_doc->FindLabelInfosNamed("C"), nullptr);
  EXPECT_TRUE(RebuildMatchesWholeWalk());
}

TEST_F(LabelIndexUpdate, AChangeNoDocumentHearsOfMakesTheNextRebuildWalkWhole) {
  AddWire(0, 0, 0, 4 * kGrid, 0, "A");
  m_doc->RebuildLabelIndex();
  m_doc->RebuildLabelIndex();
  EXPECT_FALSE(m_doc->WasLabelRebuildWhole());
  // A static call that names no document, so the rebuild cannot tell which points are affected.
  CNetChangeLog::TouchAllLabelsEverywhere();
  m_doc->RebuildLabelIndex();
  EXPECT_TRUE(m_doc->WasLabelRebuildWhole());
  // The demand for a whole walk is spent by one rebuild.
  m_doc->RebuildLabelIndex();
  EXPECT_FALSE(m_doc->WasLabelRebuildWhole());
}

// Entries filed or dropped by others: the kept offers file the index from
// empty again, as the whole walk would.
TEST_F(LabelIndexUpdate, AnIndexChangedByOthersIsFiledAfreshFromTheKeptOffers) {
  CWire* wire = AddWire(0, 0, 0, 4 * kGrid, 0, "A");
  AddWire(1, 0, 0, 0, 4 * kGrid, "B");
  m_doc->RebuildLabelIndex();
  m_doc->RemoveLabelInfosOf(wire);
  // The replacement carries the right label but the wrong sheet. The wire has one entry before and
  // after, so a count would not show the difference; the sheet check below does.
  m_doc->AddLabelInfo(CLabelInfo(wire->FindAttributeByType(QS_NETNAME), Sheet(1)));
  m_doc->RebuildLabelIndex();
  EXPECT_FALSE(m_doc->WasLabelRebuildWhole());
  const CObArray* own = m_doc->FindLabelInfosOf(wire);
  ASSERT_NE(own, nullptr);
  ASSERT_EQ(own->GetSize(), 1);
  EXPECT_EQ(static_cast<const CLabelInfo*>(own->GetAt(0))->GetSheet(), Sheet(0));
  EXPECT_TRUE(RebuildMatchesWholeWalk());
}

TEST_F(LabelIndexUpdate, RenamedNetLabelsAreFiledUnderTheNewName) {
  CWire* wire = AddWire(0, 0, 0, 4 * kGrid, 0, "A");
  AddWire(1, 0, 0, 0, 4 * kGrid, "A");
  m_doc->RebuildLabelIndex();
  CStringArray oldNames;
  oldNames.Add("A");
  m_doc->RenameNetLabels("SCLK", oldNames, nullptr);
  // No rebuild runs between the rename and these checks, so the rename itself must leave the index
  // up to date, on both sheets.
  EXPECT_EQ(m_doc->FindLabelInfosNamed("A"), nullptr);
  const CObArray* named = m_doc->FindLabelInfosNamed("SCLK");
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->GetSize(), 2);
  // The label's own text changes along with the key it is filed under.
  EXPECT_EQ(wire->FindAttributeByType(QS_NETNAME)->GetText(), "SCLK");
  EXPECT_TRUE(RebuildMatchesWholeWalk());
}

TEST(LabelPointLog, AKeptPointThatEndsIsHandedOutOnce) {
  // The log is used on its own here, with no document or sheet behind it.
  CNetChangeLog log;
  auto* kept = new CConnection;
  auto* other = new CConnection;
  auto* third = new CConnection;
  log.KeepLabels(kept);
  log.KeepLabels(other);
  log.KeepLabels(third);
  CConnection::Destroy(kept);
  CConnection::Destroy(third);
  // Points come in the order they ended, and the one still alive is not among them. The addresses
  // are only compared from here on, since the objects are gone.
  const std::vector<const CConnection*> ended = log.TakeEndedLabelPoints();
  ASSERT_EQ(ended.size(), 2u);
  EXPECT_EQ(ended[0], static_cast<const void*>(kept));
  EXPECT_EQ(ended[1], static_cast<const void*>(third));
  // Taking the list empties it.
  EXPECT_TRUE(log.TakeEndedLabelPoints().empty());
  // A point no longer kept ends unnoticed.
  log.ReleaseAllLabels();
  CConnection::Destroy(other);
  EXPECT_TRUE(log.TakeEndedLabelPoints().empty());
}

}  // namespace
}  // namespace labelindex_test
