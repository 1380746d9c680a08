/*
 * Exercises the drawing primitives through their common base: archiving, cloning, equality,
 * bounding boxes, transforms, point editing, hit testing and invalidation. Tests build objects
 * with the Make helpers or default constructors, often from tables whose rows hold a factory and
 * the expected result. IsEqual carries much of the checking, so its own test matters to the
 * archive and clone tests that rely on it. The later tests write raw archive bytes by hand and
 * therefore depend on the stored order: point count, x and y pairs, pen style, width and colour,
 * then fill state and colour for the kinds that have a fill.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "Samples.h"

using namespace qsdraw_test;

// A class derived the way the design's primitives derive: cloning must give
// this class back, not the module's base.
class CTestArc : public CArc {
  DECLARE_SERIAL(CTestArc)
};
// VERSIONABLE_SCHEMA leaves the decision on the schema number to Serialize; without it the archive
// itself rejects an object whose number differs from the class's.
IMPLEMENT_SERIAL(CTestArc, CArc, VERSIONABLE_SCHEMA | 1)

namespace {

TEST(DrawObject, EveryKindRoundTripsThroughAnArchiveUnderItsOwnName) {
  for (const Sample& sample : AllSamples()) {
    SCOPED_TRACE(sample.className);
    const std::unique_ptr<CDrawObject> original = sample.make();
    EXPECT_STREQ(original->GetRuntimeClass()->m_lpszClassName, sample.className);
    EXPECT_EQ(original->GetObjectType(), sample.type);
    // Loading finds a class by the name in the archive, so the name must lead back to this same
    // runtime class. Renaming a class would make stored designs unreadable.
    EXPECT_EQ(CRuntimeClass::FromName(sample.className), original->GetRuntimeClass());

    const std::unique_ptr<CObject> loaded = LoadObject(StoreObject(original.get()));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetRuntimeClass(), original->GetRuntimeClass());
    const auto* back = dynamic_cast<const CDrawObject*>(loaded.get());
    // The archive returns a CObject. The assertion ends the test before a failed cast could be
    // dereferenced.
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsEqual(*original));
    // These comparisons do not depend on IsEqual and show which part was lost when the round trip
    // fails.
    EXPECT_EQ(back->GetPoints(), original->GetPoints());
    EXPECT_EQ(back->GetLineWidth(), original->GetLineWidth());
    EXPECT_EQ(back->GetLineColor(), original->GetLineColor());
  }
}

TEST(DrawObject, FillSurvivesTheArchive) {
  // The pen and fill colours differ, so a reader that swapped the two or reused one for both would
  // be noticed.
  auto rect = MakeBox<CRectangle>(0, 0, 10, 10, TRUE, 1, RGB(1, 2, 3), RGB(4, 5, 6));
  const auto loaded = LoadObject(StoreObject(rect.get()));
  const auto* back = dynamic_cast<const CRectangle*>(loaded.get());
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->GetFillState());
  EXPECT_EQ(back->GetFillColor(), RGB(4, 5, 6));
}

TEST(DrawObject, CloneIsADeepCopyOfTheMostDerivedClass) {
  for (const Sample& sample : AllSamples()) {
    SCOPED_TRACE(sample.className);
    const std::unique_ptr<CDrawObject> original = sample.make();
    const std::unique_ptr<CDrawObject> copy = original->CloneOwned();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), original.get());
    EXPECT_EQ(copy->GetRuntimeClass(), original->GetRuntimeClass());
    EXPECT_TRUE(copy->IsEqual(*original));
    // Moving the copy alone must make the two differ. If both held the same points, the original
    // would move too and IsEqual would still say yes.
    copy->ChangeObject(7, 7);
    EXPECT_FALSE(copy->IsEqual(*original)) << "the copy shares its points";
  }
  // CTestArc has no cloning code of its own, so CloneOwned has to get the class from the object's
  // runtime class. A clone made as a plain CArc would have equal points but fail the class check.
  CTestArc arc;
  arc.Set(10, 0, 0, 10, 0, 0, 2, 5, RGB(9, 9, 9));
  const std::unique_ptr<CDrawObject> copy = arc.CloneOwned();
  EXPECT_EQ(copy->GetRuntimeClass(), RUNTIME_CLASS(CTestArc));
  EXPECT_TRUE(copy->IsEqual(arc));
}

TEST(DrawObject, ZeroPointPolyKindsAreValidAndRoundTrip) {
  const std::unique_ptr<CDrawObject> kinds[] = {std::make_unique<CPolyLine>(),
                                                std::make_unique<CPolygon>()};
  for (const auto& empty : kinds) {
    EXPECT_TRUE(empty->ValidObject());
    const auto loaded = LoadObject(StoreObject(empty.get()));
    const auto* back = dynamic_cast<const CDrawObject*>(loaded.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPointCount(), 0);
    EXPECT_TRUE(back->IsEqual(*empty));
    // With no points there is nothing to widen, so the box stays CRect() even when the pen is
    // asked for.
    EXPECT_EQ(back->GetBBoxObject(TRUE), CRect());
  }
}

// One change made to a clone, and whether the clone must still equal its source afterwards.
struct EqualCase {
  const char* what;
  std::function<void(CDrawObject&)> change;
  bool equal;
};

TEST(DrawObject, IsEqualComparesKindPointsPenAndFill) {
  const EqualCase cases[] = {
      {"unchanged", [](CDrawObject&) {}, true},
      {"selection state", [](CDrawObject& o) { o.SetSelState(1); }, true},
      {"a point moved", [](CDrawObject& o) { o.ChangeCtrlPoint(1, 71, 0); }, false},
      {"points reversed",
       [](CDrawObject& o) {
         // GetPoint returns a reference, so the first point is copied before it is overwritten. In
         // a triangle, exchanging points 0 and 2 reverses the whole order: the outline stays the
         // same, yet the objects count as different.
         const CDrawPoint a = o.GetPoint(0);
         o.GetPoint(0) = o.GetPoint(2);
         o.GetPoint(2) = a;
       },
       false},
      {"pen style", [](CDrawObject& o) { o.SetPenStyle(1); }, false},
      {"line width", [](CDrawObject& o) { o.SetLineWidth(5); }, false},
      {"line colour", [](CDrawObject& o) { o.SetLineColor(RGB(0, 0, 1)); }, false},
      {"fill state", [](CDrawObject& o) { static_cast<CPolygon&>(o).SetFillState(FALSE); }, false},
      {"fill colour", [](CDrawObject& o) { static_cast<CPolygon&>(o).SetFillColor(RGB(1, 1, 1)); },
       false},
  };
  for (const EqualCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The casts to CPolygon in the table are valid because the object is a CPolygon and its clone
    // keeps that class.
    auto a = MakePoly<CPolygon>({{0, 0}, {70, 0}, {35, 40}});
    a->SetFillState(TRUE);
    auto b = a->CloneOwned();
    c.change(*b);
    EXPECT_EQ(bool(a->IsEqual(*b)), c.equal);
    // Equality is asked from both sides, since a comparison that looked only at its own members
    // could answer differently when the operands are exchanged. The conversion to bool compares
    // truth values and not the particular nonzero number.
    EXPECT_EQ(bool(b->IsEqual(*a)), c.equal);
  }
}

TEST(DrawObject, DifferentKindsWithTheSamePointsAreNotEqual) {
  // The points and pens match here, so the kind alone has to make the difference. A polyline and a
  // polygon with the same points are drawn differently, because the polygon closes its outline.
  auto line = MakeLine(0, 0, 10, 10, 1, 0);
  auto poly = MakePoly<CPolyLine>({{0, 0}, {10, 10}}, 1, 0);
  auto polygon = MakePoly<CPolygon>({{0, 0}, {10, 10}}, 1, 0);
  EXPECT_FALSE(line->IsEqual(*poly));
  EXPECT_FALSE(poly->IsEqual(*polygon));
  EXPECT_FALSE(polygon->IsEqual(*poly));
  auto rect = MakeBox<CRectangle>(0, 0, 5, 5, FALSE);
  auto ellipse = MakeBox<CEllipse>(0, 0, 5, 5, FALSE);
  EXPECT_FALSE(rect->IsEqual(*ellipse));
}

// The expected boxes are given for the bare geometry and for the geometry widened by the pen.
struct BoxCase {
  const char* what;
  std::function<std::unique_ptr<CDrawObject>()> make;
  CRect withoutPen;
  CRect withPen;
};

TEST(DrawObject, BoundingBoxFollowsTheDrawnGeometryAndThePen) {
  // The pen adds half its width on each side, rounded up: width 3 adds 2, width 4 also 2, width 1
  // adds 1 and width 0 nothing. Boxes are normalised, so an object drawn from (100, 50) back to
  // (0, 0) has the same box as one drawn forwards.
  const BoxCase cases[] = {
      {"line width 3", [] { return MakeLine(0, 0, 100, 50, 3); }, CRect(0, 0, 100, 50),
       CRect(-2, -2, 102, 52)},
      {"line width 4", [] { return MakeLine(100, 50, 0, 0, 4); }, CRect(0, 0, 100, 50),
       CRect(-2, -2, 102, 52)},
      {"line width 0", [] { return MakeLine(0, 0, 100, 50, 0); }, CRect(0, 0, 100, 50),
       CRect(0, 0, 100, 50)},
      {"line width 1", [] { return MakeLine(0, 0, 100, 50, 1); }, CRect(0, 0, 100, 50),
       CRect(-1, -1, 101, 51)},
      {"reversed rectangle", [] { return MakeBox<CRectangle>(100, 50, 0, 0, FALSE, 6); },
       CRect(0, 0, 100, 50), CRect(-3, -3, 103, 53)},
      {"ellipse", [] { return MakeBox<CEllipse>(10, 20, 110, 70, FALSE, 2); },
       CRect(10, 20, 110, 70), CRect(9, 19, 111, 71)},
      {"quarter arc", [] { return MakeArc<CArc>(0, 0, 100, 2); }, CRect(0, 0, 100, 100),
       CRect(-1, -1, 101, 101)},
      {"three-quarter arc",
       [] {
         auto arc = std::make_unique<CArc>();
         // The sweep runs from the first point through increasing angles to the second, here from
         // 0 to 270 degrees. It crosses the axes at 90 and 180 degrees, so the box reaches 100 in
         // each direction although the ends alone would span only one quarter.
         arc->Set(100, 0, 0, -100, 0, 0, 0, 0, 0);
         return arc;
       },
       CRect(-100, -100, 100, 100), CRect(-100, -100, 100, 100)},
      {"circle (end on the start radial)",
       [] {
         auto arc = std::make_unique<CArc>();
         // Only the direction of the end point counts, while the radius comes from the start: (80,
         // 0) lies on the same radial as (50, 0), which makes a full circle of radius 50 and not
         // an empty arc.
         arc->Set(50, 0, 80, 0, 0, 0, 0, 0, 0);
         return arc;
       },
       CRect(-50, -50, 50, 50), CRect(-50, -50, 50, 50)},
      {"pie from 45 to 135 degrees",
       [] {
         auto pie = std::make_unique<CPie>();
         // The radius is the root of 60 * 60 + 60 * 60, about 84.85, and the arc passes through
         // its top at 90 degrees, so the box reaches 85. The lower edge is 0 because a pie
         // includes its centre.
         pie->Set(60, 60, -60, 60, 0, 0, 0, 0, 0);
         return pie;
       },
       CRect(-60, 0, 60, 85), CRect(-60, 0, 60, 85)},
      {"polygon",
       [] {
         return MakePoly<CPolygon>({{0, 0}, {60, -10}, {30, 50}}, 3);
       },
       CRect(0, -10, 60, 50), CRect(-2, -12, 62, 52)},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto object = c.make();
    EXPECT_EQ(object->GetBBoxObject(FALSE), c.withoutPen);
    EXPECT_EQ(object->GetBBoxObject(TRUE), c.withPen);
  }
}

TEST(DrawObject, MirroringAnArcExchangesItsEndsAndKeepsItsSide) {
  auto arc = MakeArc<CArc>(0, 0, 100, 0);  // (100, 0) to (0, 100) about the origin
  auto turned = arc->CloneOwned();
  // Code 1 is a quarter turn that takes (x, y) to (-y, x). It keeps the direction of the sweep, so
  // the ends stay in their order.
  turned->TransformObject(CPoint(0, 0), CPoint(0, 0), 1);
  EXPECT_EQ(turned->GetPoint(0), CDrawPoint(0, 100));
  EXPECT_EQ(turned->GetPoint(1), CDrawPoint(-100, 0));
  EXPECT_EQ(turned->GetBBoxObject(FALSE), CRect(-100, 0, 0, 100));

  // Code 4 mirrors x. The start (100, 0) lands on (-100, 0) and the end stays at (0, 100); since a
  // mirror reverses the sweep, the two are then exchanged.
  arc->TransformObject(CPoint(0, 0), CPoint(0, 0), 4);
  EXPECT_EQ(arc->GetPoint(0), CDrawPoint(0, 100));
  EXPECT_EQ(arc->GetPoint(1), CDrawPoint(-100, 0));
  EXPECT_EQ(arc->GetPoint(2), CDrawPoint(0, 0));
  // Without the exchange the mirrored arc would run the other way round,
  // three quarters of the circle.
  EXPECT_EQ(arc->GetBBoxObject(FALSE), CRect(-100, 0, 0, 100));
}

TEST(DrawObject, TransformMovesTurnsAndMoves) {
  auto line = MakeLine(10, 0, 20, 5);
  // The first offset is applied before the turn and the second after it: (20, 5) moves to (10, 5),
  // turns to (-5, 10) and moves to (95, 210).
  line->TransformObject(CPoint(-10, 0), CPoint(100, 200), 1);  // (x, y) -> (-y, x)
  EXPECT_EQ(line->GetPoint(0), CDrawPoint(100, 200));
  EXPECT_EQ(line->GetPoint(1), CDrawPoint(95, 210));
  // Three quarter turns undo one: the offset (-5, 10) from the centre becomes (10, 5), which gives
  // (110, 205).
  line->RotateObject(CPoint(100, 200), 3);
  EXPECT_EQ(line->GetPoint(1), CDrawPoint(110, 205));
  // TRUE mirrors x about the given point, 2 * 100 - 110 = 90, and FALSE mirrors y, 2 * 200 - 205 =
  // 195. The other coordinate of the point has no effect.
  line->FlipObject(CPoint(100, 0), TRUE);
  EXPECT_EQ(line->GetPoint(1), CDrawPoint(90, 205));
  line->FlipObject(CPoint(0, 200), FALSE);
  EXPECT_EQ(line->GetPoint(1), CDrawPoint(90, 195));
}

TEST(DrawObject, SnapToGridRoundsHalvesUpward) {
  const struct {
    // An exact half goes towards the larger value on both sides of zero: -5 on a grid of 10
    // becomes 0 and -15 becomes -10, where rounding away from zero would give -10 and -20. A zero
    // or negative grid leaves the point as it is, which also avoids a division by zero.
    int in, grid, out;
  } cases[] = {{12, 25, 0}, {13, 25, 25},   {-12, 25, 0}, {-13, 25, -25}, {5, 10, 10},
               {-5, 10, 0}, {-15, 10, -10}, {15, 10, 20}, {7, 0, 7},      {7, -5, 7}};
  for (const auto& c : cases) {
    auto line = MakeLine(c.in, c.in, 0, 0);
    line->SnapToGridObject(c.grid);
    EXPECT_EQ(line->GetPoint(0), CDrawPoint(c.out, c.out)) << c.in << " on " << c.grid;
  }
}

TEST(DrawObject, MovingABoxCornerKeepsABox) {
  auto rect = MakeBox<CRectangle>(0, 0, 100, 50, FALSE);
  // The opposite corner 0 stays fixed, and the two neighbours each take one coordinate from the
  // moved corner: corner 1 takes x = 200 and corner 3 takes y = 80.
  rect->ChangeCtrlPoint(2, 200, 80);
  EXPECT_EQ(rect->GetPoints(), (std::vector<CDrawPoint>{{0, 0}, {200, 0}, {200, 80}, {0, 80}}));

  // After a quarter turn the corners run the other way round.
  auto turned = MakeBox<CRectangle>(0, 0, 100, 50, FALSE);
  turned->TransformObject(CPoint(0, 0), CPoint(0, 0), 1);
  ASSERT_EQ(turned->GetPoint(1), CDrawPoint(0, 100));
  // Here corner 1 shares its x with corner 0, where before the turn it shared y. The neighbours
  // therefore have to be updated according to how the corners lie and not by fixed indexes.
  turned->ChangeCtrlPoint(0, 10, -10);
  EXPECT_EQ(turned->GetPoints(),
            (std::vector<CDrawPoint>{{10, -10}, {10, 100}, {-50, 100}, {-50, -10}}));

  // Placing moves the corner opposite (0, 0), which turns the box inside out. Sorting then puts
  // the smallest corner first, so (-20, -30) is point 0 and the old anchor becomes point 2.
  rect->PlacePoint(-20, -30);
  rect->SortCtrlPoints();
  EXPECT_EQ(rect->GetPoint(0), CDrawPoint(-20, -30));
  EXPECT_EQ(rect->GetPoint(2), CDrawPoint(0, 0));
}

// A position and tolerance to try on a new object, with the expected answer.
struct HitCase {
  const char* what;
  std::function<std::unique_ptr<CDrawObject>()> make;
  int x, y, tolerance;
  bool hit;
};

TEST(DrawObject, OnObjectHitsTheOutlineWithinToleranceAndPenAndFilledInsides) {
  // The reach is the tolerance plus half the pen, 5 + 2 = 7, so a distance of 7 hits and 8 misses.
  auto line = [] { return MakeLine(0, 0, 100, 0, 4); };
  auto open = [] { return MakeBox<CRectangle>(0, 0, 100, 100, FALSE, 0); };
  auto filled = [] { return MakeBox<CRectangle>(0, 0, 100, 100, TRUE, 0); };
  // The point (71, 71) lies about 100.4 from the centre, within 1 of the curve. (0, -100) is
  // exactly on the full circle but outside the quarter that is drawn, so distance from the centre
  // alone cannot decide a hit.
  auto arc = [] { return MakeArc<CArc>(0, 0, 100, 0); };
  auto pie = [] {
    auto p = MakeArc<CPie>(0, 0, 100, 0);
    p->SetFillState(TRUE);
    return p;
  };
  const HitCase cases[] = {
      {"line, tolerance plus half pen", line, 50, 7, 5, true},
      {"line, just beyond", line, 50, 8, 5, false},
      {"line, past its end", line, 108, 0, 5, false},
      {"open box, inside", open, 50, 50, 5, false},
      {"open box, on an edge", open, 0, 50, 0, true},
      {"filled box, inside", filled, 50, 50, 0, true},
      {"arc, on the curve", arc, 71, 71, 1, true},
      {"arc, on the circle outside the sweep", arc, 0, -100, 5, false},
      {"arc, centre", arc, 0, 0, 5, false},
      {"filled pie, inside", pie, 30, 30, 0, true},
      {"filled pie, opposite quarter", pie, -30, -30, 0, false},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(bool(c.make()->OnObject(nullptr, c.x, c.y, c.tolerance)), c.hit);
  }
}

TEST(DrawObject, ObjectInRectNeedsTheWholeGeometryInside) {
  auto line = MakeLine(10, 10, 50, 40);
  EXPECT_TRUE(line->ObjectInRect(0, 0, 60, 60));
  // The corners of the rectangle may come in either order, and geometry that touches its edges
  // counts as inside. An object without points is not in the rectangle.
  EXPECT_TRUE(line->ObjectInRect(60, 60, 0, 0));
  EXPECT_TRUE(line->ObjectInRect(10, 10, 50, 40));
  EXPECT_FALSE(line->ObjectInRect(20, 0, 60, 60));
  EXPECT_FALSE(CPolyLine().ObjectInRect(0, 0, 10, 10));
}

TEST(DrawObject, PointEditingRespectsTheKindsLimits) {
  CLine line;
  EXPECT_TRUE(line.AddPoint(1, 1));
  // LastPoint becomes true once a kind has as many points as it can hold, two for a line. Further
  // additions are then refused and leave the points unchanged.
  EXPECT_FALSE(line.LastPoint());
  EXPECT_TRUE(line.AddPoint(2, 2));
  EXPECT_TRUE(line.LastPoint());
  EXPECT_TRUE(line.ValidObject());
  EXPECT_FALSE(line.AddPoint(3, 3));
  EXPECT_FALSE(line.InsertPoint(0, 3, 3));
  EXPECT_EQ(line.GetPointCount(), 2);
  EXPECT_TRUE(line.RemoveLastPoint());
  EXPECT_FALSE(line.ValidObject());

  CPolyLine poly;
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(poly.AddPoint(i, -i));
  // An index equal to the count appends. After both insertions there are 52 points, so index 53 is
  // refused; removal needs an existing point, so index 51 fails once 51 are left.
  EXPECT_TRUE(poly.InsertPoint(50, 7, 7));
  EXPECT_TRUE(poly.InsertPoint(0, 8, 8));
  EXPECT_FALSE(poly.InsertPoint(53, 9, 9));
  EXPECT_EQ(poly.GetPoint(0), CDrawPoint(8, 8));
  EXPECT_EQ(poly.GetPoint(51), CDrawPoint(7, 7));
  EXPECT_TRUE(poly.RemovePoint(0));
  EXPECT_FALSE(poly.RemovePoint(51));
  EXPECT_EQ(poly.GetPointCount(), 51);
  // Points 9 at (9, -9) and 10 at (10, -10) are both within 1 of (10, -9). The lower index wins.
  EXPECT_EQ(poly.OnControl(10, -9, 1), 9);
  EXPECT_EQ(poly.OnControl(500, 500, 5), -1);
}

TEST(DrawObject, OutOfRangePointReadsZeroAndWritesNowhere) {
  auto line = MakeLine(5, 6, 7, 8);
  EXPECT_EQ(line->GetPoint(2), CDrawPoint(0, 0));
  // The write goes to a place outside the object's points, and the next read out of range gives
  // zero again, so callers cannot pass values to each other through it.
  line->GetPoint(-1) = CDrawPoint(99, 99);
  EXPECT_EQ(line->GetPoint(5), CDrawPoint(0, 0));
  EXPECT_EQ(line->GetPoints(), (std::vector<CDrawPoint>{{5, 6}, {7, 8}}));
}

TEST(DrawObject, InitCopiesPointsAndPenButCopyFromAlsoTheFill) {
  auto source = MakeBox<CRectangle>(0, 0, 10, 20, TRUE, 7, RGB(1, 1, 1), RGB(2, 2, 2));
  CRectangle initialised;
  initialised.Init(*source);
  EXPECT_EQ(initialised.GetPoints(), source->GetPoints());
  EXPECT_EQ(initialised.GetLineWidth(), 7);
  // The source is filled, so FALSE shows that Init left the fill at its default.
  EXPECT_FALSE(initialised.GetFillState());
  CRectangle copied;
  copied.CopyFrom(*source);
  EXPECT_TRUE(copied.IsEqual(*source));
}

TEST(DrawObject, InvalidationReportsTheBoxWithThePen) {
  struct Collect : CInvalidateTarget {
    std::vector<CRect> rects;
    void InvalidateDesignRect(const CRect& r) override { rects.push_back(r); }
  } target;
  auto line = MakeLine(0, 0, 100, 50, 3);
  line->InvalidateScreenArea(target);
  line->InvalidateCtrlPoint(target, 1);
  // A line has only points 0 and 1, so this call must report nothing; the count of two below
  // depends on it.
  line->InvalidateCtrlPoint(target, 2);
  std::vector<CRect> areas;
  line->InvalidateScreenArea(areas);
  ASSERT_EQ(target.rects.size(), 2u);
  EXPECT_EQ(target.rects[0], CRect(-2, -2, 102, 52));
  // A control point's area reaches 5 to each side of (100, 50).
  EXPECT_EQ(target.rects[1], CRect(95, 45, 105, 55));
  EXPECT_EQ(areas, std::vector<CRect>{CRect(-2, -2, 102, 52)});
}

// --- Damaged archives ---------------------------------------------------

std::vector<BYTE> Bytes(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  return file.Data();
}

// Calls Serialize directly, so the bytes hold no class name or schema. NO_SCHEMA means that none
// is set on the archive.
void LoadInto(CDrawObject& object, const std::vector<BYTE>& bytes, UINT schema = NO_SCHEMA) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  if (schema != NO_SCHEMA) ar.SetObjectSchema(schema);
  object.Serialize(ar);
}

TEST(DrawObject, DamagedArchiveDataRaisesAnArchiveException) {
  const struct {
    const char* what;
    std::function<std::unique_ptr<CDrawObject>()> make;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"count larger than the stream", [] { return std::make_unique<CPolyLine>(); },
       Bytes([](CArchive& ar) {
         // Ten values make only five points, far fewer than announced.
         ar.WriteCount(100000);
         for (LONG i = 0; i < 10; ++i) ar << i;
       })},
      {"huge count", [] { return std::make_unique<CPolygon>(); }, Bytes([](CArchive& ar) {
         // At eight bytes a point this count overflows a 32-bit size, so it has to be rejected
         // before any size computed from it is used.
         ar.WriteCount(0x7FFFFFF0);
         ar << LONG(1) << LONG(2);
       })},
      {"three points for a line", [] { return std::make_unique<CLine>(); }, Bytes([](CArchive& ar) {
         // The nine values would be enough for three points and a pen, so the count itself is the
         // only reason to refuse.
         ar.WriteCount(3);
         for (LONG i = 0; i < 9; ++i) ar << i;
       })},
      {"pen cut off", [] { return std::make_unique<CLine>(); }, Bytes([](CArchive& ar) {
         ar.WriteCount(2);
         ar << LONG(0) << LONG(0) << LONG(5) << LONG(5) << LONG(0);
       })},
      {"fill cut off", [] { return std::make_unique<CEllipse>(); }, Bytes([](CArchive& ar) {
         ar.WriteCount(0);
         // The pen is complete and the fill state is present, but the fill colour is missing.
         ar << LONG(0) << LONG(1) << DWORD(0) << LONG(1);
       })},
      {"coordinate beyond any sheet", [] { return std::make_unique<CLine>(); },
       Bytes([](CArchive& ar) {
         ar.WriteCount(2);
         ar << LONG(0x7FFFFFFF) << LONG(0) << LONG(0) << LONG(0);
         ar << LONG(0) << LONG(1) << DWORD(0);
       })},
      {"absurd line width", [] { return std::make_unique<CLine>(); }, Bytes([](CArchive& ar) {
         ar.WriteCount(2);
         ar << LONG(0) << LONG(0) << LONG(0) << LONG(0);
         ar << LONG(0) << LONG(0x7FFFFFFF) << DWORD(0);
       })},
      {"empty stream", [] { return std::make_unique<CArc>(); }, {}},
      {"a long line with a point beyond any sheet",
       [] { return MakePoly<CPolyLine>({{1, 1}, {2, 2}, {3, 3}}); }, Bytes([](CArchive& ar) {
         ar.WriteCount(20);
         // Twelve good points come before the bad one. A reader that stored points as it went
         // would already have replaced the three held points.
         for (LONG i = 0; i < 12; ++i) ar << i << i;
         ar << LONG(0x7FFFFFFF) << LONG(0);
       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto object = c.make();
    auto before = object->CloneOwned();
    EXPECT_THROW(LoadInto(*object, c.bytes), CArchiveException);
    // The comparison covers pen and fill as well, so a load has to finish reading and checking
    // before it changes the object.
    EXPECT_TRUE(object->IsEqual(*before)) << "a failed load must leave the points alone";
  }
}

// The few points of a box or line are taken where a memory file holds
// them; a file read through the disk takes them value by value. Both reads
// of the same bytes give the same object or both refuse it.
TEST(DrawObject, MemoryAndDiskReadsAgree) {
  constexpr LONG kBound = CDrawObject::kMaxStoredCoordinate;
  // No row says whether its bytes are accepted; the check is that both ways of reading agree.
  const struct {
    const char* what;
    std::function<std::unique_ptr<CDrawObject>()> make;
    std::vector<BYTE> bytes;
    // With words behind it, a missing colour would be filled from the first of them and the object
    // would no longer be cut off.
    bool cutOff = false;  // read only as the last bytes
  } cases[] = {
      {"a line", [] { return std::make_unique<CLine>(); }, Bytes([](CArchive& ar) {
         ar.WriteCount(2);
         ar << LONG(-5) << LONG(7) << LONG(kBound) << LONG(-kBound);
         ar << LONG(2) << LONG(3) << DWORD(0x123456);
       })},
      {"a line beyond the bound, last y", [] { return std::make_unique<CLine>(); },
       Bytes([](CArchive& ar) {
         ar.WriteCount(2);
         ar << LONG(0) << LONG(0) << LONG(0) << LONG(kBound + 1);
         ar << LONG(0) << LONG(1) << DWORD(0);
       })},
      {"a box of four corners, filled", [] { return std::make_unique<CRectangle>(); },
       Bytes([](CArchive& ar) {
         ar.WriteCount(4);
         for (LONG i = 0; i < 8; ++i) ar << LONG(i * 3 - 9);
         ar << LONG(0) << LONG(1) << DWORD(0) << LONG(1) << DWORD(0xFF);
       })},
      {"four points of a polyline, wide pen", [] { return std::make_unique<CPolyLine>(); },
       Bytes([](CArchive& ar) {
         ar.WriteCount(4);
         for (LONG i = 0; i < 8; ++i) ar << i;
         ar << LONG(0) << LONG((1 << 20) + 1) << DWORD(0);
       })},
      {"five points of a polyline", [] { return std::make_unique<CPolyLine>(); },
       Bytes([](CArchive& ar) {
         ar.WriteCount(5);
         for (LONG i = 0; i < 10; ++i) ar << i;
         ar << LONG(1) << LONG(1 << 20) << DWORD(7);
       })},
      {"no points", [] { return std::make_unique<CArc>(); }, Bytes([](CArchive& ar) {
         ar.WriteCount(0);
         ar << LONG(0) << LONG(1) << DWORD(0);
       })},
      {"a line cut off in its pen", [] { return std::make_unique<CLine>(); },
       Bytes([](CArchive& ar) {
         ar.WriteCount(2);
         ar << LONG(1) << LONG(2) << LONG(3) << LONG(4) << LONG(0) << LONG(1);
       }),
       true},
  };
  // With nothing after the object, a little or much (the next objects of a
  // design): a read takes the object's bytes and no more.
  constexpr DWORD kNext = 0xA5C3E1F0;
  const std::string path = ::testing::TempDir() + "draw_object_disk_read.bin";
  for (const auto& c : cases) {
    for (const size_t nextWords : {size_t{0}, size_t{1}, size_t{16}}) {
      if (c.cutOff && nextWords != 0) continue;
      SCOPED_TRACE(std::string(c.what) + ", words after it: " + std::to_string(nextWords));
      std::vector<BYTE> bytes = c.bytes;
      // The words are appended lowest byte first, the order in which the archive reads a DWORD
      // back.
      for (size_t i = 0; i < nextWords; ++i)
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<BYTE>(kNext >> (8 * b)));
      {
        // The inner scope closes the file, so its bytes are written before it is opened for
        // reading.
        CFile out(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        out.Write(bytes.data(), static_cast<UINT>(bytes.size()));
      }
      // Reads the object, then what follows it.
      const auto read = [&](CFile& file, CDrawObject& object, bool& refused) {
        CArchive ar(&file, CArchive::load);
        try {
          object.Serialize(ar);
        } catch (const CArchiveException&) {
          // After a refusal the archive's position means nothing, so the words that follow are not
          // checked.
          refused = true;
          return;
        }
        for (size_t i = 0; i < nextWords; ++i) {
          DWORD next = 0;
          ar >> next;
          EXPECT_EQ(next, kNext);
        }
      };
      auto inMemory = c.make();
      bool memoryRefused = false;
      {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        read(file, *inMemory, memoryRefused);
      }
      auto onDisk = c.make();
      bool diskRefused = false;
      {
        CFile in(path.c_str(), CFile::modeRead);
        read(in, *onDisk, diskRefused);
      }
      EXPECT_EQ(memoryRefused, diskRefused);
      EXPECT_TRUE(inMemory->IsEqual(*onDisk));
      EXPECT_EQ(inMemory->GetPoints(), onDisk->GetPoints());
    }
  }
  std::remove(path.c_str());
}

TEST(DrawObject, ReadPointsReplaceTheObjectsOwnWhateverTheirNumber) {
  // Read over objects that hold fewer, as many and more points than read.
  const struct {
    const char* what;
    int before;
    int read;
  } cases[] = {
      {"none over some", 3, 0},  {"one over none", 0, 1},  {"fewer", 5, 2},
      {"as many", 4, 4},         {"eight over two", 2, 8}, {"nine over two", 2, 9},
      {"many over many", 30, 40}, {"fewer over many", 40, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<POINT> written, held;
    for (int i = 0; i < c.read; ++i) written.push_back({i * 10, -i});
    // The held points have x = 7 and the written ones multiples of 10, so an old point left behind
    // cannot pass for a new one.
    for (int i = 0; i < c.before; ++i) held.push_back({7, 7 + i});
    const auto source = MakePoly<CPolyLine>(written, 3, RGB(9, 8, 7));
    const std::vector<BYTE> bytes = Bytes([&](CArchive& ar) { source->Serialize(ar); });
    const auto target = MakePoly<CPolyLine>(held);
    LoadInto(*target, bytes);
    EXPECT_EQ(target->GetPoints(), source->GetPoints());
    EXPECT_EQ(target->GetLineWidth(), 3);
  }
}

TEST(DrawObject, NewerSchemaIsRefusedOlderIsRead) {
  auto line = MakeLine(1, 2, 3, 4);
  const std::vector<BYTE> bytes = Bytes([&](CArchive& ar) { line->Serialize(ar); });
  CLine newer;
  try {
    // The bytes are the same as in the accepted read below; only the schema number differs. It
    // must fail as badSchema and not as damaged data.
    LoadInto(newer, bytes, 2);
    FAIL() << "schema 2 was accepted";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
  }
  CLine current;
  LoadInto(current, bytes, 1);
  EXPECT_TRUE(current.IsEqual(*line));
}

}  // namespace
