/*
 * Pins down the string class by tables of inputs and expected results: slicing, searching,
 * editing, formatting, casing, UTF-8 conversion, raw buffer access and loading by number. Text is
 * held as Windows-1252 bytes, so casing and conversion are checked byte by byte. The casing tests
 * build on each other: VlToUpper and VlToLower are first checked against a rule written out by
 * hand, then VlToUpper serves as the reference for MakeUpper and IsUpperCase. The string table is
 * state outside the strings, so the test that installs one also removes it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/String.h"

namespace {

struct SliceCase {
  const char* op;
  int a;
  // Read by "mid2" alone; the other operations take a single argument and leave it 0.
  int b;
  const char* expected;
};

// A negative start becomes 0 before the count is applied, so Mid(-3, 2) gives "ab" rather than
// nothing. Counts are cut to what remains: Mid(4, 10) gives "ef". A negative count gives an empty
// text.
TEST(CStringTest, MidLeftRightClampOutOfRangeArguments) {
  const CString s("abcdef");
  const SliceCase cases[] = {
      {"mid2", 2, 3, "cde"},     {"mid2", 4, 10, "ef"},
      {"mid2", -3, 2, "ab"},     {"mid2", 6, 1, ""},
      {"mid2", 100, 5, ""},      {"mid2", 1, -4, ""},
      {"mid2", -5, -5, ""},      {"mid2", 0, 2147483647, "abcdef"},
      {"mid1", 3, 0, "def"},     {"mid1", -1, 0, "abcdef"},
      {"mid1", 9, 0, ""},        {"left", 2, 0, "ab"},
      {"left", 0, 0, ""},        {"left", -1, 0, ""},
      {"left", 99, 0, "abcdef"}, {"right", 2, 0, "ef"},
      {"right", -7, 0, ""},      {"right", 99, 0, "abcdef"},
  };
  for (const auto& c : cases) {
    const std::string op = c.op;
    CString got;
    if (op == "mid2") got = s.Mid(c.a, c.b);
    if (op == "mid1") got = s.Mid(c.a);
    if (op == "left") got = s.Left(c.a);
    if (op == "right") got = s.Right(c.a);
    EXPECT_STREQ(got, c.expected) << op << "(" << c.a << ", " << c.b << ")";
  }
}

TEST(CStringTest, FindAndReverseFind) {
  // Eight characters, with dots at 1, 3, 5 and 6.
  const CString s("a.b.c..d");
  struct Case {
    const char* sub;
    int start;
    int expected;
  };
  // The start is inclusive, and a negative one counts as 0. An empty pattern is found at the start
  // itself, even at 8, the length of the text, where a dot can no longer be found.
  const Case cases[] = {{".", 0, 1},  {".", 2, 3},  {"..", 0, 5},        {"d", 0, 7},
                        {"x", 0, -1}, {".", -5, 1}, {".", 8, -1},        {".", 100, -1},
                        {"", 0, 0},   {"", 8, 8},   {"a.b.c..d.", 0, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(s.Find(c.sub, c.start), c.expected) << c.sub << " from " << c.start;
  EXPECT_EQ(s.Find('c'), 4);
  EXPECT_EQ(s.Find('.', 6), 6);
  EXPECT_EQ(s.Find('.', 99), -1);
  EXPECT_EQ(s.ReverseFind('.'), 6);
  EXPECT_EQ(s.ReverseFind('z'), -1);
  // The earliest place in the text wins, not the order of the set: c at 4 comes before d at 7.
  EXPECT_EQ(s.FindOneOf("dc"), 4);
  EXPECT_EQ(s.FindOneOf(""), -1);
}

// The search goes on behind the text just inserted. With "aaa" and "a" to "aa", three matches give
// six letters; matching inserted text again would not end. The return value counts replacements,
// not characters.
TEST(CStringTest, ReplaceCountsAndDoesNotRescanInsertedText) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    int count;
    const char* expected;
  };
  const Case cases[] = {
      {"aaa", "a", "aa", 3, "aaaaaa"},  // inserted text is not matched again
      {"abcabc", "bc", "", 2, "aa"},    // removal
      {"abc", "", "x", 0, "abc"},       // empty pattern is refused
      {"abc", "zz", "x", 0, "abc"},     // nothing to replace
      {"aaaa", "aa", "b", 2, "bb"},     // non-overlapping, left to right
      {"x\\@QS_DATE\\@y", "\\@", "#", 2, "x#QS_DATE#y"},
  };
  for (const auto& c : cases) {
    CString s(c.text);
    EXPECT_EQ(s.Replace(c.from, c.to), c.count) << c.text;
    EXPECT_STREQ(s, c.expected) << c.text;
  }
  CString s("a-b-c");
  EXPECT_EQ(s.Replace('-', '+'), 2);
  EXPECT_STREQ(s, "a+b+c");
}

TEST(CStringTest, TrimForms) {
  struct Case {
    const char* text;
    // A set of characters, not a word: "+-" strips "-+" as well. An empty set strips nothing,
    // unlike null.
    const char* targets;  // null: white space
    const char* both;
    const char* left;
    const char* right;
  };
  const Case cases[] = {
      {"  a b \t\r\n", nullptr, "a b", "a b \t\r\n", "  a b"},
      {"", nullptr, "", "", ""},
      {" \t ", nullptr, "", "", ""},
      {"xxaxbxx", "x", "axb", "axbxx", "xxaxb"},
      {"-+a+-", "+-", "a", "a+-", "-+a"},
      {"abc", "", "abc", "abc", "abc"},
  };
  for (const auto& c : cases) {
    // Trimming edits the string in place, so each form needs its own copy.
    CString both(c.text), left(c.text), right(c.text);
    if (c.targets) {
      both.Trim(c.targets);
      left.TrimLeft(c.targets);
      right.TrimRight(c.targets);
    } else {
      both.Trim();
      left.TrimLeft();
      right.TrimRight();
    }
    EXPECT_STREQ(both, c.both) << '"' << c.text << '"';
    EXPECT_STREQ(left, c.left) << '"' << c.text << '"';
    EXPECT_STREQ(right, c.right) << '"' << c.text << '"';
  }
  CString s("00120");
  EXPECT_STREQ(s.TrimLeft('0'), "120");
}

TEST(CStringTest, FormatProducesLongResultsWithoutTruncation) {
  const std::string big(100000, 'x');
  CString s;
  s.Format("[%s|%d|%05.1f]", big.c_str(), -42, 3.14159);
  // The 12 are the two brackets, two bars, three characters of "-42" and five of "003.1", which
  // %05.1f pads with zeros to width 5.
  ASSERT_EQ(s.GetLength(), 100000 + 12);
  EXPECT_EQ(s.Left(1), CString("["));
  EXPECT_STREQ(s.Right(11), "|-42|003.1]");
  s.AppendFormat("%s", big.c_str());
  EXPECT_EQ(s.GetLength(), 200012);
  // Format replaces the old text, even with an empty result, whereas AppendFormat above added to
  // it.
  s.Format("%s", "");
  EXPECT_TRUE(s.IsEmpty());
  s.Format("$$%04d", 7);
  EXPECT_STREQ(s, "$$0007");
}

// Every byte against the program's casing rule, written out independently.
TEST(CStringTest, CasingRuleCoversAsciiAndWindows1252Letters) {
  for (int c = 0; c < 256; ++c) {
    // A byte no rule below names maps to itself.
    int upper = c, lower = c;
    if (c >= 'a' && c <= 'z') upper = c - 32;
    if (c >= 'A' && c <= 'Z') lower = c + 32;
    // Accented letters lie 32 apart like ASCII ones. 0xF7 and 0xD7 sit in these ranges but are
    // signs, and 0xDF lies between them, so it stays.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) upper = c - 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) lower = c + 32;
    if (c == 0x9A) upper = 0x8A;
    if (c == 0x9C) upper = 0x8C;
    if (c == 0x9E) upper = 0x8E;
    // The 32 step would turn 0xFF into 0xDF, a different letter, so its capital is named apart.
    if (c == 0xFF) upper = 0x9F;
    if (c == 0x8A) lower = 0x9A;
    if (c == 0x8C) lower = 0x9C;
    if (c == 0x8E) lower = 0x9E;
    if (c == 0x9F) lower = 0xFF;
    // Plain char may be signed; without the cast, bytes from 0x80 up would compare as negative
    // numbers.
    EXPECT_EQ(static_cast<unsigned char>(VlToUpper(static_cast<char>(c))), upper) << "byte " << c;
    EXPECT_EQ(static_cast<unsigned char>(VlToLower(static_cast<char>(c))), lower) << "byte " << c;
  }
  // A whole text upper-cases by the same rule, every byte.
  std::string all, expected;
  // Starts at 1 because the string is built from a C string, which a zero byte would end.
  for (int c = 1; c < 256; ++c) {
    all += static_cast<char>(c);
    expected += VlToUpper(static_cast<char>(c));
  }
  CString text(all.c_str());
  text.MakeUpper();
  EXPECT_EQ(text.str(), expected);
  // Spot checks of the letters that matter most: ß, ÷ and × stay.
  EXPECT_EQ(VlToUpper('\xDF'), '\xDF');
  EXPECT_EQ(VlToUpper('\xF7'), '\xF7');
  EXPECT_EQ(VlToLower('\xD7'), '\xD7');

  CString s("r\xE9sistance \xBD \x9C\xFF ok");
  s.MakeUpper();
  EXPECT_STREQ(s, "R\xC9SISTANCE \xBD \x8C\x9F OK");
  s.MakeLower();
  EXPECT_STREQ(s, "r\xE9sistance \xBD \x9C\xFF ok");
}

TEST(CStringTest, IsUpperCaseTellsWhetherMakeUpperWouldChangeTheText) {
  // Upper here means that no byte would change, so an empty text and pure signs qualify. The
  // literal with \xDF is split because the E after it would be read as another hex digit.
  const struct {
    const char* name;
    const char* text;
    bool upper;
  } cases[] = {
      {"empty", "", true},
      {"upper letters, digits and signs", "QS_NETNAME-1 =", true},
      {"one lower-case letter at the end", "QS_VALUe", false},
      {"lower-case first", "r1", false},
      {"upper Windows-1252 letters", "\xC9\x8A\x9F", true},
      {"a lower Windows-1252 letter", "CAF\xE9", false},
      {"letters without an upper form", "STRA\xDF" "E \xF7", true},
      {"s caron", "\x9A", false},
      {"y diaeresis", "\xFF", false},
      {"a lower-case letter past the first eight", "QS_NETNAMe", false},
      {"long and upper-case", "QS_ADDIN_LBUTTONDBLCLK 1234567890", true},
      {"a lower Windows-1252 letter after eight ASCII ones", "ABCDEFGH\xE9", false},
      {"'a' less one and 'z' plus one", "````{{{{````{{{{", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CString text(c.text);
    EXPECT_EQ(text.IsUpperCase(), c.upper);
    CString upper(text);
    upper.MakeUpper();
    EXPECT_EQ(upper == text, c.upper) << "agrees with MakeUpper";
  }
}

// Texts are upper-cased several bytes at a time: one byte that matters,
// put at each place of texts of each length, is found and cased as the byte
// rule says, and the bytes around it stay as they were.
TEST(CStringTest, UpperCasingHoldsForEveryByteAtEveryPlaceAndLength) {
  const struct {
    const char* name;
    char planted;
  } cases[] = {
      {"a", 'a'},           {"z", 'z'},           {"just below a", '`'},
      {"just above z", '{'}, {"upper A", 'A'},    {"e acute", '\xE9'},
      {"y diaeresis", '\xFF'}, {"sharp s", '\xDF'}, {"s caron", '\x9A'},
      {"upper E acute", '\xC9'}, {"division sign, w above 0x80", '\xF7'},
  };
  // Upper-case ASCII around the planted byte, with signs and digits.
  const std::string filler = "QS_NET-1=Z0@[AB]^_9";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The filler has 19 characters, so substr yields the full length each time. The lengths cover
    // texts shorter than eight bytes, exact multiples of eight, and two eights with three left
    // over.
    for (size_t length = 1; length <= 19; ++length) {
      for (size_t at = 0; at < length; ++at) {
        std::string text = filler.substr(0, length);
        text[at] = c.planted;
        std::string expected = text;
        for (char& ch : expected) ch = VlToUpper(ch);
        CString upper(text);
        upper.MakeUpper();
        ASSERT_EQ(upper.str(), expected) << "length " << length << " at " << at;
        // A planted byte that has no other upper form, such as '{' or 0xDF, leaves expected equal
        // to text, and then IsUpperCase must say true.
        ASSERT_EQ(CString(text).IsUpperCase(), expected == text)
            << "length " << length << " at " << at;
      }
    }
  }
}

// Texts whose every byte may change: the words a text is cased in overlap
// for most lengths, and every byte is cased once as the byte rule says.
TEST(CStringTest, UpperCasingHoldsWhereEveryByteChanges) {
  const struct {
    const char* name;
    std::string pattern;
  } cases[] = {
      {"ASCII letters", "abcdefghijklmnopqrstuvwxyz"},
      {"ASCII and Windows-1252 letters", "a\xE9z\xFF" "b\x9A" "c\x9C" "d\xE0" "e\xFE"},
      {"Windows-1252 letters", "\xE9\xFF\x9A\x9C\x9E\xE0\xFE\xF1"},
      {"lower and upper by turns", "aBcDeFgHiJkLmNoPqRsT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t length = 0; length <= 19; ++length) {
      // The pattern repeats until the length is reached: with the eight-byte one, byte 8 is \xE9
      // again.
      std::string text;
      while (text.size() < length) text += c.pattern[text.size() % c.pattern.size()];
      std::string expected = text;
      for (char& ch : expected) ch = VlToUpper(ch);
      CString upper(text);
      // Must be asked before MakeUpper, which changes this same string; afterwards the answer has
      // to be true.
      EXPECT_EQ(upper.IsUpperCase(), expected == text) << "length " << length;
      upper.MakeUpper();
      ASSERT_EQ(upper.str(), expected) << "length " << length;
      EXPECT_TRUE(upper.IsUpperCase()) << "length " << length;
    }
  }
}

TEST(CStringTest, CompareNoCaseUsesTheCasingRule) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // \xDF is not expanded to "SS": it compares as the unsigned byte 0xDF, above 'S'. A prefix sorts
  // before the longer text, and a null argument sorts below "a".
  const Case cases[] = {
      {"abc", "ABC", 0},   {"\xE9t\xE9", "\xC9T\xC9", 0},
      {"\x9A", "\x8A", 0}, {"\xFF", "\x9F", 0},
      {"abc", "abd", -1},  {"abd", "ABC", 1},
      {"ab", "abc", -1},   {"", "", 0},
      {"\xDF", "SS", 1},   {"a", nullptr, 1},
  };
  for (const auto& c : cases) {
    const int r = CString(c.a).CompareNoCase(c.b);
    // Reduces the result to -1, 0 or 1, as its size is not part of what is checked.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << (c.b ? c.b : "(null)");
  }
  EXPECT_EQ(CString("abc").Compare("ABC") > 0, true);  // byte-wise stays case-sensitive
}

TEST(CStringTest, Utf8RoundTripOfEveryByte) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  // Braces matter: with round brackets this line would declare a function taking a parameter named
  // all.
  const CString s{std::string(all)};
  EXPECT_EQ(CString::FromUtf8(s.ToUtf8()).str(), all);
}

TEST(CStringTest, Utf8Conversions) {
  struct Case {
    const char* cp1252;
    const char* utf8;
  };
  // The five bytes Windows-1252 leaves undefined map to the code points of the same number, so
  // 0x81 becomes U+0081 and survives the way back.
  const Case cases[] = {
      {"\x80", "\xE2\x82\xAC"},  // euro sign
      {"\x9F", "\xC5\xB8"},      // Y with diaeresis
      {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      {"\xE9", "\xC3\xA9"},
      {"\xA0", "\xC2\xA0"},
      {"abc", "abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CString(c.cp1252).ToUtf8(), c.utf8);
    EXPECT_STREQ(CString::FromUtf8(c.utf8), c.cp1252);
  }
  // Characters without a Windows-1252 form, and broken UTF-8, become '?'.
  const Case lossy[] = {
      {"a?b",
       "a\xE4\xB8\xAD"
       "b"},                      // CJK
      {"?", "\xF0\x9F\x98\x80"},  // emoji
      {"?x", "\xC3x"},            // truncated sequence
      {"?", "\xC3"},              // truncated at the end
      {"??", "\x80\xBF"},         // stray continuation bytes
      {"?", "\xC0\xAF"},          // overlong '/'
      {"?", "\xC2\x85"},          // C1 control with no 1252 form
  };
  // Checked in one direction, since '?' cannot be turned back. An overlong pair gives one '?', two
  // stray continuation bytes give two, and a cut-off lead byte does not swallow the x after it.
  // U+0085 is lost because byte 0x85 stands for another character.
  for (const auto& c : lossy) EXPECT_STREQ(CString::FromUtf8(c.utf8), c.cp1252) << c.utf8;
}

TEST(CStringTest, BufferAccess) {
  CString s("abc");
  char* p = s.GetBuffer(10);
  // GetBuffer(10) leaves room for ten characters and the terminator, hence 11.
  std::snprintf(p, 11, "%s", "0123456789");
  s.ReleaseBuffer();
  EXPECT_STREQ(s, "0123456789");
  p = s.GetBuffer(0);
  // GetBuffer(0) keeps the text, and ReleaseBuffer without a length measures up to the first zero
  // byte, so this cuts the string to "01".
  p[2] = '\0';
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 2);
  p = s.GetBufferSetLength(4);
  p[0] = 'w', p[1] = 'x', p[2] = 'y', p[3] = 'z';
  // No terminator was written, so the length is passed; the fourth character is dropped.
  s.ReleaseBuffer(3);
  EXPECT_STREQ(s, "wxy");
}

TEST(CStringTest, EditingMembersClampTheirIndexes) {
  CString s("abc");
  // Insert and Delete return the new length, while Remove returns how many characters it took out.
  // Position -5 means the front and 99 the end.
  EXPECT_EQ(s.Insert(-5, 'x'), 4);
  EXPECT_EQ(s.Insert(99, "yz"), 6);
  EXPECT_STREQ(s, "xabcyz");
  EXPECT_EQ(s.Delete(4, 99), 4);
  EXPECT_EQ(s.Delete(99, 1), 4);
  // A negative count deletes nothing, just as an index past the end does.
  EXPECT_EQ(s.Delete(0, -1), 4);
  EXPECT_STREQ(s, "xabc");
  EXPECT_EQ(s.Remove('a'), 1);
  EXPECT_EQ(s.GetAt(99), '\0');
  EXPECT_EQ(s.GetAt(-1), '\0');
  s.SetAt(99, 'q');  // ignored
  EXPECT_STREQ(s, "xbc");
  // The span ends at the first character outside the set, so the second "ab" is not reached.
  EXPECT_STREQ(CString("abcab").SpanIncluding("ab"), "ab");
  EXPECT_STREQ(CString("abc;d").SpanExcluding(";"), "abc");
  EXPECT_STREQ(CString(nullptr), "");
  EXPECT_STREQ(CString('-', 3), "---");
  EXPECT_STREQ(CString("abcdef", 3), "abc");
  EXPECT_STREQ(CString("abc").MakeReverse(), "cba");
}

const char* TestTable(UINT id) {
  // Null tells LoadString that the id is unknown.
  return id == 401 ? "Failed to initialise OLE." : nullptr;
}

TEST(CStringTest, LoadStringUsesTheInstalledTable) {
  CString s("old");
  SetStringTable(nullptr);
  // A failed load also clears the string, so "old" must not survive.
  EXPECT_FALSE(s.LoadString(401));
  EXPECT_TRUE(s.IsEmpty());
  SetStringTable(&TestTable);
  EXPECT_TRUE(s.LoadString(401));
  EXPECT_STREQ(s, "Failed to initialise OLE.");
  EXPECT_FALSE(s.LoadString(402));
  EXPECT_TRUE(s.IsEmpty());
  // The installed table outlives this test, so it is taken out again for the ones that run later.
  SetStringTable(nullptr);
}

}  // namespace
