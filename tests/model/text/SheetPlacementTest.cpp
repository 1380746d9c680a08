#include <gtest/gtest.h>

#include "TextFixture.h"
#include "model/VlAttribute.h"
#include "sheet/Sheet.h"

namespace {

using SheetPlacementTest = TextFixture;

CVlAttribute* PlaceFree(CSheet& sheet, const char* keyword) {
  auto* attribute = new CVlAttribute;
  attribute->SetKeyword(keyword);
  attribute->SetText("V");
  sheet.SetTransactionHandle(-2);
  attribute->AddToSheet(&sheet, TRUE);  // the sheet's store owns it now
  return attribute;
}

// Free attributes take keywords of their own; undo and redo bring one back
// under the keyword it had.
TEST_F(SheetPlacementTest, FreeAttributesAreRenamedButNotOnReplay) {
  CSheet sheet;
  sheet.SetDocument(&m_doc);
  PlaceFree(sheet, "K");
  PlaceFree(sheet, "K-1");
  CVlAttribute* third = PlaceFree(sheet, "K");
  EXPECT_STREQ(third->GetKeyword(), "K-2");
  EXPECT_STREQ(PlaceFree(sheet, "L")->GetKeyword(), "L");
  ASSERT_EQ(sheet.GetObjectCount(), 4);

  sheet.SetTransactionHandle(-2);
  sheet.RemoveObject(third, nullptr);
  EXPECT_EQ(sheet.GetObjectCount(), 3);
  sheet.Undo(TRUE);
  ASSERT_EQ(sheet.GetObjectCount(), 4);
  EXPECT_TRUE(sheet.ContainsObject(third));
  EXPECT_STREQ(third->GetKeyword(), "K-2");
  // Undoing the placement itself and redoing it keeps the keyword too.
  sheet.Undo(TRUE);
  sheet.Redo();
  EXPECT_STREQ(third->GetKeyword(), "K-2");
}

}  // namespace
