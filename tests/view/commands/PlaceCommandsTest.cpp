// Ground, power and library symbols placed in series, and attributes,
// texts and net-name labels placed with their numbering, through the
// view's commands and clicks.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/TraceLog.h"
#include "model/LibraryConverter.h"
#include "model/Shape.h"
#include "model/SubShape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/VlAttribute.h"
#include "sheet/NetNumberList.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "sheet/StoreObject.h"
#include "tests/view/editing/ViewFixture.h"
#include "view/ViewDialogs.h"

namespace view_test {
namespace {

using symbol_test::GateSpec;
using symbol_test::PinSpec;

// A library with one symbol: "GND" of two gates, each a pin at its top.
class OneSymbolLibrary : public CLibraryConverter {
 public:
  // Answers FALSE for every name but "GND", which is how the missing-shape test gets its failure.
  // The library path argument is ignored, so "power.qslib" needs no file on disk.
  BOOL LoadSymbol(const CString&, const CString& name, CShape& shape) override {
    if (name != "GND") return FALSE;
    // Two gates give the shape two sub-shapes. Tests depend on that: index 1 is a valid configured
    // gate, and a count of 2 tells this shape from a design shape that is also called "GND".
    const auto made = symbol_test::MakeShape(
        {GateSpec{1, {PinSpec{{"1"}, 50, 100}}, "$", 100, 100},
         GateSpec{1, {PinSpec{{"2"}, 50, 100}}, "$", 100, 60}},
        "GND");
    // The caller supplies the shape object to fill, so the contents are copied into it.
    shape.CopyFrom(*made);
    return TRUE;
  }
};

// Lists the symbol parts in the sheet's object order. The pointers are borrowed from the sheet and
// the list is a snapshot, so call it again after a further click or Esc.
std::vector<CSymbolPart*> PartsOn(CSheet* sheet) {
  std::vector<CSymbolPart*> parts;
  // The type test is what makes the static_cast valid; objects of other types are passed over.
  for (int i = 0; i < sheet->GetObjectCount(); ++i)
    if (sheet->GetObjectAt(i)->GetType() == QS_TYPE_SYMBOLPART)
      parts.push_back(static_cast<CSymbolPart*>(sheet->GetObjectAt(i)));
  return parts;
}

// Puts a small library and scripted dialogs in place of the global ones for the length of a test,
// and opens a view on top of them. Tests run a command, click at sheet positions, then inspect the
// sheet, the view's action and the recorded boxes or dialog requests.
class PlaceCommandsTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // Both setters return what was installed before. It has to be kept, because the replacements
    // are members of this fixture and the globals would otherwise point at destroyed objects after
    // the test.
    m_previousLibrary = SetLibraryConverter(&m_library);
    m_dialogs.m_bSymbolDialog = TRUE;
    m_previousDialogs = SetViewDialogs(&m_dialogs);
    CPreferences& prefs = m_shell.Preferences();
    // Defaults for the ground command: first gate of "GND". A test that needs another name or gate
    // overrides the field before it runs the command.
    prefs.GndLibraryPath = "power.qslib";
    prefs.GndShapeName = "GND";
    prefs.GndSubShape = 0;
    OpenView(100, CPoint(-100, 1300));
  }
  // Undoes SetUp in reverse. The view closes first, while the library and dialogs it may call are
  // still installed, and the base fixture goes last.
  void TearDown() override {
    CloseView();
    SetViewDialogs(m_previousDialogs);
    SetLibraryConverter(m_previousLibrary);
    ViewTest::TearDown();
  }

  // Takes sheet coordinates and converts them to device ones. The pointer is moved and the queue
  // drained before the click, so that a floating object has followed to the spot before it is put
  // down.
  void ClickAt(CPoint sheet) {
    vltest::MouseMove(m_view, Dev(sheet));
    vltest::PumpUntilIdle();
    vltest::Click(m_view, Dev(sheet));
    vltest::PumpUntilIdle();
  }
  // Goes through the cancel command, so no key message or keyboard focus is involved.
  void Escape() { Command(IDM_CANCEL_ACTION); }
  // Number of objects still attached to the pointer. A sheet without a selection store counts as
  // zero, so callers need no null check.
  int Floating() const {
    CStoreObject* store = m_sheet->GetSelectionStore();
    return store ? static_cast<int>(store->GetFloatingSelection().GetSize()) : 0;
  }

  OneSymbolLibrary m_library;
  CHeadlessViewDialogs m_dialogs;
  CLibraryConverter* m_previousLibrary = nullptr;
  CViewDialogs* m_previousDialogs = nullptr;
};

TEST_F(PlaceCommandsTest, FiveGroundSymbolsWithOneCommandAndFiveClicksEscEnds) {
  Command(IDM_PLACE_GND);
  ASSERT_EQ(m_view->GetAction(), CPardoView::kActPlace);
  for (int i = 0; i < 5; ++i) {
    // Places at x = 0, 200, 400, 600 and 800, all at y = 800, so that the symbols stand apart.
    ClickAt(CPoint(200 * i, 800));
    EXPECT_EQ(m_view->GetAction(), CPardoView::kActPlace) << "a new symbol floats after click " << i;
  }
  Escape();
  const auto parts = PartsOn(m_sheet);
  // Each click put one down and floated the next, so a sixth was in the air when Esc came. Five
  // parts means that one was dropped and the landed ones stayed.
  ASSERT_EQ(parts.size(), 5u);
  for (const CSymbolPart* part : parts) EXPECT_EQ(part->GetOwner()->GetShape()->GetName(), "GND");
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActSelect);
  EXPECT_EQ(Floating(), 0);
  EXPECT_TRUE(m_shell.Boxes().empty());
  // The floating one Esc dropped left no symbol behind.
  int symbols = 0;
  // GetNextSymbol moves pos on by reference, and the loop ends when it becomes null. Counting the
  // document's symbols catches one that has no part on the sheet, which PartsOn could not see.
  for (POSITION pos = m_doc->GetSymbolStart(); pos != nullptr;) {
    m_doc->GetNextSymbol(pos);
    ++symbols;
  }
  EXPECT_EQ(symbols, 5);
}

TEST_F(PlaceCommandsTest, EscOnAPastedPartKeepsTheDesignsSymbolsAsTheyWere) {
  CSymbolPart* r1 = PlaceShape(AddResistorShape(), "R1", 0, 700);
  r1->SetState(1, nullptr, FALSE);
  m_view->ResetFeedbackLists(TRUE);
  Command(IDM_EDIT_COPY);
  Command(IDM_EDIT_PASTE);
  // These two assertions prove that a pasted part is in the air. Without them the checks after Esc
  // would also pass if the paste had done nothing.
  ASSERT_EQ(m_view->GetAction(), CPardoView::kActPlace);
  ASSERT_GT(Floating(), 0);
  Escape();
  EXPECT_EQ(Floating(), 0);
  ASSERT_EQ(PartsOn(m_sheet).size(), 1u);
  // Compares addresses, so a part that merely looks like R1 does not pass. The next check does the
  // same for its symbol, found by name.
  EXPECT_EQ(PartsOn(m_sheet)[0], r1);
  EXPECT_EQ(r1->GetOwner(), m_doc->FindSymbol("R1"));
  int symbols = 0;
  // R1's symbol alone may remain; a count of 2 would mean that the dropped paste left its symbol
  // in the design.
  for (POSITION pos = m_doc->GetSymbolStart(); pos != nullptr;) {
    m_doc->GetNextSymbol(pos);
    ++symbols;
  }
  EXPECT_EQ(symbols, 1);
}

TEST_F(PlaceCommandsTest, AMissingShapeSaysSoAndPlacesNothing) {
  // Replaces the name from SetUp with one for which the fixture's library returns FALSE.
  m_shell.Preferences().GndShapeName = "NOSUCH";
  Command(IDM_PLACE_GND);
  ASSERT_EQ(m_shell.Boxes().size(), 1u);
  // The text is looked up by its identifier, so rewording the message does not break the test.
  EXPECT_EQ(m_shell.Boxes()[0].text, VlLookupString(IDS_DEFAULT_SHAPE_NOT_FOUND));
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActSelect);
  EXPECT_EQ(Floating(), 0);
  EXPECT_TRUE(PartsOn(m_sheet).empty());
}

TEST_F(PlaceCommandsTest, AConfiguredGateRepeatsAsThatGate) {
  // The index counts from zero, so 1 means the second gate, the one with pin "2".
  m_shell.Preferences().GndSubShape = 1;
  Command(IDM_PLACE_GND);
  ClickAt(CPoint(0, 800));
  ClickAt(CPoint(300, 800));
  ClickAt(CPoint(600, 800));
  Escape();
  const auto parts = PartsOn(m_sheet);
  ASSERT_EQ(parts.size(), 3u);
  // Checks every part and not just the first: a series that fell back to the default gate after
  // the first click would give index 0 for the later ones.
  for (const CSymbolPart* part : parts)
    EXPECT_EQ(part->GetOwner()->GetShape()->GetSubShapeIndex(part->GetSubShape()), 1);
}

TEST_F(PlaceCommandsTest, ALibraryShapeNamedLikeAnotherDesignShapeRepeatsAsItself) {
  // The design gets a resistor under the same name first, so a lookup by name alone could find the
  // wrong shape.
  CShape* designGnd = AddResistorShape("GND");
  Command(IDM_PLACE_GND);
  ClickAt(CPoint(0, 800));
  ClickAt(CPoint(300, 800));
  ClickAt(CPoint(600, 800));
  Escape();
  const auto parts = PartsOn(m_sheet);
  ASSERT_EQ(parts.size(), 3u);
  const CShape* first = parts[0]->GetOwner()->GetShape();
  EXPECT_NE(first, designGnd);
  EXPECT_EQ(first->GetSubShapeCount(), 2) << "the library's shape, not the design's";
  // All three parts share one shape object. A click that looked the name up again, or added
  // another copy of the library shape, would give a different pointer.
  for (const CSymbolPart* part : parts) EXPECT_EQ(part->GetOwner()->GetShape(), first);
}

TEST_F(PlaceCommandsTest, SymbolsThroughTheChooserStoreThePreferencesEscReopensCancelEnds) {
  CPreferences& prefs = m_shell.Preferences();
  // Old values that differ from the answer below. They show both directions: the dialog is seeded
  // from the preferences, and its result is written back over them.
  prefs.PreveredLibrary = "old.qslib";
  prefs.PlacePartShapeName = "OLD";
  CHeadlessViewDialogs::SymbolAnswer answer;
  // The last two numbers are the ones expected back as PlacePartListAll 1 and LibSelectType 2.
  answer.values = {"parts.qslib", "RES", 0, 1, 2};
  // The answer brings its own shape, since the fixture's library knows nothing but "GND".
  answer.shape = [] { return design_test::ResistorShape("RES"); };
  // One answer is queued. The first dialog uses it up, so the one that Esc reopens finds the queue
  // empty and acts as Cancel.
  m_dialogs.QueueSymbol(answer);
  Command(IDM_PLACE_SYMBOL);
  ASSERT_EQ(m_dialogs.m_symbolRequests.size(), 1u);
  EXPECT_EQ(m_dialogs.m_symbolRequests[0].library, "old.qslib") << "seeded from the preferences";
  EXPECT_EQ(m_dialogs.m_symbolRequests[0].shapeName, "OLD");
  EXPECT_EQ(prefs.PreveredLibrary, "parts.qslib");
  EXPECT_EQ(prefs.PlacePartShapeName, "RES");
  EXPECT_EQ(prefs.PlacePartListAll, 1);
  EXPECT_EQ(prefs.LibSelectType, 2);
  ClickAt(CPoint(0, 800));
  ClickAt(CPoint(400, 800));
  EXPECT_EQ(PartsOn(m_sheet).size(), 2u);
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActPlace);

  // Esc opens the dialog again; its Cancel ends the series.
  Escape();
  EXPECT_EQ(m_dialogs.m_symbolRequests.size(), 2u);
  // Seeded with "RES", the choice just stored, and no longer with "OLD".
  EXPECT_EQ(m_dialogs.m_symbolRequests[1].shapeName, "RES");
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActSelect);
  EXPECT_EQ(Floating(), 0);
  // Cancel ends the series and drops the floating symbol, but the two already placed stay.
  EXPECT_EQ(PartsOn(m_sheet).size(), 2u);
  Escape();
  EXPECT_EQ(m_dialogs.m_symbolRequests.size(), 2u) << "no series is pending any more";
}

TEST_F(PlaceCommandsTest, TheSymbolCommandDropsAPendingSeriesFirst) {
  Command(IDM_PLACE_GND);
  // After this click one ground has landed and the next is floating. The command that follows must
  // drop the floating one and keep the landed one, hence 1 part and 0 floating below.
  ClickAt(CPoint(0, 800));
  Command(IDM_PLACE_SYMBOL);  // nothing queued: Cancel
  EXPECT_EQ(PartsOn(m_sheet).size(), 1u);
  EXPECT_EQ(Floating(), 0);
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActSelect);
}


TEST_F(PlaceCommandsTest, EachPlacementCommandWritesItsTraceLine) {
  const std::string tracePath = std::string(VL_TEST_OUT_DIR) + "/place_trace.log";
  // Creates the output folder and deletes an old log, so that lines from an earlier run cannot
  // satisfy the search.
  std::system(("mkdir -p '" + std::string(VL_TEST_OUT_DIR) + "'").c_str());
  std::remove(tracePath.c_str());
  ASSERT_TRUE(GetTraceLog()->Open(tracePath.c_str()));
  // Each started placement is cancelled before the next command, so the placements do not overlap
  // and the trace order is the command order.
  Command(IDM_PLACE_GND);
  Escape();
  // The power command reads its own shape name. It is set to "GND" because that is the one name
  // the library can load.
  m_shell.Preferences().PwrShapeName = "GND";
  Command(IDM_PLACE_POWER);
  Escape();
  // Nothing is queued for the chooser, so it is cancelled at once. The trace line is expected all
  // the same.
  Command(IDM_PLACE_SYMBOL);
  m_view->StartAttributePlace();
  Escape();
  // Closed before the file is read, so that its lines have reached the disk.
  GetTraceLog()->Close();
  std::ifstream in(tracePath);
  const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = 0;
  for (const char* line : {"\n*Start gnd place", "\n*Start power place", "\n*Start part place",
                           "\n*Start attribute place"}) {
    // Searching from the previous hit is what checks the order. After a miss the start stays where
    // it was, so one missing line does not make the others fail too.
    const size_t found = trace.find(line, at);
    EXPECT_NE(found, std::string::npos) << line << " in order";
    if (found != std::string::npos) at = found;
  }
}

// --- Numbering ---

struct StepCase {
  // Shown with a failure, to tell the cases apart.
  const char* name;
  const char* text;
  int step;
  // Subtracts the step when true and adds it when false.
  bool down;
  const char* next;
};

// The function is static, so it is tested without a view. The last run of digits is read as a
// number, stepped, held between 0 and 2000000000 and written back without leading zeros. "A1B22C"
// with step 3 takes 22 to 25 and keeps the "C"; "R1" down by 5 would be -4 and gives "R0"; "P007"
// becomes 8, so "P8". Text without digits gets "1" appended, unless the step is zero.
TEST(AttributeNumberTest, StepsTheLastDigitRun) {
  const StepCase cases[] = {
      {"up by one", "R1", 1, false, "R2"},
      {"down by two", "R9", 2, true, "R7"},
      {"down by two again", "R7", 2, true, "R5"},
      {"down past zero stops at zero", "R1", 5, true, "R0"},
      {"no digits gets a one", "VCC", 1, false, "VCC1"},
      {"step zero keeps the text", "VCC", 0, false, "VCC"},
      {"empty text gets a one", "", 1, false, "1"},
      {"the last run only, text after it kept", "A1B22C", 3, false, "A1B25C"},
      {"a run of any length saturates", "N99999999999999999999", 1, false, "N2000000000"},
      {"leading zeros go", "P007", 1, false, "P8"},
  };
  for (const StepCase& c : cases)
    EXPECT_EQ(CPardoView::SteppedNumberText(c.text, c.step, c.down), CString(c.next)) << c.name;
}

// Adds the texts and attributes to the same setup. Placement starts from the view's template,
// PlacementAttribute, which a test fills directly or through a dialog hook.
class AttributePlaceTest : public PlaceCommandsTest {
 protected:
  // Texts standing on the sheet itself, in object order, so a series can be compared as a list.
  // Those held by a part are not among the sheet's objects looked at here.
  std::vector<CString> FreeTexts() const {
    std::vector<CString> texts;
    for (int i = 0; i < m_sheet->GetObjectCount(); ++i) {
      const CSchemaPart* object = m_sheet->GetObjectAt(i);
      // Attributes are read through the text class too, so both types are let through to the same
      // cast.
      if (object->GetType() == QS_TYPE_TEXT || object->GetType() == QS_TYPE_ATTRIBUTE)
        texts.push_back(static_cast<const CVlText*>(object)->GetText());
    }
    return texts;
  }
};

TEST_F(AttributePlaceTest, ATextSeriesCountsFromThePresetTemplate) {
  // Fills the template and the step by hand, so no dialog takes part in this test.
  m_view->PlacementAttribute().SetText("R1");
  m_view->m_nAttributeStep = 1;
  m_view->StartAttributePlace();
  vltest::PumpUntilIdle();
  ASSERT_EQ(m_view->GetAction(), CPardoView::kActPlaceAttribute);
  ClickAt(CPoint(0, 800));
  ClickAt(CPoint(0, 600));
  ClickAt(CPoint(0, 400));
  // The template is stepped after each landing: "R1" lands and the template becomes "R2", and so
  // on. After the third click it holds "R4", which is the one still floating.
  EXPECT_EQ(FreeTexts(), (std::vector<CString>{"R1", "R2", "R3"}));
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActPlaceAttribute) << "the next one floats";
  EXPECT_EQ(m_view->PlacementAttribute().GetText(), "R4");
  Escape();
  EXPECT_EQ(FreeTexts().size(), 3u);
}

TEST_F(AttributePlaceTest, ANetLabelOnAPartWithOneAsksAndNoKeepsItFloating) {
  CSymbolPart* part = PlaceShape(AddResistorShape(), "R1", 0, 700);
  // The part must have a label before the placement; it is what makes the click ask.
  design_test::AddLabel(*part, "OLD");
  CVlAttribute& label = m_view->PlacementAttribute();
  label.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
  label.SetText("NEW");
  m_view->StartAttributePlace();
  // Queued before the click, because the box is answered while the click is being handled.
  m_shell.QueueAnswer(IDNO);
  ClickAt(CPoint(100, 750));
  ASSERT_EQ(m_shell.Boxes().size(), 1u);
  EXPECT_EQ(m_shell.Boxes()[0].text, VlLookupString(IDS_OVERWRITE_NET_LABEL));
  // No must leave the old label as it was, and the new one must stay in hand for another spot.
  EXPECT_EQ(design_test::DesignTest<ViewShell>::LabelOf(part), "OLD");
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActPlaceAttribute);
  EXPECT_EQ(Floating(), 1) << "No leaves the label floating";
}

TEST_F(AttributePlaceTest, ASheetThatHasTheKeywordAsksBeforeAnotherFreeOne) {
  CVlAttribute& attribute = m_view->PlacementAttribute();
  // The question is about the keyword, not the text: a second attribute with "REVISION" on the
  // same sheet triggers it.
  attribute.SetKeywordAndType("REVISION", QS_TEXT_PLAIN);
  attribute.SetText("A");
  m_view->StartAttributePlace();
  ClickAt(CPoint(0, 800));
  EXPECT_TRUE(m_shell.Boxes().empty()) << "the first one asks nothing";
  m_shell.QueueAnswer(IDNO);
  ClickAt(CPoint(0, 500));
  ASSERT_EQ(m_shell.Boxes().size(), 1u);
  CString expected;
  // The message has a place for the keyword, so the expected text is built the same way.
  expected.Format(VlLookupString(IDS_REPLACE_SHEET_ATTRIBUTE), "REVISION");
  EXPECT_EQ(m_shell.Boxes()[0].text, expected);
  // The refused click added nothing: the first attribute is on the sheet and the second still
  // floats.
  EXPECT_EQ(FreeTexts().size(), 1u);
  EXPECT_EQ(Floating(), 1);
}

TEST_F(AttributePlaceTest, TheNetNameCommandSetsKindAndColourBeforeItsDialog) {
  Command(IDM_PLACE_NETNAME);
  EXPECT_EQ(m_dialogs.m_attributeRequests, 0) << "greyed: the command does not run";
  // Calls the dialog step directly, which gets past the disabled command. No hook is set, so the
  // dialog ends as Cancel.
  m_view->RunAttributeDialog(IDM_PLACE_NETNAME);
  EXPECT_EQ(m_dialogs.m_attributeRequests, 1);
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActSelect) << "Cancel starts nothing";
  // Net name set the template's kind and colour before the dialog.
  EXPECT_EQ(m_view->PlacementAttribute().GetTextType(), QS_NETNAME);
  // COLORREF keeps red in the low byte, so this value is full red and green with no blue: yellow.
  EXPECT_EQ(m_view->PlacementAttribute().GetColor(), 0x00FFFFu);
}


TEST_F(AttributePlaceTest, ATextSeriesNumbersByItsDialogsStepTheAttributeStepStays) {
  // Deliberately unlike the step the Text dialog returns, so a mix-up of the two steps would show
  // in the numbers.
  m_view->m_nAttributeStep = 3;
  m_dialogs.m_editAttributeHook = [](CVlAttribute& attribute, CViewDialogs::AttributeValues& values,
                                     BOOL textMode) {
    EXPECT_TRUE(textMode);
    EXPECT_TRUE(attribute.GetKeyword().IsEmpty()) << "a free text";
    // The hook plays the user: it edits the template and the values in place, and its TRUE stands
    // for OK.
    attribute.SetText("NOTE");
    values.step = 1;
    return TRUE;
  };
  m_view->RunAttributeDialog(IDM_PLACE_TEXT);
  ASSERT_EQ(m_dialogs.m_shownSteps, std::vector<int>{0}) << "the Text dialog shows step 0";
  ClickAt(CPoint(0, 800));
  ClickAt(CPoint(0, 600));
  ClickAt(CPoint(0, 400));
  // "NOTE" has no digits, so the first step appends a 1; from then on the number counts up by the
  // dialog's step of 1.
  EXPECT_EQ(FreeTexts(), (std::vector<CString>{"NOTE", "NOTE1", "NOTE2"}));
  EXPECT_EQ(m_view->GetAttributeStep(), 3) << "the Attribute command keeps its step";
  // Ends the text series, so the Attribute dialog starts with nothing in the air.
  Escape();

  // The Attribute command shows and uses the stored step.
  m_dialogs.m_editAttributeHook = [](CVlAttribute& attribute, CViewDialogs::AttributeValues&,
                                     BOOL textMode) {
    EXPECT_FALSE(textMode);
    attribute.SetKeywordAndType("PART", QS_TEXT_PLAIN);
    attribute.SetText("P1");
    return TRUE;
  };
  m_view->RunAttributeDialog(IDM_PLACE_ATTRIBUTE);
  EXPECT_EQ(m_dialogs.m_shownSteps.back(), 3);
  ClickAt(CPoint(400, 800));
  // One landing with the stored step: 1 + 3 gives "P4". With the text series' step of 1 it would
  // be "P2".
  EXPECT_EQ(m_view->PlacementAttribute().GetText(), "P4");
}

TEST_F(AttributePlaceTest, TheNetNameCommandKeepsItsStepAndDirectionFromTheDialog) {
  m_dialogs.m_editAttributeHook = [](CVlAttribute& attribute, CViewDialogs::AttributeValues& values,
                                     BOOL) {
    // The keyword is already in the template when the dialog opens, so the hook supplies just the
    // text and numbering.
    EXPECT_EQ(attribute.GetKeyword(), "QS_NETNAME");
    attribute.SetText("D9");
    values.step = 2;
    values.down = TRUE;
    return TRUE;
  };
  m_view->RunAttributeDialog(IDM_PLACE_NETNAME);
  EXPECT_EQ(m_view->GetAttributeStep(), 2);
  // Without a hook the second dialog is cancelled, but it still records the step it was shown: 0
  // the first time, then the 2 chosen above.
  m_dialogs.m_editAttributeHook = nullptr;
  m_view->RunAttributeDialog(IDM_PLACE_NETNAME);
  EXPECT_EQ(m_dialogs.m_shownSteps, (std::vector<int>{0, 2})) << "the stored step is shown";
}

TEST_F(AttributePlaceTest, QuestionTextsOfAPlacedPartAreAskedAndNetLabelsMarkTheirNetDirty) {
  const auto made = symbol_test::MakeShape({GateSpec{1, {PinSpec{{"1"}, 0, 50}}}}, "Q");
  CShape* shape = m_doc->AddShapeCopy(*made, "Q");
  CSymbolPart* part = PlaceShape(shape, "Q1", 0, 700);
  CSymbolPartPin* pin = part->GetPartPin(0);
  ASSERT_NE(pin, nullptr);
  const CPoint at = PinAt(part, 0);
  // A wire 100 units long that ends exactly on the pin. It gives the pin a net, without which
  // there would be nothing to mark dirty.
  AddWire(m_sheet, at.x - 100, at.y, at.x, at.y);
  ASSERT_NE(PinNet(part, 0), nullptr);
  // One placeholder text on the pin and one on the part, each starting with "?", which is what
  // makes them be asked for.
  CVlAttribute label = design_test::NetLabel("?CLK");
  pin->AddAttribute(&label);
  CVlAttribute remark;
  remark.SetKeywordAndType("NOTE", QS_TEXT_PLAIN);
  remark.SetText("??later");
  part->AddAttribute(&remark);
  CNetNumberList& dirty = *m_doc->GetDirtyNets();
  // Adding the wire may have marked nets already. The list is emptied so that a hit below comes
  // from the renamed label.
  dirty.RemoveAll();
  m_dialogs.m_askTextHook = [](const CString& word, CString& value) {
    // The word passed in is the attribute's keyword, which lets one hook cancel the note and
    // answer the net label.
    if (word == "NOTE") return FALSE;  // Cancel keeps the "?"
    value = "CLK_IN";
    return TRUE;
  };
  m_view->AskPlaceholderTexts(part);
  m_view->AskPlaceholderTexts(pin);
  EXPECT_EQ(m_dialogs.m_textRequests, (std::vector<CString>{"NOTE", "QS_NETNAME"}));
  // A cancelled question leaves the text as it was, question marks included.
  EXPECT_EQ(part->FindAttribute("NOTE")->GetText(), "??later");
  EXPECT_EQ(design_test::DesignTest<ViewShell>::LabelOf(pin), "CLK_IN");
  EXPECT_TRUE(dirty.Contains(PinNet(part, 0)->GetNumber())) << "the renamed label's net is dirty";
}

TEST_F(PlaceCommandsTest, ASubSheetPlacedAfterTheDialogsOkFloatsAndLands) {
  // Gives the design its sheet shape before a sub-sheet is placed.
  m_doc->CreateSheetShape();
  ASSERT_TRUE(m_view->PlaceNewSubSheet(CSize(400, 300), "SUB", "", ""));
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActPlace);
  // Nothing is on the sheet for good until the click below puts the block down.
  EXPECT_EQ(Floating(), 1);
  ClickAt(CPoint(0, 800));
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActSelect) << "a sub-sheet does not repeat";
  ASSERT_EQ(PartsOn(m_sheet).size(), 1u);
  const CSymbol* owner = PartsOn(m_sheet)[0]->GetOwner();
  ASSERT_NE(owner, nullptr);
  // The block's owner is the sub-sheet itself, as a sheet is also a symbol. This type check is
  // what the cast below relies on.
  EXPECT_EQ(owner->GetType(), QS_TYPE_SHEET);
  EXPECT_EQ(static_cast<const CSheet*>(owner)->GetParentSheet(), m_sheet);
}

// --- Shapes from a box ---

TEST(BoxShapeTest, TheOutlineIsAtLeastFiftyEachWay) {
  // A width of 10 is raised to the minimum of 50, and a height of -300, from a box drawn
  // backwards, counts as 300. The outline therefore runs from (0, 0) to (50, 300).
  const auto shape = CPardoView::MakeBoxShape(10, -300);
  EXPECT_EQ(shape->GetName(), "NEWSHAPE");
  ASSERT_EQ(shape->GetSubShapeCount(), 1);
  const CSubShape* sub = shape->GetSubShape(0);
  EXPECT_EQ(sub->GetName(), "SHAPE");
  EXPECT_EQ(sub->GetOutline().GetRect(), CRect(0, 0, 50, 300));
  const CVlAttribute* device = sub->FindAttribute("QS_DEVICE");
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->GetText(), "SHAPE");
  EXPECT_EQ(device->GetDisplayMode(), 0);
}

// Needs the document alone, so it uses the base fixture without the library and dialogs.
class ShapeNameTest : public ViewTest {};

TEST_F(ShapeNameTest, ADifferentShapeOfTheNameGivesTheNextFreeSuffixAnEqualOneIsReused) {
  AddResistorShape("R");
  const auto other = symbol_test::MakeShape({GateSpec{1, {PinSpec{{"1"}, 0, 0}}}}, "R");
  m_doc->AddShapeCopy(*other, "R_1");
  const auto edited = symbol_test::MakeShape({GateSpec{1, {PinSpec{{"9"}, 10, 10}}}}, "R");
  // Starts as TRUE, so the FALSE expected after the first call must have been written by that
  // call.
  BOOL equal = TRUE;
  // "R" is taken by the resistor and "R_1" by another shape. Neither equals the edited one, so the
  // search goes on to the free "R_2".
  EXPECT_EQ(CPardoView::FreeShapeName(*m_doc, *edited, equal), "R_2");
  EXPECT_FALSE(equal);
  // Here "R" differs but "R_1" is equal, so the search stops there and the caller can use the
  // shape present.
  EXPECT_EQ(CPardoView::FreeShapeName(*m_doc, *other, equal), "R_1");
  EXPECT_TRUE(equal) << "the equal shape under R_1 is used as it is";
  // Nothing in the design has this name, so it is returned without a suffix. The flag was TRUE
  // after the previous call and has to be reset.
  const auto fresh = symbol_test::MakeShape({GateSpec{}}, "NEW");
  EXPECT_EQ(CPardoView::FreeShapeName(*m_doc, *fresh, equal), "NEW");
  EXPECT_FALSE(equal);
}

}  // namespace
}  // namespace view_test
