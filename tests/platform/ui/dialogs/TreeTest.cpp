// The tree control: steps between items, handles that outlive their item,
// expanding and label edits through the parent's answers, hit tests and
// the selection notifications.
#include <functional>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "platform/ui/TreeCtrl.h"

namespace dlgtest {
namespace {

constexpr UINT kTreeId = 1300;

// Stands in as the tree's parent: it logs what the tree reports and lets a test decide the reply
// through answer.
class TreeDialog : public CDialog {
 public:
  TreeDialog() : CDialog(kTemplate) {}
  CTreeCtrl m_tree;
  // Codes in order of arrival. Inserting and selecting may add to them, so a test clears the list
  // just before the steps it examines.
  std::vector<UINT> codes;
  std::vector<UINT> selActions;
  std::vector<std::string> endTexts;  // "<null>" for a cancelled edit
  // While this is empty the reply is 0, which refuses no expansion and no start of an edit.
  std::function<LRESULT(NMHDR*)> answer;

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS,
                  CRect(10, 200, 210, 360), this, kTreeId);
    return TRUE;
  }
  // Notifications of other controls go to the base class. NMHDR is the first member of the larger
  // structures, so the cast is valid only once the code has told which structure was sent.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->idFrom != kTreeId) return CDialog::OnNotify(wParam, lParam, pResult);
    codes.push_back(hdr->code);
    if (hdr->code == TVN_SELCHANGED) selActions.push_back(reinterpret_cast<NMTREEVIEW*>(hdr)->action);
    if (hdr->code == TVN_ENDLABELEDIT) {
      const char* text = reinterpret_cast<NMTVDISPINFO*>(hdr)->item.pszText;
      endTexts.push_back(text ? text : "<null>");
    }
    *pResult = answer ? answer(hdr) : 0;
    return TRUE;
  }
};

TEST_F(DialogTest, TreeStepsThroughParentsAndSiblingsAndForgetsDeletedItems) {
  TreeDialog dialog;
  // The lambda ends the dialog, so what it learns is kept in locals and compared after Run.
  std::vector<CString> walk;
  CString stale;
  HTREEITEM parentOfA2 = nullptr, a = nullptr, prevOfB = nullptr;
  DWORD_PTR data = 0;
  UINT count = 0;
  Run(dialog, [&](CDialog& d) {
    CTreeCtrl& t = dialog.m_tree;
    a = t.InsertItem("Sheet A");
    HTREEITEM b = t.InsertItem("Sheet B");
    // Inserted as zeta, alpha, Mid and expected as alpha, Mid, zeta: the sort ignores case, since
    // by character code the capital M would come first.
    t.InsertItem("zeta", a, TVI_SORT);
    HTREEITEM a1 = t.InsertItem("alpha", a, TVI_SORT);
    HTREEITEM a2 = t.InsertItem("Mid", a, TVI_SORT);
    t.SetItemData(a2, 42);
    data = t.GetItemData(a2);
    parentOfA2 = t.GetParentItem(a2);
    prevOfB = t.GetPrevSiblingItem(b);
    for (HTREEITEM h = t.GetChildItem(a); h; h = t.GetNextSiblingItem(h)) walk.push_back(t.GetItemText(h));
    // From here a1 is a stale handle; asking for its text must give an empty string.
    t.DeleteItem(a1);
    stale = t.GetItemText(a1);
    // Two sheets and three children, less the deleted one, make 4.
    count = t.GetCount();
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(walk, (std::vector<CString>{"alpha", "Mid", "zeta"}));
  EXPECT_EQ(parentOfA2, a);
  EXPECT_EQ(prevOfB, a);
  EXPECT_EQ(data, 42u);
  EXPECT_STREQ(stale, "");
  EXPECT_EQ(count, 4u);
}

TEST_F(DialogTest, TreeExpandsThroughTheParentsAnswer) {
  TreeDialog dialog;
  // The starting values are the opposite of what is expected, so a step that never ran cannot pass
  // for a success.
  UINT onceBefore = 1, onceAfter = 0;
  BOOL refusedExpanded = TRUE;
  std::vector<UINT> codes;
  Run(dialog, [&](CDialog& d) {
    CTreeCtrl& t = dialog.m_tree;
    HTREEITEM a = t.InsertItem("A");
    t.InsertItem("a1", a);
    HTREEITEM b = t.InsertItem("B");
    t.InsertItem("b1", b);
    onceBefore = t.GetItemState(a, TVIS_EXPANDEDONCE);
    // Drops whatever the insertions reported.
    dialog.codes.clear();
    t.Expand(a, TVE_EXPAND);
    t.Expand(a, TVE_COLLAPSE);
    // The item is collapsed again by now, but the "once" state stays set.
    onceAfter = t.GetItemState(a, TVIS_EXPANDEDONCE);
    // A nonzero reply to TVN_ITEMEXPANDING forbids the change. It is set after A is done and
    // concerns B alone.
    dialog.answer = [&](NMHDR* hdr) -> LRESULT {
      auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
      return hdr->code == TVN_ITEMEXPANDING && nm->itemNew.hItem == b ? 1 : 0;
    };
    t.Expand(b, TVE_EXPAND);
    refusedExpanded = t.GetItemState(b, TVIS_EXPANDED) != 0;
    codes = dialog.codes;
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(onceBefore, 0u);
  EXPECT_EQ(onceAfter, TVIS_EXPANDEDONCE);
  EXPECT_FALSE(refusedExpanded);
  // Two codes for expanding A, two for collapsing it, and a single one for B: a refused expansion
  // never reaches TVN_ITEMEXPANDED.
  EXPECT_EQ(codes, (std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED,
                                      TVN_ITEMEXPANDING}));
}

TEST_F(DialogTest, TreeLabelEditsAreRefusedTakenOrCancelled) {
  TreeDialog dialog;
  // A non-null marker that is only compared, never followed, so the null found later must come
  // from EditLabel.
  CEdit* refused = reinterpret_cast<CEdit*>(1);
  CString taken, declined, cancelled;
  Run(dialog, [&](CDialog& d) {
    CTreeCtrl& t = dialog.m_tree;
    HTREEITEM a = t.InsertItem("Sheet A");
    HTREEITEM locked = t.InsertItem("Locked");
    // The two replies have opposite senses: nonzero refuses the start of an edit but accepts its
    // end. A null text counts as "" and so gets a nonzero reply, yet a cancelled edit still leaves
    // the label alone.
    dialog.answer = [&](NMHDR* hdr) -> LRESULT {
      if (hdr->code == TVN_BEGINLABELEDIT) return reinterpret_cast<NMTVDISPINFO*>(hdr)->item.hItem == locked;
      if (hdr->code == TVN_ENDLABELEDIT) return std::string(reinterpret_cast<NMTVDISPINFO*>(hdr)->item.pszText
                                                                ? reinterpret_cast<NMTVDISPINFO*>(hdr)->item.pszText
                                                                : "") != "no";
      return 0;
    };
    refused = t.EditLabel(locked);
    CEdit* edit = t.EditLabel(a);
    ASSERT_NE(edit, nullptr);
    edit->SetWindowText("Main");
    // FALSE ends the edit with its text offered to the parent; TRUE, used further down, cancels
    // it.
    t.EndEditLabelNow(FALSE);
    taken = t.GetItemText(a);
    t.EditLabel(a)->SetWindowText("no");
    t.EndEditLabelNow(FALSE);
    declined = t.GetItemText(a);
    t.EditLabel(a)->SetWindowText("Other");
    t.EndEditLabelNow(TRUE);
    cancelled = t.GetItemText(a);
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(refused, nullptr);
  EXPECT_STREQ(taken, "Main");
  EXPECT_STREQ(declined, "Main");
  EXPECT_STREQ(cancelled, "Main");
  // Three entries for four calls of EditLabel, as the refused edit of the locked item never began
  // and so has no end.
  EXPECT_EQ(dialog.endTexts, (std::vector<std::string>{"Main", "no", "<null>"}));
}

TEST_F(DialogTest, TreeHitTestsLabelsAndTellsHowTheSelectionChanged) {
  TreeDialog dialog;
  UINT onLabel = 0, rightOf = 0, nowhere = 0;
  HTREEITEM hit = nullptr, b = nullptr, clicked = nullptr, root = nullptr;
  Run(dialog, [&](CDialog& d) {
    CTreeCtrl& t = dialog.m_tree;
    t.InsertItem("A");
    b = t.InsertItem("B");
    // Lets pending work finish before the rows' rectangles are read.
    vltest::PumpUntilIdle(100);
    CRect label;
    ASSERT_TRUE(t.GetItemRect(b, &label, TRUE));
    hit = t.HitTest(label.CenterPoint(), &onLabel);
    // Same row, 40 pixels past the label's end.
    t.HitTest(CPoint(label.right + 40, label.CenterPoint().y), &rightOf);
    // The tree is 160 pixels high, and 150 is well below its two rows.
    t.HitTest(CPoint(5, 150), &nowhere);
    dialog.selActions.clear();
    // B is selected by code and then A by a click. Each must change the selection, or its
    // notification would be missing from selActions.
    t.SelectItem(b);
    CRect first;
    t.GetItemRect(t.GetRootItem(), &first, TRUE);
    vltest::Click(&t, first.CenterPoint());
    clicked = t.GetSelectedItem();
    root = t.GetRootItem();
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(hit, b);
  EXPECT_EQ(onLabel, TVHT_ONITEMLABEL);
  EXPECT_EQ(rightOf, TVHT_ONITEMRIGHT);
  EXPECT_EQ(nowhere, TVHT_NOWHERE);
  EXPECT_EQ(dialog.selActions, (std::vector<UINT>{TVC_UNKNOWN, TVC_BYMOUSE}));
  EXPECT_EQ(clicked, root);
}

}  // namespace
}  // namespace dlgtest
