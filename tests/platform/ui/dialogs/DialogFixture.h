// A dialog template laid out like the program's bigger dialogs (245 x 237
// dialog units) and the fixture that opens it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/TestDriver.h"

namespace dlgtest {

// Builds one shared dialog template and drives a modal dialog made from it with synthetic keys.
// Run queues a callback with the test driver and then blocks in DoModal. The callback works on the
// live dialog, sends keys through Press and has to bring the dialog to an end, or Run does not
// return. SetUp registers the template before a test body constructs a dialog, and TearDown
// removes any dialog hook and lets pending messages drain before the next test.
constexpr UINT kTemplate = 9473;
constexpr int kName = 1001;
constexpr int kCount = 1002;
constexpr int kVisible = 1003;
constexpr int kLeft = 1004;
constexpr int kCentre = 1005;
constexpr int kRight = 1006;
constexpr int kKind = 1007;
constexpr int kList = 1008;
constexpr int kScale = 1009;
constexpr int kSize = 1010;
constexpr int kCode = 1011;

inline const VlDialogTemplate& BigTemplate() {
  // Built by the lambda on the first call and shared afterwards. Tests that need a variation copy
  // it and change the copy.
  static const VlDialogTemplate t = [] {
    VlDialogTemplate d;
    d.id = kTemplate;
    d.caption = "Sheet properties";
    d.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    d.cx = 245;
    d.cy = 237;
    const DWORD v = WS_VISIBLE;
    // The order matters. Tab follows it, and a label's mnemonic goes to the control listed after
    // the label. WS_GROUP on kLeft opens the radio group and WS_GROUP on the Kind label closes it,
    // so the arrows stay among the three radio buttons.
    d.items = {
        {"Static", IDC_STATIC, "&Name:", 7, 9, 40, 8, v | SS_LEFT},
        {"Edit", kName, "", 50, 7, 120, 12, v | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL},
        {"Static", IDC_STATIC, "&Count:", 7, 26, 40, 8, v | SS_LEFT},
        {"Edit", kCount, "", 50, 24, 50, 12, v | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL},
        {"Button", kVisible, "&Visible", 7, 42, 80, 10, v | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX},
        {"Button", IDC_STATIC, "Alignment", 7, 56, 110, 52, v | BS_GROUPBOX},
        {"Button", kLeft, "&Left", 14, 68, 60, 10, v | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
        {"Button", kCentre, "C&entre", 14, 80, 60, 10, v | BS_AUTORADIOBUTTON},
        {"Button", kRight, "&Right", 14, 92, 60, 10, v | BS_AUTORADIOBUTTON},
        {"Static", IDC_STATIC, "&Kind:", 125, 60, 30, 8, v | WS_GROUP},
        {"ComboBox", kKind, "", 160, 58, 78, 80, v | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST | WS_VSCROLL},
        {"ListBox", kList, "", 125, 76, 113, 60, v | WS_TABSTOP | WS_GROUP | LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER},
        {"Static", IDC_STATIC, "&Scale:", 7, 116, 40, 8, v},
        {"Edit", kScale, "", 50, 114, 50, 12, v | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL},
        {"Static", IDC_STATIC, "S&ize:", 7, 132, 40, 8, v},
        {"Edit", kSize, "", 50, 130, 50, 12, v | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL},
        {"Static", IDC_STATIC, "C&ode:", 7, 148, 40, 8, v},
        {"Edit", kCode, "", 50, 146, 50, 12, v | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL | ES_UPPERCASE},
        {"Static", IDC_STATIC, "", 7, 200, 231, 1, v | SS_ETCHEDHORZ},
        {"Button", IDOK, "OK", 134, 214, 50, 14, v | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
        {"Button", IDCANCEL, "Cancel", 188, 214, 50, 14, v | WS_TABSTOP | BS_PUSHBUTTON},
    };
    return d;
  }();
  return t;
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vltest::EnsureApplication();
    VlRegisterDialogTemplate(BigTemplate());
    // Discards boxes recorded earlier, so a test that counts them sees its own.
    vltest::TakeShownMessageBoxes();
  }
  void TearDown() override {
    VlSetDialogHook(nullptr);
    vltest::PumpUntilIdle(200);
  }

  // Runs dialog modally; work gets it once it shows and must end it.
  static INT_PTR Run(CDialog& dialog, std::function<void(CDialog&)> work) {
    // Queued first because DoModal does not come back until the dialog has ended.
    vltest::AnswerNextDialog(std::move(work));
    return dialog.DoModal();
  }

  // A key pressed on the control with the focus and released on the one
  // that has it then (the press may move it).
  static void Press(CDialog& d, UINT vk, UINT mods = vltest::kNone) {
    // With no focused control to be found, the key goes to the dialog itself.
    CWnd* focus = d.GetDlgItem(vltest::FocusedControlId(d));
    vltest::KeyDown(focus ? focus : &d, vk, mods);
    // Enter or Esc may have closed the dialog on the press, which leaves no window to take the
    // release.
    if (!d.GetSafeHwnd()) return;
    CWnd* now = d.GetDlgItem(vltest::FocusedControlId(d));
    vltest::KeyUp(now ? now : &d, vk, mods);
  }
};

}  // namespace dlgtest
