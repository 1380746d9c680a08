// A design with one sheet on which the user draws wire and bus segments the
// way the editing view places them: the net choice first, then the
// placement, each segment one edit, then the document's net passes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <tuple>
#include <utility>
#include <vector>

#include "app/HeadlessShell.h"
#include "app/TraceLog.h"
#include "document/PardoDoc.h"
#include "model/VlAttribute.h"
#include "sheet/Bus.h"
#include "sheet/Connection.h"
#include "sheet/NameChoice.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"

namespace placement_test {

struct Seg {
  int x0, y0, x1, y1;
  bool operator==(const Seg& o) const {
    return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
  }
  bool operator<(const Seg& o) const {
    return std::tie(x0, y0, x1, y1) < std::tie(o.x0, o.y0, o.x1, o.y1);
  }
};

inline std::ostream& operator<<(std::ostream& os, const Seg& s) {
  return os << "(" << s.x0 << "," << s.y0 << ")-(" << s.x1 << "," << s.y1 << ")";
}

inline void AddLabel(CSchemaAttributePart& object, const char* name) {
  CVlAttribute label;
  label.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
  label.SetText(name);
  object.AddAttribute(&label);
}

// Keeps the areas the sheet asks to repaint.
class RecordingShell : public HeadlessShell {
 public:
  void InvalidateObjectRect(CWnd*, const CRect& rect) override { repainted.push_back(rect); }
  std::vector<CRect> repainted;
};

class PlacementTest : public ::testing::Test {
 protected:
  // What a drawn segment came to: -1 the net choice refused it.
  static constexpr int kRefused = -1;

  void SetUp() override {
    m_previousShell = SetShellServices(&m_shell);
    m_names = std::make_unique<CHeadlessNetNameChoice>();
    m_previousChoice = SetNetNameChoice(m_names.get());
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
  int DrawBus(int x0, int y0, int x1, int y1) {
    CBus bus;
    bus.SetLine(x0, y0, x1, y1);
    m_sheet->SetTransactionHandle(-2);
    CWire* placed = nullptr;
    const int result = m_sheet->PlaceBus(&bus, &placed, FALSE);
    NetPass();
    return result;
  }
  void NetPass() {
    m_doc->MergeConnectionsIntoNets(nullptr);
    m_doc->UpdateNets(FALSE);
    // Nets take their names from the label index.
    m_doc->RebuildLabelIndex();
  }

  // The lines of one kind on the sheet, sorted.
  std::vector<Seg> Lines(BYTE type) const {
    std::vector<Seg> lines;
    for (int i = 0; i < m_sheet->GetObjectCount(); ++i) {
      CSchemaPart* object = m_sheet->GetObjectAt(i);
      if (!object || object->GetType() != type) continue;
      const auto* line = static_cast<const CWire*>(object);
      Seg seg{line->GetStart().x, line->GetStart().y, line->GetEnd().x, line->GetEnd().y};
      // Direction does not matter here.
      if (std::tie(seg.x1, seg.y1) < std::tie(seg.x0, seg.y0))
        seg = Seg{seg.x1, seg.y1, seg.x0, seg.y0};
      lines.push_back(seg);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  std::vector<Seg> Wires() const { return Lines(QS_TYPE_WIRE); }
  std::vector<Seg> Buses() const { return Lines(QS_TYPE_BUS); }
  CWire* WireAt(int index) const {
    int seen = 0;
    for (int i = 0; i < m_sheet->GetObjectCount(); ++i) {
      CSchemaPart* object = m_sheet->GetObjectAt(i);
      if (object && object->GetType() == QS_TYPE_WIRE && seen++ == index)
        return static_cast<CWire*>(object);
    }
    return nullptr;
  }

  CConnection* PointAt(int x, int y, int n = 0) const { return m_sheet->FindConnection(x, y, n); }
  CNet* NetAt(int x, int y) const {
    CConnection* point = PointAt(x, y);
    return point ? point->GetNet() : nullptr;
  }

  RecordingShell m_shell;
  std::unique_ptr<CHeadlessNetNameChoice> m_names;
  std::unique_ptr<CPardoDoc> m_doc;
  CSheet* m_sheet = nullptr;  // the document owns it

 private:
  ShellServices* m_previousShell = nullptr;
  CNetNameChoice* m_previousChoice = nullptr;
};

}  // namespace placement_test
