/*
 * Pins the built-in color table and the sheet format list entry by entry, and checks that colors
 * pass through a profile under keys made from their descriptions. The table is filled with
 * defaults first, then loading overrides the entries that have a stored value. Position and id are
 * separate ways to reach a color: position 5 holds id 4.
 */
#include <gtest/gtest.h>

#include "FakeProfile.h"
#include "app/settings/ColorTable.h"
#include "app/settings/SheetSizeList.h"

namespace {

TEST(ColorTable, BuiltInEntriesByPositionAndId) {
  struct Entry {
    int id;
    const char* description;
    COLORREF color;
  };
  // COLORREF keeps red in the low byte, so 0x0000FF for Wire is red and 0xFF0000 for Bus is blue.
  const Entry expected[] = {
      {0, "Background", 0x000000},
      {5, "Wire", 0x0000FF},
      {6, "Bus", 0xFF0000},
      {7, "Highlight", 0x00FF00},
      {8, "Junction", 0x00FF00},
      {4, "Symbol outline box", 0xC0C0C0},
      {9, "Cross hair", 0xFF0000},
      {10, "Selection color", 0x00FFFF},
      {11, "Visible grid color", 0xFFFFFF},
  };
  CColorArray colors;
  VlFillDefaultColors(colors);
  ASSERT_EQ(colors.GetColorCount(), 9);
  for (int i = 0; i < 9; ++i) {
    const CColorInfo* entry = colors.GetColorByIndex(i);
    EXPECT_EQ(entry->GetColorID(), expected[i].id) << i;
    EXPECT_EQ(entry->GetDescription(), expected[i].description) << i;
    EXPECT_EQ(entry->GetColor(), expected[i].color) << i;
    // Compares pointers: both lookups must reach the same object, so a color set through one is
    // seen through the other.
    EXPECT_EQ(colors.GetColorByID(expected[i].id), entry) << i;
  }
  EXPECT_EQ(colors.GetColorByID(1), nullptr);
  // Filling again does not append a second table.
  VlFillDefaultColors(colors);
  EXPECT_EQ(colors.GetColorCount(), 9);
}

TEST(ColorTable, LoadsByDescriptionKeepingTheOthers) {
  FakeProfile profile;
  // Differs from Wire's built-in 0x0000FF, so a load that did nothing would fail.
  profile.Set("Color/Wire", 0x00FF00);
  CColorArray colors;
  VlFillDefaultColors(colors);
  VlLoadColors(colors, profile);
  EXPECT_EQ(colors.GetColorByID(VL_COLOR_WIRE)->GetColor(), 0x00FF00u);
  CColorArray builtIn;
  VlFillDefaultColors(builtIn);
  for (int i = 0; i < builtIn.GetColorCount(); ++i) {
    if (builtIn.GetColorByIndex(i)->GetColorID() == VL_COLOR_WIRE) continue;
    EXPECT_EQ(colors.GetColorByIndex(i)->GetColor(), builtIn.GetColorByIndex(i)->GetColor());
  }

  colors.GetColorByID(VL_COLOR_SELECTION)->SetColor(0x123456);
  FakeProfile saved;
  VlSaveColors(colors, saved);
  EXPECT_EQ(saved.Int("Color/Selection color"), 0x123456);
  EXPECT_EQ(saved.Int("Color/Wire"), 0x00FF00);
  // Saving writes all nine entries, changed or not.
  EXPECT_EQ(saved.Keys(true).size(), 9u);
  EXPECT_EQ(saved.Keys(true).front(), "Color/Background");
}

TEST(SheetSizeList, ElevenFormatsEndingWithUserDefined) {
  struct Size {
    const char* name;
    int width, height;
  };
  // Within each series a sheet's height equals the width of the next smaller one: A3 is 7668 by
  // 5246, and A4 is 5246 wide.
  const Size expected[] = {
      {"A4", 5246, 3534},   {"A3", 7668, 5246},  {"A2", 11092, 7668},    {"A1", 15834, 11092},
      {"A0", 22786, 15834}, {"A", 4100, 3650},   {"B", 7900, 4100},      {"C", 10400, 7900},
      {"D", 16400, 10400},  {"E", 21400, 16400}, {"User defined", 0, 0},
  };
  const CSheetSizeList sizes;
  ASSERT_EQ(sizes.GetCount(), 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(sizes.GetAt(i)->GetName(), expected[i].name);
    EXPECT_EQ(sizes.GetAt(i)->GetWidth(), expected[i].width);
    EXPECT_EQ(sizes.GetAt(i)->GetHeight(), expected[i].height);
    EXPECT_EQ(sizes.GetAt(i)->IsUserDefined(), i == 10);
  }
  // The index just past the end and a negative one both give null.
  EXPECT_EQ(sizes.GetAt(11), nullptr);
  EXPECT_EQ(sizes.GetAt(-1), nullptr);
}

}  // namespace
