// A design with one root sheet on which wires are drawn and erased as the
// user does it: each edit, then the document's net passes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "model/TextProperties.h"
#include "tests/support/DesignFixture.h"

namespace netmaint_test {

// The net passes here leave the label index as the edits left it, and no
// net name choice is installed: the sheet asks the headless default.
class NetFixture : public design_test::DesignTest<> {
 protected:
  void SetUp() override {
    OpenDesign(nullptr, {.sheetName = nullptr, .realTimeCheck = true, .labelIndexPass = false});
  }

  // Labels of one name join across a root sheet; on two sub-sheets of it
  // they do not.
  CSheet* SubSheet() {
    CSheet* sub = m_doc->AddSheet(std::make_unique<CSheet>());
    sub->SetParentSheet(m_sheet);
    return sub;
  }

  CWire* Wire(int x0, int y0, int x1, int y1, const char* label = nullptr) {
    return WireOn(m_sheet, x0, y0, x1, y1, label);
  }
  // One user edit, with the questions an interactive edit may ask.
  CWire* WireOn(CSheet* sheet, int x0, int y0, int x1, int y1, const char* label = nullptr) {
    return AddWire(sheet, x0, y0, x1, y1, label, TRUE);
  }
  static void Label(CSchemaAttributePart* object, const char* name) {
    design_test::AddLabel(*object, name);
  }
  void Erase(CSchemaPart* object) {
    CSuspendRecording suspend(m_sheet);
    m_sheet->RemoveObject(object, m_doc->m_pDirtyNets);
    NetPass();
  }
  // Every point of the sheet has a net, and every net lists only points
  // that name it back.
  void ExpectConsistentNets() const {
    ExpectNetsNameTheirPoints();
    ExpectUniqueNetNumbers();
  }
};

}  // namespace netmaint_test
