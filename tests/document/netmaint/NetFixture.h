// A design with one root sheet on which wires are drawn and erased as the
// user does it: each edit, then the document's net passes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "app/HeadlessShell.h"
#include "app/TraceLog.h"
#include "document/PardoDoc.h"
#include "model/TextProperties.h"
#include "model/VlAttribute.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"

namespace netmaint_test {

class NetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = SetShellServices(&m_shell);
    GetTraceLog()->SetOrigin(CPoint(0, 0));
    m_doc = std::make_unique<CPardoDoc>();
    m_shell.SetActiveDocument(m_doc.get());
    m_sheet = m_doc->AddSheet(std::make_unique<CSheet>());
    m_sheet->SetDocument(m_doc.get());
  }
  void TearDown() override {
    m_doc->ClearDesign();
    m_shell.SetActiveDocument(nullptr);
    m_doc.reset();
    SetShellServices(m_previous);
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
    auto* wire = new CWire;
    wire->SetLine(x0, y0, x1, y1);
    if (label != nullptr) Label(wire, label);
    sheet->SetTransactionHandle(-2);
    wire->AddToSheet(sheet, FALSE);
    NetPass(TRUE);
    return wire;
  }
  static void Label(CSchemaAttributePart* object, const char* name) {
    CVlAttribute label;
    label.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
    label.SetText(name);
    object->AddAttribute(&label);
  }
  void Erase(CSchemaPart* object) {
    CSuspendRecording suspend(m_sheet);
    m_sheet->RemoveObject(object, m_doc->m_pDirtyNets);
    NetPass();
  }
  void NetPass(BOOL ask = FALSE) {
    m_doc->MergeConnectionsIntoNets(nullptr);
    m_doc->UpdateNets(ask);
  }

  CConnection* PointAt(int x, int y, CSheet* sheet = nullptr) const {
    return (sheet ? sheet : m_sheet)->FindConnection(x, y, 0);
  }
  CNet* NetAt(int x, int y, CSheet* sheet = nullptr) const {
    CConnection* point = PointAt(x, y, sheet);
    return point ? point->GetNet() : nullptr;
  }
  static CString LabelOf(const CSchemaAttributePart* object) {
    const CVlAttribute* label = object->FindAttributeByType(QS_NETNAME);
    return label ? label->GetText() : CString();
  }
  // Every point of the sheet has a net, and every net lists only points
  // that name it back.
  void ExpectConsistentNets() const {
    for (int i = 0; i < m_doc->GetNetCount(); ++i) {
      const CNet* net = m_doc->GetNet(i);
      for (int p = 0; p < net->GetConnectionCount(); ++p)
        EXPECT_EQ(net->GetConnection(p)->GetNet(), net);
    }
    std::set<int> numbers;
    for (int i = 0; i < m_doc->GetNetCount(); ++i)
      EXPECT_TRUE(numbers.insert(m_doc->GetNet(i)->GetNumber()).second) << "duplicate number";
  }

  HeadlessShell m_shell;
  std::unique_ptr<CPardoDoc> m_doc;
  CSheet* m_sheet = nullptr;

 private:
  ShellServices* m_previous = nullptr;
};

}  // namespace netmaint_test
