// Toolbars: a row of buttons that send commands, loaded from a toolbar
// table with 20 x 20 images. Hovering a button shows the part of its
// command's prompt after "\n" as tooltip (unless the owner answers
// TTN_NEEDTEXT) and the first part in the frame's status bar.
#pragma once

#include <vector>

#include "platform/ui/ControlBar.h"
#include "platform/ui/FrameworkIds.h"

// Button states and styles.
constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_PRESSED = 0x02;
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;
constexpr BYTE TBSTATE_INDETERMINATE = 0x10;
constexpr BYTE TBSTYLE_BUTTON = 0x00;
constexpr BYTE TBSTYLE_SEP = 0x01;
constexpr BYTE TBSTYLE_CHECK = 0x02;
constexpr BYTE TBSTYLE_GROUP = 0x04;
constexpr DWORD TBSTYLE_TOOLTIPS = 0x0100;
constexpr DWORD TBSTYLE_FLAT = 0x0800;
constexpr UINT TBBS_BUTTON = 0x0000;
constexpr UINT TBBS_SEPARATOR = 0x0001;
constexpr UINT TBBS_CHECKBOX = 0x0002;
constexpr UINT TBBS_CHECKED = 0x0100;
constexpr UINT TBBS_DISABLED = 0x0400;
// Tooltip text request, sent to the bar's owner as WM_NOTIFY.
constexpr UINT TTN_NEEDTEXT = static_cast<UINT>(-520);

struct TBBUTTON {
  int iBitmap = 0;
  int idCommand = 0;
  BYTE fsState = TBSTATE_ENABLED;
  BYTE fsStyle = TBSTYLE_BUTTON;
  DWORD_PTR dwData = 0;
  INT_PTR iString = 0;
};

// Asking for a tooltip: hdr.idFrom is the command id; the owner fills
// szText (or lpszText) and answers TRUE.
struct TOOLTIPTEXT {
  NMHDR hdr;
  const char* lpszText = nullptr;
  char szText[80] = {};
  UINT uFlags = 0;
};

class CToolBar;

// The button list of a toolbar, as the add-in host edits it.
class CToolBarCtrl {
 public:
  explicit CToolBarCtrl(CToolBar* bar) : m_bar(bar) {}

  int GetButtonCount() const;
  BOOL GetButton(int nIndex, TBBUTTON* lpButton) const;
  BOOL DeleteButton(int nIndex);
  BOOL InsertButton(int nIndex, const TBBUTTON* lpButton);
  BOOL AddButtons(int nNumButtons, const TBBUTTON* lpButtons);
  // Adds nNumButtons images from image resource nBitmapID (each a button's
  // width of it); the index of the first, or -1.
  int AddBitmap(int nNumButtons, UINT nBitmapID);
  // The same from image bytes (PNG or SVG) the caller holds.
  int AddBitmapData(int nNumButtons, const BYTE* data, UINT size);
  int CommandToIndex(UINT nID) const;
  BOOL IsButtonEnabled(int nID) const;
  BOOL IsButtonChecked(int nID) const;
  BOOL EnableButton(int nID, BOOL bEnable = TRUE);
  BOOL CheckButton(int nID, BOOL bCheck = TRUE);
  BOOL HideButton(int nID, BOOL bHide = TRUE);
  BOOL GetItemRect(int nIndex, LPRECT lpRect) const;
  void SetButtonSize(CSize size);
  void SetBitmapSize(CSize size);
  void AutoSize();

 private:
  CToolBar* m_bar;
};

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)

 public:
  CToolBar();
  ~CToolBar() override;

  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                      UINT nID = AFX_IDW_TOOLBAR_ID);
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                CRect rcBorders = CRect(0, 0, 0, 0), UINT nID = AFX_IDW_TOOLBAR_ID);
  // The bar's own buttons changed: the window shows them again.
  void RefreshButtons() { RebuildButtons(); }
  // Buttons and images of toolbar table nIDResource.
  BOOL LoadToolBar(UINT nIDResource);
  BOOL SetButtons(const UINT* lpIDArray, int nIDCount);

  CToolBarCtrl& GetToolBarCtrl() { return m_ctrl; }
  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  UINT GetButtonStyle(int nIndex) const;
  void SetButtonStyle(int nIndex, UINT nStyle);
  int GetCount() const { return static_cast<int>(m_buttons.size()); }
  void SetSizes(SIZE sizeButton, SIZE sizeImage);
  void SetHeight(int cyHeight);
  CSize GetButtonSize() const { return m_sizeButton; }
  CSize GetImageSize() const { return m_sizeImage; }
  // The flat look (no raised buttons until hovered).
  void SetFlat(BOOL bFlat);

  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

  // The tooltip a button shows: TTN_NEEDTEXT to the owner, else the text
  // after "\n" in the command's prompt.
  CString GetButtonTip(int nIndex) const;
  // A click on button nIndex, as the user's: runs the command when its
  // update handler leaves it enabled.
  void ClickButton(int nIndex);
  // Hovering button nIndex (-1: the pointer left): fly-by prompt.
  void HoverButton(int nIndex);

  static constexpr UINT AFX_IDW_TOOLBAR_ID = 0xE800;

  // What the bar holds, shared with its CToolBarCtrl.
  struct Button {
    TBBUTTON tb;
  };
  // One button picture: slice `slice` of `slices` equal parts across a
  // picture of the resource tables, or of picture bytes held here.
  struct Image {
    UINT pictureId = 0;
    int slice = 0;
    int slices = 1;
    std::vector<BYTE> data;
  };
  std::vector<Button> m_buttons;
  std::vector<Image> m_images;

 protected:
  void RebuildButtons();
  UINT m_nIDResource = 0;
  CSize m_sizeButton{27, 26};
  CSize m_sizeImage{20, 20};
  int m_cyHeight = 0;
  BOOL m_bFlat = FALSE;
  CToolBarCtrl m_ctrl{this};

 private:
  friend class CToolBarCtrl;
  struct Impl;
  Impl* m_toolImpl = nullptr;
};
