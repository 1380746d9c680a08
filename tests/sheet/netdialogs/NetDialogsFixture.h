// A design with one sheet on which the user draws wires and places parts the
// way the editing view does it: the net choice first, then the placement,
// each edit followed by the document's net passes. Boxes and name choices
// are answered from preset answers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "model/ShapePin.h"
#include "model/SymbolPin.h"
#include "tests/support/DesignFixture.h"

namespace netdialogs_test {

using design_test::AddLabel;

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

class DesignTest : public design_test::DesignTest<> {
 protected:
  void SetUp() override { OpenDesign(&m_names); }

  // A two-pin part whose pins have the given electrical types, placed at
  // (x, y); its pins sit at (x, y + 50) and (x + 200, y + 50).
  CSymbolPart* PlacePart(const char* refdes, int x, int y, BYTE type0, BYTE type1) {
    auto shape = design_test::ResistorShape(refdes);
    shape->GetSubShape(0)->GetPin(0)->SetPinType(type0);
    shape->GetSubShape(0)->GetPin(1)->SetPinType(type1);
    CShape* owned = m_doc->AddShapeCopy(*shape, refdes);
    EXPECT_NE(owned, nullptr);
    std::unique_ptr<CSymbol> symbol = NewSymbol(owned);
    CSymbolPart* part = symbol->GetPart(0);
    for (int i = 0; i < part->GetPartPinCount(); ++i)
      if (CSymbolPin* pin = part->GetPartPin(i)->GetSymbolPin())
        pin->SetPinType(i == 0 ? type0 : type1);
    return PlaceSymbol(std::move(symbol), refdes, x, y);
  }

  std::vector<CWire*> Wires() const { return LinesOfType(QS_TYPE_WIRE); }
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

  CHeadlessNetNameChoice m_names;
};

}  // namespace netdialogs_test
