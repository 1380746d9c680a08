// What a reroute leaves of the old wiring: when the new path meets the net
// somewhere else than the point the lifted wire stayed at, the piece of old
// wire that led to that point goes too.
#include "AutoWireFixture.h"

namespace autowire_test {
namespace {

class StubTrimTest : public AutoWireTest {};

// R2's pin runs right to a corner, down and onto a spine. Moved down, the
// pin's new path meets the net below the corner: the leg up to the corner
// would hang open.
TEST_F(StubTrimTest, TheOldLegToTheLiftedPointGoesWhenThePathMeetsTheNetElsewhere) {
  CWire* spine = DrawWire(CPoint(600, -300), CPoint(600, 400), "DATA");
  ASSERT_NE(spine, nullptr);
  CSymbolPart* r2 = Place("R2", 1000, 0);
  const CPoint corner(800, 50), foot(800, 200);
  DrawWire(PinAt(r2, 0), corner);
  DrawWire(corner, foot);
  DrawWire(foot, CPoint(600, 200));
  ExpectNoDanglingWireEndsBut({CPoint(600, -300), CPoint(600, 400)});

  MoveAndReroute(r2, 0, 300);

  ASSERT_NE(PinNet(r2, 0), nullptr);
  EXPECT_EQ(PinNet(r2, 0), spine->GetConnection(0)->GetNet());
  ExpectNoDanglingWireEndsBut({CPoint(600, -300), CPoint(600, 400)});
  ExpectConsistentSheet();
}

// A wire end the user left open stays open, even on the rerouted net.
TEST_F(StubTrimTest, AnOpenEndTheUserDrewStays) {
  CWire* spine = DrawWire(CPoint(600, -300), CPoint(600, 400), "DATA");
  ASSERT_NE(spine, nullptr);
  CSymbolPart* r2 = Place("R2", 1000, 0);
  DrawWire(PinAt(r2, 0), CPoint(600, 50));
  // A stub of the user's, hanging off the spine.
  DrawWire(CPoint(600, 300), CPoint(450, 300));

  MoveAndReroute(r2, 0, 300);

  bool stubKept = false;
  for (CWire* wire : Wires())
    if ((wire->GetStart() == CPoint(450, 300)) || (wire->GetEnd() == CPoint(450, 300))) stubKept = true;
  EXPECT_TRUE(stubKept);
  ExpectNoDanglingWireEndsBut({CPoint(600, -300), CPoint(600, 400), CPoint(450, 300)});
}

}  // namespace
}  // namespace autowire_test
