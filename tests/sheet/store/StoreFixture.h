// Designs built as the user builds them (parts placed on a sheet, wires
// drawn between their pins, a sub-sheet whose block stands on the sheet),
// a clipboard held in memory, and helpers that read what a paste left in a
// store's floating selection.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/services/HeadlessShell.h"
#include "app/settings/TraceLog.h"
#include "document/PardoDoc.h"
#include "model/Shape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/VlAttribute.h"
#include "model/VlText.h"
#include "platform/ui/Clipboard.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"
#include "sheet/StoreObject.h"
#include "sheet/Wire.h"
#include "tests/support/SymbolFixture.h"

namespace store_test {

using symbol_test::GateSpec;
using symbol_test::MakeShape;
using symbol_test::PinSpec;

// One design: the document and its root sheet.
struct Design {
  std::unique_ptr<CPardoDoc> doc;
  CSheet* root = nullptr;
};

// What the user selected on the root sheet.
struct Selection {
  CObArray objects;
  CObArray texts;
};

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousShell = SetShellServices(&m_shell);
    m_previousClipboard = SetClipboardService(&m_clipboard);
    GetTraceLog()->SetOrigin(CPoint(0, 0));
  }
  void TearDown() override {
    // Stores first: a floating selection refers to its document.
    m_stores.clear();
    for (Design& design : m_designs) {
      design.doc->ClearDesign();
      design.doc.reset();
    }
    m_designs.clear();
    m_shell.SetActiveDocument(nullptr);
    SetClipboardService(m_previousClipboard);
    SetShellServices(m_previousShell);
  }

  // A new design with a sheet shape of one port "IN" and a resistor shape.
  Design& NewDesign() {
    m_designs.emplace_back();
    Design& design = m_designs.back();
    design.doc = std::make_unique<CPardoDoc>();
    CPardoDoc* doc = design.doc.get();
    m_shell.SetActiveDocument(doc);
    auto port = MakeShape({GateSpec{1, {PinSpec{{"IN"}, 0, 50}}}}, CPardoDoc::kSheetShapeName);
    port->GetNameText().SetText("S?");
    if (CShape* present = doc->FindShape(CPardoDoc::kSheetShapeName))
      present->CopyFrom(*port);
    else
      EXPECT_NE(doc->AddShapeCopy(*port, CPardoDoc::kSheetShapeName), nullptr);
    doc->StartNewDesign();
    design.root = doc->GetSheet(0);
    design.root->SetName("ROOT", FALSE);
    return design;
  }
  static std::unique_ptr<CShape> Resistor(const char* name = "RES", int pins = 2) {
    std::vector<PinSpec> list;
    const char* numbers[] = {"1", "2", "3"};
    for (int i = 0; i < pins; ++i) list.push_back(PinSpec{{numbers[i]}, i * 200, 50});
    auto shape = MakeShape({GateSpec{1, list}}, name);
    shape->GetNameText().SetText("R?");
    return shape;
  }
  static CShape* Register(Design& design, const CShape& shape) {
    CShape* held = design.doc->FindShape(shape.GetName());
    return held != nullptr ? held : design.doc->AddShapeCopy(shape, shape.GetName());
  }

  static void NetPass(Design& design) {
    design.doc->MergeConnectionsIntoNets(nullptr);
    design.doc->UpdateNets(FALSE);
    design.doc->RebuildLabelIndex();
  }

  // A part of a new symbol (or gate `slot` of `symbol`) placed on the sheet.
  CSymbolPart* Place(Design& design, CSheet* sheet, CShape* shape, const char* refdes, int x, int y,
                     CSymbol* symbol = nullptr, int slot = 0) {
    m_shell.SetActiveDocument(design.doc.get());
    if (symbol == nullptr) {
      auto made = std::make_unique<CSymbol>(shape, design.doc.get());
      CVlText text;
      text.CopyFrom(made->GetRefText());
      text.SetText(refdes);
      made->SetRefdes(text, nullptr, FALSE);
      symbol = made.get();
      EXPECT_TRUE(design.doc->AddSymbol(made, refdes));
    }
    CSymbolPart* part = symbol->GetPart(slot);
    symbol->SetPart(slot, part);
    part->Offset(x, y);
    sheet->SetTransactionHandle(-2);
    part->AddToSheet(sheet, FALSE);
    NetPass(design);
    return part;
  }
  CWire* Wire(Design& design, CSheet* sheet, CPoint from, CPoint to, const char* label = nullptr) {
    m_shell.SetActiveDocument(design.doc.get());
    auto* wire = new CWire;
    wire->SetLine(from.x, from.y, to.x, to.y);
    if (label != nullptr) Label(*wire, label);
    sheet->SetTransactionHandle(-2);
    wire->AddToSheet(sheet, FALSE);
    NetPass(design);
    return wire;
  }
  static void Label(CSchemaAttributePart& object, const char* name) {
    CVlAttribute label;
    label.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
    label.SetText(name);
    object.AddAttribute(&label);
  }
  static CPoint Pin(const CSymbolPart* part, int i) {
    CPoint at;
    part->GetPinPosition(i, at);
    return at;
  }
  // A sub-sheet named `name` holding one resistor, its block on the sheet.
  CSymbolPart* PlaceSubSheet(Design& design, const char* name, int x, CSheet** out = nullptr) {
    m_shell.SetActiveDocument(design.doc.get());
    CSheet* sub = design.doc->AddSheet(std::make_unique<CSheet>());
    sub->BuildSheetSymbol();
    sub->SetName(name, FALSE);
    CSymbolPart* block = sub->GetSheetSymbolPart();
    EXPECT_NE(block, nullptr);
    block->Offset(x, 0);
    design.root->SetTransactionHandle(-2);
    block->AddToSheet(design.root, FALSE);
    sub->SetParentSheet(design.root);
    NetPass(design);
    CShape* res = Register(design, *Resistor());
    Place(design, sub, res, "R9", 0, 0);
    if (out != nullptr) *out = sub;
    return block;
  }

  // Two resistors joined by a labelled wire, a free text and a sub-sheet,
  // all selected.
  void BuildSubCircuit(Design& design, Selection& selection) {
    CShape* res = Register(design, *Resistor());
    CSymbolPart* r1 = Place(design, design.root, res, "R1", 0, 0);
    CSymbolPart* r2 = Place(design, design.root, res, "R2", 1000, 0);
    CWire* wire = Wire(design, design.root, Pin(r1, 1), Pin(r2, 0), "DATA");
    wire->SetEndsOnly(TRUE);
    CSymbolPart* block = PlaceSubSheet(design, "SUB", 3000);
    auto* note = new CVlText;
    note->SetText("NOTE");
    design.root->SetTransactionHandle(-2);
    design.root->AddObject(note);
    selection.objects.Add(r1);
    selection.objects.Add(r2);
    selection.objects.Add(wire);
    selection.objects.Add(block);
    selection.texts.Add(note);
  }

  CStoreObject& NewStore() {
    m_stores.push_back(std::make_unique<CStoreObject>());
    return *m_stores.back();
  }

  // The floating selection by type code.
  template <class T>
  static std::vector<T*> Floating(const CStoreObject& store, BYTE type) {
    std::vector<T*> found;
    const CObArray& floating = store.GetFloatingSelection();
    for (INT_PTR i = 0; i < floating.GetSize(); ++i) {
      auto* object = static_cast<CSchemaPart*>(floating.GetAt(i));
      if (object->GetType() == type) found.push_back(static_cast<T*>(object));
    }
    return found;
  }
  // The floating parts of ordinary symbols, and the floating sheet blocks.
  static std::vector<CSymbolPart*> FloatingParts(const CStoreObject& store, bool sheets) {
    std::vector<CSymbolPart*> found;
    for (CSymbolPart* part : Floating<CSymbolPart>(store, QS_TYPE_SYMBOLPART))
      if ((dynamic_cast<CSheet*>(part->GetOwner()) != nullptr) == sheets) found.push_back(part);
    return found;
  }
  static std::set<std::string> Refdeses(const CPardoDoc& doc) {
    std::set<std::string> names;
    for (POSITION pos = doc.GetSymbolStart(); pos != nullptr;)
      if (CSymbol* symbol = doc.GetNextSymbol(pos)) names.insert(symbol->GetRefdes().GetString());
    return names;
  }
  static int ShapeCount(const CPardoDoc& doc) {
    return static_cast<int>(doc.GetShapeMap().GetCount());
  }

  HeadlessShell m_shell;
  CMemoryClipboard m_clipboard;
  std::deque<Design> m_designs;  // references stay valid
  std::vector<std::unique_ptr<CStoreObject>> m_stores;

 private:
  CShellServices* m_previousShell = nullptr;
  CClipboardService* m_previousClipboard = nullptr;
};

}  // namespace store_test
