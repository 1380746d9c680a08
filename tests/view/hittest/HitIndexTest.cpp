// The object hit test and the connection snap look through the sheet's
// position index; on random sheets they answer exactly what a scan of the
// whole sheet answers.
#include <random>
#include <vector>

#include "model/SymbolPart.h"
#include "sheet/Bus.h"
#include "sheet/SheetIndex.h"
#include "sheet/Wire.h"
#include "tests/view/editing/ViewFixture.h"

namespace view_test {
namespace {

// Builds crowded random sheets and asks the view each question twice, once through the position
// index and once with the index bypassed, expecting identical answers. The bypass is a static
// switch shared by all sheets, so it is flipped around each pair of queries and reset in TearDown.
// Fixed seeds feed both the layout and the probe points.
class HitIndexTest : public ViewTest {
 protected:
  void TearDown() override {
    // A failed assert can leave the test while the bypass is on, which would carry over into later
    // tests.
    CSheetIndex::SetBypassed(false);
    ViewTest::TearDown();
  }

  // Parts, wires (some slanted, some crossing) and buses over a small area,
  // so that objects crowd and overlap.
  void BuildRandomSheet(std::mt19937& random, unsigned seed) {
    // The shape is added once and found again for the later seeds, which share the same document.
    CShape* shape = m_doc->FindShape("RES") ? m_doc->FindShape("RES") : AddResistorShape();
    std::uniform_int_distribution<int> coord(0, 60);
    std::uniform_int_distribution<int> kind(0, 9);
    for (int i = 0; i < 120; ++i) {
      const int k = kind(random);
      const int x = coord(random) * 25, y = coord(random) * 25;
      m_sheet->SetTransactionHandle(-2);
      if (k < 2) {
        auto symbol = NewSymbol(shape);
        CSymbolPart* part = symbol->GetPart(0);
        CString refdes;
        // The seed is part of the name because all the sheets belong to one document, where
        // designators must not collide.
        refdes.Format("R%u_%d", seed, i);
        if (!m_doc->AddSymbol(symbol, refdes)) continue;
        part->Offset(x, y);
        part->AddToSheet(m_sheet, FALSE);
      } else {
        // Lengths run from -300 to 300 in steps of 10. Kinds 2 to 8 are straight, even ones
        // horizontal and odd ones vertical; only kind 9 gets a second offset and may slant.
        const int dx = (coord(random) - 30) * 10, dy = k == 9 ? (coord(random) - 30) * 10 : 0;
        CWire* line = k == 8 ? new CBus : new CWire;
        if (k % 2 == 0)
          line->SetLine(x, y, x + dx, y + dy);
        else
          line->SetLine(x, y, x + dy, y + dx);
        line->AddToSheet(m_sheet, FALSE);
      }
    }
    NetPass();
  }
};

TEST_F(HitIndexTest, IndexedHitTestsAnswerAsTheFullScan) {
  OpenView(100, CPoint(-100, 1600));
  for (unsigned seed : {1u, 7u, 42u}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    auto sheet = std::make_unique<CSheet>();
    sheet->SetDocument(m_doc.get());
    // The fixture's sheet pointer is moved to the new sheet, so the helpers build on it.
    m_sheet = m_doc->AddSheet(std::move(sheet));
    m_sheet->SetFrameRect(CVlRect(0, 0, 5246, 3534));
    BuildRandomSheet(random, seed);
    m_view->SetSheet(m_sheet);
    std::uniform_int_distribution<int> coord(-50, 1600);
    int hits = 0, snaps = 0;
    for (int i = 0; i < 400; ++i) {
      const CPoint p(coord(random), coord(random));
      CSchemaPart* indexed = nullptr;
      CSchemaPart* scanned = nullptr;
      CPoint indexedSnap, scannedSnap;
      CSheetIndex::SetBypassed(false);
      const BOOL indexedHit = m_view->HitTestObject(p.x, p.y, indexed);
      // The snap search takes no position argument; it works from the view's current point.
      m_view->m_ptCurrent = p;
      const BOOL indexedFound = m_view->FindSnapConnection(indexedSnap);
      CSheetIndex::SetBypassed(true);
      const BOOL scannedHit = m_view->HitTestObject(p.x, p.y, scanned);
      const BOOL scannedFound = m_view->FindSnapConnection(scannedSnap);
      ASSERT_EQ(indexedHit, scannedHit) << p.x << "," << p.y;
      // Objects overlap, so this also demands that both ways pick the same one among several under
      // the point.
      ASSERT_EQ(indexed, scanned) << p.x << "," << p.y;
      ASSERT_EQ(indexedFound, scannedFound) << p.x << "," << p.y;
      // The point is compared only when a connection was found, as it carries no answer otherwise.
      if (indexedFound) ASSERT_EQ(indexedSnap, scannedSnap) << p.x << "," << p.y;
      hits += indexedHit ? 1 : 0;
      snaps += indexedFound ? 1 : 0;
    }
    // The sample meets objects and points, not only empty space.
    EXPECT_GT(hits, 20);
    EXPECT_GT(snaps, 5);
  }
}

}  // namespace
}  // namespace view_test
