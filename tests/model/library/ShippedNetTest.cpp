// A shipped ground symbol on a sheet: the net its pin joins takes the
// ground's name.
#include <gtest/gtest.h>

#include "model/LibraryConverter.h"
#include "platform/vllib/VlLibDll.h"
#include "tests/support/DesignFixture.h"

namespace {

class ShippedNetTest : public design_test::DesignTest<> {
 protected:
  void SetUp() override { OpenDesign(nullptr); }

  CShape* Load(const char* name) {
    CShape shape;
    EXPECT_TRUE(LibraryConverter().LoadSymbol(VlLibDll_GetShippedLibraryPath() + "Discrete.qslib",
                                              name, shape));
    return m_doc->AddShapeCopy(shape, name);
  }
};

TEST_F(ShippedNetTest, GroundWiredToAResistorNamesTheNetGnd) {
  CShape* resistor = Load("RES");
  CShape* ground = Load("GND");
  ASSERT_NE(resistor, nullptr);
  ASSERT_NE(ground, nullptr);
  CSymbolPart* r = PlaceShape(resistor, "R1", 1000, 1000);
  CSymbolPart* g = PlaceShape(ground, "#GND1", 500, 500);
  const CPoint from = PinAt(r, 0);
  const CPoint to = PinAt(g, 0);
  ASSERT_NE(DrawWire(from.x, from.y, from.x, to.y), kRefused);
  ASSERT_NE(DrawWire(from.x, to.y, to.x, to.y), kRefused);
  CNet* net = PinNet(r, 0);
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(PinNet(g, 0), net);
  EXPECT_EQ(net->GetName(), "GND");
  // The resistor's other pin is on a net of its own.
  EXPECT_NE(PinNet(r, 1), net);
}

}  // namespace
