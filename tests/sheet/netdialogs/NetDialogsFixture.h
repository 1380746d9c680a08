// A design with one sheet on which the user draws wires and places parts the
// way the editing view does it: the net choice first, then the placement,
// each edit followed by the document's net passes. Boxes and name choices
// are answered from preset answers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/HeadlessShell.h"
#include "app/TraceLog.h"
#include "document/PardoDoc.h"
#include "model/Shape.h"
#include "model/ShapePin.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPin.h"
#include "model/VlAttribute.h"
#include "sheet/Connection.h"
#include "sheet/NameChoice.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"
#include "tests/model/symbol/SymbolFixture.h"

namespace netdialogs_test {

inline void AddLabel(CSchemaAttributePart& object, const char* name) {
  CVlAttribute label;
  label.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
  label.SetText(name);
  object.AddAttribute(&label);
}

// The label texts of an object, in order.
inline std::vector<CString> LabelsOf(const CSchemaAttributePart* object) {
  std::vector<CString> labels;
  for (int i = 0; i < object->GetAttributeCount(); ++i) {
    const CVlText* text = object->GetAttribute(i);
    if (text && text->GetType() == QS_TYPE_ATTRIBUTE && text->GetTextType() == QS_NETNAME)
      labels.push_back(text->GetText());
  }
  return labels;
}

class DesignTest : public ::testing::Test {
 protected:
  static constexpr int kRefused = -1;

  void SetUp() override {
    m_previousShell = SetShellServices(&m_shell);
    m_previousChoice = SetNetNameChoice(&m_names);
    m_shell.Preferences().RealTimeCheck = 0;
    GetTraceLog()->SetOrigin(CPoint(0, 0));
    m_doc = std::make_unique<CPardoDoc>();
    m_shell.SetActiveDocument(m_doc.get());
    auto sheet = std::make_unique<CSheet>();
    sheet->SetName("S", FALSE);
    sheet->SetDocument(m_doc.get());
    m_sheet = m_doc->AddSheet(std::move(sheet));
  }
  void TearDown() override {
    m_sheet = nullptr;
    m_doc->ClearDesign();
    m_shell.SetActiveDocument(nullptr);
    m_doc.reset();
    SetNetNameChoice(m_previousChoice);
    SetShellServices(m_previousShell);
  }

  // One user edit of a wire segment, optionally carrying a net label.
  int DrawWire(int x0, int y0, int x1, int y1, const char* label = nullptr) {
    CWire wire;
    wire.SetLine(x0, y0, x1, y1);
    if (label) AddLabel(wire, label);
    m_sheet->SetTransactionHandle(-2);
    CNet* net = m_sheet->GetNetForNewWire(&wire, nullptr);
    if (!net) return kRefused;
    CWire* placed = nullptr;
    const int result = m_sheet->PlaceWire(&wire, net, &placed, FALSE);
    NetPass();
    return result;
  }
  void NetPass() {
    m_doc->MergeConnectionsIntoNets(nullptr);
    m_doc->UpdateNets(FALSE);
    m_doc->RebuildLabelIndex();
  }

  // A two-pin part whose pins have the given electrical types, placed at
  // (x, y); its pins sit at (x, y + 50) and (x + 200, y + 50).
  CSymbolPart* PlacePart(const char* refdes, int x, int y, BYTE type0, BYTE type1) {
    using symbol_test::GateSpec;
    using symbol_test::PinSpec;
    auto shape = symbol_test::MakeShape(
        {GateSpec{1, {PinSpec{{"1"}, 0, 50, PIN_FACES_MINUS_X}, PinSpec{{"2"}, 200, 50}}}}, refdes);
    shape->GetSubShape(0)->GetPin(0)->SetPinType(type0);
    shape->GetSubShape(0)->GetPin(1)->SetPinType(type1);
    CShape* owned = m_doc->AddShapeCopy(*shape, refdes);
    EXPECT_NE(owned, nullptr);
    auto symbol = std::make_unique<CSymbol>(owned, m_doc.get());
    CSymbolPart* part = symbol->GetPart(0);
    symbol->SetPart(0, part);
    for (int i = 0; i < part->GetPartPinCount(); ++i)
      if (CSymbolPin* pin = part->GetPartPin(i)->GetSymbolPin())
        pin->SetPinType(i == 0 ? type0 : type1);
    EXPECT_TRUE(m_doc->AddSymbol(symbol, refdes));
    part->Offset(x, y);
    m_sheet->SetTransactionHandle(-2);
    part->AddToSheet(m_sheet, FALSE);
    NetPass();
    return part;
  }

  std::vector<CWire*> Wires() const {
    std::vector<CWire*> wires;
    for (int i = 0; i < m_sheet->GetObjectCount(); ++i) {
      CSchemaPart* object = m_sheet->GetObjectAt(i);
      if (object && object->GetType() == QS_TYPE_WIRE) wires.push_back(static_cast<CWire*>(object));
    }
    return wires;
  }
  CConnection* PointAt(int x, int y) const { return m_sheet->FindConnection(x, y, 0); }
  CNet* NetAt(int x, int y) const {
    CConnection* point = PointAt(x, y);
    return point ? point->GetNet() : nullptr;
  }
  // The texts the label index lists by name, sorted, each as often as it
  // has entries.
  std::vector<CString> IndexedLabels() const {
    std::vector<CString> texts;
    const CMapStringToOb& byText = m_doc->GetLabelIndex().ByText();
    POSITION position = byText.GetStartPosition();
    while (position) {
      CString text;
      CObject* entries = nullptr;
      byText.GetNextAssoc(position, text, entries);
      for (INT_PTR i = 0; i < static_cast<CObArray*>(entries)->GetSize(); ++i)
        texts.push_back(text);
    }
    std::sort(texts.begin(), texts.end());
    return texts;
  }

  HeadlessShell m_shell;
  CHeadlessNetNameChoice m_names;
  std::unique_ptr<CPardoDoc> m_doc;
  CSheet* m_sheet = nullptr;  // the document owns it

 private:
  ShellServices* m_previousShell = nullptr;
  CNetNameChoice* m_previousChoice = nullptr;
};

}  // namespace netdialogs_test
