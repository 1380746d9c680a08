// The list view in report mode: sorted inserts, sub-item texts, state
// changes told as LVN_ITEMCHANGED, double clicks naming the item, and the
// item count by message.
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "platform/ui/ListCtrl.h"

namespace dlgtest {
namespace {

// Puts a sorted, single-selection list view on the fixture's dialog and records the notifications
// it sends to its parent. The list is created in OnInitDialog, once the dialog has a window to be
// its parent. OnNotify then collects state changes and double clicks in vectors while the test
// inserts, selects and clicks, and the test turns those records into the sequences it compares
// after the dialog has closed.
constexpr UINT kListViewId = 1301;

class ListViewDialog : public CDialog {
 public:
  ListViewDialog() : CDialog(kTemplate) {}
  CListCtrl m_list;
  // Both states are masked down to LVIS_SELECTED, so a change of focus alone has equal old and new
  // values and can be filtered out.
  struct Change {
    int item;
    UINT oldState;
    UINT newState;
  };
  std::vector<Change> changes;
  std::vector<int> doubleClicks;

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SORTASCENDING | LVS_SINGLESEL,
                  CRect(10, 200, 300, 360), this, kListViewId);
    m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
    m_list.InsertColumn(1, "Library", LVCFMT_LEFT, 120);
    return TRUE;
  }
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // Notifications from other controls keep their normal handling in the base class.
    if (hdr->idFrom != kListViewId) return CDialog::OnNotify(wParam, lParam, pResult);
    if (hdr->code == LVN_ITEMCHANGED) {
      auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
      changes.push_back({nm->iItem, nm->uOldState & LVIS_SELECTED, nm->uNewState & LVIS_SELECTED});
    }
    if (hdr->code == NM_DBLCLK) doubleClicks.push_back(reinterpret_cast<NMITEMACTIVATE*>(hdr)->iItem);
    *pResult = 0;
    return TRUE;
  }
};

TEST_F(DialogTest, ListViewSortsTellsSelectionChangesAndDoubleClicks) {
  ListViewDialog dialog;
  std::vector<CString> names;
  CString library;
  LRESULT count = 0;
  // GetNextItem returns -1 for no selection, so the start value is one it cannot be confused with.
  int selected = -2;
  std::vector<int> selectedChanges;
  Run(dialog, [&](CDialog& d) {
    CListCtrl& l = dialog.m_list;
    for (const char* name : {"NAND2", "buffer", "Inverter"}) {
      // The list sorts, so the 0 asked for does not decide the place and the returned index has to
      // be used for the sub-item. Inverter lands at 1, between buffer and NAND2.
      const int at = l.InsertItem(0, name);
      l.SetItemText(at, 1, "IEC logic");
    }
    for (int i = 0; i < l.GetItemCount(); ++i) names.push_back(l.GetItemText(i, 0));
    library = l.GetItemText(2, 1);
    count = l.SendMessage(LVM_GETITEMCOUNT);
    // Drops whatever the inserts reported, leaving the selection changes made below.
    dialog.changes.clear();
    l.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    l.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    selected = l.GetNextItem(-1, LVNI_SELECTED);
    // A selected item is recorded as its index and a cleared one as -index - 1, which keeps item 0
    // distinct in both directions. Clearing item 1 gives -2.
    for (const auto& c : dialog.changes)
      if (c.oldState != c.newState) selectedChanges.push_back(c.newState ? c.item : -c.item - 1);
    CRect r;
    l.GetItemRect(0, &r, 0);
    vltest::DoubleClick(&l, r.CenterPoint());
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(names, (std::vector<CString>{"buffer", "Inverter", "NAND2"}));
  EXPECT_STREQ(library, "IEC logic");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(selected, 2);
  // One at a time: item 1 selected, then item 1 cleared and item 2 selected.
  EXPECT_EQ(selectedChanges, (std::vector<int>{1, -2, 2}));
  EXPECT_EQ(dialog.doubleClicks, (std::vector<int>{0}));
}

}  // namespace
}  // namespace dlgtest
