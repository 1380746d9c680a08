// One root sheet on which the user draws, erases and undoes wires and
// buses the way the editing view does it: each edit, then the net passes.
#pragma once

#include <memory>
#include <vector>

#include "sheet/Bus.h"
#include "tests/support/DesignFixture.h"

namespace labelfix_test {

using design_test::AddLabel;
using design_test::Seg;

class LabelFixTest : public design_test::DesignTest<> {
 protected:
  void SetUp() override {
    m_names = std::make_unique<CHeadlessNetNameChoice>();
    // The tests read the label index as the edits leave it: no rebuild.
    OpenDesign(m_names.get(), {.sheetName = "S", .realTimeCheck = false, .labelIndexPass = false});
  }

  // One user edit of a segment; answers the line placed (or null).
  CWire* DrawWire(int x0, int y0, int x1, int y1, const char* label = nullptr) {
    CWire wire;
    wire.SetLine(x0, y0, x1, y1);
    if (label) AddLabel(wire, label);
    m_sheet->SetTransactionHandle(-2);
    CNet* net = m_sheet->GetNetForNewWire(&wire, nullptr);
    if (!net) return nullptr;
    CWire* placed = nullptr;
    m_sheet->PlaceWire(&wire, net, &placed, FALSE);
    NetPass(TRUE);
    return placed;
  }
  CWire* DrawBus(int x0, int y0, int x1, int y1, const char* label = nullptr) {
    CBus bus;
    bus.SetLine(x0, y0, x1, y1);
    if (label) AddLabel(bus, label);
    m_sheet->SetTransactionHandle(-2);
    CWire* placed = nullptr;
    m_sheet->PlaceBus(&bus, &placed, FALSE);
    NetPass(TRUE);
    return placed;
  }
  // The view's erase: recorded as one undo step, or with recording
  // suspended, when the sheet deletes the object at once.
  void Erase(CSchemaPart* object, bool recorded) {
    if (recorded) {
      m_sheet->SetTransactionHandle(-2);
      m_sheet->RemoveObject(object, m_doc->m_pDirtyNets);
    } else {
      CSuspendRecording suspend(m_sheet);
      m_sheet->RemoveObject(object, m_doc->m_pDirtyNets);
    }
  }
  std::vector<Seg> Wires() const { return SegsOfType(QS_TYPE_WIRE); }

  CConnection* PointAt(int x, int y, int n = 0) const { return m_sheet->FindConnection(x, y, n); }
  int EntriesNamed(const char* text) const {
    const CObArray* entries = m_doc->FindLabelInfosNamed(text);
    return entries ? static_cast<int>(entries->GetSize()) : 0;
  }
  // Every point a net lists is on the sheet and names the net back.
  void ExpectNetsOnlyHoldSheetPoints() const {
    for (int n = 0; n < m_doc->GetNetCount(); ++n) {
      const CNet* net = m_doc->GetNet(n);
      for (int p = 0; p < net->GetConnectionCount(); ++p) {
        const CConnection* point = net->GetConnection(p);
        EXPECT_EQ(point->GetNet(), net) << net->GetName().GetString();
        EXPECT_EQ(point->GetSheet(), m_sheet) << net->GetName().GetString();
      }
    }
  }

  std::unique_ptr<CHeadlessNetNameChoice> m_names;
};

}  // namespace labelfix_test
