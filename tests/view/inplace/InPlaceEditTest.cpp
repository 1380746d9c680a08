// The in-place text editor, opened as a user opens it (a click on a
// selected text) and driven by typed keys.
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/settings/TraceLog.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPin.h"
#include "model/VlAttribute.h"
#include "platform/gdi/ClientDC.h"
#include "platform/qsgen/UndoStorArray.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "sheet/Wire.h"
#include "tests/view/editing/ViewFixture.h"
#include "view/InPlaceTextEdit.h"

namespace view_test {
namespace {

// Stands in for the frame: its accelerators would see every key the
// windows below it do not take first.
class CKeyWatchingHost : public CWnd {
 public:
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN) seen.push_back(static_cast<UINT>(msg->wParam));
    return CWnd::PreTranslateMessage(msg);
  }
  std::vector<UINT> seen;
};

class InPlaceEditTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    m_shape = AddResistorShape();
    m_r1 = Place("R1", 0, 0);
    m_r2 = Place("R2", 300, 300);
    CVlAttribute value;
    value.SetKeywordAndType(CVlAttribute::kValueKeyword, QS_VALUE);
    value.SetText("10k");
    m_value = static_cast<CVlAttribute*>(m_r1->AddAttribute(&value));
    Show(*m_value, 50, 200);
    CVlText& pin = m_r1->GetPartPin(0)->GetNumberText();
    Show(pin, -50, 100);
    m_wire = AddWire(m_sheet, 200, 250, 400, 250, "N1");
    Show(*m_wire->GetAttribute(0), 250, 270);
    OpenView(521, CPoint(-150, 350));
  }

  // The view as OpenView makes it, in a host that watches the keys.
  CKeyWatchingHost* OpenViewInWatchingHost() {
    CloseView();
    auto host = std::make_unique<CKeyWatchingHost>();
    CKeyWatchingHost* watching = host.get();
    host->CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, 0, 0, kWidth + 40, kHeight + 40, nullptr,
                   nullptr);
    m_host = std::move(host);
    m_view = new CPardoView;
    m_view->m_pDoc = m_doc.get();
    m_view->SetSheet(m_sheet);
    m_view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), m_host.get(), 1);
    m_view->OnInitialUpdate();
    vltest::Show(m_host.get());
    vltest::PumpUntilIdle();
    return watching;
  }

  static void Show(CVlText& text, int x, int y) {
    text.SetDisplayMode(1);
    text.SetPosition(x, y);
  }

  // A resistor registered and shown as `refdes`.
  CSymbolPart* Place(const char* refdes, int x, int y) {
    CSymbolPart* part = PlaceShape(m_shape, refdes, x, y);
    part->GetOwner()->GetRefText().SetText(refdes);
    Show(part->GetPartText(), x + 50, y + 100);
    return part;
  }

  // Where the text shows: a part's reference text as the part shows it.
  CPoint TextCentre(CVlText* text) {
    CClientDC dc(m_view);
    m_view->OnPrepareDC(&dc);
    std::unique_ptr<CVlText> shown(static_cast<CVlText*>(text->Duplicate()));
    m_view->SetDisplayedText(shown.get());
    return shown->GetTextExtent(&dc, TRUE).GetRect().CenterPoint();
  }

  // A click selects the text, a click on the selected text opens it.
  CInPlaceTextEdit& Open(CVlText* text) {
    const CPoint at = Dev(TextCentre(text));
    vltest::MouseMove(m_view, at);
    vltest::PumpUntilIdle();
    for (int i = 0; i < 2 && !m_view->GetInPlaceEdit().IsOpen(); ++i) {
      vltest::Click(m_view, at);
      vltest::PumpUntilIdle();
    }
    return m_view->GetInPlaceEdit();
  }

  // The editor's text replaced by typing.
  void Retype(CInPlaceTextEdit& edit, const char* text) {
    edit.SetSel(0, -1);
    vltest::Type(&edit, text);
  }

  void Press(CInPlaceTextEdit& edit, UINT key) {
    vltest::Key(&edit, key);
    vltest::PumpUntilIdle();
  }

  std::vector<CString> BoxTexts() const {
    std::vector<CString> texts;
    for (const auto& box : m_shell.Boxes()) texts.push_back(box.text);
    return texts;
  }

  CShape* m_shape = nullptr;
  CSymbolPart* m_r1 = nullptr;
  CSymbolPart* m_r2 = nullptr;
  CVlAttribute* m_value = nullptr;
  CWire* m_wire = nullptr;
};

TEST_F(InPlaceEditTest, EnterRenamesTheDesignatorAndMarksTheSheetModified) {
  m_sheet->SetModified(FALSE);
  const std::string tracePath = std::string(VL_TEST_OUT_DIR) + "/inplace_rename_trace.log";
  std::remove(tracePath.c_str());
  ASSERT_TRUE(GetTraceLog()->Open(tracePath.c_str()));
  CInPlaceTextEdit& edit = Open(&m_r1->GetPartText());
  ASSERT_TRUE(edit.IsOpen());
  EXPECT_EQ(edit.GetWindowText(), "R1") << "the designator, not the part's suffix";
  EXPECT_EQ(CWnd::GetFocus(), &edit);
  EXPECT_EQ(m_shell.Preferences().CursorMode, 0) << "no cross hair while typing";
  SavePng("inplace_designator");
  Retype(edit, "r5");
  EXPECT_EQ(edit.GetWindowText(), "R5") << "designators are upper case";
  Press(edit, VK_RETURN);
  EXPECT_FALSE(edit.IsOpen());
  EXPECT_EQ(m_r1->GetOwner()->GetRefdes(), "R5");
  EXPECT_EQ(m_doc->FindSymbol("R5"), m_r1->GetOwner());
  EXPECT_EQ(m_doc->FindSymbol("R1"), nullptr);
  EXPECT_TRUE(m_sheet->IsSheetModified()) << "closing must not lose the new designator";
  EXPECT_NE(m_shell.Preferences().CursorMode, 0) << "the cursor mode comes back";
  EXPECT_TRUE(m_shell.Boxes().empty());
  GetTraceLog()->Close();
  std::ifstream in(tracePath);
  const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(trace.find("Change refdes from R1 to R5 of "), std::string::npos) << trace;
}

// A long paste is taken whole; the box grows with it and the value keeps
// every character.
TEST_F(InPlaceEditTest, ALongPasteIsTakenWhole) {
  CInPlaceTextEdit& edit = Open(m_value);
  ASSERT_TRUE(edit.IsOpen());
  CRect before;
  edit.GetWindowRect(&before);
  const CString pasted(std::string(10000, 'x').c_str());
  edit.SetSel(0, -1);
  edit.ReplaceSel(pasted);
  vltest::PumpUntilIdle();
  CRect after;
  edit.GetWindowRect(&after);
  EXPECT_GT(after.Width(), before.Width());
  Press(edit, VK_RETURN);
  EXPECT_FALSE(edit.IsOpen());
  EXPECT_EQ(m_value->GetText().GetLength(), 10000);
}

// Each refusal names its reason, keeps the editor open and focused with the
// typed text, and changes nothing; Esc then leaves everything as it was.
TEST_F(InPlaceEditTest, RefusedTextsKeepTheEditorOpenAndChangeNothing) {
  struct Case {
    const char* name;
    std::function<CVlText*()> target;
    const char* typed;
    UINT message;
    std::function<CString()> value;
    const char* before;
  };
  const Case cases[] = {
      {"designator in use", [&] { return &m_r1->GetPartText(); }, "R2", IDS_REFDES_IN_USE,
       [&] { return m_r1->GetOwner()->GetRefdes(); }, "R1"},
      {"pin number of another pin", [&] { return &m_r1->GetPartPin(0)->GetNumberText(); }, "2",
       IDS_PIN_NUMBER_EXISTS, [&] { return m_r1->GetPartPin(0)->GetSymbolPin()->GetNumber(); }, "1"},
      {"net label with a blank", [&] { return m_wire->GetAttribute(0); }, "N 2", IDS_INCOMPATIBLE_CHARACTERS,
       [&] { return m_wire->GetAttribute(0)->GetText(); }, "N1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_shell.ClearBoxes();
    const int steps = m_sheet->GetStore().GetUndoCount();
    CInPlaceTextEdit& edit = Open(c.target());
    ASSERT_TRUE(edit.IsOpen());
    Retype(edit, c.typed);
    Press(edit, VK_RETURN);
    EXPECT_EQ(BoxTexts(), std::vector<CString>{VlLookupString(c.message)});
    EXPECT_TRUE(edit.IsOpen());
    EXPECT_EQ(edit.GetWindowText(), c.typed);
    EXPECT_EQ(CWnd::GetFocus(), &edit) << "the editor has the focus back";
    EXPECT_EQ(c.value(), c.before);
    Press(edit, VK_ESCAPE);
    EXPECT_FALSE(edit.IsOpen());
    EXPECT_EQ(c.value(), c.before);
    EXPECT_EQ(m_sheet->GetStore().GetUndoCount(), steps) << "no undo step";
  }
}

// Texts the editor writes back, each through its owner.
TEST_F(InPlaceEditTest, AcceptedTextsReachTheirOwners) {
  struct Case {
    const char* name;
    std::function<CVlText*()> target;
    const char* typed;
    const char* shown;  // the editor's text after typing
    std::function<CString()> value;
  };
  const Case cases[] = {
      {"pin number kept", [&] { return &m_r1->GetPartPin(0)->GetNumberText(); }, "1", "1",
       [&] { return m_r1->GetPartPin(0)->GetSymbolPin()->GetNumber(); }},
      {"pin number renamed", [&] { return &m_r1->GetPartPin(0)->GetNumberText(); }, "7", "7",
       [&] { return m_r1->GetPartPin(0)->GetSymbolPin()->GetNumber(); }},
      {"value keeps its case", [&] { return m_value; }, "4k7", "4k7", [&] { return m_value->GetText(); }},
      {"net label upper-cased", [&] { return m_wire->GetAttribute(0); }, "bus1", "BUS1",
       [&] { return m_wire->GetAttribute(0)->GetText(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_shell.ClearBoxes();
    CInPlaceTextEdit& edit = Open(c.target());
    ASSERT_TRUE(edit.IsOpen());
    Retype(edit, c.typed);
    EXPECT_EQ(edit.GetWindowText(), c.shown);
    Press(edit, VK_RETURN);
    EXPECT_FALSE(edit.IsOpen());
    EXPECT_TRUE(m_shell.Boxes().empty());
    EXPECT_EQ(c.value(), c.shown);
  }
  EXPECT_NE(m_r1->GetOwner()->FindPin("7"), nullptr);
  EXPECT_EQ(m_r1->GetOwner()->FindPin("1"), nullptr);
  EXPECT_TRUE(m_sheet->IsSheetModified());
  // The value change is one undo step.
  Command(IDM_EDIT_UNDO);
  EXPECT_EQ(m_wire->GetAttribute(0)->GetText(), "N1");
}

TEST_F(InPlaceEditTest, EscDropsTheEditAndAClickElsewhereCommitsIt) {
  CInPlaceTextEdit& edit = Open(m_value);
  ASSERT_TRUE(edit.IsOpen());
  Retype(edit, "1M");
  Press(edit, VK_ESCAPE);
  EXPECT_FALSE(edit.IsOpen());
  EXPECT_EQ(m_value->GetText(), "10k");

  Open(m_value);
  ASSERT_TRUE(edit.IsOpen());
  Retype(edit, "22k");
  vltest::Click(m_view, Dev(-100, -20));
  vltest::PumpUntilIdle();
  EXPECT_FALSE(edit.IsOpen());
  EXPECT_EQ(m_value->GetText(), "22k");
}

// The keys the frame's accelerators use edit the text while the editor is
// open, and the view neither scrolls nor changes its action.
TEST_F(InPlaceEditTest, EditingKeysEditTheTextOnly) {
  CKeyWatchingHost* host = OpenViewInWatchingHost();
  const CPoint origin = m_sheet->GetScrollOrigin();
  CInPlaceTextEdit& edit = Open(m_value);
  ASSERT_TRUE(edit.IsOpen());
  struct Step {
    UINT key;
    const char* text;
  };
  const Step steps[] = {
      {VK_HOME, "10k"}, {VK_DELETE, "0k"}, {VK_RIGHT, "0k"}, {VK_SPACE, "0 k"},
      {VK_LEFT, "0 k"}, {VK_DELETE, "0k"}, {VK_END, "0k"},   {VK_SPACE, "0k "},
  };
  for (const Step& s : steps) {
    vltest::KeyDown(&edit, s.key);
    vltest::KeyUp(&edit, s.key);
    vltest::PumpUntilIdle();
    EXPECT_EQ(edit.GetWindowText(), s.text) << "after key " << s.key;
  }
  EXPECT_TRUE(edit.IsOpen());
  EXPECT_EQ(m_sheet->GetScrollOrigin(), origin);
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActSelect);
  EXPECT_EQ(host->seen, std::vector<UINT>{}) << "no accelerator sees the editing keys";
  // Other keys go their usual way.
  vltest::Key(&edit, 'A');
  vltest::PumpUntilIdle();
  EXPECT_EQ(host->seen, std::vector<UINT>{'A'});
  Press(edit, VK_ESCAPE);
}

// A rename the document refuses (the designator it lists the symbol under
// is not the one shown) keeps the editor open and writes no trace line.
TEST_F(InPlaceEditTest, ARenameTheModelRefusesKeepsTheEditorOpenSilently) {
  m_r1->GetOwner()->GetRefText().SetText("R9");
  const std::string tracePath = std::string(VL_TEST_OUT_DIR) + "/inplace_trace.log";
  std::remove(tracePath.c_str());
  ASSERT_TRUE(GetTraceLog()->Open(tracePath.c_str()));
  CInPlaceTextEdit& edit = Open(&m_r1->GetPartText());
  ASSERT_TRUE(edit.IsOpen());
  Retype(edit, "R7");
  Press(edit, VK_RETURN);
  EXPECT_TRUE(edit.IsOpen());
  EXPECT_EQ(m_r1->GetOwner()->GetRefdes(), "R9");
  EXPECT_TRUE(m_shell.Boxes().empty());
  Press(edit, VK_ESCAPE);
  GetTraceLog()->Close();
  std::ifstream in(tracePath);
  const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(trace.find("Change refdes"), std::string::npos) << trace;
}

}  // namespace
}  // namespace view_test
