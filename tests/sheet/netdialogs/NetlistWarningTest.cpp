// Editing the labels of a wire or bus asks before the netlist may change.
#include "model/VlAttributeList.h"
#include "sheet/Bus.h"
#include "tests/sheet/netdialogs/NetDialogsFixture.h"

namespace netdialogs_test {
namespace {

// One row per edit of a line that starts out with the single label A; labelsAfter must be listed
// in sorted order, because the test sorts what it reads back.
struct EditCase {
  const char* what;
  bool bus;
  std::vector<const char*> edited;  // the labels as the page hands them back
  int answer;                       // to the warning, when asked
  // When false, no box may appear at all and the answer goes unused.
  bool asked;
  BOOL applied;
  std::vector<CString> labelsAfter;
};

TEST_F(DesignTest, EditingLabelsAsksTheNetlistWarningWithItsCaption) {
  const EditCase cases[] = {
      {"same text, other case", false, {"a"}, IDYES, false, TRUE, {"A"}},
      {"a second label, No", false, {"A", "B"}, IDNO, true, FALSE, {"A"}},
      {"a second label, Yes", false, {"A", "B"}, IDYES, true, TRUE, {"A", "B"}},
      {"label removed, No", false, {}, IDNO, true, FALSE, {"A"}},
      {"label changed, Yes", false, {"C"}, IDYES, true, TRUE, {"C"}},
      {"a bus label changed, No", true, {"D"}, IDNO, true, FALSE, {"A"}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture is already set up on entry, so each row, the first included, starts by replacing
    // it with a fresh design.
    TearDown();
    SetUp();
    CWire* line = nullptr;
    if (c.bus) {
      CBus bus;
      bus.SetLine(0, 0, 200, 0);
      AddLabel(bus, "A");
      m_sheet->SetTransactionHandle(-2);
      ASSERT_EQ(m_sheet->PlaceBus(&bus, &line, FALSE), 1);
      NetPass();
      // The bus is looked up among the sheet's objects, so the pointer PlaceBus handed back is
      // dropped first.
      line = nullptr;
      for (int i = 0; i < m_sheet->GetObjectCount(); ++i)
        if (m_sheet->GetObjectAt(i)->GetType() == QS_TYPE_BUS)
          line = static_cast<CWire*>(m_sheet->GetObjectAt(i));
    } else {
      ASSERT_EQ(DrawWire(0, 0, 200, 0, "A"), 1);
      line = Wires().front();
    }
    ASSERT_NE(line, nullptr);
    // Boxes from drawing the line must not count towards the single warning expected below.
    m_shell.ClearBoxes();
    m_shell.SetDefaultAnswer(c.answer);

    line->AddPropertyPages(nullptr, nullptr, 0, 0);
    CVlAttributeList* page = line->GetAttributePage();
    ASSERT_NE(page, nullptr);
    // The page's list is rebuilt from nothing, so a row gives the full set of labels: {"A", "B"}
    // adds B, {"C"} replaces A, and {} removes it.
    page->ClearList();
    for (const char* text : c.edited) {
      CVlAttribute label;
      label.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
      label.SetText(text);
      page->AddAttribute(label);
    }
    EXPECT_EQ(line->ApplyPropertyPages(), c.applied);
    line->ClosePropertyPages();

    if (c.asked) {
      ASSERT_EQ(m_shell.Boxes().size(), 1u);
      EXPECT_EQ(m_shell.Boxes()[0].text,
                "You have added or removed a label, this may change the netlist "
                "structure.\n\nDo you want to continue ?");
      EXPECT_EQ(m_shell.Boxes()[0].caption, "Netlist warning");
      // The mask leaves only the button set to compare, without icon or default-button flags.
      EXPECT_EQ(m_shell.Boxes()[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    } else {
      EXPECT_TRUE(m_shell.Boxes().empty());
    }
    std::vector<CString> labels = LabelsOf(line);
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, c.labelsAfter);
  }
}

}  // namespace
}  // namespace netdialogs_test
