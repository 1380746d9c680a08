// A design with one sheet on which the user draws wire and bus segments the
// way the editing view places them: the net choice first, then the
// placement, each segment one edit, then the document's net passes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sheet/Bus.h"
#include "tests/support/DesignFixture.h"

namespace placement_test {

using design_test::AddLabel;
using design_test::Seg;

// Keeps the areas the sheet asks to repaint.
class RecordingShell : public HeadlessShell {
 public:
  void InvalidateObjectRect(CWnd*, const CRect& rect) override { repainted.push_back(rect); }
  std::vector<CRect> repainted;
};

class PlacementTest : public design_test::DesignTest<RecordingShell> {
 protected:
  void SetUp() override {
    m_names = std::make_unique<CHeadlessNetNameChoice>();
    OpenDesign(m_names.get());
  }

  int DrawBus(int x0, int y0, int x1, int y1) {
    CBus bus;
    bus.SetLine(x0, y0, x1, y1);
    m_sheet->SetTransactionHandle(-2);
    CWire* placed = nullptr;
    const int result = m_sheet->PlaceBus(&bus, &placed, FALSE);
    NetPass();
    return result;
  }

  // The lines of one kind on the sheet, sorted.
  std::vector<Seg> Wires() const { return SegsOfType(QS_TYPE_WIRE); }
  std::vector<Seg> Buses() const { return SegsOfType(QS_TYPE_BUS); }
  CWire* WireAt(int index) const {
    const std::vector<CWire*> wires = LinesOfType(QS_TYPE_WIRE);
    return index >= 0 && index < static_cast<int>(wires.size()) ? wires[index] : nullptr;
  }

  CConnection* PointAt(int x, int y, int n = 0) const { return m_sheet->FindConnection(x, y, n); }

  std::unique_ptr<CHeadlessNetNameChoice> m_names;
};

}  // namespace placement_test
