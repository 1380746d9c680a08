// The controls' messages and notifications, driven through a dialog.
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DialogFixture.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

namespace dlgtest {
namespace {

// A dialog that records the notifications its controls send.
class Recorder : public CDialog {
 public:
  Recorder() : CDialog(kTemplate) {}
  // Pairs of control id and notification code, in order of arrival.
  std::vector<std::pair<int, UINT>> commands;
  std::vector<std::pair<int, UINT>> notifies;
  // When set, it answers notifications in place of the base class, and its result becomes the
  // reply to the control.
  std::function<LRESULT(NMHDR*)> onNotify;

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    // WM_COMMAND carries the id in the low word and the code in the high word. lParam is the
    // sending control's window and is zero for menus and accelerators, which are therefore not
    // recorded.
    if (lParam) commands.emplace_back(id, code);
    return CDialog::OnCommand(wParam, lParam);
  }
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    notifies.emplace_back(static_cast<int>(hdr->idFrom), hdr->code);
    if (onNotify) {
      *pResult = onNotify(hdr);
      return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
  }
  // Keeps the order of arrival, so callers can compare whole sequences.
  std::vector<UINT> CodesOf(int id) const {
    std::vector<UINT> out;
    for (const auto& c : commands)
      if (c.first == id) out.push_back(c.second);
    return out;
  }
};

TEST_F(DialogTest, EditNotifiesUpdateBeforeChangeAndKillFocus) {
  Recorder dialog;
  Run(dialog, [&](CDialog& d) {
    d.GotoDlgCtrl(d.GetDlgItem(kName));
    // Moving the focus may itself have sent notifications, so the record starts afresh here.
    dialog.commands.clear();
    vltest::Type(d.GetDlgItem(kName), "ab");
    Press(d, VK_TAB);
    d.EndDialog(IDCANCEL);
  });
  // One update and change pair for each of the two letters, then the focus loss caused by Tab.
  EXPECT_EQ(dialog.CodesOf(kName),
            (std::vector<UINT>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_KILLFOCUS}));
}

TEST_F(DialogTest, UpperCaseEditShowsTypedTextUpperCasedAndRefusesForeignCharacters) {
  CDialog dialog(kTemplate);
  CString code, name, after;
  Run(dialog, [&](CDialog& d) {
    d.GotoDlgCtrl(d.GetDlgItem(kCode));
    vltest::Type(d.GetDlgItem(kCode), "abc");
    d.GetDlgItemText(kCode, code);
    d.GotoDlgCtrl(d.GetDlgItem(kName));
    // "é" is in Windows-1252, "ā" and "€"-less "ł" are... only "ā" and "ł" are not.
    vltest::Type(d.GetDlgItem(kName), "x\xC3\xA9\xC4\x81y\xC5\x82");
    d.GetDlgItemText(kName, name);
    // Switched on later, the style applies to what is typed next.
    d.GetDlgItem(kName)->ModifyStyle(0, ES_UPPERCASE);
    vltest::Type(d.GetDlgItem(kName), "z");
    // The caret still stands behind the earlier text, so the new letter is the last one.
    d.GetDlgItemText(kName, after);
    d.EndDialog(IDCANCEL);
  });
  EXPECT_STREQ(code, "ABC");
  // Typing takes UTF-8, but the text reads back as one Windows-1252 byte per character: C3 A9
  // became E9, and the two letters without such a byte were dropped.
  EXPECT_STREQ(name, "x\xE9y");
  EXPECT_STREQ(after.Right(1), "Z");
}

TEST_F(DialogTest, EditSelectionAndLimit) {
  CDialog dialog(kTemplate);
  DWORD sel = 0;
  CString limited;
  Run(dialog, [&](CDialog& d) {
    auto* edit = static_cast<CEdit*>(d.GetDlgItem(kName));
    edit->SetWindowText("Resistor");
    // The end is exclusive, so 2 to 5 selects "sis". GetSel packs the start into the low word and
    // the end into the high word.
    edit->SetSel(2, 5);
    sel = edit->GetSel();
    edit->SetWindowText("");
    edit->LimitText(4);
    d.GotoDlgCtrl(edit);
    vltest::Type(edit, "abcdef");
    limited = edit->GetWindowText();
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(LOWORD(sel), 2);
  EXPECT_EQ(HIWORD(sel), 5);
  EXPECT_STREQ(limited, "abcd");
}

TEST_F(DialogTest, SortedListInsertsFindsWrappingAndSelects) {
  CDialog dialog(kTemplate);
  std::vector<int> places;
  std::vector<CString> order;
  int prefix = 0, afterLast = 0, wrapped = 0, exact = 0, none = 0, selected = 0;
  DWORD_PTR data = 0;
  Run(dialog, [&](CDialog& d) {
    auto* list = static_cast<CListBox*>(d.GetDlgItem(kList));
    // Sorting ignores case; comparing bytes would put "capacitor" behind "Zener".
    for (const char* s : {"Resistor", "capacitor", "Diode", "cap", "Zener"}) places.push_back(list->AddString(s));
    for (int i = 0; i < list->GetCount(); ++i) {
      CString s;
      list->GetText(i, s);
      order.push_back(s);
    }
    list->SetItemData(2, 77);
    data = list->GetItemData(2);
    // The search looks for a prefix, ignores case and begins after the given index, so -1 starts
    // at the top. From 0 the next "cap" is item 1; from 1 it passes items 2 to 4 and wraps round
    // to 0.
    prefix = list->FindString(-1, "CAP");
    afterLast = list->FindString(0, "cap");
    wrapped = list->FindString(1, "cap");
    // The whole text must match, so "cap" at index 0 does not count.
    exact = list->FindStringExact(-1, "CAPACITOR");
    none = list->FindString(-1, "x");
    selected = list->SelectString(-1, "d");
    d.EndDialog(IDCANCEL);
  });
  // Each number is the place at the moment of insertion: "capacitor" goes before "Resistor" (0),
  // "Diode" between them (1), "cap" to the front (0) and "Zener" to the end (4).
  EXPECT_EQ(places, (std::vector<int>{0, 0, 1, 0, 4}));
  EXPECT_EQ(order, (std::vector<CString>{"cap", "capacitor", "Diode", "Resistor", "Zener"}));
  EXPECT_EQ(data, 77u);
  EXPECT_EQ(prefix, 0);
  EXPECT_EQ(afterLast, 1);
  EXPECT_EQ(wrapped, 0);
  EXPECT_EQ(exact, 1);
  EXPECT_EQ(none, LB_ERR);
  EXPECT_EQ(selected, 2);
}

// The caller's style bits are added to the common ones. A caller that needs its own dialog id
// changes it before registering the template.
VlDialogTemplate ListTemplate(DWORD style) {
  VlDialogTemplate t;
  t.id = 9480;
  t.caption = "Lists";
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 120;
  t.cy = 100;
  t.items = {{"ListBox", kList, "", 5, 5, 110, 80, WS_VISIBLE | WS_TABSTOP | LBS_NOTIFY | WS_BORDER | style},
             {"Button", IDOK, "OK", 65, 86, 50, 12, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON}};
  return t;
}

TEST_F(DialogTest, ExtendedSelectionTakesShiftAndCtrlClicks) {
  VlRegisterDialogTemplate(ListTemplate(LBS_EXTENDEDSEL));
  Recorder dialog;
  // The Recorder constructor picks kTemplate, so the id is replaced before Run brings the dialog
  // up.
  dialog.m_nIDTemplate = 9480;
  std::vector<int> selection;
  int count = 0;
  Run(dialog, [&](CDialog& d) {
    auto* list = static_cast<CListBox*>(d.GetDlgItem(kList));
    for (const char* s : {"a", "b", "c", "d", "e", "f"}) list->AddString(s);
    // Taking the point from the item's rectangle keeps the clicks independent of the row height.
    auto centre = [&](int i) {
      CRect r;
      list->GetItemRect(i, &r);
      return r.CenterPoint();
    };
    // The plain click selects item 1 and sets the anchor, the Shift click extends the range to
    // item 3, and the Ctrl click adds item 5 without dropping the rest.
    vltest::Click(list, centre(1));
    vltest::Click(list, centre(3), MK_LBUTTON, vltest::kShift);
    vltest::Click(list, centre(5), MK_LBUTTON, vltest::kCtrl);
    count = list->GetSelCount();
    // GetSelItems writes into the caller's buffer, so it is sized from the count first.
    selection.resize(static_cast<size_t>(count));
    list->GetSelItems(count, selection.data());
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(count, 4);
  EXPECT_EQ(selection, (std::vector<int>{1, 2, 3, 5}));
  int changes = 0;
  for (UINT code : dialog.CodesOf(kList)) changes += code == LBN_SELCHANGE;
  // One notification per click, although the Shift click added two items.
  EXPECT_EQ(changes, 3);
}

TEST_F(DialogTest, ComboFindsSelectsAndKeepsEmptySelectionOnInsert) {
  CDialog dialog(kTemplate);
  int before = 0, find = 0, findAfter = 0, exact = 0, select = 0, count = 0;
  CString text;
  Run(dialog, [&](CDialog& d) {
    auto* combo = static_cast<CComboBox*>(d.GetDlgItem(kKind));
    for (const char* s : {"Power", "Part", "Ground", "Port"}) combo->AddString(s);
    // Adding strings selects nothing, so there is no current item yet.
    before = combo->GetCurSel();
    find = combo->FindString(-1, "p");
    findAfter = combo->FindString(find, "p");
    exact = combo->FindStringExact(-1, "GROUND");
    // Both "Power" and "Port" match; the search from the top meets index 0 first. The items stand
    // in the order they were added.
    select = combo->SelectString(-1, "po");
    text = combo->GetWindowText();
    count = combo->GetCount();
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(before, CB_ERR);
  EXPECT_EQ(find, 0);
  EXPECT_EQ(findAfter, 1);
  EXPECT_EQ(exact, 2);
  EXPECT_EQ(select, 0);
  EXPECT_STREQ(text, "Power");
  EXPECT_EQ(count, 4);
}

TEST_F(DialogTest, WorkerFillsAComboWhileTheDialogPumps) {
  CDialog dialog(kTemplate);
  int count = 0;
  Run(dialog, [&](CDialog& d) {
    // The handle is fetched on the dialog's thread, and the worker uses nothing but this handle.
    HWND combo = d.GetDlgItem(kKind)->GetSafeHwnd();
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread worker([&] {
      for (int i = 0; i < 1000 && !stop; ++i) {
        CString s;
        s.Format("Item %04d", i);
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.GetString()));
        // SendMessage returns once the dialog's thread has handled the message, so this counts
        // finished insertions.
        ++sent;
      }
    });
    // The worker's messages are handled only while this thread pumps. The limit of 4000 rounds of
    // 5 ms, about 20 seconds, turns a hang into a failed count.
    for (int spins = 0; sent < 1000 && spins < 4000; ++spins) vltest::PumpFor(5);
    stop = true;
    // The worker may be waiting inside SendMessage for this thread to answer. join() does not
    // pump, so without this round both threads could wait for each other.
    vltest::PumpFor(5);
    worker.join();
    count = static_cast<int>(d.SendDlgItemMessage(kKind, CB_GETCOUNT));
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(count, 1000);
}

class SpinDialog : public Recorder {
 public:
  CSpinButtonCtrl m_spin;
  BOOL OnInitDialog() override {
    Recorder::OnInitDialog();
    m_spin.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, CRect(0, 0, 16, 20), this, 1200);
    // With UDS_SETBUDDYINT the spin control writes its position into the buddy, which is why the
    // test reads the values from kCount.
    m_spin.SetBuddy(GetDlgItem(kCount));
    return TRUE;
  }
};

TEST_F(DialogTest, SpinDeltasFollowTheRangeAndMayBeRefused) {
  SpinDialog dialog;
  std::vector<int> deltas;
  CString afterUp, afterDown, afterRefused;
  Run(dialog, [&](CDialog& d) {
    dialog.onNotify = [&](NMHDR* hdr) -> LRESULT {
      if (hdr->code != UDN_DELTAPOS) return 0;
      // NMUPDOWN begins with an NMHDR, so the cast holds once the code has been checked.
      const auto* nm = reinterpret_cast<NMUPDOWN*>(hdr);
      deltas.push_back(nm->iDelta);
      // iPos is the position before the step, and a nonzero reply refuses it: 2 + 1 passes, 3 + 1
      // does not.
      return nm->iPos + nm->iDelta > 3 ? 1 : 0;  // refuse beyond 3
    };
    dialog.m_spin.SetPos(1);
    // The default range runs from 100 down to 0: up lowers the value.
    dialog.m_spin.Press(TRUE);
    d.GetDlgItemText(kCount, afterUp);
    // With the lower bound first, up now raises the value: 0 goes to 1 and then 2.
    dialog.m_spin.SetRange(0, 10);
    dialog.m_spin.Press(TRUE);
    dialog.m_spin.Press(TRUE);
    d.GetDlgItemText(kCount, afterDown);
    dialog.m_spin.Press(TRUE);
    dialog.m_spin.Press(TRUE);
    d.GetDlgItemText(kCount, afterRefused);
    d.EndDialog(IDCANCEL);
  });
  // The first press goes down from 1 to 0 in the default range. The refused last press is listed
  // too, since the dialog is asked before the position changes.
  EXPECT_EQ(deltas, (std::vector<int>{-1, 1, 1, 1, 1}));
  EXPECT_STREQ(afterUp, "0");
  EXPECT_STREQ(afterDown, "2");
  EXPECT_STREQ(afterRefused, "3");
}

// An owner-drawn button that records its calls and paints itself red.
class RedButton : public CButton {
 public:
  std::vector<std::pair<UINT, UINT>> calls;  // action, state
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    calls.emplace_back(dis->itemAction, dis->itemState);
    CDC* dc = VlOwnerDrawDC(dis->hDC);
    // ASSERT_NE leaves just this function, not the test, and needs it to return void.
    ASSERT_NE(dc, nullptr);
    CBrush red(RGB(255, 0, 0));
    dc->FillRect(&dis->rcItem, &red);
  }
};

class OwnerDrawDialog : public Recorder {
 public:
  RedButton m_button;
  BOOL OnInitDialog() override {
    Recorder::OnInitDialog();
    // Switched to owner-draw the way the program's previews do it.
    m_button.SubclassDlgItem(IDCANCEL, this);
    // The button type is a number within the style bits, not a set of flags, so the old type is
    // cleared through BS_TYPEMASK before the new one goes in.
    m_button.ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    m_button.SendMessage(BM_SETSTYLE, BS_OWNERDRAW);
    return TRUE;
  }
};

TEST_F(DialogTest, OwnerDrawnButtonDrawsThroughItsDCWithTheActionCodes) {
  OwnerDrawDialog dialog;
  DWORD centre = 0;
  const INT_PTR result = Run(dialog, [&](CDialog& d) {
    vltest::PumpUntilIdle(300);
    const CRect r = vltest::ControlRect(d, IDCANCEL);
    // Read before the click, so this is the button at rest.
    centre = vltest::GrabbedPixel(&d, r.CenterPoint().x, r.CenterPoint().y);
    vltest::SaveWindowPng(&d, VL_TEST_OUT_DIR "/dialog-ownerdraw.png");
    // The button is the dialog's Cancel button, so this click also ends the dialog and the script
    // needs no EndDialog.
    vltest::Click(&dialog.m_button, CPoint(5, 5));
  });
  EXPECT_EQ(result, IDCANCEL);
  ASSERT_FALSE(dialog.m_button.calls.empty());
  EXPECT_EQ(dialog.m_button.calls.front().first, ODA_DRAWENTIRE);
  bool pressed = false;
  // ODA_SELECT reports a change of the pressed state in either direction; ODS_SELECTED singles out
  // the press.
  for (const auto& c : dialog.m_button.calls)
    if (c.first == ODA_SELECT && (c.second & ODS_SELECTED)) pressed = true;
  EXPECT_TRUE(pressed);
  EXPECT_EQ(centre, 0xFF0000u);
}

// An owner-drawn list: fixed rows of 20 pixels, items drawn through a DC.
class SwatchList : public CListBox {
 public:
  std::vector<std::pair<UINT, UINT>> drawn;  // item, state
  int measured = 0;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
    ++measured;
    mis->itemHeight = 20;
  }
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    // Other state bits, such as the focus, are masked off so that the second value is nonzero just
    // for a selected item.
    drawn.emplace_back(dis->itemID, dis->itemState & ODS_SELECTED);
    CDC* dc = VlOwnerDrawDC(dis->hDC);
    ASSERT_NE(dc, nullptr);
    CBrush brush((dis->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 0, 255));
    dc->FillRect(&dis->rcItem, &brush);
  }
};

class SwatchDialog : public CDialog {
 public:
  SwatchDialog() : CDialog(9481) {}
  SwatchList m_list;
  // The exchange ties m_list to the template's list box, which is how its overrides come to be
  // called.
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kList, m_list); }
};

TEST_F(DialogTest, OwnerDrawnListMeasuresOnceAndDrawsEachItemWithItsState) {
  // LBS_HASSTRINGS makes the list keep the added texts itself although it is owner-drawn.
  VlDialogTemplate t = ListTemplate(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS);
  t.id = 9481;
  VlRegisterDialogTemplate(t);
  SwatchDialog dialog;
  int height = 0;
  DWORD selectedPixel = 0, otherPixel = 0;
  Run(dialog, [&](CDialog& d) {
    for (const char* s : {"Red", "Green", "Blue"}) dialog.m_list.AddString(s);
    dialog.m_list.SetCurSel(1);
    vltest::PumpUntilIdle(300);
    height = dialog.m_list.GetItemHeight(0);
    CRect r1, r2;
    dialog.m_list.GetItemRect(1, &r1);
    dialog.m_list.GetItemRect(2, &r2);
    selectedPixel = vltest::GrabbedPixel(&dialog.m_list, r1.CenterPoint().x, r1.CenterPoint().y);
    otherPixel = vltest::GrabbedPixel(&dialog.m_list, r2.CenterPoint().x, r2.CenterPoint().y);
    d.EndDialog(IDCANCEL);
  });
  // Rows of a fixed-height list share one height, so one measurement serves all three items.
  EXPECT_EQ(dialog.m_list.measured, 1);
  EXPECT_EQ(height, 20);
  bool selectedDrawn = false;
  for (const auto& c : dialog.m_list.drawn)
    if (c.first == 1 && c.second) selectedDrawn = true;
  EXPECT_TRUE(selectedDrawn);
  EXPECT_EQ(selectedPixel, 0xFF0000u);
  EXPECT_EQ(otherPixel, 0x0000FFu);
}

TEST_F(DialogTest, TemplateSpinTakesThePreviousControlAsItsBuddy) {
  VlDialogTemplate t;
  t.id = 9482;
  t.caption = "Spin";
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 100;
  t.cy = 40;
  // UDS_AUTOBUDDY picks the control that comes before the spin, so the edit has to stand directly
  // ahead of it in this list.
  t.items = {{"Edit", kCount, "5", 10, 10, 40, 12, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL},
             {"msctls_updown32", 1201, "", 50, 10, 10, 12,
              WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS}};
  VlRegisterDialogTemplate(t);
  CDialog dialog(9482);
  CString after;
  CRect edit, spin;
  Run(dialog, [&](CDialog& d) {
    auto* s = static_cast<CSpinButtonCtrl*>(d.GetDlgItem(1201));
    // The range has to be set for up to count upwards: 5 becomes 6, where the default 100 to 0
    // would lead to 4.
    s->SetRange(0, 10);
    s->SetPos(5);
    s->Press(TRUE);
    d.GetDlgItemText(kCount, after);
    edit = vltest::ControlRect(d, kCount);
    spin = vltest::ControlRect(d, 1201);
    d.EndDialog(IDCANCEL);
  });
  EXPECT_STREQ(after, "6");
  // The arrows sit at the right end of the box the edit gave way in.
  EXPECT_EQ(spin.left, edit.right);
  EXPECT_EQ(spin.top, edit.top);
  EXPECT_EQ(spin.Height(), edit.Height());
}

TEST_F(DialogTest, AnEditMadeOverAWindowTakesTheFontItIsGiven) {
  CDialog dialog(kTemplate);
  CString family;
  int pixels = 0, before = 0;
  Run(dialog, [&](CDialog& d) {
    CFont font;
    // A negative height asks for the character height in pixels rather than the cell height, hence
    // the 20 expected below.
    font.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");
    CEdit edit;
    edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 300, 200, 330), &d, 1400);
    before = vltest::ControlFontPixels(&edit);
    edit.SetFont(&font);
    vltest::PumpUntilIdle(200);
    family = vltest::ControlFontFamily(&edit);
    pixels = vltest::ControlFontPixels(&edit);
    // The edit is a local of this script, so its window is taken down while both the edit and its
    // font still exist.
    edit.DestroyWindow();
    d.EndDialog(IDCANCEL);
  });
  // At 96 dots per inch, 8 points are 8 * 96 / 72 = 10.67 pixels, rounded to 11.
  EXPECT_EQ(before, 11);  // the dialog's 8 points
  // Font matching replaces Courier New with Liberation Mono, which has the same metrics, so the
  // test depends on that font being installed.
  EXPECT_STREQ(family, "Liberation Mono");
  EXPECT_EQ(pixels, 20);
}

}  // namespace
}  // namespace dlgtest
