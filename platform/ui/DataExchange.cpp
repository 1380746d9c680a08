/*
 * Moves values between a dialog's controls and variables, in the direction m_bSaveAndValidate
 * gives, and checks them when saving. A DDX_ routine prepares its control before using it, and the
 * exchange object remembers that control as the one a later failure must focus. A DDV_ check
 * therefore belongs right after the DDX_ call for its value. Failed conversions and checks go
 * through FailWith, which throws CUserException, so the rest of the exchange is skipped until
 * CDialog::UpdateData catches it.
 */
#include "platform/ui/DataExchange.h"

#include <climits>
#include <string>

#include "platform/mfc/Exceptions.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Wnd.h"

namespace {

// Replaces the first "%1" and then the first "%2"; a null argument leaves its mark in the text.
// With "1" and "10", "between %1 and %2" becomes "between 1 and 10".
CString Fill(CString text, const char* arg1, const char* arg2) {
  std::string s(text.GetString());
  auto put = [&](const char* mark, const char* arg) {
    if (!arg) return;
    const size_t at = s.find(mark);
    if (at != std::string::npos) s.replace(at, 2, arg);
  };
  put("%1", arg1);
  put("%2", arg2);
  return CString(s.c_str());
}

// Null when the exchange has no window or the dialog lacks the control; the DDX_ routines then
// leave the value alone.
CWnd* Item(CDataExchange* pDX, int nIDC) {
  return pDX->m_pDlgWnd ? pDX->m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
}

// The limits are long long so that one routine covers the full range of both int and UINT. The
// format must match T, because value goes through a variable argument list.
template <typename T>
void TextNumber(CDataExchange* pDX, int nIDC, T& value, long long minVal, long long maxVal,
                const char* format, UINT prompt) {
  pDX->PrepareEditCtrl(nIDC);
  CWnd* item = Item(pDX, nIDC);
  if (!item) return;
  if (pDX->m_bSaveAndValidate) {
    long long v = 0;
    // FailWith does not return, so value changes only for text that parsed within the limits, and
    // the cast below loses nothing.
    if (!VlParseInt(item->GetWindowText().GetString(), minVal, maxVal, &v)) pDX->FailWith(prompt);
    value = static_cast<T>(v);
  } else {
    CString text;
    text.Format(format, value);
    item->SetWindowText(text);
  }
}

// Prints through long long so that a UINT limit such as 4294967295 does not come out negative.
CString Number(long long v) {
  CString s;
  s.Format("%lld", v);
  return s;
}

}  // namespace

CDataExchange::CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlgWnd) {}

// Clears the edit flag, so that a failure on a check box or list after an edit does not send it
// EM_SETSEL. The id is recorded even when the control is missing.
HWND CDataExchange::PrepareCtrl(int nIDC) {
  m_idLastControl = nIDC;
  m_bEditLastControl = FALSE;
  CWnd* item = Item(this, nIDC);
  return item ? item->GetSafeHwnd() : nullptr;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND h = PrepareCtrl(nIDC);
  // Set after PrepareCtrl, which clears it.
  m_bEditLastControl = TRUE;
  return h;
}

void CDataExchange::Fail() {
  // While loading there is no input to correct, so the focus stays where it is.
  if (!m_bSaveAndValidate) AfxThrowUserException();
  if (CWnd* item = Item(this, m_idLastControl)) {
    item->SetFocus();
    // 0 to -1 selects the whole text, so the next typing replaces the refused entry.
    if (m_bEditLastControl) item->SendMessage(EM_SETSEL, 0, -1);
  }
  AfxThrowUserException();
}

void CDataExchange::FailWith(UINT promptId, const char* arg1, const char* arg2) {
  const CString text = Fill(VlFrameworkPrompt(promptId), arg1, arg2);
  // The box comes before Fail, which does not return; the focus is thus set after the user has
  // closed the message.
  VlShowMessageBox(m_pDlgWnd, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
  Fail();
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  TextNumber(pDX, nIDC, value, INT_MIN, INT_MAX, "%d", AFX_IDP_PARSE_INT);
}

// The lower limit of 0 also makes VlParseInt refuse a minus sign.
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  TextNumber(pDX, nIDC, value, 0, UINT_MAX, "%u", AFX_IDP_PARSE_UINT);
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
  // long is 32 bits in the files and dialogs this program shares.
  TextNumber(pDX, nIDC, value, INT_MIN, INT_MAX, "%ld", AFX_IDP_PARSE_INT);
}

// The text carries 15 significant digits, so saving an untouched field can still round the value:
// 0.30000000000000004 is shown as 0.3 and comes back as 0.3.
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  pDX->PrepareEditCtrl(nIDC);
  CWnd* item = Item(pDX, nIDC);
  if (!item) return;
  if (pDX->m_bSaveAndValidate) {
    double v = 0;
    if (!VlParseDouble(item->GetWindowText().GetString(), &v)) pDX->FailWith(AFX_IDP_PARSE_REAL);
    value = v;
  } else {
    item->SetWindowText(VlFormatDouble(value));
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  pDX->PrepareEditCtrl(nIDC);
  CWnd* item = Item(pDX, nIDC);
  if (!item) return;
  if (pDX->m_bSaveAndValidate)
    value = item->GetWindowText();
  else
    item->SetWindowText(value);
}

// When loading, a value outside 0 to 2, such as -1, shows as unchecked.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  pDX->PrepareCtrl(nIDC);
  CWnd* item = Item(pDX, nIDC);
  if (!item) return;
  if (pDX->m_bSaveAndValidate)
    value = static_cast<int>(item->SendMessage(BM_GETCHECK));
  else
    item->SendMessage(BM_SETCHECK, value < 0 || value > 2 ? 0 : static_cast<WPARAM>(value));
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  pDX->PrepareCtrl(nIDC);
  CWnd* first = Item(pDX, nIDC);
  if (!first) return;
  if (pDX->m_bSaveAndValidate) value = -1;
  // The group: the first button and the radio buttons after it up to the
  // next control that starts a group.
  int index = 0;
  for (CWnd* w = first; w; w = w->GetWindow(GW_HWNDNEXT)) {
    // The first button normally carries WS_GROUP itself, so it is exempt from the test that ends
    // the walk.
    if (w != first && (w->GetStyle() & WS_GROUP)) break;
    // Other controls are stepped over without being counted: in radio, label, radio the second
    // radio button has index 1.
    if (VlControlKindOf(w->GetClassName(), w->GetStyle()) != VlControlKind::RadioButton) continue;
    if (pDX->m_bSaveAndValidate) {
      // The value < 0 test keeps the first checked button should several be checked.
      if (w->SendMessage(BM_GETCHECK) == BST_CHECKED && value < 0) value = index;
    } else {
      // Each button is set explicitly, so -1 or an index past the group unchecks them all.
      w->SendMessage(BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED);
    }
    ++index;
  }
}

// No selection is -1 in both directions: CB_GETCURSEL answers it, and sending it clears the
// selection.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  pDX->PrepareCtrl(nIDC);
  CWnd* item = Item(pDX, nIDC);
  if (!item) return;
  if (pDX->m_bSaveAndValidate)
    index = static_cast<int>(item->SendMessage(CB_GETCURSEL));
  else
    item->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index));
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  pDX->PrepareCtrl(nIDC);
  CWnd* item = Item(pDX, nIDC);
  if (!item) return;
  // CB_SELECTSTRING matches by prefix, so "Ab" may select "Abc". Without a match the text goes to
  // the window itself, which lets an editable combo box show a string its list lacks.
  if (pDX->m_bSaveAndValidate) {
    value = item->GetWindowText();
  } else if (item->SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR) {
    item->SetWindowText(value);
  }
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  pDX->PrepareCtrl(nIDC);
  CWnd* item = Item(pDX, nIDC);
  if (!item) return;
  if (pDX->m_bSaveAndValidate)
    index = static_cast<int>(item->SendMessage(LB_GETCURSEL));
  else
    item->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index));
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
  pDX->PrepareCtrl(nIDC);
  CWnd* item = Item(pDX, nIDC);
  if (!item) return;
  if (pDX->m_bSaveAndValidate) {
    const int sel = static_cast<int>(item->SendMessage(LB_GETCURSEL));
    // Emptied first, so that no selection gives an empty string rather than the old value.
    value.Empty();
    if (sel < 0) return;
    const int len = static_cast<int>(item->SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(sel)));
    if (len <= 0) return;
    // LB_GETTEXT takes no buffer size, so the room comes from LB_GETTEXTLEN plus one for the
    // terminating null.
    std::string buffer(static_cast<size_t>(len) + 1, '\0');
    item->SendMessage(LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(buffer.data()));
    value = buffer.c_str();
  } else {
    // The string that begins with value; no selection when none does.
    if (item->SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(value.GetString())) == LB_ERR)
      item->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(-1));
  }
}

// Later exchanges return at once, in either direction. Call it before other DDX_ routines for the
// same control: SubclassItem carries over the text but no check state or list contents.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (rControl.GetSafeHwnd() != nullptr) return;
  pDX->PrepareCtrl(nIDC);
  VlSubclassDlgItem(&rControl, static_cast<UINT>(nIDC), pDX->m_pDlgWnd);
}

// Both limits are themselves allowed. Nothing is checked while loading, so an out-of-range member
// can still be shown.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  pDX->FailWith(AFX_IDP_PARSE_INT_RANGE, Number(minVal), Number(maxVal));
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  pDX->FailWith(AFX_IDP_PARSE_INT_RANGE, Number(minVal), Number(maxVal));
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  pDX->FailWith(AFX_IDP_PARSE_INT_RANGE, Number(minVal), Number(maxVal));
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal) {
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  pDX->FailWith(AFX_IDP_PARSE_REAL_RANGE, VlFormatDouble(minVal), VlFormatDouble(maxVal));
}

// Saving refuses a text longer than nChars; loading instead limits typing in the control prepared
// last, which is why this must directly follow that control's DDX_Text.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (pDX->m_bSaveAndValidate) {
    if (value.GetLength() > nChars) pDX->FailWith(AFX_IDP_PARSE_STRING_SIZE, Number(nChars));
  } else if (CWnd* item = Item(pDX, pDX->m_idLastControl)) {
    item->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars));
  }
}
