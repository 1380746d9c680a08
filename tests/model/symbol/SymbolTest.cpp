/*
 * Checks that a symbol's part slots, its map of logical pins and the links from part pins to
 * logical pins stay in step. Building a symbol from a shape gives one free part per gate
 * repetition; placing a part makes the symbol its owner and ties its pins to the symbol's own. The
 * tests follow this through lookup, renaming, copying and a change to another shape, which may
 * move, add, drop or refuse parts. Shapes are declared before the symbols built on them, as a
 * symbol refers to its shape by pointer.
 */
#include <set>

#include "tests/support/SymbolFixture.h"

using symbol_test::GateSpec;
using symbol_test::MakeShape;
using symbol_test::PinSpec;

namespace {

// A quad gate (pins 1..3 per repetition, supply pin 14 shared) and a single
// extra gate of another kind.
std::unique_ptr<CShape> QuadAndOne() {
  GateSpec quad;
  // Slots are counted through the gates in order, so the quad takes slots 0 to 3 and the single
  // gate slot 4. Pin 14 is listed in both gates and therefore appears in all five slots.
  quad.partsPerPackage = 4;
  quad.pins = {{{"1", "4", "7", "10"}, 0, 20, 2},
               {{"2", "5", "8", "11"}, 0, 60, 2},
               {{"3", "6", "9", "12"}, 200, 40, 0},
               {{"14"}, 100, 100, 1}};
  GateSpec single;
  single.pins = {{{"13"}, 0, 50, 2}, {{"14"}, 100, 100, 1}};
  return MakeShape({quad, single});
}

// Reads the text shown on each part, so a text typed by the user appears instead of the letter. An
// empty slot gives "-".
std::vector<CString> Letters(const CSymbol& symbol) {
  std::vector<CString> letters;
  for (int k = 0; k < symbol.GetPartCount(); ++k)
    letters.push_back(symbol.GetPart(k) ? symbol.GetPart(k)->GetPartText().GetText()
                                        : CString("-"));
  return letters;
}

}  // namespace

class SymbolTest : public SymbolFixture {};

TEST_F(SymbolTest, MultiGateShapeGivesOneFreeSlotPerGateLetteredInOrder) {
  auto shape = QuadAndOne();
  CSymbol symbol(shape.get(), &m_doc);

  ASSERT_EQ(symbol.GetPartCount(), 5);
  EXPECT_EQ(Letters(symbol), (std::vector<CString>{"A", "B", "C", "D", "E"}));
  for (int k = 0; k < 5; ++k) {
    const CSymbolPart* part = symbol.GetPart(k);
    EXPECT_EQ(part->GetOwner(), nullptr) << "parts are free until placed";
    EXPECT_EQ(part->GetSubShape(), shape->GetSubShape(k < 4 ? 0 : 1));
  }
  EXPECT_FALSE(symbol.HasOwnParts());

  // Slot 3 is the quad's fourth repetition: pins 10, 11, 12 and 14.
  const CSymbolPart* fourth = symbol.GetPart(3);
  ASSERT_EQ(fourth->GetPartPinCount(), 4);
  const char* expected[] = {"10", "11", "12", "14"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(fourth->GetPartPin(i)->GetNumberText().GetText(), expected[i]);
  // Slot 4 is the other gate, repetition 0.
  EXPECT_EQ(symbol.GetPart(4)->GetPartPin(0)->GetNumberText().GetText(), "13");

  // One logical pin per number; the shared supply pin once.
  EXPECT_EQ(symbol.GetPinCount(), 14);
  for (const char* number : {"1", "7", "12", "13", "14"}) {
    const CSymbolPin* pin = symbol.FindPin(number);
    ASSERT_NE(pin, nullptr) << number;
    EXPECT_EQ(pin->GetNumber(), number);
    EXPECT_EQ(pin->GetOwner(), &symbol);
  }
  // A set drops duplicates, so it reaches 14 entries only if no two pins have the same serial.
  std::set<int> serials;
  POSITION pos = symbol.GetPinMap().GetStartPosition();
  while (pos != nullptr) {
    CString key;
    CObject* pin = nullptr;
    // The call moves the position on to the next pair and sets it to null after the last, which
    // ends the loop.
    symbol.GetPinMap().GetNextAssoc(pos, key, pin);
    serials.insert(static_cast<CSymbolPin*>(pin)->GetPinSerial());
  }
  EXPECT_EQ(serials.size(), 14u) << "every logical pin has its own serial";
  EXPECT_TRUE(symbol.IsInNetlist());
}

TEST_F(SymbolTest, PlacingPartsLinksTheirPinsToTheSymbolsPins) {
  auto shape = QuadAndOne();
  CSymbol symbol(shape.get(), &m_doc);
  // A free part holds private copies of its logical pins.
  EXPECT_NE(symbol.GetPart(0)->GetPartPin(3)->GetSymbolPin(), symbol.FindPin("14"));

  PlaceAll(symbol);
  EXPECT_TRUE(symbol.HasOwnParts());
  CSymbolPin* supply = symbol.FindPin("14");
  // Four quad repetitions and the single gate each add one part pin to the same logical pin.
  EXPECT_EQ(supply->GetPartPinCount(), 5) << "pin 14 appears in every gate";
  for (int k = 0; k < 5; ++k) {
    const CSymbolPart* part = symbol.GetPart(k);
    // Each part pin must point to the very pin that the symbol finds under the number shown, not
    // to an equal copy.
    for (int i = 0; i < part->GetPartPinCount(); ++i) {
      const CSymbolPartPin* pin = part->GetPartPin(i);
      EXPECT_EQ(pin->GetSymbolPin(), symbol.FindPin(pin->GetNumberText().GetText()));
    }
  }
}

TEST_F(SymbolTest, UnnamedPinsAreKeyedQsThenQsNumbered) {
  CSymbol symbol;
  CSymbolPin unnamed;
  // The argument is only a pattern: the symbol adds a pin of its own. As the pattern has no number
  // to look up, the same one gives three different pins.
  const CSymbolPin* first = symbol.FindOrAddPin(unnamed);
  const CSymbolPin* second = symbol.FindOrAddPin(unnamed);
  const CSymbolPin* third = symbol.FindOrAddPin(unnamed);
  EXPECT_EQ(first->GetNumber(), "QS");
  EXPECT_EQ(second->GetNumber(), "QS_1");
  EXPECT_EQ(third->GetNumber(), "QS_2");
  EXPECT_EQ(symbol.FindPin("QS_1"), second);
  EXPECT_NE(first->GetPinSerial(), second->GetPinSerial());

  // A pin of an existing number is found, not added.
  CSymbolPin named;
  CVlText number;
  number.SetText("QS_1");
  // The pattern belongs to no symbol, so null is passed and no pin map is involved.
  named.SetNumberText(number, nullptr);
  EXPECT_EQ(symbol.FindOrAddPin(named), second);
  EXPECT_EQ(symbol.GetPinCount(), 3);
}

TEST_F(SymbolTest, PinLookupIgnoresCaseAsKeysAreHeldUpperCased) {
  CSymbol symbol;
  CSymbolPin pattern;
  CVlText number;
  number.SetText("a1");
  pattern.SetNumberText(number, nullptr);
  CSymbolPin* pin = symbol.FindOrAddPin(pattern);
  EXPECT_EQ(pin->GetNumber(), "a1") << "the number stays as typed";
  EXPECT_EQ(symbol.FindPin("a1"), pin);
  EXPECT_EQ(symbol.FindPin("A1"), pin);

  // Renaming moves the map entry: the new key is held as "B2", and the old one is gone in either
  // case.
  EXPECT_TRUE(symbol.RenamePin("a1", "b2"));
  EXPECT_EQ(symbol.FindPin("B2"), pin);
  EXPECT_EQ(symbol.FindPin("a1"), nullptr);
}

TEST_F(SymbolTest, RenameRefusesMissingOldOrTakenNewNumber) {
  CSymbol symbol;
  for (const char* n : {"1", "2"}) {
    CSymbolPin pattern;
    CVlText number;
    number.SetText(n);
    pattern.SetNumberText(number, nullptr);
    symbol.FindOrAddPin(pattern);
  }
  CSymbolPin* one = symbol.FindPin("1");
  // There is no pin 9 to rename, and in the next call number 2 already belongs to another pin.
  // Accepting that one would leave two pins under one key.
  EXPECT_FALSE(symbol.RenamePin("9", "3"));
  EXPECT_FALSE(symbol.RenamePin("1", "2"));
  EXPECT_EQ(symbol.FindPin("1"), one);

  // Through the pin: refused, the number stays.
  CVlText two;
  two.SetText("2");
  // Given the symbol, the pin must agree its new number with the map. Number 2 is taken, so the
  // text stays "1"; 5 is free, so both the key and the text change.
  EXPECT_FALSE(one->SetNumberText(two, &symbol));
  EXPECT_EQ(one->GetNumber(), "1");
  CVlText five;
  five.SetText("5");
  EXPECT_TRUE(one->SetNumberText(five, &symbol));
  EXPECT_EQ(symbol.FindPin("5"), one);
  EXPECT_EQ(one->GetNumber(), "5");
}

TEST_F(SymbolTest, InternallyConnectedPinsShareTheirNonZeroId) {
  GateSpec gate;
  // The last value of each pin is its internal connection id: pins 1 and 2 share 3, pins 3 and 4
  // have 0, and pin 5 is alone with 7.
  gate.pins = {{{"1"}, 0, 10, 2, 3},
               {{"2"}, 0, 20, 2, 3},
               {{"3"}, 0, 30, 2, 0},
               {{"4"}, 0, 40, 2, 0},
               {{"5"}, 0, 50, 2, 7}};
  auto shape = MakeShape({gate});
  CSymbol symbol(shape.get(), &m_doc);

  CObArray pins;
  // The count includes the pin asked about, so pins 1 and 2 give 2 and a pin without a partner
  // gives 1.
  EXPECT_EQ(symbol.GetInternallyConnectedPins(symbol.FindPin("1"), pins), 2);
  EXPECT_TRUE(ElementInArray(symbol.FindPin("2"), pins));
  // Id 0 connects nothing, even to other pins of id 0.
  EXPECT_EQ(symbol.GetInternallyConnectedPins(symbol.FindPin("3"), pins), 1);
  EXPECT_EQ(symbol.GetInternallyConnectedPins(symbol.FindPin("5"), pins), 1);
}

TEST_F(SymbolTest, PartByLetterUpperCasesAndSkipsLeadingBlanks) {
  auto shape = QuadAndOne();
  CSymbol symbol(shape.get(), &m_doc);
  EXPECT_EQ(symbol.GetPartByLetter(" b"), symbol.GetPart(1));
  EXPECT_EQ(symbol.GetPartByLetter("E"), symbol.GetPart(4));
  // An empty letter finds nothing, and neither does F, since the five gates end at E.
  EXPECT_EQ(symbol.GetPartByLetter(""), nullptr);
  EXPECT_EQ(symbol.GetPartByLetter("F"), nullptr);
}

TEST_F(SymbolTest, EmptyPartTemplateBecomesTheLetterPlaceholder) {
  GateSpec gate;
  gate.partsPerPackage = 2;
  gate.nameTemplate = "";
  gate.pins = {{{"1", "2"}, 0, 10, 2}};
  auto shape = MakeShape({gate});
  // A reference into the shape and not a copy: building the symbol changes the template in the
  // shape itself. The old y is saved first because the placeholder is moved by 100.
  const CVlText& templ = shape->GetSubShape(0)->GetNameText();
  const int y = templ.GetY();
  CSymbol symbol(shape.get(), &m_doc);
  EXPECT_EQ(templ.GetText(), "$");
  EXPECT_EQ(templ.GetY(), y + 100);
  EXPECT_EQ(templ.GetColor(), 0x0000FFFFu);
  // The placeholder stays in the shape only; each part shows its own letter in its place.
  EXPECT_EQ(Letters(symbol), (std::vector<CString>{"A", "B"}));
}

TEST_F(SymbolTest, FullNameAndRefdesMacroNameTheGateOnlyForSeveralSlots) {
  auto quad = QuadAndOne();
  CSymbol multi(quad.get(), &m_doc);
  CVlText ref;
  ref.SetText("U7");
  multi.SetRefdes(ref, nullptr, FALSE);
  // The parts are placed first, since a part gets the refdes through the symbol that owns it.
  PlaceAll(multi);
  // With five slots the letter is needed to tell the gates apart. The single-slot symbol below
  // gives "R3" alone, and the macro follows the same rule as the full name.
  EXPECT_EQ(multi.GetPart(0)->GetFullName(), "U7.A");
  EXPECT_EQ(multi.GetPart(1)->ExpandText("\\@QS_REFDES\\@"), "U7.B");

  GateSpec gate;
  gate.pins = {{{"1"}, 0, 10, 2}};
  auto single = MakeShape({gate});
  CSymbol one(single.get(), &m_doc);
  ref.SetText("R3");
  one.SetRefdes(ref, nullptr, FALSE);
  PlaceAll(one);
  EXPECT_EQ(one.GetPart(0)->GetFullName(), "R3");
  EXPECT_EQ(one.GetPart(0)->ExpandText("[\\@QS_REFDES\\@]"), "[R3]");
}

TEST_F(SymbolTest, CopyMakesIndependentPinsAndVariants) {
  auto shape = QuadAndOne();
  // Kept on the heap so that it can be destroyed before the copy, which a local object declared
  // earlier could not be.
  auto source = std::make_unique<CSymbol>(shape.get(), &m_doc);
  CSymbol copy;
  copy.CopyFrom(*source, TRUE);
  EXPECT_EQ(copy.GetPartCount(), 5);
  EXPECT_EQ(copy.GetPinCount(), 14);
  EXPECT_EQ(copy.GetVariantCount(), 1);
  EXPECT_NE(copy.FindPin("14"), source->FindPin("14"));
  EXPECT_EQ(copy.FindPin("14")->GetOwner(), &copy);
  EXPECT_TRUE(copy.IsEqual(*source));
  // Copied parts keep their source's owner until attached; attaching them
  // links them to the copy.
  PlaceAll(copy);
  // Once the source is gone, the copy must still find its pin 14 with all five part pins on it. A
  // link left to the source would show here.
  source.reset();
  EXPECT_EQ(copy.FindPin("14")->GetPartPinCount(), 5);
}

// --- Shape change ---

namespace {

// Slots run through the sub-shapes in order: counts {2, 1} make slots 0 and 1 of the first and
// slot 2 of the second. Entries of placedAfter match those of placed by index. A refused case
// leaves both result lists empty, as they are not read.
struct ShapeChangeCase {
  const char* name;
  std::vector<int> oldCounts;  // parts per package per sub-shape
  std::vector<int> newCounts;
  std::vector<int> placed;  // slots placed before the change
  bool accepted;
  std::vector<const char*> letters;  // after the change ("-" for none)
  std::vector<int> placedAfter;      // where the placed parts end up
};

std::unique_ptr<CShape> CountedShape(const std::vector<int>& counts) {
  std::vector<GateSpec> gates;
  for (size_t i = 0; i < counts.size(); ++i) {
    GateSpec gate;
    gate.partsPerPackage = counts[i];
    PinSpec pin;
    for (int r = 0; r < counts[i]; ++r) {
      static const char* numbers[] = {"1", "2", "3", "4", "5", "6"};
      // Sub-shape i starts 3 * i places into the list, so the first begins at "1" and the second
      // at "4". The numbers stay distinct only while a sub-shape that has another after it repeats
      // at most three times; the modulo just keeps the index within the six entries.
      pin.numbers.push_back(numbers[(i * 3 + static_cast<size_t>(r)) % 6]);
    }
    pin.x = 0;
    pin.y = 10;
    pin.orientation = 2;
    // Pin V has one number for all repetitions and is the same in each sub-shape, so every gate
    // shares it.
    gate.pins = {pin, {{"V"}, 100, 100, 1}};
    gates.push_back(gate);
  }
  return MakeShape(gates);
}

// In the last case the part is placed in slot 1, repetition 0 of the second sub-shape. The first
// sub-shape grows from one repetition to two, so that gate now belongs in slot 2 and its letter
// goes from B to C. A refusal comes when a placed part has no counterpart, such as repetition 3 in
// a shape with only two.
const ShapeChangeCase kShapeChanges[] = {
    {"same layout keeps everything", {4}, {4}, {0, 2}, true, {"A", "B", "C", "D"}, {0, 2}},
    {"grown gate adds lettered slots", {2}, {4}, {1}, true, {"A", "B", "C", "D"}, {1}},
    {"shrunk gate drops free slots", {4}, {2}, {0, 1}, true, {"A", "B"}, {0, 1}},
    {"placed repetition beyond the new count refuses", {4}, {2}, {3}, false, {}, {}},
    {"placed gate of a dropped sub-shape refuses", {1, 1}, {1}, {1}, false, {}, {}},
    {"free gate of a dropped sub-shape goes", {1, 1}, {1}, {0}, true, {"A"}, {0}},
    {"new sub-shape appends slots", {2}, {2, 1}, {0}, true, {"A", "B", "C"}, {0}},
    {"earlier run grows: later placed part moves and is relettered",
     {1, 1},
     {2, 1},
     {1},
     true,
     {"A", "B", "C"},
     {2}},
};

class ShapeChangeTest : public SymbolFixture,
                        public ::testing::WithParamInterface<ShapeChangeCase> {};

}  // namespace

TEST_P(ShapeChangeTest, GatesAndPinsStayConsistent) {
  const ShapeChangeCase& c = GetParam();
  auto oldShape = CountedShape(c.oldCounts);
  auto newShape = CountedShape(c.newCounts);
  CSymbol symbol(oldShape.get(), &m_doc);
  std::vector<CSymbolPart*> placed;
  for (int slot : c.placed) {
    // Putting a part back into its own slot makes the symbol its owner, which is what counts as
    // placed; the other parts stay free. The pointers are kept to check later that the same
    // objects survived and were not rebuilt.
    symbol.SetPart(slot, symbol.GetPart(slot));
    placed.push_back(symbol.GetPart(slot));
  }
  const std::vector<CString> lettersBefore = Letters(symbol);

  ASSERT_EQ(symbol.ChangeShape(newShape.get(), &m_doc), c.accepted ? TRUE : FALSE);
  if (!c.accepted) {
    EXPECT_EQ(symbol.GetShape(), oldShape.get());
    EXPECT_EQ(Letters(symbol), lettersBefore) << "a refusal changes nothing";
    // What follows describes the new shape, which a refusing symbol has not taken on.
    return;
  }
  EXPECT_EQ(symbol.GetShape(), newShape.get());
  std::vector<CString> letters(c.letters.begin(), c.letters.end());
  EXPECT_EQ(Letters(symbol), letters);
  for (size_t i = 0; i < placed.size(); ++i)
    EXPECT_EQ(symbol.GetPart(c.placedAfter[i]), placed[i]) << "placed part " << i;

  // Every slot k maps to (sub-shape, repetition) of the new shape, and the
  // part there draws that sub-shape with the pins of that repetition.
  for (int k = 0; k < symbol.GetPartCount(); ++k) {
    int sub = 0, rep = 0;
    ASSERT_TRUE(newShape->FindPartSlot(k, sub, rep));
    const CSymbolPart* part = symbol.GetPart(k);
    ASSERT_NE(part, nullptr) << k;
    EXPECT_EQ(part->GetSubShape(), newShape->GetSubShape(sub)) << k;
    const CSubShape* target = newShape->GetSubShape(sub);
    ASSERT_EQ(part->GetPartPinCount(), target->GetPinCount()) << k;
    for (int p = 0; p < target->GetPinCount(); ++p) {
      const CSymbolPartPin* pin = part->GetPartPin(p);
      EXPECT_EQ(pin->GetShapePin(), target->GetPin(p));
      // The number is read for this repetition, so a part that kept its old pin numbers after
      // moving to another slot fails here.
      EXPECT_EQ(pin->GetNumberText().GetText(), target->GetPin(p)->GetNumberText(rep)->GetText());
      // Only placed parts are tied to the symbol's pins; a free part holds private copies, which
      // would not compare equal.
      if (part->GetOwner() == &symbol)
        EXPECT_EQ(pin->GetSymbolPin(), symbol.FindPin(pin->GetNumberText().GetText()));
    }
    // Slots added by the change need their per-variant data too, one entry for each variant of the
    // symbol.
    EXPECT_EQ(part->GetPartVariantCount(), symbol.GetVariantCount()) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShapeChangeTest, ::testing::ValuesIn(kShapeChanges),
                         [](const auto& info) {
                           // Same clean-up as for any GoogleTest case name: blanks and punctuation
                           // become underscores.
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST_F(SymbolTest, UserTypedGateTextSurvivesAShapeChange) {
  auto oldShape = CountedShape({2});
  auto newShape = CountedShape({3});
  CSymbol symbol(oldShape.get(), &m_doc);
  PlaceAll(symbol);
  // This text is no longer the letter B that the slot was given, so relettering must leave it
  // alone. Slot 0 keeps A, and the added third slot gets C by its position.
  symbol.GetPart(1)->GetPartText().SetText("CLK");
  ASSERT_TRUE(symbol.ChangeShape(newShape.get(), &m_doc));
  EXPECT_EQ(Letters(symbol), (std::vector<CString>{"A", "CLK", "C"}));
}
