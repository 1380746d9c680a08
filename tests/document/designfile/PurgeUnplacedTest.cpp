// The clean-up after a read: a part no sheet holds leaves its symbol, and a
// symbol left without parts leaves the design. A part on any sheet of the
// design, not only the first, stays.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "tests/support/DesignFixture.h"

namespace {

class PurgeUnplacedTest : public design_test::DesignTest<> {
 protected:
  void SetUp() override { OpenDesign(nullptr); }

  // A symbol of the resistor joining the design as refdes, its first part
  // placed on sheet (or nowhere).
  CSymbolPart* AddPart(const char* refdes, CSheet* sheet) {
    CShape* shape = m_doc->FindShape("RES");
    if (shape == nullptr) shape = AddResistorShape();
    std::unique_ptr<CSymbol> symbol = NewSymbol(shape);
    CSymbolPart* part = symbol->GetPart(0);
    EXPECT_TRUE(m_doc->AddSymbol(symbol, refdes));
    if (sheet != nullptr) {
      sheet->SetTransactionHandle(-2);
      part->AddToSheet(sheet, FALSE);
    }
    return part;
  }
};

TEST_F(PurgeUnplacedTest, OnlyPartsNoSheetHoldsLeave) {
  CSheet* second = m_doc->AddSheet(std::make_unique<CSheet>());
  second->SetName("SECOND", FALSE);
  CSheet* sub = m_doc->AddSheet(std::make_unique<CSheet>());
  sub->SetParentSheet(second);
  struct Case {
    const char* refdes;
    CSheet* sheet;        // where the part is placed, or nowhere
    bool stays;
  };
  const Case cases[] = {
      {"R1", m_sheet, true},   // the first sheet
      {"R2", second, true},    // another root sheet
      {"R3", sub, true},       // a sub-sheet
      {"R4", nullptr, false},  // never placed
  };
  for (const Case& c : cases) AddPart(c.refdes, c.sheet);
  // Many sheets: the answer must not depend on how many there are.
  for (int i = 0; i < 20; ++i)
    m_doc->AddSheet(std::make_unique<CSheet>())
        ->SetName(CString(("MORE" + std::to_string(i)).c_str()), FALSE);
  m_doc->PurgeUnplacedSymbols();
  for (const Case& c : cases) {
    CSymbol* symbol = m_doc->FindSymbol(c.refdes);
    EXPECT_EQ(symbol != nullptr, c.stays) << c.refdes;
    if (symbol != nullptr) EXPECT_EQ(symbol->GetPart(0)->GetOwner(), symbol) << c.refdes;
  }
}

}  // namespace
