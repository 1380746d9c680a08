/*
 * Checks how a symbol part is placed and described: where its pins connect in each orientation,
 * how turns add up and are undone, how a placement is reset, and what the description says before
 * and after the symbol owns the part. Where a test needs pins, it builds a shape from a GateSpec,
 * makes a CSymbol from it on the fixture's document and moves the symbol's first part. The shape
 * is declared before the symbol that points to it, so it is destroyed after it. Turning and
 * inverse turning need no shape and run on bare parts.
 */
#include "tests/support/SymbolFixture.h"
#include "model/Orientation.h"

using symbol_test::GateSpec;
using symbol_test::MakeShape;

class PartTest : public SymbolFixture {};

namespace {

// The expected point is in sheet coordinates for the unturned part; the test derives the other
// orientations from it.
struct PinPositionCase {
  int pinOrientation;
  int partOrientation;
  CPoint expected;
};

// A 200 x 100 gate at (1000, 2000) with its pin at (40, 30): the pin
// connects where it meets the outline on the side it faces, taking 0 (not
// the outline's first corner) for -x and -y.
const PinPositionCase kPinPositions[] = {
    {0, 0, {1200, 2030}},
    {1, 0, {1040, 2100}},
    {2, 0, {1000, 2030}},
    {3, 0, {1040, 2000}},
};

}  // namespace

TEST_F(PartTest, PinsConnectOnTheOutlineEdgeTheyFaceThenTurnWithThePart) {
  for (const PinPositionCase& c : kPinPositions) {
    for (int turn = 0; turn < kOrientationCount; ++turn) {
      GateSpec gate;
      gate.pins = {{{"1"}, 40, 30, c.pinOrientation}};
      auto shape = MakeShape({gate});
      CSymbol symbol(shape.get(), &m_doc);
      CSymbolPart* part = symbol.GetPart(0);
      part->Rotate(turn);
      part->Offset(1000, 2000);
      CPoint at;
      ASSERT_EQ(part->GetPinPosition(0, at), part->GetPartPin(0));
      // Taking off the offset gives the point in the part's own coordinates, so that it can be
      // turned about the part's origin and then moved. The pin facing 0 expects (1200, 2030),
      // which is (200, 30) locally.
      const CPoint local(c.expected.x - 1000, c.expected.y - 2000);
      EXPECT_EQ(at, TransformPoint(local.x, local.y, turn) + CPoint(1000, 2000))
          << "pin facing " << c.pinOrientation << ", part turned " << turn;
    }
  }
  // A part without a shape has no pin 0, so the lookup must return null instead of reading past
  // its pins.
  CSymbolPart empty;
  CPoint unused;
  EXPECT_EQ(empty.GetPinPosition(0, unused), nullptr);
}

TEST_F(PartTest, TurningCombinesOrientationsAndInverseTurningUndoesIt) {
  CSymbolPart part;
  // Adding 5 and 1 would give 6, but on the mirrored orientation 5 the further turn counts down to
  // 4. The plain part below counts up and wraps, from 3 plus 1 to 0.
  part.Rotate(5);
  part.Rotate(1);
  EXPECT_EQ(part.GetOrientation(), 4) << "a mirrored part turns the other way";
  CSymbolPart plain;
  plain.Rotate(3);
  plain.Rotate(1);
  EXPECT_EQ(plain.GetOrientation(), 0);

  for (int start = 0; start < kOrientationCount; ++start) {
    for (int code = 0; code < kOrientationCount; ++code) {
      CSymbolPart moved;
      moved.Rotate(start);
      moved.Offset(300, -70);
      // The text is placed 10 units from the part on both axes, so the round trip has to restore
      // two separate points and not one derived from the other. The inverse takes the same two
      // points and code as the forward call.
      moved.GetPartText().SetPosition(310, -60);
      moved.TransformObject(CPoint(5, 6), CPoint(-40, 90), code);
      moved.InverseTransformObject(CPoint(5, 6), CPoint(-40, 90), code);
      EXPECT_EQ(moved.GetOrientation(), start) << start << " " << code;
      EXPECT_EQ(moved.GetPartPosition(), CPoint(300, -70)) << start << " " << code;
      EXPECT_EQ(moved.GetPartText().GetAnchor(), CPoint(310, -60)) << start << " " << code;
    }
  }
}

TEST_F(PartTest, ResetPlacementBringsThePartAndItsTextsBackUnplaced) {
  GateSpec gate;
  gate.pins = {{{"1"}, 0, 30, 2}};
  auto shape = MakeShape({gate});
  CSymbol symbol(shape.get(), &m_doc);
  CSymbolPart* part = symbol.GetPart(0);
  // Both anchors are read before the part moves, as the reset must bring back exactly these. The
  // later check that the text has moved keeps the test from passing when nothing happened.
  const CPoint text = part->GetPartText().GetAnchor();
  const CPoint number = part->GetPartPin(0)->GetNumberText().GetAnchor();
  part->Rotate(1);
  part->Offset(100, 200);
  ASSERT_NE(part->GetPartText().GetAnchor(), text);

  part->ResetPlacement();
  EXPECT_EQ(part->GetPartPosition(), CPoint(0, 0));
  EXPECT_EQ(part->GetOrientation(), 0);
  EXPECT_EQ(part->GetPartText().GetAnchor(), text);
  EXPECT_EQ(part->GetPartPin(0)->GetNumberText().GetAnchor(), number);
}

TEST_F(PartTest, DescriptionNamesTheSymbolAndTheRoutedDeviceAndValue) {
  CDocVariant* assembly = AddDesignVariant("A", 1, TRUE);
  GateSpec gate;
  gate.pins = {{{"1"}, 0, 30, 2}};
  auto shape = MakeShape({gate});
  CSymbol symbol(shape.get(), &m_doc);
  CVlText ref;
  ref.SetText("R9");
  symbol.SetRefdes(ref, nullptr, FALSE);
  CSymbolPart* part = symbol.GetPart(0);
  part->Offset(50, 60);
  // A part without an owner is reported as invalid, with its letter alone as the refdes. PlaceAll
  // gives it an owner, and the text then has the symbol's refdes in front.
  EXPECT_EQ(part->GetDescription(), "Invalid Symbol part -> Coor : (50, 60), Rot : 0, Refdes : A");
  PlaceAll(symbol);
  symbol.SetActiveVariant(assembly);
  EXPECT_EQ(part->GetDescription(),
            "Symbol part -> Coor : (50, 60), Rot : 0, Refdes : R9.A, Device : -, Value : -");
}
