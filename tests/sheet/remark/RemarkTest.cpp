/*
 * Exercises the line, arc and rectangle remark objects through their common base: defaults,
 * descriptions, transforms, hit tests, repaint areas, undo, sheet placement and archives. Objects
 * come fresh from the fixture's factories, and a changed one is often compared with an untouched
 * twin or clone through IsDifferent, or point by point through PointsOf. Expected coordinates
 * follow from the factories' fixed points and pen widths, so changing those shifts many of the
 * numbers here. The trace log origin and the shell are global, and the fixture resets them around
 * each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "RemarkFixture.h"
#include "platform/mfc/Arrays.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ui/PropertySheet.h"
#include "sheet/Sheet.h"

using namespace remark_test;

namespace {

// Takes ownership of the rectangles an object collects.
std::vector<CRect> Collect(const CSchemaPart& object) {
  CPtrArray areas;
  object.CollectScreenAreas(&areas);
  std::vector<CRect> rects;
  for (int i = 0; i < areas.GetSize(); ++i) {
    std::unique_ptr<CVlRect> r(static_cast<CVlRect*>(areas[i]));
    // Corners 0 and 2 are copied as they stand, without normalising, so the tests can see which
    // corner order an object delivered.
    rects.emplace_back(r->GetPoint(0).x, r->GetPoint(0).y, r->GetPoint(2).x, r->GetPoint(2).y);
  }
  return rects;
}

TEST_F(RemarkTest, ClassesAnswerTheirCodesCaptionsAndDefaults) {
  struct Expect {
    BYTE type;
    BYTE menu;
    const char* caption;
    const char* className;
  };
  // Rows are matched to Kinds() by index, so a new kind needs its row here at the same position;
  // otherwise the loop reads past the end.
  const Expect expected[] = {
      {8, 5, "Line properties", "CSheetLine"},
      {9, 6, "Arc & Circel properties", "CSheetArc"},
      {10, 7, "Rectangle properties", "CSheetRect"},
  };
  for (size_t k = 0; k < Kinds().size(); ++k) {
    const Kind& kind = Kinds()[k];
    SCOPED_TRACE(kind.name);
    const auto object = kind.makeDefault();
    EXPECT_EQ(object->GetType(), expected[k].type);
    EXPECT_EQ(object->GetPopupMenu(), expected[k].menu);
    EXPECT_STREQ(object->GetPropertiesCaption().GetString(), expected[k].caption);
    EXPECT_STREQ(object->GetRuntimeClass()->m_lpszClassName, expected[k].className);
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CSchemaPart)));
    // Read from a file before its data arrives: every point at the origin,
    // a solid white pen 4 wide.
    const CDrawObject& primitive = object->Primitive();
    EXPECT_EQ(primitive.GetPointCount(), kind.points);
    for (const CPoint& p : PointsOf(*object)) EXPECT_EQ(p, CPoint(0, 0));
    EXPECT_EQ(primitive.GetPenStyle(), 0);
    EXPECT_EQ(primitive.GetLineWidth(), 4);
    EXPECT_EQ(primitive.GetLineColor(), 0xFFFFFFu);
    EXPECT_TRUE(primitive.ValidObject());
    EXPECT_EQ(object->GetState(), 0);
    // The page exists only between AddPropertyPages and ClosePropertyPages, so a new object has
    // none.
    EXPECT_EQ(object->GetStylePage(), nullptr);
  }
}

TEST_F(RemarkTest, ConstructionFromADrawnPrimitiveCopiesPointsAndPen) {
  CVlRect drawn(10, 20, 30, 40);
  drawn.SetLineWidth(9);
  drawn.SetPenStyle(2);
  drawn.SetLineColor(RGB(1, 2, 3));
  drawn.SetFillState(TRUE);
  drawn.SetFillColor(RGB(4, 5, 6));
  CSheetRect rect(drawn);
  EXPECT_TRUE(rect.GetRect().IsEqual(drawn));
  drawn.ChangeObject(5, 5);  // the object holds a copy
  EXPECT_FALSE(rect.GetRect().IsEqual(drawn));
}

TEST_F(RemarkTest, DescriptionsAreRelativeToTheTraceLogOrigin) {
  // The origin is subtracted from each coordinate: 10 - (-5) gives 15 and 20 - (-5) gives 25. A
  // nonzero origin shows that the description really uses it.
  GetTraceLog()->SetOrigin(CPoint(-5, -5));
  CVlLine line(10, 20, 30, 40);
  CVlArc arc;
  arc.Set(1, 2, 3, 4, 5, 6);
  CVlRect rect(0, 0, 10, 20);
  EXPECT_STREQ(CSheetLine(line).GetDescription().GetString(),
               "Remark line -> Coor : (15, 25) (35, 45)");
  EXPECT_STREQ(CSheetArc(arc).GetDescription().GetString(),
               "Remark Arc -> Coor : (6, 7) (8, 9) (10, 11)");
  EXPECT_STREQ(CSheetRect(rect).GetDescription().GetString(),
               "Remark rect -> Coor : (5, 5) (15, 5) (15, 25) (5, 25)");
  // A damaged primitive with too few points reports the missing ones as
  // (0, 0) rather than reading past its points.
  CSheetRect broken;
  broken.GetRect().Reset();
  // One point is left of four. It prints as (6, 6), and each missing one counts as (0, 0) less the
  // origin, hence (5, 5).
  broken.GetRect().AddPoint(1, 1);
  EXPECT_STREQ(broken.GetDescription().GetString(),
               "Remark rect -> Coor : (6, 6) (5, 5) (5, 5) (5, 5)");
}

TEST_F(RemarkTest, TransformMovesTurnsAndMirrorsThePrimitive) {
  // This offset is added first, so it is the negated anchor: (100, 200) becomes (0, 0). The turn
  // or mirror then works about zero, and the second offset moves the result to (1000, 500). For
  // the line's far end: (300, 250) to (200, 50), turned to (-50, 200), then to (950, 700).
  const CPoint before(-100, -200);
  const CPoint after(1000, 500);
  struct Case {
    const char* what;
    std::unique_ptr<CRemarkGraphic> (*make)();
    int code;
    std::vector<CPoint> expected;
  };
  const Case cases[] = {
      // (100, 200)-(300, 250) less (100, 200): (0, 0)-(200, 50); a quarter
      // turn gives (0, 0)-(-50, 200).
      {"line turned", MakeLine, 1, {{1000, 500}, {950, 700}}},
      // Mirrored in x: (0, 0)-(-200, 50).
      {"line mirrored", MakeLine, 4, {{1000, 500}, {800, 550}}},
      // The arc less (100, 200): start (100, -100), end (0, 0), centre
      // (0, -100). Mirrored, the ends exchange to keep the same arc.
      {"arc mirrored", MakeArc, 4, {{1000, 500}, {900, 400}, {1000, 400}}},
      {"arc half turn", MakeArc, 2, {{900, 600}, {1000, 500}, {1000, 600}}},
      // The box less (100, 200): (0, -100)-(200, 0); turned a quarter:
      // (100, 0)-(0, 200), normalised afterwards.
      {"rect turned", MakeRect, 1, {{1000, 500}, {1100, 500}, {1100, 700}, {1000, 700}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto object = c.make();
    object->TransformObject(before, after, c.code);
    // The comparison is ordered, so an arc with the right points but its start and end exchanged
    // would fail.
    EXPECT_EQ(PointsOf(*object), c.expected);
  }
}

TEST_F(RemarkTest, InverseTransformRestoresEveryCodeIncludingArcEnds) {
  const CPoint before(-37, 12);
  const CPoint after(250, -75);
  for (const Kind& kind : Kinds()) {
    // Codes 1 and 2 are quarter and half turns and 4 is the mirror; the loop covers all eight
    // values. Code 0 only moves.
    for (int code = 0; code < 8; ++code) {
      SCOPED_TRACE(std::string(kind.name) + " code " + std::to_string(code));
      auto object = kind.make();
      const auto original = kind.make();
      object->TransformObject(before, after, code);
      // The two offsets must not cancel out, or code 0 would leave the object unchanged here. They
      // add up to (213, -63).
      EXPECT_TRUE(object->IsDifferent(original.get()));
      object->InverseTransformObject(before, after, code);
      // Mirroring exchanges an arc's ends, so the inverse has to exchange them back for the points
      // to match in order.
      EXPECT_EQ(PointsOf(*object), PointsOf(*original));
      EXPECT_FALSE(object->IsDifferent(original.get()));
    }
  }
}

TEST_F(RemarkTest, HitTestUsesTheOutlineWithTolerance) {
  // At x = 200 the line lies at y = 225. The point (200, 233) is 8 below it, about 7.8 measured
  // square to the line and within 3 + 5; (200, 215) is about 9.7 away and misses. (91, 200) lies 9
  // beyond the end. (171, 171) is about 100.4 from the arc's centre, against a radius of 100.
  struct Case {
    const char* what;
    std::unique_ptr<CRemarkGraphic> (*make)();
    CPoint at;
    bool hit;
  };
  // Line pen 6 (half 3) plus 5; arc pen 3 (half 2) plus 5; rect pen 4.
  const Case cases[] = {
      {"line end", MakeLine, {100, 200}, true},
      {"line within reach", MakeLine, {200, 233}, true},
      {"line beyond reach", MakeLine, {200, 215}, false},
      {"line past its end", MakeLine, {91, 200}, false},
      {"arc on the circle", MakeArc, {171, 171}, true},
      {"arc centre", MakeArc, {100, 100}, false},
      {"arc on the missing part of the circle", MakeArc, {0, 100}, false},
      {"rect edge", MakeRect, {200, 103}, true},
      {"rect inside, unfilled", MakeRect, {200, 150}, false},
      {"rect outside", MakeRect, {310, 150}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.make()->HitTest(c.at.x, c.at.y) != FALSE, c.hit);
  }
  // A filled rectangle is hit inside.
  auto rect = MakeRect();
  // The same point (200, 150) misses the unfilled box in the table above, so the fill state alone
  // makes the difference.
  static_cast<CSheetRect&>(*rect).GetRect().SetFillState(TRUE);
  EXPECT_TRUE(rect->HitTest(200, 150));
}

TEST_F(RemarkTest, ObjectInRectNeedsTheWholeFigure) {
  const auto line = MakeLine();  // (100, 200)-(300, 250)
  // A rectangle that just touches the end points is enough: its right and bottom edges count as
  // inside, and the pen, which reaches 3 further out, is left out of account.
  EXPECT_TRUE(line->ObjectInRect(CRect(100, 200, 300, 250)));
  EXPECT_TRUE(line->ObjectInRect(CRect(300, 260, 0, 0)));  // any corner order
  // Only the end (300, 250) lies inside; the start at x = 100 is left of 150.
  EXPECT_FALSE(line->ObjectInRect(CRect(150, 150, 400, 400)));
  const auto arc = MakeArc();  // the quarter circle spans (100..200, 100..200)
  EXPECT_TRUE(arc->ObjectInRect(CRect(99, 99, 201, 201)));
  EXPECT_FALSE(arc->ObjectInRect(CRect(150, 99, 201, 201)));
}

TEST_F(RemarkTest, BoundingRectIncludesThePenAndIsNotNormalised) {
  CVlLine line;
  // Pen width 4 adds 2 on each side of (0, 0)-(100, 50).
  line.Set(0, 0, 100, 50, 0, 4, 0);
  const CVlRect box = CSheetLine(line).GetBoundingRect();
  // (left, bottom) then (right, top) of the box (-2, -2)-(102, 52).
  EXPECT_EQ(CPoint(box.GetPoint(0)), CPoint(-2, 52));
  // Point 0 has the larger y, 52 against -2, so a caller that needs an ordinary rectangle must
  // normalise the box first.
  EXPECT_EQ(CPoint(box.GetPoint(2)), CPoint(102, -2));
}

TEST_F(RemarkTest, ScreenAreasOfLinesAndArcsAreOneNormalisedBox) {
  CVlLine line;
  line.Set(0, 0, 100, 50, 0, 4, 0);
  EXPECT_EQ(Collect(CSheetLine(line)), std::vector<CRect>{CRect(-2, -2, 102, 52)});
  // Half of pen 3 is rounded up to 2, giving 100 - 2 and 200 + 2. The box follows the drawn
  // quarter; the full circle would start near 0.
  EXPECT_EQ(Collect(*MakeArc()), std::vector<CRect>{CRect(98, 98, 202, 202)});
  EXPECT_EQ(Collect(*MakeArc()).size(), 1u);
}

TEST_F(RemarkTest, ScreenAreasOfARectangleAreItsFourEdges) {
  CVlRect frame(0, 0, 100, 50);
  frame.SetLineWidth(4);
  const std::vector<CRect> edges = Collect(CSheetRect(frame));
  // Top, right, bottom, left; each (left, bottom)-(right, top) of the
  // edge's box with the pen, as the repaint list takes it.
  const std::vector<CRect> expected = {
      CRect(-2, 2, 102, -2),
      CRect(98, 52, 102, -2),
      CRect(-2, 52, 102, 48),
      CRect(-2, 52, 2, -2),
  };
  EXPECT_EQ(edges, expected);
  // Each edge is taken by value because it is normalised in the loop. Without that step PtInRect
  // would say no to an inverted rectangle wherever the point lay, and the check would prove
  // nothing.
  for (CRect edge : edges) {
    edge.NormalizeRect();
    EXPECT_FALSE(edge.PtInRect(CPoint(50, 25))) << "an edge box covers the centre";
  }
}

TEST_F(RemarkTest, InvalidationGoesToTheGivenViewWithTheNormalisedBox) {
  CWnd view;
  const auto line = MakeLine();  // (100, 200)-(300, 250), pen 6
  line->InvalidateScreenArea(&view);
  ASSERT_EQ(m_shell.m_invalidated.size(), 1u);
  EXPECT_EQ(m_shell.m_invalidated[0].view, &view);
  // Half of pen 6 is 3: 100 - 3, 200 - 3, 300 + 3 and 250 + 3.
  EXPECT_EQ(m_shell.m_invalidated[0].rect, CRect(97, 197, 303, 253));
}

TEST_F(RemarkTest, SwapContentsExchangesThePrimitivesOnly) {
  auto first = MakeLine();
  CVlLine other;
  other.Set(-1, -2, -3, -4, 3, 11, RGB(9, 9, 9));
  CSheetLine second(other);
  // The clone keeps the first line as it was, since the swap is about to overwrite the original.
  const std::unique_ptr<CSchemaPart> firstBefore(first->Clone());
  first->SwapContents(&second, nullptr);
  EXPECT_TRUE(static_cast<CSheetLine&>(*first).GetLine().IsEqual(other));
  EXPECT_FALSE(second.IsDifferent(firstBefore.get()));

  // Another class is left alone.
  auto arc = MakeArc();
  const auto arcBefore = MakeArc();
  arc->SwapContents(&second, nullptr);
  EXPECT_FALSE(arc->IsDifferent(arcBefore.get()));
  // The line still holds what it received in the first swap, so the refused swap changed neither
  // side.
  EXPECT_FALSE(second.IsDifferent(firstBefore.get()));
  EXPECT_TRUE(arc->IsDifferent(&second));
}

// Undo of a style change: the store swaps the object with its copy and
// collects the old and the new place.
TEST_F(RemarkTest, UndoSwapRestoresTheCopyAndLeavesTheObjectUnselected) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    auto object = kind.make();
    // Taken before the edits, so the copy holds the state that undo has to bring back.
    std::unique_ptr<CSchemaPart> copy(object->CreateUndoCopy());
    object->Primitive().SetLineColor(RGB(1, 1, 1));
    object->TransformObject(CPoint(0, 0), CPoint(40, 0), 0);
    object->SetState(CSchemaPart::stateSelected, nullptr, FALSE);
    ASSERT_TRUE(object->IsDifferent(copy.get()));
    // A second clone, of the edited state, shows later what the swap left in the undo copy.
    const std::unique_ptr<CSchemaPart> edited(object->Clone());

    CPtrArray areas;
    object->UndoAction(3, &areas, nullptr, copy.get());
    // A rectangle reports its four edges, the other kinds a single box. The old and the new place
    // are both collected, which makes 8 or 2 entries.
    const size_t perPlace = kind.points == 4 ? 4 : 1;
    EXPECT_EQ(static_cast<size_t>(areas.GetSize()), 2 * perPlace);
    // The array holds plain pointers to heap rectangles that belong to the caller, so they are
    // freed here.
    for (int i = 0; i < areas.GetSize(); ++i) delete static_cast<CVlRect*>(areas[i]);
    EXPECT_EQ(object->GetState(), 0);
    EXPECT_FALSE(object->IsDifferent(kind.make().get()));
    // The copy now holds the edited state, for redo.
    EXPECT_FALSE(copy->IsDifferent(edited.get()));
  }
}

TEST_F(RemarkTest, PlacedOnASheetWithTraceLines) {
  const std::string path = std::string(VL_TEST_OUT_DIR) + "/remark_trace.log";
  std::filesystem::create_directories(VL_TEST_OUT_DIR);
  // A log left by an earlier run could satisfy the searches below even if this run wrote nothing.
  std::remove(path.c_str());
  ASSERT_TRUE(GetTraceLog()->Open(path.c_str()));
  {
    // The inner block destroys the sheet, and with it the placed objects, while the log is still
    // open. The raw pointers in the list are valid only inside it.
    CSheet sheet;
    std::vector<CSchemaPart*> placed;
    for (const Kind& kind : Kinds()) {
      CSchemaPart* object = kind.make().release();  // the sheet's store takes it
      object->AddToSheet(&sheet, TRUE);
      placed.push_back(object);
    }
    ASSERT_EQ(sheet.GetObjectCount(), 3);
    // Identity and order are both checked: the sheet keeps the very objects it was given, in the
    // order they were added.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sheet.GetObjectAt(i), placed[static_cast<size_t>(i)]);
  }
  // Closed before reading, so that the lines are in the file.
  GetTraceLog()->Close();
  std::ifstream file(path);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("   Add Remark line -> Coor : (100, 200) (300, 250)"), std::string::npos)
      << text;
  EXPECT_NE(text.find("   Add Remark Arc -> Coor : (200, 100) (100, 200) (100, 100)"),
            std::string::npos);
  EXPECT_NE(text.find("   Add Remark rect -> Coor : (100, 100) (300, 100) (300, 200) (100, 200)"),
            std::string::npos);
}

TEST_F(RemarkTest, ArchiveRoundTripEqualsTheClone) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    auto object = kind.make();
    // Only the rectangle gets a fill, and the fill has to survive the trip along with the points
    // and pen.
    if (kind.points == 4) {
      static_cast<CSheetRect&>(*object).GetRect().SetFillState(TRUE);
      static_cast<CSheetRect&>(*object).GetRect().SetFillColor(RGB(7, 8, 9));
    }
    // Selection and page are set up on purpose; without them their absence from the copy would
    // prove nothing.
    object->SetState(CSchemaPart::stateSelected, nullptr, FALSE);
    CPropertySheet sheet;
    object->AddPropertyPages(&sheet, nullptr, 0, 0);

    const std::unique_ptr<CSchemaPart> clone(object->Clone());
    const std::unique_ptr<CObject> loaded = LoadObject(StoreObject(*object));
    ASSERT_NE(loaded, nullptr);
    // A fatal check, because the casts below rely on the loaded object being of the same class.
    ASSERT_EQ(loaded->GetRuntimeClass(), object->GetRuntimeClass());
    ASSERT_EQ(clone->GetRuntimeClass(), object->GetRuntimeClass());
    const auto& copy = static_cast<const CRemarkGraphic&>(*loaded);
    EXPECT_FALSE(copy.IsDifferent(object.get()));
    EXPECT_FALSE(copy.IsDifferent(clone.get()));
    EXPECT_TRUE(copy.Primitive().IsEqual(object->Primitive()));  // fill included
    // Neither the selection nor the page travels.
    EXPECT_EQ(copy.GetState(), 0);
    EXPECT_EQ(copy.GetStylePage(), nullptr);
    EXPECT_EQ(static_cast<const CRemarkGraphic&>(*clone).GetStylePage(), nullptr);
    // Closing takes the page out of its sheet, so it is done while the sheet is still alive.
    object->ClosePropertyPages();
  }
}

TEST_F(RemarkTest, StoredLayoutIsThePrimitiveThenTheBase) {
  const std::vector<BYTE> bytes = StoreObject(*MakeArc());
  const std::string text(bytes.begin(), bytes.end());
  const size_t own = text.find("CSheetArc");
  // The search starts after the nine characters of the object's own class name, so it finds the
  // tag of the primitive that follows.
  const size_t primitive = text.find("CArc", own + 9);
  const size_t base = text.find("CSchemaPart");
  const size_t undoable = text.find("CUndoableObject");
  // These must be fatal: npos is the largest value, so a missing name could still pass an order
  // check as the right-hand side.
  ASSERT_NE(own, std::string::npos);
  ASSERT_NE(primitive, std::string::npos);
  ASSERT_NE(base, std::string::npos);
  ASSERT_NE(undoable, std::string::npos);
  EXPECT_LT(own, primitive);
  EXPECT_LT(primitive, base);
  EXPECT_LT(base, undoable);
}

TEST_F(RemarkTest, DamagedArchivesAreRefused) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    const std::vector<BYTE> bytes = StoreObject(*kind.make());
    // Every truncation fails cleanly, without a leak or a crash.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      // The cut runs from 0 to one byte short of the full size, so the intact archive is not among
      // the cases.
      const std::vector<BYTE> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
      EXPECT_THROW(LoadObject(part), CException) << "cut at " << cut;
    }
    // So does a base class tag that names the wrong class.
    std::vector<BYTE> swapped = bytes;
    std::string text(swapped.begin(), swapped.end());
    const size_t at = text.find("CSchemaPart");
    ASSERT_NE(at, std::string::npos);
    // One letter is replaced and the length kept, so the name alone is wrong and the layout around
    // it still fits.
    swapped[at + 1] = 'X';
    EXPECT_THROW(LoadObject(swapped), CException);
  }
}

}  // namespace
