/*
 * Checks calendar fields, text formatting, the replaceable clock and span arithmetic of CTime and
 * CTimeSpan against fixed expected values. The fixture sets the process to UTC before each test
 * and afterwards restores both the zone and the real clock, because the two are process-wide state
 * that would leak into later tests. A change of TZ takes effect through tzset, so the two calls go
 * together. Most tests start from one known instant, kLeapDay, whose leap-year date exercises the
 * month and day-of-year edges.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/mfc/Time.h"

namespace {

// Pins the local time zone for the test and puts the previous one back.
class TimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // getenv gives null for an unset variable, which leaves m_oldTz empty and makes TearDown unset
    // TZ again. The value is copied because setenv may invalidate the pointer.
    if (const char* tz = std::getenv("TZ")) m_oldTz = tz;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  void TearDown() override {
    CTime::SetClockForTesting(std::nullopt);
    if (m_oldTz) {
      ::setenv("TZ", m_oldTz->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  std::optional<std::string> m_oldTz;
};

// 2024-02-29 13:05:09 UTC, a Thursday, day 60 of a leap year.
constexpr LONGLONG kLeapDay = 1709211909;

TEST_F(TimeTest, FieldsInLocalTime) {
  const CTime t(kLeapDay);
  EXPECT_EQ(t.GetYear(), 2024);
  EXPECT_EQ(t.GetMonth(), 2);
  EXPECT_EQ(t.GetDay(), 29);
  EXPECT_EQ(t.GetHour(), 13);
  EXPECT_EQ(t.GetMinute(), 5);
  EXPECT_EQ(t.GetSecond(), 9);
  EXPECT_EQ(t.GetDayOfWeek(), 5);  // 1 is Sunday
  EXPECT_EQ(CTime(2024, 2, 29, 13, 5, 9), t);

  ::setenv("TZ", "EST5", 1);  // fixed UTC-5, no daylight saving
  ::tzset();
  // The same object now answers 8 instead of 13, so the fields are worked out from the stored
  // seconds on each call and not kept from construction.
  EXPECT_EQ(t.GetHour(), 8);
  EXPECT_EQ(CTime(2024, 2, 29, 8, 5, 9).GetTime(), kLeapDay);
}

TEST_F(TimeTest, FormatCodes) {
  const CTime t(kLeapDay);
  struct Case {
    const char* format;
    const char* expected;
  };
  // On this Thursday, day 60, %U counts Sunday-based weeks and gives 08, while %W counts
  // Monday-based weeks and gives 09. The # flag drops leading zeros, so month 02 becomes 2.
  const Case cases[] = {
      {"%d-%b-%Y", "29-Feb-2024"},  // the date macro
      {"%H:%M:%S", "13:05:09"},     // the time macro
      {"%A %a %B %b", "Thursday Thu February Feb"},
      {"%y %m %j", "24 02 060"},
      {"%I %p", "01 PM"},
      {"%#d/%#m %#H", "29/2 13"},
      {"100%%", "100%"},
      {"%x %X", "02/29/24 13:05:09"},
      {"%w %U %W", "4 08 09"},
      {"%q", "%q"},  // unknown codes stay
      {"end%", "end%"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(t.Format(c.format), c.expected) << c.format;

  // Hour 0 must print as 12 AM and hour 12 as 12 PM, so a plain remainder by 12 is not enough.
  const CTime midnight(2024, 1, 7, 0, 0, 0);  // a Sunday
  EXPECT_STREQ(midnight.Format("%I %p %a %j %#j %U %W"), "12 AM Sun 007 7 01 01");
  const CTime noon(2024, 12, 31, 12, 0, 0);
  EXPECT_STREQ(noon.Format("%I %p %B %j"), "12 PM December 366");
}

TEST_F(TimeTest, NamesStayEnglishUnderAnotherLocale) {
  const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                              "es_ES.UTF-8", "de_DE",      "fr_FR"};
  // The name is copied because a later setlocale call may overwrite the returned buffer.
  const std::string old = std::setlocale(LC_TIME, nullptr);
  const char* used = nullptr;
  for (const char* name : candidates) {
    if (std::setlocale(LC_TIME, name) != nullptr) {
      used = name;
      break;
    }
  }
  if (used == nullptr) GTEST_SKIP() << "no non-English locale installed";
  const CString text = CTime(2024, 3, 5, 10, 0, 0).Format("%A %d %B %Y %b %a");
  // The locale goes back before the check, so a failure cannot leave it changed.
  std::setlocale(LC_TIME, old.c_str());
  EXPECT_STREQ(text, "Tuesday 05 March 2024 Mar Tue") << "under " << used;
}

TEST_F(TimeTest, SettableClock) {
  CTime::SetClockForTesting(kLeapDay);
  EXPECT_EQ(CTime::GetCurrentTime().GetTime(), kLeapDay);
  EXPECT_STREQ(CTime::GetCurrentTime().Format("%d-%b-%Y"), "29-Feb-2024");
  CTime::SetClockForTesting(std::nullopt);
  const LONGLONG now = std::time(nullptr);
  // Two seconds of slack allow the clock to tick between the two readings.
  EXPECT_LE(std::llabs(CTime::GetCurrentTime().GetTime() - now), 2);
}

TEST_F(TimeTest, ArithmeticAndSpans) {
  const CTime t(kLeapDay);
  const CTimeSpan day(1, 0, 0, 0);
  EXPECT_EQ((t + day).Format("%Y-%m-%d"), CString("2024-03-01"));
  // The 366 days reach back across 29 February itself: 365 would give 1 March 2023, one more gives
  // 28 February.
  EXPECT_EQ((t - CTimeSpan(366, 0, 0, 0)).Format("%Y-%m-%d"), CString("2023-02-28"));
  const CTimeSpan span = CTime(2024, 3, 1, 15, 7, 12) - t;
  EXPECT_EQ(span.GetDays(), 1);
  EXPECT_EQ(span.GetHours(), 2);
  EXPECT_EQ(span.GetMinutes(), 2);
  EXPECT_EQ(span.GetSeconds(), 3);
  EXPECT_EQ(span.GetTotalMinutes(), 24 * 60 + 122);
  EXPECT_EQ(span.GetTotalSeconds(), 93723);
  EXPECT_TRUE(t < t + CTimeSpan(1));
  EXPECT_TRUE(t + CTimeSpan(1) > t);
  EXPECT_TRUE(CTimeSpan(5) == CTimeSpan(0, 0, 0, 5));
  CTime u = t;
  u += CTimeSpan(0, 1, 0, 0);
  u -= CTimeSpan(0, 0, 30, 0);
  EXPECT_EQ(u - t, CTimeSpan(1800));
  // Negative spans split with the sign on every field, as the framework's.
  const CTimeSpan back(-3661);
  EXPECT_EQ(back.GetHours(), -1);
  EXPECT_EQ(back.GetMinutes(), -1);
  EXPECT_EQ(back.GetSeconds(), -1);
}

TEST_F(TimeTest, TimesWithoutALocalFormGiveEmptyText) {
  // The year of this many seconds does not fit the int in struct tm, so the conversion to local
  // time fails.
  const CTime huge(std::numeric_limits<LONGLONG>::max());
  EXPECT_TRUE(huge.Format("%Y").IsEmpty());
  EXPECT_TRUE(CTime(kLeapDay).Format(nullptr).IsEmpty());
}

}  // namespace
