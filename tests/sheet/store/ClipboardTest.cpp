// The clipboard round trip, and clipboard data that is damaged or not a
// stored selection at all: refused before any design is touched.
#include <gtest/gtest.h>

#include "model/CloningScope.h"
#include "platform/mfc/Archive.h"
#include "platform/ui/Wnd.h"
#include "tests/sheet/store/StoreFixture.h"

namespace store_test {
namespace {

class ClipboardTest : public StoreTest {
 protected:
  CLIPFORMAT Format() const {
    return CClipboardService::RegisterFormat(CStoreObject::kClipboardFormat);
  }
  // The design's counts that a refused paste must leave as they were.
  struct Counts {
    int shapes, symbols, nets, sheets, objects;
    bool operator==(const Counts&) const = default;
  };
  static Counts CountsOf(const Design& design) {
    return Counts{ShapeCount(*design.doc), design.doc->GetSymbolCount(), design.doc->GetNetCount(),
                  design.doc->GetSheetCount(), design.root->GetObjectCount()};
  }
};

class FakePicture : public CSelectionPictureSource {
 public:
  BOOL RenderSelectionPng(CWnd*, std::vector<BYTE>& png) override {
    png = {0x89, 'P', 'N', 'G'};
    return TRUE;
  }
};

class TestWindow : public CWnd {};

TEST_F(ClipboardTest, ACopiedSubCircuitTravelsThroughTheClipboardIntoAnotherDesign) {
  Design& source = NewDesign();
  Selection selection;
  BuildSubCircuit(source, selection);
  source.root->CopySelectionToStore(&selection.objects, &selection.texts, FALSE);
  ASSERT_TRUE(source.root->CopyToClipboard());
  EXPECT_TRUE(m_clipboard.IsFormatAvailable(Format()));
  EXPECT_FALSE(m_clipboard.IsFormatAvailable(CClipboardService::CF_PNG)) << "no window, no picture";
  CClipboardService::Bytes data;
  ASSERT_TRUE(m_clipboard.GetData(Format(), data));
  EXPECT_EQ(data, source.root->GetSelectionStore()->GetArchiveBytes());
  EXPECT_EQ(CClipboardService::GetMimeType(Format()), CString("application/x-vorlant-for-windows"));

  Design& target = NewDesign();
  ASSERT_TRUE(target.root->PasteFromClipboard());
  m_shell.SetActiveDocument(source.doc.get());
  ASSERT_EQ(target.root->StorePaste(FALSE), 1);
  EXPECT_EQ(Shell().GetActiveDocument(), source.doc.get());
  CStoreObject& store = *target.root->GetSelectionStore();
  EXPECT_EQ(FloatingParts(store, false).size(), 2u);
  EXPECT_EQ(FloatingParts(store, true).size(), 1u);
  EXPECT_EQ(Floating<CWire>(store, QS_TYPE_WIRE).size(), 1u);
  EXPECT_EQ(Refdeses(*target.doc), (std::set<std::string>{"R1", "R2", "R3"}));

  // The memory file survives emptying: the same data pastes again, into
  // the gates the given-up paste left free.
  store.Clear();
  ASSERT_EQ(target.root->StorePaste(FALSE), 1);
  std::set<std::string> owners;
  for (CSymbolPart* part : FloatingParts(store, false))
    owners.insert(part->GetOwner()->GetRefdes().GetString());
  EXPECT_EQ(owners, (std::set<std::string>{"R1", "R2"}));
}

TEST_F(ClipboardTest, AWindowAddsThePictureBesideTheData) {
  Design& design = NewDesign();
  CWire* wire = Wire(design, design.root, CPoint(0, 0), CPoint(500, 0));
  CObArray objects;
  objects.Add(wire);
  CStoreObject& store = NewStore();
  store.CopySelection(&objects, nullptr, design.doc.get(), design.root, FALSE);
  FakePicture picture;
  CSelectionPictureSource* previous = SetSelectionPictureSource(&picture);
  TestWindow window;
  EXPECT_TRUE(store.CopyToClipboard(&window));
  SetSelectionPictureSource(previous);
  EXPECT_TRUE(m_clipboard.IsFormatAvailable(Format()));
  CClipboardService::Bytes png;
  ASSERT_TRUE(m_clipboard.GetData(CClipboardService::CF_PNG, png));
  EXPECT_EQ(png.size(), 4u);

  CStoreObject empty;
  EXPECT_FALSE(empty.CopyToClipboard(nullptr)) << "nothing copied, nothing offered";
}

// Bytes that do not read as a whole store are refused: the store keeps its
// earlier data, the design is untouched, the current document and the
// cloning flag are as before.
TEST_F(ClipboardTest, DamagedOrForeignDataIsRefusedWithNothingChanged) {
  Design& source = NewDesign();
  Selection selection;
  BuildSubCircuit(source, selection);
  CStoreObject& copier = NewStore();
  copier.CopySelection(&selection.objects, &selection.texts, source.doc.get(), source.root, FALSE);
  const std::vector<BYTE> good = copier.GetArchiveBytes();
  ASSERT_GT(good.size(), 64u);

  std::vector<BYTE> foreign;
  {
    CShape shape;
    shape.SetName("X");
    foreign = symbol_test::Store(source.doc.get(), &shape);
  }
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  };
  std::vector<Case> cases = {
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"only a source value", {1, 2, 3, 4}},
      {"an empty store",
       {1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"another object", foreign},
      {"all but the last byte", std::vector<BYTE>(good.begin(), good.end() - 1)},
  };
  // Cut inside the header, the first point and the first objects it names.
  for (size_t cut : {size_t{5}, size_t{9}, size_t{17}, size_t{60}, size_t{200}})
    cases.push_back({"cut", std::vector<BYTE>(good.begin(), good.begin() + cut)});
  std::vector<BYTE> flipped = good;
  flipped[50] ^= 0xFF;
  cases.push_back({"a damaged byte", flipped});

  Design& target = NewDesign();
  // The target's store holds an earlier copy of its own.
  CWire* wire = Wire(target, target.root, CPoint(0, 0), CPoint(500, 0));
  CObArray mine;
  mine.Add(wire);
  target.root->CopySelectionToStore(&mine, nullptr, FALSE);
  const std::vector<BYTE> earlier = target.root->GetSelectionStore()->GetArchiveBytes();
  const Counts before = CountsOf(target);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SCOPED_TRACE(c.bytes.size());
    ASSERT_TRUE(m_clipboard.SetData({{Format(), c.bytes}}));
    m_shell.SetActiveDocument(source.doc.get());
    EXPECT_FALSE(target.root->PasteFromClipboard());
    EXPECT_EQ(Shell().GetActiveDocument(), source.doc.get());
    EXPECT_EQ(CCloningScope::GetCloning(), 0);
    EXPECT_EQ(target.root->GetSelectionStore()->GetArchiveBytes(), earlier);
    EXPECT_TRUE(CountsOf(target) == before);
    EXPECT_FALSE(target.root->GetSelectionStore()->IsLive());
  }

  // No data of the format at all.
  m_clipboard.Empty();
  EXPECT_FALSE(target.root->PasteFromClipboard());
  EXPECT_EQ(target.root->GetSelectionStore()->GetArchiveBytes(), earlier);

  // The earlier copy still pastes.
  EXPECT_EQ(target.root->StorePaste(FALSE), 1);
  EXPECT_EQ(Floating<CWire>(*target.root->GetSelectionStore(), QS_TYPE_WIRE).size(), 1u);
}

// A paste straight from a damaged memory file gives 0 and changes nothing.
TEST_F(ClipboardTest, APasteOfUnreadableDataGivesNothing) {
  Design& target = NewDesign();
  const Counts before = CountsOf(target);
  CStoreObject& store = NewStore();
  EXPECT_EQ(store.Paste(target.root, FALSE), 0) << "an empty memory file";
  EXPECT_TRUE(CountsOf(target) == before);
  CSheet loose;
  EXPECT_EQ(store.Paste(&loose, FALSE), 0) << "a sheet without a document";
}

// The document value tells this run's documents apart, and data whose
// value differs from the target's is pasted as from another design.
TEST_F(ClipboardTest, TheSourceDocumentValueTellsDesignsApart) {
  Design& a = NewDesign();
  Design& b = NewDesign();
  EXPECT_NE(CStoreObject::GetDocumentIdentity(a.doc.get()),
            CStoreObject::GetDocumentIdentity(b.doc.get()));
  EXPECT_EQ(CStoreObject::GetDocumentIdentity(a.doc.get()),
            CStoreObject::GetDocumentIdentity(a.doc.get()));
  CWire* wire = Wire(a, a.root, CPoint(0, 0), CPoint(500, 0));
  CObArray objects;
  objects.Add(wire);
  a.root->CopySelectionToStore(&objects, nullptr, FALSE);
  ASSERT_TRUE(a.root->CopyToClipboard());
  ASSERT_TRUE(a.root->PasteFromClipboard());
  ASSERT_EQ(a.root->StorePaste(FALSE), 1);
  EXPECT_TRUE(a.root->GetSelectionStore()->IsSameDocument());
  a.root->ClearStore();

  // The same bytes with another process's value.
  CClipboardService::Bytes data;
  ASSERT_TRUE(m_clipboard.GetData(Format(), data));
  data[3] ^= 0x80;
  ASSERT_TRUE(m_clipboard.SetData({{Format(), data}}));
  ASSERT_TRUE(a.root->PasteFromClipboard());
  ASSERT_EQ(a.root->StorePaste(FALSE), 1);
  EXPECT_FALSE(a.root->GetSelectionStore()->IsSameDocument());
}

}  // namespace
}  // namespace store_test
