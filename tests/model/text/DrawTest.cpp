/*
 * Draws texts and attributes into a recording device context and checks the GDI calls that come
 * out. The fixture connects colours, preferences, the DC and the drawing context, and its helpers
 * then filter the recording by operation name. Records pile up across draws within a test, so a
 * test either clears them between steps or counts on an earlier draw having recorded nothing of
 * the kind it checks.
 */
#include <gtest/gtest.h>

#include "TextFixture.h"
#include "app/settings/ColorTable.h"
#include "app/settings/Preferences.h"
#include "model/VlAttribute.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/RecordingDC.h"
#include "view/draw/SchemaDraw.h"

namespace {

// Texts painted into a recording DC on the sheet mapping (500 units per
// inch, y upwards), through a context with the built-in colours.
class TextDrawTest : public TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    CColorArray colors;
    VlFillDefaultColors(colors);
    m_setting.SetColors(colors);
    // The setting gets the address, and the hidden-text test relies on this: it changes m_prefs
    // after SetUp and expects the next draw to follow.
    m_setting.SetPreferences(&m_prefs);
    PrepareMeasuringDC(m_dc);
    m_draw.InitDraw(&m_dc, &m_setting);
  }
  void TearDown() override {
    m_draw.EndDraw();
    TextFixture::TearDown();
  }

  std::vector<GdiRecord> Ops(const char* op) const {
    std::vector<GdiRecord> found;
    for (const GdiRecord& r : m_dc.GetRecords())
      if (r.op == op) found.push_back(r);
    return found;
  }
  // The value of the last record of `op` before the first text output.
  LONG LastBeforeText(const char* op) const {
    // -1 means that no such record came before the text. The scan stops at the first text output
    // so that state restored afterwards cannot replace the value the text was drawn with.
    LONG value = -1;
    for (const GdiRecord& r : m_dc.GetRecords()) {
      if (r.op == "TextOut" || r.op == "ExtTextOut") break;
      if (r.op == op && !r.args.empty()) value = r.args[0];
    }
    return value;
  }

  // Members are destroyed in reverse order, so m_draw goes before the DC and the setting it was
  // given pointers to.
  CRecordingDC m_dc;
  CPreferences m_prefs;
  CSchemaDrawSetting m_setting;
  CSchemaDraw m_draw;
};

TEST_F(TextDrawTest, AlignmentPicksFlagsAndReferencePoint) {
  struct Case {
    BYTE align;
    bool vertical;
    UINT flags;
    char point;  // 'a' anchor, 'b' x of anchor, y of the box bottom; 'r' box right, y of anchor
  };
  const Case cases[] = {
      {0, false, TA_TOP | TA_LEFT, 'a'},      {1, false, TA_TOP | TA_CENTER, 'a'},
      {2, false, TA_TOP | TA_RIGHT, 'a'},     {3, false, TA_BOTTOM | TA_LEFT, 'b'},
      {4, false, TA_BOTTOM | TA_CENTER, 'b'}, {5, false, TA_BOTTOM | TA_RIGHT, 'b'},
      {6, false, TA_BOTTOM | TA_LEFT, 'a'},   {8, false, TA_BOTTOM | TA_RIGHT, 'a'},
      {3, true, TA_BOTTOM | TA_LEFT, 'r'},    {7, true, TA_BOTTOM | TA_CENTER, 'a'},
  };
  for (const Case& c : cases) {
    m_dc.ClearRecords();
    CVlText text;
    text.SetText("U12");
    text.SetColor(0x00C000);
    text.SetAlignment(c.align);
    // The position is set after turning, so the anchor is (1000, 500) in both orientations.
    if (c.vertical) text.ApplyOrientation(1);
    text.SetPosition(1000, 500);
    text.Draw(&m_draw, 0);
    const auto out = Ops("TextOut");
    ASSERT_EQ(out.size(), 1u) << int(c.align);
    EXPECT_STREQ(out[0].text, "U12");
    // TA_TOP | TA_LEFT is 0, so the first row still fails if no alignment was set, because the
    // helper then returns -1.
    EXPECT_EQ(static_cast<UINT>(LastBeforeText("SetTextAlign")), c.flags) << int(c.align);
    const CRect box = text.GetBoundingRect().GetRect();
    // With y growing upwards, box.top is the smaller y and therefore the visually lower edge,
    // which bottom-aligned texts use.
    const CPoint expected = c.point == 'a'   ? CPoint(1000, 500)
                            : c.point == 'b' ? CPoint(1000, box.top)
                                             : CPoint(box.right, 500);
    EXPECT_EQ(CPoint(out[0].args[0], out[0].args[1]), expected) << int(c.align);
    EXPECT_EQ(LastBeforeText("SetTextColor"), 0x00C000);
    EXPECT_TRUE(Ops("Polyline").empty());  // no outline, no mark
  }
  // The device's alignment is given back.
  EXPECT_EQ(m_dc.GetTextAlign(), TA_TOP | TA_LEFT);
}

TEST_F(TextDrawTest, HiddenTextsAreDrawnDimmedOnlyWhenShown) {
  auto attribute = std::make_unique<CVlAttribute>();
  attribute->SetKeyword("NOTE");
  attribute->SetText("HOT");
  attribute->SetColor(0xFFFFFE);
  attribute->SetDisplayMode(CVlAttribute::displayHidden);
  attribute->Draw(&m_draw, 0);
  EXPECT_TRUE(Ops("TextOut").empty());

  m_prefs.InvisibleAttributes = 1;
  attribute->Draw(&m_draw, 0);
  const auto out = Ops("TextOut");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_STREQ(out[0].text, "NOTE=HOT");
  const auto colors = Ops("SetTextColor");
  ASSERT_FALSE(colors.empty());
  // 0xFE moves 5/7 of the way to 127.
  const LONG dimmed = colors.back().args[0];
  // 0xFE is 254, which is 127 above the target; 5/7 of that is about 91, giving roughly 163. The
  // bounds accept any value strictly between undimmed and fully grey.
  EXPECT_LT(dimmed & 0xFF, 0xFE);
  EXPECT_GT(dimmed & 0xFF, 127);
}

TEST_F(TextDrawTest, OutlineOnlyInXorOrWhenTooSmall) {
  CVlText text;
  text.SetText("GHOST");
  m_draw.SetXorMode(TRUE);
  text.Draw(&m_draw, 0);
  EXPECT_TRUE(Ops("TextOut").empty());
  EXPECT_EQ(Ops("Polyline").size(), 1u);

  // The no-marks flag draws the string even in XOR.
  m_dc.ClearRecords();
  m_draw.m_bNoMarks = true;
  text.Draw(&m_draw, 0);
  EXPECT_EQ(Ops("TextOut").size(), 1u);
  m_draw.m_bNoMarks = false;
  // XOR mode goes off again so that only the zoom can cause the outline below.
  m_draw.SetXorMode(FALSE);

  // Far zoomed out: 56 units are well under 4 pixels.
  m_dc.ClearRecords();
  m_dc.SetWindowExt(500000, 500000);
  text.Draw(&m_draw, 0);
  EXPECT_TRUE(Ops("TextOut").empty());
  EXPECT_EQ(Ops("Polyline").size(), 1u);
}

TEST_F(TextDrawTest, SkipsAndSelectionMark) {
  CVlText text;
  text.SetText("SEL");
  text.SetState(CSchemaPart::stateSelected, nullptr, FALSE);
  m_draw.m_bFloatingSelection = true;
  text.Draw(&m_draw, 0);
  EXPECT_TRUE(m_dc.GetRecords().empty() || Ops("TextOut").empty());
  m_draw.m_bFloatingSelection = false;

  // The recording is not cleared here, so the counts of one also prove that the skipped draw above
  // left no outline.
  text.Draw(&m_draw, 0);
  EXPECT_EQ(Ops("Polyline").size(), 1u);  // the XOR selection outline
  EXPECT_EQ(Ops("TextOut").size(), 1u);

  // A measured box outside the clip rectangle is not drawn.
  m_dc.ClearRecords();
  // The clip rectangle stays set and would suppress further draws of this text, so this step comes
  // last.
  m_draw.SetClipRect(CRect(100000, 100000, 100100, 100100));
  text.Draw(&m_draw, 0);
  EXPECT_TRUE(Ops("TextOut").empty());
}

TEST_F(TextDrawTest, BarsRunAlongTheTopEdge) {
  CVlText text;
  // The markers enclose only EN and are not painted, so the bar starts at the left edge and ends
  // before the right one.
  text.SetText("\\^EN\\^ABLE");
  text.SetPosition(0, 0);
  text.Draw(&m_draw, 0);
  const auto out = Ops("TextOut");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_STREQ(out[0].text, "ENABLE");
  const CRect box = text.GetBoundingRect().GetRect();
  const auto moves = Ops("MoveTo");
  const auto lines = Ops("LineTo");
  ASSERT_EQ(moves.size(), 1u);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(moves[0].args[0], box.left);
  EXPECT_EQ(moves[0].args[1], box.bottom);  // the upper edge: y grows upwards
  EXPECT_EQ(lines[0].args[1], box.bottom);
  EXPECT_GT(lines[0].args[0], box.left);
  EXPECT_LT(lines[0].args[0], box.right);
}

TEST_F(TextDrawTest, PrintingWithoutColourIsBlack) {
  CVlText text;
  text.SetText("P");
  text.SetColor(0x0000FF);
  m_dc.m_bPrinting = TRUE;
  m_draw.SetNoColor(TRUE);
  text.Draw(&m_draw, 0);
  // Black is 0, which differs from the helper's -1 for no colour set and from the text's own
  // 0x0000FF.
  EXPECT_EQ(LastBeforeText("SetTextColor"), 0);
}

TEST_F(TextDrawTest, GhostLeavesTheTextAlone) {
  // Taken before the text exists, so the final comparison allows for the text's own font and would
  // show a use left behind by the ghost.
  const FontUses baseline = UsesOf(Fonts());
  CVlText text;
  text.SetText("MOVE");
  text.SetPosition(100, 100);
  // The ghost is shifted by the difference of the two points: x 100 + (400 - 0) = 500, while the
  // stored anchor stays at 100.
  text.DrawTransformed(&m_draw, CPoint(0, 0), CPoint(400, 0), 0, 0);
  const auto out = Ops("TextOut");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].args[0], 500);
  EXPECT_EQ(text.GetAnchor(), CPoint(100, 100));
  EXPECT_EQ(UsesOf(Fonts()), WithUses(baseline, {text.GetFontObject()}));
}

}  // namespace
