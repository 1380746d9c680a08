// The libraries that ship with the program, as the editor loads them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "model/LibraryConverter.h"
#include "model/Shape.h"
#include "model/ShapePin.h"
#include "model/SubShape.h"
#include "model/VlAttribute.h"
#include "platform/vllib/VlLibDll.h"

namespace {

// Loads symbols from the shipped library files through the process's converter and checks the
// properties that wiring and netlists build on: pins on the grid, pin numbers, supply nets and the
// netlist flag. Shipped turns a file name into its full path, and each symbol is loaded into a
// fresh shape so nothing carries over from the one before. The later tests compare against tables,
// so a changed symbol needs its row changed too.
CString Shipped(const char* file) {
  return VlLibDll_GetShippedLibraryPath() + file;
}

TEST(ShippedLibrary, EverySymbolLoadsWithPinsOnTheGrid) {
  for (const char* file : {"Discrete.qslib", "SheetSymbol.qslib"}) {
    CLibElementArray elements;
    ASSERT_TRUE(VlLibDll_ListLibrary(Shipped(file), elements)) << VlLibDll_GetLastError().GetString();
    // Without this an empty library would pass, as the loop below would check nothing.
    EXPECT_GT(elements.GetCount(), 0);
    for (int i = 0; i < elements.GetCount(); ++i) {
      const CString name = elements.GetAt(i)->GetSymbolName();
      SCOPED_TRACE(name.GetString());
      CShape shape;
      // The listed name must be usable for loading and come back as the shape's name. A failed
      // load ends the whole test, and the trace tells which symbol it was.
      ASSERT_TRUE(LibraryConverter().LoadSymbol(Shipped(file), name, shape));
      EXPECT_EQ(shape.GetName(), name);
      for (int s = 0; s < shape.GetSubShapeCount(); ++s)
        for (int p = 0; p < shape.GetSubShape(s)->GetPinCount(); ++p) {
          const CShapePin& pin = *shape.GetSubShape(s)->GetPin(p);
          // The remainder works for negative coordinates as well: -50 % 25 is 0, while -30 % 25 is
          // -5 and fails.
          EXPECT_EQ(pin.GetX() % 25, 0);
          EXPECT_EQ(pin.GetY() % 25, 0);
        }
    }
  }
}

TEST(ShippedLibrary, HoldsTheEverydaySymbols) {
  CLibElementArray elements;
  ASSERT_TRUE(VlLibDll_ListLibrary(Shipped("Discrete.qslib"), elements));
  // Only the wanted names are looked up, so further symbols in the library do no harm.
  std::set<std::string> names;
  for (int i = 0; i < elements.GetCount(); ++i)
    names.insert(elements.GetAt(i)->GetSymbolName().GetString());
  for (const char* want :
       {"RES", "POT", "CAP", "CAP_POL", "IND", "DIODE", "ZENER", "LED", "NPN", "PNP", "NMOS", "PMOS",
        "OPAMP", "OPAMP_DUAL", "7400", "7402", "7404", "7408", "7432", "7486", "CON2", "CON3",
        "CON4", "CON6", "CON8", "CON10", "GND", "POWER"})
    EXPECT_TRUE(names.count(want)) << want;
}

// The supply pins of a package: hidden, one number in every gate, their
// net named by QS_NETNAME; every other pin number used once.
TEST(ShippedLibrary, LogicPackagesShareTheirSupplyPinsAmongTheGates) {
  struct Case {
    const char* symbol;
    int gates;
    std::map<std::string, std::string> supplies;  // net -> pin number
    std::set<std::string> signals;
  };
  // Pins 7 and 14 are left out because they are the supplies in the map below. The 12 that remain
  // make three per gate for four gates, or two per gate for the six of the 7404.
  const std::set<std::string> dip14 = {"1", "2", "3", "4", "5", "6", "8", "9", "10", "11", "12", "13"};
  const std::map<std::string, std::string> logic = {{"VCC", "14"}, {"GND", "7"}};
  const Case cases[] = {
      {"7400", 4, logic, dip14},
      {"7402", 4, logic, dip14},
      {"7408", 4, logic, dip14},
      {"7432", 4, logic, dip14},
      {"7486", 4, logic, dip14},
      {"7404", 6, logic, dip14},
      {"OPAMP_DUAL", 2, {{"VCC", "8"}, {"VEE", "4"}}, {"1", "2", "3", "5", "6", "7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    CShape shape;
    ASSERT_TRUE(LibraryConverter().LoadSymbol(Shipped("Discrete.qslib"), c.symbol, shape));
    EXPECT_EQ(shape.GetNameText().GetText(), "U");
    // The gates are slots of one sub-shape, so each pin carries one number per gate.
    ASSERT_EQ(shape.GetSubShapeCount(), 1);
    const CSubShape& gate = *shape.GetSubShape(0);
    EXPECT_EQ(gate.GetPartsPerPackage(), c.gates);
    // A multiset, because a set would hide a number used by two gates.
    std::multiset<std::string> signals;
    std::map<std::string, std::string> supplies;
    for (int p = 0; p < gate.GetPinCount(); ++p) {
      const CShapePin& pin = *gate.GetPin(p);
      // The net name is what sorts a pin into the supplies; a pin without one counts as a signal.
      if (const CVlAttribute* net = pin.FindAttribute("QS_NETNAME")) {
        EXPECT_TRUE(pin.HasStyle(PIN_STYLE_HIDDEN));
        const std::string number = pin.GetNumberText(0)->GetText().GetString();
        // Starts at 1, as the number of gate 0 is the one the others are compared with.
        for (int g = 1; g < c.gates; ++g)
          EXPECT_EQ(pin.GetNumberText(g)->GetText(), number.c_str());
        supplies[net->GetText().GetString()] = number;
      } else {
        for (int g = 0; g < c.gates; ++g) signals.insert(pin.GetNumberText(g)->GetText().GetString());
      }
    }
    EXPECT_EQ(supplies, c.supplies);
    EXPECT_EQ(std::set<std::string>(signals.begin(), signals.end()), c.signals);
    // Together with the line above this rules out repeats: twelve different numbers with one used
    // twice would count 13 against 12.
    EXPECT_EQ(signals.size(), c.signals.size());  // no number twice
  }
}

TEST(ShippedLibrary, GroundAndPowerNameTheirNetsAndStayOutOfTheNetlist) {
  struct Case {
    const char* symbol;
    int gate;
    const char* net;
  };
  // POWER has one sub-shape per supply net, chosen by index; each has a single pin and is named
  // after its net.
  for (const Case c : {Case{"GND", 0, "GND"}, Case{"POWER", 0, "VCC"}, Case{"POWER", 1, "+5V"},
                       Case{"POWER", 2, "+3.3V"}, Case{"POWER", 3, "+12V"}}) {
    SCOPED_TRACE(std::string(c.symbol) + " " + c.net);
    CShape shape;
    ASSERT_TRUE(LibraryConverter().LoadSymbol(Shipped("Discrete.qslib"), c.symbol, shape));
    EXPECT_FALSE(shape.GetShowInNetlist());
    // Guards the index used on the next line.
    ASSERT_GT(shape.GetSubShapeCount(), c.gate);
    const CSubShape& gate = *shape.GetSubShape(c.gate);
    EXPECT_EQ(gate.GetName(), c.net);
    ASSERT_EQ(gate.GetPinCount(), 1);
    ASSERT_NE(gate.GetPin(0)->FindAttribute("QS_NETNAME"), nullptr);
    EXPECT_EQ(gate.GetPin(0)->FindAttribute("QS_NETNAME")->GetText(), c.net);
  }
}

}  // namespace
