// A labelled line that leaves the sheet takes its label entries with it,
// and an undo that brings it back files them again.
#include "tests/sheet/labelfix/LabelFixFixture.h"

namespace labelfix_test {
namespace {

struct EraseCase {
  const char* what;
  bool bus;       // erase a labelled bus, else a labelled wire
  bool recorded;  // as an undo step, else deleted at once
};

class ErasingALabelledLine : public LabelFixTest,
                             public ::testing::WithParamInterface<EraseCase> {};

TEST_P(ErasingALabelledLine, TakesItsLabelEntriesOffAndUndoBringsThemBack) {
  const EraseCase& c = GetParam();
  const char* const name = c.bus ? "BUS" : "DATA";
  CWire* kept = nullptr;
  CWire* erased = nullptr;
  if (c.bus) {
    kept = DrawBus(0, 0, 0, 1000, name);
    erased = DrawBus(500, 0, 500, 1000, name);
    // A labelled wire on the kept bus: its trace walks the bus labels.
    ASSERT_NE(DrawWire(0, 200, 200, 200, "D0"), nullptr);
  } else {
    // Two like-named wires joined by a third: one net, whose trace after
    // the erase starts on the kept wire and walks its label's namesakes.
    kept = DrawWire(0, 0, 1000, 0, name);
    ASSERT_NE(DrawWire(1000, 0, 1000, 500), nullptr);
    erased = DrawWire(0, 500, 1000, 500, name);
    ASSERT_NE(NetAt(0, 0), nullptr);
    ASSERT_EQ(NetAt(0, 0), NetAt(0, 500));
  }
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(erased, nullptr);
  ASSERT_EQ(EntriesNamed(name), 2);
  const CObject* erasedKey = erased;  // only compared, never followed

  Erase(erased, c.recorded);
  // The bus carries no net: the trace starts on the wire tapping it.
  if (c.bus) m_doc->m_pDirtyNets->AddUnique(NetAt(200, 200));
  NetPass();

  EXPECT_EQ(m_doc->FindLabelInfosOf(erasedKey), nullptr);
  EXPECT_EQ(EntriesNamed(name), 1);
  ASSERT_NE(NetAt(0, 200 * c.bus), nullptr);
  ExpectNetsOnlyHoldSheetPoints();
  if (!c.recorded) return;

  m_sheet->Undo(TRUE);
  EXPECT_EQ(EntriesNamed(name), 2);
  ASSERT_NE(m_doc->FindLabelInfosOf(erasedKey), nullptr);
  if (!c.bus) {
    EXPECT_EQ(NetAt(0, 0), NetAt(0, 500)) << "the wires share a net again";
  }
  ExpectNetsOnlyHoldSheetPoints();

  m_sheet->Redo();
  EXPECT_EQ(EntriesNamed(name), 1);
  EXPECT_EQ(m_doc->FindLabelInfosOf(erasedKey), nullptr);
  ExpectNetsOnlyHoldSheetPoints();

  // The history lets go of the erased line: nothing may still reach it.
  m_doc->ClearUndoBuffers();
  m_doc->m_pDirtyNets->AddUnique(NetAt(0, 200 * c.bus));
  NetPass();
  EXPECT_EQ(EntriesNamed(name), 1);
  ExpectNetsOnlyHoldSheetPoints();
}

INSTANTIATE_TEST_SUITE_P(Lines, ErasingALabelledLine,
                         ::testing::Values(EraseCase{"WireDeleted", false, false},
                                           EraseCase{"WireRecorded", false, true},
                                           EraseCase{"BusDeleted", true, false},
                                           EraseCase{"BusRecorded", true, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// Undoing a label edit swaps the wire's labels for the stored ones: the
// index must name the labels the wire carries afterwards.
TEST_F(LabelFixTest, UndoingALabelEditKeepsTheIndexOnTheWiresLabels) {
  CWire* wire = DrawWire(0, 0, 1000, 0, "OLD");
  ASSERT_NE(wire, nullptr);
  std::unique_ptr<CSchemaPart> copy(wire->CreateUndoCopy());
  ASSERT_NE(copy, nullptr);
  m_sheet->SetTransactionHandle(-2);
  m_sheet->ChangeObject(copy.release(), wire);
  wire->FindAttributeByType(QS_NETNAME)->SetText("NEW");
  NetPass(TRUE);
  ASSERT_EQ(EntriesNamed("NEW"), 1);

  m_sheet->Undo(TRUE);
  EXPECT_EQ(EntriesNamed("NEW"), 0);
  ASSERT_EQ(EntriesNamed("OLD"), 1);
  const auto* entry = static_cast<const CLabelInfo*>(m_doc->FindLabelInfosNamed("OLD")->GetAt(0));
  EXPECT_EQ(entry->GetLabel(), wire->FindAttributeByType(QS_NETNAME));
  EXPECT_EQ(NetAt(0, 0)->GetName(), CString("OLD"));
  m_sheet->Redo();
  EXPECT_EQ(NetAt(0, 0)->GetName(), CString("NEW"));
  ExpectNetsOnlyHoldSheetPoints();
}

}  // namespace
}  // namespace labelfix_test
