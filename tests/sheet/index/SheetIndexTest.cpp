// The sheet's position index against the plain scans it stands in for.
//
// Random sheets get random edits (wires and buses added, erased, moved,
// undone and redone, points moved). After every edit each indexed query
// is compared with a scan of the whole sheet, and the same edit sequence
// run with the index bypassed must leave the same points, lines, nets and
// labels, in the same orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/services/HeadlessShell.h"
#include "app/settings/TraceLog.h"
#include "document/PardoDoc.h"
#include "model/SymbolPin.h"
#include "model/VlAttribute.h"
#include "sheet/Bus.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"
#include "sheet/SheetIndex.h"
#include "sheet/Wire.h"

namespace {

CWire* AsLine(CSchemaPart* object) {
  if (!object) return nullptr;
  const BYTE type = object->GetType();
  if (type != QS_TYPE_WIRE && type != QS_TYPE_BUS) return nullptr;
  return dynamic_cast<CWire*>(object);
}

// Restores the scans after a test that switched the index off.
struct BypassScope {
  explicit BypassScope(bool bypassed) { CSheetIndex::SetBypassed(bypassed); }
  ~BypassScope() { CSheetIndex::SetBypassed(false); }
};

class Design {
 public:
  Design() {
    m_previous = SetShellServices(&m_shell);
    GetTraceLog()->SetOrigin(CPoint(0, 0));
    m_doc = std::make_unique<CPardoDoc>();
    m_shell.SetActiveDocument(m_doc.get());
    m_sheet = m_doc->AddSheet(std::make_unique<CSheet>());
    m_sheet->SetDocument(m_doc.get());
  }
  ~Design() {
    m_doc->ClearDesign();
    m_shell.SetActiveDocument(nullptr);
    m_doc.reset();
    SetShellServices(m_previous);
  }
  Design(const Design&) = delete;
  Design& operator=(const Design&) = delete;

  CSheet& Sheet() { return *m_sheet; }
  CPardoDoc& Doc() { return *m_doc; }

  void NetPass() {
    m_doc->MergeConnectionsIntoNets(nullptr);
    m_doc->UpdateNets(TRUE);
  }

  // Builds the edit from the generator; the same seed gives the same edit
  // on any design in the same state.
  void RandomEdit(std::mt19937& rng) {
    const int kind = Pick(rng, 0, 99);
    const int lines = CountLines();
    if (kind < 55 || lines < 3) {
      AddLine(rng);
    } else if (kind < 65) {
      EraseLine(rng);
    } else if (kind < 75) {
      MoveLine(rng);
    } else if (kind < 85) {
      m_sheet->Undo(TRUE);
    } else if (kind < 91) {
      m_sheet->Redo();
    } else if (kind < 96 || m_sheet->GetPointCount() == 0) {
      m_doc->RebuildAllNets();
    } else {
      Twin(rng);
    }
  }

  // Every live wire and bus, its points, every sheet point and every net, in
  // their orders, with objects and points named by their places.
  std::string Dump() const {
    std::unordered_map<const void*, int> objects, points;
    for (int i = 0; i < m_sheet->GetObjectCount(); ++i) objects[m_sheet->GetObjectAt(i)] = i;
    for (int i = 0; i < m_sheet->GetPointCount(); ++i) points[m_sheet->GetPoint(i)] = i;
    const auto pointName = [&](const CConnection* point) {
      const auto it = points.find(point);
      return it == points.end() ? std::string("?") : std::to_string(it->second);
    };
    std::ostringstream out;
    for (int i = 0; i < m_sheet->GetObjectCount(); ++i) {
      CWire* line = AsLine(m_sheet->GetObjectAt(i));
      if (!line) continue;
      out << "L" << i << " t" << int(line->GetType()) << " (" << line->GetStart().x << ","
          << line->GetStart().y << ")-(" << line->GetEnd().x << "," << line->GetEnd().y << ") s"
          << line->GetState() << " [";
      for (int k = 0; k < line->GetConnectionCount(); ++k)
        out << pointName(line->GetConnection(k)) << " ";
      out << "] {";
      for (int a = 0; a < line->GetAttributeCount(); ++a)
        if (const CVlText* text = line->GetAttribute(a)) out << text->GetText().GetString() << " ";
      out << "}\n";
    }
    for (int i = 0; i < m_sheet->GetPointCount(); ++i) {
      const CConnection* point = m_sheet->GetPoint(i);
      out << "P" << i << " (" << point->GetX() << "," << point->GetY() << ") a" << point->IsActive()
          << " c" << int(point->Classify()) << " n"
          << (point->GetNet() ? point->GetNet()->GetNumber() : -1) << " [";
      for (int k = 0; k < point->GetObjectCount(); ++k) {
        const auto it = objects.find(point->GetObject(k));
        out << (it == objects.end() ? -1 : it->second) << " ";
      }
      out << "]\n";
    }
    for (int i = 0; i < m_doc->GetNetCount(); ++i) {
      const CNet* net = m_doc->GetNet(i);
      out << "N" << net->GetNumber() << " " << net->GetName().GetString() << " [";
      for (int k = 0; k < net->GetConnectionCount(); ++k)
        out << pointName(net->GetConnection(k)) << " ";
      out << "]\n";
    }
    return out.str();
  }

 private:
  static int Pick(std::mt19937& rng, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
  }
  // Coordinates on a 25 grid in a small field, so that ends meet, lines
  // cross and collinear lines touch; now and then far out or negative.
  static int Coordinate(std::mt19937& rng) {
    if (Pick(rng, 0, 40) == 0) return Pick(rng, -400, 400) * 25;
    return Pick(rng, -4, 16) * 25;
  }

  int CountLines() const {
    int count = 0;
    for (int i = 0; i < m_sheet->GetObjectCount(); ++i)
      if (AsLine(m_sheet->GetObjectAt(i))) ++count;
    return count;
  }
  CWire* NthLine(int n) const {
    for (int i = 0; i < m_sheet->GetObjectCount(); ++i)
      if (CWire* line = AsLine(m_sheet->GetObjectAt(i)))
        if (n-- == 0) return line;
    return nullptr;
  }

  void AddLine(std::mt19937& rng) {
    const bool bus = Pick(rng, 0, 5) == 0;
    std::unique_ptr<CWire> line = bus ? std::make_unique<CBus>() : std::make_unique<CWire>();
    const int x0 = Coordinate(rng), y0 = Coordinate(rng);
    int x1 = x0, y1 = y0;
    const int length = Pick(rng, 0, 8) * 25;
    switch (Pick(rng, 0, 5)) {
      case 0:
      case 1:
        x1 += Pick(rng, 0, 1) ? length : -length;
        break;
      case 2:
      case 3:
        y1 += Pick(rng, 0, 1) ? length : -length;
        break;
      case 4:  // 45 degrees, as a bus entry
        x1 += length;
        y1 += Pick(rng, 0, 1) ? length : -length;
        break;
      default:  // slanted, or across many cells
        x1 = Coordinate(rng);
        y1 = Coordinate(rng);
        break;
    }
    line->SetLine(x0, y0, x1, y1);
    if (!bus && Pick(rng, 0, 6) == 0) {
      static const char* const kNames[] = {"A", "B", "CLK", "A-1"};
      CVlAttribute label;
      label.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
      label.SetText(kNames[Pick(rng, 0, 3)]);
      line->AddAttribute(&label);
    }
    if (Pick(rng, 0, 3) == 0) {
      // A new line drawn by the user first takes in the lines it continues.
      if (bus)
        m_sheet->MergeCollinearNewBus(static_cast<CBus*>(line.get()), nullptr);
      else
        m_sheet->MergeCollinearNewWire(line.get(), nullptr);
    }
    m_sheet->SetTransactionHandle(-2);
    line.release()->AddToSheet(m_sheet, FALSE);
    NetPass();
  }

  void EraseLine(std::mt19937& rng) {
    CWire* line = NthLine(Pick(rng, 0, CountLines() - 1));
    m_sheet->SetTransactionHandle(-2);
    m_sheet->RemoveObject(line, m_doc->m_pDirtyNets);
    NetPass();
  }

  // More points where one stands, each on some of the lines through it and
  // perhaps in some net, merged back by the sheet's clean-up.
  void Twin(std::mt19937& rng) {
    const CConnection* existing = m_sheet->GetPoint(Pick(rng, 0, m_sheet->GetPointCount() - 1));
    const CPoint at = existing->GetPosition();
    std::vector<CWire*> through;
    for (int i = 0; i < m_sheet->GetObjectCount(); ++i)
      if (CWire* line = AsLine(m_sheet->GetObjectAt(i)))
        if (CSheet::IsPointOnLine(line->GetLine(), at, line->IsEndsOnly())) through.push_back(line);
    if (through.empty()) return;
    for (int twins = Pick(rng, 1, 3); twins > 0; --twins) {
      auto* twin = new CConnection;
      twin->SetPosition(at.x, at.y);
      m_sheet->AddConnection(twin);
      for (CWire* line : through)
        if (Pick(rng, 0, 1)) line->AddConnection(twin);
      if (twin->GetObjectCount() == 0) through.front()->AddConnection(twin);
      const CConnection* other = m_sheet->GetPoint(Pick(rng, 0, m_sheet->GetPointCount() - 1));
      if (other->GetNet() && Pick(rng, 0, 1)) other->GetNet()->AddConnection(twin, TRUE);
    }
    m_sheet->MergeDuplicateConnections();
    NetPass();
  }

  void MoveLine(std::mt19937& rng) {
    CWire* line = NthLine(Pick(rng, 0, CountLines() - 1));
    const CPoint by(Pick(rng, -3, 3) * 25, Pick(rng, -3, 3) * 25);
    m_sheet->SetTransactionHandle(-2);
    m_sheet->ChangeObject(line->CreateUndoCopy(), line);
    line->TransformObject(CPoint(0, 0), by, 0);
    line->RepairConnections(m_sheet);
    NetPass();
  }

  HeadlessShell m_shell;
  CShellServices* m_previous = nullptr;
  std::unique_ptr<CPardoDoc> m_doc;
  CSheet* m_sheet = nullptr;
};

// --- The queries against scans of the whole sheet ---

std::vector<CWire*> ScanLines(const CSheet& sheet) {
  std::vector<CWire*> lines;
  for (int i = 0; i < sheet.GetObjectCount(); ++i)
    if (CWire* line = AsLine(sheet.GetObjectAt(i))) lines.push_back(line);
  return lines;
}

// What a lookup at the position keeps of the candidates, in their order.
std::vector<CWire*> HitsAt(const std::vector<CWire*>& candidates, const CPoint& at) {
  std::vector<CWire*> hits;
  for (CWire* line : candidates)
    if (line->GetLine().HitTest(at.x, at.y, FALSE) ||
        CSheet::IsPointOnLine(line->GetLine(), at, line->IsEndsOnly()))
      hits.push_back(line);
  return hits;
}

std::vector<CConnection*> ScanPointsIn(const CSheet& sheet, int x0, int y0, int x1, int y1) {
  std::vector<CConnection*> points;
  for (int i = 0; i < sheet.GetPointCount(); ++i) {
    CConnection* point = sheet.GetPoint(i);
    if (x0 <= point->GetX() && point->GetX() <= x1 && y0 <= point->GetY() && point->GetY() <= y1)
      points.push_back(point);
  }
  return points;
}

// Positions worth asking about: every point, every line end and middle,
// the places right beside them and a few random ones.
std::vector<CPoint> Probes(const CSheet& sheet, std::mt19937& rng) {
  std::vector<CPoint> probes;
  for (int i = 0; i < sheet.GetPointCount(); ++i)
    probes.push_back(sheet.GetPoint(i)->GetPosition());
  for (CWire* line : ScanLines(sheet)) {
    const CPoint a = line->GetStart(), b = line->GetEnd();
    for (const CPoint& p : {a, b, CPoint((a.x + b.x) / 2, (a.y + b.y) / 2)})
      for (const CPoint& d :
           {CPoint(0, 0), CPoint(1, 1), CPoint(-2, 0), CPoint(0, 2), CPoint(3, -3)})
        probes.push_back(CPoint(p.x + d.x, p.y + d.y));
  }
  std::uniform_int_distribution<int> coordinate(-200, 500);
  for (int i = 0; i < 20; ++i) probes.push_back(CPoint(coordinate(rng), coordinate(rng)));
  return probes;
}

void ExpectQueriesMatchScans(CSheet& sheet, std::mt19937& rng, const std::string& where) {
  const std::vector<CWire*> all = ScanLines(sheet);
  std::vector<CWire*> candidates;
  for (const CPoint& at : Probes(sheet, rng)) {
    sheet.CollectLinesAt(at, candidates);
    ASSERT_EQ(HitsAt(candidates, at), HitsAt(all, at))
        << where << " lines at " << at.x << "," << at.y;
    // The points at the place, in list order.
    std::vector<CConnection*> chain;
    std::uint64_t order = 0;
    while (CConnection* point = sheet.NextPointAt(at.x, at.y, order)) chain.push_back(point);
    ASSERT_EQ(chain, ScanPointsIn(sheet, at.x, at.y, at.x, at.y)) << where;
  }
  // The points sharing their place with another: exactly those a scan of
  // every pair finds (the query answers them in no particular order).
  std::vector<CConnection*> sharing, scanned;
  sheet.CollectPointsSharingPlaces(sharing);
  for (int i = 0; i < sheet.GetPointCount(); ++i)
    for (int j = 0; j < sheet.GetPointCount(); ++j)
      if (i != j && sheet.GetPoint(i)->GetPosition() == sheet.GetPoint(j)->GetPosition()) {
        scanned.push_back(sheet.GetPoint(i));
        break;
      }
  const auto byOrder = [&](const CConnection* a, const CConnection* b) {
    return sheet.GetPointOrder(a) < sheet.GetPointOrder(b);
  };
  std::sort(sharing.begin(), sharing.end(), byOrder);
  ASSERT_EQ(sharing, scanned) << where << ": points sharing a place";
  std::uniform_int_distribution<int> coordinate(-300, 600);
  std::vector<CConnection*> points;
  for (int i = 0; i < 30; ++i) {
    int x0 = coordinate(rng), y0 = coordinate(rng), x1 = coordinate(rng), y1 = coordinate(rng);
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    sheet.CollectPointsIn(x0, y0, x1, y1, points);
    ASSERT_EQ(points, ScanPointsIn(sheet, x0, y0, x1, y1)) << where;
    // Every line whose box comes within two units is offered, in store
    // order.
    sheet.CollectLinesNear(x0, y0, x1, y1, candidates);
    std::vector<CWire*> expected;
    for (CWire* line : all) {
      const CPoint a = line->GetStart(), b = line->GetEnd();
      if (std::max(a.x, b.x) + 2 >= x0 && std::min(a.x, b.x) - 2 <= x1 &&
          std::max(a.y, b.y) + 2 >= y0 && std::min(a.y, b.y) - 2 <= y1)
        expected.push_back(line);
    }
    std::vector<CWire*> offered;
    for (CWire* line : candidates)
      if (std::find(expected.begin(), expected.end(), line) != expected.end())
        offered.push_back(line);
    ASSERT_EQ(offered, expected) << where;
    std::vector<CWire*> inStore;
    for (CWire* line : all)
      if (std::find(candidates.begin(), candidates.end(), line) != candidates.end())
        inStore.push_back(line);
    ASSERT_EQ(candidates, inStore) << where << ": only live lines, in store order";
  }
}

class SheetIndexRandomTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(SheetIndexRandomTest, QueriesMatchScansAfterEveryEdit) {
  Design design;
  std::mt19937 edits(GetParam());
  std::mt19937 probes(GetParam() * 7919u);
  for (int step = 0; step < 120; ++step) {
    design.RandomEdit(edits);
    ExpectQueriesMatchScans(design.Sheet(), probes, "step " + std::to_string(step));
    if (HasFatalFailure()) return;
  }
}

TEST_P(SheetIndexRandomTest, MovedPointsAreFoundAtTheirNewPlace) {
  Design design;
  std::mt19937 edits(GetParam());
  std::mt19937 probes(GetParam() + 17u);
  for (int step = 0; step < 40; ++step) design.RandomEdit(edits);
  CSheet& sheet = design.Sheet();
  ASSERT_GT(sheet.GetPointCount(), 0);
  std::uniform_int_distribution<int> coordinate(-2000, 2000);
  for (int round = 0; round < 25; ++round) {
    CConnection* point =
        sheet.GetPoint(std::uniform_int_distribution<int>(0, sheet.GetPointCount() - 1)(probes));
    const CPoint was = point->GetPosition();
    point->SetPosition(coordinate(probes), coordinate(probes));
    ExpectQueriesMatchScans(sheet, probes, "moved point " + std::to_string(round));
    point->SetPosition(was.x, was.y);
    if (HasFatalFailure()) return;
  }
}

TEST_P(SheetIndexRandomTest, EditsGiveWhatTheScansGive) {
  std::vector<std::string> scanned, indexed;
  int busiest = 0;
  for (bool bypassed : {true, false}) {
    BypassScope scope(bypassed);
    Design design;
    std::mt19937 edits(GetParam());
    std::vector<std::string>& dumps = bypassed ? scanned : indexed;
    for (int step = 0; step < 200; ++step) {
      design.RandomEdit(edits);
      dumps.push_back(design.Dump());
      busiest = std::max(busiest, design.Sheet().GetPointCount());
    }
  }
  // The sequences must build sheets worth comparing.
  EXPECT_GE(busiest, 60);
  ASSERT_EQ(scanned.size(), indexed.size());
  for (size_t step = 0; step < scanned.size(); ++step)
    ASSERT_EQ(indexed[step], scanned[step]) << "first difference after edit " << step;
}

INSTANTIATE_TEST_SUITE_P(Seeds, SheetIndexRandomTest, ::testing::Values(1u, 2u, 3u, 42u, 1234u));

// --- Cases the random sheets meet rarely ---

class SheetIndexTest : public ::testing::Test {
 protected:
  CWire* Enter(std::unique_ptr<CWire> line, int x0, int y0, int x1, int y1) {
    line->SetLine(x0, y0, x1, y1);
    m_design.Sheet().SetTransactionHandle(-2);
    CWire* entered = line.release();
    entered->AddToSheet(&m_design.Sheet(), FALSE);
    m_design.NetPass();
    return entered;
  }
  Design m_design;
};

TEST_F(SheetIndexTest, LongAndOddLinesAreFoundEverywhereAlongThem) {
  CSheet& sheet = m_design.Sheet();
  struct Case {
    const char* what;
    int x0, y0, x1, y1;
    CPoint probe;
  };
  const Case cases[] = {
      {"long bus across many cells", -100000, 500, 100000, 500, CPoint(73000, 500)},
      {"long slanted line", -50000, -50000, 50000, 50000, CPoint(-31337, -31337)},
      {"line of one point", 30, 30, 30, 30, CPoint(30, 30)},
      {"line on a cell border", 64, -64, 64, 128, CPoint(64, 0)},
      {"negative cells", -129, -1, -65, -1, CPoint(-100, -1)},
  };
  std::vector<CWire*> candidates;
  for (const Case& c : cases) {
    CWire* line = Enter(std::make_unique<CBus>(), c.x0, c.y0, c.x1, c.y1);
    sheet.CollectLinesAt(c.probe, candidates);
    EXPECT_NE(std::find(candidates.begin(), candidates.end(), line), candidates.end()) << c.what;
    EXPECT_TRUE(sheet.IsBusAt(c.probe)) << c.what;
  }
}

TEST_F(SheetIndexTest, ALineLeavesTheIndexWhenErasedAndComesBackOnUndo) {
  CSheet& sheet = m_design.Sheet();
  CWire* line = Enter(std::make_unique<CWire>(), 0, 0, 200, 0);
  std::vector<CWire*> candidates;
  sheet.CollectLinesAt(CPoint(100, 0), candidates);
  ASSERT_EQ(candidates, std::vector<CWire*>{line});

  sheet.SetTransactionHandle(-2);
  sheet.RemoveObject(line, m_design.Doc().m_pDirtyNets);
  sheet.CollectLinesAt(CPoint(100, 0), candidates);
  EXPECT_TRUE(candidates.empty());

  sheet.Undo(TRUE);
  sheet.CollectLinesAt(CPoint(100, 0), candidates);
  EXPECT_EQ(candidates, std::vector<CWire*>{line});
  // A tee onto the line found it through the index.
  CWire* stub = Enter(std::make_unique<CWire>(), 100, 0, 100, 100);
  ASSERT_NE(sheet.FindConnection(100, 0, 0), nullptr);
  EXPECT_TRUE(sheet.FindConnection(100, 0, 0)->HasObject(line));
  EXPECT_TRUE(sheet.FindConnection(100, 0, 0)->HasObject(stub));
}

TEST_F(SheetIndexTest, AStoreChangedBehindTheSheetIsFiledAnew) {
  CSheet& sheet = m_design.Sheet();
  Enter(std::make_unique<CWire>(), 0, 0, 200, 0);
  auto* hidden = new CWire;
  hidden->SetLine(100, -100, 100, 100);
  sheet.GetStore().Add(hidden, -1);
  std::vector<CWire*> candidates;
  sheet.CollectLinesAt(CPoint(100, 50), candidates);
  EXPECT_EQ(HitsAt(candidates, CPoint(100, 50)), std::vector<CWire*>{hidden});
}

// After a change behind the sheet the whole store is filed at once: it
// must answer every query as the lines filed one at a time did, in store
// order, with crowded cells, lines on the short list and a line of one
// point among them.
TEST_F(SheetIndexTest, AStoreFiledAtOnceAnswersAsLinesFiledOneByOne) {
  CSheet& sheet = m_design.Sheet();
  struct Case {
    const char* what;
    int x0, y0, x1, y1;
  };
  const Case cases[] = {
      {"short wire in one cell", 10, 10, 40, 10},
      {"wire across a cell border", 40, 20, 90, 20},
      {"second wire in the crowded cell", 10, 30, 50, 30},
      {"third wire in the crowded cell", 20, 5, 20, 60},
      {"fourth wire in the crowded cell", 5, 50, 60, 50},
      {"long bus on the short list", -100000, 35, 100000, 35},
      {"slanted wire", -200, -200, 200, 200},
      {"line of one point", 30, 30, 30, 30},
      {"negative cells", -129, -1, -65, -1},
      {"first of five wires in cells of their own", 1000, 1000, 1010, 1000},
      {"second of five", 1100, 1000, 1110, 1000},
      {"third of five", 1200, 1000, 1210, 1000},
      {"fourth of five", 1300, 1000, 1310, 1000},
      {"fifth of five", 1400, 1000, 1410, 1000},
      {"fifth wire in the crowded cell, five cells later", 15, 25, 35, 25},
      {"back in the second cell of its own", 1105, 990, 1105, 1010},
  };
  std::vector<CWire*> entered;
  for (const Case& c : cases) {
    std::unique_ptr<CWire> line;
    if (std::string(c.what).find("bus") != std::string::npos)
      line = std::make_unique<CBus>();
    else
      line = std::make_unique<CWire>();
    entered.push_back(Enter(std::move(line), c.x0, c.y0, c.x1, c.y1));
  }
  const auto answers = [&] {
    std::vector<std::vector<CWire*>> all;
    std::vector<CWire*> candidates;
    for (const Case& c : cases) {
      sheet.CollectLinesNear(c.x0, c.y0, c.x1, c.y1, candidates);
      all.push_back(candidates);
      for (const CPoint at : {CPoint(c.x0, c.y0), CPoint(c.x1, c.y1),
                              CPoint((c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2)}) {
        sheet.CollectLinesAt(at, candidates);
        all.push_back(candidates);
      }
    }
    return all;
  };
  const std::vector<std::vector<CWire*>> oneByOne = answers();

  auto* hidden = new CWire;
  hidden->SetLine(5000, 5000, 5100, 5000);
  sheet.GetStore().Add(hidden, -1);
  EXPECT_EQ(answers(), oneByOne);
  std::vector<CWire*> candidates;
  sheet.CollectLinesAt(CPoint(5050, 5000), candidates);
  EXPECT_EQ(HitsAt(candidates, CPoint(5050, 5000)), std::vector<CWire*>{hidden});
  sheet.CollectLinesNear(-100000, -100000, 100000, 100000, candidates);
  EXPECT_EQ(candidates, ScanLines(sheet)) << "every line once, in store order";
}

// Thousands of cells, emptied in random order and filled again: every
// point and line stays found where it lies, in list and store order.
TEST_F(SheetIndexTest, ThousandsOfCellsStayFoundAsTheyEmptyAndFillAgain) {
  CSheet& sheet = m_design.Sheet();
  constexpr int kLines = 1500, kPerRow = 50, kPitch = 300;
  const auto enter = [&](int i) {
    auto* wire = new CWire;
    const int x = (i % kPerRow) * kPitch - 7000, y = (i / kPerRow) * kPitch - 4000;
    wire->SetLine(x, y, x + 100, y);
    sheet.SetTransactionHandle(-2);
    wire->AddToSheet(&sheet, FALSE);
    return wire;
  };
  const auto expectAllFound = [&](const char* where) {
    const std::vector<CWire*> all = ScanLines(sheet);
    std::vector<CWire*> candidates;
    for (CWire* line : all) {
      const CPoint middle((line->GetStart().x + line->GetEnd().x) / 2, line->GetStart().y);
      sheet.CollectLinesAt(middle, candidates);
      ASSERT_EQ(HitsAt(candidates, middle), std::vector<CWire*>{line}) << where;
    }
    for (int i = 0; i < sheet.GetPointCount(); ++i) {
      const CPoint at = sheet.GetPoint(i)->GetPosition();
      std::vector<CConnection*> chain;
      std::uint64_t order = 0;
      while (CConnection* point = sheet.NextPointAt(at.x, at.y, order)) chain.push_back(point);
      ASSERT_EQ(chain, ScanPointsIn(sheet, at.x, at.y, at.x, at.y)) << where;
    }
    std::vector<CConnection*> points;
    sheet.CollectPointsIn(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, points);
    ASSERT_EQ(points, ScanPointsIn(sheet, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX)) << where;
    sheet.CollectLinesNear(-10000, -10000, 20000, 20000, candidates);
    ASSERT_EQ(candidates, all) << where;
  };

  std::vector<CWire*> lines;
  for (int i = 0; i < kLines; ++i) lines.push_back(enter(i));
  m_design.NetPass();
  ASSERT_EQ(sheet.GetPointCount(), 2 * kLines);
  expectAllFound("filled");

  std::vector<int> erased;
  for (int i = 0; i < kLines; ++i)
    if (i % 3 != 0) erased.push_back(i);
  std::mt19937 rng(7);
  std::shuffle(erased.begin(), erased.end(), rng);
  for (int i : erased) {
    sheet.SetTransactionHandle(-2);
    sheet.RemoveObject(lines[static_cast<size_t>(i)], m_design.Doc().m_pDirtyNets);
  }
  m_design.NetPass();
  ASSERT_EQ(sheet.GetPointCount(), 2 * (kLines - static_cast<int>(erased.size())));
  expectAllFound("emptied");

  for (int i : erased) enter(i);
  m_design.NetPass();
  ASSERT_EQ(sheet.GetPointCount(), 2 * kLines);
  expectAllFound("filled again");
}

}  // namespace

namespace {

// Each candidate is tried once, in store order, against the line as grown
// so far: B comes before C, the new line touches only C and C touches B, so
// C is taken in and B is not.
TEST(SheetIndexMergeTest, EachCandidateIsTriedOnceInStoreOrder) {
  for (bool bypassed : {true, false}) {
    BypassScope scope(bypassed);
    Design design;
    CSheet& sheet = design.Sheet();
    const auto place = [&](int x0, int x1) {
      auto* wire = new CWire;
      wire->SetLine(x0, 0, x1, 0);
      sheet.AddObject(wire);  // no points, no merge: as stored
      return wire;
    };
    CWire* b = place(0, 100);
    CWire* c = place(100, 200);
    auto* given = new CWire;
    given->SetLine(300, 0, 200, 0);
    sheet.SetTransactionHandle(-2);
    given->AddToSheet(&sheet, FALSE);
    EXPECT_TRUE(sheet.ContainsObject(b)) << bypassed;
    EXPECT_FALSE(sheet.ContainsObject(c)) << bypassed;
    EXPECT_EQ(given->GetStart(), CPoint(100, 0)) << bypassed;
    EXPECT_EQ(given->GetEnd(), CPoint(300, 0)) << bypassed;
  }
}

// A repair attaches the lines through a point once per line that finds
// it; the repeats it skips must leave what the scans leave, whichever link
// was lost. Three wires meet at (100, 0), no two in line (those would
// merge); each case damages the junction before the whole rebuild.
TEST(SheetIndexRepairTest, ARepairOfDamagedLinksGivesWhatTheScansGive) {
  struct Junction {
    CWire* first;
    CWire* second;
    CWire* third;
    CConnection* point;
  };
  struct Case {
    const char* name;
    void (*damage)(CSheet& sheet, const Junction& at, CSymbolPin& pin);
  };
  const Case cases[] = {
      {"the point forgot a wire",
       [](CSheet&, const Junction& at, CSymbolPin&) { at.point->DropObject(at.second); }},
      {"a wire forgot the point",
       [](CSheet&, const Junction& at, CSymbolPin&) { at.second->RemoveConnection(at.point); }},
      // The first wire does not take a point that holds a logical pin: a
      // later wire's attaching must bring it back.
      {"a logical pin took the first wire's place",
       [](CSheet&, const Junction& at, CSymbolPin& pin) {
         at.first->RemoveConnection(at.point);
         at.point->DropObject(at.first);
         at.point->AddObject(&pin);
       }},
      {"a second point there holds one wire",
       [](CSheet& sheet, const Junction& at, CSymbolPin&) {
         auto* twin = new CConnection;
         twin->SetPosition(100, 0);
         sheet.AddConnection(twin);
         at.third->AddConnection(twin);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dumps[2];
    for (bool bypassed : {true, false}) {
      CSymbolPin pin;  // outlives the design's points
      BypassScope scope(bypassed);
      Design design;
      CSheet& sheet = design.Sheet();
      const auto draw = [&](int x0, int y0, int x1, int y1) {
        auto* wire = new CWire;
        wire->SetLine(x0, y0, x1, y1);
        sheet.SetTransactionHandle(-2);
        wire->AddToSheet(&sheet, FALSE);
        design.NetPass();
        return wire;
      };
      Junction at{draw(0, 0, 100, 0), draw(100, 0, 100, 100), draw(100, 0, 200, -100), nullptr};
      at.point = sheet.FindConnection(100, 0, 0);
      ASSERT_NE(at.point, nullptr);
      c.damage(sheet, at, pin);
      // The repair alone already mends the junction (the merge after it
      // would attach a forgotten line too).
      design.Doc().RepairAllConnections();
      CConnection* point = sheet.FindConnection(100, 0, 0);
      ASSERT_NE(point, nullptr);
      EXPECT_TRUE(point->HasObject(at.first) && point->HasObject(at.second) &&
                  point->HasObject(at.third))
          << "bypassed " << bypassed;
      dumps[bypassed ? 0 : 1] = design.Dump();
      design.Doc().MergeConnectionsIntoNets(nullptr);
      design.Doc().CheckAllNets();
      dumps[bypassed ? 0 : 1] += design.Dump();
      for (int i = 0; i < sheet.GetPointCount(); ++i) sheet.GetPoint(i)->DropObject(&pin);
    }
    EXPECT_EQ(dumps[1], dumps[0]);
  }
}

}  // namespace

// The repair's inline hit test answers what the line's own test does,
// across, along, off the ends and off by one, whichever way the line runs.
TEST(SheetIndexHitTest, TheInlineLineTestAgreesWithTheLineOwnTest) {
  struct Case {
    const char* name;
    int x0, y0, x1, y1;
  };
  const Case cases[] = {
      {"across", 0, 100, 200, 100},       {"across backwards", 200, 100, 0, 100},
      {"down", 50, -20, 50, 300},         {"up", 50, 300, 50, -20},
      {"one place", 70, 70, 70, 70},      {"slanted", 0, 0, 100, 100},
      {"slanted backwards", 100, 0, 0, 100}, {"shallow", 0, 0, 300, 7},
      {"at the int limits", INT32_MIN + 1, 5, INT32_MAX - 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVlLine line;
    line.Set(c.x0, c.y0, c.x1, c.y1);
    std::vector<CPoint> probes;
    for (const CPoint& end : {CPoint(c.x0, c.y0), CPoint(c.x1, c.y1)})
      for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy) {
          const long long x = static_cast<long long>(end.x) + dx;
          const long long y = static_cast<long long>(end.y) + dy;
          if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) continue;
          probes.emplace_back(static_cast<int>(x), static_cast<int>(y));
        }
    const CPoint mid(static_cast<int>((static_cast<long long>(c.x0) + c.x1) / 2),
                     static_cast<int>((static_cast<long long>(c.y0) + c.y1) / 2));
    for (int d = -3; d <= 3; ++d) {
      probes.emplace_back(mid.x + d, mid.y);
      probes.emplace_back(mid.x, mid.y + d);
    }
    int hits = 0;
    for (const CPoint& at : probes) {
      const bool expected = line.HitTest(at.x, at.y, FALSE) != FALSE;
      EXPECT_EQ(CWire::HitsLine(line, at.x, at.y), expected) << at.x << ", " << at.y;
      hits += expected ? 1 : 0;
    }
    EXPECT_GT(hits, 0);
    EXPECT_LT(hits, static_cast<int>(probes.size()));
  }
}

namespace {

// The points that share their place with another, as a scan of every pair
// finds them, in list order.
std::vector<CConnection*> ScanSharing(const CSheet& sheet) {
  std::vector<CConnection*> sharing;
  for (int i = 0; i < sheet.GetPointCount(); ++i)
    for (int j = 0; j < sheet.GetPointCount(); ++j)
      if (i != j && sheet.GetPoint(i)->GetPosition() == sheet.GetPoint(j)->GetPosition()) {
        sharing.push_back(sheet.GetPoint(i));
        break;
      }
  return sharing;
}

std::vector<CConnection*> IndexedSharing(const CSheet& sheet) {
  std::vector<CConnection*> sharing;
  sheet.CollectPointsSharingPlaces(sharing);
  std::sort(sharing.begin(), sharing.end(), [&](const CConnection* a, const CConnection* b) {
    return sheet.GetPointOrder(a) < sheet.GetPointOrder(b);
  });
  return sharing;
}

// Points meet and part by moves inside one cell, across cells, three at a
// place and by leaving the sheet: the points sharing a place stay known.
TEST(SheetIndexSharingTest, PointsSharingAPlaceStayKnownThroughEveryMove) {
  Design design;
  CSheet& sheet = design.Sheet();
  std::vector<CConnection*> points;
  for (const CPoint& at : {CPoint(10, 10), CPoint(20, 20), CPoint(30, 30), CPoint(500, 500)}) {
    auto* point = new CConnection;
    point->SetPosition(at.x, at.y);
    sheet.AddConnection(point);
    points.push_back(point);
  }
  struct Step {
    const char* name;
    int point;  // moves, or leaves the sheet when x is INT32_MIN
    int x, y;
    size_t sharing;
  };
  const Step steps[] = {
      {"none yet", 0, 10, 10, 0},
      {"onto another in its cell", 1, 10, 10, 2},
      {"a third joins in the cell", 2, 10, 10, 3},
      {"one leaves within the cell", 1, 21, 21, 2},
      {"one comes from another cell", 3, 10, 10, 3},
      {"one goes to another cell", 0, 900, 900, 2},
      {"the last pair parts in the cell", 2, 11, 10, 0},
      {"meeting in a far cell", 2, 900, 900, 2},
      {"moving within the place it shares", 0, 900, 900, 2},
      {"one of a pair leaves the sheet", 2, INT32_MIN, 0, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    CConnection* point = points[static_cast<size_t>(step.point)];
    if (step.x == INT32_MIN) {
      sheet.RemoveConnection(point);
      CConnection::Destroy(point);
      points[static_cast<size_t>(step.point)] = nullptr;
    } else {
      point->SetPosition(step.x, step.y);
    }
    EXPECT_EQ(IndexedSharing(sheet), ScanSharing(sheet));
    EXPECT_EQ(ScanSharing(sheet).size(), step.sharing);
  }
  for (CConnection* point : points)
    if (point) {
      sheet.RemoveConnection(point);
      CConnection::Destroy(point);
    }
}

// Filing a store at once keeps the last cells it filed at hand; a cell
// added beyond the room taken moves the others, so that a cell at hand
// must be looked up again. The first line's cell is met again, last, by a
// second line whose other cells take the table past its room.
TEST(SheetIndexStoreTest, AStoreFiledAtOnceFindsACellAgainAfterTheCellsMoved) {
  Design design;
  CSheet& sheet = design.Sheet();
  auto* first = new CWire;
  first->SetLine(200, 10, 240, 10);  // one cell
  auto* second = new CWire;
  second->SetLine(10, 20, 240, 20);  // three new cells, then the first's
  sheet.GetStore().Add(first, -1);
  sheet.GetStore().Add(second, -1);
  std::vector<CWire*> lines;
  sheet.CollectLinesNear(220, 10, 220, 10, lines);
  EXPECT_EQ(lines, (std::vector<CWire*>{first, second}));
  sheet.CollectLinesNear(20, 20, 20, 20, lines);
  EXPECT_EQ(lines, std::vector<CWire*>{second});
}

}  // namespace
