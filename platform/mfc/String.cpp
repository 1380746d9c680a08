/*
 * Implements a string of single-byte characters on top of std::string, reading the bytes as
 * Windows-1252 for case mapping and UTF-8 conversion. Out-of-range positions and counts are
 * clamped or ignored, and a null C string counts as empty. One scalar mapping fills a compile-time
 * table, which the word-wise MakeUpper and IsUpperCase fall back on for non-ASCII bytes.
 * Formatting builds its result apart before the string changes. LoadString depends on a lookup
 * shared by the whole process, which SetStringTable must have installed first.
 */
#include "platform/mfc/String.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Atomic, so one thread may install a lookup while another is in LoadString. Null until
// SetStringTable is called.
std::atomic<StringTableLookup> g_stringTable{nullptr};

// Clamps a (first, count) pair to the string the way the framework does:
// negative first or count become 0, anything past the end is cut off.
void ClampRange(int length, int& first, int& count) {
  if (first < 0) first = 0;
  if (first > length) first = length;
  if (count < 0) count = 0;
  // Compares with length - first because first + count could overflow for a huge count. With
  // length 5, first 3 and count 10, count becomes 2.
  if (count > length - first) count = length - first;
}

// strchr also finds the terminator of set, so without the NUL test an embedded NUL would belong to
// every set. A null set holds nothing.
bool InSet(char ch, const char* set) {
  return set != nullptr && ch != '\0' && std::strchr(set, ch) != nullptr;
}

// Spelled out instead of using isspace, which depends on the locale and is undefined for negative
// char values. The no-break space 0xA0 does not count.
bool IsSpace(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

const char* Safe(const char* s) {
  return s ? s : "";
}

// Inline here, so that the loops over a whole text below run without a
// call per letter.
constexpr char UpperOf(char ch) {
  // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and miss the
  // ranges below.
  const auto c = static_cast<unsigned char>(ch);
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  // à..þ except ÷ (0xF7) map 0x20 down; ß (0xDF) is below the range.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char>(c - 0x20);
  // These pairs are not 0x20 apart. 0xFF in particular must stay out of the range above, since
  // subtracting 0x20 would turn it into 0xDF, which is ß.
  switch (c) {
    case 0x9A:
      return static_cast<char>(0x8A);  // š
    case 0x9C:
      return static_cast<char>(0x8C);  // œ
    case 0x9E:
      return static_cast<char>(0x8E);  // ž
    case 0xFF:
      return static_cast<char>(0x9F);  // ÿ
    default:
      return ch;
  }
}

// UpperOf for every byte: upper-casing a text (every keyword and most
// values a design reads) takes one look-up a letter.
struct UpperTable {
  char of[256];
};
constexpr UpperTable MakeUpperTable() {
  UpperTable table{};
  for (int i = 0; i < 256; ++i) table.of[i] = UpperOf(static_cast<char>(i));
  return table;
}
constexpr UpperTable kUpper = MakeUpperTable();

// Eight letters at a time: a word of ASCII bytes needs no table. A text
// of four to seven letters goes as two words of four, one of eight or more
// ends with the word of its last eight: the words overlap, and upper-casing
// a letter twice changes it once (kUpper is idempotent, checked below).
// Only texts of up to three letters go by the table alone.
template <typename Word>
constexpr Word kOnes = static_cast<Word>(0x0101010101010101ull);
// Multiplying kOnes by a byte value repeats it in each byte, so a 32-bit word gets 0x80808080
// here.
template <typename Word>
constexpr Word kHighBits = kOnes<Word> * 0x80;
// The high bit of each byte of w that is an ASCII lower-case letter; w holds
// bytes below 0x80 only, so no sum carries into the next byte.
template <typename Word>
constexpr Word LowerLetters(Word w) {
  // The first sum sets the high bit from 'a' up (0x61 + 0x1F = 0x80), the second only from '{' up
  // ('z' gives 0x7A + 5 = 0x7F, '{' gives 0x80). A byte with the first bit but not the second is a
  // lower-case letter.
  return static_cast<Word>((w + kOnes<Word> * (0x80 - 'a')) &
                           ~(w + kOnes<Word> * (0x80 - 'z' - 1)) & kHighBits<Word>);
}

constexpr bool IsIdempotent(const UpperTable& table) {
  for (int i = 0; i < 256; ++i) {
    const auto once = static_cast<unsigned char>(table.of[i]);
    if (table.of[once] != table.of[i]) return false;
  }
  return true;
}
static_assert(IsIdempotent(kUpper), "overlapping words upper-case a letter twice");

template <typename Word>
Word LoadWord(const char* p) {
  // Copied with memcpy because p may have any alignment. Byte order does not matter, as all bytes
  // of the word are treated alike.
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

template <typename Word>
void UpperWord(char* p) {
  const Word w = LoadWord<Word>(p);
  // A single byte from 0x80 up could carry into its neighbour in LowerLetters, so the whole word
  // goes through the table instead.
  if ((w & kHighBits<Word>) != 0) {
    for (size_t j = 0; j < sizeof(Word); ++j) p[j] = kUpper.of[static_cast<unsigned char>(p[j])];
    return;
  }
  const Word lower = LowerLetters(w);
  if (lower == 0) return;
  // Each marked byte is at least 0x61, so taking 0x20 away never borrows from the next byte: 'a'
  // 0x61 becomes 'A' 0x41.
  const Word upper = static_cast<Word>(w - (lower >> 2));  // 0x80 >> 2: 'a' - 'A'
  std::memcpy(p, &upper, sizeof upper);
}

// True when UpperWord would leave the word as it is, so digits, punctuation and ß pass as well.
template <typename Word>
bool IsUpperWord(const char* p) {
  const Word w = LoadWord<Word>(p);
  if ((w & kHighBits<Word>) == 0) return LowerLetters(w) == 0;
  for (size_t j = 0; j < sizeof(Word); ++j)
    if (kUpper.of[static_cast<unsigned char>(p[j])] != p[j]) return false;
  return true;
}

}  // namespace

char VlToUpper(char ch) {
  return UpperOf(ch);
}

char VlToLower(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  // Leaves out × (0xD7), which has no lower-case form, and stops before ß (0xDF).
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char>(c + 0x20);
  switch (c) {
    case 0x8A:
      return static_cast<char>(0x9A);
    case 0x8C:
      return static_cast<char>(0x9C);
    case 0x8E:
      return static_cast<char>(0x9E);
    case 0x9F:
      return static_cast<char>(0xFF);
    default:
      return ch;
  }
}

// Replaces the lookup for later LoadString calls. Passing null makes them fail until another one
// is set.
void SetStringTable(StringTableLookup lookup) {
  g_stringTable = lookup;
}

CString::CString(const char* s) : m_s(Safe(s)) {}

CString::CString(const char* s, int length) {
  // Copies exactly length bytes, embedded NULs included, so s must have that many readable bytes.
  if (s != nullptr && length > 0) m_s.assign(s, static_cast<size_t>(length));
}

CString::CString(char ch, int repeat) {
  if (repeat > 0) m_s.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator=(const char* s) {
  m_s = Safe(s);
  return *this;
}

CString& CString::operator=(char ch) {
  m_s.assign(1, ch);
  return *this;
}

char CString::GetAt(int i) const {
  // A NUL result can mean a bad index or a NUL stored in the text; callers that care must check
  // the length.
  if (i < 0 || i >= GetLength()) return '\0';
  return m_s[static_cast<size_t>(i)];
}

void CString::SetAt(int i, char ch) {
  if (i < 0 || i >= GetLength()) return;
  m_s[static_cast<size_t>(i)] = ch;
}

CString& CString::operator+=(const CString& s) {
  m_s += s.m_s;
  return *this;
}

CString& CString::operator+=(const char* s) {
  m_s += Safe(s);
  return *this;
}

CString& CString::operator+=(char ch) {
  m_s += ch;
  return *this;
}

CString operator+(const CString& a, const CString& b) {
  return CString(a.m_s + b.m_s);
}
CString operator+(const CString& a, const char* b) {
  return CString(a.m_s + Safe(b));
}
CString operator+(const char* a, const CString& b) {
  return CString(Safe(a) + b.m_s);
}
CString operator+(const CString& a, char b) {
  return CString(a.m_s + b);
}
CString operator+(char a, const CString& b) {
  return CString(std::string(1, a) + b.m_s);
}

int CString::Compare(const char* s) const {
  // strcmp stops at the first NUL, so text after an embedded one is not compared. Its result is
  // then reduced to -1, 0 or 1.
  const int r = std::strcmp(m_s.c_str(), Safe(s));
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Folding to lower case decides where the characters between 'Z' and 'a' sort: '_' (0x5F) comes
// before every letter. Changing it to upper case would reorder sorted data.
int CString::CompareNoCase(const char* s) const {
  const auto* a = reinterpret_cast<const unsigned char*>(m_s.c_str());
  const auto* b = reinterpret_cast<const unsigned char*>(Safe(s));
  for (;; ++a, ++b) {
    const auto ca = static_cast<unsigned char>(VlToLower(static_cast<char>(*a)));
    const auto cb = static_cast<unsigned char>(VlToLower(static_cast<char>(*b)));
    if (ca != cb) return ca < cb ? -1 : 1;
    // Both texts end here together. Had only one ended, the line above would have returned, so
    // neither pointer passes its terminator.
    if (ca == 0) return 0;
  }
}

CString CString::Mid(int first) const {
  // The count is too large for any first above 0; ClampRange cuts it to what remains.
  return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
  ClampRange(GetLength(), first, count);
  return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const {
  return Mid(0, count);
}

CString CString::Right(int count) const {
  if (count < 0) count = 0;
  // Keeps the start position below within 0 to the length, as substr throws beyond that.
  if (count > GetLength()) count = GetLength();
  return CString(m_s.substr(static_cast<size_t>(GetLength() - count)));
}

CString CString::SpanIncluding(const char* set) const {
  size_t n = 0;
  while (n < m_s.size() && InSet(m_s[n], set)) ++n;
  return CString(m_s.substr(0, n));
}

CString CString::SpanExcluding(const char* set) const {
  // A null set excludes nothing, so the whole text comes back, whereas SpanIncluding returns an
  // empty string for it.
  size_t n = 0;
  while (n < m_s.size() && !InSet(m_s[n], set)) ++n;
  return CString(m_s.substr(0, n));
}

CString& CString::MakeUpper() {
  char* p = m_s.data();
  const size_t n = m_s.size();
  if (n >= 8) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) UpperWord<std::uint64_t>(p + i);
    // With 11 letters the loop covers bytes 0 to 7 and this word bytes 3 to 10.
    if (i < n) UpperWord<std::uint64_t>(p + n - 8);
  } else if (n >= 4) {
    UpperWord<std::uint32_t>(p);
    UpperWord<std::uint32_t>(p + n - 4);
  } else {
    for (size_t i = 0; i < n; ++i) p[i] = kUpper.of[static_cast<unsigned char>(p[i])];
  }
  return *this;
}

// Means that MakeUpper would change nothing; an empty string therefore counts as upper case. The
// word split must match the one in MakeUpper.
bool CString::IsUpperCase() const {
  const char* p = m_s.data();
  const size_t n = m_s.size();
  if (n >= 8) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
      if (!IsUpperWord<std::uint64_t>(p + i)) return false;
    return i == n || IsUpperWord<std::uint64_t>(p + n - 8);
  }
  if (n >= 4) return IsUpperWord<std::uint32_t>(p) && IsUpperWord<std::uint32_t>(p + n - 4);
  for (size_t i = 0; i < n; ++i)
    if (kUpper.of[static_cast<unsigned char>(p[i])] != p[i]) return false;
  return true;
}

CString& CString::MakeLower() {
  for (char& c : m_s) c = VlToLower(c);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_s.begin(), m_s.end());
  return *this;
}

int CString::Replace(char oldCh, char newCh) {
  int n = 0;
  for (char& c : m_s) {
    if (c == oldCh) {
      c = newCh;
      ++n;
    }
  }
  return n;
}

int CString::Replace(const char* oldText, const char* newText) {
  const std::string from = Safe(oldText);
  const std::string to = Safe(newText);
  // An empty search text would be found at pos again and again without moving on, and the loop
  // would never end.
  if (from.empty()) return 0;
  std::string out;
  int n = 0;
  size_t pos = 0;
  for (;;) {
    const size_t hit = m_s.find(from, pos);
    if (hit == std::string::npos) break;
    // The search runs over the old text while the result grows in out, so inserted text is never
    // searched: replacing "a" with "aa" in "aba" gives "aabaa" and returns 2.
    out.append(m_s, pos, hit - pos);
    out += to;
    pos = hit + from.size();
    ++n;
  }
  if (n == 0) return 0;
  out.append(m_s, pos, std::string::npos);
  m_s = std::move(out);
  return n;
}

int CString::Remove(char ch) {
  const size_t before = m_s.size();
  // std::remove only moves the kept characters forward; erase then cuts the leftover tail, and the
  // change in size is the number removed.
  m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
  return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, char ch) {
  // A position past the end appends and a negative one prepends. The return value is the new
  // length, not the position.
  index = std::clamp(index, 0, GetLength());
  m_s.insert(m_s.begin() + index, ch);
  return GetLength();
}

int CString::Insert(int index, const char* s) {
  index = std::clamp(index, 0, GetLength());
  m_s.insert(static_cast<size_t>(index), Safe(s));
  return GetLength();
}

int CString::Delete(int index, int count) {
  // A negative index moves to 0 without shortening count, so Delete(-2, 3) removes the first three
  // characters.
  if (index < 0) index = 0;
  if (index < GetLength() && count > 0) {
    count = std::min(count, GetLength() - index);
    m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  }
  return GetLength();
}

CString& CString::Trim() {
  // The right end goes first, so that the erase at the front has fewer characters to move.
  return TrimRight().TrimLeft();
}
CString& CString::Trim(char target) {
  return TrimRight(target).TrimLeft(target);
}
CString& CString::Trim(const char* targets) {
  return TrimRight(targets).TrimLeft(targets);
}

CString& CString::TrimLeft() {
  size_t n = 0;
  while (n < m_s.size() && IsSpace(m_s[n])) ++n;
  m_s.erase(0, n);
  return *this;
}

CString& CString::TrimLeft(char target) {
  size_t n = 0;
  while (n < m_s.size() && m_s[n] == target) ++n;
  m_s.erase(0, n);
  return *this;
}

CString& CString::TrimLeft(const char* targets) {
  size_t n = 0;
  while (n < m_s.size() && InSet(m_s[n], targets)) ++n;
  m_s.erase(0, n);
  return *this;
}

CString& CString::TrimRight() {
  while (!m_s.empty() && IsSpace(m_s.back())) m_s.pop_back();
  return *this;
}

CString& CString::TrimRight(char target) {
  while (!m_s.empty() && m_s.back() == target) m_s.pop_back();
  return *this;
}

CString& CString::TrimRight(const char* targets) {
  while (!m_s.empty() && InSet(m_s.back(), targets)) m_s.pop_back();
  return *this;
}

int CString::Find(char ch, int start) const {
  if (start < 0) start = 0;
  if (start >= GetLength()) return -1;
  const size_t hit = m_s.find(ch, static_cast<size_t>(start));
  return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::Find(const char* sub, int start) const {
  if (start < 0) start = 0;
  // Unlike the search for a character, a start equal to the length is allowed, because an empty
  // sub is found there: Find("", 3) on "abc" returns 3.
  if (start > GetLength()) return -1;
  const size_t hit = m_s.find(Safe(sub), static_cast<size_t>(start));
  return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::ReverseFind(char ch) const {
  const size_t hit = m_s.rfind(ch);
  return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::FindOneOf(const char* set) const {
  for (size_t i = 0; i < m_s.size(); ++i) {
    if (InSet(m_s[i], set)) return static_cast<int>(i);
  }
  return -1;
}

void CString::Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  FormatV(fmt, args);
  va_end(args);
}

namespace {
std::string VFormat(const char* fmt, va_list args) {
  if (fmt == nullptr) return {};
  // vsnprintf uses up the list it is given, so the measuring pass works on a copy and leaves args
  // for the writing pass.
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  // Covers a formatting error (negative) as well as an empty result; both give an empty string.
  if (needed <= 0) return {};
  // One byte more than the text for the NUL that vsnprintf writes; it is left out of the returned
  // string.
  std::vector<char> buf(static_cast<size_t>(needed) + 1);
  std::vsnprintf(buf.data(), buf.size(), fmt, args);
  return std::string(buf.data(), static_cast<size_t>(needed));
}
}  // namespace

void CString::FormatV(const char* fmt, va_list args) {
  // The text is complete before m_s is replaced, so the arguments may point into this same string.
  m_s = VFormat(fmt, args);
}

void CString::AppendFormat(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  m_s += VFormat(fmt, args);
  va_end(args);
}

BOOL CString::LoadString(UINT id) {
  // Loaded once, so that a concurrent SetStringTable cannot change it between the null test and
  // the call.
  const StringTableLookup lookup = g_stringTable.load();
  const char* text = lookup ? lookup(id) : nullptr;
  if (text == nullptr) {
    // A failed load empties the string, so the former text does not pass for the loaded one.
    m_s.clear();
    return FALSE;
  }
  m_s = text;
  return TRUE;
}

char* CString::GetBuffer(int minLength) {
  // Growing fills with NULs and counts them in the length until ReleaseBuffer is called. It may
  // also move the text, which invalidates pointers handed out earlier.
  if (minLength > GetLength()) m_s.resize(static_cast<size_t>(minLength));
  // std::string always keeps a NUL at data()[size()], which gives the extra byte.
  return m_s.data();
}

char* CString::GetBufferSetLength(int length) {
  m_s.resize(static_cast<size_t>(std::max(length, 0)));
  return m_s.data();
}

// Ends a direct write to the buffer. A negative length cuts at the first NUL; a length beyond the
// current size is ignored, since those bytes were never part of the buffer.
void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    m_s.resize(std::strlen(m_s.c_str()));
  } else if (static_cast<size_t>(newLength) <= m_s.size()) {
    m_s.resize(static_cast<size_t>(newLength));
  }
}

namespace {

// Unicode code points of Windows-1252 0x80..0x9F. The five undefined bytes
// map to the C1 control of the same value, so they survive a round trip.
constexpr char32_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t ToCodePoint(unsigned char c) {
  if (c >= 0x80 && c <= 0x9F) return kHigh[c - 0x80];
  return c;
}

// '?' for code points without a Windows-1252 form.
char FromCodePoint(char32_t cp) {
  // 0x80 to 0x9F must go through kHigh: U+0081 is listed there and survives, while U+0080 is not
  // and becomes '?'.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Three bytes are enough, as the largest code point ToCodePoint yields is 0x2122. 0x20AC is
// written as E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string CString::ToUtf8() const {
  std::string out;
  out.reserve(m_s.size());
  for (char ch : m_s) AppendUtf8(out, ToCodePoint(static_cast<unsigned char>(ch)));
  return out;
}

// Never fails: malformed, overlong or unmappable input turns into '?'. Each character written uses
// up at least one input byte, so the reserved size suffices.
CString CString::FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      // A stray continuation byte or an invalid lead byte.
      out += '?';
      ++i;
      continue;
    }
    // Counts the bytes taken so far, lead byte included, which is what the error path skips.
    size_t j = 1;
    bool ok = true;
    for (; j <= static_cast<size_t>(extra); ++j) {
      if (i + j >= utf8.size() || (static_cast<unsigned char>(utf8[i + j]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, which is é.
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + j]) & 0x3F);
    }
    if (!ok) {
      // A truncated sequence: one '?' for the bytes that belonged to it.
      out += '?';
      // The byte that broke the sequence is not skipped but read again as a lead byte: E2 82 41
      // gives "?A".
      i += j;
      continue;
    }
    // Overlong forms are not valid UTF-8.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    // extra picks the smallest value that needs that many bytes: C0 80 decodes to 0, below 0x80,
    // and becomes '?' rather than a NUL.
    out += cp < kMin[extra] ? '?' : FromCodePoint(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return CString(std::move(out));
}
