#include <gtest/gtest.h>

#include <vector>

#include "PlaceFixture.h"
#include "platform/qsgen/StatusBar.h"

namespace place_test {
namespace {

class LayoutTest : public PlaceFixture {};

// The 200 x 100 shape laid out on a frame 300 wide: two parts to a row,
// rows 150 apart; the layout stops once a row reaches the frame's top.
TEST_F(LayoutTest, PlaceSymbolsLaysGatesOutInRowsAndLeavesWhatDidNotFit) {
  m_sheet->SetFrameRect(CVlRect(0, 0, 300, 200));
  const CVlRect frame = m_sheet->GetFrameRect();
  ASSERT_EQ(frame.MinX(), -150);
  ASSERT_EQ(frame.MinY(), -100);
  ASSERT_EQ(frame.MaxY(), 100);
  CObArray shapes;
  shapes.Add(nullptr);
  for (int i = 0; i < 4; ++i) shapes.Add(m_res);
  m_sheet->SetTransactionHandle(-2);

  m_sheet->PlaceSymbols(shapes, nullptr);

  const std::vector<CPoint> expected = {CPoint(-150, -100), CPoint(100, -100), CPoint(-150, 50)};
  std::vector<CPoint> placed;
  for (int i = 0; i < m_sheet->GetObjectCount(); ++i) {
    auto* part = dynamic_cast<CSymbolPart*>(m_sheet->GetObjectAt(i));
    ASSERT_NE(part, nullptr);
    placed.push_back(part->GetPartPosition());
    // Its pins have points of the sheet where they are.
    for (int k = 0; k < part->GetPartPinCount(); ++k) {
      ASSERT_NE(PinPoint(part, k), nullptr);
      EXPECT_EQ(PinPoint(part, k)->GetPosition(), PinAt(part, k));
      EXPECT_EQ(PinPoint(part, k)->GetSheet(), m_sheet);
    }
  }
  EXPECT_EQ(placed, expected);
  EXPECT_EQ(shapes[1], nullptr);
  EXPECT_EQ(shapes[2], nullptr);
  EXPECT_EQ(shapes[3], nullptr);
  EXPECT_EQ(shapes[4], m_res);  // left for another sheet
  EXPECT_FALSE(m_sheet->GetSelectionStore()->IsLive());
  ExpectConsistent();
}

}  // namespace
}  // namespace place_test
