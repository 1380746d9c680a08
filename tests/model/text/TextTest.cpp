#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextFixture.h"
#include "app/settings/Preferences.h"
#include "app/settings/TraceLog.h"
#include "model/AttribFontList.h"
#include "model/CloningScope.h"
#include "model/Orientation.h"
#include "model/SchemaAttributePart.h"
#include "model/VlAttribute.h"
#include "model/VlText.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "sheet/Connection.h"

namespace {

using TextTest = TextFixture;

LONG Escapement(const CTextProperties& text) {
  LOGFONT font{};
  EXPECT_TRUE(text.GetLogFont(font));
  return font.lfEscapement;
}

TEST_F(TextTest, NewTextDefaults) {
  CVlText text;
  EXPECT_EQ(text.GetAlignment(), 6);
  EXPECT_EQ(text.GetDisplayMode(), 1);
  EXPECT_EQ(text.GetColor(), 0xFFFFFFu);
  EXPECT_EQ(text.GetTextType(), QS_TEXT_PLAIN);
  EXPECT_FALSE(text.IsVertical());
  EXPECT_TRUE(text.IsBoxStale());
  EXPECT_EQ(text.GetTextBox().GetRect(), CRect(0, 0, 1, 1));
  EXPECT_EQ(text.GetType(), QS_TYPE_TEXT);
  EXPECT_EQ(text.GetFontList(), &Fonts());
  // The preferences' font with the entry's precision and quality.
  LOGFONT font{};
  ASSERT_TRUE(text.GetLogFont(font));
  EXPECT_EQ(font.lfHeight, 56);
  EXPECT_STREQ(font.lfFaceName, "Arial");
  EXPECT_EQ(font.lfOutPrecision, OUT_DEFAULT_PRECIS);
  EXPECT_EQ(font.lfClipPrecision, CLIP_LH_ANGLES);
  EXPECT_EQ(font.lfQuality, PROOF_QUALITY);
}

// Every alignment of a horizontal and a vertical text under every code.
TEST_F(TextTest, AlignmentUnderEveryTurnAndMirror) {
  struct Case {
    bool vertical;
    int code;
    BYTE expected[9];  // for alignments 0 to 8
    bool verticalAfter;
  };
  const Case cases[] = {
      {false, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}, false},
      {false, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8}, true},
      {false, 2, {8, 7, 6, 5, 4, 3, 2, 1, 0}, false},
      {false, 3, {8, 7, 6, 5, 4, 3, 2, 1, 0}, true},
      {false, 4, {2, 1, 0, 5, 4, 3, 8, 7, 6}, false},
      {false, 5, {6, 7, 8, 3, 4, 5, 0, 1, 2}, true},
      {false, 6, {6, 7, 8, 3, 4, 5, 0, 1, 2}, false},
      {false, 7, {2, 1, 0, 5, 4, 3, 8, 7, 6}, true},
      // A vertical text adds its own quarter turn first.
      {true, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}, true},
      {true, 1, {8, 7, 6, 5, 4, 3, 2, 1, 0}, false},
      {true, 2, {8, 7, 6, 5, 4, 3, 2, 1, 0}, true},
      {true, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8}, false},
      {true, 4, {6, 7, 8, 3, 4, 5, 0, 1, 2}, true},
      {true, 5, {6, 7, 8, 3, 4, 5, 0, 1, 2}, false},
      {true, 6, {2, 1, 0, 5, 4, 3, 8, 7, 6}, true},
      {true, 7, {2, 1, 0, 5, 4, 3, 8, 7, 6}, false},
  };
  for (const Case& c : cases) {
    for (BYTE align = 0; align < 9; ++align) {
      SCOPED_TRACE(testing::Message() << "vertical " << c.vertical << " code " << c.code
                                      << " alignment " << int(align));
      CVlText text;
      text.SetAlignment(align);
      if (c.vertical) text.ApplyOrientation(1);  // a properly turned vertical text
      ASSERT_EQ(text.GetAlignment(), align);
      text.SetPosition(100, 40);
      text.ApplyOrientation(c.code);
      EXPECT_EQ(text.GetAlignment(), c.expected[align]);
      EXPECT_EQ(text.IsVertical(), c.verticalAfter);
      EXPECT_EQ(Escapement(text), c.verticalAfter ? 2700 : 0);
      EXPECT_EQ(text.GetAnchor(), TransformPoint(100, 40, c.code));
    }
  }
}

// Forward and back leaves anchor, alignment, vertical flag and font.
TEST_F(TextTest, InverseTransformRestoresEverything) {
  const FontUses baseline = UsesOf(Fonts());
  const CPoint before(-30, 55), after(400, -125);
  for (int vertical = 0; vertical < 2; ++vertical) {
    for (int code = 0; code < kOrientationCount; ++code) {
      for (BYTE align = 0; align < 9; ++align) {
        CVlText text;
        text.SetAlignment(align);
        if (vertical) text.ApplyOrientation(1);
        text.SetPosition(17, -9);
        LOGFONT font{}, back{};
        text.GetLogFont(font);
        text.TransformObject(before, after, code);
        text.InverseTransformObject(before, after, code);
        EXPECT_EQ(text.GetAnchor(), CPoint(17, -9));
        EXPECT_EQ(text.GetAlignment(), align) << code;
        EXPECT_EQ(text.IsVertical(), vertical != 0);
        text.GetLogFont(back);
        EXPECT_TRUE(IsEqualLogFont(font, back));
      }
    }
  }
  // Only the fonts of live texts are left.
  EXPECT_EQ(UsesOf(Fonts()), baseline);
}

TEST_F(TextTest, TurningTwiceReversesAlignment) {
  const FontUses baseline = UsesOf(Fonts());
  CVlText text;
  text.ApplyOrientation(1);
  EXPECT_TRUE(text.IsVertical());
  EXPECT_EQ(text.GetAlignment(), 6);
  text.ApplyOrientation(1);
  EXPECT_FALSE(text.IsVertical());
  EXPECT_EQ(text.GetAlignment(), 2);
  // Both texts' fonts share entries: one horizontal, no vertical left.
  EXPECT_EQ(UsesOf(Fonts()), WithUses(baseline, {text.GetFontObject()}));
}

TEST_F(TextTest, Placeholders) {
  struct Case {
    const char* value;
    DWORD number;
    bool bang;
    const char* expected;
  };
  const Case cases[] = {
      {"U?", 12, false, "U12"},
      {"R?", 5, true, "R!5!"},
      {"A$B?", 2, false, "ABB?"},
      {"A?B$", 2, false, "A2B$"},
      {"IC$", 28, false, "ICBA"},
      {"$", 1, false, "A"},
      {"$", 26, false, "Z"},
      {"$", 27, false, "AA"},
      {"$", 28, false, "BA"},
      {"$", 52, false, "ZA"},
      {"$", 53, false, "AB"},
      {"$", 702, false, "ZZ"},
      {"$", 703, false, "AAA"},
      {"$", 3, true, "C"},
      {"NONE", 7, false, "NONE"},
      {"?", 0, false, "0"},
      {"$", 0, false, "$"},  // 0 has no letters
      {"X?Y", 4294967295u, false, "X4294967295Y"},
  };
  for (const Case& c : cases) {
    CVlText text;
    text.SetText(c.value);
    text.SetNumber(c.number, c.bang);
    EXPECT_STREQ(text.GetText(), c.expected) << c.value << " " << c.number;
  }
}

TEST_F(TextTest, NumbersReadBack) {
  struct Case {
    const char* templ;
    const char* value;
    bool found;
    DWORD number;
  };
  const Case cases[] = {
      {"U?", "U12", true, 12},         {"U?.A", "U7.A", true, 7},
      {"U?", "U 42", true, 42},        {"IC$", "ICBA", true, 28},
      {"$-X", "AB-X", true, 53},       {"X?Y", "X4294967295Y", true, 4294967295u},
      {"X?", "X4294967296", false, 0},  // does not fit 32 bits
      {"U?", "U", false, 0},            // nothing where the number goes
      {"LONG?", "L", false, 0},         // value shorter than the template
      {"U?.AAAA", "U1", false, 0},      // the template's tail is longer
      {"U?", "UX", false, 0},          {"NONE", "U1", false, 0},
      {"$", "QQQQQQQQ", false, 0},  // letters beyond 32 bits
  };
  for (const Case& c : cases) {
    CVlText text;
    text.SetText(c.value);
    DWORD number = 0;
    EXPECT_EQ(text.GetNumber(c.templ, number) != 0, c.found) << c.templ << " " << c.value;
    if (c.found) EXPECT_EQ(number, c.number) << c.value;
  }
  // What SetNumber writes, GetNumber reads.
  for (DWORD n : {1u, 25u, 26u, 27u, 676u, 677u, 18278u, 123456u}) {
    for (const char* templ : {"IC$", "U?", "$.A"}) {
      CVlText text;
      text.SetText(templ);
      text.SetNumber(n, FALSE);
      DWORD back = 0;
      ASSERT_TRUE(text.GetNumber(templ, back)) << templ << n;
      EXPECT_EQ(back, n);
    }
  }
}

TEST_F(TextTest, Escapes) {
  struct Case {
    const char* value;
    const char* shown;
    std::vector<int> marks;
  };
  const Case cases[] = {
      {"\\^RESET\\^", "RESET", {0, 5}},
      {"A\\\\B", "A\\B", {}},
      {"A\\xB", "AxB", {}},
      {"\\^EN", "EN", {0}},
      {"A\\^B\\^C\\^D", "ABCD", {1, 2, 3}},
      {"PLAIN", "PLAIN", {}},
      {"END\\", "END", {}},
  };
  for (const Case& c : cases) {
    std::vector<int> marks;
    EXPECT_STREQ(CVlText::ResolveEscapes(c.value, &marks), c.shown) << c.value;
    EXPECT_EQ(marks, c.marks) << c.value;
  }
}

TEST_F(TextTest, BarsSpanTheMarkedText) {
  CMeasureDC dc;
  PrepareMeasuringDC(dc);
  CFont font;
  const LOGFONT logFont = TestFont(56);
  font.CreateFontIndirect(&logFont);
  dc.SelectObject(&font);
  auto width = [&](const char* s) { return std::abs(dc.GetTextExtent(CString(s)).cx); };

  struct Case {
    const char* value;
    std::vector<std::pair<const char*, const char*>> bars;  // prefixes of the shown string
  };
  const Case cases[] = {
      {"\\^RESET\\^", {{"", "RESET"}}},
      {"\\^EN", {{"", "EN"}}},
      {"A\\^B\\^C", {{"A", "AB"}}},
      {"\\^A\\^B\\^C", {{"", "A"}, {"AB", "ABC"}}},
      {"NONE", {}},
  };
  for (const Case& c : cases) {
    CVlText text;
    text.SetText(c.value);
    CString shown;
    std::vector<TextBar> bars;
    text.BuildOverline(&dc, shown, &bars, FALSE);
    ASSERT_EQ(bars.size(), c.bars.size()) << c.value;
    for (size_t i = 0; i < bars.size(); ++i) {
      EXPECT_EQ(bars[i].from, width(c.bars[i].first)) << c.value;
      EXPECT_EQ(bars[i].to, width(c.bars[i].second)) << c.value;
    }
  }
  EXPECT_GT(width("RESET"), 0);
}

TEST_F(TextTest, ExtentIsMeasuredIdenticallyTwice) {
  CVlText text;
  text.SetText("U1234");
  text.SetPosition(1000, 2000);
  const CVlRect first = text.GetBoundingRect();
  EXPECT_FALSE(text.IsBoxStale());
  text.MarkBoxStale();
  const CVlRect second = text.GetBoundingRect();
  EXPECT_EQ(first.GetRect(), second.GetRect());
  // A fresh measuring DC gives the same box as well.
  CMeasureDC dc;
  PrepareMeasuringDC(dc);
  EXPECT_EQ(text.GetTextExtent(&dc, TRUE).GetRect(), first.GetRect());
  // Bottom left: the box starts at the anchor and grows right and up.
  const CRect r = first.GetRect();
  EXPECT_EQ(r.left, 1000);
  EXPECT_EQ(r.top, 2000);
  EXPECT_GT(r.Width(), 0);
  // 56 units of cell height at 500 per inch.
  EXPECT_NEAR(r.Height(), 56, 2);
}

TEST_F(TextTest, ExtentFollowsAlignmentAndTurn) {
  CVlText text;
  text.SetText("WIDE TEXT");
  text.SetPosition(0, 0);
  text.SetAlignment(0);
  const CRect base = text.GetBoundingRect().GetRect();
  const int w = base.Width(), h = base.Height();
  struct Case {
    BYTE align;
    CRect expected;
  };
  const Case cases[] = {
      {0, CRect(0, -h, w, 0)},
      {1, CRect(-w / 2, -h, w - w / 2, 0)},
      {2, CRect(-w, -h, 0, 0)},
      {3, CRect(0, -h / 2, w, h - h / 2)},
      {4, CRect(-w / 2, -h / 2, w - w / 2, h - h / 2)},
      {8, CRect(-w, 0, 0, h)},
  };
  for (const Case& c : cases) {
    text.SetAlignment(c.align);
    EXPECT_EQ(text.GetBoundingRect().GetRect(), c.expected) << int(c.align);
  }
  // Vertical, bottom left: turned about the anchor, reading upwards.
  text.SetAlignment(6);
  text.ApplyOrientation(1);
  EXPECT_EQ(text.GetBoundingRect().GetRect(), CRect(-h, 0, 0, w));
}

TEST_F(TextTest, HiddenTextHasAnEmptyBoxUntilShown) {
  CVlText text;
  text.SetText("HIDDEN");
  text.SetDisplayMode(0);
  EXPECT_EQ(text.GetBoundingRect().GetRect(), CRect(0, 0, 0, 0));
  EXPECT_TRUE(text.IsBoxStale());
  CMeasureDC dc;
  PrepareMeasuringDC(dc);
  EXPECT_EQ(text.GetTextExtent(&dc, TRUE).GetRect(), CRect(0, 0, 0, 0));
  m_shell.Preferences().InvisibleAttributes = 1;
  const CRect shown = text.GetTextExtent(&dc, TRUE).GetRect();
  EXPECT_GT(shown.Width(), 0);
  EXPECT_FALSE(text.IsBoxStale());
  EXPECT_EQ(text.GetBoundingRect().GetRect(), shown);
}

TEST_F(TextTest, DifferenceAndEquality) {
  CVlText a, b;
  a.SetText("abc");
  b.SetText("ABC");
  EXPECT_FALSE(a.IsDifferent(&b));
  EXPECT_TRUE(a.IsEqual(b));
  b.SetPosition(0, 1);
  EXPECT_TRUE(a.IsDifferent(&b));
  b.SetPosition(0, 0);
  b.GetBoundingRect();  // the box is not compared
  EXPECT_FALSE(a.IsDifferent(&b));
  b.SetFont(TestFont(99));
  EXPECT_TRUE(a.IsDifferent(&b));
}

TEST_F(TextTest, ValueValidity) {
  struct Case {
    SHORT kind;
    const char* value;
    bool valid;
  };
  const Case cases[] = {
      {QS_NETNAME, "A B", false}, {QS_PKGTYPE, "A\tB", false}, {QS_SHEETNETNAME, "A\nB", false},
      {QS_NETNAME, "AB", true},   {QS_DEVICE, "A B", true},    {QS_TEXT_PLAIN, "A B", true},
  };
  for (const Case& c : cases) {
    CVlText text;
    text.SetTextType(c.kind);
    text.SetText(c.value);
    EXPECT_EQ(text.IsValueValid() != 0, c.valid) << c.kind << " " << c.value;
  }
}

TEST_F(TextTest, DescriptionIsRelativeToTheTraceOrigin) {
  CVlText text;
  text.SetText("HELLO");
  text.SetPosition(150, 275);
  text.SetAlignment(3);
  const CPoint saved = GetTraceLog()->GetOrigin();
  GetTraceLog()->SetOrigin(CPoint(100, 200));
  EXPECT_STREQ(text.GetDescription(), "Text -> Pos : (50, 75), Rot : 0, Align : 3, Value :HELLO");
  GetTraceLog()->SetOrigin(saved);
}

TEST_F(TextTest, RoundTripAndCloneCompareEqual) {
  CVlText text;
  text.SetText("R\\^ST\\^ ?");
  text.SetPosition(-40, 80);
  text.SetAlignment(4);
  text.SetColor(0x123456);
  text.SetTextType(QS_TEXT_NAME);
  text.SetFont(TestFont(77));
  text.ApplyOrientation(1);

  auto loaded = RoundTrip(text);
  EXPECT_TRUE(loaded->IsEqual(text));
  EXPECT_STREQ(loaded->GetText(), text.GetText());
  EXPECT_TRUE(loaded->IsBoxStale());
  EXPECT_EQ(loaded->GetState(), 0);

  text.SetState(CSchemaPart::stateSelected, nullptr, FALSE);
  std::unique_ptr<CSchemaPart> clone(text.Clone());
  auto* copy = dynamic_cast<CVlText*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsEqual(text));
  EXPECT_EQ(copy->GetFontObject(), text.GetFontObject());  // shares the entry
  EXPECT_EQ(copy->GetState(), 0);
  EXPECT_EQ(CCloningScope::GetTempObjectCount(), 0);  // the carrier font is gone

  CTextProperties properties;
  properties.SetPosition(5, 6);
  auto back = RoundTrip(properties);
  EXPECT_FALSE(back->IsDifferent(&properties));
}

// The box a text stores goes back to the file as it came, be it the plain
// box measuring makes or one with a pen or a fill of its own; turning the
// text turns it and keeps the rest.
TEST_F(TextTest, TheStoredBoxComesBackAsItWasStored) {
  struct Case {
    const char* name;
    int penStyle;
    int lineWidth;
    COLORREF lineColor;
    BOOL filled;
    COLORREF fillColor;
  };
  const Case cases[] = {
      {"plain, as measured", 0, 1, 0, FALSE, 0},
      {"a wide pen", 0, 3, 0, FALSE, 0},
      {"a dashed coloured pen", 1, 1, 0x00FF00, FALSE, 0},
      {"filled", 0, 1, 0, TRUE, 0x0000FF},
      {"a fill colour without fill", 0, 1, 0, FALSE, 0x123456},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVlRect box(-30, 90, 12, -7);  // normalised when stored
    box.Set(-30, 90, 12, -7, c.penStyle, c.lineWidth, c.lineColor);
    box.SetFillState(c.filled);
    box.SetFillColor(c.fillColor);
    CVlText text;
    text.SetText("U1");
    text.StoreBox(box);
    CVlRect expected(box);
    expected.Normalize();
    EXPECT_TRUE(text.GetTextBox().IsEqual(expected));

    const std::vector<BYTE> bytes = Store(text);
    auto loaded = Load<CVlText>(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsBoxStale());
    EXPECT_TRUE(loaded->GetTextBox().IsEqual(expected));
    EXPECT_EQ(Store(*loaded), bytes);
    std::unique_ptr<CSchemaPart> clone(loaded->Clone());
    EXPECT_EQ(Store(*clone), bytes);

    loaded->ApplyOrientation(2);  // half a turn about the origin
    CVlRect turned(expected);
    turned.Set(-12, -90, 30, 7, c.penStyle, c.lineWidth, c.lineColor);
    EXPECT_TRUE(loaded->GetTextBox().IsEqual(turned));
    loaded->ApplyInverseOrientation(2);
    EXPECT_TRUE(loaded->GetTextBox().IsEqual(expected));
    // A box measured afresh is the plain one again, pen and fill gone.
    loaded->StoreBox(CVlRect(1, 2, 3, 4));
    EXPECT_TRUE(loaded->GetTextBox().IsEqual(CVlRect(1, 2, 3, 4)));
  }
}

// A box with a pen or fill of its own belongs to its text: each text keeps
// its own, a text that ends takes its box along, and a text made afterwards
// (maybe where the ended one lay) has the plain box.
TEST_F(TextTest, BoxesWithAPenOfTheirOwnStayWithTheirTexts) {
  auto boxOf = [](int i) {
    CVlRect box;
    box.Set(10 * i, 0, 10 * i + 5, 8, 0, 2 + i, 0x000010 * static_cast<COLORREF>(i));
    return box;
  };
  std::vector<std::unique_ptr<CVlText>> texts;
  for (int i = 0; i < 4; ++i) {
    texts.push_back(std::make_unique<CVlText>());
    texts.back()->StoreBox(boxOf(i));
  }
  texts[1].reset();
  texts[1] = std::make_unique<CVlText>();
  EXPECT_TRUE(texts[1]->GetTextBox().IsEqual(CVlRect(0, 0, 1, 1)));
  for (int i : {0, 2, 3}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(texts[static_cast<size_t>(i)]->GetTextBox().IsEqual(boxOf(i)));
  }
  // A copy takes the box as its own: the original may end first.
  CVlText copy;
  copy.CopyFrom(*texts[2]);
  texts[2].reset();
  EXPECT_TRUE(copy.GetTextBox().IsEqual(boxOf(2)));
  copy.StoreBox(CVlRect(1, 2, 3, 4));
  EXPECT_TRUE(copy.GetTextBox().IsEqual(CVlRect(1, 2, 3, 4)));
  EXPECT_TRUE(texts[3]->GetTextBox().IsEqual(boxOf(3)));
}

// The corners of a stored box as the file holds them: a box off the plain
// shape is kept whole, a corner beyond the stored range refuses the text.
TEST_F(TextTest, TheStoredBoxCornersAreReadAsTheyStand) {
  constexpr LONG kLeft = 0x010203, kTop = 0x040506, kRight = 0x070809, kBottom = 0x0A0B0C;
  constexpr LONG kBound = 1 << 29;
  struct Case {
    const char* name;
    int corner;  // 0 to 3
    bool y;
    LONG value;
    bool alsoOpposite;  // the same change at the corner sharing the field
    bool loads;
  };
  const Case cases[] = {
      {"corner 1 off the box's top edge", 1, true, kTop + 5, false, true},
      {"corner 3 off the box's left edge", 3, false, kLeft - 5, false, true},
      {"a plain box at the range's edge", 0, false, -kBound, true, true},
      {"a plain box beyond the range", 0, false, -kBound - 1, true, false},
      {"a plain box beyond the range, y", 2, true, kBound + 1, true, false},
      {"an odd corner beyond the range", 1, false, kBound + 1, false, false},
  };
  CVlText text;
  text.SetText("U1");
  text.StoreBox(CVlRect(kLeft, kTop, kRight, kBottom));
  const std::vector<BYTE> stored = Store(text);
  const BYTE corner0[8] = {0x03, 0x02, 0x01, 0, 0x06, 0x05, 0x04, 0};
  const auto found = std::search(stored.begin(), stored.end(), std::begin(corner0), std::end(corner0));
  ASSERT_NE(found, stored.end());
  const size_t points = static_cast<size_t>(found - stored.begin());
  ASSERT_LE(points + 32, stored.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> bytes = stored;
    auto change = [&](int corner) {
      const size_t at = points + 8 * static_cast<size_t>(corner) + (c.y ? 4 : 0);
      for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<BYTE>(static_cast<DWORD>(c.value) >> (8 * i));
    };
    change(c.corner);
    // Corners 0 and 3 share x, as do 1 and 2; 0 and 1 share y, as do 2 and 3.
    const int partner = c.y ? c.corner ^ 1 : c.corner ^ 3;
    if (c.alsoOpposite) change(partner);
    if (!c.loads) {
      EXPECT_THROW(Load<CVlText>(bytes), CArchiveException);
      continue;
    }
    auto loaded = Load<CVlText>(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Store(*loaded), bytes);
    const CVlRect box = loaded->GetTextBox();
    ASSERT_EQ(box.GetPointCount(), 4);
    const CDrawPoint changed = box.GetPoint(c.corner);
    EXPECT_EQ(c.y ? changed.y : changed.x, c.value);
    const CDrawPoint other = box.GetPoint(partner);
    EXPECT_EQ(c.y ? other.y : other.x, c.alsoOpposite ? c.value : (c.y ? kTop : kLeft));
  }
}

TEST_F(TextTest, DamagedTextIsAnArchiveError) {
  const FontUses baseline = UsesOf(Fonts());
  CVlText text;
  text.SetText("X");
  std::vector<BYTE> bytes = Store(text);
  // Find the alignment byte by changing the alignment and comparing.
  CVlText other;
  other.SetText("X");
  other.SetAlignment(5);
  const std::vector<BYTE> changed = Store(other);
  ASSERT_EQ(bytes.size(), changed.size());
  size_t at = 0;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] != changed[i]) at = i;
  ASSERT_EQ(bytes[at], 6);
  bytes[at] = 9;
  EXPECT_THROW(Load<CVlText>(bytes), CArchiveException);
  // Only the live texts' font is left.
  EXPECT_EQ(text.GetFontObject(), other.GetFontObject());
  EXPECT_EQ(UsesOf(Fonts()), WithUses(baseline, {text.GetFontObject(), other.GetFontObject()}));
}

// A text whose classes and font a memory file has named before is taken in
// one look at its bytes; read from a file on disk every field comes on its
// own. Both give the same texts with the same fonts and uses, written back
// byte for byte; a text unlike the usual layout is read field by field.
TEST_F(TextTest, TextsReadInOneLookAreTheTextsReadFieldByField) {
  const struct {
    const char* name;
    std::function<std::unique_ptr<CVlText>()> make;
  } cases[] = {
      {"plain", [] {
         auto text = std::make_unique<CVlText>();
         text->SetText("R1");
         return text;
       }},
      {"moved, aligned, coloured and turned", [] {
         auto text = std::make_unique<CVlText>();
         text->SetText("R\\^ST\\^ ?");
         text->SetPosition(-40, 80);
         text->SetAlignment(4);
         text->SetColor(0x123456);
         text->SetTextType(QS_TEXT_NAME);
         text->ApplyOrientation(1);
         return text;
       }},
      {"hidden, with an empty value", [] {
         auto text = std::make_unique<CVlText>();
         text->SetDisplayMode(0);
         return text;
       }},
      {"a font of its own", [] {
         auto text = std::make_unique<CVlText>();
         text->SetText("big");
         text->SetFont(TestFont(77));
         return text;
       }},
      {"a measured box", [] {
         auto text = std::make_unique<CVlText>();
         text->SetText("U1");
         text->StoreBox(CVlRect(-30, 90, 12, -7));
         return text;
       }},
      {"a box with a pen of its own", [] {
         auto text = std::make_unique<CVlText>();
         CVlRect box;
         box.Set(0, 0, 50, 20, 1, 3, 0x00FF00);
         text->StoreBox(box);
         return text;
       }},
      {"a net name read upper-cased", [] {
         auto attribute = std::make_unique<CVlAttribute>();
         attribute->SetText("clk");
         attribute->SetKeywordAndType("qs_netname", QS_NETNAME);
         attribute->SetText("clk");
         return std::unique_ptr<CVlText>(std::move(attribute));
       }},
      {"a value keeping its case", [] {
         auto attribute = std::make_unique<CVlAttribute>();
         attribute->SetText("4k7");
         attribute->SetKeyword("QS_VALUE");
         return std::unique_ptr<CVlText>(std::move(attribute));
       }},
  };
  // Each case twice: its second is read with its classes and font known.
  std::vector<std::unique_ptr<CVlText>> made;
  std::vector<const CVlText*> stored;
  for (const auto& c : cases)
    for (int twice = 0; twice < 2; ++twice) {
      made.push_back(c.make());
      stored.push_back(made.back().get());
    }
  const std::vector<BYTE> bytes = StoreAll(stored);

  const FontUses before = UsesOf(Fonts());
  const auto inPlace = LoadAll<CVlText>(bytes, stored.size(), false);
  const FontUses afterInPlace = UsesOf(Fonts());
  const auto byField = LoadAll<CVlText>(bytes, stored.size(), true);
  const FontUses afterByField = UsesOf(Fonts());
  ASSERT_EQ(inPlace.size(), stored.size());
  ASSERT_EQ(byField.size(), stored.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    SCOPED_TRACE(std::string(cases[i / 2].name) + (i % 2 ? ", second" : ", first"));
    const CVlText& a = *inPlace[i];
    const CVlText& b = *byField[i];
    EXPECT_EQ(a.GetRuntimeClass(), stored[i]->GetRuntimeClass());
    EXPECT_EQ(Store(a), Store(b));
    EXPECT_STREQ(a.GetText(), b.GetText());
    EXPECT_EQ(a.GetTextType(), b.GetTextType());
    EXPECT_EQ(a.GetFontObject(), b.GetFontObject());
    EXPECT_EQ(a.GetFontList(), &Fonts());
    EXPECT_TRUE(a.IsBoxStale());
    EXPECT_TRUE(a.GetTextBox().IsEqual(b.GetTextBox()));
    EXPECT_FALSE(a.IsDifferent(stored[i]));
  }
  // Both reads took one use of each text's font, nothing more.
  for (const auto& [font, uses] : afterByField) {
    const int first = afterInPlace.count(font) ? afterInPlace.at(font) : 0;
    const int start = before.count(font) ? before.at(font) : 0;
    EXPECT_EQ(uses - first, first - start);
  }
  EXPECT_EQ(StoreAll<CVlText>({inPlace[0].get(), inPlace[1].get()}),
            StoreAll<CVlText>({stored[0], stored[1]}));
}

// Damage in a text read in one look is refused as the read field by field
// refuses it, from either file.
TEST_F(TextTest, DamageInATextReadInOneLookIsAnArchiveError) {
  // The offset of the last byte that differs between two streams of two
  // texts whose second differs as `change` makes it.
  auto lastDifference = [](const std::function<void(CVlText&)>& change) {
    CVlText first, second, changed;
    first.SetText("X");
    second.SetText("X");
    changed.SetText("X");
    second.StoreBox(CVlRect(1, 2, 3, 4));
    changed.StoreBox(CVlRect(1, 2, 3, 4));
    change(changed);
    const std::vector<BYTE> bytes = StoreAll<CVlText>({&first, &second});
    const std::vector<BYTE> other = StoreAll<CVlText>({&first, &changed});
    EXPECT_EQ(bytes.size(), other.size());
    size_t at = 0;
    for (size_t i = 0; i < bytes.size() && i < other.size(); ++i)
      if (bytes[i] != other[i]) at = i;
    return std::make_pair(bytes, at);
  };
  const struct {
    const char* name;
    std::function<void(CVlText&)> change;
    size_t offset;  // from the last difference
    BYTE damage;
  } cases[] = {
      {"an alignment past 8", [](CVlText& t) { t.SetAlignment(5); }, 0, 9},
      {"a box corner out of range", [](CVlText& t) { t.StoreBox(CVlRect(1, 2, 3, 5)); }, 3, 0x7F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto [bytes, at] = lastDifference(c.change);
    ASSERT_GT(at, bytes.size() / 2) << "in the second text";
    bytes[at + c.offset] = c.damage;
    const FontUses baseline = UsesOf(Fonts());
    for (bool fromDisk : {false, true}) {
      SCOPED_TRACE(fromDisk ? "from disk" : "from memory");
      EXPECT_THROW(LoadAll<CVlText>(bytes, 2, fromDisk), CArchiveException);
      EXPECT_EQ(UsesOf(Fonts()), baseline);
    }
  }
}

TEST_F(TextTest, FontUseCountsAcrossDocumentsAndDeletes) {
  const FontUses baseline = UsesOf(Fonts());
  auto source = std::make_unique<CVlText>();
  source->SetFont(TestFont(144));
  CSerialFont* sourceFont = source->GetFontObject();
  EXPECT_EQ(Fonts().GetUseCount(sourceFont), 1);

  CPardoDoc other;  // makes itself current
  m_shell.SetActiveDocument(&m_doc);
  const FontUses otherBaseline = UsesOf(other.GetAttribFontList());
  std::unique_ptr<CVlText> copy;
  {
    CActiveDocumentScope current(&other);
    copy = std::make_unique<CVlText>();
    EXPECT_EQ(copy->GetFontList(), &other.GetAttribFontList());
    copy->CopyFrom(*source);
    // The same description, acquired in the other document's list.
    EXPECT_EQ(copy->GetFontList(), &other.GetAttribFontList());
    EXPECT_NE(copy->GetFontObject(), sourceFont);
    LOGFONT font{};
    ASSERT_TRUE(copy->GetLogFont(font));
    EXPECT_EQ(font.lfHeight, 144);
    // The default font's use went: only the copy's one font and use are
    // new in the other list.
    EXPECT_EQ(otherBaseline.count(copy->GetFontObject()), 0u);
    EXPECT_EQ(UsesOf(other.GetAttribFontList()), WithUses(otherBaseline, {copy->GetFontObject()}));
  }
  EXPECT_EQ(Fonts().GetUseCount(sourceFont), 1);

  // Copied back into the first document: the old font goes back to its own
  // list, the source's entry gains a use.
  copy->CopyFrom(*source);
  EXPECT_EQ(copy->GetFontList(), &Fonts());
  EXPECT_EQ(copy->GetFontObject(), sourceFont);
  EXPECT_EQ(Fonts().GetUseCount(sourceFont), 2);
  EXPECT_EQ(UsesOf(other.GetAttribFontList()), otherBaseline);

  source.reset();
  EXPECT_EQ(Fonts().GetUseCount(sourceFont), 1);
  copy.reset();
  EXPECT_EQ(UsesOf(Fonts()), baseline);
}

TEST_F(TextTest, TextWithoutDocumentUsesTheFallbackList) {
  m_shell.SetActiveDocument(nullptr);
  CAttribFontList& fallback = CAttribFontList::Fallback();
  const int before = fallback.GetCount();
  {
    CVlText text;
    EXPECT_EQ(text.GetFontList(), &fallback);
    ASSERT_NE(text.GetFontObject(), nullptr);
    EXPECT_GE(fallback.GetCount(), 1);
    auto loaded = RoundTrip(text);
    EXPECT_EQ(loaded->GetFontList(), &fallback);
  }
  EXPECT_EQ(fallback.GetCount(), before);
}

TEST_F(TextTest, ForeignFontObjectIsKeptForTheLoadOnly) {
  // A text read without its list: the font it names is no entry.
  std::vector<BYTE> bytes;
  {
    CPardoDoc writer;  // makes itself current
    m_shell.SetActiveDocument(&m_doc);
    CActiveDocumentScope current(&writer);
    CVlText text;
    text.SetFont(TestFont(61));
    bytes = Store(text);
  }
  auto loaded = Load<CVlText>(bytes);
  EXPECT_EQ(loaded->GetFontList(), &Fonts());
  EXPECT_EQ(Fonts().GetUseCount(loaded->GetFontObject()), 1);
  EXPECT_EQ(Fonts().GetLoadedFontCount(), 1);
  Fonts().FinishLoading();
  EXPECT_EQ(Fonts().GetLoadedFontCount(), 0);
  LOGFONT font{};
  ASSERT_TRUE(loaded->GetLogFont(font));
  EXPECT_EQ(font.lfHeight, 61);
}

TEST_F(TextTest, SwapContentsExchangesEverything) {
  const FontUses baseline = UsesOf(Fonts());
  CVlText a, b;
  a.SetText("A");
  a.SetPosition(1, 2);
  b.SetText("B");
  b.SetPosition(3, 4);
  b.SetFont(TestFont(30));
  a.SwapContents(&b, nullptr);
  EXPECT_STREQ(a.GetText(), "B");
  EXPECT_EQ(a.GetAnchor(), CPoint(3, 4));
  EXPECT_STREQ(b.GetText(), "A");
  EXPECT_EQ(b.GetAnchor(), CPoint(1, 2));
  LOGFONT font{};
  a.GetLogFont(font);
  EXPECT_EQ(font.lfHeight, 30);
  EXPECT_NE(a.GetFontObject(), b.GetFontObject());
  EXPECT_EQ(UsesOf(Fonts()), WithUses(baseline, {a.GetFontObject(), b.GetFontObject()}));
}

TEST_F(TextTest, ChangedDefaultsReachOnlyUntouchedProperties) {
  CVlText oldDefault, newDefault;
  oldDefault.SetText("OLD");
  newDefault.SetText("NEW");
  newDefault.SetPosition(10, 20);
  newDefault.SetAlignment(0);
  newDefault.SetColor(0x00FF00);
  newDefault.SetFont(TestFont(90));
  const CPoint offset(100, 100);

  CVlText untouched;  // placed from the old default at the offset
  untouched.SetText("OLD");
  untouched.SetPosition(100, 100);
  CVlText edited;  // moved, recoloured and renamed by the user
  edited.SetText("MINE");
  edited.SetPosition(500, 500);
  edited.SetColor(0x0000FF);

  untouched.CopyChangedText(oldDefault, newDefault, offset, 0);
  edited.CopyChangedText(oldDefault, newDefault, offset, 0);
  EXPECT_EQ(untouched.GetAnchor(), CPoint(110, 120));
  EXPECT_EQ(untouched.GetAlignment(), 0);
  EXPECT_EQ(untouched.GetColor(), 0x00FF00u);
  EXPECT_EQ(untouched.GetFontObject(), newDefault.GetFontObject());
  EXPECT_STREQ(untouched.GetText(), "NEW");
  EXPECT_TRUE(untouched.IsBoxStale());

  EXPECT_EQ(edited.GetAnchor(), CPoint(500, 500));
  EXPECT_EQ(edited.GetAlignment(), 0);
  EXPECT_EQ(edited.GetColor(), 0x0000FFu);
  EXPECT_EQ(edited.GetFontObject(), newDefault.GetFontObject());
  EXPECT_STREQ(edited.GetText(), "MINE");
}

TEST_F(TextTest, ScreenAreasAreTheMeasuredBox) {
  CVlText text;
  text.SetText("AREA");
  CPtrArray areas;
  text.CollectScreenAreas(&areas);
  ASSERT_EQ(areas.GetSize(), 1);
  auto* area = static_cast<CVlRect*>(areas.GetAt(0));
  EXPECT_EQ(area->GetRect(), text.GetBoundingRect().GetRect());
  EXPECT_GT(area->GetRect().Width(), 0);
  delete area;
  CPoint point;
  int orientation = -1;
  text.ApplyOrientation(1);
  text.GetPosition(point, orientation);
  EXPECT_EQ(orientation, 1);
}

// An owner with connection points, as wires and pins have.
class PointOwner : public CSchemaAttributePart {
 public:
  void Add(int x, int y, bool active) {
    m_points.emplace_back(new CConnection);
    m_points.back()->SetPosition(x, y);
    m_points.back()->SetActive(active);
  }
  int GetConnectionCount() const override { return static_cast<int>(m_points.size()); }
  CConnection* GetConnection(int index) const override {
    return m_points[static_cast<size_t>(index)].get();
  }

 private:
  std::vector<std::unique_ptr<CConnection, CConnection::Deleter>> m_points;
};

TEST_F(TextTest, AnchorPointIsTheNearestActiveConnection) {
  CVlText text;
  CPoint point(7, 7);
  text.GetAnchorPoint(point, CPoint(0, 0));
  EXPECT_EQ(point, CPoint(0, 0));  // no owner

  PointOwner owner;
  owner.Add(0, 0, false);  // inactive points do not count
  owner.Add(100, 0, true);
  owner.Add(0, 100, true);
  owner.Add(300, 300, true);
  text.SetOwner(&owner);
  struct Case {
    CPoint near, anchor;
  };
  const Case cases[] = {
      {{0, 0}, {100, 0}},
      {{10, 90}, {0, 100}},
      {{250, 260}, {300, 300}},
      {{50, 50}, {100, 0}},  // as far from both: the first in connection order
  };
  for (const Case& c : cases) {
    text.GetAnchorPoint(point, c.near);
    EXPECT_EQ(point, c.anchor);
  }
  text.SetOwner(nullptr);
}

}  // namespace
