// The wire and bus menus' net commands, the design-wide rule check report,
// the sheet commands and the commands that wait for their dialogs, through
// the view's context menu and commands.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/SymbolPart.h"
#include "model/VlText.h"
#include "platform/qsgen/UndoStorArray.h"
#include "model/VlAttributeList.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/TestDriver.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "sheet/Bus.h"
#include "sheet/NameChoice.h"
#include "sheet/Net.h"
#include "sheet/Wire.h"
#include "tests/view/editing/ViewFixture.h"
#include "view/ViewDialogs.h"

namespace view_test {
namespace {

// Records what an update handler set.
class ProbeCmdUI : public CCmdUI {
 public:
  // Both overrides only record, so a test can read the handler's verdict after DoUpdate returns.
  // `enabled` starts as TRUE: a handler that never calls Enable leaves the command looking
  // enabled.
  void Enable(BOOL on) override { enabled = on; }
  void SetCheck(int check) override { checked = check; }
  BOOL enabled = TRUE;
  // -1 means no handler called SetCheck. It equals neither 0 nor 1 and counts as true, so a test
  // expecting an unchecked command also fails when nothing set the check at all.
  int checked = -1;
};

// Tests draw their nets on m_sheet, open the view, then drive it by right-clicks or commands.
// Questions the view would ask go to m_names, m_dialogs and m_shell, whose answers or hooks have
// to be in place before the click or command that raises them.
class NetCommandsTest : public ViewTest {
 protected:
  // ViewTest::SetUp is not called. The design is opened here instead, with m_names passed in to
  // take the net name choices.
  void SetUp() override {
    vltest::EnsureApplication();
    OpenDesign(&m_names);
    m_sheet->SetFrameRect(CVlRect(0, 0, 5246, 3534));
    SetCursorPos(-5000, -5000);
    // The previous dialogs are kept because m_dialogs belongs to this fixture: left installed, the
    // pointer would outlive the test object.
    m_previousDialogs = SetViewDialogs(&m_dialogs);
  }
  void TearDown() override {
    // The view closes while m_dialogs is still installed; only then do the former dialogs return
    // and the base class clean up.
    CloseView();
    SetViewDialogs(m_previousDialogs);
    ViewTest::TearDown();
  }

  // Right-clicks the sheet point; the menu that opens picks `pick` (0:
  // dismissed). Answers the menu's items.
  std::vector<vltest::PopupItem> RightClick(CPoint sheet, UINT pick = 0) {
    vltest::MouseMove(m_view, Dev(sheet));
    vltest::PumpUntilIdle();
    // The pick is set before the click because the menu opens while the click is being handled. A
    // click that opens no menu leaves the list of the menu before it, which
    // RightClickWhileDrawingDropsTheSegmentInsteadOfAMenu relies on.
    vltest::PickNextPopupItem(pick);
    vltest::Click(m_view, Dev(sheet), MK_RBUTTON);
    vltest::PumpUntilIdle();
    return vltest::LastPopupItems();
  }
  // The answer points into the caller's list, so keep that list in a variable while using it. An
  // id that is not in the menu gives nullptr.
  static const vltest::PopupItem* Item(const std::vector<vltest::PopupItem>& items, UINT id) {
    for (const auto& item : items)
      if (item.id == id) return &item;
    return nullptr;
  }
  // Asks the view's update handler directly, without opening a menu. As in MFC, FALSE means a
  // command without a handler is not greyed for that reason, so a greyed result comes from a
  // handler.
  ProbeCmdUI Probe(UINT id) {
    ProbeCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(m_view, FALSE);
    return ui;
  }
  // Texts come in the order the boxes were shown. Comparing the whole list therefore checks how
  // many boxes appeared as well as what they said.
  std::vector<CString> BoxTexts() const {
    std::vector<CString> texts;
    for (const auto& box : m_shell.Boxes()) texts.push_back(box.text);
    return texts;
  }

  CHeadlessNetNameChoice m_names;
  CHeadlessViewDialogs m_dialogs;
  CViewDialogs* m_previousDialogs = nullptr;
};

// The three wires meet at (400, 0) and (400, 400), so (0, 0) and (0, 400) lie on one net with the
// labels N1, N2, N1. The repeated N1 has to be offered once.
TEST_F(NetCommandsTest, TheWireMenuChangesTheNetNameAmongItsLabels) {
  AddWire(m_sheet, 0, 0, 400, 0, "N1");
  AddWire(m_sheet, 400, 0, 400, 400, "N2");
  AddWire(m_sheet, 400, 400, 0, 400, "N1");
  CNet* net = NetAt(0, 0);
  ASSERT_NE(net, nullptr);
  ASSERT_EQ(net, NetAt(0, 400));
  OpenView(100, CPoint(-200, 600));

  // Queued before the right-click, since the picked command asks for the name while the click is
  // still being pumped.
  m_names.QueueChoice("N2");
  const auto items = RightClick(CPoint(200, 0), IDM_WIRE_NET_NAME);
  ASSERT_NE(Item(items, IDM_WIRE_NET_NAME), nullptr) << "the wire's menu";
  EXPECT_NE(Item(items, IDM_HIGHLIGHT_NET), nullptr);
  EXPECT_NE(Item(items, IDM_WIRE_RULE_CHECK), nullptr);
  EXPECT_TRUE(Item(items, IDM_WIRE_NET_NAME)->enabled) << "two label names";
  EXPECT_EQ(m_view->GetContextObject()->GetType(), QS_TYPE_WIRE);
  ASSERT_EQ(m_names.Requests().size(), 1u);
  EXPECT_EQ(m_names.Requests()[0].names, (std::vector<CString>{"N1", "N2"})) << "each once";
  EXPECT_FALSE(m_names.Requests()[0].highlight);
  EXPECT_EQ(NetAt(0, 0)->GetName(), "N2");
}

// With N1 as the only name there is nothing to choose between. The item stays in the menu and only
// its enabled flag is off, so the menu is dismissed without a pick.
TEST_F(NetCommandsTest, ChangeNetNameIsGreyedWithOneLabelName) {
  AddWire(m_sheet, 0, 0, 400, 0, "N1");
  OpenView(100, CPoint(-200, 600));
  const auto items = RightClick(CPoint(200, 0));
  ASSERT_NE(Item(items, IDM_WIRE_NET_NAME), nullptr);
  EXPECT_FALSE(Item(items, IDM_WIRE_NET_NAME)->enabled);
}

TEST_F(NetCommandsTest, HighlightNetTogglesWithItsCheckMark) {
  AddWire(m_sheet, 0, 0, 400, 0, "N1");
  OpenView(100, CPoint(-200, 600));
  RightClick(CPoint(200, 0), IDM_HIGHLIGHT_NET);
  EXPECT_EQ(NetAt(0, 0)->GetHighlight(), 1);
  auto items = RightClick(CPoint(200, 0), IDM_HIGHLIGHT_NET);
  ASSERT_NE(Item(items, IDM_HIGHLIGHT_NET), nullptr);
  // The items show the menu as it opened, before the picked command ran. The mark is therefore
  // still set here, although the net's highlight is already back to 0.
  EXPECT_TRUE(Item(items, IDM_HIGHLIGHT_NET)->checked);
  EXPECT_EQ(NetAt(0, 0)->GetHighlight(), 0);
  items = RightClick(CPoint(200, 0));
  EXPECT_FALSE(Item(items, IDM_HIGHLIGHT_NET)->checked);
}

// The wire touches no pin and still gets the OK text. The list must hold exactly one entry, so a
// second box would fail the test.
TEST_F(NetCommandsTest, TheRuleCheckOfOneNetSaysOkOnce) {
  AddWire(m_sheet, 0, 0, 400, 0, "N1");
  OpenView(100, CPoint(-200, 600));
  RightClick(CPoint(200, 0), IDM_WIRE_RULE_CHECK);
  EXPECT_EQ(BoxTexts(), std::vector<CString>{VlLookupString(IDS_NET_CHECKED_OK)});
}

TEST_F(NetCommandsTest, TheSheetMenuWhereNothingIsHitAndTheActionsOwnMenus) {
  AddWire(m_sheet, 0, 0, 400, 0, "N1");
  OpenView(100, CPoint(-200, 600));
  // The point lies 300 units off the only wire, so the click hits the sheet itself. The same point
  // is clicked again below, where only the running tool differs.
  auto items = RightClick(CPoint(200, 300));
  EXPECT_NE(Item(items, IDM_RENAME_NETLABELS), nullptr) << "the sheet's menu";
  EXPECT_EQ(m_view->GetContextObject(), m_sheet);

  Command(IDM_PLACE_LINE);
  items = RightClick(CPoint(200, 300));
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.front().id, IDM_CANCEL_ACTION) << "the remark tool's own menu";
}

TEST_F(NetCommandsTest, RightClickWhileDrawingDropsTheSegmentInsteadOfAMenu) {
  OpenView(100, CPoint(-200, 600));
  m_shell.Preferences().LineMode = CPardoView::kDrawOrtho;
  Command(IDM_PLACE_WIRE);
  vltest::MouseMove(m_view, Dev(0, 0));
  vltest::PumpUntilIdle();
  vltest::Click(m_view, Dev(0, 0));
  vltest::PumpUntilIdle();
  vltest::MouseMove(m_view, Dev(300, 0));
  vltest::PumpUntilIdle();
  ASSERT_TRUE(m_view->m_bActionStarted);
  // Taken just before the click because the list may still hold a menu from earlier. Equal ids
  // afterwards show that no different menu replaced it.
  const auto before = vltest::LastPopupItems();
  vltest::Click(m_view, Dev(300, 0), MK_RBUTTON);
  vltest::PumpUntilIdle();
  EXPECT_FALSE(m_view->m_bActionStarted) << "the segment under way is dropped";
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActWire) << "the tool stays for the next wire";
  EXPECT_TRUE(LinesOfType(QS_TYPE_WIRE).empty());
  std::vector<UINT> ids, idsBefore;
  for (const auto& item : vltest::LastPopupItems()) ids.push_back(item.id);
  for (const auto& item : before) idsBefore.push_back(item.id);
  EXPECT_EQ(ids, idsBefore) << "no menu shown";
}

// Each wire touches one pin of R1, and the part does not join its two pins into one net. N1 and N2
// thus have one pin each and share a single message.
TEST_F(NetCommandsTest, TheRuleCheckReportsTheSinglePinNets) {
  CSymbolPart* r1 = PlaceShape(AddResistorShape(), "R1", 0, 0);
  const CPoint left = PinAt(r1, 0), right = PinAt(r1, 1);
  AddWire(m_sheet, left.x - 100, left.y, left.x, left.y, "N1");
  AddWire(m_sheet, right.x, right.y, right.x + 100, right.y, "N2");
  OpenView(100, CPoint(-200, 600));
  Command(IDM_RULE_CHECK);
  ASSERT_FALSE(m_shell.Boxes().empty());
  EXPECT_EQ(m_shell.Boxes().back().text, "The following nets have got only one pin : N1, N2");
}

// R1's right pin has no wire and is not reported: only N1 is named, in the singular wording. The
// report is a static function of the document, so no view is opened.
TEST_F(NetCommandsTest, OneSinglePinNetIsNamedAloneAndNoneShowsNothing) {
  CSymbolPart* r1 = PlaceShape(AddResistorShape(), "R1", 0, 0);
  const CPoint left = PinAt(r1, 0);
  AddWire(m_sheet, left.x - 100, left.y, left.x, left.y, "N1");
  EXPECT_EQ(CPardoView::SinglePinReport(*m_doc), "The following net has got only one pin : N1");
  CSymbolPart* r2 = PlaceShape(AddResistorShape("RES2"), "R2", -400, 0);
  (void)r2;
  // Ends at left.x - 100, where the N1 wire begins, and so brings a pin of R2 into the same net.
  // N1 then has two pins and the report becomes empty.
  AddWire(m_sheet, -200, 50, left.x - 100, left.y);
  EXPECT_EQ(CPardoView::SinglePinReport(*m_doc), CString()) << "two pins: nothing to report";
}

TEST(BusNetTextTest, OtherLabelNamesInParentheses) {
  struct Case {
    const char* name;
    std::vector<const char*> labels;
    const char* text;
  } cases[] = {
      {"a second label name", {"DATA0", "D0"}, "DATA0 (D0)"},
      {"the same name twice", {"DATA0", "DATA0"}, "DATA0"},
      {"one label", {"DATA0"}, "DATA0"},
      {"two others", {"DATA0", "D0", "BIT0"}, "DATA0 (D0,BIT0)"},
  };
  for (const Case& c : cases) {
    // A fresh net for each case, so labels do not carry over. The net's own name is left out of
    // the parentheses: DATA0, D0, BIT0 on net DATA0 gives "DATA0 (D0,BIT0)", with no space after
    // the comma.
    CNet net;
    net.SetName("DATA0");
    CStringArray labels;
    for (const char* label : c.labels) labels.Add(label);
    net.SetLabelNames(labels);
    EXPECT_EQ(CPardoView::BusNetListText(net), CString(c.text)) << c.name;
  }
}

// Adding the wire leaves the undo step that this test needs. Cancel is tried first, because after
// OK there would be nothing left to keep.
TEST_F(NetCommandsTest, ClearUndoAsksAndOkEmptiesTheBuffer) {
  AddWire(m_sheet, 0, 0, 400, 0);
  OpenView(100, CPoint(-200, 600));
  ASSERT_TRUE(m_sheet->GetStore().CanUndo());
  EXPECT_TRUE(Probe(IDM_CLEAR_UNDO).enabled);
  m_shell.QueueAnswer(IDCANCEL);
  Command(IDM_CLEAR_UNDO);
  EXPECT_EQ(BoxTexts(), std::vector<CString>{VlLookupString(IDS_CLEAR_UNDO_QUESTION)});
  EXPECT_TRUE(m_sheet->GetStore().CanUndo()) << "Cancel keeps it";
  m_shell.QueueAnswer(IDOK);
  Command(IDM_CLEAR_UNDO);
  EXPECT_FALSE(m_sheet->GetStore().CanUndo());
  EXPECT_FALSE(m_sheet->GetStore().CanRedo());
  EXPECT_FALSE(Probe(IDM_CLEAR_UNDO).enabled);
}

// The chain is m_sheet, then middle, then deep. From deep, the parent and the root are different
// sheets, which a single level could not tell apart; the exact list also rules out a second
// window.
TEST_F(NetCommandsTest, ToTheParentSheetFromTwoLevelsDownShowsTheParentNotTheRoot) {
  CSheet* middle = m_doc->AddSheet(std::make_unique<CSheet>());
  middle->SetParentSheet(m_sheet);
  CSheet* deep = m_doc->AddSheet(std::make_unique<CSheet>());
  deep->SetParentSheet(middle);
  OpenView(100, CPoint(-200, 600));
  EXPECT_FALSE(Probe(IDM_TO_ROOT_SHEET).enabled) << "the root has no parent";
  m_view->SetSheet(deep);
  EXPECT_TRUE(Probe(IDM_TO_ROOT_SHEET).enabled);
  Command(IDM_TO_ROOT_SHEET);
  EXPECT_EQ(m_shell.m_openedWindows, std::vector<CSheet*>{middle});
}

TEST_F(NetCommandsTest, RenameNetLabelsRepaintsEveryViewAfterAChange) {
  AddWire(m_sheet, 0, 0, 400, 0, "N1");
  OpenView(100, CPoint(-200, 600));
  // The expectation inside the hook counts only if the hook runs; without this flag the test would
  // pass even if the command never reached the dialog.
  bool ran = false;
  m_dialogs.m_renameHook = [&](CRenameNetLabelsDlg&, const std::function<void()>& changed) {
    ran = true;
    const int before = m_shell.m_viewUpdates;
    // Called as the dialog would after a rename. The update count must already have grown when it
    // returns, not just once the dialog has closed.
    changed();
    EXPECT_GT(m_shell.m_viewUpdates, before);
  };
  Command(IDM_RENAME_NETLABELS);
  EXPECT_TRUE(ran);
}

TEST_F(NetCommandsTest, PropertiesOfAFreeTextAreOneUndoableStep) {
  OpenView(100, CPoint(-200, 600));
  auto* text = new CVlText;
  text->SetText("OLD");
  m_sheet->SetTransactionHandle(-2);
  text->AddToSheet(m_sheet, FALSE);
  // Adding the text is itself a change, so the flag is cleared to make sure that a later TRUE
  // comes from the property edit.
  m_sheet->SetModified(FALSE);
  m_dialogs.m_changeAttributeHook = [](CVlText& edited) {
    edited.SetText("NEW");
    return TRUE;
  };
  m_view->ShowObjectProperties(text);
  EXPECT_EQ(text->GetText(), "NEW");
  EXPECT_TRUE(m_sheet->IsSheetModified()) << "the change is seen";
  Command(IDM_EDIT_UNDO);
  // The text is looked up on the sheet again after the undo, so the test does not depend on the
  // old pointer still being the object shown there.
  CVlText* back = nullptr;
  for (int i = 0; i < m_sheet->GetObjectCount(); ++i)
    if (m_sheet->GetObjectAt(i)->GetType() == QS_TYPE_TEXT)
      back = static_cast<CVlText*>(m_sheet->GetObjectAt(i));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetText(), "OLD") << "and undone in one step";
}

TEST_F(NetCommandsTest, AnUnchangedFreeTextLeavesNoStep) {
  OpenView(100, CPoint(-200, 600));
  auto* text = new CVlText;
  text->SetText("SAME");
  m_sheet->SetTransactionHandle(-2);
  text->AddToSheet(m_sheet, FALSE);
  // Drops the step left by adding the text; any step found below would come from the properties
  // call.
  m_sheet->GetStore().ClearUndoRedoBuffer();
  m_sheet->SetModified(FALSE);
  // Answers TRUE, as for OK, without editing anything. Whether a step is kept must therefore
  // depend on the text having changed, not on how the dialog was closed.
  m_dialogs.m_changeAttributeHook = [](CVlText&) { return TRUE; };
  m_view->ShowObjectProperties(text);
  EXPECT_FALSE(m_sheet->IsSheetModified());
  EXPECT_FALSE(m_sheet->GetStore().CanUndo());
  // Redo is checked too: a step that was recorded and then undone would leave undo empty but still
  // show up here.
  EXPECT_FALSE(m_sheet->GetStore().CanRedo());
}

// Every command that waits for a dialog or a link of its own is greyed.
TEST_F(NetCommandsTest, EveryWaitingCommandIsGreyed) {
  OpenView(100, CPoint(-200, 600));
  m_view->SetContextObject(m_sheet);
  const struct {
    UINT id;
    const char* waitsFor;
  } waiting[] = {
      {IDM_VARIANT_SETTINGS, "the Variants dialog"},
      {IDM_SWAP_GATE, "the swap dialog"},
      {IDM_RENUMBER_SHEET, "the renumber path dialog and sheet renumbering"},
      {IDM_SYMBOL_INFO, "the symbol information dialog"},
      {IDM_ATTRIBUTE_REPLACE, "the attribute find and replace dialog"},
      {IDM_LIBRARY_MANAGER, "the library-manager program on Linux"},
      {IDM_DOCUMENT_INFO, "the document information dialog"},
      {IDM_FIND_SYMBOL, "the find dialog"},
      {IDM_FIND_NET, "the find dialog"},
      {IDM_CREATE_SYMBOL, "the library-manager link"},
      {IDM_EDIT_SHAPE, "the library-manager link"},
      {IDM_CHANGE_SHAPE, "the document's shape change"},
      {IDM_PLACE_SUBSHEET, "the sheet properties dialog"},
      {IDM_PLACE_ATTRIBUTE, "the Attribute dialog"},
      {IDM_PLACE_TEXT, "the Attribute dialog"},
      {IDM_PLACE_NETNAME, "the Attribute dialog"},
      {IDM_SHEET_PROPERTIES, "the sheet's pages"},
      {IDM_PART_PROPERTIES, "the part's pages"},
      {IDM_BUS_PROPERTIES, "the bus's pages"},
      {IDM_MODULEPORT_PROPERTIES, "the module port's pages"},
      {IDM_SUBSHEET_PROPERTIES, "the sheet symbol's pages"},
      {IDM_WIRE_PROPERTIES, "the wire's pages"},
      {IDM_LINE_PROPERTIES, "the remark line's pages"},
      {IDM_RECT_PROPERTIES, "the remark rectangle's pages"},
      {IDM_ARC_PROPERTIES, "the remark arc's pages"},
      {IDM_NEW_SYMBOL, "the Select a symbol dialog"},
      {IDM_PLACE_SYMBOL, "the Select a symbol dialog"},
  };
  // `waitsFor` serves only the failure message. Because the probe starts out enabled, each entry
  // passes only if something actually greyed it.
  for (const auto& w : waiting) EXPECT_FALSE(Probe(w.id).enabled) << w.id << " waits for " << w.waitsFor;
}

}  // namespace
}  // namespace view_test

namespace view_test {
namespace {

TEST_F(NetCommandsTest, PropertiesOfAWireThroughItsPropertySheetAreOneStepOrNone) {
  CWire* wire = AddWire(m_sheet, 0, 0, 400, 0, "A");
  OpenView(100, CPoint(-200, 600));
  m_sheet->GetStore().ClearUndoRedoBuffer();
  m_sheet->SetModified(FALSE);

  // Cancel: nothing changed, no step left behind.
  vltest::AnswerNextModalLoop([](CWnd*) { return IDCANCEL; });
  m_view->ShowObjectProperties(wire);
  EXPECT_FALSE(m_sheet->IsSheetModified());
  EXPECT_FALSE(m_sheet->GetStore().CanUndo());
  EXPECT_FALSE(m_sheet->GetStore().CanRedo());

  // A second attribute added on the page and applied (as the page's OK
  // will): one undoable step.
  vltest::AnswerNextModalLoop([wire](CWnd* window) {
    // EXPECT with an explicit return is used because ASSERT needs a function returning void, and
    // this lambda has to return the dialog's answer. IDCANCEL also ends the loop when the window
    // is not the expected one.
    auto* sheet = dynamic_cast<CPropertySheet*>(window);
    EXPECT_NE(sheet, nullptr);
    if (sheet == nullptr) return IDCANCEL;
    auto* page = dynamic_cast<CVlAttributeList*>(sheet->GetPage(0));
    EXPECT_NE(page, nullptr);
    if (page == nullptr) return IDCANCEL;
    CVlAttribute note;
    note.SetKeywordAndType("NOTE", QS_TEXT_PLAIN);
    note.SetText("X");
    page->AddAttribute(note);
    wire->ApplyPropertyPages();
    return IDOK;
  });
  m_view->ShowObjectProperties(wire);
  ASSERT_NE(wire->FindAttribute("NOTE"), nullptr);
  EXPECT_TRUE(m_sheet->IsSheetModified());
  Command(IDM_EDIT_UNDO);
  bool noteLeft = false;
  // The wires are fetched afresh after the undo instead of using `wire`, which may no longer be
  // the object on the sheet.
  for (CWire* line : LinesOfType(QS_TYPE_WIRE)) noteLeft = noteLeft || line->FindAttribute("NOTE");
  EXPECT_FALSE(noteLeft) << "undone in one step";
}

// Covers both ways of having no connection: a context object that is a sheet, and none at all. No
// box and no name request may result.
TEST_F(NetCommandsTest, NetCommandsWithoutAConnectionDoNothing) {
  OpenView(100, CPoint(-200, 600));
  m_view->SetContextObject(m_sheet);
  Command(IDM_HIGHLIGHT_NET);
  Command(IDM_WIRE_RULE_CHECK);
  Command(IDM_WIRE_NET_NAME);
  Command(IDM_SHOW_BUS_NETS);
  EXPECT_TRUE(m_shell.Boxes().empty());
  EXPECT_TRUE(m_names.Requests().empty());
  m_view->SetContextObject(nullptr);
  Command(IDM_HIGHLIGHT_NET);
  EXPECT_FALSE(Probe(IDM_HIGHLIGHT_NET).checked);
}

TEST_F(NetCommandsTest, TheToolCommandsAreCheckedWhileTheirActionRuns) {
  OpenView(100, CPoint(-200, 600));
  // Set before IDM_PLACE_SYMBOL is probed; with the flag at its default,
  // EveryWaitingCommandIsGreyed expects that command greyed.
  m_dialogs.m_bSymbolDialog = TRUE;
  struct {
    UINT id;
    BYTE action;
  } cases[] = {{IDM_PLACE_SYMBOL, CPardoView::kActPlace},
               {IDM_PLACE_ATTRIBUTE, CPardoView::kActPlaceAttribute},
               {IDM_PLACE_WIRE, CPardoView::kActWire},
               {IDM_PLACE_BUS, CPardoView::kActBus}};
  for (const auto& c : cases) {
    // Each case starts from the select action, so a mark from the previous tool cannot be mistaken
    // for this one's. SetAction switches the tool directly, without running the command.
    m_view->SetAction(CPardoView::kActSelect);
    EXPECT_EQ(Probe(c.id).checked, 0) << c.id;
    m_view->SetAction(c.action);
    EXPECT_EQ(Probe(c.id).checked, 1) << c.id;
  }
  m_view->SetAction(CPardoView::kActSelect);
}

}  // namespace
}  // namespace view_test

namespace view_test {
namespace {

// The bus runs along x = 400, and two wires end on it at y = 50 and y = 150. Touching the same bus
// must not merge them: they stay separate nets, and the list offers both.
TEST_F(NetCommandsTest, ShowNetsInBusListsTheTapsAndHighlightsTheChosenOne) {
  auto bus = std::make_unique<CBus>();
  bus->SetLine(400, -50, 400, 300);
  m_sheet->SetTransactionHandle(-2);
  // The unique_ptr lets go here; otherwise it would delete the bus at the end of the test while
  // the sheet still held it.
  bus.release()->AddToSheet(m_sheet, FALSE);
  NetPass();
  AddWire(m_sheet, 200, 50, 400, 50, "DATA0");
  AddWire(m_sheet, 200, 150, 400, 150, "D1");
  CNet* data0 = NetAt(200, 50);
  CNet* d1 = NetAt(200, 150);
  ASSERT_NE(data0, nullptr);
  ASSERT_NE(d1, nullptr);
  ASSERT_NE(data0, d1);
  OpenView(100, CPoint(-200, 600));
  m_names.QueueChoice("D1");
  // y = 250 is on the bus but clear of both taps, so the click hits the bus and not a wire.
  const auto items = RightClick(CPoint(400, 250), IDM_SHOW_BUS_NETS);
  ASSERT_NE(Item(items, IDM_SHOW_BUS_NETS), nullptr) << "the bus's menu";
  ASSERT_EQ(m_names.Requests().size(), 1u);
  const auto& request = m_names.Requests()[0];
  EXPECT_TRUE(request.highlight);
  std::vector<CString> names = request.names;
  // Sorted because the test checks which nets are offered, not their order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<CString>{"D1", "DATA0"}));
  EXPECT_EQ(request.values.size(), request.names.size());
  EXPECT_EQ(d1->GetHighlight(), 1);
  EXPECT_EQ(data0->GetHighlight(), 0);
}

}  // namespace
}  // namespace view_test
