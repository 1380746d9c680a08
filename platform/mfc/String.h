// The framework's string: 8-bit Windows-1252 text, as the design files and
// the clipboard carry it. Conversion to UTF-8 happens only at the user
// interface (ToUtf8 / FromUtf8). Upper- and lower-casing follow one rule for
// the whole program: ASCII letters and the Windows-1252 letters.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/mfc/AfxTypes.h"

class CArchive;

class CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(const char* s);              // null gives an empty string
  CString(const char* s, int length);  // exactly length bytes
  CString(char ch, int repeat = 1);
  explicit CString(std::string_view s) : m_s(s) {}
  explicit CString(std::string s) : m_s(std::move(s)) {}
  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char* s);
  CString& operator=(char ch);

  int GetLength() const { return static_cast<int>(m_s.size()); }
  BOOL IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  char GetAt(int i) const;  // i out of range: 0
  void SetAt(int i, char ch);
  char operator[](int i) const { return GetAt(i); }
  operator const char*() const { return m_s.c_str(); }
  const char* GetString() const { return m_s.c_str(); }
  const std::string& str() const { return m_s; }

  CString& operator+=(const CString& s);
  CString& operator+=(const char* s);
  CString& operator+=(char ch);
  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, const char* b);
  friend CString operator+(const char* a, const CString& b);
  friend CString operator+(const CString& a, char b);
  friend CString operator+(char a, const CString& b);

  // Byte-wise comparison (strcmp); the case-insensitive forms use the
  // program's casing rule.
  int Compare(const char* s) const;
  int CompareNoCase(const char* s) const;
  int Collate(const char* s) const { return Compare(s); }
  int CollateNoCase(const char* s) const { return CompareNoCase(s); }

  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const char* set) const;
  CString SpanExcluding(const char* set) const;

  CString& MakeUpper();
  CString& MakeLower();
  // Whether MakeUpper would leave the text as it is.
  bool IsUpperCase() const;
  CString& MakeReverse();
  int Replace(char oldCh, char newCh);
  int Replace(const char* oldText, const char* newText);
  int Remove(char ch);
  int Insert(int index, char ch);
  int Insert(int index, const char* s);
  int Delete(int index, int count = 1);

  CString& Trim();
  CString& Trim(char target);
  CString& Trim(const char* targets);
  CString& TrimLeft();
  CString& TrimLeft(char target);
  CString& TrimLeft(const char* targets);
  CString& TrimRight();
  CString& TrimRight(char target);
  CString& TrimRight(const char* targets);

  // -1 when not found.
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* set) const;

  // printf formatting; never overruns whatever the length of the result.
  // A CString argument for %s is passed as GetString().
  void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* fmt, va_list args);
  void AppendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  // Loads string table entry id; FALSE (and an empty string) when absent.
  BOOL LoadString(UINT id);

  // Direct buffer access: GetBuffer(n) gives at least n+1 writable bytes;
  // ReleaseBuffer(-1) takes the length up to the first NUL.
  char* GetBuffer(int minLength = 0);
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

  // Windows-1252 <-> UTF-8, for the user interface only.
  std::string ToUtf8() const;
  static CString FromUtf8(std::string_view utf8);

  friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
  friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
  friend bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const CString& b) { return !(a == b); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }
  friend bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
  friend bool operator>(const CString& a, const CString& b) { return b < a; }
  friend bool operator<=(const CString& a, const CString& b) { return !(b < a); }
  friend bool operator>=(const CString& a, const CString& b) { return !(a < b); }

 private:
  // Reads its bytes straight into the text, without a temporary.
  friend CArchive& operator>>(CArchive& ar, CString& s);
  std::string m_s;
};

// The program's one casing rule (ASCII and the Windows-1252 letters).
char VlToUpper(char ch);
char VlToLower(char ch);

// Set by the resources module: the string table behind CString::LoadString.
using StringTableLookup = const char* (*)(UINT id);
void SetStringTable(StringTableLookup lookup);
