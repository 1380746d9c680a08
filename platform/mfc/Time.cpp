/*
 * Converts between seconds since 1970 and local calendar fields through the C library, and builds
 * date text from fixed English name tables. The field getters and Format both go through
 * GetLocalTm. Format then passes the fields to FormatInto, which copies plain text and hands each
 * % code to FormatCode; the composite codes call FormatInto again. The current time comes from the
 * system unless the test clock, shared by the whole process, is set.
 */
#include "platform/mfc/Time.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kDayShort[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kDayLong[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthShort[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kMonthLong[12] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};

// A set test clock, as a flag and a value so that reading it takes no lock.
std::atomic<bool> g_testClockSet{false};
std::atomic<LONGLONG> g_testClock{0};

// The width is a minimum: 7 at width 2 gives "07", or "7" with noPad, while a longer value is
// written whole.
void AppendNumber(std::string& out, long long value, int width, bool noPad) {
  char buf[32];
  if (noPad) {
    std::snprintf(buf, sizeof buf, "%lld", value);
  } else {
    std::snprintf(buf, sizeof buf, "%0*lld", width, value);
  }
  out += buf;
}

// Week of the year with weeks starting on firstDay (0 Sunday, 1 Monday).
int WeekOfYear(const std::tm& tm, int firstDay) {
  // Days since the last firstDay; adding 7 keeps Sunday from going negative when weeks start on
  // Monday (0 - 1 + 7 = 6). Days before the year's first firstDay fall in week 0: with Sunday
  // weeks, Wednesday 1 January gives (0 + 7 - 3) / 7 = 0 and Sunday the 5th gives (4 + 7 - 0) / 7
  // = 1.
  const int wday = (tm.tm_wday - firstDay + 7) % 7;
  return (tm.tm_yday + 7 - wday) / 7;
}

// Declared ahead because FormatCode and FormatInto call each other.
void FormatInto(std::string& out, const char* format, const std::tm& tm);

void FormatCode(std::string& out, char code, bool noPad, const std::tm& tm) {
  // Wrapped twice so that even a negative field gives a valid table index: -1 becomes 6.
  const int wday = (tm.tm_wday % 7 + 7) % 7;
  const int mon = (tm.tm_mon % 12 + 12) % 12;
  switch (code) {
    case 'a':
      out += kDayShort[wday];
      break;
    case 'A':
      out += kDayLong[wday];
      break;
    case 'b':
      out += kMonthShort[mon];
      break;
    case 'B':
      out += kMonthLong[mon];
      break;
    case 'c':
      // Here '#' selects the long form instead of dropping zeros. The nested formats hold no
      // composite codes, so the recursion ends one level down.
      FormatInto(out, noPad ? "%A, %B %#d, %Y %H:%M:%S" : "%m/%d/%y %H:%M:%S", tm);
      break;
    case 'x':
      FormatInto(out, noPad ? "%A, %B %#d, %Y" : "%m/%d/%y", tm);
      break;
    case 'X':
      FormatInto(out, "%H:%M:%S", tm);
      break;
    case 'd':
      AppendNumber(out, tm.tm_mday, 2, noPad);
      break;
    case 'H':
      AppendNumber(out, tm.tm_hour, 2, noPad);
      break;
    case 'I':
      // Hours 0 and 12 both show as 12; 13 shows as 1.
      AppendNumber(out, tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12, 2, noPad);
      break;
    case 'j':
      AppendNumber(out, tm.tm_yday + 1, 3, noPad);
      break;
    case 'm':
      AppendNumber(out, tm.tm_mon + 1, 2, noPad);
      break;
    case 'M':
      AppendNumber(out, tm.tm_min, 2, noPad);
      break;
    case 'p':
      out += tm.tm_hour < 12 ? "AM" : "PM";
      break;
    case 'S':
      AppendNumber(out, tm.tm_sec, 2, noPad);
      break;
    case 'U':
      AppendNumber(out, WeekOfYear(tm, 0), 2, noPad);
      break;
    case 'w':
      AppendNumber(out, wday, 1, noPad);
      break;
    case 'W':
      AppendNumber(out, WeekOfYear(tm, 1), 2, noPad);
      break;
    case 'y':
      // The second wrap keeps the two digits non-negative for years below zero: year -1 gives 99.
      AppendNumber(out, ((tm.tm_year + 1900LL) % 100 + 100) % 100, 2, noPad);
      break;
    case 'Y':
      AppendNumber(out, tm.tm_year + 1900LL, 4, noPad);
      break;
    case 'z':
    case 'Z': {
      // Zone name and offset carry no month or day names.
      char buf[64];
      const char fmt[3] = {'%', code, '\0'};
      const size_t n = std::strftime(buf, sizeof buf, fmt, &tm);
      // Appends by the returned length, since strftime gives 0 and leaves the buffer unspecified
      // when the text does not fit.
      out.append(buf, n);
      break;
    }
    case '%':
      out += '%';
      break;
    default:
      out += '%';
      if (noPad) out += '#';
      out += code;
      break;
  }
}

void FormatInto(std::string& out, const char* format, const std::tm& tm) {
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    ++p;
    bool noPad = false;
    if (*p == '#') {
      noPad = true;
      ++p;
    }
    // Must come before FormatCode and leave the loop, or the loop's ++p would step past the
    // terminator.
    if (*p == '\0') {
      // A lone '%' at the end stays as written.
      out += '%';
      if (noPad) out += '#';
      break;
    }
    FormatCode(out, *p, noPad, tm);
  }
}

}  // namespace

// Widened before multiplying, so large day counts don't overflow int. 1 day, 2:03:04 gives ((24 +
// 2) * 60 + 3) * 60 + 4 = 93784.
CTimeSpan::CTimeSpan(LONG days, int hours, int minutes, int seconds)
    : m_span(((static_cast<LONGLONG>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) {}

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = dst;
  // mktime carries fields outside their range into the next one, so 31 April becomes 1 May; its -1
  // result is stored as 0.
  const std::time_t t = std::mktime(&tm);
  m_time = t == static_cast<std::time_t>(-1) ? 0 : static_cast<LONGLONG>(t);
}

CTime CTime::GetCurrentTime() {
  if (g_testClockSet.load()) return CTime(g_testClock.load());
  return CTime(static_cast<LONGLONG>(std::time(nullptr)));
}

void CTime::SetClockForTesting(std::optional<LONGLONG> secondsSinceEpoch) {
  if (secondsSinceEpoch) {
    // The value goes in before the flag, so a reader that sees the flag set also finds a value to
    // go with it.
    g_testClock.store(*secondsSinceEpoch);
    g_testClockSet.store(true);
  } else {
    g_testClockSet.store(false);
  }
}

BOOL CTime::GetLocalTm(std::tm* out) const {
  if (out == nullptr) return FALSE;
  const auto t = static_cast<std::time_t>(m_time);
  if (::localtime_r(&t, out) == nullptr) {
    *out = std::tm{};
    return FALSE;
  }
  return TRUE;
}

namespace {
// Ignores a failed conversion: the fields are then zero, so GetYear gives 1900, GetMonth 1 and
// GetDay 0.
std::tm Local(LONGLONG time) {
  std::tm tm{};
  CTime(time).GetLocalTm(&tm);
  return tm;
}
}  // namespace

int CTime::GetYear() const {
  return Local(m_time).tm_year + 1900;
}
int CTime::GetMonth() const {
  return Local(m_time).tm_mon + 1;
}
int CTime::GetDay() const {
  return Local(m_time).tm_mday;
}
int CTime::GetHour() const {
  return Local(m_time).tm_hour;
}
int CTime::GetMinute() const {
  return Local(m_time).tm_min;
}
int CTime::GetSecond() const {
  return Local(m_time).tm_sec;
}
int CTime::GetDayOfWeek() const {
  return Local(m_time).tm_wday + 1;
}

CString CTime::Format(const char* format) const {
  std::tm tm{};
  if (format == nullptr || !GetLocalTm(&tm)) return CString();
  std::string out;
  FormatInto(out, format, tm);
  return CString(std::move(out));
}
