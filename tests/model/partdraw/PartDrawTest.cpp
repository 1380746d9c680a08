// What a placed part paints, its ghost while dragged, where it is hit and
// which routing-grid cells it takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/settings/ColorTable.h"
#include "app/settings/Preferences.h"
#include "model/Orientation.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/MemoryDC.h"
#include "platform/gdi/RecordingDC.h"
#include "sheet/RouteGrid.h"
#include "tests/support/SymbolFixture.h"
#include "view/draw/SchemaDraw.h"

using symbol_test::GateSpec;
using symbol_test::MakeAttribute;
using symbol_test::MakeShape;

namespace {

// Places one two-gate symbol and checks what its first gate paints, where it is hit and which
// routing cells it takes. The fixture builds shape, symbol and design variant, then opens a
// drawing context on a recording DC. Tests change preferences, state or context flags, call Draw
// and read the recorded texts and pens; the ghost test reads pixels from a memory DC instead.
// PartGridTest adds a routing grid to the same setup. With the corner at kAt, the first gate's
// outline spans (1000, 2000) to (1200, 2100), which the expected coordinates are worked out from.
constexpr CPoint kAt(1000, 2000);

// Gate "AND" (200 x 100, two per package) with an input on the left, an
// output on the right and a pin facing up; gate "PWR" for the supply.
std::unique_ptr<CShape> TwoGateShape() {
  GateSpec gate;
  gate.partsPerPackage = 2;
  // Each pin lists one number per part, then its place and direction. Once the part is moved by
  // kAt, these pins sit at (1000, 2050), (1200, 2050) and (1100, 2000).
  gate.pins = {{{"1", "4"}, 0, 50, PIN_FACES_MINUS_X},
               {{"3", "6"}, 200, 50, PIN_FACES_PLUS_X},
               {{"2", "5"}, 100, 0, PIN_FACES_MINUS_Y}};
  GateSpec power;
  power.pins = {{{"7"}, 50, 0, PIN_FACES_MINUS_Y}};
  auto shape = MakeShape({gate, power});
  shape->GetSubShape(0)->SetName("AND");
  shape->GetSubShape(1)->SetName("PWR");
  return shape;
}

}  // namespace

// The symbol refers to the shape and the document, and the drawing context to the DC and the
// settings, so setup and teardown run in opposite orders.
class PartDrawTest : public SymbolFixture {
 protected:
  void SetUp() override {
    // Comes first, since the document and the variant helper used below belong to the base
    // fixture.
    SymbolFixture::SetUp();
    m_variant = AddDesignVariant("Assembly A", 1, TRUE);
    m_shape = TwoGateShape();
    m_symbol = std::make_unique<CSymbol>(m_shape.get(), &m_doc);
    PlaceAll(*m_symbol);
    CVlText ref;
    ref.SetText("U1");
    m_symbol->SetRefdes(ref, nullptr, FALSE);
    m_part = m_symbol->GetPart(0);
    m_part->GetPartText().SetText("A");
    m_part->GetPartText().SetDisplayMode(1);
    m_part->Offset(kAt.x, kAt.y);
    // Set after the part was moved, as an absolute place 50 above the outline. The hit, bounding
    // box and grid tests count on the text lying outside the body.
    m_part->GetPartText().SetPosition(kAt.x, kAt.y - 50);
    m_symbol->SetActiveVariant(m_variant);
    CVlAttribute value = MakeAttribute("QS_VALUE", "74HC08", kAt.x, kAt.y + 150);
    value.SetDisplayMode(1);
    m_part->AddAttribute(&value);
    // The variant's own QS_VALUE takes the value; show it.
    if (CVlAttribute* own = m_part->FindAttribute("QS_VALUE")) {
      own->SetPosition(kAt.x, kAt.y + 150);
      own->SetDisplayMode(1);
    }
    if (CVlAttribute* device = m_part->FindAttribute("QS_DEVICE")) device->SetDisplayMode(1);

    CColorArray colors;
    VlFillDefaultColors(colors);
    m_setting.SetColors(colors);
    // The settings get a pointer to m_prefs, so a test can change a switch between two draws
    // without setting up the context again.
    m_setting.SetPreferences(&m_prefs);
    m_draw.InitDraw(&m_dc, &m_setting);
    m_draw.m_pActiveVariant = m_variant;
  }
  void TearDown() override {
    // The context is closed first, then the symbol goes before the shape it was made from, and the
    // base fixture last.
    m_draw.EndDraw();
    m_symbol.reset();
    m_shape.reset();
    SymbolFixture::TearDown();
  }

  // Collects the recorded texts in drawing order, leaving out records without one, such as pens
  // and lines.
  std::vector<std::string> DrawnTexts() const {
    std::vector<std::string> texts;
    for (const GdiRecord& r : m_dc.GetRecords())
      if (!r.text.IsEmpty()) texts.emplace_back(static_cast<const char*>(r.text));
    return texts;
  }
  // Compares whole strings, so a drawn "AND2.AND" does not count as "AND2".
  static bool Has(const std::vector<std::string>& texts, const char* text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  CVlAttribute* Device() const { return m_part->FindAttribute("QS_DEVICE"); }

  CDocVariant* m_variant = nullptr;
  std::unique_ptr<CShape> m_shape;
  std::unique_ptr<CSymbol> m_symbol;
  CSymbolPart* m_part = nullptr;
  CRecordingDC m_dc;
  CPreferences m_prefs;
  CSchemaDrawSetting m_setting;
  CSchemaDraw m_draw;
};

TEST_F(PartDrawTest, DrawsPinsDisplayNameVariantAndDeviceTexts) {
  ASSERT_NE(Device(), nullptr);
  // Differs from the sub-shape's name "AND", so the joined text shows which half came from where.
  Device()->SetText("AND2");
  m_part->Draw(&m_draw, 0);
  const std::vector<std::string> texts = DrawnTexts();
  EXPECT_TRUE(Has(texts, "U1.A")) << "display name of a gate of two";
  EXPECT_TRUE(Has(texts, "74HC08")) << "variant attribute";
  EXPECT_TRUE(Has(texts, "AND2.AND")) << "device value, \".\", the sub-shape's name";
  EXPECT_FALSE(Has(texts, "AND2")) << "the device attribute itself is not shown";
  EXPECT_TRUE(Has(texts, "1") && Has(texts, "2") && Has(texts, "3")) << "pin numbers";
  // The part text's box now covers what was shown.
  EXPECT_GT(m_part->GetPartText().GetTextBox().GetWidth(), 0);
}

TEST_F(PartDrawTest, SwitchesAndContextFlagsGateWhatIsDrawn) {
  struct Case {
    const char* name;
    int attributes, refdes, deviceName;
    // floating sets the flag that skips selected parts. A selected part then draws nothing, except
    // in XOR mode, where it draws but without these three texts.
    bool overview, selected, floating, xorMode;
    bool anything, displayName, device, value;
  };
  // Attributes is the master switch: with it off, the display name and the device text go too,
  // although their own switches are on.
  const Case cases[] = {
      {"all on", 1, 1, 1, false, false, false, false, true, true, true, true},
      {"DeviceName off", 1, 1, 0, false, false, false, false, true, true, false, true},
      {"ReferenceDesignator off", 1, 0, 1, false, false, false, false, true, false, true, true},
      {"Attributes off", 0, 1, 1, false, false, false, false, true, false, false, false},
      {"overview", 1, 1, 1, true, false, false, false, true, false, false, false},
      {"selected, skip-selected", 1, 1, 1, false, true, true, false, false, false, false, false},
      {"selected, skip-selected, XOR", 1, 1, 1, false, true, true, true, true, false, false, false},
      {"unselected, skip-selected", 1, 1, 1, false, false, true, false, true, true, true, true},
  };
  Device()->SetText("AND2");
  for (const Case& c : cases) {
    m_prefs.Attributes = c.attributes;
    m_prefs.ReferenceDesignator = c.refdes;
    m_prefs.DeviceName = c.deviceName;
    m_draw.m_bOverview = c.overview;
    m_draw.m_bFloatingSelection = c.floating;
    m_part->SetState(c.selected ? CSchemaPart::stateSelected : CSchemaPart::stateNone, nullptr,
                     FALSE);
    m_draw.SetXorMode(c.xorMode);
    // Cleared after the state and the mode are set, so nothing those calls may send to the DC
    // counts as drawn by the part.
    m_dc.ClearRecords();
    m_part->Draw(&m_draw, 0);
    m_draw.SetXorMode(FALSE);
    const std::vector<std::string> texts = DrawnTexts();
    EXPECT_EQ(!m_dc.GetRecords().empty(), c.anything) << c.name;
    EXPECT_EQ(Has(texts, "U1.A"), c.displayName) << c.name;
    EXPECT_EQ(Has(texts, "AND2.AND"), c.device) << c.name;
    EXPECT_EQ(Has(texts, "74HC08"), c.value) << c.name;
  }
}

TEST_F(PartDrawTest, NothingIsDrawnWithoutAServingDesignVariant) {
  CDocVariant* other = AddDesignVariant("Assembly B", 2, FALSE);
  CObArray only;
  only.Add(other);
  m_symbol->AddNewVariant(only, nullptr);
  // Makes sure the symbol does serve a second variant, so the empty drawings below are not due to
  // a failed AddNewVariant.
  ASSERT_TRUE(m_part->UsesDesignVariant(other));
  // Take the new variant's design variant away again: nobody serves it.
  CDocVariant stranger;
  // The cast gives both list entries the same type, which the braced list needs. The second
  // variant is a fresh one that the symbol knows nothing of.
  for (CDocVariant* variant : {static_cast<CDocVariant*>(nullptr), &stranger}) {
    m_draw.m_pActiveVariant = variant;
    m_dc.ClearRecords();
    m_part->Draw(&m_draw, 0);
    // The ghost takes its own path to the DC, so it has to refuse the same variants as Draw.
    m_part->DrawTransformed(&m_draw, CPoint(0, 0), CPoint(10, 10), 0, 0);
    EXPECT_TRUE(m_dc.GetRecords().empty()) << (variant ? "unserved variant" : "no variant");
  }
  // A part without a symbol draws nothing either.
  m_draw.m_pActiveVariant = m_variant;
  CSymbolPart loose;
  loose.Draw(&m_draw, 0);
  EXPECT_TRUE(m_dc.GetRecords().empty());
  // The context's variant becomes the symbol's.
  m_symbol->SetActiveVariant(nullptr);
  m_part->Draw(&m_draw, 0);
  EXPECT_EQ(m_symbol->GetActiveVariant(), m_variant);
}

TEST_F(PartDrawTest, DisplayNameAddsThePartTextOnlyForSeveralSlots) {
  struct Case {
    int partsPerPackage;
    const char* partText;
    const char* shown;
  };
  // The part text needs both several slots and some text: two slots with "A" give "U7.A", but one
  // slot with "A" gives plain "U7".
  const Case cases[] = {{2, "A", "U7.A"}, {2, "", "U7"}, {1, "A", "U7"}};
  for (const Case& c : cases) {
    GateSpec gate;
    gate.partsPerPackage = c.partsPerPackage;
    auto shape = MakeShape({gate});
    CSymbol symbol(shape.get(), &m_doc);
    PlaceAll(symbol);
    CVlText ref;
    ref.SetText("U7");
    symbol.SetRefdes(ref, nullptr, FALSE);
    CSymbolPart* part = symbol.GetPart(0);
    part->GetPartText().SetText(c.partText);
    part->GetPartText().SetDisplayMode(1);
    symbol.SetActiveVariant(m_variant);
    m_dc.ClearRecords();
    part->Draw(&m_draw, 0);
    const std::vector<std::string> texts = DrawnTexts();
    EXPECT_TRUE(Has(texts, c.shown)) << c.partsPerPackage << " '" << c.partText << "'";
    // Turned into a std::string so that the characters are compared and not two pointers. It makes
    // sure the longer form is absent where "U7" is expected.
    EXPECT_EQ(Has(texts, "U7.A"), std::string(c.shown) == "U7.A");
  }
}

TEST_F(PartDrawTest, GhostIsDrawnAtTheTransformedPlaceAndThePartStays) {
  CMemoryDC dc(1600, 1200);
  m_prefs.SymbolOutlineBox = 1;
  // Gives the outline box a known colour that the pixel probes below can look for.
  m_setting.SetColorByID(VL_COLOR_OUTLINE_BOX, RGB(0, 0, 200));
  CSchemaDraw draw;
  draw.InitDraw(&dc, &m_setting);
  draw.CheckClipBox();
  draw.m_pActiveVariant = m_variant;
  CVlAttribute own = MakeAttribute("NOTE", "own", kAt.x, kAt.y + 300);
  // The qualified call puts the attribute on the part's own list. The plain AddAttribute used in
  // SetUp lets the variant take the value instead, and the end of the test relies on that
  // difference.
  m_part->CSchemaAttributePart::AddAttribute(&own);

  // The outline box is dashed: some pixel along the edge has its colour.
  auto edgeColored = [&](CPoint from, CPoint to) {
    for (int t = 0; t <= 20; ++t) {
      const int x = from.x + (to.x - from.x) * t / 20, y = from.y + (to.y - from.y) * t / 20;
      if (dc.GetDevicePixel(x, y) == RGB(0, 0, 200)) return true;
    }
    return false;
  };
  // Moved by (-800, -1800): outline 200..400 x 200..300, turned not at all.
  m_part->DrawTransformed(&draw, CPoint(0, 0), CPoint(-800, -1800), 0, 0);
  EXPECT_TRUE(edgeColored(CPoint(200, 210), CPoint(200, 290))) << "left edge of the ghost";
  EXPECT_TRUE(edgeColored(CPoint(210, 200), CPoint(390, 200))) << "top edge of the ghost";
  EXPECT_FALSE(edgeColored(CPoint(190, 210), CPoint(190, 290))) << "nothing beside it";
  EXPECT_EQ(dc.GetDevicePixel(300, 250), RGB(255, 255, 255));
  // The ghost must leave position and orientation of the real part as they were.
  EXPECT_EQ(m_part->GetPartPosition(), kAt);
  EXPECT_EQ(m_part->GetOrientation(), 0);

  // Turned a quarter about the part's corner and moved: the outline
  // becomes 100 x 200 at its turned place.
  const CPoint about(-kAt.x, -kAt.y);
  const CPoint to(900, 300);
  m_part->DrawTransformed(&draw, about, to, 1, 0);
  // Works out the expected box on its own: the untransformed outline gets the same turn and move.
  // Normalize puts the corners back in order, as a turn can swap minimum and maximum.
  CVlRect turned(0, 0, 200, 100);
  turned.TransformObject(CPoint(0, 0), to, 1);
  turned.Normalize();
  EXPECT_EQ(turned.GetWidth(), 100);
  // Probes stop 10 short of the corners, so a match belongs to this edge and not to the one that
  // meets it.
  EXPECT_TRUE(edgeColored(CPoint(turned.MinX(), turned.MinY() + 10),
                          CPoint(turned.MinX(), turned.MaxY() - 10)));
  EXPECT_TRUE(edgeColored(CPoint(turned.MinX() + 10, turned.MaxY()),
                          CPoint(turned.MaxX() - 10, turned.MaxY())));

  m_part->Draw(&draw, 0);
  draw.EndDraw();
  std::filesystem::create_directories(VL_TEST_OUT_DIR);
  EXPECT_TRUE(dc.SaveImagePng((std::string(VL_TEST_OUT_DIR) + "/part_ghost.png").c_str()));

  // The ghost leaves the part's own list out; the part itself draws it.
  m_dc.ClearRecords();
  m_part->DrawTransformed(&m_draw, CPoint(0, 0), CPoint(50, 0), 0, 0);
  // Variant attributes such as "74HC08" do follow the ghost; the part's own list is what stays
  // behind.
  EXPECT_FALSE(Has(DrawnTexts(), "own"));
  EXPECT_TRUE(Has(DrawnTexts(), "U1.A"));
  EXPECT_TRUE(Has(DrawnTexts(), "74HC08"));
  m_dc.ClearRecords();
  m_part->Draw(&m_draw, 0);
  EXPECT_TRUE(Has(DrawnTexts(), "own"));
}

TEST_F(PartDrawTest, OnlyTheOutlineIsHit) {
  // For every orientation, the 200 x 100 outline's corners turned one by
  // one give the box that is hit; one unit past any side misses.
  CSymbolPart* part = m_symbol->GetPart(1);
  for (int code = 0; code < kOrientationCount; ++code) {
    // Starts each round from an unplaced part; otherwise the turns and moves of earlier rounds
    // would add up.
    part->ResetPlacement();
    // Turn first, then move, the same order as TransformPoint plus kAt below. The other way round
    // the offset would be turned as well.
    part->Rotate(code);
    part->Offset(kAt.x, kAt.y);
    // Start at the opposite extremes, so the first corner replaces all four values.
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (const CPoint corner : {CPoint(0, 0), CPoint(200, 0), CPoint(200, 100), CPoint(0, 100)}) {
      const CPoint t = TransformPoint(corner.x, corner.y, code) + kAt;
      x0 = std::min(x0, t.x), y0 = std::min(y0, t.y);
      x1 = std::max(x1, t.x), y1 = std::max(y1, t.y);
    }
    struct Probe {
      CPoint p;
      bool hit;
    };
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // The edges belong to the outline. Unturned, (1000, 2000) and (1200, 2100) hit, while (999,
    // 2050) and (1201, 2050) miss.
    const Probe probes[] = {{{cx, cy}, true},      {{x0, y0}, true},      {{x1, y1}, true},
                            {{x0 - 1, cy}, false}, {{x1 + 1, cy}, false}, {{cx, y0 - 1}, false},
                            {{cx, y1 + 1}, false}};
    for (const Probe& probe : probes)
      EXPECT_EQ(part->HitTest(probe.p.x, probe.p.y) != FALSE, probe.hit)
          << "orientation " << code << " at " << probe.p.x << "," << probe.p.y;
  }
  // The part text lies above the outline and does not count.
  EXPECT_FALSE(m_part->HitTest(kAt.x, kAt.y - 50));
  CSymbolPart loose;
  EXPECT_TRUE(loose.HitTest(0, 0)) << "a lone part has a point outline";

  struct RectCase {
    CRect rect;
    bool in;
  };
  // A partial overlap is enough: the first rectangle covers just the 10 units at the corner. The
  // fourth starts one unit right of the outline, and the last ends 10 above it, in the height
  // where the part text lies.
  const RectCase rects[] = {{{900, 1900, 1010, 2010}, true},
                            {{1150, 2050, 1300, 2300}, true},
                            {{0, 0, 999, 1999}, false},
                            {{1201, 2000, 1300, 2100}, false},
                            {{1050, 1700, 1060, 1990}, false}};
  for (const RectCase& r : rects)
    EXPECT_EQ(m_part->ObjectInRect(r.rect) != FALSE, r.in)
        << r.rect.left << "," << r.rect.top << "," << r.rect.right << "," << r.rect.bottom;
}

TEST_F(PartDrawTest, BoundingRectHoldsOutlineAndTexts) {
  CVlAttribute own = MakeAttribute("NOTE", "far", kAt.x + 900, kAt.y + 700);
  m_part->CSchemaAttributePart::AddAttribute(&own);
  m_dc.ClearRecords();
  m_part->Draw(&m_draw, 0);  // measures the texts
  const CVlRect box = m_part->GetBoundingRect();
  // The limits are one-sided, because the size of the texts depends on the font. Without its
  // attributes the part would reach only to about x = 1200, so 1900 shows that the far one is
  // included.
  EXPECT_LE(box.MinX(), kAt.x);
  EXPECT_LE(box.MinY(), kAt.y - 50) << "the part text above";
  EXPECT_GE(box.MaxX(), kAt.x + 900) << "the own attribute far away";
  EXPECT_GE(box.MaxY(), kAt.y + 150);
  CSymbolPart loose;
  const CVlRect point = loose.GetBoundingRect();
  EXPECT_EQ(point.GetPoint(0).x, 0) << "a lone part's box starts at its position";
  EXPECT_EQ(point.GetPoint(0).y, 0);
}

// Adds a routing grid with a pitch of 25 from (0, 0). The outline and pin coordinates are
// multiples of 25, so each probe lies exactly on a grid point.
class PartGridTest : public PartDrawTest {
 protected:
  void SetUp() override {
    PartDrawTest::SetUp();
    // Marking goes by the shell's preferences and not by the m_prefs that the drawing context
    // uses, so the grid tests must set their switches here.
    m_shellPrefs = &m_shell.Preferences();
    ASSERT_TRUE(m_grid.Create(CVlRect(0, 0, 3000, 4000), 25, CPoint(0, 0)));
  }
  void TearDown() override {
    m_grid.Release();
    PartDrawTest::TearDown();
  }
  // Gives only the kind of the cell under a point; the mask removes the other bits, which would
  // upset the comparison.
  BYTE KindAt(const CPoint& p) const {
    int cx = 0, cy = 0;
    m_grid.PointToCell(p.x, p.y, cx, cy);
    return m_grid.GetCell(cx, cy) & kRouteKindMask;
  }

  CPreferences* m_shellPrefs = nullptr;
  CRouteGrid m_grid;
};

TEST_F(PartGridTest, BodyAndPinExitsAreMarkedAndCleared) {
  // Keeps text outlines from overwriting the body and pin cells that are probed.
  m_shellPrefs->Attributes = 0;  // texts apart
  m_part->MarkOnRouteGrid(&m_grid);
  EXPECT_EQ(KindAt(CPoint(1100, 2050)), CellBlocked) << "inside the body";
  EXPECT_EQ(KindAt(CPoint(1025, 2050)), CellBlocked) << "one pitch in";
  EXPECT_EQ(KindAt(CPoint(1000, 2050)), CellPinExitH) << "pin on the left edge";
  EXPECT_EQ(KindAt(CPoint(1200, 2050)), CellPinExitH) << "pin on the right edge";
  EXPECT_EQ(KindAt(CPoint(1100, 2000)), CellPinExitV) << "pin on the top edge";
  EXPECT_EQ(KindAt(CPoint(1000, 2000)), CellFree) << "corner: no pin, outside the body";
  m_part->ClearFromRouteGrid(&m_grid);
  // One probe for each kind of mark: body, horizontal exit and vertical exit. Clearing has to undo
  // all three.
  for (const CPoint p : {CPoint(1100, 2050), CPoint(1000, 2050), CPoint(1100, 2000)})
    EXPECT_EQ(KindAt(p), CellFree) << p.x << "," << p.y;

  // A hidden pin is no exit; a part without a symbol marks nothing.
  m_part->GetPartPin(0)->SetVisible(0);
  m_part->MarkOnRouteGrid(&m_grid);
  EXPECT_EQ(KindAt(CPoint(1000, 2050)), CellFree);
  m_part->ClearFromRouteGrid(&m_grid);
  CSymbolPart loose;
  loose.MarkOnRouteGrid(&m_grid);
  EXPECT_EQ(KindAt(CPoint(0, 0)) & ~CellBlocked, 0);
}

TEST_F(PartGridTest, PinNumberAttributeCountsOnlyUnderPinNumbers) {
  CSymbolPartPin* pin = m_part->GetPartPin(0);
  // Both texts lie inside the grid but far from the part and from each other, so a mark found
  // there can come only from the text itself.
  CVlAttribute number = MakeAttribute("#", "1", 400, 3000);
  CVlAttribute label = MakeAttribute("NET", "CLK", 400, 3500);
  pin->CSchemaAttributePart::AddAttribute(&number);
  pin->CSchemaAttributePart::AddAttribute(&label);
  // Fetched from the pin again, so that the boxes measured are those of the attributes in its
  // list.
  const CVlAttribute* numberOnPin = pin->CSchemaAttributePart::FindAttribute("#");
  const CVlAttribute* labelOnPin = pin->CSchemaAttributePart::FindAttribute("NET");
  ASSERT_NE(numberOnPin, nullptr);
  ASSERT_NE(labelOnPin, nullptr);
  const CPoint numberAt = numberOnPin->GetBoundingRect().GetPoint(0);
  const CPoint labelAt = labelOnPin->GetBoundingRect().GetPoint(0);
  ASSERT_GT(numberOnPin->GetBoundingRect().GetWidth(), 0);

  struct Case {
    int attributes, pinNumbers;
    BYTE number, label;
  };
  // "#" needs both switches, other pin attributes just Attributes. With 1 and 0 the label is still
  // marked; with 0 and 1 neither is.
  const Case cases[] = {
      {1, 1, CellOutline, CellOutline}, {1, 0, CellFree, CellOutline}, {0, 1, CellFree, CellFree}};
  for (const Case& c : cases) {
    m_shellPrefs->Attributes = c.attributes;
    m_shellPrefs->PinNumbers = c.pinNumbers;
    m_part->MarkOnRouteGrid(&m_grid);
    EXPECT_EQ(KindAt(numberAt), c.number) << c.attributes << c.pinNumbers;
    EXPECT_EQ(KindAt(labelAt), c.label) << c.attributes << c.pinNumbers;
    // Clears while the switches still have the values used for marking, and leaves an empty grid
    // for the next row.
    m_part->ClearFromRouteGrid(&m_grid);
    EXPECT_EQ(KindAt(numberAt), CellFree);
    EXPECT_EQ(KindAt(labelAt), CellFree);
  }
}

TEST_F(PartGridTest, DisplayNameAndRoutedAttributesAreOutlines) {
  const CVlAttribute* value = m_part->FindAttribute("QS_VALUE");
  ASSERT_NE(value, nullptr);
  const CVlRect valueBox = value->GetBoundingRect();
  ASSERT_GT(valueBox.GetWidth(), 0);
  m_part->MarkOnRouteGrid(&m_grid);
  EXPECT_EQ(KindAt(valueBox.GetPoint(0)), CellOutline);
  const CPoint nameAt = m_part->GetPartText().GetAnchor();
  EXPECT_EQ(KindAt(nameAt), CellOutline) << "display text at the part text's place";
  m_part->ClearFromRouteGrid(&m_grid);
  // Turns off the display name alone: its cells stay free in the second marking, while the value's
  // box is marked as before.
  m_shellPrefs->ReferenceDesignator = 0;
  m_part->MarkOnRouteGrid(&m_grid);
  EXPECT_EQ(KindAt(nameAt), CellFree);
  EXPECT_EQ(KindAt(valueBox.GetPoint(0)), CellOutline);
  m_part->ClearFromRouteGrid(&m_grid);
}

TEST_F(PartDrawTest, ScreenAreasCoverOutlineAndOutsideTexts) {
  CPtrArray areas;
  // Fills the list with rectangles that the caller must delete; the outline comes first.
  m_part->CollectScreenAreas(&areas);
  ASSERT_GE(areas.GetSize(), 2);
  const auto* outline = static_cast<const CVlRect*>(areas[0]);
  EXPECT_EQ(outline->MinX(), kAt.x);
  EXPECT_EQ(outline->MaxY(), kAt.y + 100);
  bool value = false;
  const CVlRect valueBox = m_part->FindAttribute("QS_VALUE")->GetBoundingRect();
  // Runs to the end even after a match, because each box is deleted in the same loop.
  for (int i = 0; i < areas.GetSize(); ++i) {
    const auto* box = static_cast<const CVlRect*>(areas[i]);
    value = value || (box->MinX() == valueBox.MinX() && box->MinY() == valueBox.MinY());
    delete box;
  }
  EXPECT_TRUE(value) << "the variant attribute lies outside the outline";
}

TEST_F(PartDrawTest, SelectionAndHighlightMarkTheOutlineInXor) {
  struct Case {
    const char* name;
    bool selected, highlighted, overview, noMarks;
    int colorId;  // -1: no mark
  };
  // The overview drops the selection mark but keeps the highlight, and the no-marks flag drops the
  // selection mark in the normal view.
  const Case cases[] = {
      {"plain", false, false, false, false, -1},
      {"selected", true, false, false, false, VL_COLOR_SELECTION},
      {"highlighted", false, true, false, false, VL_COLOR_HIGHLIGHT},
      {"selected in the overview", true, false, true, false, -1},
      {"highlighted in the overview", false, true, true, false, VL_COLOR_HIGHLIGHT},
      {"selected, no marks", true, false, false, true, -1},
  };
  for (const Case& c : cases) {
    m_part->SetState(c.selected ? CSchemaPart::stateSelected : CSchemaPart::stateNone, nullptr,
                     FALSE);
    m_part->SetNetColor(c.highlighted ? 1 : 0);
    m_draw.m_bOverview = c.overview;
    m_draw.m_bNoMarks = c.noMarks;
    m_dc.ClearRecords();
    m_part->Draw(&m_draw, 0);
    // Reads the records in order, since a pen counts as a mark only under the raster mode in force
    // when it was selected. Until a SetROP2 record says otherwise, plain copying is assumed.
    bool xor_ = false, marked = false, otherMark = false;
    for (const GdiRecord& r : m_dc.GetRecords()) {
      if (r.op == "SetROP2") xor_ = r.args[0] != R2_COPYPEN;
      if (r.op != "SelectPen" || !xor_) continue;
      const COLORREF pen = static_cast<COLORREF>(r.args[2]);
      if (c.colorId >= 0 && pen == m_setting.GetColorByID(c.colorId)) marked = true;
      // Looks for stray marks just in the rows that expect none; there, either mark colour under
      // XOR is a failure.
      if (pen == m_setting.GetColorByID(VL_COLOR_SELECTION) ||
          pen == m_setting.GetColorByID(VL_COLOR_HIGHLIGHT))
        otherMark = otherMark || c.colorId < 0;
    }
    EXPECT_EQ(marked, c.colorId >= 0) << c.name;
    EXPECT_FALSE(otherMark) << c.name;
  }
  m_part->SetNetColor(0);
}
