/*
 * Checks a CShape and its CSubShapes: defaults, slot and pin lookup, deep copying, comparison and
 * the archive format. Apart from the first test, each starts from the shape MakeGateShape builds,
 * and expects its literal names, pin numbers and counts. Where table rows modify something, each
 * row works on a fresh copy, so one change can't leak into the next. Archive tests go through
 * memory with Store and Load, either as a whole object with its class record in front or by
 * calling Serialize directly, which writes no such record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "ShapeFixture.h"
#include "ShapeTestSupport.h"
#include "app/services/HeadlessShell.h"
#include "model/Shape.h"
#include "model/SubShape.h"
#include "model/VlAttribute.h"
#include "model/VlLine.h"
#include "model/VlText.h"
#include "platform/ui/Document.h"
#include "platform/qsgen/StatusBar.h"

using shape_test::Bytes;
using shape_test::Load;
using shape_test::MakeGateShape;
using shape_test::Store;

namespace {

// WriteObject puts the class record in front of the data, so ReadObject can create the object
// itself. The class passed to ReadObject is what justifies the static_cast. The caller owns the
// result.
std::unique_ptr<CShape> RoundTrip(const CShape& shape) {
  const Bytes bytes = Store([&](CArchive& ar) { ar.WriteObject(&shape); });
  std::unique_ptr<CShape> loaded;
  Load(bytes, [&](CArchive& ar) {
    loaded.reset(static_cast<CShape*>(ar.ReadObject(RUNTIME_CLASS(CShape))));
  });
  return loaded;
}

TEST(Shape, NewShapeHasOneSubShapeAndTheDefaultAttributes) {
  const CShape shape;
  EXPECT_EQ(shape.GetSubShapeCount(), 1);
  EXPECT_TRUE(shape.GetShowInNetlist());
  EXPECT_EQ(shape.GetNameText().GetTextType(), QS_TEXT_NAME);
  EXPECT_EQ(shape.GetNameText().GetDisplayMode(), 0);
  // An ASSERT, because the loop below indexes attributes 0 to 2 without checking the count again.
  ASSERT_EQ(shape.GetAttributeCount(), 3);
  struct Expected {
    const char* keyword;
    SHORT kind;
  };
  // Row i is compared with attribute i, so the order in which a new shape creates its defaults is
  // part of the check.
  const Expected expected[] = {
      {"QS_DEVICE", QS_DEVICE}, {"QS_PKGTYPE", QS_PKGTYPE}, {"QS_VALUE", QS_VALUE}};
  for (int i = 0; i < 3; ++i) {
    const auto* attribute = dynamic_cast<const CVlAttribute*>(shape.GetAttribute(i));
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->GetKeyword(), expected[i].keyword);
    EXPECT_EQ(attribute->GetTextType(), expected[i].kind);
    EXPECT_EQ(attribute->GetText(), "-");
    EXPECT_EQ(attribute->GetDisplayMode(), 0);
    EXPECT_EQ(attribute->GetOwner(), &shape);
  }

  const CSubShape& gate = *shape.GetSubShape(0);
  EXPECT_EQ(gate.GetPartsPerPackage(), 1);
  EXPECT_TRUE(gate.GetExternalSwap());
  // A new sub-shape's outline is a 1 by 1 rectangle at the origin, not an empty one.
  EXPECT_EQ(gate.GetOutline().GetRect(), CRect(0, 0, 1, 1));
  EXPECT_EQ(gate.GetPinCount(), 0);
  EXPECT_EQ(gate.GetDrawing().GetCount(), 0);
  EXPECT_EQ(gate.GetNameText().GetTextType(), QS_TEXT_NAME);
  EXPECT_EQ(gate.GetNameText().GetDisplayMode(), 0);
}

// Reset doesn't return to the constructed state: a new shape has one sub-shape, a reset one has
// none, so callers must add their own. The flag goes back to TRUE and the attributes to the three
// defaults, which drops MAKER, while the name and the "U?" template stay.
TEST(Shape, ResetKeepsNameAndTemplate) {
  auto shape = MakeGateShape();
  shape->SetShowInNetlist(FALSE);
  shape->Reset();
  EXPECT_EQ(shape->GetSubShapeCount(), 0);
  EXPECT_TRUE(shape->GetShowInNetlist());
  EXPECT_EQ(shape->GetAttributeCount(), 3);
  EXPECT_EQ(shape->FindAttribute("QS_DEVICE")->GetText(), "-");
  EXPECT_EQ(shape->FindAttribute("MAKER"), nullptr);
  EXPECT_EQ(shape->GetName(), "74HC00");
  EXPECT_EQ(shape->GetNameText().GetText(), "U?");
}

TEST(Shape, PartSlotsWalkTheSubShapes) {
  const auto shape = MakeGateShape();  // 4 NAND gates, then 1 power gate
  struct Case {
    int slot;
    BOOL found;
    int subShape, repetition;
  };
  // Slots number the repetitions of all sub-shapes in a row. Slots 0 to 3 are the four NAND
  // repetitions; slot 4 is past them, so it becomes repetition 0 of sub-shape 1. Slot 5 is the
  // first one beyond the package.
  const Case cases[] = {{0, TRUE, 0, 0},    {3, TRUE, 0, 3},     {4, TRUE, 1, 0},
                        {5, FALSE, -7, -7}, {-1, FALSE, -7, -7}, {1000, FALSE, -7, -7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    // -7 is a marker that no successful lookup gives. Finding it again after a failed call proves
    // that both outputs were left untouched.
    int subShape = -7, repetition = -7;
    EXPECT_EQ(shape->FindPartSlot(c.slot, subShape, repetition), c.found);
    EXPECT_EQ(subShape, c.subShape);
    EXPECT_EQ(repetition, c.repetition);
  }
  EXPECT_EQ(shape->GetSubShapeIndex(shape->GetSubShape(1)), 1);
  // A sub-shape that isn't in the shape and a null pointer both give -1 instead of failing.
  const CSubShape stranger;
  EXPECT_EQ(shape->GetSubShapeIndex(&stranger), -1);
  EXPECT_EQ(shape->GetSubShapeIndex(nullptr), -1);
}

// The format is the number of sub-shapes and the parts per package of each, in order. Names and
// drawings don't count, as the second row shows.
TEST(Shape, SameFormatComparesPartsPerPackage) {
  const auto base = MakeGateShape();
  struct Case {
    const char* what;
    std::function<void(CShape&)> change;
    BOOL same;
  };
  const Case cases[] = {
      {"copy", [](CShape&) {}, TRUE},
      {"other drawing and pins",
       [](CShape& s) {
         s.GetSubShape(0)->GetDrawing().RemoveAll();
         s.GetSubShape(1)->SetName("OTHER");
       },
       TRUE},
      {"one sub-shape fewer",
       [](CShape& s) {
         // Reset leaves no sub-shapes, so the one to keep comes from a second shape. That shape
         // dies with the lambda, which means AddSubShape has to store a copy.
         const auto copy = MakeGateShape();
         s.Reset();
         s.AddSubShape(*copy->GetSubShape(0));
       },
       FALSE},
      {"second holds 2 instead of 1", [](CShape& s) { s.GetSubShape(1)->SetPartsPerPackage(2); },
       FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CShape other;
    other.CopyFrom(*base);
    c.change(other);
    // Asked both ways, because a comparison that walked only its own sub-shapes would miss the
    // extra one when called on the shorter shape.
    EXPECT_EQ(other.HasSameFormat(*base), c.same);
    EXPECT_EQ(base->HasSameFormat(other), c.same);
  }
}

TEST(Shape, FindPinByNumberPerRepetition) {
  const auto shape = MakeGateShape();
  const CSubShape& nand = *shape->GetSubShape(0);
  const CSubShape& power = *shape->GetSubShape(1);
  struct Case {
    const CSubShape* gate;
    int repetition;
    const char* number;
    int pin;  // -1: none
  };
  // A NAND pin lists one number per repetition: "4" is pin 0 in repetition 1, so looking for it in
  // repetition 0 finds nothing. Repetition 4 is past the four numbers and fails too. The power
  // pins have one number each, so "7" is found even for repetition 5.
  const Case cases[] = {
      {&nand, 0, "1", 0},  {&nand, 1, "4", 0},   {&nand, 3, "13", 1},
      {&nand, 2, "8", 2},  {&nand, 0, "4", -1},  {&nand, 4, "1", -1},
      {&nand, 0, "", -1},  {&power, 1, "14", 0},  // a single number serves every repetition
      {&power, 0, "7", 1}, {&power, 5, "7", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.repetition << " " << c.number);
    const CShapePin* pin = c.gate->FindPinByNumber(c.repetition, c.number);
    EXPECT_EQ(c.gate->GetPinIndex(pin), c.pin);
    // An index of -1 alone wouldn't tell a null result from a pin that belongs to another gate, so
    // null is checked separately.
    if (c.pin < 0) EXPECT_EQ(pin, nullptr);
  }
}

TEST(Shape, CopyIsDeepAndEqual) {
  const auto source = MakeGateShape();
  CShape copy;
  copy.CopyFrom(*source);
  ASSERT_TRUE(copy.IsEqual(*source));
  ASSERT_EQ(copy.GetSubShapeCount(), 2);
  // Different addresses show that the gates aren't shared; the edits below then test the levels
  // underneath.
  EXPECT_NE(copy.GetSubShape(0), source->GetSubShape(0));
  EXPECT_EQ(copy.GetSubShape(0)->GetPin(2)->GetNumberText(3)->GetText(), "11");

  // One edit each to a pin, a drawing object and an attribute of the copy. If any of these were
  // shared, the source's old value would be gone in the checks that follow.
  copy.GetSubShape(0)->GetPin(0)->SetPinType(PIN_TYPE_BIDIRECTIONAL);
  copy.GetSubShape(0)->GetDrawing().GetAt(0)->ChangeObject(1, 1);
  copy.FindAttribute("MAKER")->SetText("TI");
  EXPECT_EQ(source->GetSubShape(0)->GetPin(0)->GetPinType(), PIN_TYPE_INPUT);
  EXPECT_EQ(CPoint(source->GetSubShape(0)->GetDrawing().GetAt(0)->GetPoint(0)), CPoint(100, 20));
  EXPECT_EQ(source->FindAttribute("MAKER")->GetText(), "NXP");
  EXPECT_FALSE(copy.IsEqual(*source));

  // Copying onto itself loses nothing, at either level.
  CShape self;
  self.CopyFrom(*source);
  // A CopyFrom that cleared its target before reading the source would empty the shape here, since
  // both are the same object.
  self.CopyFrom(self);
  self.GetSubShape(0)->CopyFrom(*self.GetSubShape(0));
  EXPECT_TRUE(self.IsEqual(*source));

  // Copying replaces whatever the target held, attributes included.
  CShape target;
  // The target starts with a different flag and with its own three default attributes. The count
  // check below catches defaults that survive next to the copied ones.
  target.SetShowInNetlist(FALSE);
  target.CopyFrom(*source);
  EXPECT_TRUE(target.IsEqual(*source));
  EXPECT_EQ(target.GetAttributeCount(), source->GetAttributeCount());
}

TEST(Shape, ComparingSeesEveryPart) {
  const auto base = MakeGateShape();
  struct Case {
    const char* what;
    std::function<void(CShape&)> change;
    BOOL equal;
  };
  // Each row after the first changes one property. Case matters in names, so "74hc00" differs from
  // "74HC00", but not in the designator template, where "u?" equals "U?".
  const Case cases[] = {
      {"copy", [](CShape&) {}, TRUE},
      {"different pin", [](CShape& s) { s.GetSubShape(0)->GetPin(1)->SetSwapId(9); }, FALSE},
      {"different pin number",
       [](CShape& s) { s.GetSubShape(1)->GetPin(0)->GetNumberText(0)->SetText("16"); }, FALSE},
      {"pin added", [](CShape& s) { s.GetSubShape(1)->AddShapePin(CShapePin()); }, FALSE},
      {"different outline", [](CShape& s) { s.GetSubShape(0)->SetOutline(0, 0, 400, 201); }, FALSE},
      {"different drawing",
       [](CShape& s) { s.GetSubShape(1)->GetDrawing().AddClone(CVlLine(0, 0, 5, 5)); }, FALSE},
      {"different gate template", [](CShape& s) { s.GetSubShape(0)->GetNameText().SetText("$-"); },
       FALSE},
      {"different designator template", [](CShape& s) { s.GetNameText().SetPosition(0, 240); },
       FALSE},
      {"template case only", [](CShape& s) { s.GetNameText().SetText("u?"); }, TRUE},
      {"sub-shape name", [](CShape& s) { s.GetSubShape(1)->SetName("PWR2"); }, FALSE},
      {"name case", [](CShape& s) { s.SetName("74hc00"); }, FALSE},
      {"parts per package", [](CShape& s) { s.GetSubShape(0)->SetPartsPerPackage(2); }, FALSE},
      {"swap flag", [](CShape& s) { s.GetSubShape(0)->SetExternalSwap(FALSE); }, FALSE},
      {"netlist flag", [](CShape& s) { s.SetShowInNetlist(FALSE); }, FALSE},
      {"shape attribute", [](CShape& s) { s.FindAttribute("MAKER")->SetText("TI"); }, FALSE},
      {"sub-shape attribute", [](CShape& s) { s.GetSubShape(0)->RemoveAttributes("FUNCTION"); },
       FALSE},
      {"sub-shape missing",
       [](CShape& s) {
         const auto copy = MakeGateShape();
         s.Reset();
         // Reset has also thrown away the shape's own attributes. Copying them back leaves the
         // missing sub-shape as the difference under test.
         s.CopyAttributesFrom(*copy);
         s.AddSubShape(*copy->GetSubShape(0));
       },
       FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CShape other;
    other.CopyFrom(*base);
    c.change(other);
    EXPECT_EQ(other.IsEqual(*base), c.equal);
    EXPECT_EQ(base->IsEqual(other), c.equal);
  }
}

TEST(Shape, ArchiveRoundTripEqualsItsClone) {
  const auto shape = MakeGateShape();
  const auto loaded = RoundTrip(*shape);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->IsEqual(*shape));

  // Clone hands over a new object through its base class. The cast proves that a full CShape was
  // made.
  std::unique_ptr<CSchemaPart> clone(shape->Clone());
  auto* cloned = dynamic_cast<CShape*>(clone.get());
  ASSERT_NE(cloned, nullptr);
  EXPECT_TRUE(cloned->IsEqual(*loaded));
  EXPECT_TRUE(loaded->IsEqual(*cloned));

  // Details that IsEqual reads only through other comparisons.
  const CSubShape& nand = *loaded->GetSubShape(0);
  EXPECT_EQ(nand.GetPartsPerPackage(), 4);
  EXPECT_EQ(nand.GetDrawing().GetCount(), 2);
  EXPECT_EQ(nand.GetPin(2)->GetStyle(), PIN_STYLE_DIRECTION | PIN_STYLE_INVERTED);
  // The owner must be the loaded sub-shape, so loading has to link attributes to their new parent.
  EXPECT_EQ(nand.FindAttribute("FUNCTION")->GetOwner(), &nand);
  EXPECT_FALSE(loaded->GetSubShape(1)->GetExternalSwap());
  EXPECT_FALSE(loaded->GetSubShape(1)->GetPin(0)->IsVisible());
}

// Where a text first appears in the stored bytes; npos when it does not.
size_t Find(const Bytes& bytes, const std::string& text, size_t from = 0) {
  const auto at = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                              text.begin(), text.end());
  return at == bytes.end() ? std::string::npos : static_cast<size_t>(at - bytes.begin());
}

TEST(Shape, StoresSubShapesFirstAndEachSubShapeItsDrawingFirst) {
  const auto shape = MakeGateShape();
  // Serialize is called directly, so no class record of the shape itself comes before the count.
  // The 16-bit count 2 is stored low byte first, as 2, 0.
  const Bytes bytes = Store([&](CArchive& ar) { shape->Serialize(ar); });
  ASSERT_GT(bytes.size(), 4u);
  EXPECT_EQ(bytes[0], 2);  // the sub-shape count leads
  EXPECT_EQ(bytes[1], 0);
  // 0xFFFF marks a class that appears in the stream for the first time; its schema number and name
  // follow.
  EXPECT_EQ(bytes[2], 0xFF);  // then the first sub-shape's class record
  EXPECT_EQ(bytes[3], 0xFF);
  // Within a sub-shape: drawing, outline, pins, name text, parts per
  // package and name; the shape's name text, name and flag follow its
  // sub-shapes, and its attributes come last.
  const size_t subShape = Find(bytes, "CSubShape");
  const size_t line = Find(bytes, "CVlLine");
  const size_t outline = Find(bytes, "CRectangle", Find(bytes, "CVlArc"));
  const size_t pin = Find(bytes, "CShapePin");
  const size_t gateName = Find(bytes, "NAND");
  const size_t powerGate = Find(bytes, "PWR");
  const size_t shapeName = Find(bytes, "74HC00");
  // npos is the largest size_t, so a missing text would pass as the right side of EXPECT_LT. It
  // has to be ruled out first.
  for (size_t at : {subShape, line, outline, pin, gateName, powerGate, shapeName})
    ASSERT_NE(at, std::string::npos);
  EXPECT_LT(subShape, line);
  EXPECT_LT(line, outline);
  EXPECT_LT(outline, pin);
  EXPECT_LT(pin, gateName);
  EXPECT_LT(gateName, powerGate);
  EXPECT_LT(powerGate, shapeName);
  // The name is followed by the 32-bit netlist flag.
  EXPECT_EQ(bytes[shapeName + 6], 1);
  // "74HC00" has six characters, so the flag fills offsets 6 to 9 after its start. Stored low byte
  // first, the value 1 reads 1, 0, 0, 0, and this is the high byte.
  EXPECT_EQ(bytes[shapeName + 9], 0);
}

// A constructed shape already has three attributes. Loading must replace these with what the
// stream holds, or a shape stored without attributes would come back with defaults.
TEST(Shape, LoadingRestoresExactlyTheStoredAttributes) {
  auto bare = MakeGateShape();
  bare->DeleteAllAttributes();
  const auto loaded = RoundTrip(*bare);
  EXPECT_EQ(loaded->GetAttributeCount(), 0);  // no defaults added
  EXPECT_TRUE(loaded->IsEqual(*bare));

  const auto full = RoundTrip(*MakeGateShape());
  EXPECT_EQ(full->GetAttributeCount(), 4);  // three defaults merged, one own
}

// Names are turned to upper case on the way in, so a shape with lower-case names doesn't equal its
// own round trip. Storing leaves the source's names as they were.
TEST(Shape, LoadingUpperCasesNames) {
  auto shape = MakeGateShape();
  shape->SetName("74hc00-x");
  shape->GetSubShape(0)->SetName("nand");
  const auto loaded = RoundTrip(*shape);
  EXPECT_EQ(loaded->GetName(), "74HC00-X");
  EXPECT_EQ(loaded->GetSubShape(0)->GetName(), "NAND");
  EXPECT_FALSE(loaded->IsEqual(*shape));  // names compare byte for byte
  // With the source's names in upper case the two are equal, so case was the only difference.
  shape->SetName("74HC00-X");
  shape->GetSubShape(0)->SetName("NAND");
  EXPECT_TRUE(loaded->IsEqual(*shape));
}

TEST(Shape, ReportsProgressOnlyForADocumentsArchive) {
  HeadlessShell shell;
  // The shell services are global and `shell` is local to this test, so the previous ones are kept
  // to be put back at the end.
  CShellServices* previous = SetShellServices(&shell);
  CRecordingStatusBar bar;
  shell.SetStatusBar(&bar);
  CDocument document;
  const auto shape = MakeGateShape();

  Store([&](CArchive& ar) { shape->Serialize(ar); });  // no document: nothing
  EXPECT_TRUE(bar.Events().empty());

  Bytes bytes = Store([&](CArchive& ar) {
    // The document pointer on the archive is what turns reporting on; the call above, without it,
    // recorded no event.
    ar.m_pDocument = &document;
    shape->Serialize(ar);
  });
  ASSERT_EQ(bar.Events().size(), 1u);
  EXPECT_EQ(bar.Events()[0].call, CRecordingStatusBar::Call::pos);
  EXPECT_EQ(bar.Events()[0].a, static_cast<LONGLONG>(bytes.size()));

  // With the extra byte, the position after the shape differs from the size of the data. If the
  // shape takes N bytes, the report must say N, not N + 1.
  bytes.push_back(0x42);  // something after the shape
  CShape loaded;
  Load(bytes, [&](CArchive& ar) {
    ar.m_pDocument = &document;
    loaded.Serialize(ar);
  });
  ASSERT_EQ(bar.Events().size(), 2u);
  EXPECT_EQ(bar.Events()[1].a, static_cast<LONGLONG>(bytes.size() - 1));
  EXPECT_TRUE(loaded.IsEqual(*shape));
  SetShellServices(previous);
}

// The offset of a shape pin's orientation in a stored shape: the first
// "CShapePin" class record, then x, y, id, colour and style.
size_t PinOrientationOffset(const Bytes& bytes) {
  const std::string name = "CShapePin";
  const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
  // EXPECT rather than ASSERT, because gtest's ASSERT macros can't be used in a function that
  // returns a value.
  EXPECT_NE(at, bytes.end());
  return static_cast<size_t>(at - bytes.begin()) + name.size() + 14;
}

TEST(Shape, HostileArchivesAreArchiveErrors) {
  const auto shape = MakeGateShape();
  const Bytes good = Store([&](CArchive& ar) { ar.WriteObject(shape.get()); });
  const size_t orientationAt = PinOrientationOffset(good);
  // Proves that the computed offset really hits the orientation. After a layout change the rows
  // below would otherwise damage some other field.
  ASSERT_EQ(good[orientationAt], PIN_FACES_MINUS_X);

  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  // Four bytes of 0x80 set the sign bit, so the 32-bit orientation reads as negative. The last row
  // drops a single byte, which shows that even the end of the stream is needed.
  const Case cases[] = {
      {"pin orientation 4", [&](Bytes& b) { b[orientationAt] = 4; }},
      {"pin orientation negative",
       [&](Bytes& b) { std::fill_n(b.begin() + orientationAt, 4, 0x80); }},
      {"cut in the middle", [](Bytes& b) { b.resize(b.size() / 2); }},
      {"cut before the end", [](Bytes& b) { b.resize(b.size() - 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = good;
    c.damage(bytes);
    // The delete is reached only if the read succeeds against expectation; it keeps that failure
    // from leaking the shape as well.
    EXPECT_THROW(Load(bytes, [](CArchive& ar) { delete ar.ReadObject(RUNTIME_CLASS(CShape)); }),
                 CArchiveException);
  }
}

TEST(Shape, SubShapeCountsOutsideTheSaneRangeAreArchiveErrors) {
  // The setter accepts these values and storing writes them; the load is what rejects them. Valid
  // counts run from 1 to kMaxPartsPerPackage.
  for (int parts : {0, -3, CSubShape::kMaxPartsPerPackage + 1}) {
    SCOPED_TRACE(parts);
    auto shape = MakeGateShape();
    shape->GetSubShape(1)->SetPartsPerPackage(parts);
    const Bytes bytes = Store([&](CArchive& ar) { ar.WriteObject(shape.get()); });
    EXPECT_THROW(Load(bytes, [](CArchive& ar) { delete ar.ReadObject(RUNTIME_CLASS(CShape)); }),
                 CArchiveException);
  }
  // The limit itself is still valid and must load unchanged.
  auto most = MakeGateShape();
  most->GetSubShape(1)->SetPartsPerPackage(CSubShape::kMaxPartsPerPackage);
  EXPECT_EQ(RoundTrip(*most)->GetSubShape(1)->GetPartsPerPackage(), CSubShape::kMaxPartsPerPackage);
}

}  // namespace
