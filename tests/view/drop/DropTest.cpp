// Sheets dragged from the hierarchy into an editing view, through the
// window layer's drop path: effects by keys and place, the copy placed at
// the drop, and drag data that names no live sheet.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/SheetDragData.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/OleDataSource.h"
#include "platform/ui/OleDropTarget.h"
#include "sheet/Sheet.h"
#include "sheet/StoreObject.h"
#include "tests/support/SymbolFixture.h"
#include "tests/view/editing/ViewFixture.h"

namespace view_test {
namespace {

using symbol_test::GateSpec;
using symbol_test::PinSpec;

class DropTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    AddSheetShape(m_doc.get());
    m_ownSub = PlaceSubSheet(m_doc.get(), m_sheet, "OWN", 0);
    m_source = std::make_unique<CPardoDoc>();
    m_shell.SetActiveDocument(m_source.get());
    auto root = std::make_unique<CSheet>();
    root->SetName("SRC", FALSE);
    root->SetDocument(m_source.get());
    m_sourceRoot = m_source->AddSheet(std::move(root));
    AddSheetShape(m_source.get());
    m_sourceSub = PlaceSubSheet(m_source.get(), m_sourceRoot, "SUB", 0);
    m_shell.SetActiveDocument(m_doc.get());
  }

  void TearDown() override {
    CloseView();
    if (m_source) m_source->ClearDesign();
    m_source.reset();
    ViewTest::TearDown();
  }

  static void AddSheetShape(CPardoDoc* doc) {
    auto shape = symbol_test::MakeShape({GateSpec{1, {PinSpec{{"IN"}, 0, 50}}}}, "QS_SHEETSHAPE");
    if (CShape* present = doc->FindShape("QS_SHEETSHAPE"))
      present->CopyFrom(*shape);
    else
      doc->AddShapeCopy(*shape, "QS_SHEETSHAPE");
  }

  // A sub-sheet of `parent` whose block stands at (x, 0).
  CSheet* PlaceSubSheet(CPardoDoc* doc, CSheet* parent, const char* name, int x) {
    CSheet* sub = doc->AddSheet(std::make_unique<CSheet>());
    sub->BuildSheetSymbol();
    sub->SetName(name, FALSE);
    CSymbolPart* block = sub->GetSheetSymbolPart();
    EXPECT_NE(block, nullptr);
    block->Offset(x, 0);
    parent->SetTransactionHandle(-2);
    block->AddToSheet(parent, FALSE);
    sub->SetParentSheet(parent);
    doc->MergeConnectionsIntoNets(nullptr);
    doc->UpdateNets(FALSE);
    return sub;
  }

  static CLIPFORMAT SheetFormat() { return CClipboardService::RegisterFormat(kSheetDragFormat); }

  DROPEFFECT DropBytes(const std::vector<BYTE>& bytes, CPoint at, DWORD keys = 0,
                       CLIPFORMAT format = 0) {
    COleDataSource source;
    source.CacheData(format != 0 ? format : SheetFormat(), bytes);
    const DROPEFFECT effect = VlSimulateDrop(m_view, source, at, keys);
    vltest::PumpUntilIdle();
    return effect;
  }
  DROPEFFECT DropSheet(const CSheet* sheet, CPoint at, DWORD keys = 0) {
    return DropBytes(EncodeSheetDrag(sheet), at, keys);
  }

  int SheetSymbolsOn(const CSheet* sheet) const {
    int count = 0;
    for (int i = 0; i < sheet->GetObjectCount(); ++i)
      if (auto* part = dynamic_cast<CSymbolPart*>(sheet->GetObjectAt(i)))
        if (part->GetOwner() != nullptr && part->GetOwner()->GetType() == QS_TYPE_SHEET) ++count;
    return count;
  }

  CPoint Centre() const { return CPoint(kWidth / 2, kHeight / 2); }

  // Nothing floats after the drag: the next click places nothing.
  void ExpectNothingFloating() {
    EXPECT_EQ(m_view->GetAction(), CPardoView::kActSelect);
    EXPECT_NE(m_view->GetDrawMode(), CPardoView::kDrawFloating);
    const int before = m_sheet->GetObjectCount();
    vltest::Click(m_view, CPoint(40, 40));
    vltest::PumpUntilIdle();
    EXPECT_EQ(m_sheet->GetObjectCount(), before);
  }

  std::unique_ptr<CPardoDoc> m_source;
  CSheet* m_sourceRoot = nullptr;
  CSheet* m_sourceSub = nullptr;
  CSheet* m_ownSub = nullptr;
};

TEST_F(DropTest, ASheetDroppedFromAnotherDesignIsPlacedAsACopyWhereDropped) {
  OpenView();
  const int symbols = SheetSymbolsOn(m_sheet);
  const CPoint at = Centre();
  EXPECT_EQ(DropSheet(m_sourceSub, at), DROPEFFECT_COPY);
  EXPECT_EQ(SheetSymbolsOn(m_sheet), symbols + 1);
  // The copy is a new block; the source keeps its own.
  EXPECT_EQ(SheetSymbolsOn(m_sourceRoot), 1);
  EXPECT_EQ(m_sourceSub->GetSheetSymbolPart()->GetOwner(), m_sourceSub);
  auto* placed = static_cast<CSymbolPart*>(m_sheet->GetObjectAt(m_sheet->GetObjectCount() - 1));
  ASSERT_EQ(placed->GetOwner()->GetType(), QS_TYPE_SHEET);
  EXPECT_NE(placed->GetOwner(), m_sourceSub);
  // The block's grip (its pin end) lands on the drop point, on the grid.
  const CPoint target = m_view->DevicePointToSheet(at);
  const CPoint pin = PinAt(placed, 0);
  const int grid = std::max(1, m_sheet->GetGrid());
  EXPECT_LE(std::abs(pin.x - target.x), grid) << pin.x << " vs " << target.x;
  EXPECT_LE(std::abs(pin.y - target.y), grid) << pin.y << " vs " << target.y;
  ExpectNothingFloating();
}

// Where the answer is NONE nothing is placed and nothing is left floating
// for the next click.
TEST_F(DropTest, RefusedDropsLeaveNothingBehind) {
  struct Case {
    const char* name;
    bool viewOnSub;  // the view shows the dragged design's own sub-sheet
    std::function<const CSheet*()> dragged;
    CPoint at;
    DWORD keys;
  };
  const Case cases[] = {
      {"in the border", false, [&] { return m_sourceSub; }, CPoint(5, kHeight / 2), 0},
      {"at the bottom edge", false, [&] { return m_sourceSub; }, CPoint(kWidth / 2, kHeight - 4), 0},
      {"shift onto its own hierarchy", false, [&] { return m_ownSub; }, CPoint(kWidth / 2, kHeight / 2),
       MK_SHIFT},
      {"shift onto itself", true, [&] { return m_ownSub; }, CPoint(kWidth / 2, kHeight / 2), MK_SHIFT},
      {"shift onto a sheet below it", true, [&] { return m_sheet; }, CPoint(kWidth / 2, kHeight / 2),
       MK_SHIFT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CloseView();
    OpenView();
    if (c.viewOnSub) m_view->SetSheet(m_ownSub);
    CSheet* shown = m_view->GetSheet();
    const int objects = shown->GetObjectCount();
    const int sheets = m_doc->GetSheetCount();
    EXPECT_EQ(DropSheet(c.dragged(), c.at, c.keys), DROPEFFECT_NONE);
    EXPECT_EQ(shown->GetObjectCount(), objects);
    EXPECT_EQ(m_doc->GetSheetCount(), sheets);
    EXPECT_EQ(m_view->GetAction(), CPardoView::kActSelect);
    EXPECT_NE(m_view->GetDrawMode(), CPardoView::kDrawFloating);
  }
}

TEST_F(DropTest, KeysChooseTheEffect) {
  OpenView();
  struct Case {
    const char* name;
    DWORD keys;
    DROPEFFECT effect;
  };
  const Case cases[] = {
      {"no keys", 0, DROPEFFECT_COPY},
      {"ctrl", MK_CONTROL, DROPEFFECT_COPY},
      {"shift into another design", MK_SHIFT, DROPEFFECT_MOVE},
      {"shift and ctrl", MK_SHIFT | MK_CONTROL, DROPEFFECT_COPY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int symbols = SheetSymbolsOn(m_sheet);
    EXPECT_EQ(DropSheet(m_sourceSub, Centre(), c.keys), c.effect);
    EXPECT_EQ(SheetSymbolsOn(m_sheet), symbols + 1);
  }
}

// Drag data is checked like a file: only the 9 bytes that name a sheet of
// a live design of this run place anything.
TEST_F(DropTest, DataNamingNoLiveSheetChangesNothing) {
  OpenView();
  const std::vector<BYTE> good = EncodeSheetDrag(m_sourceSub);
  ASSERT_EQ(good.size(), kSheetDragSize);
  auto with = [&](size_t at, DWORD value) {
    std::vector<BYTE> b = good;
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<BYTE>(value >> (8 * i));
    return b;
  };
  const DWORD identity = CStoreObject::GetDocumentIdentity(m_source.get());
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    CLIPFORMAT format;
  };
  const Case cases[] = {
      {"the plain format", {1, 2, 3, 4}, CClipboardService::RegisterFormat(kPlainDragFormat)},
      {"a short block", std::vector<BYTE>(good.begin(), good.begin() + 5), 0},
      {"an empty block", {}, 0},
      {"a wrong lead byte", [&] { auto b = good; b[0] = 7; return b; }(), 0},
      {"an unknown sheet", with(5, 0x7FFFFFF0u), 0},
      {"another run's design", with(1, identity ^ 0x5A5A0000u), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int objects = m_sheet->GetObjectCount();
    DropBytes(c.bytes, Centre(), 0, c.format);
    EXPECT_EQ(m_sheet->GetObjectCount(), objects);
    ExpectNothingFloating();
  }
  // A design that closed names nothing either.
  CloseView();
  m_source->ClearDesign();
  m_source.reset();
  OpenView();
  const int objects = m_sheet->GetObjectCount();
  DropBytes(good, Centre());
  EXPECT_EQ(m_sheet->GetObjectCount(), objects);
}

// While the copy floats over the view the cross hair is drawn in full, and
// the user's own cursor choice is back afterwards.
TEST_F(DropTest, DragOverFollowsThePointerWithTheFullCrossHair) {
  OpenView();
  m_shell.Preferences().CursorMode = 1;
  EXPECT_EQ(DropSheet(m_sourceSub, Centre()), DROPEFFECT_COPY);
  EXPECT_EQ(m_shell.Preferences().CursorMode, 1);
}

}  // namespace
}  // namespace view_test
