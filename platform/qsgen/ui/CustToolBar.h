// The framework module's toolbar: flat, of the program's height, with the
// user's choice of buttons (which show, in which order) kept as a named
// state and changed in a customise dialog of its own.
#pragma once

#include <vector>

#include "platform/ui/ToolBar.h"

// The customise dialog's template and controls.
constexpr UINT IDD_VL_CUSTOMIZE_TOOLBAR = 0x7E10;
constexpr int IDC_VL_CUSTOMIZE_LIST = 0x7E11;
constexpr int IDC_VL_CUSTOMIZE_SHOW = 0x7E12;
constexpr int IDC_VL_CUSTOMIZE_UP = 0x7E13;
constexpr int IDC_VL_CUSTOMIZE_DOWN = 0x7E14;

class CCustToolBar : public CToolBar {
  DECLARE_DYNAMIC(CCustToolBar)

 public:
  // One button as the user arranges it (command 0: a separator).
  struct Entry {
    UINT id = 0;
    bool shown = true;
    bool operator==(const Entry&) const = default;
  };
  static constexpr int kHeight = 32;

  CCustToolBar();
  ~CCustToolBar() override;

  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
              UINT nID = AFX_IDW_TOOLBAR_ID) override;

  // The buttons in their order with their shown state.
  std::vector<Entry> GetEntries() const;
  // Puts the buttons in that order and shows or hides them; FALSE (no
  // change) when it names a button the bar does not have or one twice.
  BOOL SetEntries(const std::vector<Entry>& entries);

  // The arrangement under section "<name>", entry "Buttons", as versioned
  // text; LoadState answers FALSE and keeps the bar as it is for a
  // missing, damaged or foreign one.
  void SaveState(const char* lpszProfileName) const;
  BOOL LoadState(const char* lpszProfileName);

  // The customise dialog: show, hide and order the buttons. TRUE after OK.
  BOOL Customize();

  // The button's name in the dialog: its tooltip, else its prompt.
  CString GetEntryName(UINT id) const;
};
