/*
 * Checks a drawing list that owns clones of its primitives: adding, copying, comparing, removing,
 * archiving and drawing. Several tests start from MakeList, which fixes a line at index 0, a
 * rectangle at 1 and a polygon at 2, and compare a changed, copied or reloaded list with the
 * original through IsEqual. The archive tests go through Store and Load, which hand a CArchive to
 * a callback, and one of them edits the stored bytes in between. The drawing test reads back the
 * calls that a recording fixture captured.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ShapeTestSupport.h"
#include "model/2DDraw.h"
#include "model/VlEllipse.h"
#include "model/VlLine.h"
#include "model/VlPolygon.h"
#include "model/VlRect.h"

using shape_test::Bytes;
using shape_test::Load;
using shape_test::Store;

namespace {

// A line, a filled rectangle and a polygon: three kinds, three pens.
C2DDraw MakeList() {
  // The positions matter: tests below address the elements by index and cast index 1 to CVlRect
  // without a check, and they expect a count of three.
  C2DDraw list;
  CVlLine line(0, 0, 100, 50);
  line.SetLineColor(0x0000FF);
  list.AddClone(line);
  CVlRect box(-20, -20, 20, 20);
  box.SetFillState(TRUE);
  box.SetFillColor(0x00FF00);
  list.AddClone(box);
  CVlPolygon polygon;
  polygon.AddPoint(0, 0);
  polygon.AddPoint(30, 0);
  polygon.AddPoint(15, 25);
  polygon.SetLineWidth(3);
  list.AddClone(polygon);
  return list;
}

TEST(TwoDDraw, AddCloneKeepsTheCallersPrimitive) {
  C2DDraw list;
  CVlLine line(1, 2, 3, 4);
  CDrawObject* added = list.AddClone(line);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_NE(added, &line);
  EXPECT_EQ(list.GetAt(0), added);
  EXPECT_STREQ(added->GetRuntimeClass()->m_lpszClassName, "CVlLine");
  EXPECT_TRUE(added->IsEqual(line));
  EXPECT_EQ(list.GetAt(1), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);
}

TEST(TwoDDraw, CopiesAreDeepAndIndependent) {
  // The source lives on the heap so that it can be destroyed halfway through, before the assigned
  // list is read once more.
  auto source = std::make_unique<C2DDraw>(MakeList());
  C2DDraw copy(*source);
  ASSERT_TRUE(copy.IsEqual(*source));
  for (int i = 0; i < copy.GetCount(); ++i) EXPECT_NE(copy.GetAt(i), source->GetAt(i));

  copy.GetAt(0)->ChangeObject(5, 5);
  EXPECT_FALSE(copy.IsEqual(*source));
  EXPECT_EQ(CPoint(source->GetAt(0)->GetPoint(0)), CPoint(0, 0));

  // Assignment replaces what the list held.
  C2DDraw assigned;
  assigned.AddClone(CVlEllipse());
  assigned = *source;
  EXPECT_TRUE(assigned.IsEqual(*source));

  // Copying a list onto itself keeps it.
  assigned.CopyFrom(assigned);
  EXPECT_TRUE(assigned.IsEqual(*source));

  const C2DDraw snapshot(*source);
  source.reset();
  // The source is gone here, so an element still shared with it would be read after its release;
  // the snapshot serves as the reference instead.
  EXPECT_TRUE(assigned.IsEqual(snapshot));
  EXPECT_EQ(CPoint(assigned.GetAt(0)->GetPoint(1)), CPoint(100, 50));
}

TEST(TwoDDraw, ComparesPositionByPosition) {
  const C2DDraw base = MakeList();
  struct Case {
    const char* what;
    std::function<void(C2DDraw&)> change;
    BOOL equal;
  };
  const Case cases[] = {
      {"unchanged", [](C2DDraw&) {}, TRUE},
      {"one fewer", [](C2DDraw& l) { l.RemoveAt(2); }, FALSE},
      {"one more", [](C2DDraw& l) { l.AddClone(CVlLine(0, 0, 1, 1)); }, FALSE},
      {"point moved", [](C2DDraw& l) { l.GetAt(2)->ChangeCtrlPoint(2, 15, 26); }, FALSE},
      {"pen colour", [](C2DDraw& l) { l.GetAt(0)->SetLineColor(0x0000FE); }, FALSE},
      {"fill colour", [](C2DDraw& l) { static_cast<CVlRect*>(l.GetAt(1))->SetFillColor(0x00FF01); },
       FALSE},
      {"order swapped",
       [](C2DDraw& l) {
         C2DDraw reordered;
         // The same three elements go in as 1, 0, 2, so count and contents match and only the
         // positions differ. The clones are complete before the assignment replaces the list they
         // came from.
         reordered.AddClone(*l.GetAt(1));
         reordered.AddClone(*l.GetAt(0));
         reordered.AddClone(*l.GetAt(2));
         l = reordered;
       },
       FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    C2DDraw other(base);
    c.change(other);
    // Equality is asked from both sides, since a comparison that walks only its own elements could
    // miss the extra one in a longer list.
    EXPECT_EQ(other.IsEqual(base), c.equal);
    EXPECT_EQ(base.IsEqual(other), c.equal);
  }
}

TEST(TwoDDraw, RemoveAtIgnoresIndicesOutOfRange) {
  struct Case {
    int index;
    int countAfter;
    const char* firstClass;
  };
  // With three elements, 3 is the first invalid index. Removing 0 brings the rectangle to the
  // front, while removing 1 or 2 leaves the line there.
  const Case cases[] = {{3, 3, "CVlLine"}, {-1, 3, "CVlLine"}, {100, 3, "CVlLine"},
                        {0, 2, "CVlRect"}, {1, 2, "CVlLine"},  {2, 2, "CVlLine"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    C2DDraw list = MakeList();
    list.RemoveAt(c.index);
    ASSERT_EQ(list.GetCount(), c.countAfter);
    EXPECT_STREQ(list.GetAt(0)->GetRuntimeClass()->m_lpszClassName, c.firstClass);
  }
}

TEST(TwoDDraw, EmptyListStoresAsACountOfZero) {
  C2DDraw empty;
  const Bytes bytes = Store([&](CArchive& ar) { empty.Serialize(ar); });
  EXPECT_EQ(bytes, (Bytes{0x00, 0x00}));
  C2DDraw loaded;
  Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
  EXPECT_EQ(loaded.GetCount(), 0);
}

TEST(TwoDDraw, RoundTripKeepsClassesAndOrderAndLoadingAppends) {
  const C2DDraw source = MakeList();
  const Bytes bytes = Store([&](CArchive& ar) { const_cast<C2DDraw&>(source).Serialize(ar); });
  EXPECT_EQ(bytes[0], 3);  // the element count leads
  EXPECT_EQ(bytes[1], 0);

  C2DDraw loaded;
  Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
  EXPECT_TRUE(loaded.IsEqual(source));
  EXPECT_STREQ(loaded.GetAt(1)->GetRuntimeClass()->m_lpszClassName, "CVlRect");

  C2DDraw appended;
  appended.AddClone(CVlLine(7, 7, 8, 8));
  Load(bytes, [&](CArchive& ar) { appended.Serialize(ar); });
  ASSERT_EQ(appended.GetCount(), 4);
  // Loading does not clear the list first: 1 + 3 = 4 elements, and the source's element 0 sits at
  // index 1, behind the line already held.
  EXPECT_TRUE(appended.GetAt(1)->IsEqual(*source.GetAt(0)));

  // As an object of its own, with its class record.
  const Bytes asObject = Store([&](CArchive& ar) { ar.WriteObject(&source); });
  Load(asObject, [&](CArchive& ar) {
    // ReadObject returns a new heap object that the caller must delete, hence the unique_ptr.
    std::unique_ptr<CObject> read(ar.ReadObject(RUNTIME_CLASS(C2DDraw)));
    auto* list = dynamic_cast<C2DDraw*>(read.get());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsEqual(source));
  });
}

TEST(TwoDDraw, DamagedArraysAreArchiveErrors) {
  C2DDraw one;
  one.AddClone(CVlLine(0, 0, 10, 10));
  const Bytes good = Store([&](CArchive& ar) { one.Serialize(ar); });

  struct Case {
    const char* what;
    Bytes bytes;
  };
  Bytes shared = good;  // a second element that refers back to the first
  // The count is raised from 1 to 2 so that the loader goes on to read the appended tag.
  shared[0] = 2;
  shared.push_back(0x02);  // entry 1 is the CVlLine class, entry 2 the line
  shared.push_back(0x00);
  Bytes null = good;
  null[0] = 2;
  // A tag of zero is how an MFC archive stores a null object pointer.
  null.push_back(0x00);
  null.push_back(0x00);
  Bytes cut = good;
  cut.resize(cut.size() - 3);
  Bytes huge = good;
  huge[0] = 0xFF;  // 0xFFFF and a 32-bit count far beyond the bytes left
  huge[1] = 0xFF;
  // Placed right after the 0xFFFF marker and read low byte first, these bytes make a count of
  // 0x10000000.
  huge.insert(huge.begin() + 2, {0x00, 0x00, 0x00, 0x10});
  const Case cases[] = {{"shared element", shared},
                        {"null element", null},
                        {"cut short", cut},
                        {"absurd count", huge}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    C2DDraw loaded;
    EXPECT_THROW(Load(c.bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), CArchiveException);
  }
}

TEST(TwoDDraw, DrawsInOrderAndTransformedLeavesTheListAlone) {
  shape_test::DrawFixture fx;
  C2DDraw list;
  list.AddClone(CVlLine(0, 0, 100, 0));
  CVlEllipse circle;
  circle.Set(-10, -10, 10, 10);
  list.AddClone(circle);
  list.Draw(fx.draw);
  auto outlines = fx.RecordsOf("Polyline");
  ASSERT_EQ(outlines.size(), 2u);
  EXPECT_EQ(outlines[0].args, (std::vector<LONG>{0, 0, 100, 0}));
  EXPECT_GT(outlines[1].args.size(), 4u);  // the ellipse's outline

  // Without this the outlines of the first drawing would still be counted below.
  fx.dc.ClearRecords();
  const C2DDraw before(list);
  list.DrawTransformed(fx.draw, CPoint(0, 0), CPoint(500, 0), 1);
  EXPECT_TRUE(list.IsEqual(before));
  outlines = fx.RecordsOf("Polyline");
  ASSERT_EQ(outlines.size(), 2u);
  // (100, 0) turned a quarter is (0, 100), then moved by 500 in x.
  EXPECT_EQ(outlines[0].args, (std::vector<LONG>{500, 0, 500, 100}));
}

}  // namespace
