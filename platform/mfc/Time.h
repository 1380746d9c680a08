// Points in time (seconds since 1970, 64-bit) and spans between them, shown
// in local time. Month and day names are English whatever the locale, as
// the program's texts (dates in text macros, file headers) are English.
#pragma once

#include <ctime>
#include <optional>

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/String.h"

class CTimeSpan {
 public:
  CTimeSpan() = default;
  CTimeSpan(LONGLONG seconds) : m_span(seconds) {}  // NOLINT: as the framework allows
  CTimeSpan(LONG days, int hours, int minutes, int seconds);

  LONGLONG GetDays() const { return m_span / (24 * 3600); }
  LONGLONG GetTotalHours() const { return m_span / 3600; }
  int GetHours() const { return static_cast<int>(GetTotalHours() - GetDays() * 24); }
  LONGLONG GetTotalMinutes() const { return m_span / 60; }
  int GetMinutes() const { return static_cast<int>(GetTotalMinutes() - GetTotalHours() * 60); }
  LONGLONG GetTotalSeconds() const { return m_span; }
  int GetSeconds() const { return static_cast<int>(m_span - GetTotalMinutes() * 60); }

  CTimeSpan operator+(CTimeSpan other) const { return CTimeSpan(m_span + other.m_span); }
  CTimeSpan operator-(CTimeSpan other) const { return CTimeSpan(m_span - other.m_span); }
  CTimeSpan& operator+=(CTimeSpan other) {
    m_span += other.m_span;
    return *this;
  }
  CTimeSpan& operator-=(CTimeSpan other) {
    m_span -= other.m_span;
    return *this;
  }
  friend auto operator<=>(CTimeSpan, CTimeSpan) = default;

 private:
  LONGLONG m_span = 0;
};

class CTime {
 public:
  CTime() = default;
  CTime(LONGLONG time) : m_time(time) {}  // NOLINT: as the framework allows
  // Local time; dst -1 lets the C library decide. An impossible date gives 0.
  CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);

  // The clock: the system's, or the fixed value set for tests.
  static CTime GetCurrentTime();
  static void SetClockForTesting(std::optional<LONGLONG> secondsSinceEpoch);

  LONGLONG GetTime() const { return m_time; }
  // FALSE when the time has no local-time form.
  BOOL GetLocalTm(std::tm* out) const;
  int GetYear() const;
  int GetMonth() const;      // 1..12
  int GetDay() const;        // 1..31
  int GetHour() const;       // 0..23
  int GetMinute() const;     // 0..59
  int GetSecond() const;     // 0..59
  int GetDayOfWeek() const;  // 1 = Sunday .. 7 = Saturday

  // strftime-like: %a %A %b %B %c %d %H %I %j %m %M %p %S %U %w %W %x %X %y
  // %Y %z %Z %%; '#' after '%' drops leading zeros (%#d). Unknown codes are
  // copied as they are.
  CString Format(const char* format) const;

  CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTotalSeconds()); }
  CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTotalSeconds()); }
  CTimeSpan operator-(CTime other) const { return CTimeSpan(m_time - other.m_time); }
  CTime& operator+=(CTimeSpan span) {
    m_time += span.GetTotalSeconds();
    return *this;
  }
  CTime& operator-=(CTimeSpan span) {
    m_time -= span.GetTotalSeconds();
    return *this;
  }
  friend auto operator<=>(CTime, CTime) = default;

 private:
  LONGLONG m_time = 0;
};
