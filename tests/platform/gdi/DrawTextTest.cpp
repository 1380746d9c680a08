/*
 * These tests check how DrawText splits text into lines, places them and measures them. Most of
 * them draw on a CRecordingDC and read back its ExtTextOut records, which DrawnLines turns into
 * row numbers and strings. Expected widths and heights are measured with GetTextExtent on the same
 * DC and font, so the tests do not depend on exact glyph sizes. The font therefore has to be
 * selected before anything is measured. The last test draws real pixels and compares them with the
 * box that DT_CALCRECT gave.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ImageProbe.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/RecordingDC.h"

namespace {

// The font is the caller's because the DC goes on using it after this function returns.
void SelectTestFont(CDC& dc, CFont& font) {
  LOGFONT lf{};
  // A negative height asks for the character height, without the internal leading that a positive
  // cell height includes.
  lf.lfHeight = -16;
  lf.lfWeight = FW_NORMAL;
  // The structure was zeroed and at most LF_FACESIZE - 1 characters are copied, so the name stays
  // terminated.
  std::strncpy(lf.lfFaceName, "Arial", LF_FACESIZE - 1);
  font.CreateFontIndirect(&lf);
  dc.SelectObject(&font);
}

struct Line {
  int row;  // counted from the rectangle's top, one text height each
  std::string text;
  bool operator==(const Line&) const = default;
};

// Lets the test framework print readable lines when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << "{" << l.row << ", \"" << l.text << "\"}";
}

// The lines a recording DC was given, by row.
std::vector<Line> DrawnLines(const CRecordingDC& rec, int top, int lineHeight) {
  std::vector<Line> lines;
  // The row comes from the record's y: with top 20 and a line height of 18, y 38 gives row 1. An
  // empty line leaves no record and shows only as a gap in the numbers.
  for (const GdiRecord& r : rec.GetRecords())
    if (r.op == "ExtTextOut")
      lines.push_back({static_cast<int>((r.args[1] - top) / lineHeight), r.text.str()});
  return lines;
}

struct WrapCase {
  const char* name;
  const char* text;
  // The rectangle's width is the extent of this text plus two, so that it
  // just fits.
  const char* fits;
  UINT format;
  std::vector<Line> lines;
};

TEST(DrawText, BreaksLinesWhereTheyMust) {
  const WrapCase cases[] = {
      {"wrapped at the last blank that fits", "alpha beta gamma", "alpha beta", DT_WORDBREAK,
       {{0, "alpha beta"}, {1, "gamma"}}},
      {"blanks at a break belong to no line", "alpha    beta", "alpha", DT_WORDBREAK,
       {{0, "alpha"}, {1, "beta"}}},
      {"fitting text is one line", "alpha beta", "alpha beta", DT_WORDBREAK, {{0, "alpha beta"}}},
      {"explicit breaks of every kind", "one\r\ntwo\nthree\rfour", "one two three four", 0,
       {{0, "one"}, {1, "two"}, {2, "three"}, {3, "four"}}},
      {"an empty line keeps its row", "one\n\nthree", "one", 0, {{0, "one"}, {2, "three"}}},
      {"breaks and wrapping together", "alpha beta\ngamma", "gamma", DT_WORDBREAK,
       {{0, "alpha"}, {1, "beta"}, {2, "gamma"}}},
      {"without word breaks a line stays long", "alpha beta gamma", "alpha", 0,
       {{0, "alpha beta gamma"}}},
      {"single line draws breaks as blanks", "one\ntwo", "one", DT_SINGLELINE | DT_WORDBREAK,
       {{0, "one two"}}},
      {"mnemonics are dropped before wrapping", "&File &&Edit", "&Edit", DT_WORDBREAK,
       {{0, "File"}, {1, "&Edit"}}},
  };
  for (const WrapCase& c : cases) {
    CRecordingDC rec;
    CFont font;
    SelectTestFont(rec, font);
    // The height of a blank stands for one line's height throughout these tests.
    const int h = rec.GetTextExtent(CString(" ")).cy;
    // The left edge is 10, so a right edge of 12 plus the extent leaves the two spare pixels.
    CRect r(10, 20, 12 + rec.GetTextExtent(CString(c.fits)).cx, 400);
    // Drops what the setup recorded, so that only DrawText's own output is compared.
    rec.ClearRecords();
    const int height = rec.DrawText(CString(c.text), &r, c.format);
    EXPECT_EQ(DrawnLines(rec, 20, h), c.lines) << c.name;
    // Taken from the last row number, not from the number of lines drawn: "one", blank, "three"
    // draws two lines but is three rows high.
    const int rows = c.lines.back().row + 1;
    EXPECT_EQ(height, rows * h) << c.name;
  }
}

TEST(DrawText, WordWiderThanTheRectangleIsBrokenInsideIt) {
  CRecordingDC rec;
  CFont font;
  SelectTestFont(rec, font);
  const int width = rec.GetTextExtent(CString("abcd")).cx;
  // No spare pixels this time: "abcd" fits exactly, and the first piece must still hold all four
  // letters.
  CRect r(0, 0, width, 400);
  rec.ClearRecords();
  rec.DrawText(CString("abcdefghijkl mn"), &r, DT_WORDBREAK);
  const auto lines = DrawnLines(rec, 0, rec.GetTextExtent(CString(" ")).cy);
  // Stops the test before front() and back() could be used on an empty vector.
  ASSERT_GE(lines.size(), 3u);
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].row, static_cast<int>(i));
    EXPECT_LE(rec.GetTextExtent(CString(lines[i].text.c_str())).cx, width) << lines[i].text;
    joined += lines[i].text;
  }
  EXPECT_EQ(lines.front().text, "abcd");
  EXPECT_EQ(lines.back().text, "mn") << "the word after the long one starts its own line";
  // No letter is lost or doubled by the breaks; only the blank before "mn" disappears, as it
  // belongs to no line.
  EXPECT_EQ(joined, "abcdefghijklmn");

  // Even a rectangle too narrow for one letter ends, a letter a line.
  CRect narrow(0, 0, 1, 400);
  rec.ClearRecords();
  // No letter fits into one pixel, so each line has to take at least one letter anyway or the loop
  // would make no progress.
  rec.DrawText(CString("abc"), &narrow, DT_WORDBREAK);
  EXPECT_EQ(DrawnLines(rec, 0, rec.GetTextExtent(CString(" ")).cy),
            (std::vector<Line>{{0, "a"}, {1, "b"}, {2, "c"}}));
}

TEST(DrawText, AlignmentPlacesEachLine) {
  struct Case {
    const char* name;
    UINT align;
  };
  for (const Case c : {Case{"left", DT_LEFT}, Case{"center", DT_CENTER}, Case{"right", DT_RIGHT}}) {
    CRecordingDC rec;
    CFont font;
    SelectTestFont(rec, font);
    CRect r(10, 0, 210, 400);
    rec.ClearRecords();
    rec.DrawText(CString("a\nwide line\nmm"), &r, c.align);
    int n = 0;
    for (const GdiRecord& g : rec.GetRecords()) {
      if (g.op != "ExtTextOut") continue;
      ++n;
      const int w = rec.GetTextExtent(g.text).cx;
      const int expected = c.align == DT_CENTER  ? 10 + (200 - w) / 2
                           : c.align == DT_RIGHT ? 210 - w
                                                 : 10;
      EXPECT_EQ(g.args[0], expected) << c.name << " " << g.text.str();
    }
    // Without this count the test would pass if nothing had been drawn at all.
    EXPECT_EQ(n, 3) << c.name;
  }
}

TEST(DrawText, CalcRectGivesTheBoxOfTheWrappedLinesAndDrawsNothing) {
  CRecordingDC rec;
  CFont font;
  SelectTestFont(rec, font);
  const int h = rec.GetTextExtent(CString(" ")).cy;
  const int widest = rec.GetTextExtent(CString("alpha beta")).cx;
  // The bottom edge at 9 leaves hardly any height, so the result must come from the text and not
  // from the rectangle passed in.
  CRect r(5, 7, 7 + widest, 9);
  rec.ClearRecords();
  EXPECT_EQ(rec.DrawText(CString("alpha beta gamma"), &r, DT_WORDBREAK | DT_CALCRECT), 2 * h);
  EXPECT_TRUE(rec.GetRecords().empty());
  // Left and top stay put. The right edge shrinks to the widest line, dropping the two spare
  // pixels, and the bottom edge grows to two lines.
  EXPECT_TRUE(r == CRect(5, 7, 5 + widest, 7 + 2 * h))
      << "lines 'alpha beta' and 'gamma': " << r.right << "," << r.bottom;

  // Explicit breaks count without DT_WORDBREAK too.
  CRect lines(0, 0, 0, 0);
  // A rectangle of zero width does not limit the lines, because nothing is wrapped without
  // DT_WORDBREAK.
  EXPECT_EQ(rec.DrawText(CString("x\nlonger\ny"), &lines, DT_CALCRECT), 3 * h);
  EXPECT_TRUE(lines == CRect(0, 0, rec.GetTextExtent(CString("longer")).cx, 3 * h));
}

TEST(DrawText, WrappedPixelsLieInTheCalculatedBoxOnRowsOfTheirOwn) {
  CMemoryDC dc(300, 200);
  CFont font;
  SelectTestFont(dc, font);
  const int h = dc.GetTextExtent(CString(" ")).cy;
  const CString text("wrap these words");
  // Wide enough for "wrap these" but not for the third word, which makes two rows.
  CRect box(20, 30, 20 + dc.GetTextExtent(CString("wrap these")).cx + 2, 30);
  dc.DrawText(text, &box, DT_WORDBREAK | DT_CALCRECT);
  ASSERT_EQ(box.Height(), 2 * h);
  EXPECT_EQ(InkBox(dc), CRect()) << "DT_CALCRECT drew";

  // Draws with a copy, so that box stays as calculated for the comparisons. It is now exactly as
  // wide as the longest line, and the wrapping must not change because of that.
  CRect r = box;
  dc.DrawText(text, &r, DT_WORDBREAK | DT_RIGHT);
  const CRect ink = InkBox(dc);
  EXPECT_TRUE(!ink.IsRectEmpty() && ink.left >= box.left && ink.top >= box.top &&
              ink.right <= box.right && ink.bottom <= box.bottom)
      << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
  // Both rows carry ink, and the second, shorter one is right-aligned: its
  // ink starts well right of the box's left.
  int firstInkX[2] = {-1, -1};
  // Scans each row's band column by column from the left, so the first pixel that is not white
  // gives the leftmost ink. A band without ink keeps -1.
  for (int k = 0; k < 2; ++k)
    for (int x = box.left; x < box.right && firstInkX[k] < 0; ++x)
      for (int y = box.top + k * h; y < box.top + (k + 1) * h; ++y)
        if (dc.GetDevicePixel(x, y) != RGB(255, 255, 255)) {
          firstInkX[k] = x;
          break;
        }
  EXPECT_GE(firstInkX[0], 0);
  // "words" is much shorter than "wrap these", so right alignment leaves a gap on its left wider
  // than half of "wrap".
  EXPECT_GT(firstInkX[1], box.left + dc.GetTextExtent(CString("wrap")).cx / 2);
}

}  // namespace
