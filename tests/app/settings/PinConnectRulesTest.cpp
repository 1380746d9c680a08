#include <gtest/gtest.h>

#include <string>

#include "FakeProfile.h"
#include "app/settings/PinConnectRules.h"

namespace {

const char kBuiltIn[] =
    "00000000"
    "02222202"
    "02022102"
    "02202102"
    "02220002"
    "02110002"
    "00000000"
    "02222200";

TEST(PinConnectRules, BuiltInMatrix) {
  CPinConnectRules rules;
  EXPECT_TRUE(rules == kBuiltIn);
  EXPECT_EQ(rules.GetRule(1, 1), 2);  // output with output
  EXPECT_EQ(rules.GetRule(2, 5), 1);  // open collector with tristate
  EXPECT_EQ(rules.GetRule(5, 3), 1);
  EXPECT_EQ(rules.GetRule(7, 7), 0);
  // Passive, not connected and unknown types share row 6.
  EXPECT_EQ(CPinConnectRules::RowOf(6), 6);
  EXPECT_EQ(CPinConnectRules::RowOf(8), 6);
  EXPECT_EQ(CPinConnectRules::RowOf(-1), 6);
  EXPECT_EQ(CPinConnectRules::RowOf(200), 6);
  EXPECT_EQ(CPinConnectRules::RowOf(7), 7);
  EXPECT_EQ(rules.GetRule(8, 1), 0);
  EXPECT_TRUE(PinConnectRowIsEmpty(rules, 0));
  EXPECT_TRUE(PinConnectRowIsEmpty(rules, 8));
  EXPECT_FALSE(PinConnectRowIsEmpty(rules, 5));
}

TEST(PinConnectRules, SetRuleWritesBothCells) {
  CPinConnectRules rules;
  rules.SetRule(0, 7, 4);
  EXPECT_EQ(rules.GetRule(0, 7), 4);
  EXPECT_EQ(rules.GetRule(7, 0), 4);
  rules.SetRule(8, 1, 3);  // row 6
  EXPECT_EQ(rules.GetRule(1, 6), 3);
  rules.SetRule(1, 1, 9);  // not a rule: fine
  EXPECT_EQ(rules.GetRule(1, 1), 0);
  EXPECT_FALSE(rules == kBuiltIn);
  rules.SetDefaults();
  EXPECT_TRUE(rules == kBuiltIn);
}

TEST(PinConnectRules, StoredMatrixIsUsedAsItIsAtExactly64Cells) {
  const std::string asymmetric = std::string("01") + std::string(62, '0');
  struct Case {
    std::string stored;
    std::string expected;
  };
  const Case cases[] = {
      {"", kBuiltIn},
      {asymmetric, asymmetric},  // not symmetric: kept
      {std::string(64, '4') + "99", std::string(64, '4')},
      // A short value is filled with no-check cells instead of undefined ones.
      {"0222", "0222" + std::string(60, '0')},
      {"x", "x" + std::string(63, '0')},
  };
  for (const Case& c : cases) {
    FakeProfile profile;
    profile.Set("ElectricalRuleCheck/PinConnectRules", c.stored);
    CPinConnectRules rules;
    rules.SetRule(0, 0, 1);  // loading starts from the built-in matrix
    rules.Load(profile);
    EXPECT_EQ(std::string(rules.GetString()), c.expected) << '"' << c.stored << '"';
  }
  FakeProfile profile;
  profile.Set("ElectricalRuleCheck/PinConnectRules", std::string("x"));
  CPinConnectRules rules;
  rules.Load(profile);
  EXPECT_EQ(rules.GetRule(0, 0), 0);  // an unknown character reads as fine
  rules.Save(profile);
  EXPECT_EQ(profile.Str("ElectricalRuleCheck/PinConnectRules"), "x" + std::string(63, '0'));
}

}  // namespace
