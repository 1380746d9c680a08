// The colour dialog: the window system's own (non-native) colour chooser
// under the framework's interface.
#pragma once

#include <functional>

#include "platform/gdi/GdiTypes.h"
#include "platform/ui/Dialog.h"

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SHOWHELP = 0x00000008;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

struct CHOOSECOLOR {
  DWORD lStructSize = sizeof(CHOOSECOLOR);
  HWND hwndOwner = nullptr;
  COLORREF rgbResult = 0;
  COLORREF* lpCustColors = nullptr;  // 16 entries
  DWORD Flags = 0;
};

class CColorDialog : public CDialog {
  DECLARE_DYNAMIC(CColorDialog)

 public:
  explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);

  CHOOSECOLOR m_cc;

  INT_PTR DoModal() override;
  COLORREF GetColor() const { return m_cc.rgbResult; }
  void SetCurrentColor(COLORREF clr) { m_cc.rgbResult = clr; }

  // The custom colours every colour dialog of the run shares.
  static COLORREF* GetSavedCustomColors();
};

// Tests answer colour dialogs through this: called with the dialog (its
// m_cc.rgbResult the starting colour); it sets the chosen colour with
// SetCurrentColor and answers IDOK or IDCANCEL.
using VlColorDialogHook = std::function<int(CColorDialog&)>;
void VlSetColorDialogHook(VlColorDialogHook hook);
