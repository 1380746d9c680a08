// A design with one sheet of resistors and wires, and a move as the editing
// view makes it: the wires that join the moved part to the rest are lifted,
// the part moves, one route request is recorded per lifted wire (from the
// moved pin to the point that stayed) and the driver re-routes them, all in
// one user edit.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/VlRect.h"
#include "sheet/AutoWire.h"
#include "sheet/Bus.h"
#include "sheet/RouteGrid.h"
#include "tests/support/DesignFixture.h"

namespace autowire_test {

struct Seg {
  CPoint a, b;
};

inline std::ostream& operator<<(std::ostream& os, const Seg& s) {
  return os << "(" << s.a.x << "," << s.a.y << ")-(" << s.b.x << "," << s.b.y << ")";
}

// The editing view as the driver sees it: no window, pending areas kept
// until invalidated.
class FakeView : public CAutoWireView {
 public:
  ~FakeView() override { DropPending(); }
  BOOL IsShowRouting() const override { return m_showRouting; }
  BOOL IsStepRouting() const override { return FALSE; }
  void SetStepRouting(BOOL) override {}
  int GetRouteSkipCount() const override { return 0; }
  void SetRouteSkipCount(int) override {}
  void ShowRoutingGridNow() override { ++m_gridShown; }
  CWnd* GetRouteWindow() override { return nullptr; }
  CPtrArray* GetPendingRects() override { return &m_pending; }
  void InvalidatePendingRects() override {
    m_invalidated += static_cast<int>(m_pending.GetSize());
    DropPending();
  }

  BOOL m_showRouting = FALSE;
  int m_gridShown = 0;
  int m_invalidated = 0;

 private:
  void DropPending() {
    for (INT_PTR i = 0; i < m_pending.GetSize(); ++i)
      delete static_cast<CVlRect*>(m_pending.GetAt(i));
    m_pending.RemoveAll();
  }
  CPtrArray m_pending;
};

// Keeps the areas objects ask to repaint.
class RecordingShell : public HeadlessShell {
 public:
  void InvalidateObjectRect(CWnd*, const CRect& rect) override { m_repainted.push_back(rect); }
  std::vector<CRect> m_repainted;
};

class AutoWireTest : public design_test::DesignTest<RecordingShell> {
 protected:
  void SetUp() override {
    m_names = std::make_unique<CHeadlessNetNameChoice>();
    OpenDesign(m_names.get());
    m_sheet->SetFrameRect(CVlRect(0, 0, 5250, 3550));
    m_shape = AddResistorShape();
    ASSERT_NE(m_shape, nullptr);
    m_grid = std::make_unique<CRouteGrid>();
  }
  void TearDown() override {
    m_autoWire.ClearRequests();
    m_grid.reset();
    DesignTest::TearDown();
  }

  // --- Building the sheet, one user edit each ---

  CSymbolPart* Place(const char* refdes, int x, int y) { return PlaceShape(m_shape, refdes, x, y); }
  static CVlAttribute Label(const char* name) { return design_test::NetLabel(name); }
  // A wire segment drawn as the view draws it; the label sits at `labelAt`
  // when given, else at the segment's start.
  CWire* DrawWire(const CPoint& a, const CPoint& b, const char* label = nullptr,
                  const CPoint* labelAt = nullptr) {
    CWire wire;
    wire.SetLine(a.x, a.y, b.x, b.y);
    if (label) {
      CVlAttribute text = Label(label);
      const CPoint at = labelAt ? *labelAt : a;
      text.SetPosition(at.x, at.y);
      wire.AddAttribute(&text);
    }
    CWire* placed = nullptr;
    const std::optional<int> result = PlaceDrawnWire(wire, &placed);
    EXPECT_TRUE(result.has_value()) << "the net choice refused it";
    if (result) {
      EXPECT_EQ(*result, 1);
    }
    NetPass();
    return placed;
  }
  CWire* DrawBus(const CPoint& a, const CPoint& b) {
    CBus bus;
    bus.SetLine(a.x, a.y, b.x, b.y);
    m_sheet->SetTransactionHandle(-2);
    CWire* placed = nullptr;
    EXPECT_EQ(m_sheet->PlaceBus(&bus, &placed, FALSE), 1);
    NetPass();
    return placed;
  }

  // --- The view's move with re-routing ---

  // Lifts every line that ends on a pin of the part, moves the part by
  // (dx, dy) and runs the driver. As the view does, a request is recorded
  // for each lifted line before the line goes, holding the point that
  // stays (so that it is not pruned meanwhile); its from point is the
  // moved pin's point once the part has landed.
  void MoveAndReroute(CSymbolPart* part, int dx, int dy) {
    CNetNumberList* dirty = m_doc->GetDirtyNets();
    m_sheet->SetTransactionHandle(-2);
    std::vector<std::pair<CRouteRequest*, int>> fromPins;
    for (int pin = 0; pin < part->GetPartPinCount(); ++pin) {
      CConnection* at = part->GetPartPin(pin)->GetConnectionPoint();
      if (!at) continue;
      for (int i = at->GetObjectCount(); i-- > 0;) {
        auto* line = dynamic_cast<CWire*>(at->GetObject(i));
        if (!line) continue;
        const CPoint stayed =
            line->GetStart() == at->GetPosition() ? line->GetEnd() : line->GetStart();
        CRouteRequest* request = m_autoWire.AddRequest();
        request->SetTo(m_sheet->FindConnection(stayed.x, stayed.y, 0));
        request->m_bBus = line->IsBus() ? 1 : 0;
        if (CNet* net = at->GetNet()) {
          request->m_nNetNumber = net->GetNumber();
          request->m_strNetName = net->GetName();
        }
        for (int k = 0; k < line->GetAttributeCount(); ++k) {
          std::unique_ptr<CVlText> clone(dynamic_cast<CVlText*>(line->GetAttribute(k)->Clone()));
          if (clone->GetTextType() == QS_NETNAME) request->m_labelNames.Add(clone->GetText());
          request->AddObject(std::move(clone));
        }
        fromPins.emplace_back(request, pin);
        m_sheet->RemoveObject(line, dirty);
      }
    }
    CSchemaPart* undo = part->CreateUndoCopy();
    part->DetachConnectionsForRoute(&m_autoWire, dirty);
    part->Offset(dx, dy);
    part->RepairConnections(m_sheet);
    m_sheet->ChangeObject(undo, part);
    // The moved selection stays selected.
    part->SetState(CSchemaPart::stateSelected, nullptr, FALSE);
    m_doc->MergeConnectionsIntoNets(&m_autoWire);
    for (const auto& [request, pin] : fromPins)
      request->SetFrom(part->GetPartPin(pin)->GetConnectionPoint());
    Reroute();
    part->SetState(CSchemaPart::stateNone, nullptr, FALSE);
  }
  void Reroute() {
    m_autoWire.Init(m_sheet, &m_view, m_grid.get());
    m_autoWire.Run();
  }

  // --- Reading the sheet ---

  std::vector<CWire*> Lines(BYTE type) const { return LinesOfType(type); }
  std::vector<CWire*> Wires() const { return Lines(QS_TYPE_WIRE); }
  std::vector<CWire*> Buses() const { return Lines(QS_TYPE_BUS); }
  CConnection* PointAt(const CPoint& at) const { return m_sheet->FindConnection(at.x, at.y, 0); }
  // The blocked body of a placed resistor at (x, y): one pitch inside its
  // outline.
  static CRect Body(const CSymbolPart* part) {
    const CPoint pin = PinAt(part, 0);
    return CRect(pin.x + 25, pin.y - 25, pin.x + 175, pin.y + 25);
  }
  // Whether an axis-parallel segment runs through the inside of the body.
  static bool Crosses(const CWire* line, const CRect& body) {
    const CPoint a = line->GetStart(), b = line->GetEnd();
    const int x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const int y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    return x0 <= body.right && x1 >= body.left && y0 <= body.bottom && y1 >= body.top;
  }
  static CString NetLabelOf(const CWire* line) { return LabelOf(line); }

  // Every line's points hold it and lie on it; every point of the sheet
  // lists only objects on the sheet (or pins of parts on it); nets and
  // their points agree; no number twice.
  void ExpectConsistentSheet() const {
    for (int i = 0; i < m_sheet->GetObjectCount(); ++i) {
      auto* line = dynamic_cast<CWire*>(m_sheet->GetObjectAt(i));
      if (!line) continue;
      for (int k = 0; k < line->GetConnectionCount(); ++k) {
        CConnection* point = line->GetConnection(k);
        ASSERT_NE(point, nullptr);
        EXPECT_TRUE(point->HasObject(line));
        EXPECT_TRUE(line->GetLine().HitTest(point->GetX(), point->GetY(), FALSE));
      }
    }
    for (int i = 0; i < m_sheet->GetPointCount(); ++i) {
      CConnection* point = m_sheet->GetPoint(i);
      for (int k = 0; k < point->GetObjectCount(); ++k) {
        CSchemaPart* owner = point->GetObject(k)->GetOwnerPart();
        EXPECT_TRUE(owner && m_sheet->ContainsObject(owner))
            << "a point lists an object that left the sheet";
      }
    }
    ExpectUniqueNetNumbers("duplicate net number");
    ExpectNetsNameTheirPoints();
  }
  // No wire end touches nothing, but those the user left open.
  void ExpectNoDanglingWireEnds() const { ExpectNoDanglingWireEndsBut({}); }
  void ExpectNoDanglingWireEndsBut(const std::vector<CPoint>& open) const {
    for (CWire* line : Wires())
      for (const CPoint& end : {line->GetStart(), line->GetEnd()}) {
        if (std::find(open.begin(), open.end(), end) != open.end()) continue;
        CConnection* point = PointAt(end);
        ASSERT_NE(point, nullptr) << Seg{line->GetStart(), line->GetEnd()};
        EXPECT_GE(point->GetObjectCount(), 2)
            << "dangling end of " << Seg{line->GetStart(), line->GetEnd()};
      }
  }

  std::unique_ptr<CHeadlessNetNameChoice> m_names;
  CShape* m_shape = nullptr;
  std::unique_ptr<CRouteGrid> m_grid;
  FakeView m_view;
  CAutoWire m_autoWire;
};

}  // namespace autowire_test
