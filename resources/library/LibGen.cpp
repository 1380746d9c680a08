// Writes the libraries shipped with the program: Discrete.qslib (the
// everyday parts) and SheetSymbol.qslib (the block of a sub-sheet). The
// symbols are described by the tables below; the output depends on nothing
// else, so two builds give the same bytes.
//
// Conventions: y grows upwards, every pin end lies on the 25 grid, a pin's
// orientation is the direction in which it leaves the body (0 +x, 1 +y,
// 2 -x, 3 -y); supply pins of logic parts are hidden and name their net
// through a QS_NETNAME attribute.
//
// Usage: LibGen OUTPUT_FOLDER
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/qsdraw/BBoxNC.h"
#include "platform/qsdraw/Ellipse.h"
#include "platform/qsdraw/Line.h"
#include "platform/qsdraw/PolyLine.h"
#include "platform/qsdraw/Polygon.h"
#include "platform/qsdraw/Rectangle.h"
#include "platform/vllib/LibAttribute.h"
#include "platform/vllib/LibPin.h"
#include "platform/vllib/LibText.h"
#include "platform/vllib/VlLibDll.h"

namespace {

// A COLORREF keeps red in the low byte, so this is a dark red and the pin colour below a teal.
constexpr COLORREF kBody = 0x000080;
constexpr COLORREF kPin = 0x808000;
// Grey: readable on the black sheet of the screen and on white paper.
constexpr COLORREF kText = 0x808080;
// A bit of the pin style; MakePin adds it for hidden pins.
constexpr int kHidden = 0x08;

// The values are passed to SetType unchanged and have gaps, so give each name its number
// explicitly.
enum PinType { IN = 0, OUT = 1, OC = 2, BIDIR = 4, PASSIVE = 6, POWER = 7 };

// The tables fill this by position, so the order of the fields is part of their format. At least
// one number is required, because MakePin reads the first without a check.
struct Pin {
  int x, y, orientation;
  std::vector<const char*> numbers;  // one per gate of the package
  int type = PASSIVE;
  int style = 0;
  const char* netName = nullptr;  // the net the pin joins by its name
  bool hidden = false;             // supply pins of logic parts
};

enum Kind { LINE, POLYLINE, POLYGON, RECT, ELLIPSE };
// For RECT and ELLIPSE, xy holds two opposite corners, four numbers in all. For the other kinds it
// is a run of x, y pairs. The filled flag has an effect on polygons and ellipses only.
struct Graphic {
  Kind kind;
  std::vector<int> xy;
  bool filled = false;
};

// The body occupies the area from 0, 0 to width, height, and the texts are placed relative to that
// size.
struct Gate {
  const char* name;
  int width, height;
  std::vector<Graphic> graphics;
  std::vector<Pin> pins;
  const char* refExtension = "";
};

// Two kinds of multiplicity meet here. partsPerPackage repeats one drawing with other pin numbers,
// as the 7400 does with 4 parts and one gate. Several gates mean different drawings, as in POWER
// with its four nets and 1 part per package.
struct Symbol {
  const char* name;
  const char* refDes;
  const char* package;
  int partsPerPackage;
  std::vector<Gate> gates;
  bool inNetlist = true;
  const char* value = "-";
};

LOGFONT TextFont() {
  LOGFONT f;
  // Clears the fields that are not set below. Left alone, they would hold whatever was on the
  // stack and could differ from run to run.
  std::memset(&f, 0, sizeof f);
  // A negative height asks for the character height instead of the cell height.
  f.lfHeight = -40;
  f.lfWeight = 400;
  std::strcpy(f.lfFaceName, "Arial");
  return f;
}

// Gives a text its anchor, alignment, font and colour. It adds a point instead of moving one, so
// use it once on a newly made text.
void Place(CText& t, int x, int y, int alignment) {
  t.AddPoint(x, y);
  t.SetAlignment(alignment);
  t.SetLogFont(TextFont());
  t.SetLineColor(kText);
  t.SetBBoxSize(0, 0);
}

// The object is held by a unique_ptr until it is complete, then released: the caller takes
// ownership of the raw pointer.
CDrawObject* MakeGraphic(const Graphic& g) {
  std::unique_ptr<CDrawObject> o;
  switch (g.kind) {
    case LINE: o = std::make_unique<CLine>(); break;
    case POLYLINE: o = std::make_unique<CPolyLine>(); break;
    case POLYGON: {
      auto p = std::make_unique<CPolygon>();
      p->SetFillState(g.filled);
      p->SetFillColor(kBody);
      o = std::move(p);
      break;
    }
    case RECT: o = std::make_unique<CRectangle>(); break;
    case ELLIPSE: {
      auto e = std::make_unique<CEllipse>();
      e->SetFillState(g.filled);
      e->SetFillColor(kBody);
      // The two corners define the ellipse completely. It returns from here because the code after
      // the switch would add the same corners again as points.
      e->Set(g.xy[0], g.xy[1], g.xy[2], g.xy[3]);
      e->SetLineColor(kBody);
      return e.release();
    }
  }
  if (g.kind == RECT) {
    static_cast<CRectangle*>(o.get())->Set(g.xy[0], g.xy[1], g.xy[2], g.xy[3]);
  } else {
    // Testing i + 1 keeps the second index in range: five numbers give two points and the last is
    // ignored, and an empty list gives none.
    for (size_t i = 0; i + 1 < g.xy.size(); i += 2) o->AddPoint(g.xy[i], g.xy[i + 1]);
  }
  o->SetLineColor(kBody);
  return o.release();
}

// Builds one pin for a shape that stands for several parts of a package; parts is the number of
// them. The caller owns the result.
CLibPin* MakePin(const Pin& p, int parts) {
  auto pin = std::make_unique<CLibPin>();
  pin->AddPoint(p.x, p.y);
  pin->SetOrientation(p.orientation);
  pin->SetType(p.type);
  pin->SetStyle(p.style | (p.hidden ? kHidden : 0));
  pin->SetLineColor(kPin);
  CLibText number;
  // The number is shifted 10 outwards along the pin and 5 to the side. The resistor's left pin at
  // 0, 25 has orientation 2, so its number goes to -10, 30 with alignment 8. The right pin at 150,
  // 25 has orientation 0 and gets 160, 30 with alignment 6.
  const int dx = p.orientation == 0 ? 10 : p.orientation == 2 ? -10 : 5;
  const int dy = p.orientation == 1 ? 10 : p.orientation == 3 ? -10 : 5;
  Place(number, p.x + dx, p.y + dy, p.orientation == 2 ? 8 : 6);
  number.SetText(p.numbers[0]);
  number.SetTextVisible(!p.hidden);
  pin->SetNumber(number);
  pin->SetPartCount(parts);
  // Stores a number for each part, using the first one where the list is too short. On a 7400 the
  // first input gets 1, 4, 9 and 12, while the supply pin with the single number 14 gets 14 four
  // times.
  for (int i = 0; i < parts; ++i)
    pin->SetNumberString(i, p.numbers[size_t(i) < p.numbers.size() ? size_t(i) : 0]);
  // The net name is stored with both text and keyword invisible, so it works as data and does not
  // show on the sheet.
  if (p.netName) {
    CLibAttribute net;
    Place(net, p.x, p.y, 6);
    net.SetKeyword("QS_NETNAME");
    net.SetText(p.netName);
    net.SetTextVisible(FALSE);
    net.SetKeywordVisible(FALSE);
    pin->AddAttribute(&net);
  }
  return pin.release();
}

// Alignment is fixed at 6 for these texts. The result belongs to the caller.
CLibAttribute* MakeAttribute(const char* keyword, const char* text, int type, int x, int y,
                             bool textVisible, bool keywordVisible) {
  auto a = std::make_unique<CLibAttribute>();
  Place(*a, x, y, 6);
  a->SetKeyword(keyword);
  a->SetText(text);
  a->SetAttributeType(type);
  a->SetTextVisible(textVisible);
  a->SetKeywordVisible(keywordVisible);
  return a.release();
}

// Assembles the symbol from the inside out: each gate becomes a shape holding its box, graphics,
// pins and texts, and the finished shape is added to the symbol. The caller must delete the
// result, as Write does.
CLibSymbol* MakeSymbol(const Symbol& s) {
  auto symbol = std::make_unique<CLibSymbol>();
  symbol->m_strName = s.name;
  symbol->m_strRefDes = s.refDes;
  symbol->m_bShowInNetlist = s.inNetlist ? 1 : 0;
  symbol->m_packageTypes.Add(s.package);
  const bool several = s.gates.size() > 1;
  for (const Gate& g : s.gates) {
    auto shape = std::make_unique<CLibShape>();
    shape->m_strName = g.name;
    shape->m_nPartsPerPackage = s.partsPerPackage;
    // Swapping between packages is enabled only where a package holds several equal parts: 1 for
    // the 7400, 0 for a resistor.
    shape->m_bExternalSwap = s.partsPerPackage > 1 ? 1 : 0;
    shape->m_strRefDesExtension = g.refExtension;
    // The bounding box goes into the list before the graphics and is sized from the table, not
    // measured from the drawing. Graphics outside width and height do not enlarge it.
    auto box = std::make_unique<CBBoxNC>();
    box->Set(0, 0, g.width, g.height);
    shape->m_drawObjects.Add(box.release());
    for (const Graphic& gr : g.graphics) shape->m_drawObjects.Add(MakeGraphic(gr));
    for (const Pin& p : g.pins) shape->m_drawObjects.Add(MakePin(p, s.partsPerPackage));
    // Symbols kept out of the netlist get no value and no name text. For a resistor of 150 by 50,
    // the value goes to 160, 0 and the name to 160, -25, while the part name further down goes to
    // 160, 35.
    if (s.inNetlist) {
      shape->m_drawObjects.Add(
          MakeAttribute("QS_VALUE", s.value, 0, g.width + 10, g.height / 2 - 25, false, false));
      shape->m_drawObjects.Add(MakeAttribute(s.name, s.name, 4, g.width + 10, g.height / 2 - 50,
                                             several, true));
    }
    // The part name: the designator and, with several gates, their letter.
    shape->m_drawObjects.Add(MakeAttribute(s.refDes, g.refExtension, 5, g.width + 10,
                                           g.height / 2 + 10,
                                           s.partsPerPackage > 1 || several, s.inNetlist));
    symbol->m_shapes.Add(shape.release());
  }
  return symbol.release();
}

// Two-input gates of a quad package: inputs at the left, output at the
// right, the supply pins hidden and shared by the four gates.
std::vector<Pin> QuadGatePins(int outStyle) {
  // Position in a number list selects the part: the second gate has inputs 4 and 5 and output 6. A
  // supply pin lists one number, which MakePin repeats for the other parts.
  return {
      {0, 25, 2, {"1", "4", "9", "12"}, IN},
      {0, 75, 2, {"2", "5", "10", "13"}, IN},
      {150, 50, 0, {"3", "6", "8", "11"}, OUT, outStyle},
      {75, 100, 1, {"14"}, POWER, 0, "VCC", true},
      {75, 0, 3, {"7"}, POWER, 0, "GND", true},
  };
}

// The quad NOR's own pinout: the output comes first in each gate.
std::vector<Pin> QuadNorPins() {
  // Positions match QuadGatePins, so this list fits the same drawing. The first gate has output 1
  // and inputs 2 and 3.
  return {
      {0, 25, 2, {"2", "5", "8", "11"}, IN},
      {0, 75, 2, {"3", "6", "9", "12"}, IN},
      {150, 50, 0, {"1", "4", "10", "13"}, OUT},
      {75, 100, 1, {"14"}, POWER, 0, "VCC", true},
      {75, 0, 3, {"7"}, POWER, 0, "GND", true},
  };
}

// x, y is the leftmost point of the circle, not its centre. Bubble(120, 50) spans 120 to 140
// across and 40 to 60 upwards, so a lead after it has to start at x 140.
Graphic Bubble(int x, int y) {
  return {ELLIPSE, {x, y - 10, x + 20, y + 10}};
}

Gate AndGate(bool inverted) {
  Gate g{"A", 150, 100, {{POLYLINE, {25, 0, 25, 100, 75, 100, 100, 90, 115, 70, 120, 50, 115, 30,
                                     100, 10, 75, 0, 25, 0}},
                         {LINE, {0, 25, 25, 25}}, {LINE, {0, 75, 25, 75}}}, QuadGatePins(0)};
  // Both branches end at 150, 50, where the output pin sits. The bubble takes 20 of the 30 units
  // between the body's tip and the pin, leaving a lead of 10.
  if (inverted) {
    g.graphics.push_back(Bubble(120, 50));
    g.graphics.push_back({LINE, {140, 50, 150, 50}});
  } else {
    g.graphics.push_back({LINE, {120, 50, 150, 50}});
  }
  return g;
}

// The input leads run to x 40 because the curved back passes through 40, 25 and 40, 75. The
// exclusive form repeats that curve 10 units to the left.
Gate OrGate(bool inverted, bool exclusive) {
  Gate g{"A", 150, 100, {{POLYLINE, {25, 0, 40, 25, 45, 50, 40, 75, 25, 100}},
                         {POLYLINE, {25, 100, 75, 95, 105, 75, 120, 50, 105, 25, 75, 5, 25, 0}},
                         {LINE, {0, 25, 40, 25}}, {LINE, {0, 75, 40, 75}}}, QuadGatePins(0)};
  if (exclusive) g.graphics.push_back({POLYLINE, {15, 0, 30, 25, 35, 50, 30, 75, 15, 100}});
  if (inverted) {
    g.graphics.push_back(Bubble(120, 50));
    g.graphics.push_back({LINE, {140, 50, 150, 50}});
  } else {
    g.graphics.push_back({LINE, {120, 50, 150, 50}});
  }
  return g;
}

// One input and six numbers per signal pin, so the symbol has to be listed with 6 parts per
// package. The triangle ends at 105, the bubble at 125 and the lead at the pin at 150.
Gate Inverter() {
  return {"A", 150, 100,
          {{POLYGON, {25, 10, 25, 90, 105, 50}}, Bubble(105, 50), {LINE, {0, 50, 25, 50}},
           {LINE, {125, 50, 150, 50}}},
          {{0, 50, 2, {"1", "3", "5", "9", "11", "13"}, IN},
           {150, 50, 0, {"2", "4", "6", "8", "10", "12"}, OUT},
           {75, 100, 1, {"14"}, POWER, 0, "VCC", true},
           {75, 0, 3, {"7"}, POWER, 0, "GND", true}}};
}

// Puts pin 1 at the left and pin 2 at the right, both at half the height. To stay on the 25 grid
// the height must be a multiple of 50 and the length a multiple of 25; a height of 60 would put
// the pins at y 30.
Gate TwoPin(std::vector<Graphic> body, int length, int height) {
  return {"A", length, height, std::move(body),
          {{0, height / 2, 2, {"1"}}, {length, height / 2, 0, {"2"}}}};
}

Gate Mosfet(bool nChannel) {
  Gate g{"A", 100, 150,
         {{LINE, {0, 75, 40, 75}}, {LINE, {40, 40, 40, 110}}, {LINE, {55, 40, 55, 110}},
          {LINE, {55, 50, 100, 50}}, {LINE, {100, 50, 100, 150}}, {LINE, {55, 100, 100, 100}},
          {LINE, {100, 100, 100, 0}}},
         {{0, 75, 2, {"1"}, IN}, {100, 150, 1, {"2"}}, {100, 0, 3, {"3"}}}};
  // The arrow on the source: into the channel for N, out of it for P.
  if (nChannel)
    g.graphics.push_back({POLYGON, {55, 100, 75, 90, 75, 110}, true});
  else
    g.graphics.push_back({POLYGON, {100, 100, 80, 90, 80, 110}, true});
  return g;
}

// Takes at most 10 pins, the length of the number table below. Numbering runs from the top down:
// with 2 pins the body is 75 high, pin 1 lies at y 50 and pin 2 at y 25.
Gate Connector(int pins) {
  Gate g{"A", 50, 25 * (pins + 1), {{RECT, {0, 0, 50, 25 * (pins + 1)}}}, {}};
  for (int i = 0; i < pins; ++i) {
    static const char* kNumbers[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    g.pins.push_back({0, 25 * (pins - i), 2, {kNumbers[i]}});
  }
  return g;
}

Gate Transistor(bool npn) {
  Gate g{"A", 100, 150,
         {{ELLIPSE, {15, 25, 115, 125}}, {LINE, {50, 45, 50, 105}}, {LINE, {0, 75, 50, 75}},
          {LINE, {50, 60, 100, 25}}, {LINE, {50, 90, 100, 125}}},
         {{0, 75, 2, {"2"}, IN}, {100, 150, 1, {"3"}}, {100, 0, 3, {"1"}}}};
  // The arrow on the emitter: out of the base for NPN, into it for PNP.
  if (npn)
    g.graphics.push_back({POLYGON, {100, 25, 80, 30, 90, 45}, true});
  else
    g.graphics.push_back({POLYGON, {50, 60, 70, 55, 60, 40}, true});
  return g;
}

// The plus sign is drawn at y 100 and the minus sign at y 50, so the pin rows must keep the
// non-inverting input at y 100 in both variants.
Gate OpAmp(bool dual) {
  if (!dual)
    return {"A", 150, 150,
            {{POLYGON, {25, 0, 25, 150, 125, 75}}, {LINE, {0, 50, 25, 50}},
             {LINE, {0, 100, 25, 100}}, {LINE, {125, 75, 150, 75}}, {LINE, {35, 100, 55, 100}},
             {LINE, {45, 90, 45, 110}}, {LINE, {35, 50, 55, 50}}},
            {{0, 100, 2, {"3"}, IN},
             {0, 50, 2, {"2"}, IN},
             {150, 75, 0, {"6"}, OUT},
             {75, 150, 1, {"7"}, POWER, 0, "VCC", true},
             {75, 0, 3, {"4"}, POWER, 0, "VEE", true}}};
  // Same drawing with two numbers per signal pin: part one uses 3, 2 and 1, part two uses 5, 6 and
  // 7. Supply pins 8 and 4 are shared.
  return {"A", 150, 150,
          {{POLYGON, {25, 0, 25, 150, 125, 75}}, {LINE, {0, 50, 25, 50}}, {LINE, {0, 100, 25, 100}},
           {LINE, {125, 75, 150, 75}}, {LINE, {35, 100, 55, 100}}, {LINE, {45, 90, 45, 110}},
           {LINE, {35, 50, 55, 50}}},
          {{0, 100, 2, {"3", "5"}, IN},
           {0, 50, 2, {"2", "6"}, IN},
           {150, 75, 0, {"1", "7"}, OUT},
           {75, 150, 1, {"8"}, POWER, 0, "VCC", true},
           {75, 0, 3, {"4"}, POWER, 0, "VEE", true}}};
}

// One string serves as both the shape's name and the net of its pin, so the two cannot drift
// apart.
Gate PowerGate(const char* net) {
  return {net, 50, 50, {{LINE, {25, 0, 25, 25}}, {LINE, {0, 25, 50, 25}}},
          {{25, 0, 3, {"1"}, POWER, 0, net}}, ""};
}

std::vector<Symbol> Discrete() {
  std::vector<Symbol> s;
  s.push_back({"RES", "R", "RES400", 1,
               {TwoPin({{RECT, {25, 15, 125, 35}}, {LINE, {0, 25, 25, 25}},
                        {LINE, {125, 25, 150, 25}}},
                       150, 50)},
               true, "1K"});
  s.push_back({"CAP", "C", "CAP200", 1,
               {TwoPin({{LINE, {65, 0, 65, 50}}, {LINE, {85, 0, 85, 50}}, {LINE, {0, 25, 65, 25}},
                        {LINE, {85, 25, 150, 25}}},
                       150, 50)},
               true, "100N"});
  // Pin 1 is on the triangle's side, the anode, and pin 2 on the bar's side, the cathode. LED and
  // ZENER keep the same order.
  s.push_back({"DIODE", "D", "DO35", 1,
               {TwoPin({{POLYGON, {50, 0, 50, 50, 100, 25}}, {LINE, {100, 0, 100, 50}},
                        {LINE, {0, 25, 50, 25}}, {LINE, {100, 25, 150, 25}}},
                       150, 50)},
               true, "1N4148"});
  s.push_back({"LED", "D", "LED5MM", 1,
               {TwoPin({{POLYGON, {50, 0, 50, 50, 100, 25}}, {LINE, {100, 0, 100, 50}},
                        {LINE, {0, 25, 50, 25}}, {LINE, {100, 25, 150, 25}},
                        {LINE, {80, 55, 95, 70}}, {LINE, {95, 55, 110, 70}}},
                       150, 50)},
               true, "RED"});
  // Written out instead of using TwoPin, because the wiper is a third pin that leaves the body
  // upwards at 75, 75.
  s.push_back({"POT", "RV", "POT", 1,
               {{"A", 150, 75,
                 {{RECT, {25, 15, 125, 35}}, {LINE, {0, 25, 25, 25}}, {LINE, {125, 25, 150, 25}},
                  {LINE, {75, 75, 75, 35}}, {POLYGON, {75, 35, 65, 50, 85, 50}, true}},
                 {{0, 25, 2, {"1"}}, {150, 25, 0, {"3"}}, {75, 75, 1, {"2"}}}}},
               true, "10K"});
  s.push_back({"CAP_POL", "C", "CAP_ELKO", 1,
               {TwoPin({{LINE, {65, 0, 65, 50}}, {POLYLINE, {90, 0, 80, 25, 90, 50}},
                        {LINE, {0, 25, 65, 25}}, {LINE, {80, 25, 150, 25}},
                        {LINE, {40, 40, 55, 40}}, {LINE, {47, 33, 47, 47}}},
                       150, 50)},
               true, "10U"});
  s.push_back({"IND", "L", "IND", 1,
               {TwoPin({{LINE, {0, 25, 25, 25}},
                        {POLYLINE, {25, 25, 30, 40, 45, 45, 50, 25, 55, 40, 70, 45, 75, 25, 80, 40,
                                    95, 45, 100, 25, 105, 40, 120, 45, 125, 25}},
                        {LINE, {125, 25, 150, 25}}},
                       150, 50)},
               true, "10U"});
  s.push_back({"ZENER", "D", "DO35", 1,
               {TwoPin({{POLYGON, {50, 0, 50, 50, 100, 25}}, {POLYLINE, {90, 0, 100, 0, 100, 50, 110, 50}},
                        {LINE, {0, 25, 50, 25}}, {LINE, {100, 25, 150, 25}}},
                       150, 50)},
               true, "5V1"});
  s.push_back({"NPN", "Q", "TO92", 1, {Transistor(true)}, true, "BC547"});
  s.push_back({"NMOS", "Q", "TO92", 1, {Mosfet(true)}, true, "2N7000"});
  s.push_back({"PMOS", "Q", "TO92", 1, {Mosfet(false)}, true, "BS250"});
  s.push_back({"PNP", "Q", "TO92", 1, {Transistor(false)}, true, "BC557"});
  // The connectors leave out the last two fields, so they are in the netlist with the value "-".
  s.push_back({"CON2", "J", "CON2", 1, {Connector(2)}});
  s.push_back({"CON3", "J", "CON3", 1, {Connector(3)}});
  s.push_back({"CON4", "J", "CON4", 1, {Connector(4)}});
  s.push_back({"CON6", "J", "CON6", 1, {Connector(6)}});
  s.push_back({"CON8", "J", "CON8", 1, {Connector(8)}});
  s.push_back({"CON10", "J", "CON10", 1, {Connector(10)}});
  s.push_back({"7400", "U", "DIP14", 4, {AndGate(true)}, true, "74HC00"});
  Gate nor = OrGate(true, false);
  // OrGate fills in the common quad pinout; it has to be replaced before the gate is copied into
  // the symbol.
  nor.pins = QuadNorPins();
  s.push_back({"7402", "U", "DIP14", 4, {nor}, true, "74HC02"});
  s.push_back({"7408", "U", "DIP14", 4, {AndGate(false)}, true, "74HC08"});
  s.push_back({"7432", "U", "DIP14", 4, {OrGate(false, false)}, true, "74HC32"});
  s.push_back({"7486", "U", "DIP14", 4, {OrGate(false, true)}, true, "74HC86"});
  s.push_back({"7404", "U", "DIP14", 6, {Inverter()}, true, "74HC04"});
  s.push_back({"OPAMP", "U", "DIP8", 1, {OpAmp(false)}, true, "TL071"});
  s.push_back({"OPAMP_DUAL", "U", "DIP8", 2, {OpAmp(true)}, true, "LM358"});
  // Ground and power name the net their pin joins and are no parts.
  s.push_back({"GND", "#GND", "-", 1,
               {{"GND", 50, 50,
                 {{LINE, {25, 50, 25, 25}}, {LINE, {0, 25, 50, 25}}, {LINE, {10, 15, 40, 15}},
                  {LINE, {20, 5, 30, 5}}},
                 {{25, 50, 1, {"1"}, POWER, 0, "GND"}}}},
               false});
  // Four alternative drawings within one symbol, each joining its own net. Another supply voltage
  // is one more PowerGate in this list.
  s.push_back({"POWER", "#PWR", "-", 1,
               {PowerGate("VCC"), PowerGate("+5V"), PowerGate("+3.3V"), PowerGate("+12V")},
               false});
  return s;
}

// A bare rectangle of 200 by 300 without pins, kept out of the netlist.
std::vector<Symbol> SheetSymbols() {
  return {{"SHEETBLOCK", "S", "-", 1, {{"A", 200, 300, {{RECT, {0, 0, 200, 300}}}, {}}}, false}};
}

bool Write(const std::filesystem::path& file, const std::vector<Symbol>& symbols) {
  std::error_code ec;
  // Removes the result of an earlier run, so that the library is built anew and not added to. With
  // the error code overload a file that does not exist is no error and nothing is thrown.
  std::filesystem::remove(file, ec);
  if (!VlLibDll_AddLibrary(CString(file.c_str()))) {
    std::fprintf(stderr, "%s\n", VlLibDll_GetLastError().GetString());
    return false;
  }
  CObArray made;
  for (const Symbol& s : symbols) made.Add(MakeSymbol(s));
  const BOOL ok = VlLibDll_AddSymbol(CString(file.c_str()), made);
  // CObArray holds plain pointers and does not delete its elements, so the symbols are freed here,
  // whether or not the library accepted them.
  for (INT_PTR i = 0; i < made.GetSize(); ++i) delete made.GetAt(i);
  if (!ok) std::fprintf(stderr, "%s\n", VlLibDll_GetLastError().GetString());
  return ok != FALSE;
}

}  // namespace

// Exit code 2 means wrong usage, 1 a library that could not be written, and 0 success, so a build
// step can rely on it.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out(argv[1]);
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  // A failure here ends the run before the second library is begun.
  if (!Write(out / "Discrete.qslib", Discrete())) return 1;
  if (!Write(out / "SheetSymbol.qslib", SheetSymbols())) return 1;
  return 0;
}
