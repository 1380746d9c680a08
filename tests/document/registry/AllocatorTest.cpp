// Net numbers, automatic net names, symbol ids and reference designators.
#include <climits>

#include "RegistryFixture.h"
#include "app/settings/Preferences.h"
#include "sheet/DocSymbolIndex.h"
#include "sheet/NetNameIndex.h"
#include "sheet/NetNumberIndex.h"

namespace {

// One call of NewNetNumber. The used numbers are registered as nets first; a requested value of -1
// asks for a search, which begins at the number after the hint.
struct NumberCase {
  const char* what;
  std::vector<int> used;
  int requested;
  int hint;
  int expected;
  int hintAfter;  // the document's last number afterwards (starts at -1)
};

class NetNumberTest : public RegistryFixture, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NetNumberTest, GivesTheRequestedOrTheFirstFreeAboveTheHint) {
  const NumberCase& c = GetParam();
  // The nets may all be called "N", since the search looks at numbers alone.
  for (int number : c.used) AddNet(number, "N");
  EXPECT_EQ(Doc().NewNetNumber(c.requested, c.hint), c.expected);
  EXPECT_EQ(Doc().GetNetNumberHint(), c.hintAfter);
  // Handing out does not register anything.
  EXPECT_EQ(Doc().FindNetByNumber(c.expected), nullptr);
}

// With 1, 2 and 4 used and hint 0, the search passes 1 and 2 and gives 3. A taken request for 2
// with hint -1 gives 0: the search follows the hint, not the request. With hint INT_MAX - 1 it
// tries INT_MAX, goes on at 0 and, both being taken, ends at 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetNumberTest,
    ::testing::Values(NumberCase{"first of an empty design", {}, -1, -1, 0, 0},
                      NumberCase{"gap above hint", {1, 2, 4}, -1, 0, 3, 3},
                      NumberCase{"free request kept, hint alone", {1, 2, 4}, 7, 0, 7, -1},
                      NumberCase{"taken request searched", {1, 2, 4}, 2, -1, 0, 0},
                      NumberCase{"hint skips lower gaps", {1, 5, 6}, -1, 4, 7, 7},
                      NumberCase{
                          "largest value goes on from 0", {INT_MAX, 0}, -1, INT_MAX - 1, 1, 1}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "gap above
      // hint" becomes gap_above_hint. The texts must also stay distinct after the replacement.
      std::string name = info.param.what;
      std::replace_if(
          name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
      return name;
    });

struct AutoNameCase {
  const char* what;
  std::vector<const char*> names;
  std::vector<int> deleted;  // numbers of the nets deleted (net i has number i)
  // Passed by reference: in as the first number to try, out as the one after the number used.
  int counter;
  const char* expected;
  int counterAfter;
};

class AutoNetNameTest : public RegistryFixture,
                        public ::testing::WithParamInterface<AutoNameCase> {};

TEST_P(AutoNetNameTest, TakesTheFirstFreeNameFromTheCounter) {
  const AutoNameCase& c = GetParam();
  for (size_t i = 0; i < c.names.size(); ++i) AddNet(static_cast<int>(i), c.names[i]);
  // Deletion waits until all the nets are in, so it opens a real gap: with net 0 gone, $$0000 is
  // free again although $$0001 is still there.
  for (int number : c.deleted) Doc().DeleteNetsWithNumber(number);
  int counter = c.counter;
  EXPECT_EQ(Doc().NewAutoNetName(counter), c.expected);
  EXPECT_EQ(counter, c.counterAfter);
}

// Starting at 3 with $$0003 taken gives $$0004 and leaves the counter at 5. Four digits are a
// minimum width, not a limit: after $$9999 comes $$10000.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoNetNameTest,
    ::testing::Values(AutoNameCase{"first", {}, {}, 0, "$$0000", 1},
                      AutoNameCase{"after two", {"$$0000", "$$0001"}, {}, 0, "$$0002", 3},
                      AutoNameCase{"gap after deletion", {"$$0000", "$$0001"}, {0}, 0, "$$0000", 1},
                      AutoNameCase{"labels do not count", {"CLK", "$$0000"}, {}, 0, "$$0001", 2},
                      AutoNameCase{"counter starts high", {"$$0003"}, {}, 3, "$$0004", 5},
                      AutoNameCase{"five digits", {"$$9999"}, {}, 9999, "$$10000", 10001}),
    [](const auto& info) {
      std::string name = info.param.what;
      std::replace_if(
          name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
      return name;
    });

TEST_F(RegistryFixture, DeletingNetsResetsTheNumberHint) {
  AddNet(0, "A");
  AddNet(1, "B");
  AddNet(1, "B2");
  EXPECT_EQ(Doc().NewNetNumber(-1, -1), 2);
  EXPECT_EQ(Doc().GetNetNumberHint(), 2);
  // Number 1 is on both B and B2, and both go, which leaves one net of three.
  Doc().DeleteNetsWithNumber(1);
  EXPECT_EQ(Doc().GetNetNumberHint(), -1);
  EXPECT_EQ(Doc().FindNetByNumber(1), nullptr);
  EXPECT_EQ(Doc().GetNetCount(), 1);
  // From the reset hint the search starts at 0 again and finds the gap.
  EXPECT_EQ(Doc().NewNetNumber(-1, Doc().GetNetNumberHint()), 1);
}

// The indexes enter themselves in the document when built and take themselves out when destroyed,
// so the inner block sets how long they serve.
TEST_F(RegistryFixture, RegisteredNetIndexesFollowAddedNetsAndLeaveWithTheirScope) {
  {
    CNetNumberIndex numbers(&Doc());
    CNetNameIndex names(&Doc());
    EXPECT_EQ(Doc().m_pNetNumberIndex, &numbers);
    EXPECT_EQ(Doc().m_pNetNameIndex, &names);
    int counter = 0;
    for (int i = 0; i < 3; ++i) {
      // The local net dies with each pass, yet the lookups after the block still find all three:
      // the document keeps its own.
      CNet net;
      net.SetName(Doc().NewAutoNetName(counter));
      net.SetNumber(Doc().NewNetNumber(-1, Doc().GetNetNumberHint()));
      Doc().AddNet(net);
      // Put back so that each name search starts at $$0000 again. Distinct names then depend on
      // the nets already added, not on a counter that moves on.
      counter = 0;
    }
    EXPECT_TRUE(numbers.Contains(2));
    EXPECT_TRUE(names.Contains("$$0002"));
  }
  EXPECT_EQ(Doc().m_pNetNumberIndex, nullptr);
  EXPECT_EQ(Doc().m_pNetNameIndex, nullptr);
  // The three nets got distinct numbers and names while the indexes lived.
  for (int i = 0; i < 3; ++i) {
    CString name;
    name.Format("$$%04d", i);
    ASSERT_NE(Doc().FindNetByName(name), nullptr) << name.GetString();
    EXPECT_EQ(Doc().FindNetByName(name)->GetNumber(), i);
  }
}

// Symbols and sheets draw from one range of ids: the two symbols get 0 and 1, so the sheet gets 2.
TEST_F(RegistryFixture, SymbolIdsAreUniqueAmongSymbolsAndSheets) {
  CSymbol* a = AddSymbol("A1");
  CSymbol* b = AddSymbol("B1");
  CSheet* sheet = AddSheet("ROOT");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->GetSymbolId(), 0);  // its own id, free
  EXPECT_EQ(b->GetSymbolId(), 1);
  EXPECT_EQ(sheet->GetSymbolId(), 2);
  EXPECT_EQ(Doc().GetSymbolIdHint(), 2);
  // A free request is kept and leaves the hint; a taken one is searched.
  EXPECT_EQ(Doc().NewSymbolId(7, -1), 7);
  EXPECT_EQ(Doc().GetSymbolIdHint(), 2);
  // Id 1 belongs to B1, so the search starts after the hint 2 and gives 3.
  EXPECT_EQ(Doc().NewSymbolId(1, Doc().GetSymbolIdHint()), 3);
  EXPECT_EQ(Doc().GetSymbolIdHint(), 3);
  EXPECT_TRUE(Doc().RemoveSymbol("B1"));
  EXPECT_EQ(Doc().GetSymbolIdHint(), -1);
  // Removing B1 reset the hint, so the search starts at 0, finds it held by A1 and gives the freed
  // 1.
  EXPECT_EQ(Doc().NewSymbolId(-1, Doc().GetSymbolIdHint()), 1);
}

TEST_F(RegistryFixture, SymbolIndexMendsDuplicateIdsAndKeepsOne) {
  AddSymbol("A1");
  AddSymbol("B1");
  // As a damaged file would have them: both with the same id.
  Doc().FindSymbol("A1")->SetSymbolId(5);
  Doc().FindSymbol("B1")->SetSymbolId(5);
  {
    // Building the index is what gives one of the two symbols a new id, so the ids are read after
    // this line.
    CDocSymbolIndex index(&Doc());
    EXPECT_EQ(Doc().m_pSymbolIdIndex, &index);
    const int a = Doc().FindSymbol("A1")->GetSymbolId();
    const int b = Doc().FindSymbol("B1")->GetSymbolId();
    EXPECT_NE(a, b);
    // Which of the two keeps 5 is left open; a caller may rely only on one of them doing so.
    EXPECT_TRUE(a == 5 || b == 5);
    EXPECT_TRUE(index.Contains(a) && index.Contains(b));
    // A symbol added while the index lives is entered in it.
    CSymbol* c = AddSymbol("C1");
    EXPECT_TRUE(index.Contains(c->GetSymbolId()));
    EXPECT_NE(c->GetSymbolId(), a);
    EXPECT_NE(c->GetSymbolId(), b);
  }
  EXPECT_EQ(Doc().m_pSymbolIdIndex, nullptr);
}

// --- Reference designators ---

struct RefDesCase {
  const char* what;
  const char* refdes;  // the symbol's own designator text
  const char* prefix;  // its shape's designator template
  BYTE fromShape;      // "Use shapes for refdes refresh"
  std::vector<const char*> taken;
  // The first number tried, except that counting up from 0 begins at 1. A start of 4 gives R4 when
  // that is free.
  DWORD start;
  BOOL countDown;
  // Puts the number between exclamation marks, as in R!3!.
  BOOL bang;
  const char* expected;
};

class RefDesTest : public RegistryFixture, public ::testing::WithParamInterface<RefDesCase> {};

TEST_P(RefDesTest, NumbersThePatternUntilTheDesignatorIsFree) {
  const RefDesCase& c = GetParam();
  CShape* shape = AddShape(registry_test::MakeShape(1, c.prefix));
  // Checked because a designator that failed to register would leave its number free and shift the
  // expected result.
  for (const char* refdes : c.taken) ASSERT_NE(AddSymbol(refdes), nullptr) << refdes;
  CSymbol symbol(shape, &Doc());
  // Set after construction, so that the case's own text counts, even when it is empty and the
  // shape's template has to step in.
  symbol.GetRefText().SetText(c.refdes);
  m_shell.Preferences().RenumberFromShapePrefix = c.fromShape;
  EXPECT_EQ(Doc().MakeRefDes(&symbol, c.start, c.countDown, c.bang), c.expected);
}

// "U1A2" becomes U, placeholder, A: U1A and U2A are taken, so U3A results. "SW$" counts in
// letters, from SWA to SWB. Counting down from 1 with R1 and R0 taken wraps to 4294967295, the
// largest DWORD.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefDesTest,
    ::testing::Values(
        RefDesCase{
            "digits become one placeholder", "IC12", "U?", 0, {"IC1"}, 0, FALSE, FALSE, "IC2"},
        RefDesCase{"later digits dropped", "U1A2", "U?", 0, {"U1A", "U2A"}, 0, FALSE, FALSE, "U3A"},
        RefDesCase{"no digit appends one", "R", "U?", 0, {"R1", "R2"}, 0, FALSE, FALSE, "R3"},
        RefDesCase{"existing placeholder kept", "R?", "U?", 0, {}, 4, FALSE, FALSE, "R4"},
        RefDesCase{
            "empty designator takes the shape's", "", "C?", 0, {"C1"}, 0, FALSE, FALSE, "C2"},
        RefDesCase{"option takes the shape's", "R5", "X?", 1, {}, 0, FALSE, FALSE, "X1"},
        RefDesCase{"letters", "", "SW$", 0, {"SWA"}, 0, FALSE, FALSE, "SWB"},
        RefDesCase{"shape template without placeholder", "", "K", 0, {"K1"}, 0, FALSE, FALSE, "K2"},
        RefDesCase{"bang marks the number", "R1", "U?", 0, {}, 3, FALSE, TRUE, "R!3!"},
        RefDesCase{"counting down", "R9", "U?", 0, {"R5", "R4"}, 5, TRUE, FALSE, "R3"},
        RefDesCase{
            "down from 0 starts at the top", "R1", "U?", 0, {}, 0, TRUE, FALSE, "R4294967295"},
        RefDesCase{
            "down through 0 wraps", "R1", "U?", 0, {"R1", "R0"}, 1, TRUE, FALSE, "R4294967295"}),
    [](const auto& info) {
      std::string name = info.param.what;
      std::replace_if(
          name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
      return name;
    });

TEST_F(RegistryFixture, RefDesExcludingSkipsTakenAndExcludedDesignators) {
  CShape* shape = AddShape(registry_test::MakeShape(1, "R?"));
  AddSymbol("R3");
  CSymbol symbol(shape, &Doc());
  // Only the R matters here: the 7 gives way to the placeholder and is not where the count starts.
  symbol.GetRefText().SetText("R7");
  CStringArray excluded;
  excluded.Add("R1");
  excluded.Add("R2");
  excluded.Add("r4");  // exact comparison: this one does not exclude R4
  // R1 and R2 are excluded and R3 is taken by a symbol, so counting up stops at R4.
  EXPECT_EQ(Doc().MakeRefDesExcluding(&symbol, excluded, FALSE, FALSE), "R4");
  // Counting down begins at the largest DWORD; with that one excluded too, the next lower number
  // is given.
  excluded.Add("R4294967295");
  EXPECT_EQ(Doc().MakeRefDesExcluding(&symbol, excluded, TRUE, FALSE), "R4294967294");
}

}  // namespace
