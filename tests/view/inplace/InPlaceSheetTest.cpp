// The in-place editor on texts whose change reaches further than the
// text: a sheet block's name renames the sub-sheet, and a value change the
// real-time rule check refuses is put back.
#include <memory>

#include "model/DocVariant.h"
#include "model/Symbol.h"
#include "model/SymbolPartVariant.h"
#include "model/SymbolVariant.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPin.h"
#include "model/VlAttribute.h"
#include "platform/gdi/ClientDC.h"
#include "sheet/Sheet.h"
#include "tests/support/SymbolFixture.h"
#include "resources/Resource.h"
#include "tests/view/editing/ViewFixture.h"
#include "view/InPlaceTextEdit.h"

namespace view_test {
namespace {

using symbol_test::GateSpec;
using symbol_test::PinSpec;

class InPlaceSheetTest : public ViewTest {
 protected:
  static void Show(CVlText& text, int x, int y) {
    text.SetDisplayMode(1);
    text.SetPosition(x, y);
  }

  CInPlaceTextEdit& Open(CVlText* text) {
    CClientDC dc(m_view);
    m_view->OnPrepareDC(&dc);
    const CPoint at = Dev(text->GetTextExtent(&dc, TRUE).GetRect().CenterPoint());
    vltest::MouseMove(m_view, at);
    vltest::PumpUntilIdle();
    for (int i = 0; i < 2 && !m_view->GetInPlaceEdit().IsOpen(); ++i) {
      vltest::Click(m_view, at);
      vltest::PumpUntilIdle();
    }
    return m_view->GetInPlaceEdit();
  }

  void Retype(CInPlaceTextEdit& edit, const char* text) {
    edit.SetSel(0, -1);
    vltest::Type(&edit, text);
    vltest::Key(&edit, VK_RETURN);
    vltest::PumpUntilIdle();
  }
};

TEST_F(InPlaceSheetTest, ABlocksNameRenamesItsSubSheet) {
  auto shape = symbol_test::MakeShape({GateSpec{1, {PinSpec{{"IN"}, 0, 50}}}}, "QS_SHEETSHAPE");
  m_doc->AddShapeCopy(*shape, "QS_SHEETSHAPE");
  CSheet* sub = m_doc->AddSheet(std::make_unique<CSheet>());
  sub->BuildSheetSymbol();
  sub->SetName("SUB", FALSE);
  CSymbolPart* block = sub->GetSheetSymbolPart();
  ASSERT_NE(block, nullptr);
  m_sheet->SetTransactionHandle(-2);
  block->AddToSheet(m_sheet, FALSE);
  sub->SetParentSheet(m_sheet);
  NetPass();
  CVlAttribute* name = block->FindAttributeByType(QS_SHEETNAME);
  ASSERT_NE(name, nullptr);
  Show(*name, 0, 150);
  OpenView(521, CPoint(-150, 350));
  const int renames = m_shell.m_hierarchyCalls;
  CInPlaceTextEdit& edit = Open(name);
  ASSERT_TRUE(edit.IsOpen());
  EXPECT_EQ(edit.GetWindowText(), "SUB");
  Retype(edit, "amp");
  EXPECT_FALSE(edit.IsOpen());
  EXPECT_EQ(sub->GetName(), "AMP");
  EXPECT_EQ(name->GetText(), "AMP");
  EXPECT_GT(m_shell.m_hierarchyCalls, renames) << "the hierarchy shows the new name";
}

// Two outputs on one net break the pin rules: with the real-time check on,
// a new value on one of the parts is refused after the net update and the
// old value comes back, the pins still on one net.
TEST_F(InPlaceSheetTest, AValueTheRealTimeCheckRefusesIsPutBack) {
  CShape* shape = AddResistorShape();
  CSymbolPart* r1 = PlaceShape(shape, "R1", 0, 0);
  CSymbolPart* r2 = PlaceShape(shape, "R2", 400, 0);
  AddWire(m_sheet, PinAt(r1, 1).x, PinAt(r1, 1).y, PinAt(r2, 0).x, PinAt(r2, 0).y);
  r1->GetPartPin(1)->GetSymbolPin()->SetPinType(1);
  r2->GetPartPin(0)->GetSymbolPin()->SetPinType(1);
  CVlAttribute value;
  value.SetKeywordAndType(CVlAttribute::kValueKeyword, QS_VALUE);
  value.SetText("10k");
  auto* attribute = static_cast<CVlAttribute*>(r1->AddAttribute(&value));
  Show(*attribute, 50, 150);
  m_shell.Preferences().RealTimeCheck = 1;
  OpenView(521, CPoint(-150, 350));
  CNet* net = PinNet(r1, 1);
  ASSERT_NE(net, nullptr);
  ASSERT_EQ(net, PinNet(r2, 0));
  const int nets = m_doc->GetNetCount();
  CInPlaceTextEdit& edit = Open(attribute);
  ASSERT_TRUE(edit.IsOpen());
  Retype(edit, "22k");
  EXPECT_FALSE(edit.IsOpen());
  EXPECT_EQ(attribute->GetText(), "10k");
  ASSERT_NE(PinNet(r1, 1), nullptr);
  EXPECT_EQ(PinNet(r1, 1), PinNet(r2, 0));
  EXPECT_EQ(m_doc->GetNetCount(), nets);
  ExpectNetsNameTheirPoints();
}

// The undo step of a value edit refers to the design's own variants: after
// undoing it the part serves the very variant objects of the design, which
// the edit left alive.
TEST_F(InPlaceSheetTest, TheUndoStepOfAnEditKeepsTheDesignsOwnVariants) {
  auto variant = std::make_unique<CDocVariant>();
  variant->SetNumber(1);
  CDocVariant* own = m_doc->AddVariant(std::move(variant));
  ASSERT_NE(own, nullptr);
  CShape* shape = AddResistorShape();
  CSymbolPart* r1 = PlaceShape(shape, "R1", 0, 0);
  ASSERT_GT(r1->GetPartVariantCount(), 0);
  auto served = [&] {
    CSymbolVariant* v = r1->GetPartVariant(0)->GetVariant();
    return v != nullptr && v->HasDesignVariant(m_doc->FindVariantByIndex(1));
  };
  ASSERT_TRUE(served());
  CVlAttribute value;
  value.SetKeywordAndType(CVlAttribute::kValueKeyword, QS_VALUE);
  value.SetText("10k");
  auto* attribute = static_cast<CVlAttribute*>(r1->AddAttribute(&value));
  Show(*attribute, 50, 150);
  OpenView(521, CPoint(-150, 350));
  CInPlaceTextEdit& edit = Open(attribute);
  ASSERT_TRUE(edit.IsOpen());
  Retype(edit, "22k");
  EXPECT_EQ(attribute->GetText(), "22k");
  EXPECT_EQ(m_doc->FindVariantByIndex(1), own) << "the design's variant lives on";
  EXPECT_TRUE(served());
  Command(IDM_EDIT_UNDO);
  EXPECT_EQ(m_doc->FindVariantByIndex(1), own);
  EXPECT_TRUE(served()) << "the restored part serves the design's own variant";
}

}  // namespace
}  // namespace view_test
