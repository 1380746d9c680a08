// The window system's start takes the locale from the environment; numbers
// must still read and write with a point.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ui/TestDriver.h"

TEST(LocaleTest, NumbersKeepTheirPointUnderACommaLocale) {
  // A German locale of our own, so the test does not depend on the
  // machine's installed ones.
  const std::string dir = std::string(VL_TEST_OUT_DIR) + "/locale";
  const std::string make = "mkdir -p '" + dir + "' && localedef -i de_DE -f UTF-8 '" + dir +
                           "/de_DE.UTF-8' >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "localedef cannot make de_DE";
  setenv("LOCPATH", dir.c_str(), 1);
  setenv("LC_ALL", "de_DE.UTF-8", 1);

  vltest::EnsureApplication();

  const char* ctype = std::setlocale(LC_CTYPE, nullptr);
  if (ctype == nullptr || std::string(ctype).find("de_DE") == std::string::npos)
    GTEST_SKIP() << "the comma locale did not take";
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  char text[32];
  std::snprintf(text, sizeof text, "%g", 0.0508);
  EXPECT_STREQ(text, "0.0508");
  EXPECT_DOUBLE_EQ(std::strtod("0.0508", nullptr), 0.0508);
}
