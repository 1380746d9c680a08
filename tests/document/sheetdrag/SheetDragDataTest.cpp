// The drag data of a hierarchy sheet: no address travels; the reader finds
// the sheet among the designs alive in this run, by design identity and
// the sheet's symbol id.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/services/HeadlessShell.h"
#include "document/PardoDoc.h"
#include "document/SheetDragData.h"
#include "sheet/Sheet.h"
#include "sheet/StoreObject.h"

namespace {

class SheetDragDataTest : public ::testing::Test {
 protected:
  void SetUp() override { m_previous = SetShellServices(&m_shell); }
  void TearDown() override {
    for (auto& d : m_docs)
      if (d) d->ClearDesign();
    m_docs.clear();
    SetShellServices(m_previous);
  }
  CSheet* NewDesignWithSheets(int count) {
    m_docs.push_back(std::make_unique<CPardoDoc>());
    CPardoDoc* doc = m_docs.back().get();
    CSheet* first = nullptr;
    for (int i = 0; i < count; ++i) {
      auto sheet = std::make_unique<CSheet>();
      sheet->SetDocument(doc);
      CSheet* added = doc->AddSheet(std::move(sheet));
      if (first == nullptr) first = added;
    }
    return first;
  }

  HeadlessShell m_shell;
  CShellServices* m_previous = nullptr;
  std::vector<std::unique_ptr<CPardoDoc>> m_docs;
};

TEST_F(SheetDragDataTest, NineBytesNameTheSheetByDesignAndSymbolId) {
  CSheet* a = NewDesignWithSheets(2);
  CSheet* b = NewDesignWithSheets(1);
  CSheet* second = m_docs[0]->GetSheet(1);
  for (CSheet* sheet : {a, second, b}) {
    const std::vector<BYTE> bytes = EncodeSheetDrag(sheet);
    ASSERT_EQ(bytes.size(), kSheetDragSize);
    EXPECT_EQ(bytes[0], 1);
    const DWORD identity = CStoreObject::GetDocumentIdentity(sheet->GetDocument());
    EXPECT_EQ(bytes[1] | bytes[2] << 8 | bytes[3] << 16 | static_cast<DWORD>(bytes[4]) << 24, identity);
    EXPECT_EQ(static_cast<int>(bytes[5] | bytes[6] << 8 | bytes[7] << 16 | static_cast<DWORD>(bytes[8]) << 24),
              sheet->GetSymbolId());
    EXPECT_EQ(DecodeSheetDrag(bytes), sheet);
  }
  // Longer blocks read their first nine bytes, as the reader always did.
  std::vector<BYTE> longer = EncodeSheetDrag(b);
  longer.resize(32, 0xEE);
  EXPECT_EQ(DecodeSheetDrag(longer), b);
}

TEST_F(SheetDragDataTest, AClosedDesignOrAForeignBlockNamesNothing) {
  CSheet* a = NewDesignWithSheets(1);
  const std::vector<BYTE> bytes = EncodeSheetDrag(a);
  EXPECT_EQ(DecodeSheetDrag(bytes.data(), 8), nullptr);
  EXPECT_EQ(DecodeSheetDrag(nullptr, 9), nullptr);
  std::vector<BYTE> forged = bytes;
  forged[4] ^= 0x40;  // another run's identity
  EXPECT_EQ(DecodeSheetDrag(forged), nullptr);
  m_docs[0]->ClearDesign();
  m_docs[0].reset();
  EXPECT_EQ(DecodeSheetDrag(bytes), nullptr);
  // A sheet without design has no drag data.
  CSheet loose;
  EXPECT_TRUE(EncodeSheetDrag(&loose).empty());
}

}  // namespace
