// The point lists that now answer membership from a set beside the list: a
// net's points (the set only once the list is long) and the document's new
// points. Entering, leaving and entering again must keep the list's order
// and each point once, whatever the length.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/services/HeadlessShell.h"
#include "document/NewPointList.h"
#include "document/PardoDoc.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"

namespace netperf_test {
namespace {

class PointLists : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    m_previous = SetShellServices(&m_shell);
    for (int i = 0; i < GetParam() + 1; ++i) m_points.emplace_back(new CConnection);
  }
  void TearDown() override { SetShellServices(m_previous); }

  // Every point but the spare last one.
  int Count() const { return GetParam(); }
  CConnection* Point(int i) const { return m_points[static_cast<size_t>(i)].get(); }
  CConnection* Spare() const { return m_points.back().get(); }

  HeadlessShell m_shell;
  std::vector<CConnectionPtr> m_points;

 private:
  CShellServices* m_previous = nullptr;
};

std::vector<const CConnection*> PointsOf(const CNet& net) {
  std::vector<const CConnection*> points;
  for (int i = 0; i < net.GetConnectionCount(); ++i) points.push_back(net.GetConnection(i));
  return points;
}

TEST_P(PointLists, NetKeepsEachPointOnceInOrder) {
  CNet net;
  CNet other;
  std::vector<const CConnection*> expected;
  for (int i = 0; i < Count(); ++i) {
    net.AddConnection(Point(i), TRUE);
    net.AddConnection(Point(i), TRUE);  // listed already
    expected.push_back(Point(i));
  }
  ASSERT_EQ(PointsOf(net), expected);

  // Every third point leaves, from the front; the rest keep their order.
  for (int i = 0; i < Count(); i += 3) {
    net.RemoveConnection(Point(i));
    std::erase(expected, Point(i));
    EXPECT_EQ(Point(i)->GetNet(), nullptr);
  }
  EXPECT_EQ(PointsOf(net), expected);

  // A point the net does not list changes nothing, and keeps its own net.
  other.AddConnection(Spare(), TRUE);
  net.RemoveConnection(Spare());
  EXPECT_EQ(PointsOf(net), expected);
  EXPECT_EQ(Spare()->GetNet(), &other);

  // Back in, at the end, once.
  net.AddConnection(Point(0), TRUE);
  net.AddConnection(Point(0), TRUE);
  expected.push_back(Point(0));
  EXPECT_EQ(PointsOf(net), expected);

  // A copy answers membership as the original does.
  CNet copy(net, FALSE);
  copy.AddConnection(Point(0), FALSE);
  copy.AddConnection(Spare(), FALSE);
  expected.push_back(Spare());
  EXPECT_EQ(PointsOf(copy), expected);

  // Kept points stay in order; the emptied net takes points anew.
  net.KeepConnections([&](const CConnection* point) { return point != Point(0); });
  expected.pop_back();
  expected.pop_back();
  EXPECT_EQ(PointsOf(net), expected);
  net.Clear();
  EXPECT_EQ(net.GetConnectionCount(), 0);
  net.AddConnection(Point(1), FALSE);
  net.AddConnection(Point(1), FALSE);
  EXPECT_EQ(net.GetConnectionCount(), 1);
  other.Clear();
}

TEST_P(PointLists, NewPointListKeepsEachPointOnceInOrder) {
  auto doc = std::make_unique<CPardoDoc>();
  std::vector<CConnection*> expected;
  for (int i = 0; i < Count(); ++i) {
    doc->AddConnection(Point(i));
    doc->AddConnection(Point(i));
    expected.push_back(Point(i));
  }
  ASSERT_EQ(doc->GetNewConnections(), expected);
  for (int i = 1; i < Count(); i += 2) {
    doc->RemoveConnection(Point(i), FALSE);
    std::erase(expected, Point(i));
  }
  doc->RemoveConnection(Spare(), FALSE);  // never listed
  EXPECT_EQ(doc->GetNewConnections(), expected);
  // A removed point enters again, at the end.
  if (Count() > 1) {
    doc->AddConnection(Point(1));
    expected.push_back(Point(1));
  }
  EXPECT_EQ(doc->GetNewConnections(), expected);
  // Emptying the list by removals leaves room for every point again.
  while (!doc->GetNewConnections().empty())
    doc->RemoveConnection(doc->GetNewConnections().back(), FALSE);
  doc->AddConnection(Point(0));
  EXPECT_EQ(doc->GetNewConnections(), std::vector<CConnection*>{Point(0)});
  doc->RemoveConnection(Point(0), FALSE);
}

// A point may be listed by two documents at a time, or keep the mark of a
// document that ended while listing it: each list still holds it once and
// lets it go on its own.
TEST_P(PointLists, NewPointListsOfTwoDocumentsKeepTheirOwnMembers) {
  auto first = std::make_unique<CPardoDoc>();
  auto second = std::make_unique<CPardoDoc>();
  std::vector<CConnection*> all;
  for (int i = 0; i < Count(); ++i) {
    first->AddConnection(Point(i));
    second->AddConnection(Point(i));
    second->AddConnection(Point(i));
    all.push_back(Point(i));
  }
  EXPECT_EQ(first->GetNewConnections(), all);
  EXPECT_EQ(second->GetNewConnections(), all);
  // The first lets go of its points; the second still holds each once.
  for (int i = 0; i < Count(); ++i) first->RemoveConnection(Point(i), FALSE);
  EXPECT_TRUE(first->GetNewConnections().empty());
  EXPECT_EQ(second->GetNewConnections(), all);
  for (int i = 0; i < Count(); ++i) second->AddConnection(Point(i));
  EXPECT_EQ(second->GetNewConnections(), all);
  while (!second->GetNewConnections().empty())
    second->RemoveConnection(second->GetNewConnections().back(), FALSE);

  // A document that ends while listing the points leaves them free for the
  // next one.
  for (int i = 0; i < Count(); ++i) first->AddConnection(Point(i));
  first.reset();
  for (int i = 0; i < Count(); ++i) {
    second->AddConnection(Point(i));
    second->AddConnection(Point(i));
  }
  EXPECT_EQ(second->GetNewConnections(), all);
  for (int i = 0; i < Count(); ++i) second->RemoveConnection(Point(i), FALSE);
  EXPECT_TRUE(second->GetNewConnections().empty());
  second->RemoveConnection(Point(0), FALSE);  // no longer listed
  EXPECT_TRUE(second->GetNewConnections().empty());
}

// A list emptied at once (as each merge of the new points ends) leaves the
// points free for its next round, without telling them, while another list
// that holds them keeps them.
TEST_P(PointLists, NewPointListEmptiedAtOnceTakesItsPointsAgain) {
  CNewPointList list;
  CNewPointList other;
  for (int i = 0; i < Count(); ++i) {
    ASSERT_TRUE(list.Add(Point(i)));
    if (i % 2 == 0) ASSERT_TRUE(other.Add(Point(i)));
  }
  for (int round = 0; round < 3; ++round) {
    list.clear();
    EXPECT_TRUE(list.empty());
    for (int i = 0; i < Count(); ++i) {
      EXPECT_FALSE(list.Contains(Point(i))) << "round " << round << " point " << i;
      EXPECT_FALSE(list.Remove(Point(i)));
      EXPECT_EQ(other.Contains(Point(i)), i % 2 == 0);
    }
    // Entered again from the back, each once.
    std::vector<CConnection*> expected;
    for (int i = Count(); i-- > 0;) {
      EXPECT_TRUE(list.Add(Point(i)));
      EXPECT_FALSE(list.Add(Point(i)));
      expected.push_back(Point(i));
    }
    EXPECT_EQ(list.Items(), expected);
    EXPECT_TRUE(list.Remove(Point(0)));
    EXPECT_FALSE(list.Contains(Point(0)));
    EXPECT_TRUE(list.Contains(Point(Count() - 1)) || Count() == 1);
  }
  // The other list lets go of its own as before.
  for (int i = 0; i < Count(); i += 2) EXPECT_TRUE(other.Remove(Point(i)));
  for (int i = 0; i < Count(); ++i) EXPECT_FALSE(other.Contains(Point(i)));
  // A list emptied once more and a fresh list both take every point.
  list.clear();
  CNewPointList fresh;
  for (int i = 0; i < Count(); ++i) {
    EXPECT_TRUE(list.Add(Point(i)));
    EXPECT_TRUE(fresh.Add(Point(i)));
    EXPECT_TRUE(list.Contains(Point(i)));
    EXPECT_TRUE(fresh.Contains(Point(i)));
  }
}

// Around the length from which a net keeps its member set.
INSTANTIATE_TEST_SUITE_P(Lengths, PointLists, ::testing::Values(1, 3, 31, 32, 33, 200));

}  // namespace
}  // namespace netperf_test
