// The net dialogs and the rule-check results in their windows, offscreen,
// over a design with one sheet: parts with typed pins, wires with labels.
// The dialogs are answered as they open, through the window layer's test
// driver; the shell's boxes are answered from its queue.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/Shape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPin.h"
#include "platform/qsgen/ui/GridListWnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/TestDriver.h"
#include "sheet/RuleCheckErrorsDlg.h"
#include "sheet/SelectNetNameDlg.h"
#include "tests/support/NetFixture.h"
#include "tests/support/SymbolFixture.h"

namespace windows_test {

enum : BYTE { In = 0, Out = 1, OpenCollector = 2, Tristate = 5 };

class WindowsTest : public netmaint_test::NetFixture {
 protected:
  void SetUp() override {
    vltest::EnsureApplication();
    InstallRuleCheckErrorsWindow();
    OpenDesign(&m_choice, {.sheetName = "S", .realTimeCheck = false, .labelIndexPass = true});
    auto shape = symbol_test::MakeShape(
        {symbol_test::GateSpec{1,
                               {symbol_test::PinSpec{{"1"}, 0, 50, PIN_FACES_MINUS_X},
                                symbol_test::PinSpec{{"2"}, 200, 50}}}},
        "DRV");
    m_shape = m_doc->AddShapeCopy(*shape, "DRV");
    ASSERT_NE(m_shape, nullptr);
  }
  void TearDown() override {
    netmaint_test::NetFixture::TearDown();
    InstallRuleCheckErrorsWindow(FALSE);
    vltest::PumpUntilIdle();
  }

  // A two-pin part placed as the user places it, its pins of the given
  // electrical types.
  CSymbolPart* Place(const char* refdes, int x, int y, BYTE type1, BYTE type2) {
    auto symbol = std::make_unique<CSymbol>(m_shape, m_doc.get());
    CSymbolPart* part = symbol->GetPart(0);
    symbol->SetPart(0, part);
    CVlText refText(symbol->GetRefText());
    refText.SetText(refdes);
    symbol->SetRefdes(refText, nullptr, FALSE);
    EXPECT_TRUE(m_doc->AddSymbol(symbol, refdes));
    part->Offset(x, y);
    m_sheet->SetTransactionHandle(-2);
    part->AddToSheet(m_sheet, FALSE);
    NetPass();
    part->GetPartPin(0)->GetSymbolPin()->SetPinType(type1);
    part->GetPartPin(1)->GetSymbolPin()->SetPinType(type2);
    return part;
  }
  static CPoint PinAt(const CSymbolPart* part, int i) {
    CPoint at;
    EXPECT_NE(part->GetPinPosition(i, at), nullptr);
    return at;
  }
  void Connect(const CSymbolPart* a, int pa, const CSymbolPart* b, int pb) {
    const CPoint from = PinAt(a, pa);
    const CPoint to = PinAt(b, pb);
    Wire(from.x, from.y, to.x, to.y);
  }

  // The document's results window, when it has one.
  CRuleCheckErrorsDlg* ResultsWindow() {
    return dynamic_cast<CRuleCheckErrorsDlg*>(m_doc->GetRuleCheckRunner().GetWindow());
  }
  CGridListWnd* ResultsList() {
    CRuleCheckErrorsDlg* window = ResultsWindow();
    return window ? dynamic_cast<CGridListWnd*>(&window->GetList()) : nullptr;
  }
  // The rows as the list control shows them.
  std::vector<std::vector<std::string>> ShownRows() {
    std::vector<std::vector<std::string>> rows;
    CGridListWnd* list = ResultsList();
    CListCtrl* control = list ? list->GetListCtrl() : nullptr;
    if (!control) return rows;
    for (int r = 0; r < control->GetItemCount(); ++r)
      rows.push_back({std::string(control->GetItemText(r, 0)),
                      std::string(control->GetItemText(r, 1)),
                      std::string(control->GetItemText(r, 2))});
    return rows;
  }
  // A point inside a cell of the results list, by the columns' widths.
  static CPoint CellPoint(CGridListWnd& list, int row, int column) {
    CRect r;
    list.GetListCtrl()->GetItemRect(row, &r, 0);
    int x = r.left + 8;
    for (int c = 0; c < column; ++c) x += list.GetColumnWidth(c);
    return CPoint(x, r.CenterPoint().y);
  }

  // Where a picture of a window goes.
  static std::string PicturePath(const char* name) {
    const std::filesystem::path dir = std::filesystem::path(VL_TEST_OUT_DIR) / "sheet-windows";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
  }

  // --- Controls of a dialog ---
  static CListBox* ListBox(CDialog& dialog, UINT id) {
    return dynamic_cast<CListBox*>(dialog.GetDlgItem(id));
  }
  static std::vector<CString> Entries(CListBox* list) {
    std::vector<CString> entries;
    for (int i = 0; list && i < list->GetCount(); ++i) {
      CString text;
      list->GetText(i, text);
      entries.push_back(text);
    }
    return entries;
  }
  static CPoint EntryPoint(CListBox* list, int index) {
    CRect r;
    list->GetItemRect(index, &r);
    return r.CenterPoint();
  }
  static void ClickButton(CDialog& dialog, int id) {
    CWnd* button = dialog.GetDlgItem(id);
    ASSERT_NE(button, nullptr);
    CRect r;
    button->GetClientRect(&r);
    vltest::Click(button, r.CenterPoint());
  }
  static bool IsEnabled(CDialog& dialog, int id) {
    CWnd* item = dialog.GetDlgItem(id);
    return item && item->IsWindowEnabled();
  }
  static CString TextOf(CDialog& dialog, int id) {
    CWnd* item = dialog.GetDlgItem(id);
    return item ? item->GetWindowText() : CString();
  }
  std::vector<CString> BoxTexts() const {
    std::vector<CString> texts;
    for (const auto& box : m_shell.Boxes()) texts.push_back(box.text);
    return texts;
  }

  CWindowNetNameChoice m_choice;
  CShape* m_shape = nullptr;
};

}  // namespace windows_test
