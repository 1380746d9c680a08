// Wires drawn by clicks in every line mode join the nets of the pins they
// run between; Esc ends a wire; the bus-tap name proposal.
#include <climits>
#include <string>
#include <vector>

#include "app/settings/Preferences.h"
#include "model/SymbolPart.h"
#include "resources/Resource.h"
#include "sheet/Net.h"
#include "sheet/Wire.h"
#include "tests/view/editing/ViewFixture.h"
#include "view/NetNameDlg.h"

namespace view_test {
namespace {

struct TapCase {
  const char* name;
  const char* last;
  const char* proposal;
};

class TapProposalTest : public ::testing::TestWithParam<TapCase> {};

// The text is compared with EXPECT_STREQ because GetString yields a character pointer; EXPECT_EQ
// would compare addresses.
TEST_P(TapProposalTest, ProposesTheNextName) {
  EXPECT_STREQ(ProposeBusTapName(GetParam().last).GetString(), GetParam().proposal);
}

// Only the last digit run grows, and the text after it stays: A1B22C keeps its first 1 and becomes
// A1B23C. The number is written back without padding, so 007 gives 8, and D without digits gets a
// 1 appended. Proposals stop at 2000000000: X1999999999 still reaches it, X2000000000 stays there,
// and longer runs come down to it. N4294967296 is the first value that would wrap a 32-bit
// unsigned to 0 if the digits were simply summed up.
INSTANTIATE_TEST_SUITE_P(
    Cases, TapProposalTest,
    ::testing::Values(TapCase{"Data7", "DATA7", "DATA8"}, TapCase{"D7", "D7", "D8"},
                      TapCase{"InnerRun", "A5B", "A6B"}, TapCase{"LastRunOnly", "A1B22C", "A1B23C"},
                      TapCase{"LeadingZeros", "007", "8"}, TapCase{"NoDigits", "D", "D1"},
                      TapCase{"Empty", "", ""}, TapCase{"BelowCap", "X1999999999", "X2000000000"},
                      TapCase{"AtCap", "X2000000000", "X2000000000"},
                      TapCase{"PastUnsigned", "N4294967296", "N2000000000"},
                      TapCase{"ThirtyDigits", "B123456789012345678901234567890", "B2000000000"}),
    [](const auto& info) { return std::string(info.param.name); });

// The third argument is the ceiling. 200 nines fit no built-in integer, so the parser has to stop
// at the ceiling while it reads, not after it.
TEST(DigitRunTest, SaturatesWithoutOverflow) {
  const std::string nines(200, '9');
  EXPECT_EQ(ParseDigitRun(nines.c_str(), static_cast<int>(nines.size()), 2000000000u), 2000000000u);
  // Here the ceiling is the type's own maximum, so a parser that goes past the limit first and
  // compares afterwards would already have wrapped.
  EXPECT_EQ(ParseDigitRun("4294967295", 10, UINT_MAX), UINT_MAX);
  EXPECT_EQ(ParseDigitRun("0042", 4, 2000000000u), 42u);
  int start = -1, length = -1;
  EXPECT_FALSE(FindLastDigitRun("ABC", start, length));
  // In A12B345 the run 12 at index 1 is passed over; 345 starts at index 4 and is 3 long.
  ASSERT_TRUE(FindLastDigitRun("A12B345", start, length));
  EXPECT_EQ(start, 4);
  EXPECT_EQ(length, 3);
}

using design_test::Seg;

// The expected segments are compared as a whole vector, so their number, order and direction all
// count.
struct ModeCase {
  const char* name;
  BYTE mode;
  // The pins sit at (200, 50) and (300, 200).
  std::vector<Seg> segments;
};

class WireDrawTest : public ViewTest, public ::testing::WithParamInterface<ModeCase> {
 public:
 protected:
  // Both parts are placed before the view opens, and a fresh pair is built for each mode, so no
  // wire or net carries over between cases.
  void SetUp() override {
    ViewTest::SetUp();
    CShape* shape = AddResistorShape();
    m_r1 = PlaceShape(shape, "R1", 0, 0);
    m_r2 = PlaceShape(shape, "R2", 300, 150);
    OpenView(521, CPoint(-150, 350));
  }

  // The move is sent and handled before the click, so the view already knows the pointer's new
  // place, and any snap to a pin, when the button goes down.
  void ClickAt(CPoint sheet) {
    vltest::MouseMove(m_view, Dev(sheet));
    vltest::PumpUntilIdle();
    vltest::Click(m_view, Dev(sheet));
    vltest::PumpUntilIdle();
  }

  int WireCount() const { return static_cast<int>(LinesOfType(QS_TYPE_WIRE).size()); }

  CSymbolPart* m_r1 = nullptr;
  CSymbolPart* m_r2 = nullptr;
};

TEST_P(WireDrawTest, ClicksFromPinToPinJoinTheirNets) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  // The mode has to be in the preferences before the wire command, which takes its draw mode from
  // there, as the check after the command shows.
  m_shell.Preferences().LineMode = GetParam().mode;
  const CPoint from = PinAt(m_r1, 1);
  const CPoint to = PinAt(m_r2, 0);
  // Neither pin has a net yet, so a net found on them later can only come from the drawn wire.
  ASSERT_EQ(PinNet(m_r1, 1), nullptr);
  ASSERT_EQ(PinNet(m_r2, 0), nullptr);
  Command(IDM_PLACE_WIRE);
  ASSERT_EQ(m_view->GetAction(), CPardoView::kActWire);
  EXPECT_EQ(m_view->GetDrawMode(), GetParam().mode);
  ClickAt(from);
  ClickAt(to);
  ASSERT_GE(WireCount(), 1);
  CNet* net = PinNet(m_r1, 1);
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(net, PinNet(m_r2, 0));
  // The document must find the same net object by its number, not merely one with an equal number.
  EXPECT_EQ(m_doc->FindNetByNumber(net->GetNumber()), net);
  EXPECT_EQ(SegsOfType(QS_TYPE_WIRE), GetParam().segments);
  ExpectNetsNameTheirPoints();
  ExpectUniqueNetNumbers();
  SavePng(std::string("wire_") + GetParam().name);
  // Esc ends the wire: a further click starts a new one and places nothing.
  Command(IDM_WIRE_CANCEL);
  const int wires = WireCount();
  // This click is at (200, -50). Had the old wire still been active, it would have gained a leg to
  // this point and the count would rise.
  ClickAt(CPoint(from.x, from.y - 100));
  EXPECT_EQ(WireCount(), wires);
}

// Automatic routing is chosen first on purpose: switching to a bus must drop it for orthogonal
// drawing while the started segment keeps its first point.
TEST_F(WireDrawTest, F2SwitchesWireAndBusKeepingTheSegmentAndABusNeverRoutes) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  m_shell.Preferences().LineMode = CPardoView::kDrawAutoWire;
  Command(IDM_PLACE_WIRE);
  ClickAt(PinAt(m_r1, 1));
  ASSERT_TRUE(m_view->m_bActionStarted);
  Command(IDM_PLACE_ROTATE);
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActBus);
  EXPECT_EQ(m_view->GetDrawMode(), CPardoView::kDrawOrtho);
  EXPECT_TRUE(m_view->m_bActionStarted);
  // The bus runs from the pin clicked as a wire, (200, 50), to (200, 150), which shows that the
  // start point survived the switch.
  ClickAt(CPoint(200, 150));
  EXPECT_EQ(SegsOfType(QS_TYPE_BUS), (std::vector<Seg>{{200, 50, 200, 150}}));
  EXPECT_TRUE(SegsOfType(QS_TYPE_WIRE).empty());
  // Back to a wire: the mode stays orthogonal.
  Command(IDM_PLACE_ROTATE);
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActWire);
  EXPECT_EQ(m_view->GetDrawMode(), CPardoView::kDrawOrtho);
  // The mode command cycles orthogonal, 45 degrees, any angle, auto.
  const BYTE cycle[] = {CPardoView::kDraw45, CPardoView::kDrawAnyAngle, CPardoView::kDrawAutoWire,
                        CPardoView::kDrawOrtho};
  // The cycle is entered from orthogonal, so the fourth command has to arrive there again.
  for (BYTE mode : cycle) {
    Command(IDM_KEY_SPACE);
    EXPECT_EQ(m_view->GetDrawMode(), mode);
  }
  Command(IDM_WIRE_CANCEL);
  EXPECT_FALSE(m_view->m_bActionStarted);
}

// The pointer is the second click; the first is at (100, 50) in both cases. The segments are what
// remains on the sheet afterwards.
struct CutCase {
  const char* name;
  CPoint pointer;
  std::vector<Seg> after;
};

class WireCutTest : public ViewTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(WireCutTest, DrawnBackOverAWireCutsOnlyWhenTheEndIsThePointer) {
  // The wire is added directly to the sheet rather than drawn, so the two clicks below are the
  // only drawing that can change it.
  AddWire(m_sheet, 100, 0, 100, 300);
  OpenView(521, CPoint(-150, 350));
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  m_shell.Preferences().LineMode = CPardoView::kDrawOrtho;
  Command(IDM_PLACE_WIRE);
  for (const CPoint& p : {CPoint(100, 50), GetParam().pointer}) {
    vltest::MouseMove(m_view, Dev(p));
    vltest::PumpUntilIdle();
    vltest::Click(m_view, Dev(p));
    vltest::PumpUntilIdle();
  }
  Command(IDM_WIRE_CANCEL);
  EXPECT_EQ(SegsOfType(QS_TYPE_WIRE), GetParam().after);
  ExpectNetsNameTheirPoints();
}

// Drawing from (100, 50) to (100, 250) along the wire from 0 to 300 takes out the middle and
// leaves 0 to 50 and 250 to 300. With the pointer at (125, 250) the orthogonal leg still ends at x
// 100, 25 units short of it, so the old wire stays whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, WireCutTest,
    ::testing::Values(CutCase{"ExactlyToThePointer", CPoint(100, 250), {{100, 0, 100, 50}, {100, 250, 100, 300}}},
                      CutCase{"ShortOfThePointer", CPoint(125, 250), {{100, 0, 100, 300}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The pins are 100 apart in x and 150 in y. Orthogonal drawing goes up the full 150, then 100
// across. At 45 degrees the diagonal covers 100 both ways, so 150 - 100 = 50 is left for the
// straight leg from y 50 to y 100. The router turns at x 275, 25 units before the second pin.
INSTANTIATE_TEST_SUITE_P(Modes, WireDrawTest,
                         ::testing::Values(
                             // The router's path, around nothing.
                             ModeCase{"Auto", CPardoView::kDrawAutoWire,
                                      {{200, 50, 275, 50}, {275, 50, 275, 200}, {275, 200, 300, 200}}},
                             // The constrained leg, then on to the pin the pointer snapped to.
                             ModeCase{"Orthogonal", CPardoView::kDrawOrtho,
                                      {{200, 50, 200, 200}, {200, 200, 300, 200}}},
                             ModeCase{"Degree45", CPardoView::kDraw45,
                                      {{200, 50, 200, 100}, {200, 100, 300, 200}}},
                             ModeCase{"AnyAngle", CPardoView::kDrawAnyAngle, {{200, 50, 300, 200}}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace view_test
