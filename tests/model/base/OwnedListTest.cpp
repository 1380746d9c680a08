// The owned list stands in for a vector of owning pointers: every edit
// must leave the same elements in the same order as one would, delete
// exactly what leaves it, and an element's end must find the list already
// without it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/OwnedList.h"

namespace {

struct Item {
  Item(int value, std::vector<int>* ended) : value(value), ended(ended) {}
  ~Item() { ended->push_back(value); }
  int value;
  std::vector<int>* ended;
};

std::vector<int> Values(const OwnedList<Item>& list) {
  std::vector<int> values;
  for (const auto& item : list) values.push_back(item->value);
  return values;
}

struct Case {
  const char* name;
  int filled;      // elements pushed, 1, 2, ...
  int reserved;    // room asked for first (0: none)
  int erasedAt;    // -1: none
  std::vector<int> left;
  std::vector<int> ended;
};

TEST(OwnedList, KeepsOrderAndDeletesWhatLeaves) {
  const Case cases[] = {
      {"empty", 0, 0, -1, {}, {}},
      {"one, no room asked", 1, 0, -1, {1}, {}},
      {"grown past its room", 5, 0, -1, {1, 2, 3, 4, 5}, {}},
      {"filled into the room asked", 3, 3, -1, {1, 2, 3}, {}},
      {"grown past the room asked", 4, 2, -1, {1, 2, 3, 4}, {}},
      {"the first erased", 3, 0, 0, {2, 3}, {1}},
      {"a middle one erased", 5, 0, 2, {1, 2, 4, 5}, {3}},
      {"the last erased", 3, 0, 2, {1, 2}, {3}},
      {"the only one erased", 1, 0, 0, {}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> ended;
    OwnedList<Item> list;
    if (c.reserved > 0) list.reserve(static_cast<size_t>(c.reserved));
    for (int i = 1; i <= c.filled; ++i) list.push_back(std::make_unique<Item>(i, &ended));
    if (c.erasedAt >= 0) {
      auto* next = list.erase(list.begin() + c.erasedAt);
      EXPECT_EQ(next, list.begin() + c.erasedAt);
    }
    EXPECT_EQ(Values(list), c.left);
    EXPECT_EQ(list.size(), c.left.size());
    EXPECT_EQ(list.empty(), c.left.empty());
    EXPECT_EQ(ended, c.ended);
    if (!c.left.empty()) EXPECT_EQ(list.back()->value, c.left.back());
  }
}

TEST(OwnedList, MovesAndClearsWhole) {
  std::vector<int> ended;
  OwnedList<Item> list;
  for (int i = 1; i <= 3; ++i) list.push_back(std::make_unique<Item>(i, &ended));
  OwnedList<Item> moved(std::move(list));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(Values(moved), (std::vector<int>{1, 2, 3}));

  OwnedList<Item> other;
  other.push_back(std::make_unique<Item>(9, &ended));
  other = std::move(moved);  // the old element goes
  EXPECT_EQ(ended, std::vector<int>{9});
  EXPECT_EQ(Values(other), (std::vector<int>{1, 2, 3}));

  std::vector<std::unique_ptr<Item>> fresh;
  fresh.push_back(std::make_unique<Item>(7, &ended));
  other.assign(std::move(fresh));
  EXPECT_TRUE(fresh.empty());
  EXPECT_EQ(Values(other), std::vector<int>{7});
  EXPECT_EQ(ended, (std::vector<int>{9, 1, 2, 3}));

  other.clear();
  EXPECT_TRUE(other.empty());
  EXPECT_EQ(ended, (std::vector<int>{9, 1, 2, 3, 7}));
}

// An element whose end looks at the list it leaves finds it empty already.
struct Watcher {
  Watcher(OwnedList<Watcher>* list, std::vector<size_t>* seen) : list(list), seen(seen) {}
  ~Watcher() { seen->push_back(list->size()); }
  OwnedList<Watcher>* list;
  std::vector<size_t>* seen;
};

TEST(OwnedList, AnEndingElementFindsTheListEmpty) {
  std::vector<size_t> seen;
  OwnedList<Watcher> list;
  list.push_back(std::make_unique<Watcher>(&list, &seen));
  list.push_back(std::make_unique<Watcher>(&list, &seen));
  list.clear();
  EXPECT_EQ(seen, (std::vector<size_t>{0, 0}));
}

}  // namespace
