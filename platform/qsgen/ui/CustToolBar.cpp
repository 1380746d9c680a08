/*
 * Treats a toolbar's arrangement as a list of entries, a command id with a shown flag, and moves
 * it between the live buttons, a profile string and a dialog. GetEntries reads the buttons out;
 * SetEntries is the way back in for LoadState and Customize alike, so both get the same checks.
 * The dialog edits its own copy, and the bar changes after OK. SaveState writes the text that
 * LoadState parses: a header, one line per entry, then an end line.
 */
#include "platform/qsgen/ui/CustToolBar.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

#include "platform/registry/Profile.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/FrameWnd.h"

IMPLEMENT_DYNAMIC(CCustToolBar, CToolBar)

namespace {

// LoadState compares the header with these two exactly, so changing either makes it refuse
// arrangements saved before.
constexpr const char* kStateMagic = "VorlantToolBar";
constexpr int kStateVersion = 1;

void RegisterCustomizeTemplate() {
  // Customize comes here on each call; the lookup keeps the template from being registered twice.
  if (VlFindDialogTemplate(IDD_VL_CUSTOMIZE_TOOLBAR))
    return;
  VlDialogTemplate t;
  t.id = IDD_VL_CUSTOMIZE_TOOLBAR;
  t.caption = "Customize Toolbar";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 220;
  t.cy = 150;
  t.items = {
      {"ListBox", IDC_VL_CUSTOMIZE_LIST, "", 7, 7, 140, 136, WS_VSCROLL | WS_TABSTOP | WS_BORDER, 0},
      {"Button", IDC_VL_CUSTOMIZE_SHOW, "&Show / Hide", 155, 7, 58, 14, WS_TABSTOP, 0},
      {"Button", IDC_VL_CUSTOMIZE_UP, "Move &Up", 155, 25, 58, 14, WS_TABSTOP, 0},
      {"Button", IDC_VL_CUSTOMIZE_DOWN, "Move &Down", 155, 43, 58, 14, WS_TABSTOP, 0},
      {"Button", IDOK, "OK", 155, 111, 58, 14, WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
      {"Button", IDCANCEL, "Cancel", 155, 129, 58, 14, WS_TABSTOP, 0},
  };
  VlRegisterDialogTemplate(t);
}

// The dialog works on a copy of the entries; OK hands it back.
class CCustomizeToolBarDlg : public CDialog {
 public:
  CCustomizeToolBarDlg(CCustToolBar* bar, CWnd* parent)
      : CDialog(IDD_VL_CUSTOMIZE_TOOLBAR, parent), m_bar(bar), m_entries(bar->GetEntries()) {}

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    Fill(0);
    return TRUE;
  }
  std::vector<CCustToolBar::Entry> m_entries;

 protected:
  afx_msg void OnShow() {
    int i = Current();
    // A separator has no hidden state: GetEntries reports it as shown, so there is nothing to
    // toggle.
    if (i < 0 || m_entries[i].id == 0)
      return;
    m_entries[i].shown = !m_entries[i].shown;
    Fill(i);
  }
  afx_msg void OnUp() { Move(-1); }
  afx_msg void OnDown() { Move(1); }
  DECLARE_MESSAGE_MAP()

 private:
  CListBox* List() { return dynamic_cast<CListBox*>(GetDlgItem(IDC_VL_CUSTOMIZE_LIST)); }
  // The selected row as an index into m_entries, or -1 when nothing is selected or the list is
  // missing.
  int Current() {
    CListBox* list = List();
    int i = list ? list->GetCurSel() : -1;
    return i >= 0 && static_cast<size_t>(i) < m_entries.size() ? i : -1;
  }
  void Move(int by) {
    int i = Current();
    int j = i + by;
    // The test on i is needed besides the one on j: with no selection i is -1, and moving down
    // would give j = 0, a valid index.
    if (i < 0 || j < 0 || static_cast<size_t>(j) >= m_entries.size())
      return;
    std::swap(m_entries[i], m_entries[j]);
    Fill(j);
  }
  // Rebuilds the list in entry order, so that row i stands for m_entries[i], which Current relies
  // on. The reset drops the selection, hence the row to select again.
  void Fill(int select) {
    CListBox* list = List();
    if (!list)
      return;
    list->ResetContent();
    for (const auto& e : m_entries) {
      CString text = e.id == 0 ? CString("----") : m_bar->GetEntryName(e.id);
      list->AddString(CString(e.shown ? "[x] " : "[ ] ") + text);
    }
    // With no entries the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (!m_entries.empty())
      list->SetCurSel(std::clamp(select, 0, static_cast<int>(m_entries.size()) - 1));
  }
  CCustToolBar* m_bar;
};

BEGIN_MESSAGE_MAP(CCustomizeToolBarDlg, CDialog)
  ON_COMMAND(IDC_VL_CUSTOMIZE_SHOW, OnShow)
  ON_COMMAND(IDC_VL_CUSTOMIZE_UP, OnUp)
  ON_COMMAND(IDC_VL_CUSTOMIZE_DOWN, OnDown)
END_MESSAGE_MAP()

}  // namespace

CCustToolBar::CCustToolBar() = default;

CCustToolBar::~CCustToolBar() = default;

BOOL CCustToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  if (!CToolBar::Create(pParentWnd, dwStyle, nID))
    return FALSE;
  SetFlat(TRUE);
  SetHeight(kHeight);
  return TRUE;
}

std::vector<CCustToolBar::Entry> CCustToolBar::GetEntries() const {
  std::vector<Entry> out;
  for (const Button& b : m_buttons) {
    if (b.tb.fsStyle & TBSTYLE_SEP)
      out.push_back({0, true});
    else
      out.push_back({static_cast<UINT>(b.tb.idCommand), (b.tb.fsState & TBSTATE_HIDDEN) == 0});
  }
  return out;
}

// Builds the new order in a copy and assigns m_buttons at the end, so an early FALSE leaves the
// bar as it was. With buttons 1, 2, 3 and entries 3, 0, 1 the result is 3, a separator, 1, 2. Old
// separators are dropped; the entries supply the new ones.
BOOL CCustToolBar::SetEntries(const std::vector<Entry>& entries) {
  std::vector<Button> pool = m_buttons;
  std::vector<Button> out;
  std::set<UINT> seen;
  for (const Entry& e : entries) {
    if (e.id == 0) {
      Button sep;
      sep.tb.fsStyle = TBSTYLE_SEP;
      sep.tb.idCommand = 0;
      out.push_back(sep);
      continue;
    }
    // Separators were handled above, so id 0 may repeat while a command may not.
    if (!seen.insert(e.id).second)
      return FALSE;
    auto it = std::find_if(pool.begin(), pool.end(), [&](const Button& b) {
      return !(b.tb.fsStyle & TBSTYLE_SEP) && static_cast<UINT>(b.tb.idCommand) == e.id;
    });
    if (it == pool.end())
      return FALSE;
    Button b = *it;
    // Changes the hidden bit alone; the button's other state bits are kept.
    b.tb.fsState = e.shown ? (b.tb.fsState & ~TBSTATE_HIDDEN) : (b.tb.fsState | TBSTATE_HIDDEN);
    out.push_back(b);
  }
  // Buttons the arrangement does not name (added since) stay, at the end.
  for (const Button& b : pool)
    if (!(b.tb.fsStyle & TBSTYLE_SEP) && !seen.count(static_cast<UINT>(b.tb.idCommand)))
      out.push_back(b);
  m_buttons = out;
  RefreshButtons();
  return TRUE;
}

void CCustToolBar::SaveState(const char* lpszProfileName) const {
  CString text;
  text.Format("%s %d\n", kStateMagic, kStateVersion);
  for (const Entry& e : GetEntries())
    text.AppendFormat("%u %d\n", e.id, e.shown ? 1 : 0);
  text += "end\n";
  VlWriteProfileString(lpszProfileName, "Buttons", text);
}

// Parses the whole text before touching the bar. After the header, a line "100 0" means command
// 100 is hidden, and "0 1" is a separator.
BOOL CCustToolBar::LoadState(const char* lpszProfileName) {
  CString text = VlGetProfileString(lpszProfileName, "Buttons", "");
  std::istringstream in(std::string(static_cast<const char*>(text), text.GetLength()));
  std::string line;
  if (!std::getline(in, line) || line != std::string(kStateMagic) + " " + std::to_string(kStateVersion))
    return FALSE;
  std::vector<Entry> entries;
  bool ended = false;
  while (std::getline(in, line)) {
    // Text after the end line means the state is damaged.
    if (ended)
      return FALSE;
    if (line == "end") {
      ended = true;
      continue;
    }
    std::istringstream f(line);
    long id = -1;
    int shown = -1;
    std::string extra;
    // Reading one more word must fail, so "100 1 x" is refused. Ids are held to 16 bits, the range
    // of a command id.
    if (!(f >> id >> shown) || (f >> extra) || id < 0 || id > 0xFFFF || (shown != 0 && shown != 1))
      return FALSE;
    entries.push_back({static_cast<UINT>(id), shown == 1});
  }
  // Without the end line the text was cut short, even if the lines read so far were valid.
  if (!ended)
    return FALSE;
  return SetEntries(entries);
}

CString CCustToolBar::GetEntryName(UINT id) const {
  int i = CommandToIndex(id);
  CString name = i >= 0 ? GetButtonTip(i) : CString();
  name.TrimRight();
  if (name.IsEmpty()) {
    CString s;
    if (s.LoadString(id)) {
      // By the usual convention a command's string is its prompt, a newline, then its tooltip; the
      // part before the newline is taken.
      int nl = s.Find('\n');
      name = nl < 0 ? s : s.Left(nl);
    }
  }
  // Reached when the string is missing or has nothing before its newline; command 100 then shows
  // as "Command 100".
  if (name.IsEmpty())
    name.Format("Command %u", id);
  return name;
}

BOOL CCustToolBar::Customize() {
  RegisterCustomizeTemplate();
  CCustomizeToolBarDlg dlg(this, GetParentFrame());
  if (dlg.DoModal() != IDOK)
    return FALSE;
  return SetEntries(dlg.m_entries);
}
