// A design with one sheet on which wires and buses are drawn as the user
// places them: added to the sheet, then the document's net passes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/services/HeadlessShell.h"
#include "app/settings/TraceLog.h"
#include "document/PardoDoc.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "sheet/Bus.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"

namespace wire_test {

template <class Line>
Line* MakeLine(int x0, int y0, int x1, int y1) {
  auto* line = new Line;
  line->SetLine(x0, y0, x1, y1);
  return line;
}

inline std::vector<BYTE> StoreObjects(const std::vector<const CObject*>& objects) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    for (const CObject* object : objects) ar.WriteObject(object);
    ar.Close();
  }
  return file.Data();
}

inline std::vector<CObject*> LoadObjects(const std::vector<BYTE>& bytes, size_t count) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  std::vector<CObject*> objects;
  for (size_t i = 0; i < count; ++i) objects.push_back(ar.ReadObject(nullptr));
  return objects;
}

class WireTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = SetShellServices(&m_shell);
    GetTraceLog()->SetOrigin(CPoint(0, 0));
    m_doc = std::make_unique<CPardoDoc>();
    m_shell.SetActiveDocument(m_doc.get());
    m_sheet = std::make_unique<CSheet>();
    m_sheet->SetDocument(m_doc.get());
  }
  void TearDown() override {
    m_sheet.reset();
    m_shell.SetActiveDocument(nullptr);
    m_doc.reset();
    SetShellServices(m_previous);
  }

  // One user edit: the line enters the sheet, then the net passes run.
  template <class Line>
  Line* Draw(int x0, int y0, int x1, int y1) {
    Line* line = MakeLine<Line>(x0, y0, x1, y1);
    m_sheet->SetTransactionHandle(-2);
    line->AddToSheet(m_sheet.get(), FALSE);
    NetPass();
    return line;
  }
  CWire* Wire(int x0, int y0, int x1, int y1) { return Draw<CWire>(x0, y0, x1, y1); }
  CBus* Bus(int x0, int y0, int x1, int y1) { return Draw<CBus>(x0, y0, x1, y1); }

  void NetPass() {
    m_doc->MergeConnectionsIntoNets(nullptr);
    m_doc->UpdateNets(FALSE);
  }
  // Takes the line off the sheet with nothing recorded: it is deleted.
  void Erase(CSchemaPart* line) {
    CSuspendRecording suspend(m_sheet.get());
    m_sheet->RemoveObject(line, m_doc->m_pDirtyNets);
    NetPass();
  }

  CConnection* PointAt(int x, int y, int n = 0) const { return m_sheet->FindConnection(x, y, n); }
  CNet* NetAt(int x, int y) const {
    CConnection* point = PointAt(x, y);
    return point ? point->GetNet() : nullptr;
  }

  HeadlessShell m_shell;
  std::unique_ptr<CPardoDoc> m_doc;
  std::unique_ptr<CSheet> m_sheet;

 private:
  CShellServices* m_previous = nullptr;
};

}  // namespace wire_test
