// The list view ("SysListView32") over the window system's item view, in
// list and report modes: columns, items with sub-item texts, small images
// and data, sorted inserts (LVS_SORTASCENDING), selection states with
// LVN_ITEMCHANGED, NM_CLICK (at the press) and NM_DBLCLK naming the item
// and column, and grid lines (LVS_EX_GRIDLINES).
#pragma once

#include "platform/ui/TreeCtrl.h"

constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
// The two low bits hold one mode number, not separate flags: LVS_LIST (3) contains the bits of
// both LVS_REPORT (1) and LVS_SMALLICON (2). Mask with LVS_TYPEMASK and compare for equality;
// testing style & LVS_REPORT alone would also be true for a list-mode control.
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_SORTASCENDING = 0x0010;
constexpr DWORD LVS_SORTDESCENDING = 0x0020;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;

constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;

constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
// LVNI_ values are search filters and LVIS_ values are item states. LVNI_FOCUSED and LVNI_SELECTED
// equal their LVIS_ counterparts bit for bit, so renumbering one set alone would break code that
// relies on the match.
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;
constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;

constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;

// Notification codes are negative numbers cast to UINT, so they sit at the top of the unsigned
// range: -100 becomes 0xFFFFFF9C. Compare them as UINT, not as plain negative ints.
constexpr UINT LVN_ITEMCHANGING = static_cast<UINT>(-100);
constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101);
constexpr UINT LVN_COLUMNCLICK = static_cast<UINT>(-108);

struct NMLISTVIEW {
  NMHDR hdr;
  // -1 stands for no item, because 0 is a valid index, that of the first row.
  int iItem = -1;
  int iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  POINT ptAction{0, 0};
  LPARAM lParam = 0;
};
using LPNMLISTVIEW = NMLISTVIEW*;

// Repeats the fields of NMLISTVIEW in the same order and adds uKeyFlags at the end. The two
// structs are not related by inheritance, so a field added to one has to be added to the other by
// hand.
struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  POINT ptAction{0, 0};
  LPARAM lParam = 0;
  UINT uKeyFlags = 0;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

using PFNLVCOMPARE = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

class CListCtrl : public CVlControl {
  DECLARE_DYNAMIC(CListCtrl)

 public:
  CListCtrl() = default;
  ~CListCtrl() override;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  const char* ControlClass() const override { return "SysListView32"; }

  int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                   int nSubItem = -1);
  BOOL DeleteColumn(int nCol);
  int GetColumnCount() const;

  int InsertItem(int nItem, LPCTSTR lpszItem);
  int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  CString GetItemText(int nItem, int nSubItem) const;
  BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
  DWORD_PTR GetItemData(int nItem) const;
  BOOL SetItemData(int nItem, DWORD_PTR dwData);
  // LVIS_SELECTED / LVIS_FOCUSED; a change sends LVN_ITEMCHANGED.
  BOOL SetItemState(int nItem, UINT nState, UINT nMask);
  UINT GetItemState(int nItem, UINT nMask) const;
  int GetNextItem(int nItem, int nFlags) const;
  UINT GetSelectedCount() const;
  POSITION GetFirstSelectedItemPosition() const;
  // Takes pos by reference, so a loop starts with GetFirstSelectedItemPosition and passes the same
  // variable to each call.
  int GetNextSelectedItem(POSITION& pos) const;
  BOOL EnsureVisible(int nItem, BOOL bPartialOK);
  BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
  // The item under a client point, -1 for none.
  int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
  BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);
  CImageList* SetImageList(CImageList* pImageList, int nImageListType);
  // The list type is ignored: LVSIL_NORMAL and LVSIL_SMALL both answer the one list kept in
  // m_images, which is null at first.
  CImageList* GetImageList(int) const { return m_images; }
  // LVS_EX_GRIDLINES draws lines between the cells; answers the old style.
  DWORD SetExtendedStyle(DWORD dwNewStyle);
  DWORD GetExtendedStyle() const { return m_exStyle; }

  // Only declared here, so code that includes just this header can pass the pointer along but
  // can't reach its members.
  struct List;
  List* ListImpl() const { return m_listImpl; }

 protected:
  BOOL ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  friend struct List;
  friend QWidget* VlMakeListViewWidget(CListCtrl*, QWidget*, const CREATESTRUCT&);
  CImageList* m_images = nullptr;
  DWORD m_exStyle = 0;
  List* m_listImpl = nullptr;  // owned by the window's widget
};
