/*
 * Checks how part pins in different gates share a logical pin, how their attribute edits reach
 * each other, how connection points follow a pin, and which holder deletes a logical pin. The
 * fixture places a two-gate symbol whose gates both carry pin 14, so an edit through one part pin
 * can be observed on the other. Calls qualified with CSchemaAttributePart go round the overrides
 * and touch one pin's own list without mirroring. The lifetime tests use bare pins, and some of
 * their failures show only as a leak report.
 */
#include "tests/support/SymbolFixture.h"
#include "model/VlAttributeList.h"
#include "sheet/Connection.h"
#include "sheet/LabelInfo.h"
#include "sheet/Net.h"
#include "sheet/NetNumberList.h"

using symbol_test::GateSpec;
using symbol_test::MakeAttribute;
using symbol_test::MakeShape;

namespace {

// Two gates that share supply pin "14", each with its own pin.
std::unique_ptr<CShape> DualWithSupply() {
  GateSpec dual;
  dual.partsPerPackage = 2;
  // A pin lists one number per repetition, so gate A gets 1 and gate B gets 2. The supply pin
  // lists a single number, which both gates use.
  dual.pins = {{{"1", "2"}, 0, 20, 2}, {{"14"}, 100, 100, 1}};
  return MakeShape({dual});
}

// Copies out the attribute texts in order. The qualified calls skip virtual dispatch, so the
// result is what this object holds itself and not what an override would gather.
std::vector<CString> Values(const CSchemaAttributePart& object) {
  std::vector<CString> values;
  for (int i = 0; i < object.CSchemaAttributePart::GetAttributeCount(); ++i)
    values.push_back(object.CSchemaAttributePart::GetAttribute(i)->GetText());
  return values;
}

}  // namespace

class PinTest : public SymbolFixture {
 protected:
  // Placing comes before the lookups because it links the part pins to the symbol's logical pins;
  // until then each gate would hold private copies. Gate B is moved 1000 units to the right so
  // that a mirrored position differs from the original and a missing conversion shows.
  void SetUp() override {
    SymbolFixture::SetUp();
    m_shape = DualWithSupply();
    m_symbol = std::make_unique<CSymbol>(m_shape.get(), &m_doc);
    PlaceAll(*m_symbol);
    m_symbol->GetPart(1)->TransformObject(CPoint(0, 0), CPoint(1000, 0), 0);
    m_a = m_symbol->GetPart(0)->FindPartPinByNumber("14");
    m_b = m_symbol->GetPart(1)->FindPartPinByNumber("14");
  }
  void TearDown() override {
    // Texts hold uses of the document's fonts: they go before it.
    m_symbol.reset();
    // The symbol was built on a raw pointer to this shape, so the shape goes after it.
    m_shape.reset();
    SymbolFixture::TearDown();
  }

  std::unique_ptr<CShape> m_shape;
  std::unique_ptr<CSymbol> m_symbol;
  // Borrowed from the gates of m_symbol: pin 14 of gate A and of gate B. Both dangle once the
  // symbol is reset.
  CSymbolPartPin* m_a = nullptr;
  CSymbolPartPin* m_b = nullptr;
};

TEST_F(PinTest, AttributeEditsOnOnePartPinAreMirroredToTheOthers) {
  ASSERT_EQ(m_a->GetSymbolPin(), m_b->GetSymbolPin());
  const CVlAttribute label = MakeAttribute("QS_NETNAME", "vcc", 10, 120);
  m_a->AddAttribute(&label);
  ASSERT_EQ(m_b->GetAttributeCount(), 1);
  const CVlText* mirrored = m_b->GetAttribute(0);
  // The net name was given as "vcc" and arrives in upper case, while the NOTE value "x" further
  // down keeps its case.
  EXPECT_EQ(mirrored->GetText(), "VCC");
  // Moved from gate A's placement into gate B's, 1000 units to the right.
  EXPECT_EQ(mirrored->GetX(), 1010);
  EXPECT_EQ(mirrored->GetY(), 120);
  EXPECT_EQ(m_a->GetAttributeCount(), 1) << "the mirror does not come back";

  // The logical pin aggregates both.
  const CSymbolPin* logical = m_a->GetSymbolPin();
  // The index runs through gate A's attributes and then gate B's: 0 is the original, 1 its mirror,
  // and 2 is past the end and gives null.
  EXPECT_EQ(logical->GetAttributeCount(), 2);
  EXPECT_EQ(logical->GetAttribute(1), mirrored);
  EXPECT_EQ(logical->GetAttribute(2), nullptr);
  EXPECT_EQ(logical->FindAttributeByType(QS_NETNAME), m_a->GetAttribute(0));

  // The note is added through B and so reaches A as well. Removing B's entry 0, the net name, also
  // removes A's, which leaves only "x" on A.
  const CVlAttribute extra = MakeAttribute("NOTE", "x");
  m_b->AddAttribute(&extra);
  m_b->RemoveAttributeAt(0);
  EXPECT_EQ(Values(*m_a), (std::vector<CString>{"x"}));
  // The name is matched without regard to case, so "note" finds NOTE, and removal by name is
  // mirrored.
  m_a->RemoveAttributes("note");
  EXPECT_EQ(m_b->GetAttributeCount(), 0);
  // Taking out a given element is not mirrored.
  m_a->AddAttribute(&extra);
  m_a->RemoveAttribute(m_a->GetAttribute(0));
  EXPECT_EQ(m_a->GetAttributeCount(), 0);
  EXPECT_EQ(m_b->GetAttributeCount(), 1);
}

TEST_F(PinTest, CopyingAttributesToSiblingsReplacesTheirsWithoutMirroring) {
  {
    // Fill both pins differently, with the mirroring out of the way.
    const CVlAttribute a = MakeAttribute("A", "a");
    const CVlAttribute b = MakeAttribute("B", "b");
    m_a->CSchemaAttributePart::AddAttribute(&a);
    m_a->CSchemaAttributePart::AddAttribute(&b);
    // B gets three entries against A's two, so copying must also shorten the target list, not just
    // overwrite its entries.
    for (const char* value : {"x", "y", "z"}) {
      const CVlAttribute other = MakeAttribute(value, value);
      m_b->CSchemaAttributePart::AddAttribute(&other);
    }
  }
  // The argument is the pin to copy from: it keeps its list, and the other part pins of the
  // logical pin take it over.
  m_a->GetSymbolPin()->CopyAttributesToPartPins(m_a);
  EXPECT_EQ(Values(*m_a), (std::vector<CString>{"a", "b"}));
  EXPECT_EQ(Values(*m_b), (std::vector<CString>{"a", "b"}));
  // The guards are released: a later edit mirrors again.
  const CVlAttribute c = MakeAttribute("C", "c");
  m_b->AddAttribute(&c);
  EXPECT_EQ(m_a->GetAttributeCount(), 3);
}

TEST_F(PinTest, AppliedAttributePageIsMirroredAndDropsEmptiedEntries) {
  const CVlAttribute keep = MakeAttribute("KEEP", "k");
  const CVlAttribute drop = MakeAttribute("DROP", "d");
  m_a->AddAttribute(&keep);
  m_a->AddAttribute(&drop);
  // The page has to be opened before GetAttributePage returns anything, and it lists one entry per
  // attribute.
  m_a->AddPropertyPages(nullptr, nullptr, 0, 0);
  CVlAttributeList* page = m_a->GetAttributePage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetCount(), 2);
  // An entry left without text is dropped when the page is applied. Of KEEP and DROP only the
  // first remains, with its new text, and the result is mirrored to gate B.
  page->GetAttributeAt(1)->SetText("");
  page->GetAttributeAt(0)->SetText("KEPT");
  EXPECT_TRUE(m_a->ApplyPropertyPages());
  EXPECT_EQ(Values(*m_a), (std::vector<CString>{"KEPT"}));
  EXPECT_EQ(Values(*m_b), (std::vector<CString>{"KEPT"}));
  m_a->ClosePropertyPages();
}

TEST_F(PinTest, PinNumberMacroAppendsTheNumberToTheOwnAttribute) {
  EXPECT_EQ(m_a->ExpandText("Pin \\@QS_PINNUM\\@ end"), "Pin 14 end");
  // An own QS_PINNUM attribute does not replace the number but goes in front of it: "X" and "14"
  // expand to "X14". Without one, the macro gives the number alone.
  const CVlAttribute own = MakeAttribute("QS_PINNUM", "X");
  m_a->CSchemaAttributePart::AddAttribute(&own);
  EXPECT_EQ(m_a->ExpandText("Pin \\@QS_PINNUM\\@ end"), "Pin X14 end");
}

TEST_F(PinTest, VisibleOnlyForTheStoredValueOneAndThePointFollows) {
  CConnection* point = new CConnection;
  m_a->AddConnection(point);
  m_doc.AddConnection(point);
  // The values 2 and -1 are non-zero yet count as hidden, so the stored value must be compared
  // with 1 and not tested for truth.
  for (int value : {0, 2, -1}) {
    m_a->SetVisible(value);
    EXPECT_FALSE(m_a->IsVisible()) << value;
    EXPECT_FALSE(point->IsActive()) << value;
  }
  m_a->SetVisible(1);
  EXPECT_TRUE(point->IsActive());
  EXPECT_TRUE(m_a->GetSymbolPin()->IsVisible());
  // Leaving the point empties it: the document deletes it.
  m_a->DisconnectAt(0, nullptr);
  EXPECT_TRUE(m_doc.GetNewConnections().empty());
}

TEST_F(PinTest, NetNameAttributesOfAConnectedPinBecomeLabelEntries) {
  CObArray labels;
  const CVlAttribute net = MakeAttribute("QS_NETNAME", "CLK");
  const CVlAttribute note = MakeAttribute("NOTE", "x");
  m_a->CSchemaAttributePart::AddAttribute(&net);
  m_a->CSchemaAttributePart::AddAttribute(&note);
  EXPECT_TRUE(m_a->HasLabelAttribute());
  EXPECT_FALSE(m_a->GetLabelInfos(labels)) << "no entries without a connection point";

  CConnection* point = new CConnection;
  m_a->AddConnection(point);
  m_doc.AddConnection(point);
  ASSERT_TRUE(m_a->GetLabelInfos(labels));
  // The pin has two attributes, but only the net name makes an entry; NOTE is passed over.
  ASSERT_EQ(labels.GetSize(), 1);
  // The array holds plain pointers and does not free its elements, so the entry is deleted here.
  // Its label is the pin's own attribute and not a copy.
  auto* entry = static_cast<CLabelInfo*>(labels[0]);
  EXPECT_EQ(entry->GetLabel(), m_a->FindAttribute("QS_NETNAME"));
  delete entry;
}

// --- Lifetime of a logical pin held by its symbol and its part pins ---

TEST(PinLifetime, LastHolderToLetGoDeletesThePin) {
  // The pin lives as long as it has an owner or at least one part pin. Both orders of letting go
  // are tried, and whichever holder is last must delete it.
  auto* pin = new CSymbolPin;
  auto first = std::make_unique<CSymbolPartPin>();
  auto second = std::make_unique<CSymbolPartPin>();
  first->SetSymbolPin(pin);
  second->SetSymbolPin(pin);
  CSymbol owner;
  pin->SetOwner(&owner);
  first.reset();
  second.reset();
  EXPECT_EQ(pin->GetPartPinCount(), 0) << "an owned pin outlives its part pins";
  // FALSE reports that the pin has deleted itself, so the pointer must not be used after this
  // call. In the second half TRUE means that a part pin still holds it.
  EXPECT_FALSE(pin->SetOwner(nullptr)) << "and goes with its owner";

  // The other way round: the owner lets go first.
  auto* shared = new CSymbolPin;
  auto holder = std::make_unique<CSymbolPartPin>();
  holder->SetSymbolPin(shared);
  shared->SetOwner(&owner);
  EXPECT_TRUE(shared->SetOwner(nullptr));
  EXPECT_EQ(holder->GetSymbolPin(), shared);
  holder.reset();  // LeakSanitizer checks that the pin went with it
}

TEST(PinLifetime, ReplacingWithTheSamePinKeepsIt) {
  auto* pin = new CSymbolPin;
  // This part pin is the only holder: the count is 1 and there is no owner. Releasing the old pin
  // before taking hold of the new one would bring the count to 0 and delete the very pin being
  // set.
  CSymbolPartPin partPin;
  partPin.SetSymbolPin(pin);
  partPin.ReplaceLibraryPin(pin);  // would free the pin it keeps
  ASSERT_EQ(partPin.GetSymbolPin(), pin);
  EXPECT_EQ(pin->GetPartPinCount(), 1);
}

TEST(PinLifetime, SettingAnotherPinLeavesTheOldOne) {
  CSymbol owner;
  auto* old = new CSymbolPin;
  // The owner keeps both pins alive when their count falls to 0, so the counts can still be read
  // after the switch.
  old->SetOwner(&owner);
  auto* next = new CSymbolPin;
  next->SetOwner(&owner);
  CSymbolPartPin partPin;
  partPin.SetSymbolPin(old);
  partPin.SetSymbolPin(next);
  EXPECT_EQ(old->GetPartPinCount(), 0);
  EXPECT_EQ(next->GetPartPinCount(), 1);
  // With the part pin off, the owner is the last holder, and clearing it deletes each pin.
  partPin.SetSymbolPin(nullptr);
  old->SetOwner(nullptr);
  next->SetOwner(nullptr);
}

TEST(PinLifetime, PrivateCopiesMadeWhileLinkingAreReleased) {
  // A part pin copied from another takes a private logical pin, which goes
  // with it; LeakSanitizer reports any copy left behind.
  CSymbolPartPin source;
  auto* pin = new CSymbolPin;
  source.SetSymbolPin(pin);
  // Each copy is destroyed at the end of its pass, and its private pin must go with it. The
  // source's pin is never shared, so its count is still 1 after three passes.
  for (int i = 0; i < 3; ++i) {
    CSymbolPartPin copy;
    copy.CopyFrom(source, FALSE);
    ASSERT_NE(copy.GetSymbolPin(), nullptr);
    EXPECT_NE(copy.GetSymbolPin(), pin);
    EXPECT_EQ(copy.GetSymbolPin()->GetOwner(), nullptr);
  }
  EXPECT_EQ(pin->GetPartPinCount(), 1);
}

TEST(PinAggregate, WithoutPartPinsThePinHasNothing) {
  CSymbolPin pin;
  EXPECT_EQ(pin.GetAttributeCount(), 0);
  EXPECT_EQ(pin.GetAttribute(0), nullptr);
  EXPECT_EQ(pin.FindAttribute("QS_NETNAME"), nullptr);
  EXPECT_FALSE(pin.IsVisible());
  EXPECT_FALSE(pin.IsBus());
  const CVlAttribute label = MakeAttribute("X", "y");
  // A logical pin stores no attributes itself but hands them to its part pins. With none there is
  // nowhere to put the label, so the call returns null and the pin's own list stays empty.
  EXPECT_EQ(pin.AddAttribute(&label), nullptr);
  EXPECT_EQ(pin.CSchemaAttributePart::GetAttributeCount(), 0);
}

// --- Leaving a connection point ---

namespace {

// A wire-like object on points: type 2 and its two line ends.
class FakeWire : public CSchemaAttributePart, public CConnectionLine {
 public:
  FakeWire(CPoint from, CPoint to) : m_from(from), m_to(to) {}
  BYTE GetType() const override { return QS_TYPE_WIRE; }
  BOOL IsLineEnd(int x, int y) const override {
    return (m_from.x == x && m_from.y == y) || (m_to.x == x && m_to.y == y);
  }
  // Counts the call and takes the wire off the point, so that the point keeps no pointer to an
  // object that lives on the test's stack.
  void Disconnect(CConnection* point, CNetNumberList*) override {
    ++m_disconnects;
    point->DropObject(this);
  }
  int m_disconnects = 0;

 private:
  CPoint m_from, m_to;
};

// The wire runs from (0, 0) to (100, 0), so a point at (50, 0) is in its middle and one at (100,
// 0) is at its end. The last field is how often the wire must be told to leave.
struct LeaveCase {
  const char* name;
  CPoint at;
  int routeUses;
  int wireDisconnects;
};

const LeaveCase kLeaveCases[] = {
    {"middle of a wire: the wire leaves too", {50, 0}, 0, 1},
    {"end of a wire: the wire stays", {100, 0}, 0, 0},
    {"middle but held by a route: the wire stays", {50, 0}, 1, 0},
};

class LeavePointTest : public SymbolFixture, public ::testing::WithParamInterface<LeaveCase> {};

}  // namespace

TEST_P(LeavePointTest, WireKeepsNoTeePointInItsMiddle) {
  const LeaveCase& c = GetParam();
  FakeWire wire(CPoint(0, 0), CPoint(100, 0));
  CSymbolPartPin pin;
  CConnection* point = new CConnection;
  point->SetPosition(c.at.x, c.at.y);
  for (int i = 0; i < c.routeUses; ++i) point->AddRouteUse();
  point->AddObject(&wire);
  pin.AddConnection(point);
  // The number only serves to recognise the net in the list of dirty nets afterwards.
  CNet net;
  net.SetNumber(42);
  point->SetNet(&net);
  CNetNumberList dirty;

  pin.DisconnectAt(0, &dirty);
  EXPECT_EQ(pin.GetConnectionPoint(), nullptr);
  EXPECT_TRUE(dirty.Contains(42)) << "the point's net is marked dirty";
  EXPECT_EQ(wire.m_disconnects, c.wireDisconnects);
  EXPECT_FALSE(point->HasObject(&pin));
  // The net is a local object and the route uses were added by hand, so both are taken off before
  // the point goes. The point was not given to the document, which is why it outlives DisconnectAt
  // and is destroyed here.
  point->SetNet(nullptr);
  for (int i = 0; i < c.routeUses; ++i) point->ReleaseRouteUse();
  CConnection::Destroy(point);
}

INSTANTIATE_TEST_SUITE_P(Cases, LeavePointTest, ::testing::ValuesIn(kLeaveCases),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so every other character becomes an underscore: "wire: the"
                           // turns into "wire__the". The names must still differ after that.
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST_F(SymbolFixture, PointBeingDestroyedIsNotDeletedAgain) {
  // Destroying a point tells its objects; the pin must not ask the
  // document to delete the point a second time.
  auto pin = std::make_unique<CSymbolPartPin>();
  CConnection* point = new CConnection;
  pin->AddConnection(point);
  // The document takes over the point here and destroys it in RemoveConnection, so the test
  // deletes nothing itself. A second delete would surface as a crash or a sanitizer report.
  m_doc.AddConnection(point);
  m_doc.RemoveConnection(point, TRUE);
  EXPECT_EQ(pin->GetConnectionPoint(), nullptr);
}
