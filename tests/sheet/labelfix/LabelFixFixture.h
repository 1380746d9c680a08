// One root sheet on which the user draws, erases and undoes wires and
// buses the way the editing view does it: each edit, then the net passes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <tuple>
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

namespace labelfix_test {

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

class LabelFixTest : public ::testing::Test {
 protected:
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

  static void AddLabel(CSchemaAttributePart& object, const char* name) {
    CVlAttribute label;
    label.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
    label.SetText(name);
    object.AddAttribute(&label);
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
  void NetPass(BOOL ask = FALSE) {
    m_doc->MergeConnectionsIntoNets(nullptr);
    m_doc->UpdateNets(ask);
  }

  // The lines of one kind on the sheet, sorted, direction ignored.
  std::vector<Seg> Lines(BYTE type) const {
    std::vector<Seg> lines;
    for (int i = 0; i < m_sheet->GetObjectCount(); ++i) {
      CSchemaPart* object = m_sheet->GetObjectAt(i);
      if (!object || object->GetType() != type) continue;
      const auto* line = static_cast<const CWire*>(object);
      Seg seg{line->GetStart().x, line->GetStart().y, line->GetEnd().x, line->GetEnd().y};
      if (std::tie(seg.x1, seg.y1) < std::tie(seg.x0, seg.y0))
        seg = Seg{seg.x1, seg.y1, seg.x0, seg.y0};
      lines.push_back(seg);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  std::vector<Seg> Wires() const { return Lines(QS_TYPE_WIRE); }

  CConnection* PointAt(int x, int y, int n = 0) const { return m_sheet->FindConnection(x, y, n); }
  CNet* NetAt(int x, int y) const {
    CConnection* point = PointAt(x, y);
    return point ? point->GetNet() : nullptr;
  }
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

  HeadlessShell m_shell;
  std::unique_ptr<CHeadlessNetNameChoice> m_names;
  std::unique_ptr<CPardoDoc> m_doc;
  CSheet* m_sheet = nullptr;  // the document owns it

 private:
  ShellServices* m_previousShell = nullptr;
  CNetNameChoice* m_previousChoice = nullptr;
};

}  // namespace labelfix_test
