/*
 * Checks CDrawPointList, which holds few points inside itself and more on the heap, by comparing
 * it with std::vector. Steps pair one list operation with the same operation on the vector, and a
 * table strings them into sequences that cross between the two kinds of storage in both
 * directions. A second test covers copying, assigning and moving at sizes around that change,
 * where shared or lost storage would show.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/qsdraw/DrawPointList.h"

namespace {

using Model = std::vector<CDrawPoint>;

// Consecutive points differ, and so do x and y of a point unless both are 0, so a shifted,
// repeated or half-copied point shows up in a comparison.
std::vector<CDrawPoint> Points(int count, int base) {
  std::vector<CDrawPoint> points;
  for (int i = 0; i < count; ++i) points.emplace_back(base + i, -(base + i));
  return points;
}

CDrawPointList ListOf(const std::vector<CDrawPoint>& points) {
  CDrawPointList list;
  list.assign(points.data(), points.data() + points.size());
  return list;
}

// Each step runs on the list and on a vector; both must hold the same points
// after every step, whether the list keeps them inline or on the heap.
struct Step {
  std::string what;
  std::function<void(CDrawPointList&, Model&)> run;
};

Step PushBack(int x) {
  return {"push " + std::to_string(x), [x](CDrawPointList& l, Model& m) {
            l.push_back(CDrawPoint(x, x));
            m.push_back(CDrawPoint(x, x));
          }};
}
Step InsertAt(size_t i, int x) {
  return {"insert at " + std::to_string(i), [i, x](CDrawPointList& l, Model& m) {
            l.insert(l.begin() + i, CDrawPoint(x, -x));
            m.insert(m.begin() + static_cast<long>(i), CDrawPoint(x, -x));
          }};
}
// Inserts a copy of one of the list's own points, which the insertion moves.
Step InsertOwn(size_t at, size_t from) {
  return {"insert own " + std::to_string(from) + " at " + std::to_string(at),
          [at, from](CDrawPointList& l, Model& m) {
            // The argument refers to a point inside the list and is not copied first. Inserting
            // point 3 at 0 shifts it to index 4, or to new storage, so the list must save the
            // value before it moves anything.
            l.insert(l.begin() + at, l[from]);
            const CDrawPoint copy = m[from];
            m.insert(m.begin() + static_cast<long>(at), copy);
          }};
}
Step EraseAt(size_t i) {
  return {"erase " + std::to_string(i), [i](CDrawPointList& l, Model& m) {
            l.erase(l.begin() + i);
            m.erase(m.begin() + static_cast<long>(i));
          }};
}
Step PopBack() {
  return {"pop", [](CDrawPointList& l, Model& m) {
            l.pop_back();
            m.pop_back();
          }};
}
Step Assign(int count) {
  return {"assign " + std::to_string(count), [count](CDrawPointList& l, Model& m) {
            // The model is filled first and the list copies from the model's storage, so the
            // source range never overlaps the list.
            m = Points(count, 100);
            l.assign(m.data(), m.data() + m.size());
          }};
}
Step Clear() {
  return {"clear", [](CDrawPointList& l, Model& m) {
            l.clear();
            m.clear();
          }};
}

TEST(DrawPointList, FollowsAVectorAcrossTheInlineRoom) {
  const struct {
    const char* what;
    // The steps run in order on one list, so an index must fit the size reached by then. In the
    // erasing row, six points shrink to one and four pushes bring them back to five; its
    // EraseAt(4) removes the last of five.
    std::vector<Step> steps;
  } cases[] = {
      {"grows past the inline room",
       {PushBack(1), PushBack(2), PushBack(3), PushBack(4), PushBack(5), PushBack(6), PushBack(7),
        PushBack(8), PushBack(9)}},
      {"inserts at front, middle and end, inline and on the heap",
       {InsertAt(0, 1), InsertAt(0, 2), InsertAt(1, 3), InsertAt(3, 4), InsertAt(2, 5),
        InsertAt(0, 6), InsertAt(6, 7), InsertAt(3, 8)}},
      {"inserts its own points while they move",
       {Assign(4), InsertOwn(0, 3), InsertOwn(2, 0), InsertOwn(6, 5), InsertOwn(1, 6)}},
      {"erases down into the inline room and grows again",
       {Assign(6), EraseAt(0), EraseAt(4), EraseAt(1), PopBack(), EraseAt(0), PushBack(1),
        PushBack(2), PushBack(3), PushBack(4)}},
      {"assigns more, fewer and none",
       {Assign(2), Assign(9), Assign(3), Assign(0), Assign(4), Assign(40), Clear(), PushBack(1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CDrawPointList list;
    Model model;
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.what);
      step.run(list, model);
      // A different size ends the test at once, since later steps would use positions that might
      // not exist.
      ASSERT_EQ(list.size(), model.size());
      EXPECT_EQ(list, model);
      EXPECT_EQ(list.empty(), model.empty());
      EXPECT_GE(list.capacity(), list.size());
    }
  }
}

TEST(DrawPointList, CopiesAndMovesOwnTheirPoints) {
  for (const int count : {0, 3, 4, 5, 12}) {
    SCOPED_TRACE(count);
    const std::vector<CDrawPoint> points = Points(count, 1);
    CDrawPointList original = ListOf(points);

    CDrawPointList copy(original);
    EXPECT_EQ(copy, points);
    if (count > 0) {
      copy[0] = CDrawPoint(-7, -7);
      EXPECT_EQ(original, points) << "the copy shares the original's points";
    }

    // Seven other points are held beforehand, so the assignment has to replace both shorter and
    // longer contents.
    CDrawPointList assigned = ListOf(Points(7, 50));
    assigned = original;
    EXPECT_EQ(assigned, points);
    assigned = assigned;  // self-assignment keeps the points
    EXPECT_EQ(assigned, points);

    CDrawPointList moved(std::move(original));
    EXPECT_EQ(moved, points);
    EXPECT_TRUE(original.empty());  // NOLINT(bugprone-use-after-move): moved from
    // Pushing onto the emptied list must not reach the points that moved now owns.
    original.push_back(CDrawPoint(1, 2));
    EXPECT_EQ(original, (std::vector<CDrawPoint>{{1, 2}})) << "a moved-from list is usable";

    // The target starts with few or many points, so its old storage has to be given up or reused
    // correctly for each size of source.
    for (const int before : {2, 9}) {
      CDrawPointList target = ListOf(Points(before, 30));
      CDrawPointList source = ListOf(points);
      target = std::move(source);
      EXPECT_EQ(target, points);
      EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move): moved from
      target.push_back(CDrawPoint(5, 5));
      EXPECT_EQ(target.size(), points.size() + 1);
    }
  }
}

}  // namespace
