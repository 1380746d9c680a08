/*
 * Checks a shape pin in two halves. The first covers its data: defaults, number text lookup, Init,
 * deep copying, comparison through IsDifferent, and an archive layout checked byte by byte and
 * then damaged at known offsets. The second covers DrawPin: Paint draws one pin into a recording
 * fixture and sorts the recorded calls into a PinPicture, whose counts and coordinates the tests
 * compare. MakeOutputPin supplies a filled pin for the data tests, InputPin a bare one for the
 * drawing tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ShapeTestSupport.h"
#include "app/settings/ColorTable.h"
#include "model/ShapePin.h"
#include "model/VlAttribute.h"
#include "model/VlText.h"

using shape_test::Bytes;
using shape_test::Load;
using shape_test::Store;

namespace {

CVlText Number(const char* value) {
  CVlText text;
  text.SetText(value);
  return text;
}

// An output pin with two number texts and an attribute.
void MakeOutputPin(CShapePin& pin) {
  pin.Init(300, 100, PIN_STYLE_DIRECTION | PIN_STYLE_INVERTED, PIN_FACES_PLUS_X, PIN_TYPE_OUTPUT,
           0x0000FF);
  // Both ids have to be set after Init, which resets them to 0.
  pin.SetSwapId(3);
  pin.SetInternalConnectId(5);
  pin.AddNumberTexts(2);
  pin.SetNumberText(0, Number("3"));
  pin.SetNumberText(1, Number("6"));
  CVlAttribute attribute;
  attribute.SetKeyword("FUNCTION");
  attribute.SetText("Y");
  pin.AddAttribute(&attribute);
}

TEST(ShapePin, NewPinIsPassiveFacingPlusXWithoutNumbers) {
  const CShapePin pin;
  EXPECT_EQ(pin.GetPinType(), PIN_TYPE_PASSIVE);
  EXPECT_EQ(pin.GetStyle(), 0);
  EXPECT_EQ(pin.GetOrientation(), PIN_FACES_PLUS_X);
  EXPECT_EQ(pin.GetBasePoint(), CPoint(0, 0));
  EXPECT_EQ(pin.GetColor(), COLORREF(0x808000));
  EXPECT_EQ(pin.GetSwapId(), 0);
  EXPECT_EQ(pin.GetInternalConnectId(), 0);
  EXPECT_EQ(pin.GetNumberTextCount(), 0);
  EXPECT_EQ(pin.GetNumberText(0), nullptr);
  EXPECT_EQ(pin.GetAttributeCount(), 0);
  EXPECT_EQ(pin.GetType(), QS_TYPE_PLAIN);
  EXPECT_TRUE(pin.IsVisible());
  EXPECT_STREQ(pin.GetRuntimeClass()->m_lpszClassName, "CShapePin");
  // The schema number 530 carries the VERSIONABLE_SCHEMA flag, with which MFC passes an object
  // stored under another schema to Serialize instead of rejecting it on reading.
  EXPECT_EQ(pin.GetRuntimeClass()->m_wSchema, VERSIONABLE_SCHEMA | 530u);
}

TEST(ShapePin, NumberTextLookupSharesASingleNumber) {
  CShapePin one;
  one.AddNumberTexts(1);
  one.SetNumberText(0, Number("14"));
  CShapePin two;
  two.AddNumberTexts(2);
  two.SetNumberText(0, Number("1"));
  two.SetNumberText(1, Number("4"));
  struct Case {
    const CShapePin* pin;
    int index;
    const char* expected;  // null: no text
  };
  // A pin with a single text returns it whatever the index, as 7 and -1 show. With two texts the
  // index counts: 0 and 1 find their own text, 2 and -1 find none.
  const Case cases[] = {{&one, 0, "14"}, {&one, 1, "14"}, {&one, 7, "14"},    {&one, -1, "14"},
                        {&two, 0, "1"},  {&two, 1, "4"},  {&two, 2, nullptr}, {&two, -1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const CVlText* text = c.pin->GetNumberText(c.index);
    if (c.expected == nullptr) {
      EXPECT_EQ(text, nullptr);
    } else {
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->GetText(), c.expected);
    }
  }

  // Out of range: refused, nothing changed.
  EXPECT_FALSE(two.SetNumberText(5, Number("99")));
  EXPECT_FALSE(two.SetNumberText(-1, Number("99")));
  EXPECT_FALSE(two.SetNumberText(2, Number("99")));
  EXPECT_EQ(two.GetNumberTextCount(), 2);
  EXPECT_EQ(two.GetNumberText(0)->GetText(), "1");
  EXPECT_EQ(two.GetNumberText(1)->GetText(), "4");
}

TEST(ShapePin, InitKeepsTextsAndClearsTheIds) {
  CShapePin pin;
  MakeOutputPin(pin);
  // Init overwrites place, style, orientation, type and colour and resets both ids, but leaves the
  // two texts and the attribute, so a pin can be initialised again without refilling them.
  pin.Init(-5, 7, 0x22, PIN_FACES_MINUS_Y, PIN_TYPE_POWER, 0x123456);
  EXPECT_EQ(pin.GetBasePoint(), CPoint(-5, 7));
  EXPECT_EQ(pin.GetStyle(), 0x22);
  EXPECT_EQ(pin.GetOrientation(), PIN_FACES_MINUS_Y);
  EXPECT_EQ(pin.GetPinType(), PIN_TYPE_POWER);
  EXPECT_EQ(pin.GetColor(), COLORREF(0x123456));
  EXPECT_EQ(pin.GetSwapId(), 0);
  EXPECT_EQ(pin.GetInternalConnectId(), 0);
  EXPECT_EQ(pin.GetNumberTextCount(), 2);
  EXPECT_EQ(pin.GetAttributeCount(), 1);
}

TEST(ShapePin, HiddenBitAloneDecidesVisibility) {
  struct Case {
    BYTE style;
    BOOL visible;
  };
  // 0x08 is the hidden bit. 0x17 and 0xF7 set other bits around it and stay visible, 0xF7 being
  // every bit but that one; 0x08 and 0xFF contain it and hide the pin.
  const Case cases[] = {{0x00, TRUE}, {0x08, FALSE}, {0x17, TRUE}, {0xF7, TRUE}, {0xFF, FALSE}};
  for (const Case& c : cases) {
    CShapePin pin;
    pin.SetStyle(c.style);
    EXPECT_EQ(pin.IsVisible(), c.visible) << int(c.style);
    EXPECT_EQ(pin.IsBusPin(), (c.style & 0x10) ? TRUE : FALSE) << int(c.style);
  }
}

TEST(ShapePin, CopyIsDeepAndComplete) {
  CShapePin source;
  MakeOutputPin(source);
  CShapePin copy;
  copy.AddNumberTexts(4);  // replaced, not kept
  copy.Copy(source);
  EXPECT_FALSE(copy.IsDifferent(&source));
  EXPECT_EQ(copy.GetNumberTextCount(), 2);
  EXPECT_NE(copy.GetNumberText(0), source.GetNumberText(0));
  EXPECT_NE(copy.GetAttribute(0), source.GetAttribute(0));
  EXPECT_EQ(copy.GetSwapId(), 3);
  EXPECT_EQ(copy.GetInternalConnectId(), 5);

  copy.Copy(copy);  // onto itself: nothing lost
  EXPECT_FALSE(copy.IsDifferent(&source));

  copy.GetNumberText(1)->SetText("8");
  EXPECT_EQ(source.GetNumberText(1)->GetText(), "6");
  EXPECT_TRUE(copy.IsDifferent(&source));
}

TEST(ShapePin, IsDifferentSeesEveryField) {
  CShapePin base;
  MakeOutputPin(base);
  struct Case {
    const char* what;
    std::function<void(CShapePin&)> change;
    BOOL different;
  };
  const Case cases[] = {
      {"nothing", [](CShapePin&) {}, FALSE},
      {"number case only", [](CShapePin& p) { p.GetNumberText(0)->SetText("3"); }, FALSE},
      {"internal-connect id", [](CShapePin& p) { p.SetInternalConnectId(6); }, TRUE},
      {"swap id", [](CShapePin& p) { p.SetSwapId(4); }, TRUE},
      {"style", [](CShapePin& p) { p.SetStyle(p.GetStyle() | 0x40); }, TRUE},
      {"type", [](CShapePin& p) { p.SetPinType(PIN_TYPE_TRISTATE); }, TRUE},
      {"colour", [](CShapePin& p) { p.SetColor(0x0000FE); }, TRUE},
      {"orientation",
       [](CShapePin& p) {
         // Init changes the orientation but also clears the ids. They are put back to
         // MakeOutputPin's values so that the orientation is the one difference; otherwise the ids
         // alone would make the case pass.
         p.Init(300, 100, p.GetStyle(), PIN_FACES_MINUS_X, p.GetPinType(), p.GetColor());
         p.SetSwapId(3);
         p.SetInternalConnectId(5);
       },
       TRUE},
      {"base point",
       [](CShapePin& p) {
         p.Init(300, 101, p.GetStyle(), p.GetOrientation(), p.GetPinType(), p.GetColor());
         p.SetSwapId(3);
         p.SetInternalConnectId(5);
       },
       TRUE},
      {"number value", [](CShapePin& p) { p.GetNumberText(1)->SetText("7"); }, TRUE},
      {"number position", [](CShapePin& p) { p.GetNumberText(1)->SetPosition(1, 0); }, TRUE},
      {"number count", [](CShapePin& p) { p.AddNumberTexts(1); }, TRUE},
      {"attribute value", [](CShapePin& p) { p.FindAttribute("FUNCTION")->SetText("Q"); }, TRUE},
      {"attribute removed", [](CShapePin& p) { p.RemoveAttributeAt(0); }, TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CShapePin other;
    other.Copy(base);
    c.change(other);
    EXPECT_EQ(other.IsDifferent(&base), c.different);
    EXPECT_EQ(base.IsDifferent(&other), c.different);
  }
  CVlText notAPin;
  EXPECT_TRUE(base.IsDifferent(&notAPin));
}

TEST(ShapePin, StoresItsFieldsInOrderWithOneByteFields) {
  CShapePin pin;
  // The values make byte order and field position visible: 0x01020304 must appear as 04 03 02 01,
  // and -2 as FE FF FF FF, while the one-byte fields each get a value of their own.
  pin.Init(0x01020304, -2, 0xE5, PIN_FACES_MINUS_X, PIN_TYPE_OPEN_EMITTER, 0x00A0B0C0);
  pin.SetSwapId(0x77);
  pin.SetInternalConnectId(0x99);
  const Bytes bytes = Store([&](CArchive& ar) { pin.Serialize(ar); });
  const Bytes head = {
      0x04, 0x03, 0x02, 0x01,  // x
      0xFE, 0xFF, 0xFF, 0xFF,  // y
      0x99,                    // internal-connect id
      0xC0, 0xB0, 0xA0, 0x00,  // colour
      0xE5,                    // style, unknown bits included
      0x02, 0x00, 0x00, 0x00,  // orientation
      0x03,                    // type
      0x77,                    // swap id
      0x00, 0x00,              // no number texts
  };
  ASSERT_GT(bytes.size(), head.size());
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + head.size()), head);

  CShapePin loaded;
  Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
  EXPECT_FALSE(loaded.IsDifferent(&pin));
  EXPECT_EQ(loaded.GetStyle(), 0xE5);
}

TEST(ShapePin, RoundTripKeepsTextsAndAttributes) {
  CShapePin pin;
  MakeOutputPin(pin);
  const Bytes bytes = Store([&](CArchive& ar) { ar.WriteObject(&pin); });
  Load(bytes, [&](CArchive& ar) {
    std::unique_ptr<CObject> read(ar.ReadObject(RUNTIME_CLASS(CShapePin)));
    auto* loaded = dynamic_cast<CShapePin*>(read.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->IsDifferent(&pin));
    ASSERT_EQ(loaded->GetNumberTextCount(), 2);
    EXPECT_EQ(loaded->GetNumberText(1)->GetText(), "6");
    ASSERT_NE(loaded->FindAttribute("FUNCTION"), nullptr);
    // The attribute has to name the pin that was read as its owner, not the one that was stored.
    EXPECT_EQ(loaded->FindAttribute("FUNCTION")->GetOwner(), loaded);
  });

  std::unique_ptr<CSchemaPart> clone(pin.Clone());
  EXPECT_FALSE(clone->IsDifferent(&pin));
}

TEST(ShapePin, DamagedPinsAreArchiveErrors) {
  CShapePin pin;
  MakeOutputPin(pin);
  const Bytes good = Store([&](CArchive& ar) { pin.Serialize(ar); });
  // Offsets into the stored fields: x and y take bytes 0 to 7, the internal-connect id 8, the
  // colour 9 to 12 and the style 13, so the orientation starts at 14. After its four bytes come
  // the type at 18 and the swap id at 19, then the text count at 20. A change to the order or
  // width of the fields moves these.
  constexpr size_t kOrientationAt = 14;
  constexpr size_t kTextCountAt = 20;
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  // The orientation is probed as a full 32-bit value: 0x100 keeps a valid low byte, so checking
  // that byte alone would let it through. A cut to 10 bytes ends inside the colour, and a cut to
  // 28 leaves six bytes after the two-byte text count.
  const Case cases[] = {
      {"orientation 4", [](Bytes& b) { b[kOrientationAt] = 4; }},
      {"orientation -1", [](Bytes& b) { std::fill_n(b.begin() + kOrientationAt, 4, 0xFF); }},
      {"orientation 0x100", [](Bytes& b) { b[kOrientationAt + 1] = 1; }},
      {"text count beyond the data", [](Bytes& b) { b[kTextCountAt] = 200; }},
      {"cut inside the fields", [](Bytes& b) { b.resize(10); }},
      {"cut inside the texts", [](Bytes& b) { b.resize(kTextCountAt + 8); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = good;
    c.damage(bytes);
    CShapePin loaded;
    EXPECT_THROW(Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), CArchiveException);
  }
  // Each valid orientation loads.
  for (int orientation = 0; orientation < 4; ++orientation) {
    Bytes bytes = good;
    // Setting the low byte is enough, since the other three are zero for the valid orientation
    // already stored.
    bytes[kOrientationAt] = static_cast<BYTE>(orientation);
    CShapePin loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.GetOrientation(), orientation);
  }
}

// ---------------------------------------------------------------- drawing

// What DrawPin drew: the pens selected, lines, circles and filled bars.
struct PinPicture {
  std::vector<std::vector<LONG>> lines;  // x1, y1, x2, y2 of two-point polylines
  int ellipses = 0;
  int bars = 0;                     // filled polygons
  std::vector<COLORREF> penColors;  // of every pen selected
  std::vector<LONG> penWidths;
};

PinPicture Paint(const CShapePin& pin, int placementCode = 0, CPoint offset = CPoint(0, 0),
                 BOOL highlight = FALSE, BOOL selected = FALSE) {
  shape_test::DrawFixture fx;
  const CVlRect outline(0, 0, 400, 200);
  pin.DrawPin(&fx.draw, outline, 0x00336699, offset, placementCode, highlight, selected);
  PinPicture picture;
  for (const GdiRecord& r : fx.dc.GetRecords()) {
    if (r.op == "SelectPen") {
      picture.penWidths.push_back(r.args[1]);
      picture.penColors.push_back(static_cast<COLORREF>(r.args[2]));
    } else if (r.op == "Polyline" && r.args.size() == 4) {
      // Four numbers are two points, a straight segment; a longer polyline falls to the next
      // branch and counts as a circle.
      picture.lines.push_back(r.args);
    } else if (r.op == "Polyline") {
      ++picture.ellipses;  // the circle's outline
    } else if (r.op == "Polygon") {
      ++picture.bars;
    }
  }
  return picture;
}

// The type is the caller's choice, not always input. Position and orientation are fixed so that
// the drawn direction depends only on the placement code.
std::unique_ptr<CShapePin> InputPin(BYTE style, BYTE type) {
  auto pin = std::make_unique<CShapePin>();
  pin->Init(300, 100, style, PIN_FACES_PLUS_X, type, 0);
  return pin;
}

TEST(ShapePinDraw, MarksFollowStyleTypeAndDirection) {
  struct Case {
    const char* what;
    BYTE style;
    BYTE type;
    int placementCode;
    size_t lines;  // stub included
    int ellipses;
    int bars;
  };
  // The stub counts as one line, and a clock wedge, an arrow and a negation triangle add two each:
  // 0x05 on an input gives 1 + 2 + 2 = 5 with arrow and triangle, 0x07 on a passive pin the same 5
  // with wedge and triangle. An arrow depends on the type and on the direction after placement: in
  // these rows inputs get one toward +x and -y, outputs toward +y and -x. The bus bit 0x10
  // replaces stub and marks with one filled bar.
  const Case cases[] = {
      {"plain stub", 0x00, PIN_TYPE_PASSIVE, 0, 1, 0, 0},
      {"unknown bits change nothing", 0xE0, PIN_TYPE_PASSIVE, 0, 1, 0, 0},
      {"hidden is the caller's business", 0x08, PIN_TYPE_PASSIVE, 0, 1, 0, 0},
      {"clock wedge", 0x02, PIN_TYPE_PASSIVE, 0, 3, 0, 0},
      {"inversion circle", 0x04, PIN_TYPE_PASSIVE, 0, 1, 1, 0},
      {"circle suppressed by direction bit", 0x05, PIN_TYPE_PASSIVE, 0, 1, 0, 0},
      {"input arrow toward +x", 0x01, PIN_TYPE_INPUT, 0, 3, 0, 0},
      {"no input arrow toward +y", 0x01, PIN_TYPE_INPUT, 1, 1, 0, 0},
      {"no input arrow toward -x", 0x01, PIN_TYPE_INPUT, 2, 1, 0, 0},
      {"input arrow toward -y", 0x01, PIN_TYPE_INPUT, 3, 3, 0, 0},
      {"no output arrow toward +x", 0x01, PIN_TYPE_OUTPUT, 0, 1, 0, 0},
      {"output arrow toward +y", 0x01, PIN_TYPE_OUTPUT, 1, 3, 0, 0},
      {"output arrow mirrored toward -x", 0x01, PIN_TYPE_OUTPUT, 4, 3, 0, 0},
      {"input negation triangle and arrow", 0x05, PIN_TYPE_INPUT, 0, 5, 0, 0},
      {"input negation triangle by clock", 0x07, PIN_TYPE_PASSIVE, 0, 5, 0, 0},
      {"output negation triangle", 0x05, PIN_TYPE_OUTPUT, 0, 3, 0, 0},
      {"bus bar alone", 0x14, PIN_TYPE_PASSIVE, 0, 0, 0, 1},
      {"bus bar hides every mark", 0x17, PIN_TYPE_INPUT, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PinPicture picture = Paint(*InputPin(c.style, c.type), c.placementCode);
    EXPECT_EQ(picture.lines.size(), c.lines);
    EXPECT_EQ(picture.ellipses, c.ellipses);
    EXPECT_EQ(picture.bars, c.bars);
  }
}

TEST(ShapePinDraw, StubRunsFromBaseToTheFacedEdge) {
  struct Case {
    int x, y, orientation;
    std::vector<LONG> stub;
  };
  // Outline (0, 0)-(400, 200).
  const Case cases[] = {
      {300, 100, PIN_FACES_PLUS_X, {300, 100, 400, 100}},
      {150, 150, PIN_FACES_PLUS_Y, {150, 150, 150, 200}},
      {100, 50, PIN_FACES_MINUS_X, {100, 50, 0, 50}},
      {250, 20, PIN_FACES_MINUS_Y, {250, 20, 250, 0}},
  };
  // The stub keeps the coordinate across its direction and runs on to the outline's edge: facing
  // +y from (150, 150), it ends at y = 200.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    CShapePin pin;
    pin.Init(c.x, c.y, 0, c.orientation, PIN_TYPE_PASSIVE, 0);
    const PinPicture picture = Paint(pin);
    ASSERT_EQ(picture.lines.size(), 1u);
    EXPECT_EQ(picture.lines[0], c.stub);
    EXPECT_EQ(picture.penWidths, (std::vector<LONG>{3}));
  }

  // The circle moves the stub's start to its far side.
  CShapePin inverted;
  inverted.Init(100, 50, PIN_STYLE_INVERTED, PIN_FACES_MINUS_X, PIN_TYPE_PASSIVE, 0);
  const PinPicture circled = Paint(inverted);
  ASSERT_EQ(circled.lines.size(), 1u);
  // The stub starts at x = 60 rather than 100, so the circle takes 40 units along the facing
  // direction; the far end stays on the outline's edge at 0.
  EXPECT_EQ(circled.lines[0], (std::vector<LONG>{60, 50, 0, 50}));
}

TEST(ShapePinDraw, PlacementTurnsThenMoves) {
  CShapePin pin;
  pin.Init(300, 100, 0, PIN_FACES_PLUS_X, PIN_TYPE_PASSIVE, 0);
  // Code 1 maps (x, y) to (-y, x); then the offset is added.
  const PinPicture picture = Paint(pin, 1, CPoint(1000, 2000));
  ASSERT_EQ(picture.lines.size(), 1u);
  // The base (300, 100) turns to (-100, 300) and moves to (900, 2300); the edge end (400, 100)
  // turns to (-100, 400) and moves to (900, 2400). Moving first would turn the offset as well and
  // give other points.
  EXPECT_EQ(picture.lines[0], (std::vector<LONG>{900, 2300, 900, 2400}));
}

TEST(ShapePinDraw, HighlightWinsOverSelection) {
  shape_test::DrawFixture fx;
  const COLORREF highlight = fx.setting.GetColorByID(VL_COLOR_HIGHLIGHT);
  const COLORREF selection = fx.setting.GetColorByID(VL_COLOR_SELECTION);
  // If both colours were equal, the last row could not tell which of them won.
  ASSERT_NE(highlight, selection);
  struct Case {
    BOOL highlight, selected;
    COLORREF color;
  };
  const Case cases[] = {{FALSE, FALSE, 0x00336699},
                        {FALSE, TRUE, selection},
                        {TRUE, FALSE, highlight},
                        {TRUE, TRUE, highlight}};
  for (const Case& c : cases) {
    const PinPicture picture =
        Paint(*InputPin(PIN_STYLE_CLOCK, PIN_TYPE_INPUT), 0, CPoint(0, 0), c.highlight, c.selected);
    ASSERT_FALSE(picture.penColors.empty());
    for (COLORREF color : picture.penColors) EXPECT_EQ(color, c.color);
  }
}

TEST(ShapePinDraw, BatchingDefersLinesAndDrawsTheBarAtOnce) {
  shape_test::DrawFixture fx;
  fx.draw.m_bBatching = true;
  const CVlRect outline(0, 0, 400, 200);
  // The pin is a temporary that is destroyed when this statement ends, while its lines stay queued
  // until the flush, so the batch may not depend on the pin.
  InputPin(PIN_STYLE_DIRECTION, PIN_TYPE_INPUT)
      ->DrawPin(&fx.draw, outline, 0, CPoint(), 0, FALSE, FALSE);
  EXPECT_TRUE(fx.RecordsOf("Polyline").empty());
  ASSERT_EQ(fx.draw.GetBatchCount(), 1);
  // The stub plus two arrow lines, the same three that the unbatched drawing records, gathered in
  // a single batch.
  EXPECT_EQ(fx.draw.GetBatch(0)->m_objects.size(), 3u);

  InputPin(PIN_STYLE_BUS, PIN_TYPE_PASSIVE)
      ->DrawPin(&fx.draw, outline, 0, CPoint(), 0, FALSE, FALSE);
  EXPECT_EQ(fx.RecordsOf("Polygon").size(), 1u);
  fx.draw.FlushBatches();
}

}  // namespace
